/*
 * Checks the number formatter of the economy pane and then the pane itself, drawn in a host
 * window. The fixture loads the pictures by name and passes them to Create; SetValues later
 * formats each figure into a control, whose text and background the tests read back. The pane must
 * also survive calls made after its dialog has been destroyed.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "panels/CEconomyFlowDialog.h"
#include "panels/PanelResource.h"
#include "screen/CEconomyFlowPane.h"
#include "widgets/CImage.h"
#include "tests/screen/ScreenFixture.h"

namespace {

using screentest::IndexOf;
using screentest::ScreenTest;

// Surplus digits are cut off, so 9999999 gives 9.99M and not 10.0M. The full form writes numbers
// out up to 999999 and shortens from a million on. INT_MIN is included because its positive
// counterpart does not fit an int, so a plain negation would overflow.
TEST(EconomyFlowFormat, NumbersShrinkToThreeDigitsAndNeverRoundUp) {
  const struct {
    int value;
    bool full;
    const char* text;
  } cases[] = {
      {1234, false, "1.23K"},     {1234, true, "1234"},        {9999999, false, "9.99M"},   {-12345, false, "-12.3K"},
      {999, false, "999"},        {999, true, "999"},          {1000000, true, "1.00M"},    {999999, true, "999999"},
      {0, false, "0"},            {-999, false, "-999"},       {1000, false, "1.00K"},      {99999, false, "99.9K"},
      {100000, false, "100K"},    {999999, false, "999K"},     {12345678, false, "12.3M"},  {999999999, false, "999M"},
      {1000000000, false, "1.00B"}, {INT_MAX, false, "2.14B"}, {INT_MIN, true, "-2.14B"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.text, std::string(CEconomyFlowPane::FormatValue(c.value, c.full))) << c.value << (c.full ? " full" : "");
  }
}

class EconomyFlow : public ScreenTest {
 protected:
  EconomyFlow() {
    // The position in this list is the picture's index in the pane, so the order matters as much
    // as the names.
    const char* names[CEconomyFlowPane::kPictures] = {"ProfFarmer", "FoodProduction", "Food",  "ProfMiner",
                                                      "Scrap",      "ProfProducer",   "Money", "ScrapConversion",
                                                      "ResPtProduction", "ScrapProduction"};
    CImage* pictures[CEconomyFlowPane::kPictures] = {};
    services.LoadImages(pictures, names, CEconomyFlowPane::kPictures);
    pane.Create(&host, pictures, 0);
    pane.SetPosition(10, 10);
    pane.ShowPane(true);
    ui.PumpUntilIdle();
  }
  std::string Value(int i) {
    CString text;
    pane.GetDialog()->GetDlgItemText(IDC_PANE_VALUE_FIRST + i, text);
    return std::string(text);
  }

  CEconomyFlowPane pane;
};

TEST_F(EconomyFlow, SevenValuesInTheirFormsAndColoursTheStocksOnLightGrey) {
  ASSERT_NE(nullptr, pane.GetDialog());
  for (int i = 0; i < CEconomyFlowPane::kValues; ++i) EXPECT_EQ("0", Value(i)) << "the template's text";
  // The flows at 0, 2 and 4 appear in full and the stocks at 1, 3 and 6 shortened: 120000 reads
  // 120K, though the full form would write out all six digits. The flow at 5 has passed a million
  // and is shortened in either form.
  const int values[] = {1234, 56789, 4321, 120000, 2500, 1500000, 7654321};
  pane.SetValues(values, 7);
  const char* expected[] = {"1234", "56.7K", "4321", "120K", "2500", "1.50M", "7.65M"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(expected[i], Value(i)) << i;

  const dmtest::Capture picture = CaptureClient(pane.GetDialog());
  auto background = [&](int i) {
    CRect r;
    pane.GetDialog()->GetDlgItem(IDC_PANE_VALUE_FIRST + i)->GetWindowRect(r);
    pane.GetDialog()->ScreenToClient(r);
    // Samples the control's bottom right corner, away from the text. The right and bottom of a
    // rectangle lie outside it, hence the minus one.
    return picture.At(r.right - 1, r.bottom - 1);
  };
  for (int i : {1, 3, 6}) EXPECT_EQ(IndexOf(RGB(192, 192, 192)), background(i)) << "stock " << i;
  for (int i : {0, 2, 4, 5}) EXPECT_EQ(IndexOf(RGB(0, 0, 0)), background(i)) << "flow " << i;
  for (int i = 0; i < CEconomyFlowPane::kPictures; ++i) {
    EXPECT_NE(nullptr, pane.GetPicture(i).GetPicture()) << "picture " << i;
  }
  EXPECT_TRUE(dmtest::MatchesGolden(picture, 0xc9508dbaa5c1726aull, "economy_flow"));

  // Clear leaves empty text, which differs from the "0" the controls start with.
  pane.Clear();
  for (int i = 0; i < CEconomyFlowPane::kValues; ++i) EXPECT_EQ("", Value(i));
}

TEST_F(EconomyFlow, APaneWhoseDialogWentWithItsParentIgnoresItsCallers) {
  // Destroys the window directly, without telling the pane, so GetDialog() has to notice by
  // itself. The calls that follow have no result to compare; they must simply return without using
  // the lost dialog.
  pane.GetDialog()->DestroyWindow();
  EXPECT_EQ(nullptr, pane.GetDialog());
  const int values[] = {1, 2, 3};
  pane.SetValues(values, 3);
  pane.Clear();
  pane.ShowPane(false);
}

}  // namespace
