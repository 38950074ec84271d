/*
 * Turns a result code into its text by using it as the index of a fixed table, after a range
 * check.
 */
#include "net/ResultCodes.h"

namespace {
// A text's position is its code, so the order must follow the ResultCode enum: index 11 holds
// "Missing necessary information" for RC_MISSING_INFO. A list shorter than kResultCodeCount would
// still compile and leave null pointers at its end.
const char* const kTexts[kResultCodeCount] = {
    "None",
    "Out of memory",
    "Unable to open file",
    "Unable to read from file",
    "Unable to write to file",
    "Unable to connect",
    "Communication link disconnected",
    "Initialization failed",
    "Incorrect data version",
    "Incorrect parameter passed",
    "Internal error has occured",
    "Missing necessary information",
    "Unable to initialize database",
    "Unable to open database",
    "Duplicate database entry found. Check 'Reset' to overwrite existing player",
    "Database entry not found",
    "Database returned EOF",
    "Operation postponed",
    "This player is already in the game",
    "Invalid password",
    "Invalid database file encountered",
    "Database corruption detected",
    "Too many players in this world",
    "No goal information available",
    "Problem with simulation information",
    "Unable to initialize image",
    "Unable to create image",
    "Only qualified players can join competitions. Please come back later for regular game play",
    "Please select the assigned scenario for competition play",
    "Please create a new game with the assigned scenario for competition play",
};
}  // namespace

const char* ResultCodeText(int code) {
  if (code < 0 || code >= kResultCodeCount) return "Unknown error";
  return kTexts[code];
}
