// The economy notice: built from the nation's figures, its answer applied to the nation.
#include <new>
#include <string>

#include "link/CWorldLink.h"
#include "link/CViewRequests.h"
#include "model/CCellAddress.h"
#include "model/CDefinition.h"
#include "model/CNation.h"
#include "model/CNationData.h"
#include "model/CStatisticSource.h"
#include "model/CStockRecord.h"
#include "model/NoticeRecords.h"
#include "model/SoundNumbers.h"
#include "model/CScreenPort.h"

namespace {

// Builds the tabbed economy notice from the nation's figures and applies the player's answer to
// it. OpenEconomyNotice suspends the simulation, fills one data block per page (production,
// scientists, producers, technologies, budget) and hands the whole to the game screen.
// ApplyEconomyAnswer receives the pages' results and passes the worker counts and technology lists
// back to the nation. A change of technologies can leave cells unsettleable, so the answer ends by
// abandoning those.
constexpr int kProducers = 2;
constexpr int kScientists = 3;

// Scientists or producers: one line per entry, with what is assigned to it.
std::unique_ptr<AssignData> MakeWorkers(CNation& nation, bool scientists) {
  // Both worker pages come from this one builder. The labels, counts and descriptions are pushed
  // once per member of items, so the same index means the same entry in all four lists.
  auto workers = std::make_unique<AssignData>();
  workers->items = std::make_unique<RWOrdered>();
  if (scientists) {
    nation.CopyKnownSciences(*workers->items);
  } else {
    nation.ListOwnedResources(*workers->items, 1);
  }
  workers->available = nation.GetUnassignedCount(scientists ? kScientists : kProducers);
  workers->separator = ": ";
  workers->unit = scientists ? "scientist(s)" : "producer(s)";
  workers->spreadRest = scientists ? 1 : 0;
  for (RWCollectable* member : *workers->items) {
    auto* entry = static_cast<CStockRecord*>(member);
    CDefinition* definition = entry->m_definition;
    // An entry without a definition still gets its line, with an empty name, because skipping it
    // would shift the indexes against items.
    std::string name = definition ? definition->Name() : "";
    std::string description = definition ? definition->m_description.Text().c_str() : "";
    if (scientists) {
      // A science shows its level after its name, so level 3 gives a label ending in " [3]";
      // without a definition the level is 0.
      name += " [" + std::to_string(definition ? nation.GetScienceLevel(definition->m_id) : 0) + "]";
      if (description.empty()) description = "(No description)";
    }
    workers->labels.push_back(std::move(name));
    workers->counts.push_back(entry->m_workers);
    workers->descriptions.push_back(std::move(description));
  }
  return workers;
}

// The known technologies include those in use; the page lists each on one side only, or moving
// it would put it in use twice.
void DropTechnologiesInUse(TechnologyData& technology) {
  RWOrdered& unused = *technology.unused;
  RWOrdered& costs = *technology.unusedCosts;
  // Walks from the end so that a removal only moves entries already checked. With A, B, C and B in
  // use, C slides to index 1 after B goes, and the walk continues at A.
  for (size_t i = unused.entries(); i-- > 0;) {
    if (!technology.used->contains(unused.at(i))) continue;
    unused.removeAt(i);
    // unusedCosts runs parallel to unused, so the cost at the same index goes too. It is deleted
    // here, while the technology itself is only taken out of the list; the bound allows for a
    // shorter cost list.
    if (i < costs.entries()) delete costs.removeAt(i);
  }
}

// Maps the caller's page number to a tab: 3 opens the scientists, 2 the producers, and any other
// number the industries.
int FirstTab(int page) {
  if (page == 3) return EconomyData::PAGE_SCIENTISTS;
  if (page == 2) return EconomyData::PAGE_PRODUCERS;
  return EconomyData::PAGE_INDUSTRIES;
}

// The page's result, or null when the answer has no such page. The cast is unchecked, so Result
// must be the type belonging to that page; a negative page turns into a huge index and also gives
// null.
template <class Result>
const Result* PageResult(const TabbedResult& result, int page) {
  return static_cast<size_t>(page) < result.pages.size() ? static_cast<const Result*>(result.pages[page]) : nullptr;
}

}  // namespace

