// The world clock, the history requests and the newsletter, and the reports of the nation's
// remarkable events to the world's history.
#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "link/CWorldLink.h"
#include "model/CDefinition.h"
#include "model/CGoodsInfo.h"
#include "model/CItemDef.h"
#include "model/CNation.h"
#include "model/CResourceDef.h"
#include "model/CRulesTables.h"
#include "model/CScienceDef.h"
#include "model/CStockRecord.h"
#include "model/CTrendMonitor.h"
#include "net/CRequestProcessor.h"
#include "net/CWireReader.h"
#include "net/ResultCodes.h"
#include "net/WireCodec.h"
#include "model/NoticeRecords.h"
#include "platform/sys/Random.h"
#include "runtime/LogWriter.h"
#include "model/CScreenPort.h"

namespace {

// Keeps the world clock, turns the server's history into a newsletter, and reports the nation's
// own events to that history. ProcessWorldTimeInfo sets the clock and the time last reported;
// RequestHistory asks for the span between them, and OnHistory formats the records that come back,
// at most one text per kind. In the other direction, each Report method packs a small payload that
// passes through SendReport, BuildHistoryReport and SendUnreliable. The payloads written by the
// reports have the layouts that FormatHistoryEvent reads, so a change to one side needs the same
// change on the other.
constexpr int kMaxReportPayload = 255;
// Applies to the events reported through the Maybe methods; the other reports go out without a
// roll.
constexpr double kReportChance = 0.05;
constexpr int kLargeTradeCount = 100000;
// Compared after the price has been scaled by 0.01. A price of 250 for 20000 pieces gives exactly
// 50000 and is not large; 20001 pieces give 50002.5 and are.
constexpr double kLargeTradeValue = 50000.0;

// Indexed by the HK_ number, so the order must follow that enum. OnHistory copies the headings in
// this order beside texts indexed the same way.
const char* const kHeadings[CWorldLink::HK_COUNT] = {
    "None", "Business", "Battles", "Armistices", "Espionage", "Achievements", "Science", "Local"};

// The attribute lets the compiler check the arguments against the format string.
std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...) {
  // Longer text is cut to 1023 characters, as vsnprintf keeps the last byte for the terminator.
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

bool Chance() { return plat::RandUnit() <= kReportChance; }

// A one-byte length and the text, cut to 255 characters.
std::vector<unsigned char> Text8(const char* text) {
  const size_t n = std::min<size_t>(text ? std::strlen(text) : 0, 255);
  // Every byte starts as the length, then the text overwrites all but the first: "Ada" becomes 3,
  // 'A', 'd', 'a'. A null text gives a single 0 byte.
  std::vector<unsigned char> bytes(n + 1, static_cast<unsigned char>(n));
  std::copy_n(text, n, bytes.begin() + 1);
  return bytes;
}

}  // namespace

// ---- World time ----

int CWorldLink::ProcessWorldTimeInfo(const unsigned char* data, int offset, int length) {
  CWireReader reader(data + offset, static_cast<size_t>(length > 0 ? length : 0));
  // Held in 64 bits so that negating the lowest 32-bit value, or subtracting the two times, cannot
  // overflow.
  std::int64_t clock = reader.I32();
  std::int64_t last = reader.I32();
  if (!reader.Ok()) return RC_MISSING_INFO;
  // Reached only when both numbers were read; a short message leaves the clock and its running
  // flag untouched.
  m_clockRunning = 1;
  if (clock < 0) {
    WriteLog("Error: ProcessWorldTimeInfo: Negative world time: %d", static_cast<int>(clock));
    // A negative clock is logged and its size used instead: -500 becomes 500, and the lowest
    // 32-bit value is held at INT_MAX.
    clock = std::min<std::int64_t>(-clock, INT_MAX);
  }
  // Limits the span of the next history request to one kDayLength, however long ago the last
  // report was; the next line keeps the start from falling before 0.
  if (clock - last > kDayLength) last = clock - kDayLength;
  if (last < 0) last = 0;
  m_worldClock = static_cast<int>(clock);
  m_lastReported = static_cast<int>(last);
  return RC_NONE;
}

// ---- History requests and the newsletter ----

int CWorldLink::RequestHistory() {
  const int to = m_worldClock;
  // The exchange reads the old end and stores the new one in a single step, so successive requests
  // join without overlap. With the clock at 5000 and the last report at 2000, it asks for 2000 to
  // 5000 and the next request starts at 5000.
  const int from = m_lastReported.exchange(to);
  SendHistoryRequest(from, to);
  return 1;
}

