// Sabotage: the saboteur sent with its jobs and goods to steal, suffered by the target's client
// (which draws what succeeds, applies it to its own nation and answers), and its return. A
// return is applied only for a saboteur of ours still out against that nation, and never for
// more than it was sent for.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "link/CSuspendedSimulation.h"
#include "link/CWorldLink.h"
#include "link/DescribeGoodsList.h"
#include "link/CViewRequests.h"
#include "model/CFoodDef.h"
#include "model/CDefinition.h"
#include "model/CGoodsInfo.h"
#include "model/CNation.h"
#include "model/CNationSpyRecord.h"
#include "model/COwningList.h"
#include "model/CStockRecord.h"
#include "net/CWireReader.h"
#include "net/CWireWriter.h"
#include "net/ResultCodes.h"
#include "model/NoticeRecords.h"
#include "platform/sys/Random.h"
#include "runtime/LogWriter.h"
#include "model/CScreenPort.h"

namespace {

constexpr int kSaboteurDiplomacyCost = 200;
constexpr size_t kSabotageEntryBytes = 6;  // kind, id, count
const char* const kJobWords[JOB_COUNT] = {"epidemics", "riots", "famine", "corruption"};
// Categories of stolen goods by goods kind 1..5.
const char* const kStolenGoodsWords[] = {"item(s)", "resource(s)", "food", "science(s)", "resource point(s)"};

double SabotageDraw() { return plat::Rand() / static_cast<double>(plat::kRandMax); }

double SabotageRating(int value) { return value > 0 ? value : 1.0; }

// Texts joined as running text into `text`.
void AppendList(const std::vector<std::string>& words, std::string& text) {
  RWOrdered list;
  std::vector<CCollectableString> strings(words.begin(), words.end());
  for (CCollectableString& word : strings) list.append(&word);
  CCollectableString joined;
  DescribeGoodsList(list, &joined);
  text += joined.Text().c_str();
}

// What the sabotage did, as the ticker's short line and the message's long one.
struct SabotageTexts {
  std::vector<std::string> jobs;
  std::vector<std::string> lines;
  std::array<bool, 5> categories{};

  void AddGoods(int kind, const CDefinition& definition, int amount, int levels) {
    char line[160];
    switch (kind) {
      case GOODS_ITEM:
        std::snprintf(line, sizeof line, "%d %s%s", amount, definition.Name(), amount > 1 ? "s" : "");
        break;
      case GOODS_RESOURCE:
        std::snprintf(line, sizeof line, "%d unit(s) of %s", amount, definition.Name());
        break;
      case GOODS_FOOD:
        std::snprintf(line, sizeof line, "%d unit(s) of food", amount);
        break;
      case GOODS_SCIENCE:
        std::snprintf(line, sizeof line, "%d level(s) of %s", levels, definition.Name());
        break;
      case GOODS_RESOURCE_POINTS:
        std::snprintf(line, sizeof line, "%d resource point(s)", amount);
        break;
      default:
        return;
    }
    lines.emplace_back(line);
    categories[static_cast<size_t>(kind - 1)] = true;
  }
  // The opening, the jobs, then `stole`; the ticker's line ends with the categories, the
  // message with the goods and a period.
  void Finish(std::string opening, const char* stole, std::string& ticker, std::string& message) const {
    AppendList(jobs, opening);
    opening += ".";
    opening += stole;
    ticker = message = opening;
    AppendList(lines, message);
    message += ".";
    std::vector<std::string> kinds;
    for (size_t i = 0; i < categories.size(); ++i) {
      if (categories[i]) kinds.emplace_back(kStolenGoodsWords[i]);
    }
    AppendList(kinds, ticker);
  }
};

struct ReadSabotage {
  int first = 0, second = 0;
  std::array<int, JOB_COUNT> jobs{};
  std::vector<CWorldLink::GoodsLine> goods;
};

// The fields after the two ids (and the rating or the reserved byte): jobs, count, goods.
bool ReadJobsAndGoods(CWireReader& r, ReadSabotage& out) {
  for (int& job : out.jobs) job = r.U8();
  const std::uint32_t n = r.BE32();
  // A count the request cannot hold is malformed; nothing is sized by it before this test.
  if (!r.Ok() || n > r.Remaining() / kSabotageEntryBytes) return false;
  out.goods.resize(n);
  for (CWorldLink::GoodsLine& line : out.goods) {
    line.kind = r.U8();
    line.id = r.U8();
    line.count = r.I32();
  }
  return r.Ok();
}

}  // namespace

