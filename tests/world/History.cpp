/*
 * Packs events of the world's history into payload bytes and turns stored records back into
 * English sentences. HistoryLine picks a decoder by the record's kind, and each decoder must read
 * the fields in the order and width in which the matching payload function wrote them. Items,
 * resources and sciences travel as ids and get their names from the world description. An empty
 * string means the record cannot be told, because its bytes ran out or it holds something unknown.
 */
#include "History.h"

#include <optional>

#include "Market.h"
#include "RequestWriter.h"

namespace testworld {
namespace {

constexpr std::uint8_t kResourcePoints = 5;  // the goods kind of resource points

// Reads a payload front to back; every read past its end leaves it failed.
class PayloadReader {
 public:
  // Only a reference is kept, so the payload must outlive the reader.
  explicit PayloadReader(const std::vector<std::uint8_t>& bytes) : m_bytes(bytes) {}
  // A failed read answers 0, which lets the decoders read on without checks and leaves one Ok test
  // for the end.
  std::uint8_t U8() { return m_at < m_bytes.size() ? m_bytes[m_at++] : Fail(); }
  std::int32_t I32() {
    std::uint32_t v = 0;
    // Most significant byte first: 00 00 01 2C gives 300.
    for (int i = 0; i < 4; ++i) v = v << 8 | U8();
    return static_cast<std::int32_t>(v);
  }
  std::string Text() {
    const size_t length = U8();
    // The length is checked before the iterators are formed, as they must not point past the end
    // of the payload.
    if (m_at + length > m_bytes.size()) {
      Fail();
      return {};
    }
    std::string text(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_at),
                     m_bytes.begin() + static_cast<std::ptrdiff_t>(m_at + length));
    m_at += length;
    return text;
  }
  bool Ok() const { return m_ok; }

 private:
  std::uint8_t Fail() {
    m_ok = false;
    return 0;
  }
  const std::vector<std::uint8_t>& m_bytes;
  size_t m_at = 0;
  bool m_ok = true;
};

// Answers the first match, or null; the pointer leads into the vector and holds only while that is
// unchanged.
template <typename T>
const T* ById(const std::vector<T>& definitions, std::uint8_t id) {
  for (const T& definition : definitions) {
    if (definition.id == id) return &definition;
  }
  return nullptr;
}

// Food and resource points ignore the goods id. An unknown kind or id gives nullopt, on which
// BusinessLine gives up the whole sentence instead of telling half a purchase.
std::optional<std::string> PurchasePiece(const WorldDescription& world, const Purchase& p) {
  const std::string amount = std::to_string(p.amount);
  switch (p.kind) {
    case MK_ITEM:
      if (const ItemDef* item = ById(world.items, p.goods)) return amount + " " + item->name + "(s)";
      return std::nullopt;
    case MK_RESOURCE:
      if (const ResourceDef* resource = ById(world.resources, p.goods)) return amount + " unit(s) of " + resource->name;
      return std::nullopt;
    case MK_FOOD:
      return amount + " unit(s) of food";
    case MK_SCIENCE:
      if (const ScienceDef* science = ById(world.sciences, p.goods)) return amount + " levels of " + science->name;
      return std::nullopt;
    case kResourcePoints:
      return amount + " Resource Point(s)";
    default:
      return std::nullopt;
  }
}

std::string BusinessLine(const WorldDescription& world, const std::string& name, PayloadReader& in) {
  const int count = in.U8();
  std::string line = name + " bought ";
  for (int i = 0; i < count; ++i) {
    Purchase p;
    p.kind = in.U8();
    p.goods = in.U8();
    p.amount = in.I32();
    // Two pieces read "X and Y", three read "X, Y, and Z".
    if (i > 0) line += count == 2 ? " and " : (i == count - 1 ? ", and " : ", ");
    const std::optional<std::string> piece = PurchasePiece(world, p);
    if (!piece) return {};
    line += *piece;
  }
  return line;
}

std::string ScienceLine(const WorldDescription& world, const std::string& name, PayloadReader& in) {
  const std::uint8_t discovery = in.U8();
  const std::uint8_t id = in.U8();
  const char* verb = nullptr;
  const std::string* what = nullptr;
  if (discovery == DISCOVERED_ITEM) {
    const ItemDef* item = ById(world.items, id);
    verb = "invented";
    what = item != nullptr ? &item->name : nullptr;
  } else if (discovery == DISCOVERED_RESOURCE) {
    const ResourceDef* resource = ById(world.resources, id);
    verb = "explored";
    what = resource != nullptr ? &resource->name : nullptr;
  } else if (discovery == DISCOVERED_SCIENCE) {
    const ScienceDef* science = ById(world.sciences, id);
    verb = "discovered";
    what = science != nullptr ? &science->name : nullptr;
  }
  // An unknown discovery and an unknown id both end here; whenever what is set, verb is set too.
  if (what == nullptr) return {};
  return name + " has " + verb + " " + *what;
}

std::string LocalLine(const std::string& name, PayloadReader& in) {
  const char* events[] = {"riot", "epidemic", "festival"};
  const std::uint8_t event = in.U8();
  // The range test has to come before the lookup, because the event number, counted from 1,
  // indexes the array.
  if (event < LOCAL_RIOT || event > LOCAL_FESTIVAL) return {};
  return "One of " + name + "'s cells has experienced a " + events[event - 1];
}

}  // namespace

std::vector<std::uint8_t> BusinessPayload(const std::vector<Purchase>& purchases) {
  RequestWriter w;
  w.U8(static_cast<unsigned>(purchases.size()));
  // BusinessLine reads kind, goods and amount back in this order.
  for (const Purchase& p : purchases) w.U8(p.kind).U8(p.goods).I32(p.amount);
  return w.Take();
}

std::vector<std::uint8_t> BattlePayload(const std::string& nation, bool won) {
  return RequestWriter().Text8(nation).U8(won ? 1 : 0).Take();
}

std::vector<std::uint8_t> AchievementPayload(const std::string& text) { return RequestWriter().Text8(text).Take(); }

std::vector<std::uint8_t> SciencePayload(Discovery discovery, std::uint8_t id) {
  return RequestWriter().U8(discovery).U8(id).Take();
}

std::vector<std::uint8_t> LocalPayload(LocalEvent event) { return RequestWriter().U8(event).Take(); }

std::string HistoryLine(const WorldDescription& world, const HistoryRecord& record) {
  PayloadReader in(record.payload);
  std::string line;
  switch (record.kind) {
    case HK_BUSINESS:
      line = BusinessLine(world, record.reporter, in);
      break;
    case HK_BATTLE: {
      // The name is read in a statement of its own because the operands of + have no fixed order
      // of evaluation, and the result byte comes after it. The sentence names this nation, not the
      // reporter.
      const std::string nation = in.Text();
      line = nation + (in.U8() == 1 ? " won" : " lost") + " a battle";
      break;
    }
    case HK_ACHIEVEMENT:
      line = record.reporter + " has achieved " + in.Text();
      break;
    case HK_SCIENCE:
      line = ScienceLine(world, record.reporter, in);
      break;
    case HK_LOCAL:
      line = LocalLine(record.reporter, in);
      break;
    default:
      break;
  }
  // Ok is asked after decoding, so a sentence built from missing bytes is dropped; bytes left over
  // are accepted.
  if (line.empty() || !in.Ok()) return {};
  // Sixty units of time make a year, rounded down: a time of 150 falls in year 2.
  return line + " in year " + std::to_string(record.time / 60) + ".";
}

}  // namespace testworld
