// The messages notice: wrapping, listing each stored message once per showing, the player's own
// messages, choosing a sender by a line, sending, and chat words through "Send".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/FillPorts.h"
#include "model/CComponentWiring.h"
#include "link/CWorldLink.h"
#include "model/CCollectableString.h"
#include "model/CNation.h"
#include "net/ResultCodes.h"
#include "panels/CMessagesDialog.h"
#include "panels/CMessagesNotice.h"
#include "panels/PanelResource.h"
#include "tests/link/StoredMail.h"
#include "tests/panels/PanelFixture.h"
#include "tests/support/Capture.h"
#include "tests/support/ProfileFolder.h"
#include "tests/world/WorldRequests.h"

namespace {

using paneltest::PanelTest;

class MessagesNotice : public PanelTest {
 protected:
  MessagesNotice() {
    wiring.worldLink = &link;
    wiring.nation = &nation;
    FillPorts(wiring);
    link.SetWiring(wiring);
  }
  void SetContacts(const std::vector<std::pair<int, std::string>>& contacts) { paneltest::SetContacts(link, contacts); }
  // A message from another nation arrives as the game server sends it; the player's own is
  // stored as the notice stores it when sent.
  void Receive(int id, const std::string& name, const std::string& text) {
    if (id == CMessagesNotice::kOwnId) {
      COwningList ids, names, texts;
      link.StoreOwnMessage(CCollectableString(text.c_str()), id, name.c_str(), ids, names, texts);
      ids.clearAndDestroy();
      names.clearAndDestroy();
      texts.clearAndDestroy();
      return;
    }
    const testworld::Payload request = testworld::EncodeMail(static_cast<std::uint16_t>(id), name, text);
    ASSERT_EQ(link.ProcessRequest(request.data(), static_cast<int>(request.size())), RC_NONE);
  }
  CMessagesNotice* Notice() { return static_cast<CMessagesNotice*>(noticeHost.Notice()); }
  dmtest::ControlDriver Open() { return Show(new CMessagesNotice(&services, &link)); }
  std::vector<std::string> Lines(dmtest::ControlDriver& panel) {
    std::vector<std::string> lines;
    for (const dmtest::ListRow& row : panel.Read(IDC_MESSAGE_LIST).rows) lines.push_back(row.texts.at(0).str());
    return lines;
  }
  // The panel again, as the game screen shows the kept notice once more.
  void Reshow() {
    Notice()->DestroyPanel();
    Notice()->CreatePanel(&pane, nullptr);
    ui.PumpUntilIdle();
  }
  size_t Stored() { return linktest::StoredMessages(link).texts.size(); }

