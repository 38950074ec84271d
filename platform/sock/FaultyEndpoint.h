#pragma once
// Faults put on a datagram endpoint for tests, in each direction on its own: loss (also in
// bursts), duplication, delay with jitter, reordering, truncation and corruption, and silence
// for a stretch. The client's transport and the test world both speak through such an
// endpoint, so one fault model serves either side; the network underneath stays a plain wire.
//
// Decisions come from generators seeded per direction, so the n-th datagram of a direction meets
// the same fate in every run with the same seed. Delays run on the platform clock: held
// datagrams go on (outbound) or become readable (inbound) when the endpoint is pumped at or
// after their due time, so a test steps the clock and pumps.
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

#include "platform/sock/DatagramEndpoint.h"
#include "platform/sock/Poll.h"
#include "platform/sys/Clock.h"

namespace plat {

struct DatagramFaults {
  double loss = 0;               // chance that a datagram is dropped
  double burstStart = 0;         // chance that a burst of losses starts at a datagram
  int burstLength = 0;           // datagrams dropped in a row by a burst, this one included
  double duplicate = 0;          // chance that a datagram goes on twice
  std::uint32_t delayMs = 0;     // every copy waits this long ...
  std::uint32_t jitterMs = 0;    // ... plus up to this much more
  double reorder = 0;            // chance that a copy is held back so later ones overtake it
  std::uint32_t reorderMs = 50;  // how much longer a held-back copy waits
  double truncate = 0;           // chance that a datagram is cut short
  double corrupt = 0;            // chance that one byte of a datagram is changed
};

struct FaultStats {
  int seen = 0, passed = 0, lost = 0, duplicated = 0, delayed = 0, reordered = 0, truncated = 0,
      corrupted = 0, silenced = 0;
  FaultStats& operator+=(const FaultStats& other);
};

enum class FaultDirection { Outbound, Inbound };

class FaultyEndpoint final : public DatagramEndpoint {
 public:
  // `inner` may be given later; without one nothing is sent or received.
  explicit FaultyEndpoint(std::unique_ptr<DatagramEndpoint> inner, std::uint32_t seed);
  ~FaultyEndpoint() override;
  FaultyEndpoint(const FaultyEndpoint&) = delete;
  FaultyEndpoint& operator=(const FaultyEndpoint&) = delete;

  void SetInner(std::unique_ptr<DatagramEndpoint> inner);
  void SetFaults(FaultDirection direction, const DatagramFaults& faults);
  // Drops everything in both directions for the next `ms` milliseconds.
  void Silence(std::uint32_t ms);
  FaultStats Stats(FaultDirection direction) const;
  // Sends the held outbound datagrams that fell due and makes the due inbound ones readable.
  void Pump();
  // The due time of the earliest held datagram; false when none is held.
  bool NextDue(Tick* due) const;
  std::size_t Held() const;

  bool SendTo(const void* data, std::size_t length, const SockAddr& to) override;
  int RecvFrom(void* buffer, std::size_t capacity, SockAddr* from) override;
  // Readable while the inner endpoint has a datagram or one is ready here.
  int WaitHandle() const override { return m_poller; }
  SockAddr LocalAddress() const override;

 private:
  struct Datagram {
    SockAddr peer;  // the destination outbound, the sender inbound
    std::vector<std::uint8_t> bytes;
  };
  struct HeldDatagram {
    Tick due;
    std::uint64_t order;
    FaultDirection direction;
    Datagram datagram;
  };
  struct Side {
    DatagramFaults faults;
    FaultStats stats;
    std::mt19937 random;
    int burstLeft = 0;
  };

  // With the lock held. Applies a direction's faults: the datagram is dropped, or it (and maybe
  // a copy) goes on at once or is held.
  void Apply(FaultDirection direction, Datagram datagram, Tick now);
  void ReleaseDue(Tick now);
  void PassOn(FaultDirection direction, Datagram datagram);
  void TakeInner();
  double Draw(Side& side);
  Side& SideOf(FaultDirection direction) { return direction == FaultDirection::Outbound ? m_out : m_in; }

  mutable std::mutex m_mutex;
  std::unique_ptr<DatagramEndpoint> m_inner;
  int m_poller;  // an epoll handle over the inner endpoint's handle and m_ready
  WakeEvent m_ready;
  Side m_out, m_in;
  Tick m_silentUntil = 0;
  bool m_silent = false;
  std::uint64_t m_order = 0;
  std::vector<HeldDatagram> m_held;
  std::vector<Datagram> m_readable;
  std::vector<std::uint8_t> m_scratch;
};

// A network whose endpoints are faulty endpoints over those of another network; faults set here
// apply to every endpoint, open now or later.
class FaultyNetwork final : public DatagramNetwork {
 public:
  FaultyNetwork(DatagramNetwork& inner, std::uint32_t seed);
  ~FaultyNetwork() override;

  std::unique_ptr<DatagramEndpoint> Open(std::uint16_t port) override;
  void SetFaults(FaultDirection direction, const DatagramFaults& faults);
  // Both directions alike.
  void SetFaults(const DatagramFaults& faults);
  void Pump();
  std::size_t Held();
  // Summed over every endpoint this network opened.
  FaultStats Stats(FaultDirection direction);

  struct State;

 private:
  DatagramNetwork& m_inner;
  std::shared_ptr<State> m_state;
};

}  // namespace plat
