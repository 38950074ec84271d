// Spies: sending them into cells and nations, answering another nation's investigation, and the
// nation spy reports both ways; nation names and the nation chooser. The spied client decides
// what an investigation learns and reports it; a report is taken only for an investigation of
// ours still outstanding, and our own figures go out only in answer to such a report or to a
// capture of ours.
#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "link/CWorldLink.h"
#include "link/DescribeGoodsList.h"
#include "link/CViewRequests.h"
#include "model/CCellAddress.h"
#include "model/CItemDef.h"
#include "model/CNation.h"
#include "model/CNationSpyRecord.h"
#include "model/CResourceDef.h"
#include "model/CRulesTables.h"
#include "model/CScienceDef.h"
#include "model/CStockRecord.h"
#include "model/SoundNumbers.h"
#include "net/CWireReader.h"
#include "net/CWireWriter.h"
#include "net/ResultCodes.h"
#include "model/NoticeRecords.h"
#include "platform/sys/Random.h"
#include "runtime/LogWriter.h"
#include "model/CScreenPort.h"
#include "model/CNewsTicker.h"

namespace {

constexpr int kSpyResourceCost = 1000;
constexpr int kSpyDiplomacyCost = 100;
constexpr int kReportSeconds = 30;
// A level carries two facts: 0 to 3 tell how much an escaped spy learned, 4 to 7 the same depths
// for a captured one. Level % 4 gives the category either way and level - 4 the depth of the
// confession; 6 is a capture at depth 2, resources.
constexpr int kMaxReportLevel = 7;
const char* const kReportCategoryWords[] = {"statistics", "sciences", "resources", "treasury items"};

// The nation's figures in report order: statistics 2, 3, 1, 35, 13, 27, 36, 8.
constexpr int kReportStatistics[] = {
    CStatisticSource::STAT_POPULATION,   CStatisticSource::STAT_RESOURCE_POINTS,
    CStatisticSource::STAT_FOOD_RESERVE, CStatisticSource::STAT_DIPLOMACY_RATING,
    CStatisticSource::STAT_CELLS,        CStatisticSource::STAT_MORALE_PERCENT,
    CStatisticSource::STAT_YEAR,         CStatisticSource::STAT_SCRAP_STOCK};

// A rating from a peer or our own: 0 or less counts as 1.
double Rating(int value) { return value > 0 ? value : 1.0; }

double Draw() { return plat::Rand() / static_cast<double>(plat::kRandMax); }

// " statistics", " sciences" ...: the category of the level as a one-element goods list.
std::string CategoryText(int level) {
  // The list holds a pointer to the local word, so both must live until DescribeGoodsList is done.
  // Level 5 gives index 1 and " sciences"; a level outside 0 to 7 leaves the list empty and the
  // result is " nothing".
  RWOrdered words;
  CCollectableString word(level >= 0 && level <= kMaxReportLevel ? kReportCategoryWords[level % 4] : "");
  if (level >= 0 && level <= kMaxReportLevel) words.append(&word);
  CCollectableString text;
  DescribeGoodsList(words, &text);
  return text.Text().str();
}

// One report as read from the wire, its definitions already looked up.
struct ReadReport {
  // OnSpyReport reads FIGURE_COUNT values here while SendNationReport writes eight statistics and
  // four territory bounds, so the constant has to be twelve, in that order, or the lists after
  // them are read from the wrong place.
  std::int32_t figures[CNationSpyRecord::FIGURE_COUNT] = {};
  std::vector<std::pair<CDefinition*, int>> sciences, resources, items;
};

// Reads a count and that many pairs of I32, a definition's number and its value; the 8 given to
// CapCount is the size of one pair. Both numbers are read before the lookup, so that a skipped
// pair still moves the reader to the next.
template <class Lookup>
void ReadPairs(CWireReader& r, std::vector<std::pair<CDefinition*, int>>& out, Lookup lookup) {
  const size_t count = r.CapCount(r.BE32(), 8);
  for (size_t i = 0; i < count; ++i) {
    const int id = r.I32();
    const int value = r.I32();
    // A pair naming no definition of the rules is skipped.
    if (CDefinition* definition = lookup(id)) out.emplace_back(definition, value);
  }
}

// The list owns its rows: the old ones are destroyed, and each new one belongs to it from the
// append on. Definitions are merely pointed to. A row that cannot be allocated is left out and the
// rest still go in.
template <class Row>
void ReplaceRows(COwningList& list, const std::vector<std::pair<CDefinition*, int>>& pairs) {
  list.clearAndDestroy();
  for (const auto& [definition, count] : pairs) {
    auto* row = new (std::nothrow) Row;
    if (!row) continue;
    row->m_definition = definition;
    row->m_count = count;
    list.append(row);
  }
}

}  // namespace

