/*
 * Opens the about box modally while a script reads its version line and clicks OK, then checks the
 * result and the text.
 */
#include <gtest/gtest.h>

#include "panels/CAboutDialog.h"
#include "tests/panels/PanelFixture.h"
#include "tests/support/ModalScript.h"

namespace {

using paneltest::PanelTest;

using AboutBox = PanelTest;

TEST_F(AboutBox, RunsModallyAndOkEndsIt) {
  CString version;
  // DoModal does not return until the box ends, so the script must be in place before the call.
  dmtest::ModalScript script([this] { return ui.FindByText("About Driftmantle"); },
                             [&](CWnd* box) {
                               ui.OnUiThread([&] {
                                 if (CWnd* line = ui.FindByText("Driftmantle Version 1.0", box)) {
                                   line->GetWindowText(version);
                                 }
                               });
                               ui.Click(box->GetDlgItem(IDOK));
                             });
  CAboutDialog about;
  EXPECT_EQ(IDOK, about.DoModal());
  EXPECT_TRUE(script.Ran());
  EXPECT_EQ("Driftmantle Version 1.0", version);
}

}  // namespace
