// Edits: EN_CHANGE for every change of the text, limits, selection, line breaking, keys and
// the mouse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/ui/CDC.h"
#include "tests/platform/ui/DialogFixture.h"

// Named, so that the ids and templates of each test file stay apart in a batched build.
namespace edittest {

constexpr UINT kEdits = 9701;
enum { kScrolling = 501, kFixed, kMulti, kReadOnly, kHidden };

const bool kRegistered = plat::ui::RegisterDialogTemplate(DialogResource(
    kEdits, 0, 0, 260, 120, WS_CHILD | WS_VISIBLE | DS_SETFONT, "",
    {
        EditText(kScrolling, 5, 5, 60, 14, ES_AUTOHSCROLL),
        EditText(kFixed, 70, 5, 40, 14),
        EditText(kMulti, 5, 25, 123, 40, ES_MULTILINE | WS_VSCROLL),
        EditText(kReadOnly, 140, 5, 60, 14, ES_READONLY),
        EditText(kHidden, 140, 25, 123, 40, ES_MULTILINE).Not(WS_VISIBLE),
    }));

class Edits : public uitest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    ASSERT_TRUE(dialog.Create(kEdits, Frame()));
  }
  CEdit& Edit(int id) { return *static_cast<CEdit*>(dialog.GetDlgItem(id)); }
  // The notifications of one code from the control.
  std::size_t Count(int id, UINT code) {
    const std::string wanted = "command " + std::to_string(id) + " " + std::to_string(code);
    const auto lines = dialog.Lines("command", id);
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), wanted));
  }
  std::size_t Changes(int id) { return Count(id, EN_CHANGE); }
  std::vector<std::string> Lines(CEdit& edit) {
    std::vector<std::string> lines;
    for (int i = 0; i < edit.GetLineCount(); ++i) {
      char buffer[300];
      const int n = edit.GetLine(i, buffer, sizeof buffer);
      lines.emplace_back(buffer, static_cast<std::size_t>(n));
    }
    return lines;
  }

  uitest::CRecordingDialog dialog{kEdits};
  dmtest::ControlDriver controls{ui, &dialog};
};

TEST_F(Edits, EveryChangeOfTheTextIsTold) {
  CEdit& edit = Edit(kScrolling);
  edit.SetWindowText("Kes");                       // 1 by the program
  controls.TypeInto(kScrolling, "Kestrel");        // 7 typed over the selection
  controls.Keystroke(VK_BACK);                     // 1
  edit.SetSel(0, 1);
  edit.ReplaceSel("k");                            // 1
  controls.Keystroke(VK_LEFT);                     // none: the caret moves
  EXPECT_EQ(Changes(kScrolling), 10u);
  CString text;
  edit.GetWindowText(text);
  EXPECT_EQ(text, "kestre");
  EXPECT_EQ(edit.GetWindowTextLength(), 6);
  // Read-only: the program may, the player may not.
  Edit(kReadOnly).SetWindowText("Fixed");
  controls.TypeInto(kReadOnly, "typed");
  controls.Keystroke(VK_BACK);
  EXPECT_EQ(controls.Read(kReadOnly).text, "Fixed");
  EXPECT_EQ(Changes(kReadOnly), 1u);
}

TEST_F(Edits, TextStopsAtTheLimitAndAtTheWidthWithoutAutoScroll) {
  CEdit& edit = Edit(kScrolling);
  edit.LimitText(5);
  controls.TypeInto(kScrolling, "abcdefg");
  EXPECT_EQ(controls.Read(kScrolling).text, "abcde");
  EXPECT_EQ(Changes(kScrolling), 5u);
  EXPECT_EQ(Count(kScrolling, EN_MAXTEXT), 2u);
  EXPECT_EQ(edit.GetLimitText(), 5u);
  // The program's text is not cut.
  edit.SetWindowText("longer than five");
  EXPECT_EQ(controls.Read(kScrolling).text, "longer than five");

  // Without ES_AUTOHSCROLL the field takes each character that still fits (40 units).
  controls.TypeInto(kFixed, "The quick brown fox jumps");
  const CString fixed = controls.Read(kFixed).text;
  EXPECT_EQ(fixed.Left(9), "The quick");
  EXPECT_LT(fixed.GetLength(), 20);
  CClientDC dc(&Edit(kFixed));
  dc.SelectObject(Edit(kFixed).GetFont());
  CRect client;
  Edit(kFixed).GetClientRect(client);
  EXPECT_LE(dc.GetTextExtent(fixed).cx, client.Width());
}

