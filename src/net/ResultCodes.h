#pragma once
// Result codes 0..29: answered by request handlers, carried in the server's replies, shown to
// the player as text.

enum ResultCode {
  RC_NONE = 0,
  RC_OUT_OF_MEMORY = 1,
  RC_CANNOT_OPEN_FILE = 2,
  RC_CANNOT_READ_FILE = 3,
  RC_CANNOT_WRITE_FILE = 4,
  RC_CANNOT_CONNECT = 5,
  RC_DISCONNECTED = 6,
  RC_INIT_FAILED = 7,
  RC_BAD_DATA_VERSION = 8,
  RC_BAD_PARAMETER = 9,
  RC_INTERNAL_ERROR = 10,
  RC_MISSING_INFO = 11,
  RC_DB_INIT_FAILED = 12,
  RC_DB_OPEN_FAILED = 13,
  RC_DUPLICATE_ENTRY = 14,
  RC_NOT_FOUND = 15,
  RC_DB_EOF = 16,
  RC_POSTPONED = 17,
  RC_ALREADY_IN_GAME = 18,
  RC_INVALID_PASSWORD = 19,
  RC_BAD_DB_FILE = 20,
  RC_DB_CORRUPT = 21,
  RC_TOO_MANY_PLAYERS = 22,
  RC_NO_GOALS = 23,
  RC_SIMULATION_PROBLEM = 24,
  RC_IMAGE_INIT_FAILED = 25,
  RC_IMAGE_CREATE_FAILED = 26,
  RC_QUALIFIED_ONLY = 27,
  RC_SELECT_SCENARIO = 28,
  RC_CREATE_WITH_SCENARIO = 29,
};

constexpr int kResultCodeCount = 30;

// The text of a result code; codes outside 0..29 answer "Unknown error".
const char* ResultCodeText(int code);
