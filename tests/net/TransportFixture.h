#pragma once
// A client transport on the in-memory network, driven step by step without its threads, and
// a scripted server endpoint at 127.0.0.1:1965.
#include <gtest/gtest.h>

#include "NetTestKit.h"
#include "net/CNetTransport.h"
#include "platform/sock/MemoryNetwork.h"
#include "platform/sys/Clock.h"

namespace nettest {

constexpr plat::SockAddr kClient{plat::kLoopbackIp, 1966};
constexpr plat::SockAddr kServer{plat::kLoopbackIp, 1965};

class TransportFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::SetClock(&m_clock);
    m_transport.SetQueues(&m_inbound, &m_outbound, nullptr);
    ASSERT_EQ(m_transport.SetLocalPort(kClient.port), 1);
    ASSERT_EQ(m_transport.SetServer("127.0.0.1", kServer.port), 1);
    ASSERT_EQ(m_transport.OpenSockets(), 1);
  }
  void TearDown() override {
    m_transport.Stop();
    plat::SetClock(nullptr);
  }

  // The client reads everything that has arrived.
  void Pump() {
    while (m_net.Waiting(kClient) > 0) m_transport.ProcessDataStream(m_transport.DatagramSocket());
  }
  // Hands every due resend to the transport, as the timer thread would.
  void FireTimers() {
    std::uint32_t wait;
    while (auto record = m_transport.Timer().PopDue(&wait)) m_transport.OnResendTimer(std::move(record));
  }
  void Step(std::uint32_t ms) {
    m_clock.Advance(ms);
    FireTimers();
    Pump();
  }
  void ServerSends(const Bytes& payload, const Trailer& trailer) {
    m_server.Send(Packet(payload, trailer), kClient);
    Pump();
  }
  // A first packet from the server: the version becomes known (15.0 unless given).
  void Greet(std::uint8_t major = 15, std::uint8_t minor = 0) {
    Trailer t;
    t.flags = 0x80;
    t.versionMajor = major;
    t.versionMinor = minor;
    ServerSends({}, t);
  }
  // Probes answered after `rttMs`: connected, resend timeout rttMs + 3000, NR_TIMEOUT
  // acknowledged.
  void EndProbing(std::uint32_t rttMs) {
    ASSERT_EQ(m_transport.SendProbe(), 1);
    m_clock.Advance(rttMs);
    Trailer answer;
    answer.flags = 0xA0;
    answer.ackType = 1;
    answer.ackSeq = 10;
    ServerSends({}, answer);
    std::vector<Received> sent = m_server.Drain();
    ASSERT_EQ(sent.back().trailer.type, 2);
    Trailer ack;
    ack.flags = 0x80;
    ack.ackType = 2;
    ack.ackSeq = sent.back().trailer.seq;
    ServerSends({}, ack);
    ASSERT_EQ(m_transport.Timer().GetCount(), 0);
  }
  int SendRequest(const Bytes& payload, int critical) {
    IOQEntryPtr entry(new IOQEntry);
    entry->data = AllocMessageBuffer(static_cast<int>(payload.size()));
    std::copy(payload.begin(), payload.end(), entry->data);
    entry->length = static_cast<int>(payload.size());
    entry->critical = critical;
    entry->code = payload.empty() ? 0 : payload[0];
    return m_transport.SendEntry(std::move(entry));
  }
  std::vector<Bytes> Delivered() {
    std::vector<Bytes> got;
    while (IOQEntryPtr entry = m_inbound.Take()) got.emplace_back(entry->data, entry->data + entry->length);
    return got;
  }

  TempLog m_log;
  plat::SteppedClock m_clock{100000};
  plat::MemoryNetwork m_net;
  ScriptedPeer m_server{m_net.OpenAt(kServer)};
  CMessageQueue m_inbound;
  CMessageQueue m_outbound;
  CNetTransport m_transport{&m_net};
};

inline Bytes Payload(std::uint8_t code, int length, int salt = 0) {
  Bytes payload(static_cast<size_t>(length));
  for (int i = 0; i < length; ++i) payload[i] = static_cast<std::uint8_t>(i * 31 + salt);
  if (length > 0) payload[0] = code;
  return payload;
}

}  // namespace nettest