// ---- Sending spies ----

bool CWorldLink::PaySpy() {
  if (!m_nation) return false;
  if (!m_nation->TrySpendResourcePoints(kSpyResourceCost)) {
    if (m_gameScreen) m_gameScreen->SetStatusText("Not enough resource points to pay spy.", true);
    return false;
  }
  if (!m_nation->TrySpendDiplomacyPoints(kSpyDiplomacyCost)) {
    // The resource points stay spent.
    if (m_gameScreen) m_gameScreen->SetStatusText("Not enough diplomacy points to pay spy. ", true);
    return false;
  }
  return true;
}

int CWorldLink::SpyOnCell(const CCellAddress& cell) {
  return SendSpyToCell(cell, m_nation ? m_nation->GetStatistic(CStatisticSource::STAT_DIPLOMACY_RATING) : 0);
}

int CWorldLink::SendSpyToCell(const CCellAddress& cell, int rating) {
  if (!PaySpy()) return 0;
  CWireWriter w(NR_SPY_CELL);
  w.U8(static_cast<std::uint8_t>(cell.m_a)).U8(static_cast<std::uint8_t>(cell.m_b));
  w.U8(static_cast<std::uint8_t>(cell.m_c)).U8(static_cast<std::uint8_t>(cell.m_d)).I32(rating);
  // Outstanding before it leaves: the outcome may come back before this thread goes on.
  const std::uint32_t key = COutstandingActions::CellKey(cell);
  m_outstanding.Record(COutstandingActions::CELL_SPY, key);
  // Nothing went out, so no outcome is due: the entry is taken back, or it would let a later
  // unasked outcome through.
  if (SendBytes(w.Bytes().data(), static_cast<int>(w.Length()), 1) != 0) {
    m_outstanding.Consume(COutstandingActions::CELL_SPY, key);
    if (m_gameScreen) m_gameScreen->SetStatusText(ResultCodeText(RC_OUT_OF_MEMORY), true);
    return 1;
  }
  if (m_gameScreen) {
    m_gameScreen->SetStatusText((std::string("Sent spy into cell ") + cell.Format().c_str()).c_str(), false);
    m_gameScreen->PlaySound(SOUND_SPY);
  }
  return 0;
}

int CWorldLink::SpyOnNation(int id, int rating) {
  if (!PaySpy()) return 0;
  CWireWriter w(NR_SPY_NATION);
  // OnNationSpied reads the spying nation from the first field, which leaves here as 0, and the
  // investigated one from the second.
  w.BE16(0).BE16(static_cast<std::uint16_t>(id)).I32(rating);
  // Cut to 16 bits like the number on the wire, because OnSpyReport looks the entry up by the
  // 16-bit number it reads back.
  const std::uint32_t key = static_cast<std::uint16_t>(id);
  m_outstanding.Record(COutstandingActions::NATION_SPY, key);
  if (SendBytes(w.Bytes().data(), static_cast<int>(w.Length()), 1) != 0) {
    m_outstanding.Consume(COutstandingActions::NATION_SPY, key);
    if (m_gameScreen) m_gameScreen->SetStatusText(ResultCodeText(RC_OUT_OF_MEMORY), true);
    return 1;
  }
  if (m_gameScreen) {
    const std::string text = std::string("Sent spy to investigate nation led by ") + GetNationName(id).Text().c_str();
    m_gameScreen->SetStatusText(text.c_str(), false);
  }
  return 0;
}

// ---- Another nation's investigation ----

