// System menus: the entries a window starts with and those it adds, the menu the caption's icon
// or Alt+Space opens, and the choice that comes back as WM_SYSCOMMAND.
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/CMenu.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/MenuWindow.h"
#include "platform/ui/NonClient.h"
#include "tests/platform/ui/Probe.h"
#include "tests/support/UiDriver.h"

namespace {

using uitest::CProbe;
using uitest::Log;

// Drives a window's system menu with simulated keys and mouse and checks the WM_SYSCOMMAND
// messages the window gets back. MakeBox builds a box with an added entry, a test opens its menu
// and picks something, and the probe writes what it handles to a shared log that SysCommands
// filters. Opening the menu logs a command of its own, ahead of the chosen one. Tests pump after
// the input and before they read the log. The id 16 keeps the low four bits clear, which
// WM_SYSCOMMAND reserves for the system.
constexpr UINT kAbout = 16;
// WS_SYSMENU is what gives the window a system menu; with WS_CAPTION alone GetSystemMenu returns
// null.
constexpr DWORD kCaptioned = WS_VISIBLE | WS_CAPTION | WS_SYSMENU;

// Alt stays down across the whole press of Space, so the two arrive as a chord. It does not pump
// afterwards; that is left to the caller.
void AltSpace(dmtest::UiDriver& ui) {
  ui.KeyDown(VK_MENU);
  ui.PressKey(VK_SPACE);
  ui.KeyUp(VK_MENU);
}

// A null menu gives an empty list, and a separator gives an empty string. The menu must have been
// created: before that its count is UINT(-1), which would become the loop's bound.
std::vector<CString> EntriesOf(CMenu* menu) {
  std::vector<CString> texts;
  for (UINT i = 0; menu && i < menu->GetMenuItemCount(); ++i) {
    CString text;
    menu->GetMenuString(i, text, MF_BYPOSITION);
    texts.push_back(text);
  }
  return texts;
}

TEST(Menus, AMenuKeepsItsEntriesInOrder) {
  CMenu menu;
  EXPECT_FALSE(menu.AppendMenu(MF_STRING, 1, "&Open"));  // not made yet
  EXPECT_EQ(menu.GetMenuItemCount(), static_cast<UINT>(-1));
  ASSERT_TRUE(menu.CreatePopupMenu());
  menu.AppendMenu(MF_STRING, 7, "&Open");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, 9, "E&xit");
  EXPECT_EQ(menu.GetMenuItemCount(), 3u);
  EXPECT_EQ(EntriesOf(&menu), (std::vector<CString>{"&Open", "", "E&xit"}));
  EXPECT_EQ(menu.GetMenuItemID(1), 0u);
  EXPECT_EQ(menu.GetMenuItemID(2), 9u);
  // Position 3 is one past the last entry; a separator gives 0 instead, so the two can be told
  // apart.
  EXPECT_EQ(menu.GetMenuItemID(3), static_cast<UINT>(-1));
  CString text = "old";
  // The length counts the ampersand: "E&xit" is 5 characters.
  EXPECT_EQ(menu.GetMenuString(9, text, MF_BYCOMMAND), 5);
  EXPECT_EQ(text, "E&xit");
  // No entry has id 8. The text still holds "E&xit" from the call above, so this shows that a
  // failed lookup empties it.
  EXPECT_EQ(menu.GetMenuString(8, text, MF_BYCOMMAND), 0);
  EXPECT_EQ(text, "");
}

class SystemMenus : public ::testing::Test {
 protected:
  dmtest::UiDriver ui;
  // Probes keep a plain pointer to this log, so it must outlive them; they are locals of the
  // tests, gone before the fixture is.
  Log log;

  // A captioned window whose system menu ends with a separator and "&About...".
  std::unique_ptr<CProbe> MakeBox(DWORD style = kCaptioned | WS_MINIMIZEBOX) {
    auto box = std::make_unique<CProbe>(&log, "box");
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(box->MakePopup(CRect(100, 100, 300, 250), style));
    box->SetIcon(LoadIcon(nullptr, IDI_APPLICATION), FALSE);
    CMenu* menu = box->GetSystemMenu(FALSE);
    menu->AppendMenu(MF_SEPARATOR);
    // With the default style the positions are now 0 Move, 1 Minimize, 2 separator, 3 Close, 4
    // separator, 5 About; the tests below count on them.
    menu->AppendMenu(MF_STRING, kAbout, "&About...");
    ui.PumpUntilIdle();
    // Drops the messages of creation, so that a test sees only what its own input caused.
    log.clear();
    return box;
  }
  Log SysCommands() const {
    Log out;
    for (const std::string& line : log) {
      if (line.find(":syscommand") != std::string::npos) out.push_back(line);
    }
    return out;
  }
};

