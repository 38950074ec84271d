/*
 * Stands between a user and an inner link and decides the fate of each datagram in Apply.
 * Survivors wait in m_held until due, then move to m_sendNow if outbound or m_ready if inbound. No
 * thread works in the background: held datagrams move only while Send or Receive runs, so delayed
 * outbound traffic depends on further calls. The mutex guards the queues, fault settings and
 * generators, but the inner link is called outside it, so a blocked Receive does not hold up Send.
 */
#include "FaultyLink.h"

#include <algorithm>
#include <limits>

namespace testworld {
FaultyLink::FaultyLink(DatagramLink* inner, std::uint32_t seed) : m_inner(inner) {
  m_out.random.seed(seed);
  // The second seed differs so that the two directions do not draw the same sequence.
  m_in.random.seed(seed ^ 0x9E3779B9u);
}

void FaultyLink::SetFaults(LinkDirection direction, const LinkFaults& faults) {
  std::lock_guard<std::mutex> lock(m_mutex);
  SideOf(direction).faults = faults;
}

// Affects datagrams that reach Apply from now on; those already held still go out when due. A
// second call replaces the end time.
void FaultyLink::Silence(std::uint32_t ms) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_silent = true;
  m_silentUntil = plat::TickCount() + ms;
}

LinkStats FaultyLink::Stats(LinkDirection direction) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return direction == LinkDirection::Outbound ? m_out.stats : m_in.stats;
}

// Dividing by the maximum plus one keeps the result in [0, 1), so a draw times a size is always a
// valid index.
double FaultyLink::Draw(Side& side) {
  return static_cast<double>(side.random()) / (static_cast<double>(std::mt19937::max()) + 1.0);
}

void FaultyLink::Apply(LinkDirection direction, Datagram datagram, plat::Tick now) {
  Side& side = SideOf(direction);
  const LinkFaults& f = side.faults;
  ++side.stats.seen;
  if (m_silent && !plat::TickReached(now, m_silentUntil)) {
    ++side.stats.silenced;
    return;
  }
  // Clearing the flag keeps an old end tick from being compared again later.
  m_silent = false;
  if (side.burstLeft > 0) {
    --side.burstLeft;
    ++side.stats.lost;
    return;
  }
  if (f.burstStart > 0 && Draw(side) < f.burstStart) {
    // This datagram counts as the first of the burst: with a length of 3, two more are dropped,
    // and those use no draws.
    side.burstLeft = std::max(0, f.burstLength - 1);
    ++side.stats.lost;
    return;
  }
  if (f.loss > 0 && Draw(side) < f.loss) {
    ++side.stats.lost;
    return;
  }
  std::vector<std::uint8_t>& bytes = datagram.bytes;
  if (!bytes.empty() && f.truncate > 0 && Draw(side) < f.truncate) {
    // The new length is always smaller than the old one and may be 0: 100 bytes and a draw of 0.25
    // leave 25.
    bytes.resize(static_cast<size_t>(Draw(side) * static_cast<double>(bytes.size())));
    ++side.stats.truncated;
  }
  if (!bytes.empty() && f.corrupt > 0 && Draw(side) < f.corrupt) {
    const size_t at = static_cast<size_t>(Draw(side) * static_cast<double>(bytes.size()));
    // The mask lies in 1..255, never 0, so the byte really changes.
    bytes[at] ^= static_cast<std::uint8_t>(1 + static_cast<int>(Draw(side) * 255));
    ++side.stats.corrupted;
  }
  int copies = 1;
  if (f.duplicate > 0 && Draw(side) < f.duplicate) {
    copies = 2;
    ++side.stats.duplicated;
  }
  // Each copy draws its own jitter and reordering, so the two can arrive apart; passed counts
  // both.
  for (int i = 0; i < copies; ++i) {
    std::uint32_t delay = f.delayMs;
    // The + 1 makes the upper end reachable: a jitter of 20 adds 0 to 20 ms.
    if (f.jitterMs > 0) delay += static_cast<std::uint32_t>(Draw(side) * (f.jitterMs + 1));
    if (f.reorder > 0 && Draw(side) < f.reorder) {
      delay += f.reorderMs;
      ++side.stats.reordered;
    }
    ++side.stats.passed;
    if (delay > 0) {
      ++side.stats.delayed;
      m_held.push_back({now + delay, m_order++, direction, datagram});
    } else if (direction == LinkDirection::Outbound) {
      m_sendNow.push_back({now, m_order++, direction, datagram});
    } else {
      m_ready.push_back(datagram);
    }
  }
}

