/*
 * Shows lists of entries on tabs and, beside each list, the details of the chosen line.
 * CreatePages passes each part of the record to its tab; the first activation of a tab fills its
 * list and sends a made-up selection event, so the first entry goes through OnPanelEvent to
 * ShowLine just as a player's choice does. The list index is also the index into the record's
 * parallel arrays, so names must be added in record order. ShowLine also rearranges the page when
 * an entry has no picture.
 */
#include "panels/CEncyclopediaNotice.h"

#include <type_traits>
#include <utility>

#include "panels/PanelResource.h"
#include "platform/ui/CListBox.h"

namespace {

// The selected line of the page's list box; -1 for none.
int SelectedLine(CWnd* page, UINT list) {
  auto* box = page ? dynamic_cast<CListBox*>(page->GetDlgItem(list)) : nullptr;
  return box ? box->GetCurSel() : -1;
}

// Fills the list once and shows its first line as if the player had chosen it.
template <class Notice>
void FillList(Notice* notice, CWnd* page, UINT list, const std::vector<CCollectableString>& names) {
  auto* box = page ? dynamic_cast<CListBox*>(page->GetDlgItem(list)) : nullptr;
  if (!box) return;
  for (const CCollectableString& name : names) box->AddString(name.Text());
  if (box->GetCount() <= 0) return;
  box->SetCurSel(0);
  // Setting the selection from code sends no notification in Win32, so the event is built by hand;
  // without it the first line would be marked but its details left blank.
  const PanelEvent event{box, PanelEvent::SELECTION_CHANGED, static_cast<int>(list)};
  notice->OnPanelEvent(&event);
}

void SetText(CWnd* page, UINT id, const CString& text) {
  if (CWnd* control = page->GetDlgItem(id)) control->SetWindowText(text);
}

void Place(CWnd* control, const CRect& rect) {
  if (control) control->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

// The text at i, or an empty one where the record's arrays fall short.
const CString& TextAt(const std::vector<CCollectableString>& texts, size_t i) {
  // The empty text is static because the function returns a reference, which must outlive the
  // call.
  static const CString kEmpty;
  return i < texts.size() ? texts[i].Text() : kEmpty;
}

// A page notice finished by "Done" or "Cancel" takes no more events.
bool IsFinished(const CNotice& notice) {
  return notice.GetState() == CNotice::STATE_ACCEPTED || notice.GetState() == CNotice::STATE_CANCELLED;
}

}  // namespace

// ---- The tabbed notice ----

CEncyclopediaNotice::CEncyclopediaNotice(CImage* background, EncyclopediaData* data)
    : CTabbedNotice(data ? data->initialPage : 0), m_background(background), m_data(data) {}

CEncyclopediaNotice::~CEncyclopediaNotice() {
  if (GetSheet()) DestroyPanel();
}

SIZE* CEncyclopediaNotice::GetPanelSize(SIZE* out) {
  *out = SIZE{0, 185};
  return out;
}

void CEncyclopediaNotice::CreatePages(CNotice* pages[]) {
  for (int i = 0; i < EncyclopediaData::kInfoPages; ++i) {
    // The record's part is moved out, so calling this twice would give the pages null; a list page
    // answers null with an empty record of its own.
    pages[i] = new CInfoPageNotice(m_background, m_data ? m_data->infoPages[i].release() : nullptr);
  }
  pages[EncyclopediaData::kInfoPages] = new CHelpTopicsNotice(m_background, m_data ? m_data->helpTopics.release() : nullptr);
}

const CString* CEncyclopediaNotice::GetTabNames() {
  static const CString kNames[kPages] = {"Terrain", "Invention", "Science", "Resource", "Technology", "Help"};
  return kNames;
}

// ---- The tabs ----

namespace {

// The list box of a page's list.
template <class Page>
UINT ListOf() {
  return std::is_same_v<Page, CInfoPage> ? IDC_INFO_LIST : IDC_HELP_LIST;
}

}  // namespace

template <class Page, class Data>
void CListPageNotice<Page, Data>::OnPageActivate() {
  // An activation before the page exists leaves the flag clear, so a later one can still fill the
  // list. Once it is set, returning to the tab keeps the player's selection.
  if (m_filled || !m_page) return;
  m_filled = true;
  FillList(this, m_page, ListOf<Page>(), m_data->names);
}

template <class Page, class Data>
bool CListPageNotice<Page, Data>::OnPanelEvent(const PanelEvent* event) {
  if (IsFinished(*this)) return false;
  // The base class sees the event first, even a null one; only a selection change of this page's
  // own list goes further.
  CNotice::OnPanelEvent(event);
  const UINT list = ListOf<Page>();
  if (!event || event->kind != PanelEvent::SELECTION_CHANGED || event->id != static_cast<int>(list)) return true;
  const int index = SelectedLine(m_page, list);
  // No selection gives -1, and so does a page already dropped by DestroyPanel; both stop here,
  // before ShowLine uses m_page.
  if (index < 0 || index >= m_data->Count()) return false;
  ShowLine(static_cast<size_t>(index));
  return true;
}

// The member templates are defined in this source file, so both instantiations are made explicitly
// here for other source files to link against.
template class CListPageNotice<CInfoPage, InfoPageData>;
template class CListPageNotice<CHelpPage, HelpTopicsData>;

void CInfoPageNotice::ShowLine(size_t i) {
  CImage* picture = i < m_data->pictures.size() ? m_data->pictures[i] : nullptr;
  const CString& subtitle = TextAt(m_data->subtitles, i);
  CWnd* title = m_page->GetDlgItem(IDC_INFO_TITLE);
  if (picture) {
    m_page->m_picture.DrawImageInWindow(picture, TRUE);
    m_page->m_picture.ShowWindow(SW_SHOWNA);
    Place(title, m_page->m_titleRect);
  } else {
    // The title takes the picture's place, and the subtitle's too when there is none.
    const CRect& slot = m_page->m_pictureRect;
    // In template units the title is 32 high and the subtitle 40. Without a picture the title
    // starts at the slot's top, 5, and is 160 wide: it ends at 37 when a subtitle follows, or at
    // 77 when there is none.
    const int height = m_page->m_titleRect.Height() + (subtitle.IsEmpty() ? m_page->m_subtitleRect.Height() : 0);
    Place(title, CRect(slot.left, slot.top, slot.left + m_page->m_subtitleRect.Width(), slot.top + height));
    m_page->m_picture.ShowWindow(SW_HIDE);
  }
  SetText(m_page, IDC_INFO_TITLE, TextAt(m_data->titles, i));
  if (CWnd* second = m_page->GetDlgItem(IDC_INFO_SUBTITLE)) {
    second->SetWindowText(subtitle);
    second->ShowWindow(subtitle.IsEmpty() ? SW_HIDE : SW_SHOWNA);
  }
  SetText(m_page, IDC_INFO_DESCRIPTION, TextAt(m_data->descriptions, i));
}

void CHelpTopicsNotice::ShowLine(size_t i) {
  CImage* picture = i < m_data->pictures.size() ? m_data->pictures[i] : nullptr;
  CWnd* text = m_page->GetDlgItem(IDC_HELP_TEXT);
  if (picture) {
    m_page->m_picture.DrawImageInWindow(picture, TRUE);
    m_page->m_picture.ShowWindow(SW_SHOWNA);
    Place(text, m_page->m_textRect);
  } else {
    // The text takes the picture's place.
    const CRect& slot = m_page->m_pictureRect;
    // In template units the text is 78 high and the slot 32, so the text grows to 110 and runs
    // from 5 to 115. The branch above puts it back at its kept place, since the previous entry may
    // have moved it.
    Place(text, CRect(slot.left, slot.top, slot.right, slot.top + m_page->m_textRect.Height() + slot.Height()));
    m_page->m_picture.ShowWindow(SW_HIDE);
  }
  SetText(m_page, IDC_HELP_TEXT, TextAt(m_data->texts, i));
}
