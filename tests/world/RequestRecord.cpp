/*
 * Holds received requests in one vector behind one mutex and answers queries with copies, so a
 * caller can read its result while other threads add more. Adding appends and trims under the
 * lock, then wakes the waiters, which test their condition on the live entries under that same
 * lock.
 */
#include "RequestRecord.h"

#include <algorithm>

namespace testworld {

void RequestRecord::SetLimit(size_t entries) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_limit = entries;
  DropOldest();
}

void RequestRecord::DropOldest() {
  // With a limit of 3 and 5 entries, the first 2 go, which are the oldest since entries are only
  // appended.
  if (m_limit == 0 || m_entries.size() <= m_limit) return;
  m_entries.erase(m_entries.begin(),
                  m_entries.begin() + static_cast<std::ptrdiff_t>(m_entries.size() - m_limit));
}

void RequestRecord::Add(RecordedRequest request) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.push_back(std::move(request));
    DropOldest();
  }
  // Notified after the lock is released, so a woken waiter need not block on it again.
  m_changed.notify_all();
}

void RequestRecord::Clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_entries.clear();
}

std::vector<RecordedRequest> RequestRecord::Entries() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_entries;
}

std::vector<RecordedRequest> RequestRecord::WithCode(std::uint8_t code) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<RecordedRequest> matching;
  for (const RecordedRequest& entry : m_entries) {
    if (entry.code == code) matching.push_back(entry);
  }
  return matching;
}

int RequestRecord::Count(std::uint8_t code) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return static_cast<int>(
      std::count_if(m_entries.begin(), m_entries.end(),
                    [code](const RecordedRequest& e) { return e.code == code; }));
}

bool RequestRecord::WaitUntil(const std::function<bool(const std::vector<RecordedRequest>&)>& ready,
                              std::uint32_t timeoutMs) const {
  std::unique_lock<std::mutex> lock(m_mutex);
  // `ready` runs with m_mutex held, so it must not call this record's own methods: they would lock
  // the mutex a second time.
  return plat::GetClock().WaitFor(m_changed, lock, timeoutMs, [&] { return ready(m_entries); });
}

// Entries from before the call count too, so a test that waits for a new request clears the record
// first.
bool RequestRecord::WaitFor(std::uint8_t code, std::uint32_t timeoutMs, int count) const {
  return WaitUntil(
      [code, count](const std::vector<RecordedRequest>& entries) {
        return std::count_if(entries.begin(), entries.end(),
                             [code](const RecordedRequest& e) { return e.code == code; }) >= count;
      },
      timeoutMs);
}

}  // namespace testworld
