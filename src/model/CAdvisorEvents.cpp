// The advisor's reaction to each model event: the advice it gives, and how it reaches the player.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "model/CMapPort.h"
#include "model/CAdvisor.h"
#include "model/CCellAddress.h"
#include "model/CItemDef.h"
#include "model/CModelEvent.h"
#include "model/CResourceDef.h"
#include "model/CRulesTables.h"
#include "model/CScienceDef.h"
#include "model/ModelEventRecords.h"
#include "model/SimMath.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Random.h"

namespace {

using Ev = CModelEvent::Code;

// Help topics whose texts serve as the advice of several reactions.
enum HelpTopic {
  // Each value is an index into the help topic table and must follow its order. Only the topics
  // used here have a name, which is why 7, 9, 10 and 11 are absent.
  TOPIC_PROFESSIONS = 0, TOPIC_FOOD_SURPLUS = 1, TOPIC_FOOD_SHORTAGE = 2, TOPIC_RESOURCE_POINTS = 3,
  TOPIC_POPULATION_DROPS = 4, TOPIC_OVERPOPULATION = 5, TOPIC_MORALE = 6, TOPIC_RESOURCE_TYPES = 8,
  TOPIC_EPIDEMICS = 12, TOPIC_RIOTS = 13, TOPIC_FESTIVALS = 14
};

// Compared with a difference of tick counts in AdviseOnCellEvent, which is why it is a signed
// 32-bit number of milliseconds.
constexpr std::int32_t kFestivalPause = 60000;  // ms between two festival announcements

// The format must take exactly one int. NameOr passes its fallback text through here, so that text
// needs a %d for the id.
CString Printf(const char* format, int value) {
  CString text;
  text.Format(format, value);
  return text;
}

// A definition without a name is still reported, by its id: for id 7 the science fallback reads
// "No name for science. ID: 7".
CString NameOr(const CDefinition& definition, const char* missing) {
  return definition.m_name.Length() ? CString(definition.Name()) : Printf(missing, definition.m_id);
}

// The random texts of the nation events 19 to 22.
struct NationEventTexts {
  // One of these openings is picked at random; the amount and then units complete the sentence.
  std::vector<const char*> texts;
  const char* units;
  // Follows "There's been a" directly, so the text supplies the rest of the article: "n increase"
  // makes "an increase", while " decrease" brings its own blank.
  const char* change;  // " decrease" or "n increase"
};

// The tables are function statics, built on first use and then kept, so the returned reference
// stays valid. Every code other than the three named ones gets the food windfall texts, so callers
// must pass only the four nation events, as OnModelEvent does.
const NationEventTexts& TextsOf(int code) {
  static const NationEventTexts kPointsLost{
      {"Greed and corruption in the upper financial circles cause a scandalous disappearance of ",
       "A devastating cyclone in a highly populated area causes an unexpected expenditure of ",
       "Sometimes it's hard to tell exactly where the money was spent! Your economists report a deficit of "},
      " resource points.",
      " decrease"};
  static const NationEventTexts kPointsWindfall{
      {"Economists make a mistake again, but this time it's in your favor! You have an unexpected credit of ",
       "A wealthy citizen makes a generous donation to the nation's treasury--",
       "An ancient treasure is discovered and donated to the treasury!  Experts estimate its worth at "},
      " resource points.",
      "n increase"};
  static const NationEventTexts kFoodLost{
      {"A devastating tornado wipes out a high number of food storage facilities. This brings food reserves down by "},
      " units of food.",
      " decrease"};
  static const NationEventTexts kFoodWindfall{
      {"Especially favorable weather conditions allow farmers to produce an extra "}, " units of food.", "n increase"};
  switch (code) {
    case Ev::EV_POINTS_LOST: return kPointsLost;
    case Ev::EV_POINTS_WINDFALL: return kPointsWindfall;
    case Ev::EV_FOOD_LOST: return kFoodLost;
    default: return kFoodWindfall;
  }
}

}  // namespace

