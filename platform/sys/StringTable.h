#pragma once
// The program's string resources: texts compiled into the program under numeric ids.
#include <string>

namespace plat {

// Adds or replaces the text of `id`.
void RegisterString(unsigned id, const std::string& text);
// The text of `id`; false when there is none.
bool FindString(unsigned id, std::string& text);

}  // namespace plat