int CWorldLink::OnNationSpied(const unsigned char* data, int offset, int length) {
  // A negative length becomes 0; cast straight to size_t it would turn into a huge one and let the
  // reader run past the data.
  CWireReader r(data + offset, static_cast<size_t>(std::max(length, 0)));
  const int spying = r.BE16();
  const int investigated = r.BE16();
  const int strength = r.I32();
  if (!r.Ok()) {
    WriteLog("Nation investigation of %d bytes is too short. Dropped.", length);
    return RC_MISSING_INFO;
  }
  // The odds follow the share of each rating. With theirs 300 and ours 100, p is 0.25 and q 0.75,
  // so the spy escapes about three times in four. Rating keeps both at 1 or more, so the sum is
  // never 0.
  const double theirs = Rating(strength);
  const double ours = Rating(m_nation ? m_nation->GetStatistic(CStatisticSource::STAT_DIPLOMACY_RATING) : 0);
  const double p = ours / (theirs + ours);
  const double q = 1.0 - p;
  const bool escaped = Draw() < q;
  const double threshold = escaped ? p : q;
  int level = 0;
  // Up to three steps, ended by the first draw below the threshold. With p 0.25 an escaped spy
  // passes each step at about 0.75 and reaches level 3 about 0.42 of the time; a captured one
  // passes each at about 0.25. The stronger side thus gains twice.
  for (int draw = 0; draw < 3 && Draw() >= threshold; ++draw) ++level;
  const int result = escaped ? level : level + 4;
  if (!escaped) {
    // Their confession of our nation is welcome once, in answer to this capture.
    m_outstanding.Record(COutstandingActions::CAPTURED_SPY, static_cast<std::uint16_t>(spying));
    const std::string text = std::string("Spy sent by ") + GetNationName(spying).Text().c_str() +
                             " has been captured by " + GetPlayerName().Text().c_str() + ".";
    const CCollectableString message(text.c_str());
    SendMessageToPlayers(&message);
  }
  // A captured spy still gets its report under flag 1, at level 4 to 7 and without figures; that
  // report makes the sender answer with a confession.
  return SendNationReport(investigated, spying, 1, result);
}

// Levels add up: 0 sends the statistics and territory, 1 adds the sciences, 2 the resources and 3
// the treasury items, each list led by its count. OnSpyReport reads in this very order. A level
// out of range, or no nation, leaves the block empty and still sends the report.
int CWorldLink::SendNationReport(int about, int to, int flag, int level) {
  std::vector<unsigned char> block;
  if (level >= 0 && level <= CNationSpyRecord::kMaxLevel && m_nation) {
    CWireWriter w(0);
    {
      // The rows listed are the nation's own: read under its lock.
      CLockScope nation(NationLock);
      for (int statistic : kReportStatistics) w.I32(m_nation->GetStatistic(statistic));
      const CTerritoryBounds bounds = m_nation->GetTerritoryBounds();
      w.I32(bounds.minX).I32(bounds.minY).I32(bounds.width).I32(bounds.height);
      if (level >= 1) {
        RWOrdered sciences;
        m_nation->CopyKnownSciences(sciences);
        w.BE32(static_cast<std::uint32_t>(sciences.entries()));
        for (RWCollectable* member : sciences) {
          const int id = static_cast<CStockRecord*>(member)->m_definition->m_id;
          w.I32(id).I32(m_nation->GetScienceLevel(id));
        }
      }
      auto writeRows = [&w](const RWOrdered& rows) {
        w.BE32(static_cast<std::uint32_t>(rows.entries()));
        for (RWCollectable* member : rows) {
          const auto* row = static_cast<CStockRecord*>(member);
          w.I32(row->m_definition->m_id).I32(row->m_count);
        }
      };
      if (level >= 2) {
        RWOrdered resources;
        m_nation->ListOwnedResources(resources, 0);
        writeRows(resources);
      }
      if (level >= 3) {
        RWOrdered items;
        m_nation->ListOwnedItems(items);
        writeRows(items);
      }
    }
    // A CWireWriter starts with its message code, here just a 0; the block goes inside another
    // message, so that byte is dropped.
    block.assign(w.Bytes().begin() + 1, w.Bytes().end());
  }
  return SendSpyReport(about, to, flag, level, block.data(), static_cast<int>(block.size()));
}