// ---- Sending saboteurs ----

void CWorldLink::OpenSabotagePanel(int id) {
  if (!m_gameScreen || !m_nation) return;
  const CCollectableString name = GetNationName(id);
  std::unique_ptr<CNationSpyRecord> record;
  if (m_cellManager) record = m_cellManager->CopyNationSpyRecord(name.Text().c_str());
  if (!record) record.reset(new (std::nothrow) CNationSpyRecord(name.Text().c_str()));
  OwnedList stealable(new (std::nothrow) COwningList(16));
  if (!record || !stealable) return;
  auto add = [&stealable](CDefinition* definition, int count) {
    auto* entry = new (std::nothrow) CStockEntry;
    if (!entry) return;
    entry->m_definition = definition;
    entry->m_count = count;
    stealable->append(entry);
  };
  add(GetResourcePointsDef(), record->m_figures[CNationSpyRecord::RESOURCE_POINTS]);
  add(GetFoodDef(), record->m_figures[CNationSpyRecord::FOOD]);
  // Items are never offered for theft.
  if (record->m_level >= 1) {
    for (RWCollectable* member : record->m_sciences) {
      add(static_cast<CStockRecord*>(member)->m_definition, static_cast<CStockRecord*>(member)->m_count);
    }
  }
  if (record->m_level >= 2) {
    for (RWCollectable* member : record->m_resources) {
      add(static_cast<CStockRecord*>(member)->m_definition, static_cast<CStockRecord*>(member)->m_count);
    }
  }
  auto* data = new (std::nothrow) SabotageData{std::move(record), std::move(stealable), id,
                                               m_nation->GetStatistic(CStatisticSource::STAT_RESOURCE_POINTS)};
  if (!data) return;
  // The notice's answer resumes it.
  m_nation->SuspendSimulation();
  m_gameScreen->PostNotice(NT_SABOTAGE, data, this);
}

int CWorldLink::SendSaboteurs(const std::array<int, 4>& jobs, const RWOrdered& goods, int cost, int id) {
  if (!m_nation) return 1;
  // A negative cost would pay the player for the mission.
  cost = std::max(cost, 0);
  char text[96];
  if (!m_nation->TrySpendDiplomacyPoints(kSaboteurDiplomacyCost)) {
    std::snprintf(text, sizeof text, "You need %d diplomacy points to send saboteurs!", kSaboteurDiplomacyCost);
    if (m_gameScreen) m_gameScreen->ShowError(text);
    return 0;
  }
  if (!m_nation->TrySpendResourcePoints(cost)) {
    // The diplomacy points stay spent.
    std::snprintf(text, sizeof text, "You need %d resource points to pay saboteurs!", cost);
    if (m_gameScreen) m_gameScreen->ShowError(text);
    return 0;
  }
  CWireWriter w(NR_SABOTAGE);
  w.BE16(0).BE16(static_cast<std::uint16_t>(id)).I32(m_nation->GetStatistic(CStatisticSource::STAT_DIPLOMACY_RATING));
  // What was asked, kept to hold the return to it: the jobs, then kind, id and count per goods.
  std::vector<int> asked;
  for (int job : jobs) {
    w.U8(job > 0 ? 1 : 0);
    asked.push_back(job > 0 ? 1 : 0);
  }
  w.BE32(static_cast<std::uint32_t>(goods.entries()));
  for (RWCollectable* member : goods) {
    const auto* entry = static_cast<const CStockEntry*>(member);
    const auto* info = dynamic_cast<const CGoodsInfo*>(entry->m_definition);
    const int kind = info ? info->GetKind() : 0;
    const int goodsId = info ? info->GetId() : 0;
    w.U8(static_cast<std::uint8_t>(kind)).U8(static_cast<std::uint8_t>(goodsId)).I32(entry->m_count);
    asked.insert(asked.end(), {kind, goodsId & 0xFF, entry->m_count});
  }
  const std::uint32_t target = static_cast<std::uint16_t>(id);
  m_outstanding.Record(COutstandingActions::SABOTAGE, target, 0, asked);
  if (SendBytes(w.Bytes().data(), static_cast<int>(w.Length()), 1) != 0) {
    m_outstanding.ConsumeIf(COutstandingActions::SABOTAGE, target, COutstandingActions::SameDetails(asked));
    return 1;
  }
  if (m_gameScreen) m_gameScreen->SetStatusText("Sending saboteur...", false);
  return 0;
}