// Lets through the first event and then one in each period: with a period of 120, the 1st, the
// 121st and the 241st. It counts events, not time. The period must not be 0, since it is a
// divisor.
bool CAdvisor::Throttle(int& counter, int period) {
  const bool show = counter % period == 0;
  // Stopping at the largest int avoids signed overflow, which would be undefined behaviour.
  if (counter < INT32_MAX) ++counter;
  return show;
}

// Entry point for model events. What value means depends on the code: a pointer to a cell, a
// definition or a record for some events, a plain number for others. The result is 1 for a known
// code, even if no advice was given, and 0 for an unknown one.
int CAdvisor::OnModelEvent(int code, std::intptr_t value) {
  int handled = 1;
  {
    // The inner block exists to limit this lock: it is released at the closing brace, before the
    // cell is repainted.
    CLockScope scope(m_lock);
    // The three helpers are tried in turn, and each returns nonzero as soon as the code is one of
    // its own, even when it withholds the advice. The switch therefore sees only codes that none
    // of them claimed.
    if (!AdviseOnDiscovery(code, value) && !AdviseOnTrend(code, value) && !AdviseOnCondition(code, value)) {
      switch (code) {
        case Ev::EV_EPIDEMIC:
        case Ev::EV_RIOT:
        case Ev::EV_FESTIVAL:
          // A cell event without a cell counts as handled but gives no advice.
          if (value) AdviseOnCellEvent(code, *reinterpret_cast<const CCellAddress*>(value));
          break;
        case Ev::EV_POINTS_LOST:
        case Ev::EV_POINTS_WINDFALL:
        case Ev::EV_FOOD_LOST:
        case Ev::EV_FOOD_WINDFALL:
          // For these four codes value is the amount itself, not a pointer.
          AdviseOnNationEvent(code, static_cast<int>(value));
          break;
        case Ev::EV_RESOURCES_LOST:
        case Ev::EV_RESOURCES_WINDFALL:
          AdviseOnResourceEvent(code, value);
          break;
        case Ev::EV_CELL_NEWS:
          break;  // no advice
        default:
          handled = 0;
      }
    }
  }
  // The view repaints under its own lock, which lies outside the advisor's.
  const bool cellEvent = code == Ev::EV_EPIDEMIC || code == Ev::EV_RIOT || code == Ev::EV_FESTIVAL;
  // This happens even when the festival advice was held back, because the cell's appearance is
  // independent of the announcement.
  if (cellEvent && value && m_cellManager) m_cellManager->InvalidateCell(*reinterpret_cast<CCellAddress*>(value), 0);
  // Must remain the last use of value, since the advice and the repaint both read through it. It
  // runs for unhandled codes too, so a caller should regard value as given up after the call.
  DeleteModelEventValue(code, value);
  return handled;
}

// ---- Discoveries ----

CDefinition* CAdvisor::LookUp(int kind, int id) {
  // Missing rules, an unknown kind and an unknown id can all end in a null pointer, so callers
  // test the result before using the name.
  if (!m_rules) return nullptr;
  switch (kind) {
    case LIST_SCIENCES: return m_rules->GetScience(id);
    case LIST_RESOURCES: return m_rules->GetResource(id);
    case LIST_ITEMS: return m_rules->GetItem(id);
    default: return nullptr;
  }
}

// Writes the names as a list ending in a full stop. amounts may be null; if given, it must run
// parallel to ids. When there are no ids, out is left as it was, so callers pass a fresh string.
void CAdvisor::FormatDefinitionList(const int* ids, int count, const int* amounts, int kind, CString& out) {
  if (!ids || count <= 0) return;
  struct Named {
    const char* name;
    int amount;
  };
  // Names are resolved before anything is written, because the comma, the "and" and the full stop
  // depend on how many remain once unknown ids are dropped.
  std::vector<Named> named;
  for (int i = 0; i < count; ++i) {
    if (const CDefinition* definition = LookUp(kind, ids[i])) named.push_back({definition->Name(), amounts ? amounts[i] : 0});
  }
  out = "";
  const size_t n = named.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + 1 == n && n > 1) out += " and ";
    if (amounts) out += Printf("%d units(s) of ", named[i].amount);
    // The blank before each name lets a lead such as "Allows mining" be joined on without one: a
    // single resource gives "Allows mining Iron."
    out += " ";
    out += named[i].name;
    out += i + 1 == n ? "." : ",";
  }
}

