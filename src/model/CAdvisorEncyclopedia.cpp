// The encyclopedia: what the nation knows about the world, built afresh from the rules and the
// nation's knowledge each time the player opens it, and fifteen help topics.
#include <memory>

#include "model/CAdvisor.h"
#include "model/CItemDef.h"
#include "model/CNation.h"
#include "model/CResourceDef.h"
#include "model/CRulesTables.h"
#include "model/CScienceDef.h"
#include "model/CStockRecord.h"
#include "model/CTerrainDef.h"
#include "model/NoticeRecords.h"
#include "model/CScreenPort.h"

namespace {

// One row of the topic table. The members point at string literals, so text taken from a row stays
// valid for the whole run of the program.
struct HelpTopicEntry {
  const char* title;
  const char* picture;  // empty: none
  const char* text;
};

// A row's position is its topic number. GetHelpTitle and GetHelpText index by it, and the
// HelpTopic enumeration used by the event reactions holds the same numbers, for example 5 for
// overpopulation and 13 for riots. Inserting or moving a row therefore means changing that
// enumeration too. The array size is fixed by kHelpTopics: a surplus row does not compile, while a
// missing one leaves null pointers at the end.
const HelpTopicEntry kTopics[CAdvisor::kHelpTopics] = {
    {"Professions", "AdviceProf.gif",
     "Your people work in six professions. Farmers grow the food that feeds the nation. Miners dig scrap and "
     "other resources out of the ground. Producers convert those resources into resource points. Scientists "
     "discover new resources, items, technologies and sciences. Healers keep the people healthy, and soldiers "
     "defend your cells and conquer new ones. Move people between professions as the needs of the nation change."},
    {"Food surplus", "",
     "Your farmers grow more food than the people eat. The surplus can be sold on the global market for resource "
     "points, and some of the farmers can be moved to other work where they are needed more."},
    {"Food shortage", "",
     "The nation needs more food. Assign more farmers, build farm tools, settle fertile cells (those with high "
     "\"F\" values in the terrain gauges), put food technologies into effect, or buy food on the global market."},
    {"Resource points", "",
     "Resource points are the nation's currency. Producers make them by converting raw resources. They pay the "
     "salaries, the settlement costs of your cells and the upkeep of your technologies; what is left goes to the "
     "treasury for building and trading. A shortage usually comes from converting the wrong resources or from "
     "mining poor terrain."},
    {"Population drops", "",
     "The population falls when people go hungry, when morale is low, when disease spreads or when territory is "
     "lost. Make sure that the food reserve stays above zero and that no epidemics are raging in your cells."},
    {"Overpopulation", "",
     "A cell can hold only a limited number of people. As a cell nears its limit, morale falls, and riots and "
     "epidemics follow. Claim new cells and spread your people over them."},
    {"Population morale", "",
     "Unhappy people work poorly, fall ill and riot. Morale rises with enough healers, plenty of food, a full "
     "treasury, less crowded cells and items that cheer the people up. Very happy people hold festivals in your "
     "honour."},
    {"Running out of resources", "",
     "Mining exhausts a deposit in time. Look for other deposits of the resource, buy it on the global market, or "
     "check that your producers are not converting more units than your miners bring in."},
    {"Resource types", "",
     "Scrap is present in every cell and is mined by default; it can only be converted into resource points. "
     "Other resources must be looked for before they can be mined. They serve for building items and yield more "
     "resource points per unit than scrap."},
    {"Cell symbols", "AdviceCells.gif",
     "The border of a cell shows its owner: your own cells, cells of other nations and unclaimed cells each have "
     "their own border. The symbol in a cell shows its dominant profession, the gauge beside it the population, "
     "coloured by how full the cell is. Further marks show a resource found in the cell and battles fought over "
     "it."},
    {"Cell terrain", "AdviceCellTerr.gif",
     "Weigh three values of a terrain before settling it: how much food it grows, how much scrap it yields and "
     "what its settlement costs. The gauges \"F\", \"R\" and \"S\" show these values for the selected cell."},
    {"Cell statistics", "AdviceCellStat.gif",
     "The gauges of the selected cell show its morale (red means danger of riots) and its food production, "
     "resource production and protection compared with the nation's other cells."},
    {"Epidimics", "AdviceEpidemic.gif",
     "Epidemics come from overcrowded cells with too few healers and too little medicine. They spread to "
     "neighbouring cells. Fight them with more healers and medical research, and spread your people evenly over "
     "your cells."},
    {"Riots and civil unrest", "AdviceRiot.gif",
     "Riots break out where morale is low and soldiers are few, and they spread to neighbouring cells. Soldiers "
     "contain them; food and healers prevent them."},
    {"Appreciation festivals", "AdviceFestival.gif",
     "Happy people hold festivals in your honour. During a festival morale is high and the cell produces more. "
     "See \"Population morale\"."},
};

// The format must contain exactly one %d, because value is the only argument handed to Format.
CString NumberText(const char* format, int value) {
  CString text;
  text.Format(format, value);
  return text;
}

// Ordinary resources and scrap share this sentence, so their entries read alike. Both figures get
// two decimals: 1.5 and 2 come out as "1.50 unit(s) mined" and "2.00 resource point(s) produced".
CString Yields(double mined, double produced) {
  CString text;
  text.Format("%.2f unit(s) mined per miner per cycle and %.2f resource point(s) produced per producer per cycle.",
              mined, produced);
  return text;
}

// Items and technologies get the placeholder when their description is empty. Terrains, sciences
// and resources pass their description on directly, so an empty one stays empty there.
CString DescriptionOrNone(const CDefinition& definition) {
  return definition.m_description.Length() ? definition.m_description.Text() : CString("(No description)");
}

// Appends one entry to a page.
void AddEntry(InfoPageData& page, const char* name, CImage* picture, const CString& first, const CString& second,
              const CString& third) {
  // The five lists are parallel: entry i is made up of element i of each. Every call must append
  // to all of them, even when the picture is null or a text is empty, or later entries would pair
  // a name with another entry's text.
  page.names.emplace_back(name);
  page.pictures.push_back(picture);
  page.titles.emplace_back(first);
  page.subtitles.emplace_back(second);
  page.descriptions.emplace_back(third);
}

// The size applies to the page as a whole. Pages whose entries carry no pictures ask for 0 by 0.
// The smart pointer owns the page while a builder fills it, and the builder releases it on return.
std::unique_ptr<InfoPageData> NewPage(int width, int height) {
  auto page = std::make_unique<InfoPageData>();
  page->pictureWidth = width;
  page->pictureHeight = height;
  return page;
}

}  // namespace

