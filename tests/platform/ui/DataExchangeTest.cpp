// Data exchange and validation: values both ways, the standard messages of failed checks, the
// focus moved to the field, and the ranges the panels use.
#include <gtest/gtest.h>

#include <string>

#include "tests/platform/ui/DialogFixture.h"

// Named, so that the ids and templates of each test file stay apart in a batched build.
namespace ddxtest {

constexpr UINT kExchangeDialog = 9301;
// The ids run from 201 (kPort) to 209 (kList), and a failing case is traced by this number.
enum { kPort = 201, kAmount, kUnits, kName, kCheck, kFirstRadio, kSecondRadio, kThirdRadio, kList };

// WS_GROUP on the first radio button opens the group that DDX_Radio counts through, and WS_GROUP
// on the list box closes it. A control added between them, or a lost WS_GROUP, would change which
// buttons belong to m_radio.
const bool kRegistered = plat::ui::RegisterDialogTemplate(DialogResource(
    kExchangeDialog, 0, 0, 200, 120, WS_CHILD | WS_VISIBLE | DS_SETFONT, "",
    {
        EditText(kPort, 5, 5, 60, 14),
        EditText(kAmount, 5, 20, 60, 14),
        EditText(kUnits, 5, 35, 60, 14),
        EditText(kName, 5, 50, 120, 14, ES_AUTOHSCROLL),
        AutoCheckBox("&Trade", kCheck, 5, 65, 60, 10),
        AutoRadioButton("&One", kFirstRadio, 70, 5, 40, 10, WS_GROUP | WS_TABSTOP),
        AutoRadioButton("T&wo", kSecondRadio, 70, 15, 40, 10),
        AutoRadioButton("Th&ree", kThirdRadio, 70, 25, 40, 10),
        ListBox(kList, 120, 5, 60, 40, WS_VSCROLL | WS_GROUP | WS_TABSTOP),
    }));

// The defaults of the number fields lie inside the ranges checked below, so a dialog that is
// loaded and saved untouched passes every check. That is why m_units starts at 1 and not at 0.
class CExchangeDialog : public CDialog {
 public:
  CExchangeDialog() : CDialog(kExchangeDialog) {}
  int m_port = 1965;
  int m_amount = 0;
  UINT m_units = 1;
  CString m_name;
  int m_check = 0;
  // Zero-based position in the radio group, not a control id: 2 stands for kThirdRadio.
  int m_radio = 0;
  // -1 means that no row is selected.
  int m_index = -1;

  // Runs for loading and for saving, the direction being held in pDX. Each DDV check must directly
  // follow the DDX call of its field, because a failed check puts the focus on the control
  // exchanged last. A failure leaves the function at once, so fields further down keep their old
  // member values; the tests rely on kCheck coming after all the text fields.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, kPort, m_port);
    DDV_MinMaxInt(pDX, m_port, 0, 65535);
    DDX_Text(pDX, kAmount, m_amount);
    DDV_MinMaxInt(pDX, m_amount, 0, 100000000);
    DDX_Text(pDX, kUnits, m_units);
    DDV_MinMaxUInt(pDX, m_units, 1, 1000);
    DDX_Text(pDX, kName, m_name);
    DDV_MaxChars(pDX, m_name, 32);
    DDX_Check(pDX, kCheck, m_check);
    DDX_Radio(pDX, kFirstRadio, m_radio);
    DDX_LBIndex(pDX, kList, m_index);
  }
};

class DataExchange : public uitest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // A failed check opens a modal message box, so the answer is arranged before any exchange can
    // run.
    ui.AnswerMessageBoxes(IDOK);
    ASSERT_TRUE(dialog.Create(kExchangeDialog, Frame()));
    auto* list = static_cast<CListBox*>(dialog.GetDlgItem(kList));
    // The exchange of m_index needs these rows to exist; the tests use indices 1 and 2.
    for (const char* line : {"First", "Second", "Third"}) list->AddString(line);
  }

  CExchangeDialog dialog;
};

// Loads the top value of each numeric range, which also shows that the upper bounds are inclusive,
// then edits the controls and saves.
TEST_F(DataExchange, ValuesGoBothWays) {
  dialog.m_port = 65535;
  dialog.m_amount = 100000000;
  dialog.m_units = 1000;
  dialog.m_name = "Kestrel";
  dialog.m_check = 1;
  dialog.m_radio = 2;
  dialog.m_index = 1;
  ASSERT_TRUE(dialog.UpdateData(FALSE));
  dmtest::ControlDriver controls(ui, &dialog);
  EXPECT_EQ(controls.Read(kPort).text, "65535");
  EXPECT_EQ(controls.Read(kAmount).text, "100000000");
  EXPECT_EQ(controls.Read(kCheck).check, BST_CHECKED);
  EXPECT_EQ(controls.Read(kFirstRadio).check, BST_UNCHECKED);
  EXPECT_EQ(controls.Read(kThirdRadio).check, BST_CHECKED);
  EXPECT_EQ(controls.Read(kList).selected, std::vector<int>{1});

  // The player changes them; saving reads them back.
  controls.TypeInto(kPort, " 80 ");
  // Ticking toggles: the box was loaded as checked, so m_check comes back as 0.
  controls.Tick(kCheck);
  controls.Tick(kFirstRadio);
  controls.SelectRow(kList, 2);
  ASSERT_TRUE(dialog.UpdateData(TRUE));
  EXPECT_EQ(dialog.m_port, 80);
  EXPECT_EQ(dialog.m_check, 0);
  EXPECT_EQ(dialog.m_radio, 0);
  EXPECT_EQ(dialog.m_index, 2);
  EXPECT_EQ(dialog.m_name, "Kestrel");
  EXPECT_TRUE(ui.MessageBoxes().empty());
}

