#pragma once
// Notice types and the data and result records of the notices the world link posts and
// answers. A data record is made with new by the poster and taken over by the notice; a result
// record belongs to the notice and lives until the notice is deleted.
#include <string>
#include <vector>

#include "model/CCellAddress.h"
#include "model/CCollectableString.h"

enum NoticeType {
  NT_WORLD_ENTRY = 1,
  NT_ECONOMY = 9,
  NT_MARKET = 10,
  NT_INFO_TEXT = 18,
  NT_MESSAGES = 20,
  NT_CELL_MESSAGE = 21,
  NT_PAGED_TEXT = 30,
  NT_MESSAGE_BOX = 34,
  NT_NEWSLETTER = 41,
};

// The world-entry notice's answer.
struct LoginResult {
  int newPlayer = 0;  // 1: create a new player with the scenario
  std::string gameName;
  std::string password;  // wiped by the world link once its request is built
  int scenario = -1;     // -1 when none is chosen
  int reset = 0;         // 1: reset the existing player
};

// A text in an info-text notice, with the sound played when it opens (0 none).
struct InfoTextData {
  std::string text;
  int unused = 0;
  int sound = 0;
};

// A message to the owner of a cell: what the notice is asked for and what it answers.
struct CellMessageData {
  CCellAddress cell;
};
struct CellMessageResult {
  CCellAddress cell;
  CCollectableString text;
  int send = 0;  // nonzero when the player pressed Send
};

// Buttons of the message-box notice.
enum MessageBoxMode { MBM_DONE = 0, MBM_OK_CANCEL = 1, MBM_YES_NO = 4, MBM_OK = 2 };

struct MessageBoxData {
  std::string text;
  int purpose = 0;    // handed back in the result; the world link's tags
  int parameter = 0;  // handed back in the result
  int mode = MBM_DONE;
};

struct MessageBoxResult {
  int accepted = 1;  // 0 when the second button ended it
  int purpose = 0;
  int parameter = 0;
};

// A long text shown page by page; a page begins `skip` characters after each separator.
struct PagedTextData {
  int separator = 0;
  int skip = 0;
  std::string text;
};

// One line per history kind 0..7 (kind 0 unused) under its heading.
struct NewsletterData {
  std::vector<CCollectableString> texts;
  std::vector<CCollectableString> headlines;
  int year = 0;
};
