/*
 * Implements a report-style list control: columns with an optional header, rows holding one text
 * per column plus an image, a parameter and state bits. Changes to rows, columns, font or the
 * small image list go through Rescroll, which refits the scroll bars and repaints. The vertical
 * bar's position is the index of the top row and the horizontal bar's is a pixel offset, and
 * geometry, hit testing and painting all derive from these two. Mouse and keys pass through Choose
 * to ChangeState, which tells the parent through Notify. A handler there may destroy the window,
 * so a false result means stop at once.
 */
#include "platform/ui/CListCtrl.h"

#include <algorithm>
#include <cstring>

#include "platform/ui/CDC.h"
#include "platform/ui/ControlPaint.h"
#include "platform/ui/DialogNavigation.h"
#include "platform/ui/DialogTemplate.h"

// Supplies the runtime class data that goes with MFC's DECLARE_DYNAMIC, so the class can be
// identified at run time.
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

namespace {

constexpr int kIconGap = 2;     // between the row's edge, its picture and its label
constexpr int kLabelPad = 2;    // inside the first column's highlighted label
constexpr int kSubItemPad = 6;  // before the text of the other columns

// The format is compared as a whole value, so LVCFMT_RIGHT or LVCFMT_CENTER combined with further
// flags falls through to left. DT_VCENTER takes effect only together with DT_SINGLELINE, and
// DT_NOPREFIX makes an ampersand in the text show as itself.
UINT CellFormat(int format) {
  const UINT align = format == LVCFMT_RIGHT ? DT_RIGHT : format == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
  return align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
}

}  // namespace

// The window class has to be registered before CreateEx can name it. WS_CHILD is added whatever
// style the caller passes.
BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  plat::ui::RegisterControlClasses();
  return CreateEx(0, WC_LISTVIEW, "", dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

// --- Colours and pictures --------------------------------------------------------------------

BOOL CListCtrl::SetBkColor(COLORREF cr) {
  m_bkColor = cr;
  Invalidate();
  return TRUE;
}

BOOL CListCtrl::SetTextColor(COLORREF cr) {
  m_textColor = cr;
  Invalidate();
  return TRUE;
}

// With CLR_NONE the text is drawn transparently over the background; any other colour is put
// behind the text of cells that are not highlighted.
BOOL CListCtrl::SetTextBkColor(COLORREF cr) {
  m_textBkColor = cr;
  Invalidate();
  return TRUE;
}

// The pointer itself is kept so that GetImageList can hand back the same object. Measuring and
// drawing use only m_small, taken from the small list, and since its height feeds RowHeight a new
// one calls for Rescroll. Returns the previous pointer, or null for a type out of range.
CImageList* CListCtrl::SetImageList(CImageList* pImageList, int nImageListType) {
  if (nImageListType < 0 || nImageListType > LVSIL_STATE) return nullptr;
  CImageList* old = m_imageLists[nImageListType];
  m_imageLists[nImageListType] = pImageList;
  if (nImageListType == LVSIL_SMALL) {
    m_small = pImageList ? pImageList->Share() : nullptr;
    Rescroll();
  }
  return old;
}

CImageList* CListCtrl::GetImageList(int nImageList) const {
  return nImageList >= 0 && nImageList <= LVSIL_STATE ? m_imageLists[nImageList] : nullptr;
}

// --- Columns ---------------------------------------------------------------------------------

int CListCtrl::InsertColumn(int nCol, const LVCOLUMN* pColumn) {
  // A position past the end appends: with 3 columns, nCol 10 becomes 3, and that is the index
  // returned.
  if (!pColumn || nCol < 0) return -1;
  nCol = std::min(nCol, static_cast<int>(m_columns.size()));
  Column column;
  if ((pColumn->mask & LVCF_TEXT) && pColumn->pszText) column.text = pColumn->pszText;
  if (pColumn->mask & LVCF_FMT) column.format = pColumn->fmt;
  if (pColumn->mask & LVCF_WIDTH) column.width = std::max(pColumn->cx, 0);
  m_columns.insert(m_columns.begin() + nCol, column);
  // The rows' texts keep to their columns; the first column's text stays the row's label.
  for (Row& row : m_rows) {
    // Each row keeps max(1, number of columns) texts, which other methods index without checking.
    // Inserting at column 0 of a row "a", "b" gives "a", "", "b". The very first column adds
    // nothing, because the row already has its label.
    if (m_columns.size() > 1) row.texts.insert(row.texts.begin() + std::max(nCol, 1), std::string());
    row.texts.resize(m_columns.size());
  }
  Rescroll();
  return nCol;
}

int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem) {
  LVCOLUMN column{LVCF_TEXT | LVCF_FMT, nFormat, nWidth, const_cast<LPTSTR>(lpszColumnHeading), 0, nSubItem};
  // A negative width leaves the flag out, so the new column keeps the default width of Column
  // instead of being clamped to 0.
  if (nWidth >= 0) column.mask |= LVCF_WIDTH;
  if (nSubItem >= 0) column.mask |= LVCF_SUBITEM;
  return InsertColumn(nCol, &column);
}