TEST_F(SystemMenus, AWindowStartsWithTheStandardEntriesForItsStylesAndKeepsItsOwnCopy) {
  CProbe plain(&log, "plain"), minimizable(&log, "minimizable"), bare(&log, "bare");
  ASSERT_TRUE(plain.MakePopup(CRect(0, 0, 100, 100), kCaptioned));
  ASSERT_TRUE(minimizable.MakePopup(CRect(0, 0, 100, 100), kCaptioned | WS_MINIMIZEBOX));
  ASSERT_TRUE(bare.MakePopup(CRect(0, 0, 100, 100), WS_VISIBLE | WS_CAPTION));
  EXPECT_EQ(EntriesOf(plain.GetSystemMenu(FALSE)), (std::vector<CString>{"&Move", "", "&Close"}));
  EXPECT_EQ(EntriesOf(minimizable.GetSystemMenu(FALSE)), (std::vector<CString>{"&Move", "Mi&nimize", "", "&Close"}));
  EXPECT_EQ(plain.GetSystemMenu(FALSE)->GetMenuItemID(2), SC_CLOSE);
  EXPECT_EQ(bare.GetSystemMenu(FALSE), nullptr);

  CMenu* own = plain.GetSystemMenu(FALSE);
  own->AppendMenu(MF_STRING, kAbout, "&About...");
  // The same menu comes back on each call, so the entry added through the first pointer stays: 3 +
  // 1 = 4.
  EXPECT_EQ(plain.GetSystemMenu(FALSE), own);
  EXPECT_EQ(own->GetMenuItemCount(), 4u);
  // TRUE drops the window's changed copy and returns null. The next call with FALSE hands out a
  // standard menu again, so `own` must not be used from here on.
  EXPECT_EQ(plain.GetSystemMenu(TRUE), nullptr);  // reverted
  EXPECT_EQ(plain.GetSystemMenu(FALSE)->GetMenuItemCount(), 3u);
}

TEST_F(SystemMenus, TheCaptionIconOpensTheMenuBelowItAndAChosenEntryComesBackAsSysCommand) {
  auto box = MakeBox();
  ui.OpenSystemMenu(box.get());
  ui.PumpUntilIdle();
  CWnd* menu = ui.OpenMenu();
  ASSERT_NE(menu, nullptr);  // the release of the opening click leaves it open
  EXPECT_EQ(ui.MenuEntries(), (std::vector<CString>{"&Move", "Mi&nimize", "", "&Close", "", "&About..."}));
  CRect window, popup;
  box->GetWindowRect(window);
  menu->GetWindowRect(popup);
  const CRect bar = plat::ui::NonClient::CaptionBar(box.get());
  // The bar is relative to the window's corner, hence the sum: the popup starts at the bar's left
  // edge, one pixel below its bottom.
  EXPECT_EQ(popup.TopLeft(), window.TopLeft() + CPoint(bar.left, bar.bottom + 1));
  EXPECT_EQ(CWnd::GetActiveWindow(), box.get());  // the menu takes no activation
  // The command that opens the menu carries the hit-test code of the icon in its low four bits.
  EXPECT_EQ(SysCommands(), Log{"box:syscommand " + std::to_string(SC_MOUSEMENU + HTSYSMENU)});

  log.clear();
  ASSERT_TRUE(ui.ChooseMenuEntry("&About..."));
  ui.PumpUntilIdle();
  EXPECT_EQ(SysCommands(), Log{"box:syscommand 16"});
  EXPECT_EQ(ui.OpenMenu(), nullptr);
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  EXPECT_FALSE(ui.ChooseMenuEntry("&About..."));  // nothing open
}

