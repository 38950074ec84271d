// The attack notice of each type: its lines, which choice stands first, the negotiation box,
// "Go There", and the answer with the record handed back.
#include <gtest/gtest.h>

#include <string>

#include "panels/CAttackNotice.h"
#include "panels/PanelResource.h"
#include "platform/ui/CButton.h"
#include "tests/panels/PanelFixture.h"
#include "tests/support/Capture.h"

namespace {

using paneltest::PanelTest;

// Opens the notice on one fixed attack record, with the type and the offer of talks chosen by the
// test, and keeps a copy of the answer.
class AttackNotice : public PanelTest {
 protected:
  dmtest::ControlDriver Open(int type, int negotiable) {
    auto* data = new AttackData;
    data->enemyName = "Ravenmoor";
    data->cell = CCellAddress(3, 4, 9, 8);
    // The same place as the last two numbers of the cell address, with the fourth (8) in the upper
    // 16 bits and the third (9) in the lower.
    data->packed = 0x08 << 16 | 9;
    data->enemyStrength = 14;
    data->negotiable = negotiable;
    // Kept for its address, to check that the answer refers to this record and not to a copy.
    m_record = data;
    noticeHost.onAnswer = [this](void* result) {
      m_answer = *static_cast<AttackResult*>(result);
      m_answered = true;
      return true;
    };
    return Show(new CAttackNotice(type, &services, data));
  }
  AttackData* m_record = nullptr;
  AttackResult m_answer;
  bool m_answered = false;
};

TEST_F(AttackNotice, EachTypeSaysWhatHappenedAndStartsOnItsOwnChoice) {
  // The enemy's strength of 14 appears just for the attacked cell; the other two types suggest
  // sending spies. The attacked cell is also the one type that starts on fighting, so pressing
  // Done without reading does not begin or continue an attack.
  const struct {
    int type;
    const char* event;
    const char* info;
    const char* fight;
    const char* withdraw;
    const char* negotiate;
    int firstChecked;
  } cases[] = {
      {NT_CELL_ATTACKED, "One of your cells was attacked by  Ravenmoor",
       "(Combined strength of the enemy is approximately  14 soldiers)", "Defend the cell", "Abandon the cell",
       "But I'd like to negotiate", IDC_BATTLE_FIGHT},
      {NT_CLAIM_FOREIGN_CELL, "The cell you tried to claim belongs to Ravenmoor",
       "(Send spies to the area to obtain military info)", "Attack the cell anyway", "Cancel the attack",
       "But I'm willing to negotiate", IDC_BATTLE_WITHDRAW},
      {NT_CELL_DEFENDED, "Nation led by Ravenmoor has chosen to defend the cell you attacked",
       "(Send spies to the area to obtain military info)", "Continue attacking the cell anyway", "Cancel the attack",
       "But I'm willing to negotiate", IDC_BATTLE_WITHDRAW},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // Cleared for each type, or the previous answer would satisfy the check below.
    m_answered = false;
    dmtest::ControlDriver panel = Open(c.type, 1);
    EXPECT_EQ(c.event, panel.Read(IDC_MIL_EVENT).text);
    EXPECT_EQ(c.info, panel.Read(IDC_MIL_INFO).text);
    EXPECT_EQ(c.fight, panel.Read(IDC_BATTLE_FIGHT).text);
    EXPECT_EQ(c.withdraw, panel.Read(IDC_BATTLE_WITHDRAW).text);
    EXPECT_EQ(c.negotiate, panel.Read(IDC_BATTLE_NEGOTIATE).text);
    EXPECT_EQ(BST_CHECKED, panel.Read(c.firstChecked).check);
    EXPECT_EQ(BST_CHECKED, panel.Read(IDC_BATTLE_NEGOTIATE).check);
    panel.Click(IDOK);
    ASSERT_TRUE(m_answered);
    // No choice was clicked, so the answer must match the button that was checked at the start.
    EXPECT_EQ(c.firstChecked == IDC_BATTLE_FIGHT ? 1 : 0, m_answer.fight);
    EXPECT_EQ(1, m_answer.negotiate);
    EXPECT_EQ("Ravenmoor", m_answer.enemyName);
    EXPECT_EQ(m_record, m_answer.data) << "the record goes back unchanged";
  }
}

// A hidden box must count as unchecked: were it still checked as in the other test, the answer
// would claim a wish to negotiate that the player never saw.
TEST_F(AttackNotice, WithoutTalksOnOfferTheBoxIsHiddenAndAnswersNo) {
  dmtest::ControlDriver panel = Open(NT_CELL_ATTACKED, 0);
  EXPECT_FALSE(panel.Read(IDC_BATTLE_NEGOTIATE).visible);
  panel.Click(IDC_BATTLE_WITHDRAW);
  EXPECT_FALSE(m_answered) << "a choice does not end the notice";
  panel.Click(IDC_BATTLE_GO_THERE);
  EXPECT_FALSE(m_answered) << "nor does Go There";
  // The request reaches the services with the full cell address while the notice stays open for a
  // decision.
  EXPECT_EQ(std::vector<std::string>{"[3,4,9,8] 0"}, services.goTo);
  panel.Click(IDOK);
  ASSERT_TRUE(m_answered);
  EXPECT_EQ(0, m_answer.fight);
  EXPECT_EQ(0, m_answer.negotiate);
}

// Captures the state with the negotiation box visible and fighting chosen, so changes in layout or
// drawing show up even when the texts stay the same.
TEST_F(AttackNotice, LooksAsDrawn) {
  Open(NT_CELL_ATTACKED, 1);
  EXPECT_TRUE(dmtest::MatchesGolden(ui.CaptureClient(&pane), 0x768a06738dd5907cull, "attack-notice"));
}

}  // namespace
