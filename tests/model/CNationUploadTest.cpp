/*
 * Builds nations, asks them for their status upload and reads the bytes back with
 * testworld::ReadStatusUpload. CNationUploadTest loads the rules first; Simulated then applies
 * cells and nation data and clears m_firstCycle, because BuildStatusUpload gives nothing while the
 * first cycle is still to come. Around the field-by-field check stand the cases that must yield no
 * upload: a nation that is not valid yet, one being reset, one too large and one with too few
 * professions. Another test holds each section's announced size against what its writer puts in
 * the buffer.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "NationTestWorld.h"
#include "net/IOQEntry.h"
#include "tests/world/ClientRequests.h"

namespace nation_test {
namespace {

class CNationUploadTest : public NationTest {
 protected:
  // With the tables loaded up front, the cells and nation data that Simulated sends are applied
  // instead of postponed.
  CNationUploadTest() { LoadRules(); }

  // A nation that has run its first cycle.
  void Simulated(const std::vector<CellSpec>& cells, const NationSpec& nation = {}) {
    // A failed ASSERT_EQ returns from this helper alone, not from the test that called it.
    ASSERT_EQ(ApplyCells(CellRequest(cells)), 0);
    ASSERT_EQ(ApplyNation(NationRequest(nation)), 0);
    // The reset test calls this while another thread builds uploads, so the flag changes under the
    // nation lock.
    CLockScope lock(NationLock);
    m_nation.m_firstCycle = 0;
  }
  // The upload's bytes; empty when nothing was built.
  std::vector<unsigned char> Upload() {
    // Starts at -1 so that the check below proves a refused build sets the length to 0 itself.
    int length = -1;
    MessageBufferPtr buffer(m_nation.BuildStatusUpload(length));
    if (!buffer) {
      EXPECT_EQ(length, 0);
      return {};
    }
    return std::vector<unsigned char>(buffer.get(), buffer.get() + length);
  }
};

TEST_F(CNationUploadTest, ASmallNationReadsBackFieldByField) {
  // A block is 248 cells wide, so this cell lies in block [3,4] at offset (10,20), which is how
  // the upload addresses it.
  CellSpec home = CellAt(3 * 248 + 10, 4 * 248 + 20, {1, 2, 3, 4, 5, 6});
  home.morale = 77;
  NationSpec nation;
  // Eight of the ten statistics in the upload. The seventh, 66, is the number of cycles run and
  // must not be 0, or the nation would not be valid.
  nation.statistics = {500, 600, 7, 8, 9, 35, 66, 14};
  nation.sciences = {{1, 2, 4}};
  nation.resources = {{1, 50, 1000}, {2, 10, 0}};  // no stock of iron: not listed
  nation.items = {{3, 12}};
  nation.inEffect = {2};
  nation.known = {4, 2};
  nation.flags = {0, 0, 0, 1, 0, 0, 0, 0};
  Simulated({home}, nation);
  // Set on the cell directly, and larger than one byte holds, so the read-back shows that the
  // value is not cut to 8 bits.
  m_nation.GetCellAt(3 * 248 + 10, 4 * 248 + 20)->m_protection = 300;

  const std::vector<unsigned char> bytes = Upload();
  // 8 leading bytes plus the 14-byte record make 22. The check also keeps the iterator arithmetic
  // below within the vector.
  ASSERT_GT(bytes.size(), 22u);
  // The cells section: one block [3,4] holding one cell at (10,20), then its 14-byte record.
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 8),
            (std::vector<unsigned char>{0x23, 1, 3, 4, 0, 1, 10, 20}));

  const std::optional<testworld::StatusUpload> upload = testworld::ReadStatusUpload(bytes);
  ASSERT_TRUE(upload);  // the whole request, nothing short or left over
  ASSERT_EQ(upload->cells.size(), 1u);
  const testworld::UploadedCell& cell = upload->cells[0];
  EXPECT_EQ(cell.cell, (testworld::CellAddr{3, 4, 10, 20}));
  EXPECT_EQ(cell.people, (std::array<std::uint8_t, 6>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(cell.morale, 77);
  EXPECT_EQ(cell.protection, 300);
  EXPECT_TRUE(cell.deposits.empty());
  EXPECT_EQ(upload->nearCorner, (testworld::CellAddr{3, 4, 10, 20}));
  // The far corner lies one past the last cell in both directions, while the near corner is the
  // cell itself.
  EXPECT_EQ(upload->farCorner, (testworld::CellAddr{3, 4, 11, 21}));
  // Statistics 1, 3, 7, 8, 9, 35, 6, 2, 14, 13.
  const std::array<std::int32_t, 10> statistics = {
      500, 600, 7, 8, 9, 35, 66, m_nation.GetStatistic(CStatisticSource::STAT_POPULATION), 14, 1};
  EXPECT_EQ(upload->statistics, statistics);
  EXPECT_EQ(upload->score, m_nation.GetStatistic(CStatisticSource::STAT_SCORE));
  EXPECT_EQ(upload->sciences.size(), 4u);  // Farming 2 brought Mining, Metallurgy and Smithing
  EXPECT_EQ(upload->sciences[0].science, 1);
  EXPECT_EQ(upload->sciences[0].level, 2);
  ASSERT_EQ(upload->resources.size(), 1u);
  EXPECT_EQ(upload->resources[0].resource, 1);
  EXPECT_EQ(upload->resources[0].producerPercent, 50);
  EXPECT_EQ(upload->resources[0].stock, 1000);
  ASSERT_EQ(upload->items.size(), 1u);
  EXPECT_EQ(upload->items[0].units, 12);
  // Irrigation changes two parameters and is listed once.
  EXPECT_EQ(upload->technologiesInEffect, std::vector<std::uint8_t>{2});
  EXPECT_EQ(upload->knownTechnologies, (std::vector<std::uint8_t>{4, 2}));
  // The eight flag bytes close the request as they were received; the first four, read big-endian,
  // give 1.
  EXPECT_EQ(upload->serverFlags, 1u);
  EXPECT_EQ(std::vector<unsigned char>(bytes.end() - 8, bytes.end()),
            (std::vector<unsigned char>{0, 0, 0, 1, 0, 0, 0, 0}));
}

TEST_F(CNationUploadTest, OnlyAValidNationUploads) {
  EXPECT_TRUE(Upload().empty());  // no cell yet
  ASSERT_EQ(ApplyCells(CellRequest({CellAt(5, 5)})), 0);
  NationSpec nation;
  nation.statistics[6] = 0;  // no cycle run
  ASSERT_EQ(ApplyNation(NationRequest(nation)), 0);
  // Clears the other obstacle, so that the missing cycle count alone prevents the upload.
  m_nation.m_firstCycle = 0;
  EXPECT_TRUE(Upload().empty());
  m_nation.SetStatistic(CStatisticSource::STAT_CYCLES, 1);
  m_nation.m_firstCycle = 1;  // reset, its first cycle still to come
  EXPECT_TRUE(Upload().empty());
  EXPECT_TRUE(m_log.Has("No valid sim info to update"));
  m_nation.m_firstCycle = 0;
  EXPECT_FALSE(Upload().empty());
}

TEST_F(CNationUploadTest, AResetWhileTheUploadIsBuiltGivesNoneRatherThanAnEmptyOne) {
  std::atomic<bool> stop{false};
  std::atomic<int> built{0}, empty{0};
  // The tables come back between the games, when no upload is built (the log-in's rules).
  std::mutex tables;
  // Plays the game's tick: it builds uploads as fast as it can while the main thread fills and
  // clears the same nation.
  std::thread tick([&] {
    while (!stop) {
      std::unique_lock<std::mutex> between(tables);
      // The tick's road: an upload is built once the status is valid.
      if (!m_nation.IsStatusValid()) {
        // Released before yielding, so the main thread can get the mutex and announce the tables.
        between.unlock();
        std::this_thread::yield();
        continue;
      }
      int length = 0;
      MessageBufferPtr buffer(m_nation.BuildStatusUpload(length));
      between.unlock();
      // Null is a correct answer here: the reset came in between the validity check and the build.
      if (!buffer) continue;
      ++built;
      const auto upload = testworld::ReadStatusUpload(std::vector<unsigned char>(buffer.get(), buffer.get() + length));
      // The failure this test looks for: a request that was built but does not read back or lists
      // no cells.
      if (!upload || upload->cells.empty()) ++empty;
      std::this_thread::yield();
    }
  });
  // The window is narrow: thousands of uploads race the reset, for a few seconds, and longer
  // only on a machine so busy that none was built yet.
  const auto start = std::chrono::steady_clock::now();
  // Ends at 20,000 uploads, or after 6 seconds once at least one was built; with none built it
  // goes on for up to 60 seconds.
  const auto racing = [&] {
    const auto passed = std::chrono::steady_clock::now() - start;
    return built < 20000 && (passed < std::chrono::seconds(6) || (built == 0 && passed < std::chrono::seconds(60)));
  };
  while (racing()) {
    Simulated({CellAt(5, 5)});
    // The tick may start building here, so that the reset meets it half way.
    std::this_thread::yield();
    // Called without the mutex on purpose, since holding it would keep the reset from ever
    // overlapping a build.
    m_nation.ClearCells();
    {
      std::lock_guard<std::mutex> between(tables);
      // ClearCells dropped the received flags, so the nation must hear of the tables again or the
      // next round's cells would be postponed. The rules themselves were not cleared.
      for (int table : {CRulesTables::TABLE_TERRAINS, CRulesTables::TABLE_SCIENCES, CRulesTables::TABLE_RESOURCES,
                        CRulesTables::TABLE_PROFESSIONS, CRulesTables::TABLE_ITEMS}) {
        m_nation.OnTableLoaded(table);
      }
    }
  }
  stop = true;
  tick.join();
  // Without a single upload built, the zero below would prove nothing.
  EXPECT_GT(built, 0);
  EXPECT_EQ(empty, 0) << "of " << built;
}

TEST_F(CNationUploadTest, EverySectionWritesWhatItsSizeAnswers) {
  // 250 is 248 + 2, so this cell falls in block [1,0] at (2,3). With (3,3) in block [0,0] and
  // (600,600) in [2,2], three blocks are used.
  CellSpec rich = CellAt(250, 3, {9, 9, 9, 9, 9, 9});
  rich.deposits = {{1, 400, 3}, {2, 70, 1}};
  rich.items = {{1, 2}, {3, 5}, {5, 1}};
  NationSpec nation;
  nation.items = {{1, 3}, {3, 4}, {5, 6}};
  nation.inEffect = {2};
  Simulated({CellAt(3, 3), rich, CellAt(600, 600)}, nation);
  m_nation.AddItemStock(m_rules.GetItem(1), 70000);  // more than 16 bits count

  struct Section {
    int size;
    std::function<void(unsigned char*, int)> write;
  };
  CNation& n = m_nation;
  const Section sections[] = {
      {n.GetCellsUploadSize(), [&n](unsigned char* b, int o) { n.WriteCellsSection(b, o); }},
      {CNation::kStatusBlockBytes, [&n](unsigned char* b, int o) { n.WriteStatusBlock(b, o); }},
      {n.GetSciencesUploadSize(), [&n](unsigned char* b, int o) { n.WriteSciencesSection(b, o); }},
      {n.GetResourcesUploadSize(), [&n](unsigned char* b, int o) { n.WriteResourcesSection(b, o); }},
      {n.GetItemsUploadSize(), [&n](unsigned char* b, int o) { n.WriteItemsSection(b, o); }},
      {n.GetModifiersUploadSize(), [&n](unsigned char* b, int o) { n.WriteModifiersSection(b, o); }},
  };
  // One count byte, 4 bytes per block, 16 per cell, 4 per deposit and 3 per item kind: 1 + 12 + 48
  // + 8 + 9 = 78.
  EXPECT_EQ(sections[0].size, 1 + 4 * 3 + 3 * 16 + 4 * 2 + 3 * 3);  // the cells span three blocks
  EXPECT_EQ(sections[4].size, 1 + 3 * 3);
  for (const Section& section : sections) {
    // Each writer starts at offset 2, so a section of 10 bytes fills 2 to 11 and byte 12 must keep
    // its 0xEE. The check on the last byte holds only while no section really ends in 0xEE.
    const size_t end = static_cast<size_t>(section.size) + 2;
    std::vector<unsigned char> buffer(end + 2, 0xEE);
    section.write(buffer.data(), 2);
    EXPECT_NE(buffer[end - 1], 0xEE) << section.size;  // the last byte is written
    EXPECT_EQ(buffer[end], 0xEE) << section.size;      // and nothing beyond
  }

  const auto upload = testworld::ReadStatusUpload(Upload());
  ASSERT_TRUE(upload);
  EXPECT_EQ(upload->cells.size(), 3u);
  ASSERT_EQ(upload->items.size(), 3u);
  // The stock of 70,003 does not fit the 16-bit field and is sent as its largest value instead of
  // wrapping round.
  EXPECT_EQ(upload->items[0].units, 0xFFFF);
  for (const testworld::UploadedCell& cell : upload->cells) {
    if (cell.cell != testworld::CellAddr{1, 0, 2, 3}) continue;
    EXPECT_EQ(cell.deposits.size(), 2u);
    EXPECT_EQ(cell.items.size(), 3u);  // the statue too
  }
}

TEST_F(CNationUploadTest, ANationTooLargeForARequestIsNotUploaded) {
  Simulated({CellAt(0, 0)});
  for (int x = 0; x < 40; ++x) {
    // y starts at 1 so that the cell at (0,0) stays and the total is 4,001. They all lie in one
    // block, so the size is what gets refused, not the block count.
    for (int y = 1; y <= 100; ++y) m_nation.ReplaceCell(CCellAddress(x, y), CCell::CreateDefault());
  }
  EXPECT_TRUE(Upload().empty());  // 4,001 cells of 16 bytes
  EXPECT_TRUE(m_log.Text().find("is more than a request carries. No updates sent.") != std::string::npos);
  // The player is told once, not at every upload that fails the same way.
  EXPECT_TRUE(Upload().empty());
  const std::pair<std::string, bool> told{"The nation has grown too large to be saved! No updates sent.", true};
  const std::vector<std::pair<std::string, bool>> once{told};
  EXPECT_EQ(m_screen.status, once);
}

TEST_F(CNationUploadTest, ANationOverMoreThan255BlocksIsNotUploaded) {
  Simulated({CellAt(0, 0)});
  // 16 x 16 gives 256 blocks, one more than a count byte holds; block [0,0] is among them and
  // already has a cell.
  for (int a = 0; a < 16; ++a) {
    for (int b = 0; b < 16; ++b) m_nation.ReplaceCell(CCellAddress(a, b, 1, 1), CCell::CreateDefault());
  }
  EXPECT_EQ(m_nation.GetCellsUploadSize(), 0);
  EXPECT_TRUE(Upload().empty());
  EXPECT_TRUE(m_log.Has("Nation spans 256 blocks, more than an upload can count. No updates sent."));
}

// Uses the plain fixture, because CNationUploadTest would already have loaded the full set of
// professions. Five are enough for cells and nation data to be accepted; the upload is where the
// nation is refused.
TEST_F(NationTest, WithoutSixProfessionsNoUploadIsSent) {
  SendTable(RulesWorld::Terrains());
  SendTable(RulesWorld::Sciences());
  SendTable(RulesWorld::Resources());
  Bytes five = RulesWorld::Table(0x27, 5);
  for (int id = 1; id <= 5; ++id) five.U8(id).Text8("Worker").Text8("").Text8("");
  SendTable(five);
  SendTable(RulesWorld::Items());
  CellSpec cell = CellAt(1, 1);
  cell.people = {1, 1, 1, 1, 1};
  ASSERT_EQ(ApplyCells(CellRequest({cell})), 0);
  ASSERT_EQ(ApplyNation(NationRequest({})), 0);
  m_nation.m_firstCycle = 0;
  int length = 0;
  EXPECT_EQ(m_nation.BuildStatusUpload(length), nullptr);
  EXPECT_TRUE(m_log.Has("Invalid profession count: 5"));
}

}  // namespace
}  // namespace nation_test
