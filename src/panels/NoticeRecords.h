#pragma once
// Notice types and the data and result records of the notices. A data record is made with new by
// the poster and taken over by the notice; a result record belongs to the notice and lives until
// the notice is deleted.
#include <string>

enum NoticeType {
  NT_INFO_TEXT = 18,
  NT_MESSAGES = 20,
};

// A text shown with an OK button; the sound (0: none) plays as it opens.
struct InfoTextData {
  std::string text;
  int reserved = 0;
  int sound = 0;
};
