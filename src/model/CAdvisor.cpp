#include "model/CAdvisor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "model/CComponentWiring.h"
#include "model/CGoodsInfo.h"
#include "model/CModelEvent.h"
#include "model/CNation.h"
#include "model/CScienceDef.h"
#include "model/CStockRecord.h"
#include "model/CTrendMonitor.h"
#include "model/SimMath.h"
#include "model/NoticeRecords.h"
#include "model/CScreenPort.h"
#include "model/CNewsTicker.h"

namespace {

// The largest float below 2^31 and the smallest 32-bit integer: values between them truncate
// to an int without overflow.
constexpr double kLargestValue = 2147483520.0;
constexpr double kSmallestValue = -2147483648.0;

// Arrays of n entries made with new, for the trend monitor to take over.
template <size_t n>
int* NewArray(const int (&values)[n]) {
  int* array = new int[n];
  std::copy_n(values, n, array);
  return array;
}

// A picture that is there can be drawn once its bitmap is loaded; no picture waits for nothing.
bool ArePicturesLoaded(CScreenPort& screen, const std::vector<CImage*>& pictures) {
  return std::all_of(pictures.begin(), pictures.end(),
                     [&screen](const CImage* picture) { return screen.IsPictureLoaded(picture); });
}

}  // namespace

CAdvisor::CAdvisor() = default;
CAdvisor::~CAdvisor() = default;

void CAdvisor::SetWiring(const CComponentWiring& wiring) {
  m_screen = wiring.screen;
  m_rules = wiring.rulesTables;
  m_nation = wiring.nation;
  m_cellManager = wiring.map;
  CTrendMonitor* monitor = wiring.trendMonitor;
  if (!monitor) return;
  // Rises and drops of resource points, food and population in per cent over a period.
  monitor->SetWatches(NewArray({CStatisticSource::STAT_RESOURCE_POINTS, CStatisticSource::STAT_FOOD_RESERVE,
                                CStatisticSource::STAT_POPULATION}),
                      3, NewArray({CModelEvent::EV_POINTS_TREND, CModelEvent::EV_FOOD_TREND, CModelEvent::EV_POPULATION_TREND}),
                      NewArray({20, 30, 20}), NewArray({-10, -10, -10}));
  // Scrap consumption and production that stay low or medium, and scrap used up.
  monitor->SetBands(NewArray({CStatisticSource::STAT_SCRAP_CONSUMPTION, CStatisticSource::STAT_SCRAP_CONSUMPTION,
                              CStatisticSource::STAT_SCRAP_PRODUCTION, CStatisticSource::STAT_SCRAP_PRODUCTION,
                              CStatisticSource::STAT_SCRAP_ALL_CONSUMED}),
                    5,
                    NewArray({CModelEvent::EV_SCRAP_CONSUMPTION_LOW, CModelEvent::EV_SCRAP_CONSUMPTION_MEDIUM,
                              CModelEvent::EV_SCRAP_PRODUCTION_LOW, CModelEvent::EV_SCRAP_PRODUCTION_MEDIUM,
                              CModelEvent::EV_SCRAP_ALL_CONSUMED}),
                    NewArray({0, 50, 0, 50, 0}), NewArray({49, 89, 49, 89, 0}), NewArray({30, 120, 30, 120, 30}));
}

// ---- The queue and the advice notice ----

void CAdvisor::Tick() {
  CAdviceEntry shown;
  {
    CLockScope scope(m_lock);
    if (m_showing || m_queue.empty()) return;
    m_current = m_queue.front();
    m_currentKey = m_keys.front();
    m_showing = true;
    RemoveQueuedAdvice(0);
    shown = m_current;
  }
  // Posting takes the screen's lock, which lies outside the advisor's.
  PostAdviceNotice(shown);
}

void CAdvisor::Reset() {
  CLockScope scope(m_lock);
  m_queue.clear();
  m_keys.clear();
  m_showing = false;
  m_current = CAdviceEntry();
  m_currentKey = kNoKey;
  m_throttles = Throttles();
}

void CAdvisor::QueueAdvice(const CAdviceEntry& entry, int key) {
  CLockScope scope(m_lock);
  if (key != kNoKey && m_showing && key == m_currentKey) return;
  if (key != kNoKey) {
    auto same = std::find(m_keys.begin(), m_keys.end(), key);
    if (same != m_keys.end()) {
      // Newer advice of a kind already queued takes the older one's place.
      m_queue[static_cast<size_t>(same - m_keys.begin())] = entry;
      return;
    }
  }
  m_queue.push_back(entry);
  m_keys.push_back(key);
}

void CAdvisor::RemoveQueuedAdvice(int index) {
  CLockScope scope(m_lock);
  if (index < 0 || index >= static_cast<int>(m_queue.size())) return;
  m_queue.erase(m_queue.begin() + index);
  m_keys.erase(m_keys.begin() + index);
}