int CWorldLink::SendHistoryRequest(int from, int to) {
  // Nine bytes: the request code, then the two times as big-endian 32-bit numbers at offsets 1 and
  // 5.
  unsigned char* buffer = AllocMessageBuffer(9);
  if (!buffer) return 1;
  buffer[0] = NR_HISTORY;
  PutBE32At(static_cast<std::uint32_t>(from), buffer, 1);
  PutBE32At(static_cast<std::uint32_t>(to), buffer, 5);
  return SendUnreliable(buffer, 9);
}

// Takes over the buffer whatever happens: the request processor has it after a successful send,
// otherwise it is freed here. Callers must not touch it afterwards. Returns 0 when sent and 1 when
// not.
int CWorldLink::SendUnreliable(unsigned char* buffer, int length) {
  if (m_requestProcessor && m_requestProcessor->Send(buffer, length, 0)) return 0;
  FreeMessageBuffer(buffer);
  if (m_gameScreen) m_gameScreen->ShowResultCode(RC_OUT_OF_MEMORY);
  return 1;
}

int CWorldLink::OnHistory(const unsigned char* data, int offset, int length) {
  CWireReader reader(data + offset, static_cast<size_t>(length > 0 ? length : 0));
  // At most 255 records; a history that ends before its last one is refused whole.
  const size_t count = reader.U8();
  if (!reader.Ok()) return RC_MISSING_INFO;
  if (count == 0) return RC_NONE;
  auto* newsletter = new (std::nothrow) NewsletterData;
  if (!newsletter) return RC_OUT_OF_MEMORY;
  // One slot for each kind, so a record's kind can serve directly as the index; an empty slot
  // means nothing reported yet.
  newsletter->texts.resize(HK_COUNT);
  for (const char* heading : kHeadings) newsletter->headlines.emplace_back(heading);
  for (size_t i = 0; i < count; ++i) {
    const int kind = reader.U8();
    const int time = reader.I32();
    const size_t payloadLength = reader.U8();
    const unsigned char* payload = reader.Span(payloadLength);
    const std::string name = reader.Text8();
    // Checked after the whole record is read and before any of it is used, so a payload cut short
    // never reaches the formatter.
    if (!reader.Ok()) {
      WriteLog("History of %d bytes ends inside its record %d", length, static_cast<int>(i));
      delete newsletter;
      return RC_MISSING_INFO;
    }
    // The first line of each kind stands; later ones are dropped.
    if (kind <= HK_NONE || kind >= HK_COUNT || newsletter->texts[kind].Length() > 0) continue;
    newsletter->texts[kind].SetText(
        FormatHistoryEvent(kind, time, payload, static_cast<int>(payloadLength), name));
  }
  newsletter->year = m_worldClock / kSecondsPerYear;
  if (m_nation) m_nation->SuspendSimulation();
  if (m_gameScreen) {
    // The newsletter passes to the screen here; without a screen it has to be deleted.
    m_gameScreen->PostNotice(NT_NEWSLETTER, newsletter, this);
  } else {
    delete newsletter;
  }
  return RC_NONE;
}