  dmtest::ProfileFolder settings;
  CComponentWiring wiring;
  CNation nation;
  CWorldLink link;
};

TEST_F(MessagesNotice, ALongMessageIsWrappedUnderItsSendersName) {
  SetContacts({{7, "Arvenia"}});
  std::string text;
  for (int i = 0; i < 25; ++i) text += "iron ore ";
  text.resize(200);
  Receive(7, "Arvenia", text);
  dmtest::ControlDriver panel = Open();
  const std::vector<std::string> lines = Lines(panel);
  ASSERT_GT(lines.size(), 2u);
  EXPECT_EQ("Arvenia:", lines[0]);
  std::string joined;
  for (size_t i = 1; i < lines.size(); ++i) {
    ASSERT_EQ(0u, lines[i].rfind("    ", 0)) << lines[i];
    joined += lines[i].substr(4);
  }
  const auto letters = [](std::string s) {
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
  };
  EXPECT_EQ(letters(text), letters(joined)) << "every character listed once";
  EXPECT_EQ(static_cast<int>(lines.size()) - 1, Notice()->GetDialog()->m_wrap.GetLineCount());
  // The newest message's sender is chosen for the reply.
  EXPECT_EQ(std::vector<int>{0}, panel.Read(IDC_PLAYER_LIST).selected);
  ui.PumpUntilIdle();
  EXPECT_TRUE(dmtest::MatchesGolden(ui.CaptureClient(&pane), 0xf9e1763dec21574cull, "messages"));
}

TEST_F(MessagesNotice, EveryShowingListsEachMessageOnceAndOwnMessagesAtOnce) {
  SetContacts({{7, "Arvenia"}, {9, "Borell"}});
  Receive(7, "Arvenia", "Hello");
  Receive(9, "Borell", "Greetings");
  dmtest::ControlDriver panel = Open();
  const std::vector<std::string> first = Lines(panel);
  EXPECT_EQ((std::vector<std::string>{"Arvenia:", "    Hello", "Borell:", "    Greetings"}), first);
  Reshow();
  dmtest::ControlDriver again(ui, Notice()->GetDialog());
  EXPECT_EQ(first, Lines(again));

  // Sent: listed at once under "You", stored, and not listed again by a refresh.
  again.SelectRow(IDC_PLAYER_LIST, 0);
  again.TypeInto(IDC_MESSAGE_EDIT, "Trade?");
  again.Click(IDC_SEND);
  EXPECT_EQ("You:", Lines(again).at(4));
  EXPECT_EQ(3u, Stored());
  Notice()->Refresh();
  EXPECT_EQ(6u, Lines(again).size());
  EXPECT_EQ("", again.Read(IDC_MESSAGE_EDIT).text);
}

TEST_F(MessagesNotice, ALineChoosesItsSenderAloneAndOwnLinesChangeNothing) {
  SetContacts({{7, "Arvenia"}, {9, "Borell"}});
  Receive(7, "Arvenia", "Hello");
  Receive(-1, "You", "Hi there");
  Receive(9, "Borell", "Greetings");
  dmtest::ControlDriver panel = Open();
  panel.SelectRow(IDC_MESSAGE_LIST, 1);
  EXPECT_EQ(std::vector<int>{0}, panel.Read(IDC_PLAYER_LIST).selected);
  panel.SelectRow(IDC_MESSAGE_LIST, 3);  // the player's own
  EXPECT_EQ(std::vector<int>{0}, panel.Read(IDC_PLAYER_LIST).selected);
  panel.SelectRow(IDC_MESSAGE_LIST, 4);
  EXPECT_EQ(std::vector<int>{1}, panel.Read(IDC_PLAYER_LIST).selected);
}

TEST_F(MessagesNotice, RecipientsAndChatWordsOnSend) {
  // One player and nobody chosen: sent to that one.
  SetContacts({{7, "Arvenia"}});
  dmtest::ControlDriver panel = Open();
  panel.TypeInto(IDC_MESSAGE_EDIT, "Peace?");
  panel.Click(IDC_SEND);
  EXPECT_EQ(1u, Stored());
  EXPECT_TRUE(services.errors.empty());
  noticeHost.Close();

  // Nobody to send to: a chat word acts and is not sent; a text is refused.
  SetContacts({});
  nation.SetDiplomacyPoints(0);
  dmtest::ControlDriver empty = Open();
  empty.TypeInto(IDC_MESSAGE_EDIT, "::Quendral");
  empty.Click(IDC_SEND);
  EXPECT_EQ(1000, nation.GetStatistic(CStatisticSource::STAT_DIPLOMACY_POINTS));
  EXPECT_EQ("::Quendral", empty.Read(IDC_MESSAGE_EDIT).text) << "a command stays in the field";
  EXPECT_TRUE(services.errors.empty());
  empty.TypeInto(IDC_MESSAGE_EDIT, "Anyone?");
  empty.Click(IDC_SEND);
  EXPECT_EQ(std::vector<std::string>{"There is no one to send the message to!"}, services.errors);
  EXPECT_EQ(1u, Stored());

  // Several players, none chosen.
  SetContacts({{7, "Arvenia"}, {9, "Borell"}});
  Notice()->ReloadContacts();
  empty.Click(IDC_SEND);
  EXPECT_EQ("Please choose recipient(s) for this message", services.errors.back());
}

}  // namespace