BOOL CListCtrl::DeleteColumn(int nCol) {
  if (nCol < 0 || nCol >= static_cast<int>(m_columns.size())) return FALSE;
  m_columns.erase(m_columns.begin() + nCol);
  for (Row& row : m_rows) {
    // The last text is kept even when the last column goes, since the label is read as texts[0]
    // without a check. Deleting column 0 while others remain makes the next column's text the
    // label.
    if (nCol < static_cast<int>(row.texts.size()) && row.texts.size() > 1) row.texts.erase(row.texts.begin() + nCol);
  }
  Rescroll();
  return TRUE;
}

BOOL CListCtrl::GetColumn(int nCol, LVCOLUMN* pColumn) const {
  if (!pColumn || nCol < 0 || nCol >= static_cast<int>(m_columns.size())) return FALSE;
  const Column& column = m_columns[static_cast<std::size_t>(nCol)];
  if (pColumn->mask & LVCF_FMT) pColumn->fmt = column.format;
  if (pColumn->mask & LVCF_WIDTH) pColumn->cx = column.width;
  if (pColumn->mask & LVCF_SUBITEM) pColumn->iSubItem = nCol;
  if ((pColumn->mask & LVCF_TEXT) && pColumn->pszText && pColumn->cchTextMax > 0) {
    // One place is reserved for the terminator: "Price" with cchTextMax 5 is returned as "Pric".
    const std::size_t n = std::min(column.text.size(), static_cast<std::size_t>(pColumn->cchTextMax - 1));
    std::memcpy(pColumn->pszText, column.text.data(), n);
    pColumn->pszText[n] = '\0';
  }
  return TRUE;
}

int CListCtrl::GetColumnWidth(int nCol) const {
  return nCol >= 0 && nCol < static_cast<int>(m_columns.size()) ? m_columns[static_cast<std::size_t>(nCol)].width : 0;
}

// Takes a width in pixels or one of the two automatic values; other negative widths become 0. The
// automatic ones measure the texts of all rows, so their cost grows with the list.
BOOL CListCtrl::SetColumnWidth(int nCol, int cx) {
  if (nCol < 0 || nCol >= static_cast<int>(m_columns.size())) return FALSE;
  Column& column = m_columns[static_cast<std::size_t>(nCol)];
  if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER) {
    int widest = cx == LVSCW_AUTOSIZE_USEHEADER ? GetStringWidth(column.text.c_str()) + 2 * kSubItemPad : 0;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
      const int text = GetStringWidth(m_rows[i].texts[static_cast<std::size_t>(nCol)].c_str());
      // LabelRect is in client coordinates, so the horizontal scroll position is added back to get
      // a distance from the column's edge. Without pictures the lead is 2 + 2 = 4, and a 50 pixel
      // text asks for 4 + 50 + 6 = 60. In the other columns it asks for 6 + 50 + 6 = 62.
      const int lead =
          nCol == 0 ? LabelRect(static_cast<int>(i)).left + m_bars.horizontal.Pos() + kLabelPad : kSubItemPad;
      widest = std::max(widest, lead + text + kSubItemPad);
    }
    // The last column also stretches to fill the client area. With a client width of 300 and
    // columns totalling 260, of which this one has 60, it gets at least 300 - 200 = 100. The old
    // width must still be in place here, because TotalWidth includes it.
    if (cx == LVSCW_AUTOSIZE_USEHEADER && nCol + 1 == static_cast<int>(m_columns.size())) {
      CRect client;
      GetClientRect(client);
      widest = std::max(widest, client.Width() - (TotalWidth() - column.width));
    }
    cx = widest;
  }
  column.width = std::max(cx, 0);
  Rescroll();
  return TRUE;
}