// A topic below 0 or from kHelpTopics upwards gives an empty string, so callers never get a null
// pointer for a bad number.
const char* CAdvisor::GetHelpTitle(int topic) {
  return topic >= 0 && topic < kHelpTopics ? kTopics[topic].title : "";
}

// Follows the same range rule as GetHelpTitle. The event reactions use these texts as the detail
// part of their advice.
const char* CAdvisor::GetHelpText(int topic) { return topic >= 0 && topic < kHelpTopics ? kTopics[topic].text : ""; }

// Page 0 is the terrain page, the first slot that BuildEncyclopedia fills.
void CAdvisor::OpenEncyclopedia() { BuildEncyclopedia(0); }

// Gathers all pages into one record and posts it to the screen as a single notice. firstPage is
// passed on as given, without a range check, so it must be one of the page slots filled below.
void CAdvisor::BuildEncyclopedia(int firstPage) {
  // The record is owned here until it is posted, so leaving early frees it along with the pages
  // already attached.
  auto record = std::make_unique<EncyclopediaData>();
  if (m_screen) m_screen->BeginBusy(CScreenPort::BUSY_PREPARING_PICTURES);
  // Each builder returns a raw pointer that it has released, and reset takes over ownership. The
  // slot numbers are the page numbers that firstPage refers to, so the order of these lines
  // matters to callers. The work lies between BeginBusy and EndBusy because several builders load
  // pictures.
  record->infoPages[0].reset(BuildTerrainPage());
  record->infoPages[1].reset(BuildItemPage());
  record->infoPages[2].reset(BuildSciencePage());
  record->infoPages[3].reset(BuildResourcePage());
  record->infoPages[4].reset(BuildTechnologyPage());
  record->helpTopics.reset(BuildHelpPage());
  record->initialPage = firstPage;
  if (m_screen) m_screen->EndBusy(CScreenPort::BUSY_PREPARING_PICTURES);
  // Without a screen nobody could receive the notice or answer it. Returning before the simulation
  // is suspended keeps it from being stopped with no reply to resume it.
  if (!m_screen) return;
  // The pages read the nation's knowledge as it stands; the reply resumes the simulation.
  if (m_nation) m_nation->SuspendSimulation();
  // release gives up ownership as the record is posted, so the record must not be touched here
  // afterwards.
  m_screen->PostNotice(NT_ENCYCLOPEDIA, record.release(), this);
}