int CAdvisor::AdviseOnDiscovery(int code, std::intptr_t value) {
  // The range test relies on the discovery codes being consecutive. Whatever in the range is
  // neither a science nor an item is treated as a resource further down, so a new code placed
  // between them would be cast to the wrong type.
  if (code < Ev::EV_SCIENCE_LEARNED || code > Ev::EV_RESOURCE_FOUND) return 0;
  // The code belongs here but there is nothing to describe, so it is reported as handled without
  // advice.
  if (!value) return 1;
  CString detail;
  // Appends "lead list" when the list names something, after a blank when detail has text.
  auto append = [this, &detail](const char* lead, const CListField<int>& field, int kind) {
    // An empty list covers two cases, a field without ids and one whose ids are all unknown. In
    // both the lead is dropped as well.
    int count = 0;
    const int* ids = field.Ids(count);
    CString list;
    FormatDefinitionList(ids, count, nullptr, kind, list);
    if (list.IsEmpty()) return;
    if (!detail.IsEmpty()) detail += " ";
    detail += lead + list;
  };

  if (code == Ev::EV_SCIENCE_LEARNED) {
    const auto* science = reinterpret_cast<const CScienceDef*>(value);
    const CString message =
        "Scientists have discovered " + NameOr(*science, "No name for science. ID: %d") + ". " + science->m_description.Text();
    // The order of these calls is the order of the sentences in the detail text, since append adds
    // to the end of the shared string.
    append("Allows mining", science->m_unlockedResources, LIST_RESOURCES);
    append("Allows building", science->m_unlockedItems, LIST_ITEMS);
    append("Allows research of", science->m_unlockedSciences, LIST_SCIENCES);
    // Sciences and resources are queued without a key, while an invented item goes through
    // AnnounceAdvice with a colour and a ticker text.
    QueueAdvice(CAdviceEntry(message, detail, "AdviceSci.gif", SOUND_DISCOVERY), kNoKey);
    return 1;
  }

  if (code == Ev::EV_ITEM_INVENTED) {
    const auto* item = reinterpret_cast<const CItemDef*>(value);
    // The ticker holds just the short sentence with the name; the message for the advice itself
    // adds the description.
    const CString ticker = CString("Inventors have created ") + item->Name();
    const CString message =
        "Inventors have created " + NameOr(*item, "No name for item. ID: %d") + ". " + item->m_description.Text();
    append("Allows mining", item->m_mineableResources, LIST_RESOURCES);
    append("Allows building", item->m_buildableItems, LIST_ITEMS);
    if (!detail.IsEmpty()) detail += " ";
    // The point cost is left without a full stop, because either the resource list, which brings
    // its own, or the "." below finishes the sentence.
    detail += Printf("Requires %d resource points", item->m_cost);
    int count = 0;
    const int* ids = item->m_requiredResources.Ids(count);
    if (ids && count > 0) {
      CString list;
      FormatDefinitionList(ids, count, item->m_requiredResources.Values(), LIST_RESOURCES, list);
      // One resource is joined with "and", several with a comma, since the list then has an "and"
      // of its own before its last name.
      detail += (count > 1 ? ", " : " and ") + list;
    } else {
      detail += ".";
    }
    const CAdviceEntry entry(message, detail, item->m_pictureName.Text(), SOUND_DISCOVERY);
    AnnounceAdvice(entry, code, kGreen, ticker, 15);
    return 1;
  }

  const auto* resource = reinterpret_cast<const CResourceDef*>(value);
  const CString message =
      "Explorers have found " + NameOr(*resource, "No name for item. ID: %d") + ". " + resource->m_description.Text();
  CString yields;
  yields.Format("%d unit(s) created per miner and %d unit(s) converted per producer.",
                sim::Whole(resource->m_miningYield), sim::Whole(resource->m_productionYield));
  QueueAdvice(CAdviceEntry(message, yields, "AdviceRes.gif", SOUND_DISCOVERY), kNoKey);
  return 1;
}