int CListCtrl::GetStringWidth(LPCTSTR lpsz) const {
  return lpsz ? plat::ui::TextWidth(Font(), lpsz, static_cast<int>(std::strlen(lpsz))) : 0;
}

// --- Rows ------------------------------------------------------------------------------------

int CListCtrl::InsertItem(const LVITEM* pItem) {
  if (!pItem || pItem->iItem < 0 || pItem->iSubItem != 0) return -1;
  const int index = std::min(pItem->iItem, GetItemCount());
  Row row;
  row.texts.resize(std::max<std::size_t>(1, m_columns.size()));
  if ((pItem->mask & LVIF_TEXT) && pItem->pszText) row.texts[0] = pItem->pszText;
  if (pItem->mask & LVIF_IMAGE) row.image = pItem->iImage;
  if (pItem->mask & LVIF_PARAM) row.param = pItem->lParam;
  m_rows.insert(m_rows.begin() + index, row);
  Rescroll();
  // The row goes in without state and gets it through ChangeState, so that the single focus and
  // single selection rules hold and the parent is told. This comes last because the parent's
  // handler may alter the list.
  if ((pItem->mask & LVIF_STATE) && (pItem->stateMask & pItem->state)) {
    ChangeState(index, pItem->state, pItem->stateMask);
  }
  return index;
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem) { return InsertItem(LVIF_TEXT, nItem, lpszItem, 0, 0, 0, 0); }

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage) {
  return InsertItem(LVIF_TEXT | LVIF_IMAGE, nItem, lpszItem, 0, 0, nImage, 0);
}

int CListCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage,
                          LPARAM lParam) {
  LVITEM item{nMask, nItem, 0, nState, nStateMask, const_cast<LPTSTR>(lpszItem), 0, nImage, lParam};
  return InsertItem(&item);
}

// Sends no notification and passes neither selection nor focus on to a neighbour. After the
// focused row is deleted, no row has the focus until one is chosen.
BOOL CListCtrl::DeleteItem(int nItem) {
  if (!Valid(nItem)) return FALSE;
  m_rows.erase(m_rows.begin() + nItem);
  Rescroll();
  return TRUE;
}

BOOL CListCtrl::DeleteAllItems() {
  m_rows.clear();
  m_bars.vertical.SetPos(0);
  Rescroll();
  return TRUE;
}

// Fills in the fields asked for by mask. Image, parameter and state belong to the row and are
// returned whatever iSubItem says; a subitem that does not exist gives an empty text, still with
// TRUE.
BOOL CListCtrl::GetItem(LVITEM* pItem) const {
  if (!pItem || !Valid(pItem->iItem)) return FALSE;
  const Row& row = m_rows[static_cast<std::size_t>(pItem->iItem)];
  if (pItem->mask & LVIF_TEXT) GetItemText(pItem->iItem, pItem->iSubItem, pItem->pszText, pItem->cchTextMax);
  if (pItem->mask & LVIF_IMAGE) pItem->iImage = row.image;
  if (pItem->mask & LVIF_PARAM) pItem->lParam = row.param;
  if (pItem->mask & LVIF_STATE) pItem->state = row.state & pItem->stateMask;
  return TRUE;
}