// Turns one record into a sentence. Each kind has its own payload layout, read in the order the
// matching report wrote it, and apart from trades an unreadable payload or unknown code gives an
// empty string. The name is the player name that BuildHistoryReport put behind the payload.
std::string CWorldLink::FormatHistoryEvent(int kind, int time, const unsigned char* payload,
                                           int length, const std::string& name) {
  CWireReader reader(payload, static_cast<size_t>(length > 0 ? length : 0));
  const int year = time / kSecondsPerYear;
  const char* who = name.c_str();
  switch (kind) {
    case HK_BUSINESS: {
      // Six is the size of one entry: a goods byte, an id byte and a four-byte amount.
      const size_t entries = reader.CapCount(reader.U8(), 6);
      std::string pieces;
      for (size_t i = 0; i < entries; ++i) {
        const int goods = reader.U8();
        const int id = reader.U8();
        const int amount = reader.I32();
        CDefinition* definition = nullptr;
        // Stays empty when the goods kind is unknown or the rules have no definition for the id;
        // such an entry is logged and left out.
        std::string piece;
        switch (goods) {
          case GOODS_ITEM:
            if ((definition = m_rules ? m_rules->GetItem(id) : nullptr))
              piece = Printf("%d %s(s)", amount, definition->Name());
            break;
          case GOODS_RESOURCE:
            if ((definition = m_rules ? m_rules->GetResource(id) : nullptr))
              piece = Printf("%d unit(s) of %s", amount, definition->Name());
            break;
          case GOODS_FOOD:
            piece = Printf("%d unit(s) of food", amount);
            break;
          case GOODS_SCIENCE:
            if ((definition = m_rules ? m_rules->GetScience(id) : nullptr))
              piece = Printf("%d levels of %s", amount, definition->Name());
            break;
          case GOODS_RESOURCE_POINTS:
            piece = Printf("%d Resource Point(s)", amount);
            break;
          default:
            break;
        }
        if (piece.empty()) {
          WriteLog("ProcessTradeEvent: unhandled trade item type");
          continue;
        }
        // Two entries read "A and B", three read "A, B, and C".
        if (i > 0) pieces += entries == 2 ? " and " : (i == entries - 1 ? ", and " : ", ");
        pieces += piece;
      }
      return name + " bought " + pieces + Printf(" in year %d.", year);
    }
    case HK_BATTLES: {
      const std::string other = reader.Text8();
      const int won = reader.U8();
      if (!reader.Ok()) return {};
      // The sentence is about the name inside the payload, not the player who reported it, and
      // only the value 1 counts as won.
      return other + (won == 1 ? " won" : " lost") + Printf(" a battle in year %d.", year);
    }
    case HK_ARMISTICES:
    case HK_ESPIONAGE: {
      const std::string other = reader.Text8();
      if (!reader.Ok()) return {};
      // Both formats take the same arguments in the same order: the name from the payload is the
      // one who conquered or captured, the reporting player the one it happened to.
      return Printf(kind == HK_ARMISTICES ? "%s conquered %s in year %d."
                                          : "%s captured a spy sent by %s in year %d.",
                    other.c_str(), who, year);
    }
    case HK_ACHIEVEMENTS: {
      const std::string achievement = reader.Text8();
      if (!reader.Ok()) return {};
      return Printf("%s has achieved %s in year %d.", who, achievement.c_str(), year);
    }
    case HK_SCIENCE: {
      const int discovery = reader.U8();
      const int id = reader.U8();
      if (!reader.Ok() || !m_rules) return {};
      const char* verb = nullptr;
      CDefinition* definition = nullptr;
      if (discovery == DISCOVERY_ITEM) {
        verb = "invented";
        definition = m_rules->GetItem(id);
      } else if (discovery == DISCOVERY_RESOURCE) {
        verb = "explored";
        definition = m_rules->GetResource(id);
      } else if (discovery == DISCOVERY_SCIENCE) {
        verb = "discovered";
        definition = m_rules->GetScience(id);
      }
      // Also catches an unknown discovery code, which leaves both definition and verb null, so
      // verb is set whenever the line below uses it.
      if (!definition) return {};
      return Printf("%s has %s %s in year %d.", who, verb, definition->Name(), year);
    }
    case HK_LOCAL: {
      const int event = reader.U8();
      const char* word = event == LOCAL_RIOT       ? "riot"
                         : event == LOCAL_EPIDEMIC ? "epidemic"
                         : event == LOCAL_FESTIVAL ? "festival"
                                                   : nullptr;
      if (!reader.Ok() || !word) return {};
      return Printf("One of %s's cells has experienced a %s in year %d.", who, word, year);
    }
    default:
      return {};
  }
}

// ---- Reports ----

unsigned char* CWorldLink::BuildHistoryReport(int kind, int payloadLength, int* length) {
  // The payload length travels in one byte, so a longer payload is refused with null and *length
  // is left alone.
  if (payloadLength < 0 || payloadLength > kMaxReportPayload) return nullptr;
  const CCollectableString name = GetPlayerName();
  const int n = std::min(name.Length(), 255);
  // The four extra bytes are the code, the kind and the two lengths. A payload of 2 and a name of
  // 3 characters make 9 bytes: payload at 3, name length at 5, name from 6.
  const int total = payloadLength + n + 4;
  unsigned char* buffer = AllocMessageBuffer(total);
  if (!buffer) return nullptr;
  buffer[0] = NR_HISTORY_REPORT;
  buffer[1] = static_cast<unsigned char>(kind);
  buffer[2] = static_cast<unsigned char>(payloadLength);
  buffer[3 + payloadLength] = static_cast<unsigned char>(n);
  std::memcpy(buffer + 4 + payloadLength, name.Text().c_str(), static_cast<size_t>(n));
  *length = total;
  return buffer;
}

