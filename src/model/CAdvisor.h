#pragma once
// The advisor: watches the nation through the trend monitor's model events and tells the player
// what they mean, either as a news-ticker message that asks for the full advice when clicked or
// queued at once; queued advice is shown one entry at a time as the advice notice. It also builds
// the encyclopedia, and values goods for the market, the saboteurs and the purchase request.
//
// Locks: the advisor lock lies inside the screen's and the view's and outside the nation's. The
// advisor posts its notices, closes them and repaints cells with its own lock released, since
// the screen answers notices with its lock held and the view repaints under its own.
#include <cstdint>
#include <vector>

#include "model/CAdviceEntry.h"
#include "model/SoundNumbers.h"
#include "platform/coll/RWOrdered.h"
#include "platform/gfx/Color.h"
#include "runtime/CLock.h"
#include "runtime/CTickListener.h"
#include "model/CEventSink.h"
#include "model/CScreenListener.h"

class CDefinition;
class CImage;
class CItemDef;
class CMapPort;
class CNation;
class CRulesTables;
class CScienceDef;
class CScreenPort;
class CTerrainDef;
struct CComponentWiring;
struct HelpTopicsData;
struct InfoPageData;

class CAdvisor : public CTickListener, public CScreenListener, public CEventSink {
 public:
  // Ticker colours.
  static constexpr COLORREF kRed = PALETTERGB(255, 0, 0);
  static constexpr COLORREF kOrange = PALETTERGB(255, 128, 0);
  static constexpr COLORREF kGreen = PALETTERGB(0, 255, 0);
  // Kinds of FormatDefinitionList.
  enum ListKind { LIST_SCIENCES = 0, LIST_RESOURCES = 1, LIST_ITEMS = 2 };
  // Advice that is never merged with other advice.
  static constexpr int kNoKey = -1;
  static constexpr int kHelpTopics = 15;
  static constexpr int kAnnounceSeconds = 30;

  CAdvisor();
  ~CAdvisor() override;
  CAdvisor(const CAdvisor&) = delete;
  CAdvisor& operator=(const CAdvisor&) = delete;

  // Keeps the components it works with and gives the trend monitor the advisor's watches and
  // bands. Called once, at start-up.
  void SetWiring(const CComponentWiring& wiring);

  // Shows the oldest queued advice once no advice notice is up; on the tick thread.
  void Tick() override;
  // Forgets the queued and the shown advice and starts the throttles again, as at start-up. The
  // screen's reset has answered the advice notice already.
  void Reset();

  // Reacts to one model event on the tick thread; a record the value points to becomes the
  // advisor's and is released on every path. 1 when a reaction handled the code.
  virtual int OnModelEvent(int code, std::intptr_t value);

  // ---- The advice notice and the encyclopedia's sink ----
  void OnCommandHover(int) override {}
  void OnCommand(int, int) override {}
  // A null result (the notice ended unanswered) undoes the same as an answer.
  void OnNoticeReply(int type, void* result) override;
  void OnNoticeOpening(int, void*) override {}
  // Ready once every picture the notice shows is loaded.
  bool IsReadyForNotice(int type, void* data) override;

  // ---- Announcements in the news ticker ----
  // The player clicked the message: its advice is queued.
  bool OnEvent(void* record) override;
  void ReleaseEvent(void* record) override;

  // ---- The queue; the caller holds the advisor lock ----
  // Queues a copy, unless advice of the same key (other than -1) is shown; replaces queued
  // advice of the same key in its place.
  void QueueAdvice(const CAdviceEntry& entry, int key);
  void RemoveQueuedAdvice(int index);
  // Shows the advice in the news ticker (nothing while the simulation is suspended) and plays
  // its sound; the ticker text is the advice's message unless given.
  void AnnounceAdvice(const CAdviceEntry& entry, int key, COLORREF colour);
  void AnnounceAdvice(const CAdviceEntry& entry, int key, COLORREF colour, const CString& tickerText,
                      int seconds = kAnnounceSeconds);
  // Posts the advice notice; with the advisor lock released.
  void PostAdviceNotice(const CAdviceEntry& entry);

  // ---- Reactions ----
  int AdviseOnDiscovery(int code, std::intptr_t value);
  int AdviseOnTrend(int code, std::intptr_t value);
  int AdviseOnCondition(int code, std::intptr_t value);
  // " name1, name2, and  name3." of the definitions of the ids (with "%d units(s) of " before
  // each name when amounts are given); ids without a definition are left out. `out` is left
  // alone when there is no id.
  void FormatDefinitionList(const int* ids, int count, const int* amounts, int kind, CString& out);