// Text can be set in any column, while image, parameter and state are taken only when iSubItem is
// 0. A null text is stored as an empty one. Changing the parameter alone sends no notification.
BOOL CListCtrl::SetItem(const LVITEM* pItem) {
  if (!pItem || !Valid(pItem->iItem)) return FALSE;
  const int index = pItem->iItem;
  const int sub = pItem->iSubItem;
  if (sub < 0 || (sub > 0 && sub >= static_cast<int>(m_columns.size()))) return FALSE;
  UINT changed = 0;
  {
    // The reference lives only in this block: Notify below runs the parent's handler, which may
    // insert or delete rows and leave a reference into m_rows dangling.
    Row& row = m_rows[static_cast<std::size_t>(index)];
    if (pItem->mask & LVIF_TEXT) {
      row.texts[static_cast<std::size_t>(sub)] = pItem->pszText ? pItem->pszText : "";
      changed |= LVIF_TEXT;
    }
    if ((pItem->mask & LVIF_IMAGE) && sub == 0) {
      row.image = pItem->iImage;
      changed |= LVIF_IMAGE;
    }
    if ((pItem->mask & LVIF_PARAM) && sub == 0) row.param = pItem->lParam;
  }
  Invalidate();
  if (changed) {
    // The state has not changed yet, so the same value is reported as old and new. A state change
    // is announced separately by ChangeState.
    const UINT state = m_rows[static_cast<std::size_t>(index)].state;
    if (!Notify(index, changed, state, state)) return TRUE;
  }
  if ((pItem->mask & LVIF_STATE) && sub == 0) ChangeState(index, pItem->state, pItem->stateMask);
  return TRUE;
}

BOOL CListCtrl::SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState, UINT nStateMask,
                        LPARAM lParam) {
  LVITEM item{nMask, nItem, nSubItem, nState, nStateMask, const_cast<LPTSTR>(lpszItem), 0, nImage, lParam};
  return SetItem(&item);
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
  if (!Valid(nItem) || nSubItem < 0) return CString();
  const Row& row = m_rows[static_cast<std::size_t>(nItem)];
  return nSubItem < static_cast<int>(row.texts.size()) ? CString(row.texts[static_cast<std::size_t>(nSubItem)])
                                                       : CString();
}

// Copies at most nLen - 1 characters and returns the count without the terminator: "Sword" with
// nLen 4 gives "Swo" and 3. With a null buffer or no room nothing is written.
int CListCtrl::GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const {
  if (!lpszText || nLen <= 0) return 0;
  const CString text = GetItemText(nItem, nSubItem);
  const int n = std::min(nLen - 1, text.GetLength());
  std::memcpy(lpszText, text.c_str(), static_cast<std::size_t>(n));
  lpszText[n] = '\0';
  return n;
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText) {
  return SetItem(nItem, nSubItem, LVIF_TEXT, lpszText, 0, 0, 0, 0);
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const {
  return Valid(nItem) ? static_cast<DWORD_PTR>(m_rows[static_cast<std::size_t>(nItem)].param) : 0;
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData) {
  if (!Valid(nItem)) return FALSE;
  m_rows[static_cast<std::size_t>(nItem)].param = static_cast<LPARAM>(dwData);
  return TRUE;
}

UINT CListCtrl::GetItemState(int nItem, UINT nMask) const {
  return Valid(nItem) ? m_rows[static_cast<std::size_t>(nItem)].state & nMask : 0;
}

// Row -1 means every row in turn, each change being notified on its own. Selecting all in an
// LVS_SINGLESEL list therefore ends with the last row selected, as each row takes the selection
// from the one before. The loop stops if a handler destroys the window.
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
  if (nItem == -1) {
    for (int i = 0; i < GetItemCount(); ++i) {
      if (!ChangeState(i, nState, nMask)) break;
    }
    return TRUE;
  }
  if (!Valid(nItem)) return FALSE;
  ChangeState(nItem, nState, nMask);
  return TRUE;
}

BOOL CListCtrl::SetItemState(int nItem, const LVITEM* pItem) {
  return pItem ? SetItemState(nItem, pItem->state, pItem->stateMask) : FALSE;
}