// Runs each case through load, edit and save on the same dialog, so every round must first put all
// fields back to valid values.
TEST_F(DataExchange, AFailedCheckTellsWhyMovesTheFocusAndRefusesTheUpdate) {
  // One character more than the 32 that DDV_MaxChars allows.
  const std::string tooLong(33, 'x');
  struct Case {
    int field;
    std::string text;
    const char* message;  // null: accepted
  };
  // The message depends on where the text fails. "-1" is a readable int, so kPort reports its
  // range, while "-5" cannot be read as unsigned and kUnits reports that a positive integer is
  // needed. "4294967296" is 2 to the power 32, one more than a 32-bit UINT holds, so it fails in
  // the reading too and never gets to the range check.
  const Case cases[] = {
      {kPort, "65535", nullptr},
      {kPort, "0", nullptr},
      {kPort, "70000", "Please enter an integer between 0 and 65535."},
      {kPort, "-1", "Please enter an integer between 0 and 65535."},
      {kPort, "port", "Please enter an integer."},
      {kPort, "", "Please enter an integer."},
      {kPort, "12x", "Please enter an integer."},
      {kPort, "99999999999", "Please enter an integer."},  // too big for an integer
      {kAmount, "100000000", nullptr},
      {kAmount, "100000001", "Please enter an integer between 0 and 100000000."},
      {kUnits, "1000", nullptr},
      {kUnits, "0", "Please enter an integer between 1 and 1000."},
      {kUnits, "1001", "Please enter an integer between 1 and 1000."},
      {kUnits, "-5", "Please enter a positive integer."},
      {kUnits, "4294967296", "Please enter a positive integer."},
      {kName, std::string(32, 'x'), nullptr},
      {kName, tooLong, "Please enter no more than 32 characters."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + " \"" + c.text + "\"");
    // Valid values everywhere, then the field under test; the check box after it marks
    // whether the exchange went on.
    dialog.m_port = 1965;
    dialog.m_amount = 5;
    dialog.m_units = 7;
    dialog.m_name = "Kestrel";
    dialog.m_check = 0;
    ASSERT_TRUE(dialog.UpdateData(FALSE));
    // The box is checked on screen while m_check is 0, so m_check turns to 1 only if saving got as
    // far as DDX_Check.
    dialog.CheckDlgButton(kCheck, BST_CHECKED);
    // Setting the text from the program is not held to the edit's typing limit, so the 33
    // characters for kName arrive whole.
    dialog.SetDlgItemText(c.field, c.text.c_str());
    // The focus starts on the list, so finding it on the field later proves that the failed check
    // moved it.
    dialog.GotoDlgCtrl(dialog.GetDlgItem(kList));
    // The record of boxes grows over the cases, so only the difference from this count tells what
    // this case showed.
    const std::size_t boxes = ui.MessageBoxes().size();

    const BOOL saved = dialog.UpdateData(TRUE);
    const auto shown = ui.MessageBoxes();
    if (!c.message) {
      EXPECT_TRUE(saved);
      EXPECT_EQ(shown.size(), boxes);
      EXPECT_EQ(dialog.m_check, 1);
      continue;
    }
    EXPECT_FALSE(saved);
    ASSERT_EQ(shown.size(), boxes + 1);
    EXPECT_EQ(shown.back().text, c.message);
    EXPECT_EQ(shown.back().type & MB_ICONMASK, MB_ICONEXCLAMATION);
    // The field has the focus with its text selected; nothing after it was exchanged.
    dmtest::ControlDriver controls(ui, &dialog);
    const dmtest::ControlState field = controls.Read(c.field);
    EXPECT_TRUE(field.focused);
    EXPECT_EQ(field.selStart, 0);
    // The selection covers the whole text, such as 0 to 5 for "70000"; for the empty text both
    // ends are 0.
    EXPECT_EQ(field.selEnd, static_cast<int>(c.text.size()));
    EXPECT_EQ(dialog.m_check, 0);
  }
}

// DDV_MaxChars does its work on loading as well: UpdateData(FALSE) sets the edit's limit to 32, so
// of 40 typed characters the last 8 are refused and the save then passes.
TEST_F(DataExchange, MaxCharsLimitsTheEditWhenLoading) {
  ASSERT_TRUE(dialog.UpdateData(FALSE));
  dmtest::ControlDriver controls(ui, &dialog);
  const std::string typed(40, 'a');
  controls.TypeInto(kName, typed.c_str());
  EXPECT_EQ(controls.Read(kName).text, CString(std::string(32, 'a')));
  EXPECT_TRUE(dialog.UpdateData(TRUE));
}

}  // namespace ddxtest