int CWorldLink::SendSpyReport(int about, int to, int flag, int level, const unsigned char* block, int length) {
  // An empty vector may hand over a null pointer, which is fine with length 0; a length without
  // bytes is refused before anything is written.
  if (length < 0 || (length > 0 && !block)) return 1;
  CWireWriter w(NR_SPY_REPORT);
  w.BE16(static_cast<std::uint16_t>(about)).BE16(static_cast<std::uint16_t>(to));
  w.U8(flag ? 1 : 0).U8(static_cast<std::uint8_t>(level)).BE32(static_cast<std::uint32_t>(length));
  w.Bytes(block, static_cast<size_t>(length));
  return SendBytes(w.Bytes().data(), static_cast<int>(w.Length()), 1);
}

// ---- Nation spy reports ----

int CWorldLink::OnSpyReport(const unsigned char* data, int offset, int length) {
  CWireReader r(data + offset, static_cast<size_t>(std::max(length, 0)));
  const int about = r.BE16();
  const int to = r.BE16();
  const int flag = r.U8() ? 1 : 0;
  const int level = r.U8();
  r.BE32();  // the block's length; its counts delimit it
  if (!r.Ok()) {
    WriteLog("Spy report of %d bytes is too short. Dropped.", length);
    return RC_MISSING_INFO;
  }
  // Tested before the entry is consumed, so a report out of range does not use up the
  // investigation.
  if (level > kMaxReportLevel) {
    WriteLog("Spy report about nation %d at level %d is out of range. Dropped.", about, level);
    return RC_NONE;
  }
  // An answer to an investigation of ours, or the confession of a spy we captured; nothing
  // else is taken, and nothing else makes us reveal our own nation.
  const int kind = flag ? COutstandingActions::NATION_SPY : COutstandingActions::CAPTURED_SPY;
  // Consuming lets one report through for each recorded action: a second copy finds no entry and
  // is dropped.
  if (!m_outstanding.Consume(kind, static_cast<std::uint16_t>(about))) {
    WriteLog("Spy report about nation %d that no action of ours awaits. Dropped.", about);
    return RC_NONE;
  }
  const bool ok = level <= CNationSpyRecord::kMaxLevel;
  ReadReport report;
  if (ok) {
    for (std::int32_t& figure : report.figures) figure = r.I32();
    if (level >= 1) ReadPairs(r, report.sciences, [this](int id) { return m_rules ? m_rules->GetScience(id) : nullptr; });
    if (level >= 2) ReadPairs(r, report.resources, [this](int id) { return m_rules ? m_rules->GetResource(id) : nullptr; });
    if (level >= 3) ReadPairs(r, report.items, [this](int id) { return m_rules ? m_rules->GetItem(id) : nullptr; });
    // Still before the spy record is touched, so a report that breaks off leaves the earlier one
    // whole.
    if (!r.Ok()) {
      WriteLog("Spy report about nation %d ends early. Dropped.", about);
      return RC_MISSING_INFO;
    }
  }
  const CCollectableString name = GetNationName(about);
  // Picked by flag and ok. Flag 1 at level 2 in year 40 gives "Our spy returns with resources in
  // year 40."; level 6 gives "Our spy was captured and reveals resources in year 40."
  static const char* const kOpenings[2][2] = {{"Their spy steals", "Their spy was captured and reveals"},
                                              {"Our spy was captured and reveals", "Our spy returns with"}};
  char year[32];
  std::snprintf(year, sizeof year, " in year %d.", m_nation ? m_nation->GetStatistic(CStatisticSource::STAT_YEAR) : 0);
  const std::string sentence = std::string(kOpenings[flag][ok ? 1 : 0]) + CategoryText(level) + year;
  if (flag && !ok) MaybeReportSpyCapture(name.Text().c_str());
  {
    CLockScope scope(m_spyReportLock);
    if (m_cellManager) {
      m_cellManager->UpdateNationSpyRecord(name.Text().c_str(), [&](CNationSpyRecord& record) {
        record.m_reportText.SetText(sentence.c_str());
        if (!ok) return;
        // The depth reached before is kept: a level 1 report after a level 3 one leaves 3, since
        // the resources and items lists still stand.
        record.m_level = static_cast<std::uint8_t>(std::max<int>(record.m_level, level));
        std::copy(std::begin(report.figures), std::end(report.figures), record.m_figures);
        // A list beyond the report's level keeps what an earlier report put there.
        if (level >= 1) ReplaceRows<CStockRow>(record.m_sciences, report.sciences);
        if (level >= 2) ReplaceRows<CStockEntry>(record.m_resources, report.resources);
        if (level >= 3) ReplaceRows<CStockRow>(record.m_items, report.items);
      });
    }
  }
  if (ok) {
    const std::string text = std::string(flag ? "Spy returns with information on " : "Captured spy supplies information on ") +
                             name.Text().c_str();
    // The event passes to AnnounceSpyReport, which frees it or hands it on. If it could not be
    // allocated the line still appears, without a receiver for it.
    AnnounceSpyReport(text, PALETTERGB(0, 255, 0), new (std::nothrow) TickerEvent{TE_NATION, about, {}});
    return RC_NONE;
  }
  const std::string text = flag ? std::string("Spy captured and turned by ") + name.Text().c_str()
                                : std::string("Spy from ") + name.Text().c_str() + " escapes with information";
  AnnounceSpyReport(text, PALETTERGB(255, 0, 0), nullptr);
  // When our spy was turned, our own nation becomes the subject: to and about change places, flag
  // 0 marks a confession, and level 6 becomes 2. The other side accepts it through the entry it
  // recorded at the capture.
  SendNationReport(to, about, 0, level - 4);
  return RC_NONE;
}

