/*
 * Hosts several page notices in one property sheet and makes them act as a single notice.
 * CreatePanel builds the page notices, adds their pages to the sheet and only then creates its
 * window; events and the finished and cancelled tests go to the notice of the active tab. m_pages
 * is the shared state, and its indices are used as the sheet's page indices. DestroyPanel takes
 * all of it down, and the destructor calls it if a sheet is still there.
 */
#include "panels/CTabbedNotice.h"

#include <algorithm>

#include "panels/CDMPropertyPage.h"
#include "panels/CDMPropertySheet.h"
#include "panels/CPanelDialog.h"

// Only the lower bound is applied here, as GetPageCount is pure virtual and cannot be called
// during construction. CreatePanel applies the upper one: page 5 of 3 becomes index 2.
CTabbedNotice::CTabbedNotice(int initialPage) : m_initialPage(std::max(initialPage, 0)) {}

CTabbedNotice::~CTabbedNotice() {
  if (m_sheet) DestroyPanel();
}

void CTabbedNotice::CreatePanel(CWnd* pane, CFont* font) {
  const int count = GetPageCount();
  if (count <= 0) return;
  m_initialPage = std::min(m_initialPage, count - 1);
  // Slots start as null, so an entry that CreatePages leaves unset is skipped by the loops below.
  m_pages.assign(static_cast<size_t>(count), nullptr);
  CreatePages(m_pages.data());
  m_sheet = new CDMPropertySheet("", pane, static_cast<UINT>(m_initialPage));
  for (CNotice* notice : m_pages) {
    if (!notice) continue;
    notice->CreatePanel(pane, font);
    CPropertyPage* page = notice->GetPage();
    if (!page) continue;
    m_sheet->AddPage(page);
    if (auto* dmPage = dynamic_cast<CDMPropertyPage*>(page)) dmPage->SetSheet(m_sheet);
  }
  m_sheet->Create(pane, WS_CHILD | WS_VISIBLE | DS_SETFONT, 0);
  // Centred as every panel is, inside the pane's frame.
  CPanelDialog::CentreInPane(m_sheet);
  m_sheet->SetActivePage(m_initialPage);
  const CString* names = GetTabNames();
  CTabCtrl* tabs = m_sheet->GetTabControl();
  for (int i = 0; names && i < tabs->GetItemCount(); ++i) {
    TCITEM item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPTSTR>(static_cast<LPCTSTR>(names[i]));
    tabs->SetItem(i, &item);
  }
}

// Gives null when there is no sheet or the index lies outside m_pages, such as -1 for no active
// page; callers then treat the notice as neither finished nor cancelled.
CNotice* CTabbedNotice::ActivePage() const {
  if (!m_sheet) return nullptr;
  const int active = m_sheet->GetActiveIndex();
  return active >= 0 && active < static_cast<int>(m_pages.size()) ? m_pages[static_cast<size_t>(active)] : nullptr;
}

bool CTabbedNotice::IsFinished() {
  CNotice* page = ActivePage();
  return page && page->IsAnswered();
}

bool CTabbedNotice::IsCancelled() {
  CNotice* page = ActivePage();
  return page && page->GetState() == STATE_CANCELLED;
}

bool CTabbedNotice::OnPanelEvent(const PanelEvent* event) {
  if (IsFinished()) return false;
  CNotice::OnPanelEvent(event);
  CNotice* page = ActivePage();
  return page ? page->OnPanelEvent(event) : true;
}

void CTabbedNotice::Reopen() {
  CNotice::Reopen();
  for (CNotice* page : m_pages) {
    if (page) page->Reopen();
  }
}

// Entry i belongs to page i, and a slot without a notice stays null, so positions never shift.
// Pages that were not visited are asked for their result too.
void* CTabbedNotice::GetResult() {
  m_result.pages.assign(m_pages.size(), nullptr);
  for (size_t i = 0; i < m_pages.size(); ++i) {
    if (m_pages[i]) m_result.pages[i] = m_pages[i]->GetResult();
  }
  m_result.accepted = IsCancelled() ? 0 : 1;
  return &m_result;
}

void CTabbedNotice::DestroyPanel() {
  // A page whose window was made deletes itself when the sheet's window goes; the others are
  // deleted here.
  std::vector<CPropertyPage*> windowless;
  for (CNotice* notice : m_pages) {
    if (!notice) continue;
    CPropertyPage* page = notice->GetPage();
    // Must be noted while the windows still exist: once the sheet's window is destroyed, the
    // handle no longer tells which pages delete themselves.
    if (page && !page->m_hWnd) windowless.push_back(page);
    notice->DestroyPanel();
    delete notice;
  }
  m_pages.clear();
  if (m_sheet) {
    m_sheet->DestroyWindow();
    delete m_sheet;
    m_sheet = nullptr;
  }
  // The sheet was given pointers to these pages, so they are deleted only after it is gone.
  for (CPropertyPage* page : windowless) delete page;
}
