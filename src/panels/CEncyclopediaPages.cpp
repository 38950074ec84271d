/*
 * Defines the layouts of the two encyclopedia pages and prepares their picture areas. The
 * templates are registered during static initialisation, and the page constructors refer to them
 * by id alone. When a page's dialog is initialised, it records where the template put the movable
 * controls and lays a hidden picture window over the picture slot; the notice later moves the
 * controls using those places.
 */
#include "panels/CEncyclopediaPages.h"

#include "panels/PaneDialogs.h"
#include "panels/PanelResource.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CListBox.h"

namespace {

// LBS_NOTIFY makes the list box report selection changes to its parent, which the notices rely on
// to show an entry. LBS_NOINTEGRALHEIGHT keeps the height given in the template instead of
// rounding it to whole lines.
constexpr DWORD kList = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kText = ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER;

// The constant exists for the side effect of its initialiser. Because of the &&, the help page is
// registered only if the first registration returned true.
const bool kEncyclopediaPagesRegistered =
    plat::ui::RegisterDialogTemplate(DialogResource(IDD_INFO_PAGE, 0, 0, 275, 141, WS_CHILD | DS_SETFONT, "",
                                                    {
                                                        ListBox(IDC_INFO_LIST, 5, 5, 100, 113, kList),
                                                        LText("pic", IDC_INFO_PICTURE, 110, 5, 50, 32),
                                                        LText("", IDC_INFO_TITLE, 165, 5, 106, 32),
                                                        LText("", IDC_INFO_SUBTITLE, 110, 40, 160, 40),
                                                        EditText(IDC_INFO_DESCRIPTION, 110, 82, 160, 36, kText),
                                                        DefPushButton("Done", IDOK, 230, 123, 40, 14),
                                                    })) &&
    plat::ui::RegisterDialogTemplate(DialogResource(IDD_HELP_PAGE, 0, 0, 275, 141, WS_CHILD | DS_SETFONT, "",
                                                    {
                                                        LText("Help Topics:", IDC_STATIC, 5, 5, 100, 8),
                                                        ListBox(IDC_HELP_LIST, 5, 15, 100, 103, kList),
                                                        LText("help pict", IDC_HELP_PICTURE, 110, 5, 160, 32),
                                                        EditText(IDC_HELP_TEXT, 110, 40, 160, 78, kText),
                                                        DefPushButton("Done", IDOK, 230, 123, 40, 14),
                                                    }));

// The picture window over the slot, hidden until an entry has a picture; the slot's static
// only gives the place.
void LayPicture(CWnd* page, CPictureWnd& picture, UINT slot, const CRect& place) {
  // If the picture window cannot be created, the static is left as it is rather than hidden with
  // nothing in its place.
  if (!picture.Create(page)) return;
  picture.SetWindowPos(nullptr, place.left, place.top, place.Width(), place.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  picture.ShowWindow(SW_HIDE);
  if (CWnd* placeholder = page->GetDlgItem(slot)) placeholder->ShowWindow(SW_HIDE);
}

}  // namespace

CInfoPage::CInfoPage() : CDMPropertyPage(IDD_INFO_PAGE) {}

BOOL CInfoPage::OnInitDialog() {
  CDMPropertyPage::OnInitDialog();
  // The base call comes first because the controls must exist before they can be measured. The
  // places are taken now, before any entry is shown, because showing one without a picture moves
  // the title and these rectangles are what restores it.
  m_pictureRect = ControlPlace(this, IDC_INFO_PICTURE);
  m_titleRect = ControlPlace(this, IDC_INFO_TITLE);
  m_subtitleRect = ControlPlace(this, IDC_INFO_SUBTITLE);
  LayPicture(this, m_picture, IDC_INFO_PICTURE, m_pictureRect);
  return TRUE;
}

CHelpPage::CHelpPage() : CDMPropertyPage(IDD_HELP_PAGE) {}

BOOL CHelpPage::OnInitDialog() {
  CDMPropertyPage::OnInitDialog();
  m_pictureRect = ControlPlace(this, IDC_HELP_PICTURE);
  // The text's original place is needed again whenever an entry with a picture follows one
  // without.
  m_textRect = ControlPlace(this, IDC_HELP_TEXT);
  LayPicture(this, m_picture, IDC_HELP_PICTURE, m_pictureRect);
  return TRUE;
}
