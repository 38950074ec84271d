/*
 * Registers the about box's template during static initialisation, so that the constructor only
 * has to name it by id. The bool exists to run that call; the controls and their places are all in
 * the template.
 */
#include "panels/CAboutDialog.h"

#include "panels/PanelResource.h"
#include "platform/ui/CStatic.h"

namespace {

const bool kAboutRegistered = plat::ui::RegisterDialogTemplate(
    DialogResource(IDD_ABOUTBOX, 0, 0, 217, 55,
                   DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU, "About Driftmantle",
                   {
                       Control("#128", IDC_STATIC, WC_STATIC, SS_ICON, 11, 17, 20, 20),
                       LText("Driftmantle Version 1.0", IDC_STATIC, 40, 10, 130, 8, SS_NOPREFIX),
                       LText("A world of hexagonal cells to claim, trade and hold", IDC_STATIC, 40, 25, 170, 8),
                       DefPushButton("OK", IDOK, 178, 7, 32, 14, WS_GROUP),
                   }));

}  // namespace

CAboutDialog::CAboutDialog() : CDialog(IDD_ABOUTBOX) {}
