// The server address program run whole, as the player runs it: its dialog, what it reads and
// writes in the settings the client reads, the refusals of bad ports, its system menu and its
// about box.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "config/CDMConfigApp.h"
#include "config/Resource.h"
#include "platform/sys/ProfileStore.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/Resources.h"
#include "tests/support/ControlDriver.h"
#include "tests/support/DialogWalk.h"
#include "tests/support/ModalScript.h"
#include "tests/support/ProfileFolder.h"
#include "tests/support/UiDriver.h"

namespace {

constexpr const char* kCaption = "Driftmantle Configuration";

// The host settings as the client reads them at its start: the same store, key and defaults.
struct ClientSettings {
  CString hostName;
  int hostPort = 0;
  bool hostNameStored = false;  // written at all (a value never holds a line break)
  bool hostPortStored = false;

  static ClientSettings Read() {
    const plat::ProfileStore store(plat::ProfileStore::PathFor("Belvo", "Driftmantle"));
    ClientSettings s;
    s.hostName = store.GetString("Init", "HostName", "localhost").c_str();
    s.hostPort = store.GetInt("Init", "HostPort", 1965);
    s.hostNameStored = store.GetString("Init", "HostName", "\n") != "\n";
    s.hostPortStored = store.GetString("Init", "HostPort", "\n") != "\n";
    return s;
  }
};

class DMConfig : public ::testing::Test {
 protected:
  dmtest::ProfileFolder profile;
  dmtest::UiDriver ui;
  CDMConfigApp app;

  // Runs the program; the quit it posts at its end is taken, so the next run starts afresh.
  int Run() {
    char name[] = "dmconfig";
    char* argv[] = {name};
    const int code = AfxWinMain(1, argv);
    ui.PumpUntilIdle();
    return code;
  }

  // Runs the program while `player` acts from a thread of its own once the dialog is shown and
  // painted. Whatever the player leaves open is closed with Esc afterwards, so a failed step
  // cannot keep the program running.
  int RunWithPlayer(const std::function<void(CWnd* dialog)>& player) {
    std::atomic<bool> ended{false};
    int code = -1;
    {
      dmtest::ModalScript script([this] { return Shown(kCaption); },
                                 [&](CWnd* dialog) {
                                   ui.WaitUntilPainted();
                                   player(dialog);
                                   while (!ended) {
                                     ui.PressKey(VK_ESCAPE);
                                     std::this_thread::sleep_for(std::chrono::milliseconds(50));
                                   }
                                 },
                                 30000);
      code = Run();
      ended = true;
    }
    return code;
  }

  // The window with that caption when it is shown, else null (any thread).
  CWnd* Shown(const char* caption) {
    CWnd* found = nullptr;
    ui.OnUiThread([&] {
      found = ui.FindByText(caption);
      if (found && !found->IsWindowVisible()) found = nullptr;
    });
    return found;
  }
  // The same, waiting until it is shown and painted (player's thread).
  CWnd* WaitForWindow(const char* caption) {
    ui.WaitOnUiThread([&] { return Shown(caption) != nullptr; });
    ui.WaitUntilPainted();
    return Shown(caption);
  }
  dmtest::ControlState Read(CWnd* dialog, int id) {
    dmtest::ControlState state;
    ui.OnUiThread([&] { state = dmtest::ControlDriver::Read(dialog->GetDlgItem(id)); });
    return state;
  }