InfoPageData* CAdvisor::BuildTerrainPage() {
  auto page = NewPage(54, 45);
  // With no rules the count is 0, so the loop body, which uses m_rules unchecked, is not entered.
  const int count = m_rules ? m_rules->GetCount(CRulesTables::TABLE_TERRAINS) : 0;
  // Terrain ids start at 1 and the count is itself a valid id, hence the inclusive bound. An id
  // without a definition is skipped.
  for (int id = 1; id <= count; ++id) {
    const CTerrainDef* terrain = m_rules->GetTerrain(id);
    if (!terrain) continue;
    // Small map pictures give way to a larger encyclopedia picture where there is one.
    CImage* picture = terrain->m_picture;
    if (picture && m_screen) {
      // Both sizes start at 0, so a picture whose size is not filled in counts as small and the
      // larger one is tried.
      int width = 0;
      int height = 0;
      m_screen->GetPictureSize(picture, width, height);
      // Falling short in one dimension is enough: a picture of 60 by 40 is replaced, one of 56 by
      // 48 is kept.
      if (width < 56 || height < 48) {
        // The larger picture is found by name alone: "Hill.gif" would lead to "EncHill.gif". If
        // that load yields nothing, the terrain keeps its map picture.
        const CString name = "Enc" + terrain->m_pictureName.Text();
        if (CImage* large = m_screen->LoadRequiredImage(name, false)) picture = large;
      }
    }
    CString food;
    food.Format("%d unit(s) of food grown and %d unit(s) of scrap mined per cycle.",
                terrain->GetValue(CTerrainDef::VALUE_FOOD), terrain->GetValue(CTerrainDef::VALUE_SCRAP));
    CString costs;
    costs.Format("Settlement cost of %d resource points per cycle and travel difficulty of %d unit(s).",
                 terrain->GetValue(CTerrainDef::VALUE_SETTLEMENT), terrain->GetValue(CTerrainDef::VALUE_TRAVEL));
    AddEntry(*page, terrain->Name(), picture, food, costs, terrain->m_description.Text());
  }
  return page.release();
}

// Lists the items that the nation reports as invented. With no nation the list stays empty and the
// page is returned without entries, not as a null pointer.
InfoPageData* CAdvisor::BuildItemPage() {
  auto page = NewPage(32, 32);
  RWOrdered tools;
  if (m_nation) m_nation->CopyInventedItems(tools);
  for (RWCollectable* member : tools) {
    auto* item = dynamic_cast<CItemDef*>(member);
    // The collection holds general collectables, so the cast both recovers the item type and
    // filters out members of another kind.
    if (!item) continue;
    CString cost = NumberText("Cost RP: %d", item->m_cost);
    int count = 0;
    // Ids and amounts are parallel arrays, and count, set by Ids, bounds both. The loop condition
    // tests both pointers before reading either.
    const int* ids = item->m_requiredResources.Ids(count);
    const int* amounts = item->m_requiredResources.Values();
    for (int i = 0; ids && amounts && i < count; ++i) {
      const CResourceDef* resource = m_rules ? m_rules->GetResource(ids[i]) : nullptr;
      // A resource that the rules do not know is left out of the cost line, and the rest are still
      // listed. An item costing 40 points and 3 units of iron reads "Cost RP: 40, Iron: 3".
      if (!resource) continue;
      CString part;
      part.Format("%s: %d", resource->Name(), amounts[i]);
      cost += ", " + part;
    }
    CString operation = NumberText("Requires %d ", item->m_operators);
    const CProfessionDef* profession = m_rules ? m_rules->GetProfession(item->m_operatorProfession) : nullptr;
    // The plural is formed by adding an "s" to the profession's name when more than one operator
    // is needed. If the profession cannot be looked up, the neutral "person" or "people" stands in
    // for it.
    if (profession) {
      operation += profession->Name();
      if (item->m_operators > 1) operation += "s";
    } else {
      operation += item->m_operators > 1 ? " people" : " person";
    }
    operation += " to operate. ";
    // DescribeEffects leaves the text empty for an item without modifiers, so the subtitle then
    // ends after the operating requirement.
    CCollectableString effects;
    DescribeEffects(item, effects);
    CImage* picture = m_screen ? m_screen->LoadRequiredImage(item->m_pictureName.Text(), false) : nullptr;
    AddEntry(*page, item->Name(), picture, cost, operation + effects.Text(), DescriptionOrNone(*item));
  }
  return page.release();
}