// Searches after nItem, so -1 starts with row 0, and it does not wrap round. When both flags are
// given a row must satisfy both; with neither, the next row is returned. The result is -1 when
// nothing matches.
int CListCtrl::GetNextItem(int nItem, int nFlags) const {
  for (int i = std::max(nItem + 1, 0); i < GetItemCount(); ++i) {
    const UINT state = m_rows[static_cast<std::size_t>(i)].state;
    if ((nFlags & LVNI_SELECTED) && !(state & LVIS_SELECTED)) continue;
    if ((nFlags & LVNI_FOCUSED) && !(state & LVIS_FOCUSED)) continue;
    return i;
  }
  return -1;
}

UINT CListCtrl::GetSelectedCount() const {
  return static_cast<UINT>(
      std::count_if(m_rows.begin(), m_rows.end(), [](const Row& row) { return (row.state & LVIS_SELECTED) != 0; }));
}

// The row must be valid, as its parameter is read before the parent is called. Returns false if
// the window no longer exists afterwards, and callers then have to return without touching the
// control.
bool CListCtrl::Notify(int row, UINT changed, UINT oldState, UINT newState) {
  NMLISTVIEW info{};
  info.iItem = row;
  info.uNewState = newState;
  info.uOldState = oldState;
  info.uChanged = changed;
  info.lParam = m_rows[static_cast<std::size_t>(row)].param;
  plat::ui::NotifyParent(this, info.hdr, LVN_ITEMCHANGED);
  return ::IsWindow(this) != FALSE;
}

// Changes only the bits in mask, and of those only selection and focus. From selected and focused,
// state 0 with mask LVIS_SELECTED leaves focused. If nothing changes, no notification is sent.
// Returns false only when the window has been destroyed.
bool CListCtrl::ChangeState(int row, UINT state, UINT mask) {
  mask &= LVIS_SELECTED | LVIS_FOCUSED;
  const UINT old = m_rows[static_cast<std::size_t>(row)].state;
  const UINT next = (old & ~mask) | (state & mask);
  if (next == old) return true;
  // One row at a time has the focus, and one the selection in a single-selection list.
  UINT exclusive = (next & ~old) & LVIS_FOCUSED;
  // Only bits being newly set are exclusive. Clearing a bit yields none, so the nested calls below
  // do not recurse further.
  if (GetStyle() & LVS_SINGLESEL) exclusive |= (next & ~old) & LVIS_SELECTED;
  if (exclusive) {
    for (int i = 0; i < GetItemCount(); ++i) {
      if (i == row || !(m_rows[static_cast<std::size_t>(i)].state & exclusive)) continue;
      // Other rows give up the bit first, so the parent hears of the loss before the gain, and in
      // between no row has it.
      if (!ChangeState(i, 0, exclusive)) return false;
    }
  }
  // Handlers run by the nested calls may have deleted rows, so the index is checked again.
  if (!Valid(row)) return true;
  // The new state is stored before Notify, so a handler that calls GetItemState already sees it.
  m_rows[static_cast<std::size_t>(row)].state = next;
  Invalidate();
  return Notify(row, LVIF_STATE, old, next);
}

// --- Geometry --------------------------------------------------------------------------------

const gfx::Font& CListCtrl::Font() const { return plat::ui::ControlFont(this); }

int CListCtrl::HeaderHeight() const { return HasHeader() ? Font().Metrics().height + 4 : 0; }

// The taller of font and picture plus one pixel: a 13 pixel font with 16 pixel pictures gives 17.
// Other methods divide by this, and the extra pixel keeps it above zero.
int CListCtrl::RowHeight() const {
  const int image = m_small ? m_small->cy : 0;
  return std::max(Font().Metrics().height, image) + 1;
}

int CListCtrl::TotalWidth() const {
  int width = 0;
  for (const Column& column : m_columns) width += column.width;
  return width;
}

CRect CListCtrl::RowsArea() const {
  CRect client;
  GetClientRect(client);
  // Capped at the bottom so that a window lower than its header gives an empty area rather than an
  // inverted one.
  client.top = std::min(client.bottom, HeaderHeight());
  return client;
}

