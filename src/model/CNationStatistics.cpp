// The nation's figures by statistic id, and the simulation parameters.
#include <cstdint>

#include "model/CCell.h"
#include "model/CNation.h"
#include "model/CRulesTables.h"
#include "model/CTerrainDef.h"
#include "net/CWireReader.h"

namespace {

// Indexed by statistic id, so the order must follow the ids; they start at 1, hence the empty
// first entry. "Population (%) in " ends in a space because GetStatisticNameOf appends the
// terrain's name.
constexpr const char* kStatisticNames[CStatisticSource::STAT_COUNT + 1] = {
    nullptr,
    "Food reserve",
    "Total population",
    "Total resource points",
    "Average morale",
    "Average population",
    "Number of simulation cycles",
    "Resource points owed",
    "Units of scrap resource",
    "Total diplomacy points",
    "Maximum food production (in one cell)",
    "Maximum scrap production (in one cell)",
    "Maximum number of soldiers (in one cell)",
    "Number of claimed cells",
    "Number of battles won",
    "Farmer population",
    "Miner population",
    "Producer population",
    "Healer population",
    "Soldier population",
    "Scientist population",
    "Farmer population (%)",
    "Miner population (%)",
    "Producer population (%)",
    "Healer population (%)",
    "Soldier population (%)",
    "Scientist population (%)",
    "Average morale (%)",
    "Average population (%)",
    "Score (%)",
    "Scrap consumption (%)",
    "Scrap production (%)",
    "Scrap entirely consumed",
    "Scrap produced last cycle",
    "Scrap consumed last cycle",
    "Diplomacy rating",
    "Current Year",
    "Population (%) in ",
    "Food produced last cycle",
    "Resource points consumed last cycle",
    "Food grown last cycle",
    "Military strength",
};

// A parameter's name and the profession it concerns, with -1 for one that is not tied to a single
// profession.
struct SimParameter {
  const char* name;
  int profession;
};

// Indexed by parameter id from 1, like the statistic names.
constexpr SimParameter kSimParameters[CNation::SIM_PARAMETER_COUNT + 1] = {
    {nullptr, -1},
    {"Farmer productivity", CCell::FARMER},
    {"Resource mining", CCell::MINER},
    {"Resource production", CCell::PRODUCER},
    {"Attack strength", CCell::SOLDIER},
    {"Healing", CCell::HEALER},
    {"Birth rate", -1},
    {"Science advancement rate", CCell::SCIENTIST},
    {"Travel speed", -1},
    {"Communications costs", -1},
    {"Morale", -1},
    {"Settlement costs", -1},
};

// The professions of statistics 15..20 and 21..26, in the order of their ids.
constexpr int kStatisticProfessions[6] = {CCell::FARMER, CCell::MINER,  CCell::PRODUCER,
                                          CCell::HEALER, CCell::SOLDIER, CCell::SCIENTIST};

// part x 100 / whole, 0 when whole is 0 or below; no overflow on the way.
int Percent(std::int64_t part, std::int64_t whole) {
  // Cuts off the fraction: 3 of 7 gives 42.
  return whole > 0 ? static_cast<int>(part * 100 / whole) : 0;
}

// The scrap ratios: a x 100 / b when b is not 0; else 100 when a is 0, 10000 otherwise.
int ScrapRatio(std::int64_t a, std::int64_t b) {
  // With 20 units consumed and 30 produced, consumption comes to 66 and production to 150.
  if (b != 0) return static_cast<int>(a * 100 / b);
  return a == 0 ? 100 : 10000;
}

}  // namespace

