/*
 * Works the log-in notice through its controls and checks the choice between continuing and
 * starting as a new player, the limits on the fields, and what becomes of the password. The
 * handler copies each result and counts the answers, then returns false, so the notice outlives
 * its answer. That lets a test reopen it, answer again or look at the result it still holds.
 */
#include <gtest/gtest.h>

#include <string>

#include "panels/CLoginDialog.h"
#include "panels/CLoginNotice.h"
#include "panels/PanelResource.h"
#include "platform/ui/CButton.h"
#include "tests/panels/PanelFixture.h"

namespace {

using paneltest::PanelTest;

class LoginNotice : public PanelTest {
 protected:
  // The notice for a stored game name over the scenarios 11 "Islands", 12 "Steppe", 13 "Delta".
  dmtest::ControlDriver Open(const char* gameName, bool scenarios = true) {
    auto* data = new LoginData{gameName, {}, {}};
    if (scenarios) {
      // Names and numbers are matched by position: the list shows the name, and the answer carries
      // the number at the selected row.
      data->scenarioNames = {"Islands", "Steppe", "Delta"};
      data->scenarioNumbers = {11, 12, 13};
    }
    m_notice = new CLoginNotice(data);
    noticeHost.onAnswer = [this](void* result) {
      m_answer = *static_cast<LoginResult*>(result);
      ++m_answers;
      return false;  // the world link keeps it open until the server replies
    };
    return Show(m_notice);
  }

