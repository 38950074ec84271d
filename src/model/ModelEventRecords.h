#pragma once
// The records that model events carry as their value, made with new by the poster and released
// by whoever takes the event last (the advisor, or the trend monitor when it drops events).
#include <cstdint>

class CCellAddress;
class CDefinition;

// Event 6: a deposit used up in a cell, or a stock converted to its last unit (no cell).
struct CResourceEventRecord {
  CDefinition* resource;  // the rules tables' definition
  CCellAddress* cell;     // owned; null for the nation's stock
};

// Events 23 and 24: resource units lost or found.
struct CResourceAmountRecord {
  CDefinition* resource;
  int amount;
};

// Event 25: a cell's settlement class or notable-production marks changed.
struct CCellNewsRecord {
  CCellAddress* cell;  // owned
  char* text;          // owned, made with DuplicateString
  std::uint32_t oldFlags;
  std::uint32_t newFlags;
};

// Releases what the value of a model event owns (the records above and the cell addresses of
// events 16 to 18); values of other codes own nothing.
void DeleteModelEventValue(int code, std::intptr_t value);