void CWorldLink::OnSabotageAnswer(const SabotageResult* answer) {
  if (answer && answer->accepted) {
    const RWOrdered none;
    SendSaboteurs(answer->jobs, answer->steal ? *answer->steal : none, answer->cost, answer->targetPlayerId);
  }
  if (m_nation) m_nation->ResumeSimulation();
}

// ---- Another nation's saboteur ----

int CWorldLink::OnSabotage(const unsigned char* data, int offset, int length) {
  CSuspendedSimulation suspended(m_nation);
  CWireReader r(data + offset, static_cast<size_t>(std::max(length, 0)));
  ReadSabotage request;
  request.first = r.BE16();
  request.second = r.BE16();
  const int rating = r.I32();
  if (!ReadJobsAndGoods(r, request)) {
    WriteLog("Saboteur of %d bytes is malformed. Dropped.", length);
    return RC_MISSING_INFO;
  }
  const int saboteur = request.first;
  const double theirs = SabotageRating(rating);
  const double ours = SabotageRating(m_nation ? m_nation->GetStatistic(CStatisticSource::STAT_DIPLOMACY_RATING) : 0);
  const double q = 1.0 - ours / (theirs + ours);
  std::array<int, JOB_COUNT> succeeded{};
  for (size_t i = 0; i < succeeded.size(); ++i) succeeded[i] = request.jobs[i] != 0 && SabotageDraw() < q ? 1 : 0;
  std::vector<GoodsLine> stolen;
  for (const GoodsLine& wanted : request.goods) {
    const double f = SabotageDraw() < q ? SabotageDraw() : 0.0;
    int available = 0;
    if (m_nation) {
      switch (wanted.kind) {
        case GOODS_ITEM: available = m_nation->GetItemStock(wanted.id); break;
        case GOODS_RESOURCE: available = m_nation->GetResourceStock(wanted.id); break;
        case GOODS_FOOD: available = m_nation->GetStatistic(CStatisticSource::STAT_FOOD_RESERVE); break;
        case GOODS_SCIENCE: available = m_nation->GetScienceLevel(wanted.id); break;
        case GOODS_RESOURCE_POINTS: available = m_nation->GetStatistic(CStatisticSource::STAT_RESOURCE_POINTS); break;
        default: break;
      }
    }
    // Nothing is taken of a count of 0 or less, nor of what is not there.
    const int amount = wanted.count > 0 ? static_cast<int>(std::min(wanted.count, available) * f) : 0;
    stolen.push_back({wanted.kind, wanted.id, std::max(amount, 0)});
  }

  SabotageTexts texts;
  if (m_nation) {
    if (succeeded[JOB_EPIDEMIC] && m_nation->StartEpidemic()) texts.jobs.emplace_back(kJobWords[JOB_EPIDEMIC]);
    if (succeeded[JOB_RIOT] && m_nation->StartRiot()) texts.jobs.emplace_back(kJobWords[JOB_RIOT]);
    if (succeeded[JOB_DESTROY_FOOD] && m_nation->LoseFood()) texts.jobs.emplace_back(kJobWords[JOB_DESTROY_FOOD]);
    if (succeeded[JOB_DESTROY_RESOURCES] && m_nation->LoseResourcePoints()) {
      texts.jobs.emplace_back(kJobWords[JOB_DESTROY_RESOURCES]);
    }
  }
  // The thief is told what was taken, after the destroy jobs above had their share.
  for (GoodsLine& line : stolen) {
    CDefinition* definition = line.count > 0 ? FindGoods(line.kind, line.id) : nullptr;
    if (!definition) {
      line.count = 0;
      continue;
    }
    // A science is learnt by the thief; the victim keeps its level.
    if (line.kind != GOODS_SCIENCE) line.count = TakeGoods(definition, line.kind, line.count);
    if (line.count > 0) texts.AddGoods(line.kind, *definition, line.count, line.count);
  }
  std::string ticker, message;
  texts.Finish(std::string(GetNationName(saboteur).Text().c_str()) +
                   " has attempted to sabotage our nation! The saboteur caused the following:",
               " The saboteur stole the following:", ticker, message);
  AnnounceSpyReport(ticker, PALETTERGB(255, 0, 0), new (std::nothrow) TickerEvent{TE_ESPIONAGE, 0, message});
  suspended.Resume();
  return SendSabotageResult(request.second, saboteur, succeeded, stolen);
}