// ---- Rises and drops ----

int CAdvisor::AdviseOnTrend(int code, std::intptr_t value) {
  struct Trend {
    const char* phrase;
    // Pointers to the advisor's own counters, so that Throttle advances the lasting count and not
    // a copy.
    int* riseCount;
    int risePeriod, riseTopic;
    const char* risePicture;
    int* dropCount;
    int dropTopic;
    const char* dropEnding;
    const char* dropPicture;
  };
  // Filled by position in the switch, so the order of the members above and of the values below
  // must be changed together.
  Trend trend;
  switch (code) {
    case Ev::EV_POINTS_TREND:
      trend = {" in the number of available resource points. ", &m_throttles.pointsRise, 180, TOPIC_RESOURCE_POINTS,
               "AdviceIncrease.gif", &m_throttles.pointsDrop, TOPIC_RESOURCE_POINTS,
               "Running out of resource points can severely cripple your nation's economy.", "AdviceReduction.gif"};
      break;
    case Ev::EV_FOOD_TREND:
      trend = {" in the amount of available food. ", &m_throttles.foodRise, 240, TOPIC_FOOD_SURPLUS, "AdviceIncrease.gif",
               &m_throttles.foodDrop, TOPIC_FOOD_SHORTAGE,
               "Running out of food or even allowing food stores to get too low is dangerous.", "AdviceReduction.gif"};
      break;
    case Ev::EV_POPULATION_TREND:
      trend = {" in nation's population. ", &m_throttles.populationRise, 240, TOPIC_PROFESSIONS, "AdvicePop.gif",
               &m_throttles.populationDrop, TOPIC_PROFESSIONS, GetHelpText(TOPIC_POPULATION_DROPS), "AdvicePop.gif"};
      break;
    default:
      return 0;
  }
  // value serves only as a flag: nonzero means a rise, zero a drop.
  const bool rise = value != 0;
  // Rises and drops are counted separately, so a run of one does not silence the first report of
  // the other. Rises have a period of their own, 180 or 240 events, while each drop uses 120.
  if (!Throttle(rise ? *trend.riseCount : *trend.dropCount, rise ? trend.risePeriod : 120)) return 1;
  // Ends in the blank that the phrase brings, so "Good job!" or the warning can be added directly
  // to form the full message.
  const CString ticker = CString("There has been a significant ") + (rise ? "rise" : "drop") + trend.phrase;
  if (rise) {
    const CAdviceEntry entry(ticker + "Good job!", GetHelpText(trend.riseTopic), trend.risePicture, SOUND_PRAISE);
    AnnounceAdvice(entry, code, kGreen, ticker);
  } else {
    const CAdviceEntry entry(ticker + trend.dropEnding, GetHelpText(trend.dropTopic), trend.dropPicture, SOUND_WARNING);
    AnnounceAdvice(entry, code, kOrange, ticker);
  }
  return 1;
}

// ---- Conditions ----

