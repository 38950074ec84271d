#pragma once
// Every request the test world received, in arrival order, for tests to wait on and assert
// against. Requests 11..72 are recorded with their whole payload; the transport packets that
// carry meaning of their own (NR_TIMEOUT, NR_CONNECT, NR_LOGOFF) are recorded by their type.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "DatagramLink.h"
#include "platform/sys/Clock.h"

namespace testworld {

struct RecordedRequest {
  std::uint8_t code = 0;  // request code, or the transport type
  std::uint32_t seq = 0;  // the sender's sequence number
  bool critical = false;
  std::vector<std::uint8_t> bytes;  // the payload, code byte first (empty for transport types)
  plat::Tick time = 0;
  NetAddress from;
};

class RequestRecord {
 public:
  // Keeps only the latest `entries` requests (0: every one, as tests want).
  void SetLimit(size_t entries);
  void Add(RecordedRequest request);
  void Clear();
  std::vector<RecordedRequest> Entries() const;
  std::vector<RecordedRequest> WithCode(std::uint8_t code) const;
  int Count(std::uint8_t code) const;

  // Waits until `ready` holds for the entries, at most `timeoutMs`. Answers ready's last value.
  bool WaitUntil(const std::function<bool(const std::vector<RecordedRequest>&)>& ready,
                 std::uint32_t timeoutMs) const;
  // Waits until at least `count` requests of `code` arrived.
  bool WaitFor(std::uint8_t code, std::uint32_t timeoutMs, int count = 1) const;

 private:
  void DropOldest();  // beyond the limit; under the lock

  mutable std::mutex m_mutex;
  mutable std::condition_variable m_changed;
  std::vector<RecordedRequest> m_entries;
  size_t m_limit = 0;
};

}  // namespace testworld