int CListCtrl::RowAt(CPoint client) const {
  const CRect area = RowsArea();
  if (!area.PtInRect(client)) return -1;
  // With rows starting at y 17, 17 pixels high, and row 5 on top, y 60 gives 5 + 43 / 17 = 7. The
  // horizontal position plays no part, so a click beside the last column still hits the row.
  const int row = m_bars.vertical.Pos() + (client.y - area.top) / RowHeight();
  return Valid(row) ? row : -1;
}

// The rectangle takes up the full row height, and without small images it has no width. Rows
// scrolled out of view get coordinates outside the rows' area.
CRect CListCtrl::IconRect(int row) const {
  const CRect area = RowsArea();
  const int top = area.top + (row - m_bars.vertical.Pos()) * RowHeight();
  const int left = -m_bars.horizontal.Pos() + kIconGap;
  const int width = m_small ? m_small->cx : 0;
  return CRect(left, top, left + width, top + RowHeight());
}

CRect CListCtrl::LabelRect(int row) const {
  const CRect icon = IconRect(row);
  const int left = m_small ? icon.right + kIconGap : icon.left;
  const int first = m_columns.empty() ? 0 : m_columns[0].width - m_bars.horizontal.Pos();
  const std::string& text = m_rows[static_cast<std::size_t>(row)].texts[0];
  const int width = GetStringWidth(text.c_str()) + 2 * kLabelPad;
  // The label ends at the first column's right edge. With left 20, a text width of 80 and a column
  // of 60, it would reach 104 and is cut to 60. The inner max keeps the right side from falling
  // left of the left side in a very narrow column.
  return CRect(left, icon.top, std::min(left + width, std::max(first, left)), icon.bottom);
}

int CListCtrl::GetTopIndex() const { return m_bars.vertical.Pos(); }

// Counts whole rows only, and at least 1 so that paging still moves in a very low window.
int CListCtrl::GetCountPerPage() const { return std::max(1, RowsArea().Height() / RowHeight()); }

// Scrolls vertically by as little as needed. With row 10 on top and 5 to a page, row 3 becomes the
// top row, while row 20 sets the top to 20 - 5 + 1 = 16. With bPartialOK, row 15 stays where it is
// if part of it shows below the last whole row.
BOOL CListCtrl::EnsureVisible(int nItem, BOOL bPartialOK) {
  if (!Valid(nItem)) return FALSE;
  const int top = m_bars.vertical.Pos();
  const int page = GetCountPerPage();
  const bool partlyShown = bPartialOK && nItem == top + page && RowsArea().Height() % RowHeight() != 0;
  if (nItem < top) m_bars.vertical.SetPos(nItem);
  if (nItem >= top + page && !partlyShown) m_bars.vertical.SetPos(nItem - page + 1);
  plat::ui::ScrollBars::Refresh(this);
  Invalidate();
  return TRUE;
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const {
  if (!Valid(nItem) || !lpRect) return FALSE;
  switch (nCode) {
    case LVIR_ICON: *lpRect = IconRect(nItem); break;
    case LVIR_LABEL: *lpRect = LabelRect(nItem); break;
    // Any other code, LVIR_BOUNDS included, gives the whole row across all columns.
    default: {
      const CRect icon = IconRect(nItem);
      *lpRect = CRect(-m_bars.horizontal.Pos(), icon.top, TotalWidth() - m_bars.horizontal.Pos(), icon.bottom);
      break;
    }
  }
  return TRUE;
}

int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const {
  const int row = RowAt(pt);
  if (pFlags) {
    *pFlags = LVHT_NOWHERE;
    // Within a row, everything outside the picture counts as the label, the other columns too.
    if (row >= 0) *pFlags = IconRect(row).PtInRect(pt) ? LVHT_ONITEMICON : LVHT_ONITEMLABEL;
  }
  return row;
}

// The range is ignored and the whole control repainted.
BOOL CListCtrl::RedrawItems(int, int) {
  Invalidate();
  return TRUE;
}

BOOL CListCtrl::Update(int) {
  Invalidate();
  return TRUE;
}

void CListCtrl::Rescroll() {
  // Fitting the bars can change the client size, and a WM_SIZE arriving meanwhile would enter here
  // again; the flag turns that call away. Before the window exists there is nothing to measure.
  if (m_fitting || !m_hWnd) return;
  m_fitting = true;
  const bool scrolls = !(GetStyle() & LVS_NOSCROLL);
  // A bar may make room for the other one to be needed: two rounds settle it.
  for (int round = 0; round < 2; ++round) {
    CRect client;
    GetClientRect(client);
    // The ranges are set afresh in each round because the first may have altered the client area.
    // They are set under LVS_NOSCROLL as well, where only the bars are withheld.
    m_bars.vertical.SetRange(GetItemCount(), GetCountPerPage());
    m_bars.horizontal.SetRange(TotalWidth(), client.Width());
    if (!m_bars.Fit(this, scrolls && m_bars.vertical.Needed(), scrolls && m_bars.horizontal.Needed())) break;
  }
  m_fitting = false;
  Invalidate();
}

// --- Input -----------------------------------------------------------------------------------

void CListCtrl::Choose(int row, bool toggle) {
  const bool single = (GetStyle() & LVS_SINGLESEL) != 0;
  if (row < 0) {
    // A click below the last row clears the selection but leaves the focus where it was; with Ctrl
    // held it changes nothing.
    if (!toggle) SetItemState(-1, 0, LVIS_SELECTED);
    return;
  }
  if (toggle && !single) {
    const UINT selected = GetItemState(row, LVIS_SELECTED);
    // The focus moves to the row in either case, while the exclusive or flips the selection: a
    // selected row ends up focused only.
    if (!ChangeState(row, LVIS_FOCUSED | (selected ^ LVIS_SELECTED), LVIS_FOCUSED | LVIS_SELECTED)) return;
  } else {
    // A plain choice, or any choice in a single-selection list, first clears the others and then
    // sets this row. Each step notifies the parent, hence the early returns.
    for (int i = 0; i < GetItemCount(); ++i) {
      if (i != row && !ChangeState(i, 0, LVIS_SELECTED | LVIS_FOCUSED)) return;
    }
    if (!ChangeState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED)) return;
  }
  EnsureVisible(row, FALSE);
}

