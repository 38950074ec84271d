#pragma once
// What the transport tells the world link of at once, on the thread that found it, with no
// lock of the transport held.
class CTransportListener {
 public:
  virtual ~CTransportListener() = default;
  // A critical request the server never acknowledged was given up after its last resend. The
  // request's bytes, its code first, are valid for the call only.
  virtual void OnRequestGivenUp(const unsigned char* request, int length) = 0;
  // The server's numbering began again: it was restarted and knows nothing of this session.
  virtual void OnServerRestarted() = 0;
};
