#pragma once
// The base of the notices whose panel is a page of a tabbed notice: the page is made with the
// sheet and filled by the notice when first shown, it goes with the sheet's window, and once
// it was ended with "Done" or "Cancel" it takes no more events.
#include "panels/CNotice.h"

template <class Page>
class CPageNotice : public CNotice {
 public:
  SIZE* GetPanelSize(SIZE* out) override {
    *out = SIZE{0, 140};
    return out;
  }
  void CreatePanel(CWnd*, CFont*) override {
    m_page = new Page;
    m_page->SetOwnerNotice(this);
  }
  bool OnPanelEvent(const PanelEvent* event) override {
    if (IsAnswered()) return false;
    CNotice::OnPanelEvent(event);
    return true;
  }
  void DestroyPanel() override { m_page = nullptr; }
  CPropertyPage* GetPage() override { return m_page; }

 protected:
  // Made, with its window, once the page is shown.
  bool IsPageShown() const { return m_page && m_page->m_hWnd; }

  Page* m_page = nullptr;
};
