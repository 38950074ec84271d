#pragma once
// Puts faults on another link, in both directions: loss (also in bursts), duplication, delay
// with jitter, reordering, truncation and corruption of datagrams, and silence for a stretch.
// Decisions come from generators seeded per direction, so the n-th datagram of a direction meets
// the same fate in every run with the same seed.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <random>
#include <vector>

#include "DatagramLink.h"
#include "platform/sys/Clock.h"

namespace testworld {

struct LinkFaults {
  double loss = 0;               // chance that a datagram is dropped
  double burstStart = 0;         // chance that a burst of losses starts at a datagram
  int burstLength = 0;           // datagrams dropped in a row by a burst, this one included
  double duplicate = 0;          // chance that a datagram goes out twice
  std::uint32_t delayMs = 0;     // every datagram waits this long ...
  std::uint32_t jitterMs = 0;    // ... plus up to this much more
  double reorder = 0;            // chance that a datagram is held back so later ones overtake it
  std::uint32_t reorderMs = 50;  // how long a held-back datagram waits
  double truncate = 0;           // chance that a datagram is cut short
  double corrupt = 0;            // chance that one byte of a datagram is changed
};

struct LinkStats {
  int seen = 0, passed = 0, lost = 0, duplicated = 0, delayed = 0, reordered = 0, truncated = 0,
      corrupted = 0, silenced = 0;
};

enum class LinkDirection { Outbound, Inbound };

class FaultyLink final : public DatagramLink {
 public:
  // `inner` may be set later; without one nothing is sent or received.
  FaultyLink(DatagramLink* inner, std::uint32_t seed);
  void SetInner(DatagramLink* inner) { m_inner = inner; }

  void SetFaults(LinkDirection direction, const LinkFaults& faults);
  // Drops everything in both directions for the next `ms` milliseconds.
  void Silence(std::uint32_t ms);
  LinkStats Stats(LinkDirection direction) const;

  bool Send(const NetAddress& to, const std::vector<std::uint8_t>& bytes) override;
  bool Receive(Datagram* datagram, std::uint32_t timeoutMs) override;
  void Wake() override {
    m_woken = true;
    if (DatagramLink* inner = m_inner) inner->Wake();
  }

 private:
  struct Side {
    LinkFaults faults;
    LinkStats stats;
    std::mt19937 random;
    int burstLeft = 0;
  };
  struct Held {
    plat::Tick due;
    std::uint64_t order;
    LinkDirection direction;
    Datagram datagram;  // `from` is the destination for outbound datagrams
  };

  // Applies the faults of one direction: the datagram is dropped, or it (and maybe a copy) goes
  // on at once or after a delay.
  void Apply(LinkDirection direction, Datagram datagram, plat::Tick now);
  double Draw(Side& side);
  // Sends due outbound datagrams and moves due inbound ones to the ready list.
  void ReleaseDue(plat::Tick now);
  std::uint32_t TimeToNextDue(plat::Tick now) const;
  // Hands outbound datagrams to the inner link; false when one did not leave.
  bool Pass(const std::vector<Held>& outbound);
  Side& SideOf(LinkDirection direction) {
    return direction == LinkDirection::Outbound ? m_out : m_in;
  }

  std::atomic<DatagramLink*> m_inner;
  mutable std::mutex m_mutex;
  Side m_out, m_in;
  plat::Tick m_silentUntil = 0;
  bool m_silent = false;
  std::uint64_t m_order = 0;
  std::vector<Held> m_held;
  std::vector<Datagram> m_ready;  // inbound datagrams due for the receiver
  std::vector<Held> m_sendNow;    // outbound datagrams to pass on outside the lock
  std::atomic<bool> m_woken{false};
};

}  // namespace testworld
