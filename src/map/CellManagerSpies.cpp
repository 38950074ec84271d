// Both sides of a spy mission into a cell, and the records of what spies know of nations.
// As the spied side the view rolls how far another nation's spy gets and sends its findings
// back; as the spying side it applies an outcome only for a spy of ours still outstanding in
// that cell, keeps one report per spied cell and shows it. The reports and the nation records
// each have a leaf lock: they are filled on the request processor's thread and copied for the
// user-interface thread under it.
#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "link/COutstandingActions.h"
#include "link/CWorldLink.h"
#include "map/CellManager.h"
#include "model/CCell.h"
#include "model/CCellInfo.h"
#include "model/CItemDef.h"
#include "model/CNation.h"
#include "model/CNationSpyRecord.h"
#include "model/CResourceDef.h"
#include "model/CRulesTables.h"
#include "model/CStockRecord.h"
#include "model/CTerrainDef.h"
#include "net/CWireReader.h"
#include "net/ResultCodes.h"
#include "model/NoticeRecords.h"
#include "platform/sys/Random.h"
#include "runtime/LogWriter.h"
#include "screen/CGameScreen.h"

namespace {

// Outcomes run from 0 to 7, and a higher level brings more findings.
constexpr int kMaxSpyLevel = 7;
// More draws than levels, so runs of 8 or 9 successes are folded into level 7.
constexpr int kMaxSpyDraws = 9;
// The answer to a spy sent to a cell that is not ours: nothing found, and nobody captured.
constexpr int kEmptyHandedLevel = 3;

// Big-endian fields of the findings block; two-byte figures are clamped to what they can hold.
void PutBE16(std::vector<unsigned char>& out, int value) {
  // The high byte goes first: 300 is written as 1, 44.
  const int v = std::clamp(value, 0, 0xFFFF);
  out.push_back(static_cast<unsigned char>(v >> 8));
  out.push_back(static_cast<unsigned char>(v));
}

void PutBE32(std::vector<unsigned char>& out, std::uint32_t v) {
  // Shifts of 24, 16, 8 and 0 write 258 as 0, 0, 1, 2.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

// The wire's two-byte figures reach 65535 but the report's fields are signed: 40000 is stored as
// 32767 instead of turning negative.
std::int16_t ToCellField(int value) { return static_cast<std::int16_t>(std::clamp(value, 0, 0x7FFF)); }

struct SpyOutcomeText {
  const char* outcome;
  int charge;          // resource points the capture costs
  const char* status;  // the status line's word on it, or null
};

// Levels 0 to 2 are captures and cost resource points; from 3 on the spy gets away and there is no
// charge or status text. OnSpyResult rejects levels above 7 before it asks.
SpyOutcomeText OutcomeOf(int level) {
  switch (level) {
    case 0: return {"Spy captured and confesses", 200, "An international incident arises when our spy confesses"};
    case 1: return {"Patriots end spy's career", 100, "Spy's grieving family is paid off"};
    case 2: return {"Spy captured but denies everything", 50, "Spy captured but keeps mouth shut and is exchanged"};
    case 3: return {"Spy returns empty-handed", 0, nullptr};
    case 4: return {"Local leader bribed", 0, nullptr};
    case 5: return {"Spy steals item inventory", 0, nullptr};
    case 6: return {"Spy successfully poses as advisor", 0, nullptr};
    case 7: return {"Economic advisor blackmailed", 0, nullptr};
    default: return {"", 0, nullptr};
  }
}

// The findings of an outcome as read from the wire, before they go into the report.
struct SpyFindings {
  // Plain ints hold the unsigned wire figures as read; OnSpyResult clamps them when it fills the
  // report.
  int total = 0, morale = 0;
  int people[CCell::kProfessions] = {};
  std::vector<std::pair<int, int>> items;  // item id, units
  int protection = 0, casualties = 0;
  int scrap = 0, food = 0;
  std::vector<int> resources;
};

// Reads the block after the owner's name as far as the level reaches; false when it ends early.
bool ReadFindings(CWireReader& r, int level, SpyFindings& f) {
  // The levels build on one another: a level 5 block holds the level 4 fields and then the items.
  // Order and widths must stay in step with BuildSpyFindings.
  if (level >= 4) {
    f.total = r.BE16();
    f.morale = r.BE16();
    // The second argument is the size of one entry in bytes: 1 here, 5 for an item with its id
    // byte and four bytes of units, 4 for a resource id.
    const size_t count = r.CapCount(r.BE32(), 1);
    for (size_t i = 0; i < count; ++i) {
      // Bytes beyond kProfessions are still read, though not stored, so that the next field starts
      // at the right place.
      const int people = r.U8();
      if (i < static_cast<size_t>(CCell::kProfessions)) f.people[i] = people;
    }
  }
  if (level >= 5) {
    const size_t count = r.CapCount(r.BE32(), 5);
    for (size_t i = 0; i < count; ++i) {
      const int id = r.U8();
      // Larger unit counts are cut to the highest int before the cast, which would otherwise make
      // them negative.
      f.items.emplace_back(id, static_cast<int>(std::min<std::uint32_t>(r.BE32(), 0x7FFFFFFF)));
    }
  }
  if (level >= 6) {
    f.protection = r.BE16();
    f.casualties = r.BE16();
  }
  if (level >= 7) {
    f.scrap = r.BE16();
    f.food = r.BE16();
    const size_t count = r.CapCount(r.BE32(), 4);
    for (size_t i = 0; i < count; ++i) f.resources.push_back(static_cast<int>(r.BE32()));
  }
  // One check at the end stands for the reads above; when it fails, the caller drops the findings
  // as a whole.
  return r.Ok();
}

}  // namespace

// ---- The stores ----

CCellInfo* CellManager::FindSpyReport(const CCellAddress& cell, bool create) {
  // The caller must hold m_spyReportLock for the search and for as long as it uses the pointer,
  // which leads into the shared store. CopySpyReport and OnSpyResult both do so.
  for (RWCollectable* member : m_spyReports) {
    auto* report = static_cast<CCellInfo*>(member);
    const CCellAddress& at = report->m_address;
    if (at.m_a == cell.m_a && at.m_b == cell.m_b && at.m_c == cell.m_c && at.m_d == cell.m_d) return report;
  }
  if (!create) return nullptr;
  auto* report = new (std::nothrow) CCellInfo(cell);
  if (report) m_spyReports.append(report);
  return report;
}

// Gives the caller a report of its own to use after the lock is released. Null means that there is
// no report or no memory for the copy.
std::unique_ptr<CCellInfo> CellManager::CopySpyReport(const CCellAddress& cell) {
  CLockScope scope(m_spyReportLock);
  const CCellInfo* report = FindSpyReport(cell, false);
  if (!report) return nullptr;
  return std::unique_ptr<CCellInfo>(new (std::nothrow) CCellInfo(*report));
}

// Looking up an unknown name adds a blank record for it, and a null name counts as the empty one.
// Null comes back just when memory runs out. The caller holds m_nationRecordLock.
CNationSpyRecord* CellManager::FindNationSpyRecord(const char* name) {
  const CString key(name ? name : "");
  for (RWCollectable* member : m_nationSpyRecords) {
    auto* record = static_cast<CNationSpyRecord*>(member);
    if (record->m_name.Text() == key) return record;
  }
  auto* record = new (std::nothrow) CNationSpyRecord(key.c_str());
  if (record) m_nationSpyRecords.append(record);
  return record;
}

// The update runs with the leaf lock held, so it must not take another lock. It is not called if
// the record could not be created.
void CellManager::UpdateNationSpyRecord(const char* name, const std::function<void(CNationSpyRecord&)>& update) {
  CLockScope scope(m_nationRecordLock);
  if (CNationSpyRecord* record = FindNationSpyRecord(name)) update(*record);
}

std::unique_ptr<CNationSpyRecord> CellManager::CopyNationSpyRecord(const char* name) {
  CLockScope scope(m_nationRecordLock);
  CNationSpyRecord* record = FindNationSpyRecord(name);
  return std::unique_ptr<CNationSpyRecord>(record ? new (std::nothrow) CNationSpyRecord(*record) : nullptr);
}

// Appends one copy per name, in the order of the names. If the store cannot supply a record, a
// blank one is made from the name; a name is left out just when its copy cannot be allocated.
void CellManager::GetNationSpyRecords(const RWOrdered& names, RWOrdered& out) {
  CLockScope scope(m_nationRecordLock);
  for (RWCollectable* member : names) {
    const CNationSpyRecord* record = FindNationSpyRecord(static_cast<CCollectableString*>(member)->Text().c_str());
    auto* copy = record ? new (std::nothrow) CNationSpyRecord(*record)
                        : new (std::nothrow) CNationSpyRecord(static_cast<CCollectableString*>(member)->Text().c_str());
    if (copy) out.append(copy);
  }
}

// ---- The spying side ----

void CellManager::SpyOnCurrentCell() {
  const CCellAddress cell = GetCurrentCell();
  if (cell.m_c < 0 || cell.m_d < 0) return;
  // A cell already reported on shows its stored report and no new spy is sent; that takes the
  // notice's answer in OnCellSpyInfoReply.
  if (std::unique_ptr<CCellInfo> report = CopySpyReport(cell)) {
    ShowCellSpyReport(*report);
    return;
  }
  if (m_worldLink && m_nation) m_worldLink->SendSpyToCell(cell, m_nation->GetStatistic(STAT_DIPLOMACY_RATING));
}

// Works in a fixed order: check the header, use up the outstanding spy, read the findings, charge
// for the outcome, store the report under its lock, then show a copy. Dropped messages change
// neither points nor reports.
int CellManager::OnSpyResult(const unsigned char* buffer, int offset, int length) {
  // A negative length counts as 0; cast directly to size_t it would become a huge one.
  CWireReader r(buffer + offset, static_cast<size_t>(std::max(length, 0)));
  // Proves that the four address bytes are there before CCellAddress is built from the raw buffer.
  if (!r.Skip(4)) {
    WriteLog("Spy outcome of %d bytes is too short. Dropped.", length);
    return RC_MISSING_INFO;
  }
  const CCellAddress cell(buffer + offset, 0);
  r.BE16();  // the server's copy of our id
  const int level = r.U8();
  r.BE32();  // the block's length; the level's fields delimit it
  if (!r.Ok()) {
    WriteLog("Spy outcome of %d bytes is too short. Dropped.", length);
    return RC_MISSING_INFO;
  }
  // Tested before Consume, so a message with a bad level does not use up the spy still out in the
  // cell.
  if (level > kMaxSpyLevel) {
    WriteLog("Spy outcome for %s at level %d is out of range. Dropped.", cell.Format().c_str(), level);
    return RC_NONE;
  }
  // Only a spy of ours still out in that cell has an outcome: anything else would let a peer
  // charge us at will.
  if (!m_worldLink || !m_worldLink->GetOutstandingActions().Consume(COutstandingActions::CELL_SPY,
                                                                     COutstandingActions::CellKey(cell))) {
    WriteLog("Spy outcome for %s without a spy of ours there. Dropped.", cell.Format().c_str());
    return RC_NONE;
  }
  // The owner's name may be missing altogether, as in the answer for a cell the other side does
  // not hold.
  const std::string owner = r.Remaining() > 0 ? r.Text8() : std::string();
  SpyFindings findings;
  // Findings that end early do not cancel the outcome: the charge, the status text and the
  // report's new line still follow.
  const bool complete = r.Ok() && ReadFindings(r, level, findings);
  if (!complete) WriteLog("Spy findings for %s end early; only the outcome is kept.", cell.Format().c_str());

  const SpyOutcomeText text = OutcomeOf(level);
  if (text.charge && m_nation) m_nation->AddResourcePoints(-text.charge);
  if (text.status && m_gameScreen) m_gameScreen->SetStatusText(text.status, false);
  if (text.charge) m_worldLink->MaybeReportSpyCapture(owner.c_str());
  char line[160];
  // Gives a line such as Yr.12: Spy returns empty-handed; without a nation the year is 0.
  std::snprintf(line, sizeof line, "Yr.%d: %s", m_nation ? m_nation->GetStatistic(STAT_YEAR) : 0, text.outcome);

  std::unique_ptr<CCellInfo> shown;
  {
    // Finding, filling and copying the report happen under one hold of the lock, so other threads
    // do not see it half filled.
    CLockScope scope(m_spyReportLock);
    CCellInfo* report = FindSpyReport(cell, true);
    if (!report) return RC_OUT_OF_MEMORY;
    report->Update(owner.c_str(), line);
    if (complete) {
      if (level >= 4) {
        report->m_total = ToCellField(findings.total);
        report->m_morale = ToCellField(findings.morale);
        for (int k = 0; k < CCell::kProfessions; ++k) report->m_people[k] = static_cast<std::uint8_t>(findings.people[k]);
      }
      if (level >= 5) {
        // The list is emptied first, so spying twice on a cell does not add the same items up. Ids
        // unknown to the rules are skipped.
        report->FreeItems();
        for (const auto& [id, units] : findings.items) {
          if (CItemDef* item = m_rules ? m_rules->GetItem(id) : nullptr) report->AddItem(item, units);
        }
      }
      if (level >= 6) {
        report->m_protection = ToCellField(findings.protection);
        report->m_battleCasualties = ToCellField(findings.casualties);
      }
      if (level >= 7) {
        report->m_scrapMined = ToCellField(findings.scrap);
        report->m_foodProduced = ToCellField(findings.food);
        for (int id : findings.resources) {
          // A resource our own nation does not know yet is left out of the report.
          CResourceDef* resource = m_rules ? m_rules->GetResource(id) : nullptr;
          // A resource listed already stays listed once.
          if (resource && m_nation && m_nation->IsResourceKnown(id)) report->AddDeposit(resource, 0);
        }
      }
    }
    // The copy lets ShowCellSpyReport run after the lock is released.
    shown.reset(new (std::nothrow) CCellInfo(*report));
  }
  if (shown) ShowCellSpyReport(*shown);
  return RC_NONE;
}

// Turns a report into the notice's parallel lists, where the same index links a profession or item
// with its count. The notice gets its own copy of the report, so the caller's may go away.
void CellManager::ShowCellSpyReport(const CCellInfo& report) {
  if (!m_gameScreen) return;
  auto* data = new (std::nothrow) CellSpyInfoData;
  if (!data) return;
  data->report.reset(new (std::nothrow) CCellInfo(report));
  if (!data->report) {
    delete data;
    return;
  }
  const int professions = m_rules ? m_rules->GetCount(CRulesTables::TABLE_PROFESSIONS) : 0;
  // Bounded by both the rules table and the report's array. Profession numbers start at 1 and the
  // array at 0, so people[0] belongs to profession 1.
  for (int k = 0; k < professions && k < CCell::kProfessions; ++k) {
    data->professions.push_back(m_rules->GetProfession(k + 1));
    data->professionCounts.push_back(report.m_people[k]);
  }
  CIterator* items = data->report->BeginItems();
  while (items->HasMore()) {
    const auto* row = static_cast<const CStockRow*>(items->Next());
    if (!row || !row->m_definition) continue;
    // Rows with the same definition are merged: two rows of 3 and 4 units show as one item with 7.
    auto known = std::find(data->items.begin(), data->items.end(), row->m_definition);
    if (known != data->items.end()) {
      data->itemCounts[known - data->items.begin()] += row->m_count;
    } else {
      data->items.push_back(row->m_definition);
      data->itemCounts.push_back(row->m_count);
    }
  }
  m_gameScreen->PostNotice(NT_CELL_SPY_INFO, data, this);
}

void CellManager::OnCellSpyInfoReply(const void* result) {
  const auto* answer = static_cast<const CellSpyInfoResult*>(result);
  if (!answer || !answer->spyAgain || !m_worldLink || !m_nation) return;
  // Sends the spy directly; going through SpyOnCurrentCell would just show the stored report
  // again.
  m_worldLink->SendSpyToCell(answer->cell, m_nation->GetStatistic(STAT_DIPLOMACY_RATING));
}

// ---- The spied side ----

int CellManager::OnForeignSpy(const unsigned char* buffer, int offset, int length) {
  // Expects four address bytes, a four-byte strength, a two-byte id and the sender's name. A
  // message that ends before the name is complete is dropped without an answer.
  CWireReader r(buffer + offset, static_cast<size_t>(std::max(length, 0)));
  if (!r.Skip(4)) {
    WriteLog("Foreign spy of %d bytes is too short. Dropped.", length);
    return RC_MISSING_INFO;
  }
  const CCellAddress target(buffer + offset, 0);
  const int strength = r.I32();
  // Ids stay unsigned, so that no peer passes for the own id -1.
  const int spyId = r.BE16();
  const std::string spyName = r.Text8();
  if (!r.Ok()) {
    WriteLog("Foreign spy of %d bytes is too short. Dropped.", length);
    return RC_MISSING_INFO;
  }
  if (!m_worldLink || !m_nation) return RC_NONE;
  bool held = false;
  {
    // Just the yes or no leaves this scope, so the locks are released before anything is sent.
    CNationAndWorldScope locks;
    held = m_nation->FindCell(target) != nullptr;
  }
  // The sender still gets an answer, with no block at all, so its outstanding spy is settled.
  if (!held) {
    m_worldLink->SendSpyOutcome(&target, spyId, kEmptyHandedLevel, nullptr, 0);
    return RC_NONE;
  }
  // A rating of 0 or less on either side counts as 1: no division by zero, no sure success.
  const double own = std::max(m_nation->GetStatistic(STAT_DIPLOMACY_RATING), 1);
  const double spy = std::max(strength, 1);
  // The chance that a draw stops the spy: an own rating of 60 against 40 gives 0.6, equal ratings
  // give 0.5.
  const double ratio = own / (own + spy);
  // The level is the number of draws in a row that beat the ratio. At 0.5 about half of the spies
  // fail at once with level 0, and about one in sixteen reaches level 4 or more.
  int level = 0;
  while (level < kMaxSpyDraws && plat::Rand() * (1.0 / plat::kRandMax) > ratio) ++level;
  level = std::min(level, kMaxSpyLevel);
  // At level 0 the spy confesses, so the players are told who sent it.
  if (level == 0) {
    char text[200];
    std::snprintf(text, sizeof text, "Spy sent by %s captured in %s", spyName.c_str(), target.Format().c_str());
    const CCollectableString message(text);
    m_worldLink->SendMessageToPlayers(&message);
  }
  std::vector<unsigned char> block;
  if (!BuildSpyFindings(target, level, block)) return RC_OUT_OF_MEMORY;
  m_worldLink->SendSpyOutcome(&target, spyId, level, block.data(), static_cast<int>(block.size()));
  return RC_NONE;
}

// Writes what ReadFindings reads on the other side, so fields, widths and order must change in
// both together. The caller has already checked the link and the nation.
bool CellManager::BuildSpyFindings(const CCellAddress& cell, int level, std::vector<unsigned char>& block) {
  const std::string owner = m_worldLink->GetPlayerName().Text().str();
  // The name's length is sent in one byte, so longer names are cut to 255 bytes.
  const size_t n = std::min<size_t>(owner.size(), 255);
  block.push_back(static_cast<unsigned char>(n));
  block.insert(block.end(), owner.begin(), owner.begin() + static_cast<std::ptrdiff_t>(n));
  if (level < 4) return true;
  CNationAndWorldScope locks;
  CCell* record = m_nation->FindCell(cell);
  // The locks were released after OnForeignSpy's check, so the cell may be gone by now. The block
  // then ends after the name, and the receiver keeps the outcome without findings.
  if (!record) return true;
  PutBE16(block, record->m_total);
  PutBE16(block, record->m_morale);
  PutBE32(block, CCell::kProfessions);
  for (std::uint8_t people : record->m_people) block.push_back(people);
  if (level >= 5) {
    // Collected first because the number of items goes out ahead of them.
    std::vector<std::pair<int, int>> items;
    CIterator* walk = record->BeginItems();
    while (walk->HasMore()) {
      const auto* row = static_cast<const CStockRow*>(walk->Next());
      if (row && row->m_definition) items.emplace_back(row->m_definition->m_id, row->m_count);
    }
    PutBE32(block, static_cast<std::uint32_t>(items.size()));
    for (const auto& [id, units] : items) {
      block.push_back(static_cast<unsigned char>(id));
      // A negative count is sent as 0; cast to unsigned it would arrive as a huge amount.
      PutBE32(block, static_cast<std::uint32_t>(std::max(units, 0)));
    }
  }
  if (level >= 6) {
    PutBE16(block, record->m_protection);
    PutBE16(block, record->m_battleCasualties);
  }
  if (level >= 7) {
    PutBE16(block, record->m_scrapMined);
    PutBE16(block, record->m_foodProduced);
    std::vector<int> mined;
    // Deposits are reported just when they are being worked: the cell needs miners and the deposit
    // workers of its own. A deposit with 0 workers stays hidden from the spy.
    if (record->m_people[CCell::MINER] > 0) {
      for (int i = 0; i < record->DepositCount(); ++i) {
        const CStockRecord* row = record->DepositAt(i);
        if (row && row->m_definition && row->m_workers > 0) mined.push_back(row->m_definition->m_id);
      }
    }
    // Written even when nothing is mined, because at level 7 the reader expects a count, here 0.
    PutBE32(block, static_cast<std::uint32_t>(mined.size()));
    for (int id : mined) PutBE32(block, static_cast<std::uint32_t>(id));
  }
  return true;
}
