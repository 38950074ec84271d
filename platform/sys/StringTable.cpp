/*
 * Maps numeric ids to texts behind one mutex; FindString copies the text out under the lock, so a
 * later replacement cannot disturb the caller.
 */
#include "platform/sys/StringTable.h"

#include <map>
#include <mutex>

namespace plat {

namespace {

struct Table {
  std::mutex mutex;
  std::map<unsigned, std::string> texts;
};

// Built on first use, so strings can be registered during static initialization, whatever its
// order.
Table& GetTable() {
  static Table table;
  return table;
}

}  // namespace

void RegisterString(unsigned id, const std::string& text) {
  Table& t = GetTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  t.texts[id] = text;
}

bool FindString(unsigned id, std::string& text) {
  Table& t = GetTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.texts.find(id);
  if (it == t.texts.end()) return false;
  text = it->second;
  return true;
}

}  // namespace plat
