/*
 * Registers texts under numeric ids and loads them into a string, where a missing id leaves the
 * string unchanged and registering again replaces the text.
 */
#include <gtest/gtest.h>

#include "platform/sys/CString.h"
#include "platform/sys/StringTable.h"

namespace {

TEST(StringTable, LoadStringFindsRegisteredTextsAndLeavesTheTextAloneOtherwise) {
  plat::RegisterString(61001, "HostName");
  CString s("before");
  EXPECT_FALSE(s.LoadString(61002));
  EXPECT_EQ(s, "before");
  EXPECT_TRUE(s.LoadString(61001));
  EXPECT_EQ(s, "HostName");
  plat::RegisterString(61001, "replaced");
  EXPECT_TRUE(s.LoadString(61001));
  EXPECT_EQ(s, "replaced");
}

}  // namespace
