#pragma once
// The worlds the test world can serve by name.
//  "default": small but alive: every terrain of the generated art on a map of 576 cells that
//    straddles four blocks, the six professions, a handful of sciences, resources and items, three
//    scenarios, two other nations, a non-player nation (Wildfolk), and the accounts Guest
//    (password "guest", a nation in scenario 1), Newcomer (password "newcomer", no nation yet),
//    Arvenia ("arvenia") and Coldmarch ("coldmarch", 1,200 simulation cycles run).
//  "small": the least that completes the client's start-up: two terrains, a 16 x 16 map in one
//    block, one resource, one item, two sciences, one scenario and the account Tester (password
//    "tester", one cell).
#include <optional>
#include <string>
#include <vector>

#include "WorldDescription.h"

namespace testworld {

WorldDescription DefaultWorld();
WorldDescription SmallWorld();
std::optional<WorldDescription> WorldByName(const std::string& name);
std::vector<std::string> WorldNames();

}  // namespace testworld
