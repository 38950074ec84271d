// The economy notice: built from the nation's figures, its answer applied to the nation.
#include <new>
#include <string>

#include "link/CWorldLink.h"
#include "map/CellManager.h"
#include "model/CCellAddress.h"
#include "model/CDefinition.h"
#include "model/CNation.h"
#include "model/CNationData.h"
#include "model/CStatisticSource.h"
#include "model/CStockRecord.h"
#include "panels/NoticeRecords.h"
#include "screen/CGameScreen.h"

namespace {

constexpr int kClaimedState = 0x40;
constexpr int kProducers = 2;
constexpr int kScientists = 3;

// Scientists or producers: one line per entry, with what is assigned to it.
std::unique_ptr<WorkersData> MakeWorkers(CNation& nation, int kind) {
  auto workers = std::make_unique<WorkersData>();
  workers->kind = kind;
  const bool scientists = kind == WorkersData::KIND_SCIENTISTS;
  if (scientists) {
    nation.CopyKnownSciences(workers->entries);
  } else {
    nation.ListOwnedResources(workers->entries, 1);
  }
  workers->unassigned = nation.GetUnassignedCount(scientists ? kScientists : kProducers);
  workers->unitText.SetText(scientists ? "scientist(s)" : "producer(s)");
  for (RWCollectable* member : workers->entries) {
    auto* entry = static_cast<CStockRecord*>(member);
    CDefinition* definition = entry->m_definition;
    std::string name = definition ? definition->Name() : "";
    std::string description = definition ? definition->m_description.Text().c_str() : "";
    if (scientists) {
      name += " [" + std::to_string(definition ? nation.GetScienceLevel(definition->m_id) : 0) + "]";
      if (description.empty()) description = "(No description)";
    }
    workers->names.emplace_back(name.c_str());
    workers->assigned.push_back(entry->m_workers);
    workers->descriptions.emplace_back(description.c_str());
  }
  return workers;
}

int FirstTab(int page) {
  if (page == 3) return EconomyData::PAGE_SCIENTISTS;
  if (page == 2) return EconomyData::PAGE_PRODUCERS;
  return EconomyData::PAGE_INDUSTRIES;
}

template <class Result>
const Result* PageResult(const TabbedResult& result, int page) {
  return static_cast<size_t>(page) < result.pages.size() ? static_cast<const Result*>(result.pages[page]) : nullptr;
}

}  // namespace

int CWorldLink::OpenEconomyNotice(int page) {
  if (!m_nation || !m_gameScreen) return 0;
  m_nation->SuspendSimulation();
  auto data = std::make_unique<EconomyData>();
  data->industries = std::make_unique<IndustriesData>();
  m_nation->BuildScrapAndResourceRows(data->industries->rows);
  data->industries->scrapProduced = m_nation->GetStatistic(CStatisticSource::STAT_SCRAP_PRODUCED);
  data->industries->scrapConsumed = m_nation->GetStatistic(CStatisticSource::STAT_SCRAP_CONSUMED);
  data->industries->scrapStock = m_nation->GetStatistic(CStatisticSource::STAT_SCRAP_STOCK);
  data->scientists = MakeWorkers(*m_nation, WorkersData::KIND_SCIENTISTS);
  data->producers = MakeWorkers(*m_nation, WorkersData::KIND_PRODUCERS);
  data->technologies = std::make_unique<TechnologiesData>();
  m_nation->CopyActiveModifiers(data->technologies->inEffect);
  m_nation->CopyInventedItemsFlagged(data->technologies->invented);
  m_nation->FillModifierList(*data->technologies->inEffectUpkeep);
  m_nation->FillFlaggedItemList(*data->technologies->inventedUpkeep);
  data->budget = std::make_unique<BudgetData>();
  data->budget->root = m_nation->GetBudgetRoot();
  data->initialPage = FirstTab(page);
  // The answer resumes the simulation, also when the notice cannot be shown.
  m_gameScreen->PostNotice(NT_ECONOMY, data.release(), this);
  return 0;
}

void CWorldLink::ApplyEconomyAnswer(const TabbedResult* result) {
  if (!result || !result->accepted || !m_nation) return;
  bool scientistsLeft = false, producersLeft = false;
  if (const auto* scientists = PageResult<WorkersResult>(*result, EconomyData::PAGE_SCIENTISTS);
      scientists && scientists->entries) {
    std::vector<int> counts = scientists->assigned;
    scientistsLeft = m_nation->AssignPeopleToGroups(*scientists->entries, counts) != 0;
  }
  if (const auto* producers = PageResult<WorkersResult>(*result, EconomyData::PAGE_PRODUCERS);
      producers && producers->entries) {
    producersLeft = m_nation->DistributeCounts(producers->entries, producers->Count(), producers->assigned) != 0;
  }
  if (m_gameScreen && (scientistsLeft || producersLeft)) {
    m_gameScreen->ShowError(scientistsLeft && producersLeft ? "Some producers and scientists have been left unassigned"
                            : scientistsLeft                ? "Some scientists have been left unassigned."
                                                            : "Some producers have been left unassigned.");
  }
  const auto* technologies = PageResult<TechnologiesResult>(*result, EconomyData::PAGE_TECHNOLOGIES);
  if (!technologies || !technologies->inEffect || !technologies->known) return;
  m_nation->SetTechnologies(*technologies->inEffect, *technologies->known, 0);
  RWOrdered unsettleable;
  m_nation->ListUnsettleableCells(0, unsettleable);
  if (unsettleable.entries() == 0) return;
  for (RWCollectable* member : unsettleable) {
    auto* cell = static_cast<CCellAddress*>(member);
    const int state = m_cellManager ? m_cellManager->GetCellState(*cell) & ~kClaimedState : 0;
    cell->m_tag = static_cast<std::uint8_t>(state);
    if (m_cellManager) {
      m_cellManager->SetCellState(*cell);
      m_cellManager->InvalidateCell(*cell, TRUE);
    }
    SendCellCommand(cell, NR_ABANDON_CELL, state);
  }
  unsettleable.clearAndDestroy();
  if (m_gameScreen) {
    m_gameScreen->ShowError("Some cells have been abandoned because their terrains are no longer settleable!");
    m_gameScreen->PlaySound(CGameScreen::SOUND_WARNING);
  }
}