  // Queued input: a new text typed over the field the focus is in, Tab, Enter, a key.
  void Replace(const char* text) {
    if (*text) {
      ui.Type(text);
    } else {
      ui.KeyDown(VK_BACK);
      ui.Type("\b");
      ui.KeyUp(VK_BACK);
    }
  }
  void Press(UINT vk) {
    ui.KeyDown(vk);
    ui.KeyUp(vk);
  }
};

TEST_F(DMConfig, WithNoSettingsItShowsTheDefaultsAndCancelWritesNothing) {
  dmtest::ControlState host, port;
  dmtest::Capture look;
  HICON icon = nullptr;
  std::string title;
  const int code = RunWithPlayer([&](CWnd* dialog) {
    host = Read(dialog, IDC_HOSTNAME);
    port = Read(dialog, IDC_PORT);
    ui.OnUiThread([&] {
      icon = dialog->GetIcon(FALSE);
      title = ui.Backend().Title();
    });
    look = ui.CaptureWindow(dialog);
    ui.Type("elsewhere.example.org");  // changed, then cancelled
    CWnd* cancel = nullptr;
    ui.OnUiThread([&] { cancel = dialog->GetDlgItem(IDCANCEL); });
    ui.Click(cancel);
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(host.text, "localhost");
  EXPECT_TRUE(host.focused);
  EXPECT_EQ(port.text, "1965");
  EXPECT_EQ(title, kCaption);  // the real window's title
  EXPECT_NE(icon, nullptr);
  EXPECT_EQ(icon, LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_MAINFRAME)));
  EXPECT_TRUE(dmtest::MatchesGolden(look, 0xcc5516ec1238a837, "dmconfig-dialog"));
  const ClientSettings settings = ClientSettings::Read();
  EXPECT_FALSE(settings.hostNameStored);
  EXPECT_FALSE(settings.hostPortStored);
}

TEST_F(DMConfig, OkWritesBothValuesWhereTheClientReadsThem) {
  struct Case {
    const char* what;
    const char* storedHost;  // null: nothing stored before
    int storedPort;
    const char* typedHost;  // null: left as shown
    const char* typedPort;
    const char* host;
    int port;
  };
  const Case cases[] = {
      {"new values", nullptr, 0, "game.example.org", "4000", "game.example.org", 4000},
      {"an empty host name is written empty", nullptr, 0, "", "0", "", 0},
      {"the stored values shown and kept", "old.example.org", 2000, nullptr, nullptr, "old.example.org", 2000},
      {"the top of the range", "old.example.org", 2000, nullptr, "65535", "old.example.org", 65535},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(profile.Path());
    plat::ProfileStore store(plat::ProfileStore::PathFor("Belvo", "Driftmantle"));
    if (c.storedHost) {
      store.WriteString("Init", "HostName", c.storedHost);
      store.WriteInt("Init", "HostPort", c.storedPort);
    }
    if (c.typedHost) Replace(c.typedHost);
    Press(VK_TAB);
    if (c.typedPort) Replace(c.typedPort);
    Press(VK_RETURN);
    EXPECT_EQ(Run(), 0);
    const ClientSettings settings = ClientSettings::Read();
    EXPECT_TRUE(settings.hostNameStored);
    EXPECT_EQ(settings.hostName, c.host);
    EXPECT_EQ(settings.hostPort, c.port);
  }
}

TEST_F(DMConfig, SettingsThatCannotBeWrittenAreToldAndTheProgramEndsInFailure) {
  // A folder where the settings file belongs: nothing can be written there.
  std::filesystem::create_directories(plat::ProfileStore::PathFor("Belvo", "Driftmantle"));
  ui.AnswerMessageBoxes(IDOK);
  Replace("game.example.org");
  Press(VK_RETURN);
  EXPECT_EQ(Run(), 1);
  const auto boxes = ui.MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Unable to save the game server's address!");
}

TEST_F(DMConfig, ABadPortIsRefusedAndTheDialogStaysOpenForACorrection) {
  struct Case {
    const char* typed;
    const char* message;
  };
  const Case cases[] = {
      {"70000", "Please enter an integer between 0 and 65535."},
      {"-1", "Please enter an integer between 0 and 65535."},
      {"abc", "Please enter an integer."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::filesystem::remove_all(profile.Path());
    const std::size_t before = ui.MessageBoxes().size();
    // The box answered, the port field has the focus with its text selected: a good port then.
    ui.SetMessageBoxAnswer([this](const plat::ui::MessageBoxCall&) {
      ui.Type("8080");
      Press(VK_RETURN);
      return IDOK;
    });
    Press(VK_TAB);
    ui.Type(c.typed);
    Press(VK_RETURN);
    EXPECT_EQ(Run(), 0);
    const auto boxes = ui.MessageBoxes();
    ASSERT_EQ(boxes.size(), before + 1);
    EXPECT_EQ(boxes.back().text, c.message);
    EXPECT_EQ(boxes.back().caption, "Driftmantle");
    EXPECT_EQ(ClientSettings::Read().hostPort, 8080);
  }
}

TEST_F(DMConfig, EscAndClosingTheWindowAreCancel) {
  const std::function<void()> closes[] = {
      [this] { Press(VK_ESCAPE); },
      [this] {
        plat::ui::InputEvent close;
        close.kind = plat::ui::InputEvent::Kind::CloseRequest;
        ui.Desktop().PostInput(close);
      },
  };
  for (const auto& close : closes) {
    ui.Type("changed.example.org");
    close();
    EXPECT_EQ(Run(), 0);
    EXPECT_FALSE(ClientSettings::Read().hostNameStored);
  }
}

TEST_F(DMConfig, TheSystemMenuHoldsAboutBelowASeparatorAndChoosingItOpensTheAboutBox) {
  std::vector<CString> entries;
  dmtest::Capture menuLook, aboutLook;
  bool dialogEnabledUnderAbout = true, dialogBackAfterAbout = false;
  CRect iconRect;
  const int code = RunWithPlayer([&](CWnd* dialog) {
    ui.OpenSystemMenu(dialog);
    ASSERT_TRUE(ui.WaitOnUiThread([&] { return ui.OpenMenu() != nullptr; }));
    ui.WaitUntilPainted();
    entries = ui.MenuEntries();
    menuLook = ui.CaptureWindow(dialog);
    ASSERT_TRUE(ui.ChooseMenuEntry("&About DMConfig..."));
    CWnd* about = WaitForWindow("About DMConfig");
    ASSERT_NE(about, nullptr);
    aboutLook = ui.CaptureWindow(about);
    ui.OnUiThread([&] {
      dialogEnabledUnderAbout = dialog->IsWindowEnabled() != FALSE;
      if (CWnd* icon = ui.FindByText("#129", about)) icon->GetWindowRect(iconRect);
    });
    Press(VK_RETURN);
    ui.WaitOnUiThread([&] { return ui.FindByText("About DMConfig") == nullptr; });
    ui.OnUiThread([&] { dialogBackAfterAbout = ::IsWindow(dialog) && dialog->IsWindowEnabled(); });
    Press(VK_ESCAPE);
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(entries, (std::vector<CString>{"&Move", "", "&Close", "", "&About DMConfig..."}));
  EXPECT_TRUE(dmtest::MatchesGolden(menuLook, 0x59dffe58d2b75fe5, "dmconfig-system-menu"));
  EXPECT_TRUE(dmtest::MatchesGolden(aboutLook, 0x2f11145baa7a929b, "dmconfig-about"));
  EXPECT_FALSE(dialogEnabledUnderAbout);
  EXPECT_TRUE(dialogBackAfterAbout);
  EXPECT_EQ(iconRect.Size(), CSize(32, 32));
  EXPECT_FALSE(ClientSettings::Read().hostNameStored);
}

// Every dialog the program registers opens sound: its controls made, inside, apart and legible.
TEST_F(DMConfig, EveryDialogOfTheProgramIsSound) {
  std::vector<std::string> faults;
  auto check = [&](UINT id, CWnd* dialog) {
    ui.OnUiThread([&] {
      for (std::string& fault : dmtest::CheckDialog(*plat::ui::FindDialogTemplate(id), dialog)) {
        faults.push_back(std::move(fault));
      }
    });
  };
  const int code = RunWithPlayer([&](CWnd* dialog) {
    check(IDD_DMCONFIG_DIALOG, dialog);
    ui.OpenSystemMenu(dialog);
    ASSERT_TRUE(ui.WaitOnUiThread([&] { return ui.OpenMenu() != nullptr; }));
    ASSERT_TRUE(ui.ChooseMenuEntry("&About DMConfig..."));
    CWnd* about = WaitForWindow("About DMConfig");
    ASSERT_NE(about, nullptr);
    check(IDD_ABOUTBOX, about);
    Press(VK_RETURN);
    ui.WaitOnUiThread([&] { return ui.FindByText("About DMConfig") == nullptr; });
    Press(VK_ESCAPE);
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(faults, std::vector<std::string>{});
  EXPECT_EQ(dmtest::UnwalkedTemplates({IDD_DMCONFIG_DIALOG, IDD_ABOUTBOX}, {}), std::vector<UINT>{})
      << "a dialog of the program is not walked here";
}

}  // namespace