int CWorldLink::SendSabotageResult(int target, int saboteur, const std::array<int, 4>& jobs,
                                   const std::vector<GoodsLine>& stolen) {
  CWireWriter w(NR_SABOTAGE_RESULT);
  w.BE16(static_cast<std::uint16_t>(target)).BE16(static_cast<std::uint16_t>(saboteur)).U8(0);
  for (int job : jobs) w.U8(job ? 1 : 0);
  w.BE32(static_cast<std::uint32_t>(stolen.size()));
  for (const GoodsLine& line : stolen) {
    w.U8(static_cast<std::uint8_t>(line.kind)).U8(static_cast<std::uint8_t>(line.id)).I32(line.count);
  }
  return SendBytes(w.Bytes().data(), static_cast<int>(w.Length()), 1) == 0 ? 0 : 1;
}

// ---- The saboteur's return ----

int CWorldLink::OnSaboteurReturns(const unsigned char* data, int offset, int length) {
  CSuspendedSimulation suspended(m_nation);
  CWireReader r(data + offset, static_cast<size_t>(std::max(length, 0)));
  ReadSabotage result;
  result.first = r.BE16();
  result.second = r.BE16();
  r.U8();
  if (!ReadJobsAndGoods(r, result)) {
    WriteLog("Saboteur's return of %d bytes is malformed. Dropped.", length);
    return RC_MISSING_INFO;
  }
  const int target = result.first;
  // Two saboteurs in one nation may return in either order: the goods they list tell which.
  const auto returned = [&](int, const std::vector<int>& details) {
    return details.size() >= JOB_COUNT && ListsGoodsOf(result.goods, details, JOB_COUNT);
  };
  std::vector<int> asked;
  if (!m_outstanding.ConsumeIf(COutstandingActions::SABOTAGE, static_cast<std::uint16_t>(target), returned, nullptr,
                               &asked)) {
    WriteLog("Saboteur's return from nation %d with goods no saboteur of ours was sent for. Dropped.", target);
    return RC_NONE;
  }
  SabotageTexts texts;
  for (size_t i = 0; i < JOB_COUNT; ++i) {
    // Only a job it was sent for.
    if (result.jobs[i] && asked[i]) texts.jobs.emplace_back(kJobWords[i]);
  }
  for (size_t i = 0; i < result.goods.size(); ++i) {
    const GoodsLine& line = result.goods[i];
    const int* want = &asked[JOB_COUNT + 3 * i];
    const int amount = std::clamp(line.count, 0, std::max(want[2], 0));
    CDefinition* definition = amount > 0 ? FindGoods(line.kind, line.id) : nullptr;
    if (!definition) continue;
    if (line.kind == GOODS_SCIENCE) {
      const int levels = RaiseScience(definition, amount);
      if (levels > 0) texts.AddGoods(line.kind, *definition, amount, levels);
      continue;
    }
    AddGoods(definition, line.kind, amount);
    texts.AddGoods(line.kind, *definition, amount, amount);
  }
  std::string ticker, message;
  texts.Finish(std::string("Saboteur returns from ") + GetNationName(target).Text().c_str() +
                   "'s nation. The saboteur caused the following: ",
               " The saboteur stole the following: ", ticker, message);
  AnnounceSpyReport(ticker, PALETTERGB(0, 255, 0), new (std::nothrow) TickerEvent{TE_ESPIONAGE, 0, message});
  return RC_NONE;
}
