// The application's own small duties: the scenarios file's names and numbers, the server flag
// set on the wire, and the sound switches kept in the settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CDriftmantleApp.h"
#include "model/CCollectableString.h"
#include "model/COwningList.h"
#include "platform/coll/RWCollectable.h"
#include "platform/sys/ProfileStore.h"
#include "tests/support/ProfileFolder.h"

namespace {

// Drives the application object directly, with no program run around it. Parse lets ParseScenarios
// fill two lists of collectables and turns them into plain vectors, so a case compares with
// literals. The flag test sends bytes in, asks for single bits and takes bytes out; the switch
// test saves through the application and looks in the stored settings by another way.
struct Scenarios {
  std::vector<std::string> names;
  std::vector<int> numbers;
};

Scenarios Parse(const std::string& text) {
  COwningList names(20), numbers(20);
  CDriftmantleApp::ParseScenarios(text, &names, &numbers);
  Scenarios s;
  // The casts are unchecked: they rely on strings in the first list and integers in the second.
  for (size_t i = 0; i < names.entries(); ++i) s.names.emplace_back(static_cast<CCollectableString*>(names.at(i))->Text().c_str());
  for (size_t i = 0; i < numbers.entries(); ++i) s.numbers.push_back(static_cast<RWCollectableInt*>(numbers.at(i))->value());
  // Comes after both loops, which still read the elements destroyed here; s holds its own copies.
  names.clearAndDestroy();
  numbers.clearAndDestroy();
  return s;
}

TEST(Scenarios, TheFileSplitsIntoNamesAndNumbersAtRunsOfSeparators) {
  const struct {
    const char* text;
    std::vector<std::string> names;
    std::vector<int> numbers;
  } cases[] = {
      {"Island~1/Continent~2", {"Island", "Continent"}, {1, 2}},
      {"A~1/B", {"A"}, {1}},                       // a last name without a number is dropped
      {"~~A~~1//", {"A"}, {1}},                    // runs, leading and trailing separators
      {"", {}, {}},
      {"~/~", {}, {}},
      {"Old World \r\n~ 7x/New\nWorld~-3", {"Old World \r\n", "New\nWorld"}, {7, -3}},  // spaces and breaks kept
      {"Nameless~none", {"Nameless"}, {0}},        // a number without digits reads 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Scenarios s = Parse(c.text);
    EXPECT_EQ(c.names, s.names);
    EXPECT_EQ(c.numbers, s.numbers);
  }
}

TEST(ServerFlags, EightBytesOnTheWireSetAndClearEveryFlagAndComeBackUnchanged) {
  CDriftmantleApp app;
  // Starting with every flag set makes the 62 zeros below show that reading clears flags too.
  app.SetServerFlags(~0ull);
  // The leading 0xFF is filler before offset 1. Two big-endian words follow, low word first: 00 00
  // 00 01 gives flag 0, and 80 00 00 00 gives bit 31 of the high word, flag 63.
  const unsigned char in[] = {0xFF, 0x00, 0x00, 0x00, 0x01, 0x80, 0x00, 0x00, 0x00};
  EXPECT_EQ(8, app.ReadServerFlags(in, 1));
  for (int bit = 0; bit < 64; ++bit) {
    EXPECT_EQ(bit == 0 || bit == 63 ? 1 : 0, app.TestServerFlag(bit)) << "flag " << bit;
  }
  EXPECT_EQ(0, app.TestServerFlag(64));
  unsigned char out[10] = {};
  app.WriteServerFlags(out, 2);
  EXPECT_EQ(std::vector<unsigned char>(in + 1, in + 9), std::vector<unsigned char>(out + 2, out + 10));
  std::uint64_t* copy = app.CopyServerFlags();
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ(0x8000000000000001ull, *copy);
  delete copy;
}

TEST(SoundSwitches, AreReadWithTheirDefaultsAndWrittenToTheOptions) {
  dmtest::ProfileFolder profile;
  CDriftmantleApp app;
  char name[] = "driftmantle";
  char* argv[] = {name};
  app.SetCommandLine(1, argv);
  app.SetRegistryKey("Belvo");
  app.LoadOptions();
  EXPECT_EQ(1, app.GetOption(0));
  EXPECT_EQ(1, app.GetOption(1));
  app.SaveOption(1, 0);
  EXPECT_EQ(0, app.GetOption(1));
  const plat::ProfileStore store(plat::ProfileStore::PathFor("Belvo", "Driftmantle"));
  // With 1 as the fallback, a 0 can only come from a stored entry.
  EXPECT_EQ(0, store.GetInt("Options", "SndVolume", 1));
  EXPECT_EQ(1, store.GetInt("Options", "SfxVolume", 1)) << "untouched";
}

}  // namespace