  // Kept besides the driver because the tests also call the notice itself, to reopen it, read its
  // state or destroy its panel.
  CLoginNotice* m_notice = nullptr;
  LoginResult m_answer;
  // Counting shows when a click gave no answer, which m_answer alone could not tell.
  int m_answers = 0;
};

TEST_F(LoginNotice, AStoredNameContinuesTheScenarioWithTheFocusInThePassword) {
  dmtest::ControlDriver panel = Open("Merrow");
  EXPECT_EQ("Merrow", panel.Read(IDC_GAME_NAME).text);
  EXPECT_EQ(BST_CHECKED, panel.Read(IDC_CONTINUE).check);
  EXPECT_EQ(BST_UNCHECKED, panel.Read(IDC_NEW_PLAYER).check);
  EXPECT_FALSE(panel.Read(IDC_SCENARIOS).enabled);
  EXPECT_FALSE(panel.Read(IDC_RESET_PLAYER).enabled);
  EXPECT_EQ(IDC_PASSWORD, panel.FocusId());
  const dmtest::ControlState list = panel.Read(IDC_SCENARIOS);
  ASSERT_EQ(3u, list.rows.size());
  EXPECT_EQ("Steppe", list.rows[1].texts[0]);
  // A row is selected even while the list is disabled, so continuing also answers with a scenario
  // number.
  EXPECT_EQ(std::vector<int>{0}, list.selected);

  SIZE size;
  EXPECT_EQ(100, m_notice->GetPanelSize(&size)->cy);
  EXPECT_EQ(0, size.cx);
  EXPECT_EQ(Panel(), m_notice->GetPanel()) << "the window the screen enables and disables";
}

TEST_F(LoginNotice, AnEmptyNameChoosesANewPlayerAndTheAnswerCarriesTheChosenScenario) {
  dmtest::ControlDriver panel = Open("");
  EXPECT_EQ(BST_CHECKED, panel.Read(IDC_NEW_PLAYER).check);
  EXPECT_TRUE(panel.Read(IDC_SCENARIOS).enabled);
  EXPECT_TRUE(panel.Read(IDC_RESET_PLAYER).enabled);

  panel.TypeInto(IDC_GAME_NAME, "Tessaly");
  panel.TypeInto(IDC_PASSWORD, "secret");
  panel.SelectRow(IDC_SCENARIOS, 2);
  panel.Tick(IDC_RESET_PLAYER);
  panel.Tick(IDC_CONTINUE);
  EXPECT_FALSE(panel.Read(IDC_SCENARIOS).enabled) << "continuing leaves the list out";
  EXPECT_EQ(std::vector<int>{2}, panel.Read(IDC_SCENARIOS).selected) << "but keeps its selection";
  panel.Tick(IDC_NEW_PLAYER);
  EXPECT_TRUE(panel.Read(IDC_SCENARIOS).enabled);
  panel.Click(IDOK);

  ASSERT_EQ(1, m_answers);
  EXPECT_EQ(1, m_answer.newPlayer);
  EXPECT_EQ("Tessaly", m_answer.gameName);
  EXPECT_EQ("secret", m_answer.password);
  // Row 2 is "Delta", so the answer is its number 13 and not the row.
  EXPECT_EQ(13, m_answer.scenario);
  EXPECT_EQ(1, m_answer.reset);

  // Opened again by the sink, the notice answers once more; continuing still carries the
  // selected scenario's number.
  m_notice->Reopen();
  panel.Tick(IDC_CONTINUE);
  panel.Click(IDOK);
  ASSERT_EQ(2, m_answers);
  // Only newPlayer tells the two cases apart, since the scenario is filled in either way.
  EXPECT_EQ(0, m_answer.newPlayer);
  EXPECT_EQ(13, m_answer.scenario);
}

TEST_F(LoginNotice, NoScenarioChosenAnswersMinusOneAndTheEditsTakeAtMost32Characters) {
  dmtest::ControlDriver panel = Open("", false);
  const std::string forty(40, 'q');
  panel.TypeInto(IDC_GAME_NAME, forty.c_str());
  EXPECT_EQ(std::string(32, 'q'), panel.Read(IDC_GAME_NAME).text.str());
  panel.Keystroke(VK_RETURN);
  ASSERT_EQ(1, m_answers) << "Enter presses \"Enter the world\"";
  // Without a selected row there is no number to look up, and -1 stands for none.
  EXPECT_EQ(-1, m_answer.scenario);
  EXPECT_EQ(std::string(32, 'q'), m_answer.gameName);
}

TEST_F(LoginNotice, FieldsThatCannotBeTakenKeepTheNoticeOpenAndThePasswordIsWipedWhenItCloses) {
  dmtest::ControlDriver panel = Open("Merrow");
  // The reply has to be ready before the click, because the message box opens while the fields are
  // being taken.
  ui.AnswerMessageBoxes(IDOK);
  // Longer than the exchange takes: set by the program past the typing limit.
  panel.Control(IDC_GAME_NAME)->SetWindowText(std::string(40, 'n').c_str());
  panel.TypeInto(IDC_PASSWORD, "hunter2");
  panel.Click(IDOK);
  EXPECT_EQ(0, m_answers) << "no answer goes to the sink";
  EXPECT_EQ(CNotice::STATE_OPEN, m_notice->GetState());
  ASSERT_EQ(1u, ui.MessageBoxes().size());
  EXPECT_EQ("Please enter no more than 32 characters.", ui.MessageBoxes()[0].text);

  // The password is not typed again: the refused attempt left it in its field, as the answer below
  // shows.
  panel.Control(IDC_GAME_NAME)->SetWindowText("Merrow");
  panel.Click(IDOK);
  ASSERT_EQ(1, m_answers);
  // The result belongs to the notice, not to the panel, so this pointer can still be read after
  // DestroyPanel.
  const auto* result = static_cast<LoginResult*>(m_notice->GetResult());
  EXPECT_EQ("hunter2", result->password);
  // The password lives in two places, the dialog's member and the result. The first is emptied as
  // soon as the result has it, the second only when the panel goes, so a sink has to use it before
  // then.
  EXPECT_TRUE(m_notice->GetDialog()->m_password.IsEmpty()) << "the panel's copy goes once taken";
  m_notice->DestroyPanel();
  EXPECT_TRUE(result->password.empty()) << "the result's copy goes with the panel";
}

TEST_F(LoginNotice, ThePanelCanBeDisabledWhileTheLogInIsOutstanding) {
  dmtest::ControlDriver panel = Open("Merrow");
  // Disabling the panel window also shuts out its buttons, so a second click cannot send another
  // log-in while one is pending.
  m_notice->GetPanel()->EnableWindow(FALSE);
  panel.Click(IDOK);
  EXPECT_EQ(0, m_answers);
  m_notice->GetPanel()->EnableWindow(TRUE);
  // Enabling the panel is enough to make the same button answer again; nothing has to be reopened,
  // since the blocked click changed nothing.
  panel.Click(IDOK);
  EXPECT_EQ(1, m_answers);
}

}  // namespace
