// The server's requests for the rules tables and the nation, as the dispatcher hands them on, to
// a new rules tables and nation wired to recording stand-ins; then two simulation cycles on
// what they took in. An input is a series of records [length: 2 bytes big-endian][request], the
// request's code first; a length that runs past the input takes the rest.
#include <array>
#include <utility>

#include "app/FillPorts.h"
#include "FuzzTarget.h"
#include "net/CWireReader.h"
#include "platform/sys/Random.h"
#include "tests/model/NationTestWorld.h"
#include "tests/world/WorldRequests.h"
#include "tests/world/Worlds.h"

using namespace nation_test;

namespace {

using Request = std::vector<std::uint8_t>;

// The nation with its rules and stand-ins, wired as start-up wires them.
struct NationWorld {
  NationWorld() {
    wiring.rulesTables = &rules;
    wiring.gameScreen = &screen;
    wiring.worldLink = &link;
    wiring.cellManager = &map;
    wiring.trendMonitor = &monitor;
    wiring.nation = &nation;
    wiring.app = &app;
    FillPorts(wiring);
    nation.SetWiring(wiring);
    rules.AddListener(&nation);
  }

  // Hands one request to its handler, as the dispatcher does; other codes go nowhere.
  void Dispatch(const unsigned char* data, int length) {
    const int code = data[0];
    if (code >= NR_RULES_1 && code <= NR_RULES_ITEMS) {
      rules.ParseTable(data, 0, length);
    } else if (code == 0x23) {
      nation.ApplyCellRecord(data, 1, length - 1);
    } else if (code == 0x30) {
      nation.ProcessNationData(data, 1, length - 1);
    } else if (code == 0x1F) {
      nation.ProcessGoals(data, 1, length - 1);
    } else if (code == 0x46) {
      CWireReader reader(data, static_cast<size_t>(length), 1);
      reader.Text16();
      reader.Text16();
      nation.ReadSimulationParameters(reader);
    }
  }

  CRulesTables rules;
  RecordingWorldLink link;
  RecordingCellManager map;
  RecordingTrendMonitor monitor;
  RecordingGameScreen screen;
  RecordingApp app;
  CComponentWiring wiring;
  CNation nation;
};

// The start-up requests of one account of the test world's worlds.
std::vector<Request> StartUpRequests(std::mt19937_64& random) {
  using namespace testworld;
  WorldDescription world = random() % 2 ? DefaultWorld() : SmallWorld();
  const Account& account = world.accounts[random() % world.accounts.size()];
  std::vector<Request> requests = {
      EncodeTerrainTable(world.terrains), EncodeScienceTable(world.sciences),
      EncodeResourceTable(world.resources), EncodeProfessionTable(world.professions),
      EncodeItemTable(world.items)};
  if (account.nation == 0) return requests;
  requests.push_back(EncodeNationCells(world, account.nation));
  requests.push_back(EncodeNationData(account.data));
  if (const Scenario* scenario = world.FindScenario(account.scenario)) {
    requests.push_back(EncodeGoals(*scenario));
  }
  requests.push_back(EncodeNationNote("Welcome", "", world.simulationParameters));
  return requests;
}

}  // namespace

const char* const kFuzzTargetName = "request";

std::vector<std::uint8_t> MakeFuzzInput(std::mt19937_64& random) {
  std::vector<Request> requests = StartUpRequests(random);
  for (Request& request : requests) {
    if (random() % 4 == 0) SpoilRequest(request, random);
  }
  if (random() % 4 == 0) std::swap(requests[random() % requests.size()], requests.back());
  std::vector<std::uint8_t> input;
  for (Request& request : requests) {
    if (request.size() > 0xFFFF) request.resize(0xFFFF);
    input.push_back(static_cast<std::uint8_t>(request.size() >> 8));
    input.push_back(static_cast<std::uint8_t>(request.size()));
    input.insert(input.end(), request.begin(), request.end());
  }
  return input;
}

void FuzzOneInput(const std::uint8_t* data, std::size_t size) {
  NationWorld world;
  std::size_t at = 0;
  while (at + 2 <= size) {
    std::size_t length = (std::size_t{data[at]} << 8) | data[at + 1];
    at += 2;
    if (length > size - at) length = size - at;
    if (length > 0) world.Dispatch(data + at, static_cast<int>(length));
    at += length;
  }
  plat::Srand(1);
  for (int cycle = 0; cycle < 2; ++cycle) world.nation.RunCycle();
}