int CAdvisor::AdviseOnCondition(int code, std::intptr_t value) {
  // Each case returns 1 whether or not Throttle lets the advice through. Otherwise OnModelEvent
  // would report a held-back event as unknown.
  switch (code) {
    case Ev::EV_FOOD_SHORT:
      if (Throttle(m_throttles.foodShort, 120)) {
        AnnounceAdvice(CAdviceEntry("There is not enough food to feed the people!", GetHelpText(TOPIC_FOOD_SHORTAGE),
                                    "AdviceReduction.gif", SOUND_WARNING),
                       code, kRed);
      }
      return 1;
    case Ev::EV_POINTS_SHORT:
      if (Throttle(m_throttles.pointsShort, 120)) {
        AnnounceAdvice(CAdviceEntry("Resource points are low.", GetHelpText(TOPIC_RESOURCE_POINTS),
                                    "AdviceReduction.gif", SOUND_WARNING),
                       code, kOrange);
      }
      return 1;
    case Ev::EV_RESOURCE_USED_UP: {
      const auto* record = reinterpret_cast<const CResourceEventRecord*>(value);
      // Throttle stands first so that the counter advances for every such event, including one
      // whose record is missing or names no resource.
      if (!Throttle(m_throttles.resourceUsedUp, 300) || !record || !record->resource) return 1;
      // A record without a cell means that the reserve ran out, not a deposit; the entry's own
      // cell is then left unset.
      const CString where = record->cell ? "cell " + record->cell->Format() : CString("global reserve");
      CAdviceEntry entry(CString("Ran out of ") + record->resource->Name() + " in " + where,
                         GetHelpText(TOPIC_RESOURCE_TYPES), "AdviceReduction.gif", SOUND_WARNING);
      if (record->cell) entry.m_cell = *record->cell;
      AnnounceAdvice(entry, code, kOrange);
      return 1;
    }
    case Ev::EV_MORALE_LOW:
      if (Throttle(m_throttles.moraleLow, 60)) {
        AnnounceAdvice(
            CAdviceEntry("The people are very unhappy.", GetHelpText(TOPIC_MORALE), "AdvicePop.gif", SOUND_WARNING),
            code, kOrange);
      }
      return 1;
    case Ev::EV_CROWDED:
      if (Throttle(m_throttles.crowded, 240)) {
        AnnounceAdvice(CAdviceEntry("There are too many people!", GetHelpText(TOPIC_OVERPOPULATION), "AdvicePop.gif",
                                    SOUND_WARNING),
                       code, kRed);
      }
      return 1;
    case Ev::EV_SCRAP_CONSUMPTION_LOW:
    case Ev::EV_SCRAP_CONSUMPTION_MEDIUM:
    case Ev::EV_SCRAP_PRODUCTION_LOW:
    case Ev::EV_SCRAP_PRODUCTION_MEDIUM:
    case Ev::EV_SCRAP_ALL_CONSUMED:
      // value is passed on as a percentage. The throttled cases above use no counter of this
      // group, so each scrap event that arrives here is announced.
      AdviseOnScrap(code, static_cast<int>(value));
      return 1;
    default:
      return 0;
  }
}

// Picks the message and the matching suggestions: too little conversion calls for advice on
// converting, while too little mining or an empty reserve calls for advice on mining.
void CAdvisor::AdviseOnScrap(int code, int value) {
  // How far one side exceeds the other, in per cent; the product is taken in 64 bits.
  const std::int64_t v = value;
  // The value gives the smaller side as a percentage of the larger, and the formula turns that
  // round. At 80 the larger side is ahead by 20 * 100 / 80 = 25 per cent, at 50 by 100 per cent.
  // Zero would divide by zero, so it gets a fixed 10000.
  const int percent = v == 0 ? 10000 : sim::Saturate((100 - v) * 100 / v);
  CString message;
  CString detail;
  if (code == Ev::EV_SCRAP_CONSUMPTION_LOW || code == Ev::EV_SCRAP_CONSUMPTION_MEDIUM) {
    message.Format("%s%d%%", "Scrap mining exceeds scrap conversion by ", percent);
    AdviseOnScrapConversion(detail);
  } else if (code == Ev::EV_SCRAP_ALL_CONSUMED) {
    message = "Scrap reserves have been entirely consumed!";
    AdviseOnScrapMining(detail);
  } else {
    message.Format("%s%d%%", "Scrap conversion exceeds scrap mining by ", percent);
    AdviseOnScrapMining(detail);
  }
  // The medium events are shown in orange. The low ones and an exhausted reserve are shown in red.
  const bool medium = code == Ev::EV_SCRAP_CONSUMPTION_MEDIUM || code == Ev::EV_SCRAP_PRODUCTION_MEDIUM;
  AnnounceAdvice(CAdviceEntry(message, detail, "AdviceReduction.gif", SOUND_WARNING), code, medium ? kOrange : kRed);
}