// Reads stored figures and derives the rest on the spot. An answer of -1 stands for an unknown id
// or for an average that has no value yet.
int CNation::GetStatistic(int id) {
  CLockScope nation(NationLock);
  const int produced = m_lastCycle[LAST_SCRAP_PRODUCED];
  switch (id) {
    case STAT_FOOD_RESERVE: return m_foodReserve;
    case STAT_POPULATION: return m_totalPopulation;
    case STAT_RESOURCE_POINTS: return m_resourcePoints;
    case STAT_AVERAGE_MORALE: return m_averageMorale > 0 ? m_averageMorale : -1;
    // A nation without cells answers -1, which RunRandomNationEvent takes as the sign to do
    // nothing.
    case STAT_AVERAGE_POPULATION: return m_storedCellCount > 0 ? m_totalPopulation / m_storedCellCount : -1;
    case STAT_CYCLES: return m_simulationCycles;
    case STAT_POINTS_OWED: return m_pointsOwed;
    case STAT_SCRAP_STOCK: return m_scrapStock;
    case STAT_DIPLOMACY_POINTS: return m_diplomacyPoints;
    case STAT_MAX_FOOD: return m_cellMaxima[MAX_FOOD];
    case STAT_MAX_SCRAP: return m_cellMaxima[MAX_SCRAP];
    case STAT_MAX_SOLDIERS: return m_cellMaxima[MAX_PROTECTION];
    case STAT_CELLS: return m_storedCellCount;
    case STAT_BATTLES_WON: return m_battlesWon;
    // Morale is measured against 255, so 128 gives 50.
    case STAT_MORALE_PERCENT: return m_averageMorale * 100 / 255;
    case STAT_POPULATION_PERCENT:
      // The whole is 255 people per cell: 1275 people in 10 cells give 50. The cell count is
      // widened first so that the product cannot overflow.
      return m_storedCellCount > 0 ? Percent(m_totalPopulation, std::int64_t{m_storedCellCount} * 255) : -1;
    case STAT_SCORE: return m_bestScore;
    case STAT_SCRAP_CONSUMPTION: return ScrapRatio(m_scrapConsumed, produced);
    case STAT_SCRAP_PRODUCTION: return ScrapRatio(produced, m_scrapConsumed);
    case STAT_SCRAP_ALL_CONSUMED: return m_scrapConsumed < produced || m_scrapStock > 0 ? 100 : 0;
    case STAT_SCRAP_PRODUCED: return produced;
    case STAT_SCRAP_CONSUMED: return m_scrapConsumed;
    case STAT_DIPLOMACY_RATING: return m_diplomacyRating;
    // Sixty cycles make a year and the first year is 1: cycles 0 to 59 are year 1, and cycle 150
    // falls in year 3.
    case STAT_YEAR: return m_simulationCycles / 60 + 1;
    case STAT_FOOD_PRODUCED: return m_lastCycle[LAST_FOOD_PRODUCED];
    case STAT_POINTS_CONSUMED: return m_pointsConsumed;
    case STAT_FOOD_GROWN: return m_lastCycle[LAST_FOOD_GROWN];
    case STAT_MILITARY_STRENGTH: return m_lastCycle[LAST_MILITARY];
    default: break;
  }
  // The profession ids need not follow the order of the statistics, so the offset from the first
  // id goes through kStatisticProfessions.
  if (id >= STAT_FARMERS && id <= STAT_SCIENTISTS) return m_people[kStatisticProfessions[id - STAT_FARMERS]];
  if (id >= STAT_FARMERS_PERCENT && id <= STAT_SCIENTISTS_PERCENT) {
    return Percent(m_people[kStatisticProfessions[id - STAT_FARMERS_PERCENT]], m_totalPopulation);
  }
  return -1;  // unknown ids, and the terrain share without its terrain
}

// The parameter matters just for the terrain share, where it is a terrain id, used directly as the
// index as PrepareTerrain lays the table out. An id outside the table answers 0.
int CNation::GetStatisticOf(int id, int parameter) {
  if (id != STAT_TERRAIN_POPULATION) return GetStatistic(id);
  CLockScope nation(NationLock);
  if (parameter < 0 || parameter >= static_cast<int>(m_populationPerTerrain.size())) return 0;
  return Percent(m_populationPerTerrain[static_cast<size_t>(parameter)], m_totalPopulation);
}

CString CNation::GetStatisticName(int id) {
  return id >= 1 && id <= STAT_COUNT ? kStatisticNames[id] : "Illegal parameter";
}