void CAdvisor::PostAdviceNotice(const CAdviceEntry& entry) {
  if (!m_screen) return;
  auto record = std::make_unique<AdviceData>();
  record->eventText = entry.m_message.Text().str();
  record->adviceText = entry.m_detail.Text().str();
  record->pictureName = entry.m_picture.Text().str();
  record->sound = entry.m_sound;
  // A picture that does not load is logged by the screen; the advice shows without one.
  if (!record->pictureName.empty()) record->picture = m_screen->LoadRequiredImage(record->pictureName.c_str(), false);
  record->cell = std::make_unique<CCellAddress>(entry.m_cell);
  m_screen->PostNotice(NT_ADVICE, record.release(), this);
}

void CAdvisor::AnnounceAdvice(const CAdviceEntry& entry, int key, COLORREF colour) {
  AnnounceAdvice(entry, key, colour, entry.m_message.Text());
}

void CAdvisor::AnnounceAdvice(const CAdviceEntry& entry, int key, COLORREF colour, const CString& tickerText,
                              int seconds) {
  // Announcements while the player is busy with something else are lost.
  if (!m_screen || (m_nation && m_nation->IsSimulationSuspended())) return;
  CNewsTicker* ticker = m_screen->GetNewsTicker();
  if (ticker) {
    const CCollectableString text(tickerText);
    ticker->AddMessage(&text, colour, seconds, this, new CAdviceTickerRecord{entry, key});
  }
  m_screen->PlaySound(entry.m_sound);
}

bool CAdvisor::OnEvent(void* record) {
  std::unique_ptr<CAdviceTickerRecord> announced(static_cast<CAdviceTickerRecord*>(record));
  if (announced) QueueAdvice(announced->entry, announced->key);
  return true;
}

void CAdvisor::ReleaseEvent(void* record) { delete static_cast<CAdviceTickerRecord*>(record); }

void CAdvisor::OnNoticeReply(int type, void* result) {
  // The advice notice answers no result; any other notice without one ended unanswered and
  // is gone already.
  if (m_screen && (result || type == NT_ADVICE)) m_screen->CloseNotice(type);
  if (type == NT_ADVICE) {
    CLockScope scope(m_lock);
    m_showing = false;
    m_current = CAdviceEntry();
    m_currentKey = kNoKey;
  } else if (type == NT_ENCYCLOPEDIA && m_nation) {
    // The encyclopedia was opened with the simulation suspended.
    m_nation->ResumeSimulation();
  }
}

bool CAdvisor::IsReadyForNotice(int type, void* data) {
  // Notices are posted through the screen only: without one there is nothing to wait for.
  if (!data || !m_screen) return true;
  if (type == NT_ADVICE) return m_screen->IsPictureLoaded(static_cast<AdviceData*>(data)->picture);
  if (type != NT_ENCYCLOPEDIA) return true;
  const auto* encyclopedia = static_cast<EncyclopediaData*>(data);
  for (const auto& page : encyclopedia->infoPages) {
    if (page && !ArePicturesLoaded(*m_screen, page->pictures)) return false;
  }
  return !encyclopedia->helpTopics || ArePicturesLoaded(*m_screen, encyclopedia->helpTopics->pictures);
}

int CAdvisor::GetQueuedCount() {
  CLockScope scope(m_lock);
  return static_cast<int>(m_queue.size());
}

CAdviceEntry CAdvisor::GetQueuedAdvice(int index, int* key) {
  CLockScope scope(m_lock);
  if (index < 0 || index >= static_cast<int>(m_queue.size())) return CAdviceEntry();
  if (key) *key = m_keys[static_cast<size_t>(index)];
  return m_queue[static_cast<size_t>(index)];
}

int CAdvisor::GetCurrentKey() {
  CLockScope scope(m_lock);
  return m_showing ? m_currentKey : kNoKey;
}

// ---- Valuation ----

float CAdvisor::EstimateValue(const CScienceDef* science, int level, int fromCurrentLevel) {
  if (!science || !m_nation || level < 0 || !m_nation->IsScienceKnown(science->m_id)) return 0.0f;
  const std::int64_t base = fromCurrentLevel ? m_nation->GetScienceLevel(science->m_id) : 1;
  // The products are taken in 64 bits: levels far above any the server sends would wrap.
  const double value = (std::pow(static_cast<double>(level), 2.3) * 0.00001 + 1.0) * (10000.0 * level) +
                       static_cast<double>(25000 * (level - base)) + 0.5;
  return static_cast<float>(std::clamp(value, kSmallestValue, kLargestValue));
}

int CAdvisor::ComputeCost(const RWOrdered& goods) {
  std::int64_t total = 0;
  for (RWCollectable* member : goods) {
    const auto* entry = static_cast<const CStockEntry*>(member);
    const auto* info = dynamic_cast<const CGoodsInfo*>(entry->m_definition);
    // A science is bought by the level, so its price is the whole price.
    const double units = info && info->GetKind() == GOODS_SCIENCE ? 1.0 : entry->m_count;
    total += sim::Nearest(units * entry->m_limitPrice);
  }
  return sim::Saturate(total);
}

int CAdvisor::CanAfford(const RWOrdered& goods) {
  if (!m_nation) return 0;
  return m_nation->GetStatistic(CStatisticSource::STAT_RESOURCE_POINTS) >= ComputeCost(goods) ? 1 : 0;
}