void FaultyLink::ReleaseDue(plat::Tick now) {
  std::stable_sort(m_held.begin(), m_held.end(), [](const Held& x, const Held& y) {
    // Comparing by signed difference keeps the order right when the tick counter wraps; equal due
    // times fall back to the order of entry.
    const std::int32_t diff = plat::TickDiff(x.due, y.due);
    return diff != 0 ? diff < 0 : x.order < y.order;
  });
  auto firstLater = std::find_if(m_held.begin(), m_held.end(),
                                 [now](const Held& h) { return !plat::TickReached(now, h.due); });
  for (auto it = m_held.begin(); it != firstLater; ++it) {
    if (it->direction == LinkDirection::Outbound) {
      m_sendNow.push_back(std::move(*it));
    } else {
      m_ready.push_back(std::move(it->datagram));
    }
  }
  m_held.erase(m_held.begin(), firstLater);
}

std::uint32_t FaultyLink::TimeToNextDue(plat::Tick now) const {
  // With nothing held, the maximum stays and the caller's own deadline decides.
  std::uint32_t wait = std::numeric_limits<std::uint32_t>::max();
  for (const Held& h : m_held) {
    const std::int32_t left = plat::TickDiff(h.due, now);
    wait = std::min(wait, static_cast<std::uint32_t>(std::max(0, left)));
  }
  return wait;
}

bool FaultyLink::Pass(const std::vector<Held>& outbound) {
  DatagramLink* inner = m_inner;
  bool ok = inner != nullptr;
  for (const Held& h : outbound)
    ok = inner != nullptr && inner->Send(h.datagram.from, h.datagram.bytes) && ok;
  return ok;
}

bool FaultyLink::Send(const NetAddress& to, const std::vector<std::uint8_t>& bytes) {
  std::vector<Held> sendNow;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    const plat::Tick now = plat::TickCount();
    Apply(LinkDirection::Outbound, {to, bytes}, now);
    ReleaseDue(now);
    sendNow.swap(m_sendNow);
  }
  // A datagram that was dropped or held still counts as sent, while a failure may concern an older
  // one released just now.
  return Pass(sendNow);
}

bool FaultyLink::Receive(Datagram* datagram, std::uint32_t timeoutMs) {
  const plat::Tick deadline = plat::TickCount() + timeoutMs;
  // The inner link is asked at least once, also with no time to wait.
  for (bool first = true;; first = false) {
    std::vector<Held> sendNow;
    bool ready = false;
    bool expired = false;
    std::uint32_t wait = 0;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      const plat::Tick now = plat::TickCount();
      ReleaseDue(now);
      sendNow.swap(m_sendNow);
      if (!m_ready.empty()) {
        *datagram = std::move(m_ready.front());
        m_ready.erase(m_ready.begin());
        ready = true;
      }
      const std::int32_t left = plat::TickDiff(deadline, now);
      // Waiting ends at the next due datagram in either direction: with 100 ms left and one due in
      // 30, the inner link waits 30.
      wait = std::min(static_cast<std::uint32_t>(std::max(0, left)), TimeToNextDue(now));
      expired = left <= 0;
    }
    Pass(sendNow);
    if (ready) return true;
    if (expired && !first) return false;

    DatagramLink* inner = m_inner;
    Datagram incoming;
    if (inner == nullptr) {
      // Short naps let the loop notice a wake or a newly set inner link.
      plat::SleepMs(std::min<std::uint32_t>(wait, 10));
    } else if (inner->Receive(&incoming, wait)) {
      std::lock_guard<std::mutex> lock(m_mutex);
      Apply(LinkDirection::Inbound, std::move(incoming), plat::TickCount());
      // The datagram may have been dropped or delayed, so the loop looks at the ready list again
      // instead of returning.
      continue;
    }
    // The inner link answers false for a wake and for a wait that merely ran out; this flag tells
    // them apart, and the exchange uses it up.
    if (m_woken.exchange(false)) return false;
  }
}

}  // namespace testworld
