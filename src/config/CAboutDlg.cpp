/*
 * Registers the about box's layout during static initialisation, so that the constructor need only
 * name the template's id.
 */
#include "config/CAboutDlg.h"

#include "config/Resource.h"
#include "platform/ui/CStatic.h"

namespace {

// "#129" names the icon by number; it must stay equal to IDR_MAINFRAME.
const bool kAboutRegistered = plat::ui::RegisterDialogTemplate(DialogResource(
    IDD_ABOUTBOX, 0, 0, 217, 55, DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
    "About DMConfig",
    {
        Control("#129", IDC_STATIC, WC_STATIC, SS_ICON, 11, 17, 20, 20),
        LText("DMConfig Version 1.0", IDC_STATIC, 40, 10, 130, 8, SS_NOPREFIX),
        LText("Game server address for Driftmantle", IDC_STATIC, 40, 25, 130, 8),
        DefPushButton("OK", IDOK, 178, 7, 32, 14, WS_GROUP),
    }));

}  // namespace

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}
