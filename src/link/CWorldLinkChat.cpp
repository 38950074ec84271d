// Chat commands: words typed into the messages notice with no recipient that change the player's
// own nation. The words come from the settings section [ChatCommands], one entry per effect,
// each defaulting to its word; an empty entry turns that command off. The client never writes
// the section and never logs what was typed.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "link/CWorldLink.h"
#include "model/CCellClaimManager.h"
#include "model/CNation.h"
#include "model/CResourceDef.h"
#include "model/CRulesTables.h"
#include "model/CScienceDef.h"
#include "model/CItemDef.h"
#include "model/CStockRecord.h"
#include "platform/sys/ProfileStore.h"

namespace {

constexpr const char* kChatSection = "ChatCommands";

enum ChatEffect {
  CHAT_RESOURCE_POINTS, CHAT_FOOD, CHAT_DIPLOMACY_POINTS, CHAT_SCIENCES, CHAT_NPC_PASS,  // whole words
  CHAT_RESOURCE, CHAT_ITEMS, CHAT_SET_DIPLOMACY,                                         // prefixes
  CHAT_COUNT
};
constexpr int kFirstPrefix = CHAT_RESOURCE;

struct ChatEntry {
  const char* key;
  const char* word;
};
constexpr ChatEntry kChatEntries[CHAT_COUNT] = {
    {"AddResourcePoints", "::Tovek"}, {"AddFood", "::Plimsoret"}, {"AddDiplomacyPoints", "::Quendral"},
    {"RaiseSciences", "::Vorbalin"},  {"RunNpcPass", "::Zup"},    {"AddResource", "::Vay:"},
    {"AddItems", "::Pobn:"},          {"SetDiplomacyPoints", "::Dux:"},
};

// A decimal number as C reads one: blanks, a sign, digits; no digits read as 0. Out of range
// it stops at the nearest end of the range.
int ReadNumber(const char* text) {
  while (std::isspace(static_cast<unsigned char>(*text))) ++text;
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  long long value = 0;
  for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
    value = value * 10 + (*text - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) break;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// The definition of the table whose name is exactly `name`, or null.
CDefinition* FindByName(CRulesTables* rules, int table, const std::string& name) {
  if (!rules) return nullptr;
  const int count = rules->GetCount(table);
  for (int id = 1; id <= count; ++id) {
    CDefinition* definition = nullptr;
    if (table == CRulesTables::TABLE_RESOURCES) definition = rules->GetResource(id);
    if (table == CRulesTables::TABLE_ITEMS) definition = rules->GetItem(id);
    if (definition && name == definition->Name()) return definition;
  }
  return nullptr;
}

}  // namespace

int CWorldLink::RunChatCommand(const char* text) {
  if (!text || !m_nation) return 0;
  const plat::ProfileStore settings(plat::ProfileStore::PathFor("Belvo", "Driftmantle"));
  std::string words[CHAT_COUNT];
  for (int i = 0; i < CHAT_COUNT; ++i) words[i] = settings.GetString(kChatSection, kChatEntries[i].key, kChatEntries[i].word);
  int effect = -1;
  for (int i = 0; i < kFirstPrefix && effect < 0; ++i) {
    if (!words[i].empty() && words[i] == text) effect = i;
  }
  for (int i = kFirstPrefix; i < CHAT_COUNT && effect < 0; ++i) {
    if (!words[i].empty() && std::strncmp(text, words[i].c_str(), words[i].size()) == 0) effect = i;
  }
  if (effect < 0) return 0;
  const std::string rest = effect >= kFirstPrefix ? std::string(text + words[effect].size()) : std::string();
  switch (effect) {
    case CHAT_RESOURCE_POINTS: m_nation->AddResourcePoints(10000); break;
    case CHAT_FOOD: m_nation->AddFood(10000); break;
    case CHAT_DIPLOMACY_POINTS: m_nation->AddDiplomacyPoints(1000); break;
    case CHAT_SCIENCES: {
      // The definitions are the rules': they outlive the walk, the nation's rows may not.
      std::vector<CScienceDef*> known;
      {
        RWOrdered sciences;
        CLockScope nation(NationLock);
        m_nation->CopyKnownSciences(sciences);
        for (RWCollectable* member : sciences) {
          if (auto* science = dynamic_cast<CScienceDef*>(static_cast<CStockRecord*>(member)->m_definition)) known.push_back(science);
        }
      }
      for (CScienceDef* science : known) {
        const int level = std::min(m_nation->GetScienceLevel(science->m_id) + 5, CNation::kMaxScienceLevel);
        m_nation->LearnScience(science, level, 1);
      }
      break;
    }
    case CHAT_NPC_PASS:
      if (m_claimManager) m_claimManager->RunNpcActions();
      break;
    case CHAT_RESOURCE:
      if (CDefinition* resource = FindByName(m_rules, CRulesTables::TABLE_RESOURCES, rest)) m_nation->AddResourceStock(resource, 100000);
      break;
    case CHAT_ITEMS:
      if (CDefinition* item = FindByName(m_rules, CRulesTables::TABLE_ITEMS, rest)) m_nation->AddItemStock(item, 5);
      break;
    default:  // CHAT_SET_DIPLOMACY
      m_nation->SetDiplomacyPoints(ReadNumber(rest.c_str()));
      break;
  }
  return 1;
}