int CWorldLink::SendReport(int kind, const unsigned char* payload, int length) {
  int total = 0;
  unsigned char* buffer = BuildHistoryReport(kind, length, &total);
  if (!buffer) return 1;
  // BuildHistoryReport leaves the gap at offset 3 unfilled; the payload must be copied in before
  // the buffer is sent.
  if (length > 0) std::memcpy(buffer + 3, payload, static_cast<size_t>(length));
  return SendUnreliable(buffer, total);
}

void CWorldLink::ReportTrades(const RWOrdered& entries) {
  // Holds the same entry pointers as the caller's list, so they must not be destroyed here.
  RWOrdered large;
  for (size_t i = 0; i < entries.entries(); ++i) {
    auto* entry = static_cast<CStockEntry*>(entries.at(i));
    const double value = static_cast<double>(entry->m_offerPrice) * entry->m_count * 0.01;
    // Either test is enough: a huge count of cheap goods is reported as well as a small, costly
    // lot.
    if (entry->m_count > kLargeTradeCount || value > kLargeTradeValue) large.insert(entry);
  }
  if (!large.isEmpty()) ReportLargeTrades(large);
}

void CWorldLink::ReportLargeTrades(const RWOrdered& entries) {
  std::vector<unsigned char> payload{static_cast<unsigned char>(entries.entries())};
  for (size_t i = 0; i < entries.entries(); ++i) {
    auto* entry = static_cast<CStockEntry*>(entries.at(i));
    // A definition that is not a CGoodsInfo is sent with kind 0 and id 0, so the number of entries
    // still agrees with the leading count byte.
    auto* goods = dynamic_cast<CGoodsInfo*>(entry->m_definition);
    payload.push_back(static_cast<unsigned char>(goods ? goods->GetKind() : 0));
    payload.push_back(static_cast<unsigned char>(goods ? goods->GetId() : 0));
    // The count goes out high byte first: 100001 becomes 0, 1, 134, 161.
    for (int shift = 24; shift >= 0; shift -= 8)
      payload.push_back(static_cast<unsigned char>(static_cast<std::uint32_t>(entry->m_count) >> shift));
  }
  // More than 42 entries do not fit the one-byte payload length: nothing is sent then.
  SendReport(HK_BUSINESS, payload.data(), static_cast<int>(payload.size()));
}

// The won byte follows the name because the HK_BATTLES branch of FormatHistoryEvent reads them in
// that order.
void CWorldLink::ReportBattle(const char* name, int won) {
  std::vector<unsigned char> payload = Text8(name);
  payload.push_back(static_cast<unsigned char>(won));
  SendReport(HK_BATTLES, payload.data(), static_cast<int>(payload.size()));
}

void CWorldLink::ReportConquest(const char* name) { SendTextReport(HK_ARMISTICES, name); }

void CWorldLink::MaybeReportSpyCapture(const char* name) {
  if (Chance()) ReportSpyCapture(name);
}

void CWorldLink::ReportSpyCapture(const char* name) { SendTextReport(HK_ESPIONAGE, name); }

int CWorldLink::ReportAchievement(const char* text) { return SendTextReport(HK_ACHIEVEMENTS, text); }

int CWorldLink::SendTextReport(int kind, const char* text) {
  const std::vector<unsigned char> payload = Text8(text);
  return SendReport(kind, payload.data(), static_cast<int>(payload.size()));
}

int CWorldLink::ReportDiscovery(int kind, CDefinition* definition) {
  if (!definition) return 1;
  // kind is one of the DISCOVERY_ codes, telling the reader in which rules table to look up the
  // id, of which only the low byte is sent.
  const unsigned char payload[] = {static_cast<unsigned char>(kind),
                                   static_cast<unsigned char>(definition->m_id)};
  return SendReport(HK_SCIENCE, payload, 2);
}

// Translates the trend monitor's event codes into the LOCAL_ codes used on the wire; other codes
// send nothing. The roll comes first, so most calls end before the translation.
void CWorldLink::MaybeReportCellEvent(int code) {
  if (!Chance()) return;
  switch (code) {
    case CTrendMonitor::EV_EPIDEMIC:
      return ReportCellEvent(LOCAL_EPIDEMIC);
    case CTrendMonitor::EV_RIOT:
      return ReportCellEvent(LOCAL_RIOT);
    case CTrendMonitor::EV_FESTIVAL:
      return ReportCellEvent(LOCAL_FESTIVAL);
    default:
      return;
  }
}

void CWorldLink::ReportCellEvent(int event) {
  const unsigned char payload[] = {static_cast<unsigned char>(event)};
  SendReport(HK_LOCAL, payload, 1);
}