  // ---- Scrap advice ----
  void AdviseOnScrapConversion(CString& out);
  void AdviseOnScrapMining(CString& out);
  // Insert one definition before the first member of smaller score (equal scores keep their
  // order of arrival). The lists refer to the rules' definitions without owning them.
  static void InsertByEffect(RWOrdered& list, CItemDef* item, int parameter);
  static void InsertByTerrainValue(RWOrdered& list, CTerrainDef* terrain, int kind);
  // The lead and the first `max` names as one sentence; empty for an empty list.
  static CString FormatTopList(const RWOrdered& list, int max, const char* lead);
  // "lead A, B, and C. ": the names after the lead, ", " between them, "and " before the last
  // when asked; empty without names.
  static CString JoinNames(const char* lead, const std::vector<const char*>& names, bool andBeforeLast);

  // ---- The encyclopedia ----
  // Builds the pages from the rules and the nation's knowledge and posts them with the
  // simulation suspended until the notice is answered; on the user-interface thread.
  void OpenEncyclopedia();
  void BuildEncyclopedia(int firstPage);
  InfoPageData* BuildTerrainPage();
  InfoPageData* BuildItemPage();
  InfoPageData* BuildSciencePage();
  InfoPageData* BuildResourcePage();
  InfoPageData* BuildTechnologyPage();
  HelpTopicsData* BuildHelpPage();
  void DescribeEffects(CItemDef* item, CCollectableString& out);
  static const char* GetHelpTitle(int topic);
  static const char* GetHelpText(int topic);

  // ---- Valuation ----
  // What `level` levels of a known science are worth: above the nation's current level when
  // fromCurrentLevel is set, else above level 1. 0 for a science the nation does not know or a
  // level below 0. Within what a 32-bit integer holds, so callers may truncate it.
  float EstimateValue(const CScienceDef* science, int level, int fromCurrentLevel);
  // The resource points that a list of market entries (CStockEntry) costs at their limit prices:
  // count x limit price for goods, the limit price alone for a science. Clamped to 32 bits.
  int ComputeCost(const RWOrdered& goods);
  // 1 when the nation's resource points cover ComputeCost(goods), else 0.
  int CanAfford(const RWOrdered& goods);

  // For tests: the queued advice, oldest first, with their keys, and the advice shown.
  int GetQueuedCount();
  CAdviceEntry GetQueuedAdvice(int index, int* key = nullptr);
  int GetCurrentKey();

 private:
  // A throttled reaction shows on the 1st, (period+1)th, ... arrival; the counter counts
  // every arrival.
  static bool Throttle(int& counter, int period);
  // The definition of a list's id by the list's kind; null when the rules lack it.
  CDefinition* LookUp(int kind, int id);
  void AdviseOnCellEvent(int code, const CCellAddress& cell);
  void AdviseOnNationEvent(int code, int amount);
  void AdviseOnResourceEvent(int code, std::intptr_t value);
  void AdviseOnScrap(int code, int value);
  // The invented tools or technologies that raise the parameter, best first.
  void RankItems(RWOrdered& list, bool technologies, int parameter);
  // The sentence that names the best three of them.
  void AppendRankedItems(CString& out, bool technologies, int parameter, const char* lead);
  // Morale below what lets people work at their best.
  bool IsUnhappy();

  CLock m_lock;
  // Occurrence counters of the throttled reactions, and the tick count of the last festival
  // advice; a reset starts them again from here.
  struct Throttles {
    int foodShort = 0;
    int pointsShort = 0;
    int resourceUsedUp = 0;
    int moraleLow = 0;
    int crowded = 0;
    int pointsDrop = 0;
    int pointsRise = 90;
    int foodRise = 120;
    int foodDrop = 0;
    int populationRise = 120;
    int populationDrop = 0;
    std::uint32_t lastFestival = 0;
  };
  Throttles m_throttles;

  std::vector<CAdviceEntry> m_queue;
  std::vector<int> m_keys;  // one per queued entry
  bool m_showing = false;   // an advice notice is up
  CAdviceEntry m_current;
  int m_currentKey = kNoKey;

  CScreenPort* m_screen = nullptr;
  CRulesTables* m_rules = nullptr;
  CNation* m_nation = nullptr;
  CMapPort* m_cellManager = nullptr;
};
