#pragma once
// Test helpers for the transport: a temporary log folder, a trailer encoder and decoder written
// from the wire format independently of the transport's own, and a scripted server endpoint.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sock/DatagramEndpoint.h"
#include "runtime/LogWriter.h"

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

struct Trailer {
  std::uint32_t seq = 0;
  std::uint32_t ackSeq = 0;
  std::uint8_t type = 0;
  std::uint8_t ackType = 0;
  std::uint8_t flags = 0;
  std::uint8_t ackChunk = 0;
  std::uint16_t port = 1965;
  std::uint8_t major = 15;
  std::uint8_t minor = 0;
  std::uint8_t split = 0x10;
  std::uint8_t lastSize = 0;
};

inline void PutBE(Bytes& out, std::uint32_t v, int width) {
  for (int i = width - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// payload + the 23-byte trailer.
inline Bytes Packet(const Bytes& payload, const Trailer& t) {
  Bytes out = payload;
  PutBE(out, t.seq, 4);
  PutBE(out, t.ackSeq, 4);
  out.insert(out.end(), {t.type, t.ackType, t.flags, t.ackChunk});
  PutBE(out, t.port, 2);
  out.insert(out.end(), {t.major, t.minor, t.split, t.lastSize, 23, 'N', 'M', 'P', 'H'});
  return out;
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
  EXPECT_GE(datagram.size(), 23u);
  if (datagram.size() < 23) return r;
  const std::uint8_t* t = datagram.data() + datagram.size() - 23;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(t + 19), 4), "NMPH");
  EXPECT_EQ(t[18], 23);
  r.payload.assign(datagram.begin(), datagram.end() - 23);
  r.trailer = Trailer{GetBE(t, 4), GetBE(t + 4, 4), t[8], t[9], t[10], t[11],
                      static_cast<std::uint16_t>(GetBE(t + 12, 2)), t[14], t[15], t[16], t[17]};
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
