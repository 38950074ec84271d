/*
 * Drives a message box and a panel of two sound switches through their controls and checks the
 * answer each gives. Both fixtures work alike: Open hooks noticeHost.onAnswer to copy the result
 * into the fixture, then shows a new notice, so a test opens, clicks and reads the copy. The
 * message box fixture collects its answers in order, while the options fixture keeps the latest
 * one and a count.
 */
#include <gtest/gtest.h>

#include <string>

#include "panels/CMessageBoxNotice.h"
#include "panels/COptionsNotice.h"
#include "panels/PanelResource.h"
#include "platform/ui/CButton.h"
#include "tests/panels/PanelFixture.h"

namespace {

using paneltest::PanelTest;

class MessageBoxNotice : public PanelTest {
 protected:
  dmtest::ControlDriver Open(int mode, const char* text = "The caravan has reached the river.") {
    noticeHost.onAnswer = [this](void* result) {
      m_answers.push_back(*static_cast<MessageBoxResult*>(result));
      return true;
    };
    // The 7 and 42 are tags the box does not show; they must come back in the answer as purpose
    // and parameter.
    return Show(new CMessageBoxNotice(nullptr, new MessageBoxData{text, 7, 42, mode}));
  }
  std::vector<MessageBoxResult> m_answers;
};

TEST_F(MessageBoxNotice, TheModeNamesTheButtons) {
  struct Case {
    int mode;
    const char* first;
    const char* second;  // null: hidden
  };
  // A bare 9 is expected to give the same single "OK" as MBM_OK.
  for (const Case& c : {Case{MBM_DONE, "Done", nullptr}, Case{MBM_OK_CANCEL, "OK", "Cancel"},
                        Case{MBM_YES_NO, "Yes", "No"}, Case{MBM_OK, "OK", nullptr}, Case{9, "OK", nullptr}}) {
    SCOPED_TRACE(c.mode);
    dmtest::ControlDriver panel = Open(c.mode);
    EXPECT_EQ("The caravan has reached the river.", panel.Read(IDC_MESSAGE_TEXT).text);
    EXPECT_TRUE(panel.Read(IDOK).visible);
    EXPECT_EQ(c.first, panel.Read(IDOK).text);
    EXPECT_EQ(c.second != nullptr, panel.Read(IDCANCEL).visible);
    if (c.second) {
      EXPECT_EQ(c.second, panel.Read(IDCANCEL).text);
    }
    noticeHost.Close();
  }
}

TEST_F(MessageBoxNotice, TheAnswerCarriesWhichButtonAndThePostersTags) {
  Open(MBM_YES_NO).Click(IDCANCEL);
  Open(MBM_DONE).Click(IDOK);
  ASSERT_EQ(2u, m_answers.size());
  EXPECT_EQ(0, m_answers[0].accepted) << "No";
  EXPECT_EQ(7, m_answers[0].purpose);
  EXPECT_EQ(42, m_answers[0].parameter);
  EXPECT_EQ(1, m_answers[1].accepted) << "Done";
  SIZE size;
  CMessageBoxNotice sized(nullptr, nullptr);
  // The height is asked of a notice that was never shown and has neither services nor data, so
  // GetPanelSize must not depend on them.
  EXPECT_EQ(70, sized.GetPanelSize(&size)->cy);
}

TEST_F(MessageBoxNotice, EscAnswersOnlyThroughAShownSecondButton) {
  dmtest::ControlDriver one = Open(MBM_DONE);
  // The focus decides which control receives the key, so it is set before Esc is sent.
  one.Control(IDOK)->SetFocus();
  one.Keystroke(VK_ESCAPE);
  EXPECT_TRUE(m_answers.empty()) << "the hidden second button does not answer";
  ASSERT_NE(nullptr, noticeHost.Notice());
  EXPECT_EQ(CNotice::STATE_OPEN, noticeHost.Notice()->GetState());
  // The same notice must still answer to Enter, which shows that the ignored Esc did not leave it
  // stuck.
  one.Keystroke(VK_RETURN);
  ASSERT_EQ(1u, m_answers.size());
  EXPECT_EQ(1, m_answers[0].accepted);

  dmtest::ControlDriver two = Open(MBM_OK_CANCEL);
  two.Control(IDOK)->SetFocus();
  two.Keystroke(VK_ESCAPE);
  ASSERT_EQ(2u, m_answers.size());
  EXPECT_EQ(0, m_answers[1].accepted);
}

class OptionsNotice : public PanelTest {
 protected:
  dmtest::ControlDriver Open(int effects, int music) {
    noticeHost.onAnswer = [this](void* result) {
      m_answer = *static_cast<OptionsResult*>(result);
      ++m_answers;
      return true;
    };
    return Show(new COptionsNotice(nullptr, new OptionsData{effects, music}));
  }
  OptionsResult m_answer;
  int m_answers = 0;
};

TEST_F(OptionsNotice, TheBoxesShowTheSwitchesAndCancelGivesThemBackUnaccepted) {
  dmtest::ControlDriver panel = Open(1, 0);
  EXPECT_EQ("Play sound &effects", panel.Read(IDC_SOUND_EFFECTS).text);
  EXPECT_EQ(BST_CHECKED, panel.Read(IDC_SOUND_EFFECTS).check);
  EXPECT_EQ(BST_UNCHECKED, panel.Read(IDC_BACKGROUND_MUSIC).check);
  // Tick flips the box from on to off. The cancelled answer still carries the new state, effectsOn
  // 0, so whoever receives it has to look at accepted before using the switches.
  panel.Tick(IDC_SOUND_EFFECTS);
  panel.Click(IDCANCEL);
  ASSERT_EQ(1, m_answers);
  EXPECT_EQ(0, m_answer.accepted);
  EXPECT_EQ(0, m_answer.effectsOn);

  Open(1, 0).Click(IDOK);
  ASSERT_EQ(2, m_answers);
  EXPECT_EQ(1, m_answer.accepted);
  EXPECT_EQ(1, m_answer.effectsOn);
  EXPECT_EQ(0, m_answer.musicOn);

  dmtest::ControlDriver again = Open(0, 0);
  again.Tick(IDC_BACKGROUND_MUSIC);
  again.Click(IDOK);
  EXPECT_EQ(1, m_answer.musicOn);
  SIZE size;
  COptionsNotice sized(nullptr, nullptr);
  EXPECT_EQ(140, sized.GetPanelSize(&size)->cy);
}

}  // namespace