int CWorldLink::OpenEconomyNotice(int page) {
  if (!m_nation || !m_gameScreen) return 0;
  // Suspended before any figure is read, and only once a nation and a screen are known to exist.
  m_nation->SuspendSimulation();
  auto data = std::make_unique<EconomyData>();
  data->production = std::make_unique<ProductionData>();
  data->production->rows.reset(new RWOrdered);
  m_nation->BuildScrapAndResourceRows(*data->production->rows);
  data->production->scrapMined = m_nation->GetStatistic(CStatisticSource::STAT_SCRAP_PRODUCED);
  data->production->scrapConverted = m_nation->GetStatistic(CStatisticSource::STAT_SCRAP_CONSUMED);
  data->production->scrapStock = m_nation->GetStatistic(CStatisticSource::STAT_SCRAP_STOCK);
  data->scientists = MakeWorkers(*m_nation, true);
  data->producers = MakeWorkers(*m_nation, false);
  data->technology = std::make_unique<TechnologyData>();
  data->technology->used = std::make_unique<RWOrdered>();
  data->technology->unused = std::make_unique<RWOrdered>();
  data->technology->usedCosts.reset(new RWOrdered);
  data->technology->unusedCosts.reset(new RWOrdered);
  m_nation->CopyActiveModifiers(*data->technology->used);
  m_nation->CopyInventedItemsFlagged(*data->technology->unused);
  m_nation->FillModifierList(*data->technology->usedCosts);
  m_nation->FillFlaggedItemList(*data->technology->unusedCosts);
  // Needs the used, unused and unused-cost lists filled first, since it compares the first two and
  // keeps the third in step.
  DropTechnologiesInUse(*data->technology);
  data->budget = std::make_unique<BudgetData>();
  data->budget->root = m_nation->GetBudgetRoot();
  data->initialPage = FirstTab(page);
  // The answer resumes the simulation, also when the notice cannot be shown.
  m_gameScreen->PostNotice(NT_ECONOMY, data.release(), this);
  return 0;
}

// Does nothing unless the answer was accepted. Each page is optional: one without a result leaves
// its part of the nation as it was.
void CWorldLink::ApplyEconomyAnswer(const TabbedResult* result) {
  if (!result || !result->accepted || !m_nation) return;
  bool scientistsLeft = false, producersLeft = false;
  if (const auto* scientists = PageResult<AssignResult>(*result, EconomyData::PAGE_SCIENTISTS);
      scientists && scientists->items) {
    // Works on a copy, so the counts in the answer itself stay unchanged.
    std::vector<int> counts = scientists->counts;
    scientistsLeft = m_nation->AssignPeopleToGroups(*scientists->items, counts) != 0;
  }
  if (const auto* producers = PageResult<AssignResult>(*result, EconomyData::PAGE_PRODUCERS);
      producers && producers->items) {
    producersLeft = m_nation->DistributeCounts(producers->items, producers->n, producers->counts) != 0;
  }
  // Both assignments run before anything is shown, so two leftovers give one joint message instead
  // of two.
  if (m_gameScreen && (scientistsLeft || producersLeft)) {
    m_gameScreen->ShowError(scientistsLeft && producersLeft ? "Some producers and scientists have been left unassigned"
                            : scientistsLeft                ? "Some scientists have been left unassigned."
                                                            : "Some producers have been left unassigned.");
  }
  const auto* technologies = PageResult<TechnologyResult>(*result, EconomyData::PAGE_TECHNOLOGIES);
  // Without both technology lists nothing below runs, the check for unsettleable cells included.
  if (!technologies || !technologies->used || !technologies->unused) return;
  m_nation->SetTechnologies(*technologies->used, *technologies->unused, 0);
  RWOrdered unsettleable;
  // Asked only after SetTechnologies, because the new set decides which terrains can still be
  // settled.
  m_nation->ListUnsettleableCells(0, unsettleable);
  if (unsettleable.entries() == 0) return;
  if (m_cellManager) m_cellManager->AbandonCells(unsettleable, false);
  // The listed entries belong to this function; they are destroyed only after AbandonCells has
  // used them.
  unsettleable.clearAndDestroy();
  if (m_gameScreen) {
    m_gameScreen->ShowError("Some cells have been abandoned because their terrains are no longer settleable!");
    m_gameScreen->PlaySound(SOUND_WARNING);
  }
}
