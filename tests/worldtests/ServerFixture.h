#pragma once
// The world server alone on a link that keeps what it sends: a test hands it requests as a
// client sends them and reads the requests it sends back.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "WorldTestSupport.h"
#include "tests/world/WorldServer.h"
#include "tests/world/Worlds.h"

namespace testworld::support {

using Bytes = std::vector<std::uint8_t>;

// A log-in (0x0C) or a create-player request (0x0B) as the client builds it.
inline Bytes Login(bool create, const std::string& name, const std::string& password, std::uint8_t scenario = 1,
                   bool reset = false) {
  // Sized first: GCC 12 at -O3 takes an insert into the two-byte start for an overflow.
  Bytes b(3 + name.size() + password.size());
  b[0] = static_cast<std::uint8_t>(create ? 0x0B : 0x0C);
  b[1] = static_cast<std::uint8_t>(name.size());
  auto at = std::copy(name.begin(), name.end(), b.begin() + 2);
  *at++ = static_cast<std::uint8_t>(password.size());
  std::copy(password.begin(), password.end(), at);
  if (create) {
    b.push_back(scenario);
    b.push_back(reset ? 1 : 0);
  }
  b.push_back(1);
  b.push_back(1);
  return b;
}

class ServerFixture : public ::testing::Test {
 protected:
  explicit ServerFixture(WorldDescription world = DefaultWorld())
      : m_transport(m_link, Options()), m_server(std::move(world), m_transport, m_record) {
    m_transport.SetDeliver([this](RecordedRequest&& r) { m_server.OnRequest(std::move(r)); });
    m_server.SetLog([this](const std::string& line) { m_log += line + "\n"; });
  }

  static TransportOptions Options() {
    TransportOptions options;
    options.keepAlivePeriodMs = 0;
    return options;
  }

  // Delivers a critical request as the client sends it and answers the requests sent back.
  std::vector<Bytes> Ask(const Bytes& request, NetAddress from = kClient) {
    m_link.Clear();
    m_transport.OnDatagram(ClientRequest(request, ++m_seq[{from, request[0]}], from));
    return m_link.Requests();
  }

  std::vector<Bytes> LogInAsGuest() { return Ask(Login(false, "Guest", "guest")); }

  static Bytes FindCode(const std::vector<Bytes>& requests, std::uint8_t code) {
    for (const Bytes& r : requests) {
      if (r[0] == code) return r;
    }
    ADD_FAILURE() << "no request " << int(code);
    return {code};
  }

  CaptureLink m_link;
  ServerTransport m_transport;
  RequestRecord m_record;
  WorldServer m_server;
  std::map<std::pair<NetAddress, std::uint8_t>, std::uint32_t> m_seq;
  std::string m_log;
};

}  // namespace testworld::support
