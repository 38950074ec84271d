/*
 * Checks that a report on a cell can be copied and assigned without depending on its source
 * afterwards, and that its history of lines belongs to one owner name at a time. A fixture fills a
 * report with several kinds of content, and one routine compares a copy with those values once the
 * source is gone. The last test copies a report while another thread keeps updating it, so no copy
 * may show an update half done.
 */
#include "model/CCellInfo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "model/CCellEventKind.h"
#include "model/CItemDef.h"
#include "model/CRangeTable.h"
#include "model/CResourceDef.h"
#include "model/CStockRecord.h"

namespace {

std::vector<std::string> Lines(const CCellInfo& report) {
  std::vector<std::string> lines;
  for (const CString& line : report.GetHistory()) lines.push_back(line.str());
  return lines;
}

TEST(CCellInfoTest, AnotherOwnerStartsTheHistoryOver) {
  CCellInfo report(CCellAddress(1, 2, 3, 4));
  EXPECT_EQ(report.GetOwnerName().str(), "");
  EXPECT_TRUE(Lines(report).empty());
  report.Update("Varn", "Yr.3: spied");
  report.Update("Varn", "Yr.4: spied again");
  EXPECT_EQ(Lines(report), (std::vector<std::string>{"Yr.3: spied", "Yr.4: spied again"}));
  report.Update("varn", "Yr.5: taken");  // names are compared exactly
  EXPECT_EQ(report.GetOwnerName().str(), "varn");
  EXPECT_EQ(Lines(report), std::vector<std::string>{"Yr.5: taken"});
}

class CCellInfoCopies : public testing::Test {
 protected:
  CCellInfoCopies() {
    m_plough.m_id = 1;
    m_plough.m_modifiers.Set({1}, {1.5f});
    m_statue.m_id = 5;
    m_iron.m_id = 2;
  }
  // A report with people, a deposit, items, a running epidemic and two history lines.
  std::unique_ptr<CCellInfo> FullReport() {
    auto report = std::make_unique<CCellInfo>(CCellAddress(7, 8));
    report->AddPeople(40, CCell::SOLDIER);
    report->m_protection = 90;
    report->AddDeposit(&m_iron, 300);
    report->DepositAt(0)->m_workers = 3;
    report->AddItem(&m_plough, 4);
    report->AddItem(&m_statue, 1);
    report->AddEvent(CCellEventKind::Get(CCellEventKind::EPIDEMIC)->CreateInstance(), CCell::EPIDEMIC);
    report->Update("Varn", "Yr.1: first");
    report->Update("Varn", "Yr.2: second");
    return report;
  }
  void ExpectFull(const CCellInfo& copy) {
    EXPECT_EQ(copy.m_address.Format().str(), "[0,0,7,8]");
    EXPECT_EQ(copy.m_people[CCell::SOLDIER], 40);
    EXPECT_EQ(copy.m_protection, 90);
    ASSERT_EQ(copy.DepositCount(), 1);
    EXPECT_EQ(copy.DepositAt(0)->m_count, 300);
    EXPECT_EQ(copy.DepositAt(0)->m_workers, 3);
    EXPECT_EQ(copy.FindItem(1), 4);
    EXPECT_EQ(copy.FindItem(5), 1);
    EXPECT_EQ(copy.EventCount(), 1);
    EXPECT_TRUE(copy.m_flags & CCell::EPIDEMIC);
    EXPECT_EQ(copy.GetOwnerName().str(), "Varn");
    EXPECT_EQ(Lines(copy), (std::vector<std::string>{"Yr.1: first", "Yr.2: second"}));
  }

  // Reports hold pointers to these definitions, so they live in the fixture, which outlasts the
  // reports made in a test body.
  CItemDef m_plough, m_statue;
  CResourceDef m_iron;
};

TEST_F(CCellInfoCopies, ACopyOutlivesItsSource) {
  auto source = FullReport();
  CCellInfo copy(*source);
  source.reset();
  ExpectFull(copy);
  copy.Update("Varn", "Yr.3: third");  // the copy's history is its own
  EXPECT_EQ(Lines(copy).size(), 3u);
}

TEST_F(CCellInfoCopies, AssignReplacesTheHistoryAndOutlivesItsSource) {
  CCellInfo report(CCellAddress(1, 1));
  // Nine ploughs here and four in the source must end as four, not thirteen.
  report.AddItem(&m_plough, 9);
  report.Update("Other", "Yr.9: old line");
  auto source = FullReport();
  report.Assign(*source);
  source.reset();
  ExpectFull(report);
  report.Assign(report);  // itself: nothing changes
  ExpectFull(report);
}

// Copies are made on one thread while missions are recorded on another.
TEST_F(CCellInfoCopies, CopiesWhileMissionsAreRecorded) {
  auto source = FullReport();
  std::atomic<bool> stop{false};
  // The body runs before the flag is read, so at least one update happens even if the copies are
  // all made first.
  std::thread missions([&] {
    int year = 3;
    do {
      // Year 7 goes to Ostra and year 8 back to Varn, so the history starts over again and again
      // while it is being copied.
      source->Update(year % 7 == 0 ? "Ostra" : "Varn", "Yr.n: seen");
      ++year;
    } while (!stop);
  });
  for (int i = 0; i < 300; ++i) {
    CCellInfo copy(*source);
    // The source has a name and lines before the thread starts, so an empty one could only come
    // from an update caught halfway. EXPECT lets the loop go on: leaving the test here would
    // destroy a thread that is still joinable, which ends the program.
    EXPECT_FALSE(copy.GetOwnerName().IsEmpty());
    EXPECT_FALSE(copy.GetHistory().empty());
  }
  // The flag must be set before the join, or the thread would loop forever.
  stop = true;
  missions.join();
}

}  // namespace