CString CNation::GetStatisticNameOf(int id, int parameter) {
  CString name = GetStatisticName(id);
  // The parameter is checked against the terrain table, and without a matching terrain the bare
  // name is returned.
  if (id == STAT_TERRAIN_POPULATION && m_rules && parameter >= 1 &&
      parameter <= m_rules->GetCount(CRulesTables::TABLE_TERRAINS)) {
    if (CTerrainDef* terrain = m_rules->GetTerrain(parameter)) name += terrain->Name();
  }
  return name;
}

// Takes the stored figures only; an id whose value is counted or derived, such as the population
// or the year, is ignored. Setting the cycles also moves the year.
void CNation::SetStatistic(int id, int value) {
  CLockScope nation(NationLock);
  switch (id) {
    case STAT_FOOD_RESERVE: m_foodReserve = value; break;
    case STAT_RESOURCE_POINTS: m_resourcePoints = value; break;
    case STAT_CYCLES: m_simulationCycles = value; break;
    case STAT_POINTS_OWED: m_pointsOwed = value; break;
    case STAT_SCRAP_STOCK: m_scrapStock = value; break;
    case STAT_DIPLOMACY_POINTS: m_diplomacyPoints = value; break;
    case STAT_BATTLES_WON: m_battlesWon = value; break;
    case STAT_DIPLOMACY_RATING: m_diplomacyRating = value; break;
    default: break;
  }
}

bool CNation::ReadSimulationParameters(CWireReader& reader) {
  std::int32_t values[7];
  // All seven values are read before any is stored, so a message cut short leaves the parameters
  // as they were.
  for (std::int32_t& value : values) value = reader.I32();
  if (!reader.Ok()) return false;
  {
    CLockScope nation(NationLock);
    // Factors arrive in hundredths, so 150 becomes 1.5. The three yield values after them arrive
    // in ten-thousandths, so 250 becomes 0.025.
    for (int i = 0; i < FACTOR_COUNT; ++i) m_factors[i] = static_cast<float>(values[i]) * 0.01f;
    m_initialYield = static_cast<float>(values[4]) * 0.0001f;
    m_minimumYield = static_cast<float>(values[5]) * 0.0001f;
    m_yieldDecline = static_cast<float>(values[6]) * 0.0001f;
  }
  // Set after the values are stored, so whoever sees the flag finds them in place.
  SetDataReceived(DATA_SIM_PARAMETERS);
  return true;
}

float CNation::GetFactor(int which) const {
  return which >= 0 && which < FACTOR_COUNT ? m_factors[which] : 0.0f;
}

float CNation::GetTravelSpeedFactor() {
  CLockScope nation(NationLock);
  // The technologies in effect are combined by multiplication and then scaled: a total of 1.5
  // gives 13.5.
  return m_technologiesInEffect.Total(SIM_TRAVEL, 0, CRangeTable::TOTAL_MULTIPLICATIVE) * 9.0f;
}

int CNation::GetPopulation(int profession) {
  CLockScope nation(NationLock);
  return profession >= 0 && profession < kProfessions ? m_people[profession] : 0;
}

// For scientists this is what AssignPeopleToGroups left over at its last sharing.
int CNation::GetUnassignedCount(int profession) {
  CLockScope nation(NationLock);
  return profession >= 0 && profession < kProfessions ? m_unassigned[profession] : 0;
}

CString CNation::GetProfessionName(int index) {
  // The index counts from 0 and the table from 1, so the last valid index is the count less one.
  const bool known = m_rules && index >= 0 && index < m_rules->GetCount(CRulesTables::TABLE_PROFESSIONS);
  CProfessionDef* profession = known ? m_rules->GetProfession(index + 1) : nullptr;
  return profession ? CString(profession->Name()) : CString("Unknown profession");
}

const char* CNation::GetSimParameterName(int id) {
  return id >= 1 && id <= SIM_PARAMETER_COUNT ? kSimParameters[id].name : "Invalid sim param";
}

// Answers -1 both for an unknown id and for a parameter without a profession; ItemUpkeep and
// GetAffectedProfessions treat either as concerning everybody.
int CNation::ProfessionOfParameter(int id) {
  return id >= 1 && id <= SIM_PARAMETER_COUNT ? kSimParameters[id].profession : -1;
}