InfoPageData* CAdvisor::BuildSciencePage() {
  auto page = NewPage(0, 0);
  RWOrdered sciences;
  if (m_nation) m_nation->CopyKnownSciences(sciences);
  for (RWCollectable* member : sciences) {
    // The nation lists its research rows; each names its science.
    auto* row = dynamic_cast<CStockRow*>(member);
    // A member may be a research row or a science itself. For a row the science is taken from its
    // m_definition; otherwise the member is tried directly.
    auto* science = dynamic_cast<CScienceDef*>(row ? row->m_definition : member);
    if (!science) continue;
    // One sentence per list: items, sciences, resources.
    auto sentence = [this](const char* lead, const CListField<int>& field, int kind) {
      int count = 0;
      const int* ids = field.Ids(count);
      std::vector<const char*> names;
      for (int i = 0; ids && i < count; ++i) {
        // Ids that LookUp cannot resolve are dropped before joining, so they leave no gap or stray
        // comma in the sentence.
        if (const CDefinition* definition = LookUp(kind, ids[i])) names.push_back(definition->Name());
      }
      // JoinNames returns an empty text when there are no names, so a list that unlocks nothing
      // adds no sentence, not even its lead.
      return JoinNames(lead, names, names.size() > 1);
    };
    // The three sentences can be put together without separators because each one that is present
    // ends in a full stop and a blank.
    const CString unlocks =
        sentence("The following items can now be built: ", science->m_unlockedItems, LIST_ITEMS) +
        sentence("The following sciences can now be researched: ", science->m_unlockedSciences, LIST_SCIENCES) +
        sentence("The following resources can now be mined: ", science->m_unlockedResources, LIST_RESOURCES);
    AddEntry(*page, science->Name(), nullptr, unlocks, "", science->m_description.Text());
  }
  return page.release();
}

InfoPageData* CAdvisor::BuildResourcePage() {
  auto page = NewPage(0, 0);
  RWOrdered resources;
  if (m_nation) m_nation->CopyKnownResources(resources);
  for (RWCollectable* member : resources) {
    auto* resource = dynamic_cast<CResourceDef*>(member);
    if (!resource) continue;
    AddEntry(*page, resource->Name(), nullptr, Yields(resource->m_miningYield, resource->m_productionYield), "",
             resource->m_description.Text());
  }
  // Scrap's figures come from the nation's factors, not from a resource definition, and both are
  // scaled by the same yield factor: a rate of 4 at a yield of 0.5 shows as "2.00". Without a
  // nation they are zero.
  const double yield = m_nation ? m_nation->GetYieldFactor() : 0.0;
  const double perProducer = m_nation ? m_nation->GetFactor(CNation::FACTOR_SCRAP_PER_PRODUCER) : 0.0;
  const double perScrap = m_nation ? m_nation->GetFactor(CNation::FACTOR_POINTS_PER_SCRAP) : 0.0;
  // Scrap is appended after the loop and without a condition, so the page holds at least this
  // entry and scrap comes last.
  AddEntry(*page, "Scrap", nullptr, Yields(yield * perProducer, yield * perScrap), "",
           "Material forming the core of the planet. A virtually inexhaustible supply.");
  return page.release();
}

