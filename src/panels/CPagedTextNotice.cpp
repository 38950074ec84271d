/*
 * Splits a long text at a separator character and shows one piece at a time in a fading text
 * window laid over the panel's page area. The constructor finds the page limits once, PageText
 * cuts a page out on demand, and the arrow events move through the pages by way of ShowPage.
 */
#include "panels/CPagedTextNotice.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "panels/CPagedTextDialog.h"
#include "panels/PanelResource.h"
#include "platform/ui/CDC.h"
#include "widgets/GamePalette.h"

CPagedTextNotice::CPagedTextNotice(CImage*, PagedTextData* data) {
  std::unique_ptr<PagedTextData> record(data);
  if (!record) return;
  m_separator = record->separator;
  m_skip = record->skip;
  m_text = std::move(record->text);
  FindPages();
}

CPagedTextNotice::~CPagedTextNotice() {
  // The panel goes while m_pageWnd, a member whose window is its child, is still alive.
  if (m_dialog) DestroyPanel();
}

// A separator at the very start ends the search, as does a text without one: one page.
// Page starts stay within the text, and each search goes on past the separator it found.
void CPagedTextNotice::FindPages() {
  const int length = static_cast<int>(m_text.size());
  const char separator = static_cast<char>(m_separator);
  size_t found = m_text.find(separator);
  while (found != std::string::npos && found > 0 && m_pageCount < kMaxPages) {
    const int at = static_cast<int>(found);
    // With a separator at 10, a skip of 3 starts the page at 13 and a skip of 0 at 11. The lower
    // bound makes the search advance, and the wide sum cannot overflow on a large skip.
    const int start = static_cast<int>(std::clamp<long long>(static_cast<long long>(at) + m_skip, at + 1, length));
    m_ends[m_pageCount] = at;
    m_starts[m_pageCount] = start;
    // This counts separators, so the last page has the index m_pageCount and there is one page
    // more than the count.
    ++m_pageCount;
    found = m_text.find(separator, static_cast<size_t>(start));
  }
}

// For "ab#cd" with separator '#' and skip 1, the end is 2 and the start is 3: page 0 is "ab" and
// page 1 is "cd". A page whose start reaches its end is empty.
std::string CPagedTextNotice::PageText(int page) const {
  if (page < 0 || page > m_pageCount) return std::string();
  const int from = page == 0 ? 0 : m_starts[page - 1];
  const int to = page < m_pageCount ? m_ends[page] : static_cast<int>(m_text.size());
  return to > from ? m_text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)) : std::string();
}

SIZE* CPagedTextNotice::GetPanelSize(SIZE* out) {
  *out = SIZE{0, kWholeView};
  return out;
}

void CPagedTextNotice::CreatePanel(CWnd* pane, CFont* font) {
  m_font = font;
  m_dialog = CPanelDialog::Open(std::make_unique<CPagedTextDialog>(pane), pane);
  if (!m_dialog) return;
  CWnd* area = m_dialog->GetDlgItem(IDC_PAGE_AREA);
  CRect place;
  if (area) {
    area->GetWindowRect(place);
    // MoveWindow places a child in its parent's client coordinates, while GetWindowRect answers
    // screen coordinates.
    m_dialog->ScreenToClient(place);
  }
  LOGFONT pageFont{};
  // Tenths of a point, so 12 points, which the area's device context converts to pixels.
  pageFont.lfHeight = 120;
  pageFont.lfPitchAndFamily = VARIABLE_PITCH | FF_ROMAN;
  std::strncpy(pageFont.lfFaceName, "Times New Roman", sizeof pageFont.lfFaceName - 1);
  CDC* dc = area ? area->GetDC() : nullptr;
  const BOOL made = m_pageFont.CreatePointFontIndirect(&pageFont, dc);
  if (dc) area->ReleaseDC(dc);
  if (!made) m_pageFont.CreateStockObject(SYSTEM_FONT);
  m_pageWnd.AttachPalette(GetGamePalette());
  m_pageWnd.AttachFont(m_pageFont);
  m_pageWnd.SetTargetColour(kPageColour);
  if (m_pageWnd.Create(m_dialog, true)) m_pageWnd.MoveWindow(place);
  // One step forward from -1 shows page 0 and sets both arrows.
  m_current = -1;
  ShowPage(true);
}

void CPagedTextNotice::ShowPage(bool forward) {
  const int next = m_current + (forward ? 1 : -1);
  // A step past either end changes nothing.
  if (next < 0 || next > m_pageCount) return;
  m_current = next;
  m_pageWnd.SetWindowText(PageText(m_current).c_str());
  m_dialog->m_next.EnableWindow(m_current < m_pageCount ? TRUE : FALSE);
  m_dialog->m_previous.EnableWindow(m_current > 0 ? TRUE : FALSE);
}

bool CPagedTextNotice::OnPanelEvent(const PanelEvent* event) {
  CNotice::OnPanelEvent(event);
  if (!m_dialog || !event) return true;
  if (event->id == IDC_PREVIOUS_PAGE) ShowPage(false);
  if (event->id == IDC_NEXT_PAGE) ShowPage(true);
  // The empty text replaces the page in the fading window.
  if (event->id == IDOK) m_pageWnd.SetWindowText("");
  return true;
}

void CPagedTextNotice::DestroyPanel() { CPanelDialog::Close(m_dialog); }