void CListCtrl::OnKey(UINT key) {
  const int next =
      plat::ui::RowForKey(key, GetNextItem(-1, LVNI_FOCUSED), GetItemCount(), std::max(1, GetCountPerPage() - 1));
  if (next >= 0) Choose(next, false);
}

// --- Painting --------------------------------------------------------------------------------

void CListCtrl::PaintHeader(CDC& dc, const CRect& client) {
  const int height = HeaderHeight();
  int x = -m_bars.horizontal.Pos();
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
  auto button = [&](const CRect& r) {
    dc.FillSolidRect(r, GetSysColor(COLOR_BTNFACE));
    plat::ui::DrawButtonEdge(dc, r);
  };
  for (const Column& column : m_columns) {
    const CRect r(x, 0, x + column.width, height);
    x += column.width;
    // The position has already been advanced, so skipping a column that is hidden or scrolled off
    // to the left does not shift the ones after it.
    if (r.right <= client.left || r.IsRectEmpty()) continue;
    button(r);
    CRect text(r.left + kSubItemPad, r.top, r.right - kSubItemPad, r.bottom);
    dc.DrawText(column.text.c_str(), static_cast<int>(column.text.size()), text, CellFormat(column.format));
  }
  if (x < client.right) button(CRect(x, 0, client.right + 2, height));  // the header goes on, empty
}