InfoPageData* CAdvisor::BuildTechnologyPage() {
  auto page = NewPage(32, 32);
  // Those in effect first, then the known ones.
  RWOrdered technologies;
  RWOrdered known;
  if (m_nation) {
    m_nation->CopyActiveModifiers(technologies);
    m_nation->CopyInventedItemsFlagged(known);
  }
  // Appending after the active ones are in place is what gives the page its order, since the loop
  // below keeps the order of the list.
  for (RWCollectable* member : known) technologies.append(member);
  for (RWCollectable* member : technologies) {
    auto* item = dynamic_cast<CItemDef*>(member);
    if (!item) continue;
    // These six strings own the text that the professions vector points into. They must stay in
    // scope until JoinNames has run.
    CCollectableString names[6];
    // The result is used as the number of names filled in, so it must not exceed the 6 passed as
    // capacity.
    const int named = m_nation ? m_nation->GetAffectedProfessions(item, names, 6) : 0;
    std::vector<const char*> professions;
    for (int i = 0; i < named; ++i) professions.push_back(names[i].Text());
    CCollectableString effects;
    DescribeEffects(item, effects);
    const CString affected =
        JoinNames("The following professions are affected by this technology:  ", professions, professions.size() > 1);
    CImage* picture = m_screen ? m_screen->LoadRequiredImage(item->m_pictureName.Text(), false) : nullptr;
    // The cost, which the item page presents as a one-off price, is presented here as a charge per
    // cycle.
    AddEntry(*page, item->Name(), picture, NumberText("Startup cost of %d resource points per cycle.", item->m_cost),
             affected + effects.Text(), DescriptionOrNone(*item));
  }
  return page.release();
}

HelpTopicsData* CAdvisor::BuildHelpPage() {
  auto page = std::make_unique<HelpTopicsData>();
  // Filled in the same order as the names and texts, so that picture i belongs to topic i when all
  // are loaded in one call.
  const char* pictureNames[kHelpTopics];
  for (int i = 0; i < kHelpTopics; ++i) {
    page->names.emplace_back(kTopics[i].title);
    page->texts.emplace_back(kTopics[i].text);
    pictureNames[i] = kTopics[i].picture;
  }
  // The vector needs its full length before LoadImages writes through data(). The null values also
  // serve as the result when there is no screen to load from.
  page->pictures.assign(kHelpTopics, nullptr);
  if (m_screen) m_screen->LoadImages(page->pictures.data(), pictureNames, kHelpTopics);
  return page.release();
}

// Turns an item's modifiers into one sentence, used by both the item and the technology page.
// Factors of 1.2 and 0.75 for parameters A and B give "Affects 'A' by +20%, and 'B' by -25%. ".
void CAdvisor::DescribeEffects(CItemDef* item, CCollectableString& out) {
  // Clearing first means that a null item or one without modifiers gives an empty text, whatever
  // the caller's string held.
  out.SetText("");
  if (!item) return;
  int count = 0;
  const int* parameters = item->m_modifiers.Ids(count);
  if (!parameters || count <= 0) return;
  CString text;
  for (int i = 0; i < count; ++i) {
    // The first parameter gets the verb and later ones a comma. The last also gets "and ", unless
    // it is the only one.
    text += i == 0 ? "Affects " : ", ";
    if (i == count - 1 && count > 1) text += "and ";
    text += CString("'") + CNation::GetSimParameterName(parameters[i]) + "' by ";
    const double factor = item->GetModifierFactor(parameters[i], count);
    // The change is the distance from 1.0 without its sign, because the sign is written
    // separately. A factor of exactly 1.0 reads "+0%".
    const double change = factor < 1.0 ? 1.0 - factor : factor - 1.0;
    text += factor < 1.0 ? "-" : "+";
    // The cast cuts off decimals, so 0.5 is added to round. A factor of 1.15 gives slightly less
    // than 15 in binary arithmetic and would otherwise show as 14%.
    text += NumberText("%d", static_cast<int>(change * 100.0 + 0.5)) + "%";
  }
  out.SetText(text + ". ");
}