// Takes over the record: without a ticker it is deleted here, which is harmless for null. This
// link is named as receiver only when there is a record to go with the line.
void CWorldLink::AnnounceSpyReport(const std::string& text, COLORREF colour, TickerEvent* record) {
  CNewsTicker* ticker = m_gameScreen ? m_gameScreen->GetNewsTicker() : nullptr;
  if (!ticker) {
    delete record;
    return;
  }
  m_gameScreen->PlaySound(SOUND_TELETYPE);
  const CCollectableString line(text.c_str());
  ticker->AddMessage(&line, colour, kReportSeconds, record ? this : nullptr, record);
}

// ---- Nation names and the nation chooser ----

CCollectableString CWorldLink::GetNationName(int id) {
  if (id >= 0) {
    CLockScope scope(m_contactLock);
    const size_t n = std::min(m_contactIds.entries(), m_contactNames.entries());
    for (size_t i = 0; i < n; ++i) {
      if (static_cast<RWCollectableInt*>(m_contactIds.at(i))->value() == id) {
        return *static_cast<CCollectableString*>(m_contactNames.at(i));
      }
    }
  }
  return CCollectableString(id < 0 ? "Unknown" : "Outlander");
}

void CWorldLink::OpenNationChooser(int id) {
  if (!m_gameScreen || !m_nation) return;
  auto* data = new (std::nothrow) NationsData{id, m_nation->GetStatistic(CStatisticSource::STAT_DIPLOMACY_POINTS),
                                              m_nation->GetStatistic(CStatisticSource::STAT_RESOURCE_POINTS)};
  if (!data) return;
  // Paired with the ResumeSimulation at the end of OnNationsAnswer. The data are allocated first,
  // so a failure there leaves the nation running.
  m_nation->SuspendSimulation();
  m_gameScreen->PostNotice(NT_NATIONS, data, this);
}

// A null answer counts as no action. A spy goes to each nation chosen, sabotage and an offer to
// the first alone.
void CWorldLink::OnNationsAnswer(const NationsResult* answer) {
  int target = -1;
  const int action = answer ? answer->action : NationsResult::ACTION_NONE;
  if (answer && !answer->nations.empty()) {
    CLockScope scope(m_contactLock);
    target = answer->nations.front();
    if (action == NationsResult::ACTION_SPY) {
      const int rating = m_nation ? m_nation->GetStatistic(CStatisticSource::STAT_DIPLOMACY_RATING) : 0;
      // SpyOnNation calls GetNationName, which takes m_contactLock again, so the lock must let its
      // own thread in twice.
      for (int id : answer->nations) SpyOnNation(id, rating);
    }
  }
  if (target >= 0 && action == NationsResult::ACTION_SABOTAGE) OpenSabotagePanel(target);
  if (target >= 0 && action == NationsResult::ACTION_OFFER) OpenOfferPanel(target);
  // Reached on every path, a null answer included; an early return above would leave the nation
  // suspended.
  if (m_nation) m_nation->ResumeSimulation();
}
