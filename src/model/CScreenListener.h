#pragma once
// The owner of a command pane or of a notice: told of hovers and clicks on its commands and of
// the life of the notices it posts. Implemented by the application, the world link, the cell map
// view and the advisor.

class CScreenListener {
 public:
  virtual ~CScreenListener() = default;

  // The pointer is over a command; -1 when it left the pane.
  virtual void OnCommandHover(int command) = 0;
  // A command was chosen; the argument carries the modifier (1 Shift, 2 Control) or a value.
  virtual void OnCommand(int command, int argument) = 0;
  // The player answered a notice of this listener. A null result means the notice ended without
  // an answer: the listener undoes what it did for the notice.
  virtual void OnNoticeReply(int type, void* result) = 0;
  // The notice is about to be built from its data record.
  virtual void OnNoticeOpening(int type, void* data) = 0;
  // Whether the notice can be shown now; a refusal keeps it queued and asks again later.
  virtual bool IsReadyForNotice(int type, void* data) = 0;
};
