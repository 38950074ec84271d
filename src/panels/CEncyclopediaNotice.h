#pragma once
// The encyclopedia (type 33): a tabbed notice with five information pages ("Terrain",
// "Invention", "Science", "Resource", "Technology") and the help topics. Each page is filled
// when its tab is first shown; selecting a line shows that entry. No result.
#include <memory>

#include "panels/CEncyclopediaPages.h"
#include "panels/CNotice.h"
#include "panels/CTabbedNotice.h"
#include "model/NoticeRecords.h"

class CImage;

class CEncyclopediaNotice : public CTabbedNotice {
 public:
  static constexpr int kPages = EncyclopediaData::kInfoPages + 1;

  // Takes the record over; the background is not used.
  CEncyclopediaNotice(CImage* background, EncyclopediaData* data);
  ~CEncyclopediaNotice() override;

  SIZE* GetPanelSize(SIZE* out) override;

 protected:
  void CreatePages(CNotice* pages[]) override;
  int GetPageCount() override { return kPages; }
  const CString* GetTabNames() override;

 private:
  CImage* m_background;
  std::unique_ptr<EncyclopediaData> m_data;
};

// A tab of the encyclopedia: a list filled when the tab is first shown, whose chosen line the
// page shows. No result.
template <class Page, class Data>
class CListPageNotice : public CNotice {
 public:
  // Takes the record over (none: an empty list); the background is not used.
  CListPageNotice(CImage* background, Data* data) : m_background(background), m_data(data ? data : new Data) {}

  SIZE* GetPanelSize(SIZE* out) override {
    *out = SIZE{0, 140};
    return out;
  }
  void CreatePanel(CWnd*, CFont*) override {
    m_page = new Page;
    m_page->SetOwnerNotice(this);
  }
  // A line chosen in the list is shown; nothing once the page is done.
  bool OnPanelEvent(const PanelEvent* event) override;
  void* GetResult() override { return nullptr; }
  // The page goes with the sheet's window (or with the tabbed notice when it never had one).
  void DestroyPanel() override {
    m_page = nullptr;
    m_data = std::make_unique<Data>();
  }
  CPropertyPage* GetPage() override { return m_page; }
  void OnPageActivate() override;

 protected:
  virtual void ShowLine(size_t index) = 0;

  CImage* m_background;
  std::unique_ptr<Data> m_data;
  Page* m_page = nullptr;
  bool m_filled = false;
};

// One information tab: each entry with its picture, title, subtitle and description.
class CInfoPageNotice : public CListPageNotice<CInfoPage, InfoPageData> {
 public:
  using CListPageNotice::CListPageNotice;

 protected:
  void ShowLine(size_t index) override;
};

// The help tab: each topic with its picture and text.
class CHelpTopicsNotice : public CListPageNotice<CHelpPage, HelpTopicsData> {
 public:
  using CListPageNotice::CListPageNotice;

 protected:
  void ShowLine(size_t index) override;
};