void CListCtrl::PaintRow(CDC& dc, int index, const CRect& area, bool focused) {
  const Row& row = m_rows[static_cast<std::size_t>(index)];
  // Without the keyboard focus the selection is shown only under LVS_SHOWSELALWAYS, and then in
  // the button face colour rather than the highlight colour.
  const bool selected = (row.state & LVIS_SELECTED) && (focused || (GetStyle() & LVS_SHOWSELALWAYS));
  const CRect icon = IconRect(index);
  if (m_small && row.image >= 0) {
    plat::ui::DrawImage(dc, *m_small, row.image, CPoint(icon.left, icon.top + (icon.Height() - m_small->cy) / 2),
                        selected && focused ? ILD_SELECTED : ILD_NORMAL);
  }
  const bool enabled = IsWindowEnabled() != FALSE;
  const COLORREF text = enabled ? m_textColor : GetSysColor(COLOR_GRAYTEXT);
  const bool opaqueText = m_textBkColor != CLR_NONE;
  int x = -m_bars.horizontal.Pos();
  // A list without columns still paints one cell, as wide as the area, for the label.
  for (std::size_t c = 0; c < std::max<std::size_t>(1, m_columns.size()); ++c) {
    const int width = c < m_columns.size() ? m_columns[c].width : area.Width();
    const CRect cell(x, icon.top, x + width, icon.bottom);
    x += width;
    const std::string& value = c < row.texts.size() ? row.texts[c] : std::string();
    CRect box =
        c == 0 ? LabelRect(index) : CRect(cell.left + kSubItemPad, cell.top, cell.right - kSubItemPad, cell.bottom);
    if (c == 0) box.right = std::min(box.right, cell.right);
    const bool highlight = c == 0 && selected;
    if (highlight) {
      dc.FillSolidRect(box, GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
      dc.SetTextColor(GetSysColor(focused ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT));
      dc.SetBkMode(TRANSPARENT);
    } else {
      dc.SetTextColor(text);
      dc.SetBkMode(opaqueText ? OPAQUE : TRANSPARENT);
      if (opaqueText) dc.SetBkColor(m_textBkColor);
    }
    // The text may run to the cell's edge, not just to the end of the highlight box. The first
    // column is drawn left-aligned whatever its format, matching where LabelRect places the label.
    CRect label = c == 0 ? CRect(box.left + kLabelPad, box.top, cell.right, box.bottom) : box;
    label.right = std::min(label.right, cell.right);
    const int format = c < m_columns.size() ? m_columns[c].format : LVCFMT_LEFT;
    dc.DrawText(value.c_str(), static_cast<int>(value.size()), label, CellFormat(c == 0 ? LVCFMT_LEFT : format));
    if (c == 0 && focused && (row.state & LVIS_FOCUSED)) {
      dc.SetTextColor(highlight ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
      plat::ui::DrawFocusDots(dc, box);
    }
  }
}

void CListCtrl::Paint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(client);
  dc.SelectObject(CFont::FromHandle(plat::ui::ControlFontHandle(this)));
  if (m_bkColor != CLR_NONE) dc.FillSolidRect(client, m_bkColor);
  const bool focused = GetFocus() == this;
  const CRect area = RowsArea();
  const int top = m_bars.vertical.Pos();
  // The test is on a row's top edge, so a last row that only partly fits is painted too.
  for (int i = top; i < GetItemCount() && area.top + (i - top) * RowHeight() < area.bottom; ++i) {
    PaintRow(dc, i, area, focused);
  }
  if (HasHeader()) PaintHeader(dc, client);
}

LRESULT CListCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // The scroll bars see each message first, and what they handle goes no further.
  if (m_bars.HandleAndRepaint(this, message, wParam, lParam, &result)) return result;
  switch (message) {
    case WM_CREATE:
    case WM_SIZE: Rescroll(); return 0;
    case WM_SETFONT:
      // The base class has to take the new font first, since Rescroll measures rows with it.
      CWnd::DefWindowProc(message, wParam, lParam);
      Rescroll();
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: Invalidate(); return 0;
    // Asks the dialog to leave arrow keys and characters to the list instead of using them to move
    // between controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN: {
      SetFocus();
      // Moving the focus runs other windows' handlers, which may destroy this one.
      if (!::IsWindow(this)) return 0;
      const CPoint p(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      if (!RowsArea().PtInRect(p)) return 0;  // the header
      Choose(RowAt(p), (wParam & MK_CONTROL) != 0);
      return 0;
    }
    case WM_KEYDOWN: OnKey(static_cast<UINT>(wParam)); return 0;
    default: return plat::ui::CommonOrDefault(this, message, wParam, lParam, [this] { Paint(); });
  }
}