TEST_F(SystemMenus, TheMenuIsWorkedByKeysAndMouseAndClosesUnchosenOnEscOrAPressElsewhere) {
  struct Case {
    const char* what;
    std::function<void(dmtest::UiDriver&, CProbe&)> act;
    Log commands;  // after the one that opened the menu
  };
  const std::string about = "box:syscommand 16";
  const std::string close = "box:syscommand " + std::to_string(SC_CLOSE);
  const Case cases[] = {
      {"Esc", [](dmtest::UiDriver& ui, CProbe&) { AltSpace(ui); ui.PressKey(VK_ESCAPE); }, {}},
      {"a press elsewhere", [](dmtest::UiDriver& ui, CProbe& box) { ui.OpenSystemMenu(&box); ui.Click(20, 20); }, {}},
      {"the program losing the focus",
       [](dmtest::UiDriver& ui, CProbe&) {
         AltSpace(ui);
         ui.ActivateApp(false);
         // Made active again so that the next case starts with an active program.
         ui.ActivateApp(true);
       },
       {}},
      {"a mnemonic", [](dmtest::UiDriver& ui, CProbe&) { AltSpace(ui); ui.Type("a"); }, {about}},
      {"Up from the first entry wraps to the last",
       [](dmtest::UiDriver& ui, CProbe&) {
         AltSpace(ui);
         // The menu opens with entry 0 highlighted, so one Up lands on entry 5, About.
         ui.PressKey(VK_UP);
         ui.PressKey(VK_RETURN);
       },
       {about}},
      {"Down passes over the separator",
       [](dmtest::UiDriver& ui, CProbe&) {
         AltSpace(ui);
         ui.PressKey(VK_DOWN);
         // From entry 0 the first Down goes to 1 and the second to 3, past the separator at 2.
         ui.PressKey(VK_DOWN);
         ui.PressKey(VK_RETURN);
       },
       {close}},
      {"pressing on the icon and releasing over an entry",
       [](dmtest::UiDriver& ui, CProbe& box) {
         CRect window;
         box.GetWindowRect(window);
         const CRect bar = plat::ui::NonClient::CaptionBar(&box);
         ui.MoveTo(window.left + bar.left + 4, window.top + bar.top + 4);
         ui.Press();
         ui.PumpUntilIdle();
         CWnd* menu = ui.OpenMenu();
         // Inside a lambda a failed ASSERT leaves only the lambda; the loop below still makes its
         // checks.
         ASSERT_NE(menu, nullptr);
         auto* shown = static_cast<plat::ui::MenuWindow*>(menu);
         CPoint at = shown->EntryRect(5).CenterPoint();
         // Entry rectangles are in the menu's client coordinates, while the pointer moves in
         // screen coordinates.
         menu->ClientToScreen(&at);
         ui.MoveTo(at.x, at.y);
         ui.Release();
       },
       {about}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a box of its own, since choosing Close destroys the window.
    auto box = MakeBox();
    c.act(ui, *box);
    ui.PumpUntilIdle();
    Log commands = SysCommands();
    // Guards the erase below, which needs at least one element.
    ASSERT_FALSE(commands.empty());
    commands.erase(commands.begin());  // the opening one
    EXPECT_EQ(commands, c.commands);
    EXPECT_EQ(ui.OpenMenu(), nullptr);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    // Only the case that chose Close may leave the box without a window; the probe object itself
    // lives on in `box`.
    EXPECT_EQ(IsWindow(box.get()) != FALSE, c.commands != Log{close});
  }
}

TEST_F(SystemMenus, AltSpaceHighlightsTheFirstEntryAndMoveLetsThePointerCarryTheWindow) {
  auto box = MakeBox();
  // A point inside the box, which covers 100,100 to 300,250. The later moves are measured from
  // here.
  ui.MoveTo(200, 200);  // where the pointer takes hold of the window
  AltSpace(ui);
  ui.PumpUntilIdle();
  auto* menu = static_cast<plat::ui::MenuWindow*>(ui.OpenMenu());
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->Highlighted(), 0);
  // The highlighted entry on the highlight colour, the others on the menu's face.
  const dmtest::Capture look = ui.CaptureWindow(menu);
  const CRect move = menu->EntryRect(0), close = menu->EntryRect(3);
  EXPECT_EQ(look.At(move.left + 2, move.top + 2), 4);   // dark blue
  EXPECT_EQ(look.At(close.left + 2, close.top + 2), 7);  // light grey

  // Return takes the highlighted entry, Move, and the window then follows the pointer until a
  // click.
  ui.PressKey(VK_RETURN);
  ui.PumpUntilIdle();
  CRect before;
  box->GetWindowRect(before);
  ui.MoveTo(230, 180);
  ui.Click(230, 180);
  ui.MoveTo(260, 260);  // the window stays where the click left it
  ui.PumpUntilIdle();
  CRect after;
  box->GetWindowRect(after);
  // The pointer went from 200,200 to 230,180, so the corner goes from 100,100 to 130,80. Had the
  // window still followed the last move, it would be at 160,160.
  EXPECT_EQ(after.TopLeft(), before.TopLeft() + CPoint(30, -20));
}

}  // namespace
