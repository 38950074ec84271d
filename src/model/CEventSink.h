#pragma once
// The owner of a news-ticker message's record. The record belongs to the sink: it comes back
// through OnEvent when the player clicks the message, through ReleaseEvent when the message
// expires or the ticker is cleared.

class CEventSink {
 public:
  virtual ~CEventSink() = default;

  // The player clicked the message; true when the sink acted on it.
  virtual bool OnEvent(void* record) = 0;
  // The message left the ticker unclicked.
  virtual void ReleaseEvent(void* record) = 0;
};
