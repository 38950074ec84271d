/*
 * Lays out the summary panel and puts an icon list where the template keeps a place for it. The
 * three text lines go through DoDataExchange; the icon list is no template control, so
 * OnInitDialog creates it by hand and it is filled directly.
 */
#include "panels/CCellSummaryDialog.h"

#include "panels/PaneDialogs.h"
#include "panels/PanelResource.h"

namespace {

const bool kCellSummaryRegistered = plat::ui::RegisterDialogTemplate(
    DialogResource(IDD_CELL_SUMMARY, 0, 0, 97, 53, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | DS_SETFONT, "",
                   {
                       LText("", IDC_SUMMARY_TITLE, 0, 0, 96, 8),
                       LText("", IDC_SUMMARY_ACTIVITY, 0, 8, 96, 16),
                       LText("", IDC_SUMMARY_ITEMS, 0, 24, 96, 8),
                       LText("", IDC_SUMMARY_ICONS, 0, 32, 96, 17),
                   }));

constexpr int kIconColumns = 4;
constexpr int kIconSize = 32;

}  // namespace

CCellSummaryDialog::CCellSummaryDialog(CWnd* pParent) : CPanelDialog(IDD_CELL_SUMMARY, pParent) {}

void CCellSummaryDialog::DoDataExchange(CDataExchange* pDX) {
  CPanelDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_SUMMARY_TITLE, m_title);
  DDX_Text(pDX, IDC_SUMMARY_ACTIVITY, m_activity);
  DDX_Text(pDX, IDC_SUMMARY_ITEMS, m_itemsLine);
}

BOOL CCellSummaryDialog::OnInitDialog() {
  CPanelDialog::OnInitDialog();
  CRect place;
  GetControlPlace(this, IDC_SUMMARY_ICONS, place);
  // The place gives only the position. The template is measured in dialog units but the icons in
  // pixels, so the size is computed from one row of four 32-pixel cells.
  const SIZE size = *COptionListCtrl::CalcSize(kIconColumns, 1, kIconSize, kIconSize, OLS_FIXEDSIZE);
  m_icons.Init(size.cx, size.cy);
  m_icons.SetStyleFlag(OLS_FIXEDSIZE | OLS_NOHIGHLIGHT, 1);
  if (m_icons.Create(this)) {
    m_icons.SetWindowPos(nullptr, place.left, place.top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The font is handed on only here, so one set after this point does not reach the list.
  if (m_countFont) m_icons.SetCountFont(m_countFont);
  return TRUE;
}