TEST_F(Edits, SelectionKeysAndTheMouse) {
  CEdit& edit = Edit(kScrolling);
  edit.SetWindowText("hello world");
  edit.SetFocus();
  edit.SetSel(0, -1);
  int start = 0, end = 0;
  edit.GetSel(start, end);
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, 11));
  controls.Keystroke(VK_HOME);
  controls.Keystroke(VK_SHIFT, VK_RIGHT);
  controls.Keystroke(VK_SHIFT, VK_RIGHT);
  edit.GetSel(start, end);
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, 2));
  controls.Keystroke(VK_DELETE);
  controls.Keystroke(VK_END);
  controls.Keystroke(VK_LEFT);
  ui.Type("!");
  ui.PumpUntilIdle();
  EXPECT_EQ(controls.Read(kScrolling).text, "llo worl!d");
  // A click puts the caret where it lands: at the very left, the start.
  controls.ClickAt(kScrolling, CPoint(1, 5));
  edit.GetSel(start, end);
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, 0));
  // Dragging selects.
  const CPoint left = dmtest::UiDriver::ScreenPoint(&edit, CPoint(1, 5));
  ui.Drag(left, CPoint(left.x + 400, left.y));
  ui.PumpUntilIdle();
  edit.GetSel(start, end);
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, 10));
}

TEST_F(Edits, SeveralLinesBreakBetweenWordsAtTheWidth) {
  CEdit& edit = Edit(kHidden);  // hidden: it only breaks text into lines
  edit.SetWindowText("Frontier News: the caravans reached the river crossing at dawn and "
                     "Supercalifragilisticexpialidociousandthensome\r\nNext line");
  const std::vector<std::string> lines = Lines(edit);
  ASSERT_GE(lines.size(), 4u);
  CRect client;
  edit.GetClientRect(client);
  CClientDC dc(&edit);
  dc.SelectObject(edit.GetFont());
  std::string joined;
  for (const std::string& line : lines) {
    std::string trimmed = line;
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
    EXPECT_LE(dc.GetTextExtent(trimmed.c_str(), static_cast<int>(trimmed.size())).cx, client.Width()) << line;
    joined += line + "|";
  }
  EXPECT_EQ(lines.front().rfind("Frontier News: ", 0), 0u);
  EXPECT_EQ(lines.back(), "Next line");
  // Broken between words: no line starts with a blank, and the long word goes on.
  for (const std::string& line : lines) EXPECT_NE(line.front(), ' ');
  EXPECT_NE(joined.find("Supercalifrag"), std::string::npos);
  EXPECT_EQ(edit.LineIndex(static_cast<int>(lines.size()) - 1), edit.GetWindowTextLength() - 9);
  EXPECT_EQ(edit.LineLength(edit.LineIndex(static_cast<int>(lines.size()) - 1)), 9);
  // GetLine copies no more than asked and adds no terminator.
  char small[8];
  std::memset(small, '#', sizeof small);
  EXPECT_EQ(edit.GetLine(0, small, 4), 4);
  EXPECT_EQ(std::string(small, 5), "Fron#");
}

TEST_F(Edits, TheScrollBarMovesTheLines) {
  CEdit& edit = Edit(kMulti);
  edit.SetWindowText("one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen "
                     "sixteen seventeen eighteen nineteen twenty");
  ASSERT_GT(edit.GetLineCount(), 4);
  EXPECT_EQ(edit.GetFirstVisibleLine(), 0);
  CRect window;
  edit.GetWindowRect(window);
  // The down arrow at the bottom of the bar, inside the sunken edge.
  ui.Click(window.right - 2 - 8, window.bottom - 2 - 8);
  ui.PumpUntilIdle();
  EXPECT_EQ(edit.GetFirstVisibleLine(), 1);
  // The caret keeps itself in view.
  edit.SetFocus();
  edit.SetSel(0, 0);
  EXPECT_EQ(edit.GetFirstVisibleLine(), 0);
  controls.Keystroke(VK_NEXT);
  controls.Keystroke(VK_NEXT);
  EXPECT_GT(edit.GetFirstVisibleLine(), 0);
  EXPECT_EQ(edit.LineFromChar(-1), std::min(edit.GetLineCount() - 1, 2 * 3));
}

}  // namespace edittest
