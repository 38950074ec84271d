// The client's transport and the test world over the machine's loopback, in real time.
#include <gtest/gtest.h>

#include "WireRig.h"
#include "net/CWireWriter.h"

using namespace wiretest;

namespace {

// The codes handled, a run of one code counted once.
Bytes CodeRuns(const std::vector<RecordingHandler::Call>& calls) {
  Bytes codes;
  for (const auto& call : calls) {
    if (codes.empty() || codes.back() != call.request[0]) codes.push_back(call.request[0]);
  }
  return codes;
}

}  // namespace

TEST(WireLoopbackTest, LogsInTakesTheStartUpDataInOrderAndLogsOffOverUdp) {
  RigOptions options;
  options.loopback = true;
  Rig rig(options);
  rig.StartConnected();
  ASSERT_EQ(rig.Client().Connect(), 1);
  ASSERT_TRUE(Eventually([&] { return rig.Client().IsConnected() != 0; }));

  CWireWriter login(0x0C);
  login.Text8("Guest").Text8("guest").U8(1).U8(1);
  rig.Send(login.Bytes(), true);
  ASSERT_TRUE(Eventually([&] { return rig.Handler().Count(0x13) == 1; }));
  const std::vector<RecordingHandler::Call> calls = rig.Handler().Calls();
  EXPECT_EQ(calls[0].request, (Bytes{0x0F, 0x0C, 0, 0}));
  EXPECT_EQ(CodeRuns(calls), (Bytes{0x0F, 0x24, 0x27, 0x26, 0x28, 0x25, 0x48, 0x21, 0x22, 0x23,
                                    0x30, 0x1F, 0x46, 0x3F, 0x2E, 0x13}));

  // The largest requests, both ways.
  rig.Send(Request(0x42, 60000, 7), true);
  ASSERT_TRUE(rig.World().SendRequest(Request(0x28, 60000, 7)));
  ASSERT_TRUE(Eventually([&] {
    return rig.WorldGot(0x42).size() == 1 && rig.Handler().Count(0x28) == 2;
  }));
  EXPECT_EQ(rig.WorldGot(0x42)[0], Request(0x42, 60000, 7));
  EXPECT_EQ(rig.Handler().Handled(0x28).back(), Request(0x28, 60000, 7));

  // Log-off: the world confirms, then the five NR_LOGOFF count as one.
  rig.Send(Bytes{0x14}, true);
  ASSERT_TRUE(Eventually([&] { return rig.Handler().Count(0x0F) == 2; }));
  EXPECT_EQ(rig.Handler().Handled(0x0F).back(), (Bytes{0x0F, 0x14, 0, 0}));
  ASSERT_EQ(rig.Client().SendLogoff(), 1);
  ASSERT_TRUE(Eventually([&] { return rig.World().Record().Count(NR_LOGOFF) == 1; }));
  EXPECT_TRUE(Eventually([&] { return rig.World().PendingCount() == 0; }));
  EXPECT_EQ(rig.Client().Timer().GetCount(), 0);
}
