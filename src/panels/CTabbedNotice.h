#pragma once
// The controller of the notices that show several pages in a tabbed property sheet in the dialog
// pane. It makes one page notice per tab (a notice whose panel is a property page), puts their
// pages into a sheet made as a child of the pane, routes the panel events to the page notice of
// the active tab and collects every page's result. "Done" (1) or "Cancel" (2) on any page
// finishes the whole notice. Pages are filled when first shown.
#include <vector>

#include "panels/CNotice.h"
#include "model/NoticeRecords.h"

class CDMPropertySheet;
class CString;

class CTabbedNotice : public CNotice {
 public:
  // The initial page is kept within the pages there are.
  explicit CTabbedNotice(int initialPage);
  ~CTabbedNotice() override;

  void CreatePanel(CWnd* pane, CFont* font) override;
  bool OnPanelEvent(const PanelEvent* event) override;
  // A TabbedResult: every page notice's result, and 0 when the active page was cancelled.
  void* GetResult() override;
  void DestroyPanel() override;
  // Every page is open again too.
  void Reopen() override;

  // The page notice of the active tab has finished, or cancelled.
  virtual bool IsFinished();
  virtual bool IsCancelled();

  CDMPropertySheet* GetSheet() const { return m_sheet; }
  int GetInitialPage() const { return m_initialPage; }

 protected:
  // Fills `pages` (GetPageCount entries) with new page notices.
  virtual void CreatePages(CNotice* pages[]) = 0;
  virtual int GetPageCount() = 0;
  // One name per tab, in page order.
  virtual const CString* GetTabNames() = 0;

 private:
  CNotice* ActivePage() const;

  std::vector<CNotice*> m_pages;
  int m_initialPage;
  CDMPropertySheet* m_sheet = nullptr;
  TabbedResult m_result;
};
