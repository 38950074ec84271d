/*
 * Tests the log writer through the files it leaves in a temporary folder, made afresh for each
 * test and removed afterwards. The tests write entries, read the file back as text and check the
 * layout, the length limit, writing from two threads, and the fallback file used when the log
 * cannot be opened.
 */
#include "runtime/LogWriter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

class LogWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps two builds' runs of the same test apart.
    m_dir = std::filesystem::temp_directory_path() /
            (std::string("dm-log-") + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run with the same process id and test name may have left, since
    // old entries would upset the size and count checks.
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir);
    SetLogFolder(m_dir.c_str());
  }
  void TearDown() override {
    // Points the writer away from the folder before the folder is removed.
    SetLogFolder(nullptr);
    std::filesystem::permissions(m_dir, std::filesystem::perms::owner_all);
    std::filesystem::remove_all(m_dir);
  }
  std::string Read(const char* name) {
    std::ifstream in(m_dir / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::filesystem::path m_dir;
};

TEST_F(LogWriterTest, EntryIsTimeLineThenIndentedMessage) {
  WriteLog("Starting Driftmantle V. 1.0\n  Approximate free space on OS drive: %lu bytes", 42ul);
  std::string log = Read("DMLog.txt");
  // The time takes 24 characters and its line break sits at index 24, so the message begins at 25.
  EXPECT_EQ(log[24], '\n');
  EXPECT_EQ(log.substr(25),
            "  Starting Driftmantle V. 1.0\n  Approximate free space on OS drive: 42 bytes\n");
}

TEST_F(LogWriterTest, LongMessagesAreCutAt511Characters) {
  std::string longText(600, 'x');
  WriteLog("%s", longText.c_str());
  std::string log = Read("DMLog.txt");
  // 25 for the time line, 2 for the indent, 511 of the 600 characters and 1 for the final line
  // break: 539.
  EXPECT_EQ(log.size(), 25u + 2 + 511 + 1);
}

TEST_F(LogWriterTest, ConcurrentEntriesStayWhole) {
  auto writer = [](char c) {
    // 200 characters stay below the cut, so a line of another length can only mean mixed entries.
    std::string text(200, c);
    for (int i = 0; i < 50; ++i) WriteLog("%s", text.c_str());
  };
  std::thread a(writer, 'a'), b(writer, 'b');
  a.join();
  b.join();
  std::istringstream lines(Read("DMLog.txt"));
  std::string line;
  int messages = 0;
  while (std::getline(lines, line)) {
    // Skips the time lines, which lack the two-space indent; the 2 x 50 messages remain.
    if (line.rfind("  ", 0) != 0) continue;
    ++messages;
    EXPECT_TRUE(line == "  " + std::string(200, 'a') || line == "  " + std::string(200, 'b'));
  }
  EXPECT_EQ(messages, 100);
}

TEST_F(LogWriterTest, UnwritableLogGoesToTheErrorFile) {
  if (::geteuid() == 0) {
    // root writes through permissions; make the log name a folder instead.
    std::filesystem::create_directories(m_dir / "DMLog.txt");
  } else {
    std::ofstream(m_dir / "DMLog.txt") << "";
    std::filesystem::permissions(m_dir / "DMLog.txt", std::filesystem::perms::owner_read);
  }
  WriteLog("first");
  WriteLog("second");
  std::string errors = Read("FileErr.txt");
  size_t count = 0;
  // Stepping pos past the start of a match keeps the search from finding the same one again. Both
  // failed writes must be reported, not just the first.
  for (size_t pos = 0; (pos = errors.find("  Cannot open the log file, error = ", pos)) != std::string::npos; ++pos)
    ++count;
  EXPECT_EQ(count, 2u);
}

}  // namespace
