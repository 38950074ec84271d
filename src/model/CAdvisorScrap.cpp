// What the advisor suggests when scrap mining and scrap conversion drift apart: the invented
// tools and technologies that help most, the terrains richest in scrap, the professions to
// change, and morale.
#include "model/CAdvisor.h"
#include "model/CItemDef.h"
#include "model/CNation.h"
#include "model/CRulesTables.h"
#include "model/CTerrainDef.h"

namespace {

// Simulation parameters that scrap depends on.
constexpr int kMining = 2;
// Like kMining, a parameter number handed to GetModifierFactor to read an item's effect on one
// side of the scrap balance.
constexpr int kProduction = 3;
// The limit itself counts as happy, because IsUnhappy tests for less than this.
constexpr int kHappyMorale = 60;  // per cent

// The number of modifiers goes along with the parameter, as it does in DescribeEffects.
float ScoreOf(const CItemDef* item, int parameter) { return item->GetModifierFactor(parameter, item->m_modifiers.Count()); }

// Inserts before the first member whose score is smaller.
template <class Score>
void InsertByScore(RWOrdered& list, RWCollectable* definition, Score score) {
  // Expects a list already in descending order and keeps it so. Equal scores are passed over, so
  // ties stay in order of arrival: adding a 3 to 5, 3, 1 places it at index 2, behind the older 3.
  const auto own = score(definition);
  size_t at = 0;
  while (at < list.entries() && !(score(list[at]) < own)) ++at;
  list.insertAt(at, definition);
}

}  // namespace

// The static cast is unchecked, so the list must hold nothing but items.
void CAdvisor::InsertByEffect(RWOrdered& list, CItemDef* item, int parameter) {
  if (!item) return;
  InsertByScore(list, item, [parameter](RWCollectable* member) { return ScoreOf(static_cast<CItemDef*>(member), parameter); });
}

// Ignoring a null terrain lets AdviseOnScrapMining pass lookups straight in. The list must hold
// only terrains.
void CAdvisor::InsertByTerrainValue(RWOrdered& list, CTerrainDef* terrain, int kind) {
  if (!terrain) return;
  InsertByScore(list, terrain, [kind](RWCollectable* member) { return static_cast<CTerrainDef*>(member)->GetValue(kind); });
}

// With the flag set, three names give "A, B, and C. " after the lead. The closing blank lets the
// next sentence follow directly, and no names give an empty text without the lead.
CString CAdvisor::JoinNames(const char* lead, const std::vector<const char*>& names, bool andBeforeLast) {
  if (names.empty()) return "";
  CString text = CString(lead) + names[0];
  for (size_t i = 1; i < names.size(); ++i) {
    text += ", ";
    if (andBeforeLast && i + 1 == names.size()) text += "and ";
    text += names[i];
  }
  return text + ". ";
}

// Takes names from the front, so the list must already be ranked best first. Its members must all
// be definitions, since the cast is unchecked.
CString CAdvisor::FormatTopList(const RWOrdered& list, int max, const char* lead) {
  std::vector<const char*> names;
  for (size_t i = 0; i < list.entries() && static_cast<int>(names.size()) < max; ++i) {
    names.push_back(static_cast<const CDefinition*>(list[i])->Name());
  }
  // "and " only before the max-th name: two names of three read "A, B. ".
  return JoinNames(lead, names, static_cast<int>(names.size()) == max);
}

void CAdvisor::RankItems(RWOrdered& list, bool technologies, int parameter) {
  if (!m_nation) return;
  RWOrdered invented;
  if (technologies) {
    m_nation->CopyInventedItemsFlagged(invented);
  } else {
    m_nation->CopyInventedItems(invented);
  }
  for (RWCollectable* member : invented) {
    auto* item = dynamic_cast<CItemDef*>(member);
    // Items that score zero or less for the parameter are left out, so the list can stay empty;
    // AppendRankedItems then adds nothing.
    if (item && ScoreOf(item, parameter) > 0) InsertByEffect(list, item, parameter);
  }
}

void CAdvisor::AppendRankedItems(CString& out, bool technologies, int parameter, const char* lead) {
  RWOrdered list;
  RankItems(list, technologies, parameter);
  out += FormatTopList(list, 3, lead);
}

bool CAdvisor::IsUnhappy() {
  // Without a nation the answer is no, and the morale hint is omitted.
  return m_nation && m_nation->GetStatistic(CStatisticSource::STAT_MORALE_PERCENT) < kHappyMorale;
}

// Replaces what out held. The ranked suggestions appear only if some item qualifies, while the two
// on staffing are always given.
void CAdvisor::AdviseOnScrapConversion(CString& out) {
  out = "";
  AppendRankedItems(out, false, kProduction, "You can build the following tools to increase the scrap conversion rate: ");
  AppendRankedItems(out, true, kProduction,
                    "You can exploit the following technologies to increase the scrap conversion rate: ");
  out += "You can increase the number of producers. ";
  out += "You can shift miners to mining other resources. ";
  if (IsUnhappy()) out += "The people are not too happy. Happier people convert resources more quickly. ";
}

void CAdvisor::AdviseOnScrapMining(CString& out) {
  out = "";
  AppendRankedItems(out, false, kMining, "You can build the following tools to increase the scrap mining rate: ");
  AppendRankedItems(out, true, kMining, "You can build the following technologies to increase the scrap mining rate: ");
  RWOrdered terrains;
  const int count = m_rules ? m_rules->GetCount(CRulesTables::TABLE_TERRAINS) : 0;
  // Ranks every terrain in the rules by scrap value. Ids are visited in ascending order, so among
  // equal terrains the lower id comes first.
  for (int id = 1; id <= count; ++id) InsertByTerrainValue(terrains, m_rules->GetTerrain(id), CTerrainDef::VALUE_SCRAP);
  out += FormatTopList(terrains, 3, "You can mine in the following terrains to increase the scrap mining rate: ");
  out += "You can increase the number of miners. ";
  out += "You can shift producers to converting other resources. ";
  if (IsUnhappy()) out += "The people are not too happy. Happier people mine more effectively. ";
}
