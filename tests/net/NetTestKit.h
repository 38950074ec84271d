#pragma once
// Test helpers for the transport: a temporary log folder, the server side's trailers, and a
// scripted server endpoint.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sock/DatagramEndpoint.h"
#include "runtime/LogWriter.h"
#include "tests/world/Trailer.h"

namespace nettest {

using Bytes = std::vector<std::uint8_t>;

// Points the log at a fresh folder for one test and reads it back.
class TempLog {
 public:
  TempLog() {
    // Memory-backed when the machine has it: every log line is synced to its file.
    std::string pattern =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm/dmnet-XXXXXX" : "/tmp/dmnet-XXXXXX";
    m_folder = mkdtemp(pattern.data());
    SetLogFolder(m_folder.c_str());
  }
  ~TempLog() {
    SetLogFolder(nullptr);
    std::filesystem::remove_all(m_folder);
  }
  std::string Text() const {
    std::ifstream in(m_folder + "/DMLog.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  int Count(const std::string& needle) const {
    const std::string text = Text();
    int n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
  }

 private:
  std::string m_folder;
};

// The server's trailer encoder and decoder, written from the wire format independently of the
// transport's own; the client's port-of-origin field defaults to the server's port.
struct Trailer : testworld::Trailer {
  Trailer() { port = 1965; }
};

// payload + the 23-byte trailer.
inline Bytes Packet(const Bytes& payload, const Trailer& t) {
  return testworld::MakeDatagram(payload.data(), payload.size(), t);
}

struct Received {
  Bytes payload;
  Trailer trailer;
  plat::SockAddr from;
};

inline std::uint32_t GetBE(const std::uint8_t* p, int width) {
  std::uint32_t v = 0;
  for (int i = 0; i < width; ++i) v = (v << 8) | p[i];
  return v;
}

inline Received Parse(const Bytes& datagram, const plat::SockAddr& from) {
  Received r;
  r.from = from;
  const bool valid = testworld::ReadTrailer(datagram.data(), datagram.size(), &r.trailer);
  EXPECT_TRUE(valid) << "datagram without a valid trailer";
  if (valid) r.payload.assign(datagram.begin(), datagram.end() - 23);
  return r;
}

// The server's end of the link: takes what the client sent and sends what a test scripts.
class ScriptedPeer {
 public:
  explicit ScriptedPeer(std::unique_ptr<plat::DatagramEndpoint> endpoint)
      : m_endpoint(std::move(endpoint)) {}

  std::vector<Received> Drain() {
    std::vector<Received> got;
    std::vector<std::uint8_t> buffer(plat::kMaxDatagram);
    plat::SockAddr from;
    int n;
    while ((n = m_endpoint->RecvFrom(buffer.data(), buffer.size(), &from)) >= 0) {
      got.push_back(Parse(Bytes(buffer.begin(), buffer.begin() + n), from));
    }
    return got;
  }
  void Send(const Bytes& datagram, const plat::SockAddr& to) {
    ASSERT_TRUE(m_endpoint->SendTo(datagram.data(), datagram.size(), to));
  }
  plat::DatagramEndpoint& Endpoint() { return *m_endpoint; }

 private:
  std::unique_ptr<plat::DatagramEndpoint> m_endpoint;
};

}  // namespace nettest