// ---- Cell, nation and resource events ----

void CAdvisor::AdviseOnCellEvent(int code, const CCellAddress& cell) {
  const CString where = cell.Format();
  CAdviceEntry entry;
  COLORREF colour = kRed;
  if (code == Ev::EV_EPIDEMIC) {
    entry = CAdviceEntry("An epidemic breaks out in cell " + where + " !", GetHelpText(TOPIC_EPIDEMICS),
                         "AdviceEpidemic.gif", SOUND_WARNING);
  } else if (code == Ev::EV_RIOT) {
    entry = CAdviceEntry("Disgruntled masses start a riot in cell " + where + " !", GetHelpText(TOPIC_RIOTS),
                         "AdviceRiot.gif", SOUND_WARNING);
  } else {
    // One festival announcement a minute at most.
    const plat::Tick now = plat::TickCount();
    // Returning here drops the announcement but leaves lastFestival alone, so only announced
    // festivals restart the pause. After one at tick 100000, another at 130000 is dropped and one
    // at 160000 is shown.
    if (plat::TickDiff(now, m_throttles.lastFestival) < kFestivalPause) return;
    m_throttles.lastFestival = now;
    entry = CAdviceEntry("Happy citizens in cell " + where + " start a festival to honor you!",
                         GetHelpText(TOPIC_FESTIVALS), "AdviceFestival.gif", SOUND_PRAISE);
    colour = kGreen;
  }
  // Set once for all three kinds, after the branches, because each branch assigns a whole new
  // entry and would overwrite it.
  entry.m_cell = cell;
  AnnounceAdvice(entry, code, colour);
}

void CAdvisor::AdviseOnNationEvent(int code, int amount) {
  const NationEventTexts& texts = TextsOf(code);
  const int n = static_cast<int>(texts.texts.size());
  // Scales the random number to 0..n and cuts off the fraction: with three texts, a draw halfway
  // gives 1.5 and so index 1. The largest draw can reach n itself, which min brings back to the
  // last text.
  const int index = std::min(static_cast<int>(plat::Rand() * (1.0 / plat::kRandMax) * n), n - 1);
  CString message;
  message.Format("%s%d%s", texts.texts[static_cast<size_t>(index)], amount, texts.units);
  const bool gain = code == Ev::EV_POINTS_WINDFALL || code == Ev::EV_FOOD_WINDFALL;
  // The pieces join without extra blanks: for lost points they read "There's been a decrease in
  // the number of resource points."
  const CString ticker = CString("There's been a") + texts.change + " in the number of" + texts.units;
  const CAdviceEntry entry(message, "", gain ? "AdviceIncrease.gif" : "AdviceReduction.gif",
                           gain ? SOUND_PRAISE : SOUND_WARNING);
  AnnounceAdvice(entry, code, gain ? kGreen : kRed, ticker);
}

void CAdvisor::AdviseOnResourceEvent(int code, std::intptr_t value) {
  const auto* record = reinterpret_cast<const CResourceAmountRecord*>(value);
  // An event without a record or a resource gives no advice, though OnModelEvent still reports it
  // as handled.
  if (!record || !record->resource) return;
  const bool gain = code == Ev::EV_RESOURCES_WINDFALL;
  CString message;
  message.Format("%s%d units of %s",
                 gain ? "Miners find a particularly rich resource deposit and produce an extra "
                      : "Due to a mysterious chemical reaction your nation has lost ",
                 record->amount, record->resource->Name());
  const CAdviceEntry entry(message, "", gain ? "AdviceIncrease.gif" : "AdviceReduction.gif",
                           gain ? SOUND_PRAISE : SOUND_WARNING);
  // A loss is shown in orange here, whereas AdviseOnNationEvent shows its losses in red.
  AnnounceAdvice(entry, code, gain ? kGreen : kOrange, gain ? "Extra resources produced!" : "Resources lost!");
}
