// Offerings: goods with a message sent to another nation, the gift answered there, and the
// answer back. Goods leave the nation when the offering is sent; only a rejection of an
// offering of ours still outstanding brings back what that offering took.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "link/CSuspendedSimulation.h"
#include "link/CWorldLink.h"
#include "model/CDefinition.h"
#include "model/CGoodsInfo.h"
#include "model/CNation.h"
#include "model/COwningList.h"
#include "model/CStockRecord.h"
#include "net/CWireReader.h"
#include "net/CWireWriter.h"
#include "net/ResultCodes.h"
#include "model/NoticeRecords.h"
#include "runtime/LogWriter.h"
#include "model/CScreenPort.h"

namespace {

// Drives an exchange of goods between nations from panel to answer. The panel's result goes
// through SendOffering, which takes the goods, records them in m_outstanding and writes the
// request. On the receiving side OnOffering parses it, keeps a copy in m_openGifts and posts a
// notice, whose result OnOfferAnswer turns into a reply through SendOffering again. That reply
// comes back through OnOffering, which must match it to a record before acting on it. Each posted
// notice leaves the simulation suspended until OnOfferAnswer resumes it.
constexpr size_t kOfferEntryBytes = 6;  // kind, id, quantity
constexpr int kOfferListRoom = 64;

// The values travel as a byte in the request and index kSent and kTicker, so their order must
// match both tables.
enum OfferKind { OFFER_MADE = 0, OFFER_ACCEPTED = 1, OFFER_REJECTED = 2 };

// Keeps the definition beside the line as sent, because giving goods back or crediting them needs
// the definition and the wire carries only kind and id.
struct OfferedGoods {
  CDefinition* definition;
  CWorldLink::GoodsLine line;
};

}  // namespace

void CWorldLink::BuildOfferLists(RWOrdered& list) { AppendOwnGoods(list, true); }

// Every early return comes before the simulation is suspended, so a failed allocation leaves it
// running and no notice is owed an answer.
void CWorldLink::OpenOfferPanel(int id) {
  if (!m_gameScreen || !m_nation) return;
  OwnedList goods(new (std::nothrow) COwningList(kOfferListRoom));
  if (!goods) return;
  BuildOfferLists(*goods);
  auto* data = new (std::nothrow) OfferGoodsData{std::move(goods), id, GetNationName(id).Text().c_str()};
  if (!data) return;
  // The notice's answer resumes it.
  m_nation->SuspendSimulation();
  m_gameScreen->PostNotice(NT_OFFER_GOODS, data, this);
}

// Sends both new offerings and answers; `kind` decides what happens to the goods. Returns 1 only
// when sending fails. With nothing left to offer it shows an error, sends nothing and returns 0.
int CWorldLink::SendOffering(int code, int, int id, int kind, const RWOrdered& goods, const std::string& message) {
  static const char* const kNothing = "You did not offer anything to the other player!";
  std::vector<OfferedGoods> lines;
  for (RWCollectable* member : goods) {
    const auto* entry = static_cast<const CStockEntry*>(member);
    const auto* info = dynamic_cast<const CGoodsInfo*>(entry->m_definition);
    if (!info || entry->m_count <= 0) continue;
    // The id is cut to the one byte the wire carries, so the recorded id equals the one an answer
    // lists: 261 becomes 5 in both places.
    GoodsLine line{info->GetKind(), info->GetId() & 0xFF, entry->m_count};
    if (kind == OFFER_MADE) {
      // Only what the nation holds leaves it; a science is offered up to its own level and
      // never taken.
      line.count = line.kind == GOODS_SCIENCE ? std::min(line.count, m_nation ? m_nation->GetScienceLevel(line.id) : 0)
                                              : TakeGoods(entry->m_definition, line.kind, line.count);
      if (line.count <= 0) continue;
    }
    lines.push_back({entry->m_definition, line});
  }
  // Undoes the taking when sending fails. Sciences are skipped since none left the nation, and for
  // an answer it does nothing, as an answer takes no goods.
  auto giveBack = [this, kind, &lines] {
    if (kind != OFFER_MADE) return;
    for (const OfferedGoods& offered : lines) {
      if (offered.line.kind != GOODS_SCIENCE) AddGoods(offered.definition, offered.line.kind, offered.line.count);
    }
  };
  if (lines.empty()) {
    if (m_gameScreen) m_gameScreen->ShowError(kNothing);
    return 0;
  }
  CWireWriter w(static_cast<std::uint8_t>(code));
  w.BE16(static_cast<std::uint16_t>(m_ownId.load())).BE16(static_cast<std::uint16_t>(id)).U8(static_cast<std::uint8_t>(kind));
  w.BE32(static_cast<std::uint32_t>(lines.size()));
  // Flat triples of kind, id and count, without sciences. OnOffering leaves sciences out of
  // `listed` as well, so the two can be compared entry by entry.
  std::vector<int> taken;
  for (const OfferedGoods& offered : lines) {
    const GoodsLine& line = offered.line;
    w.U8(static_cast<std::uint8_t>(line.kind)).U8(static_cast<std::uint8_t>(line.id)).I32(line.count);
    if (line.kind != GOODS_SCIENCE) taken.insert(taken.end(), {line.kind, line.id, line.count});
  }
  w.BE32(static_cast<std::uint32_t>(message.size()));
  w.Bytes(reinterpret_cast<const std::uint8_t*>(message.data()), message.size());
  const std::uint32_t target = static_cast<std::uint16_t>(id);
  // Recorded before sending, so that even a very quick answer finds its offering.
  if (kind == OFFER_MADE) m_outstanding.Record(COutstandingActions::OFFERING, target, 0, taken);
  if (SendBytes(w.Bytes().data(), static_cast<int>(w.Length()), 1) != 0) {
    if (kind == OFFER_MADE) {
      // Nobody will answer an offering that was not sent, so its record goes before the goods are
      // given back. Otherwise a later rejection could return them a second time.
      m_outstanding.ConsumeIf(COutstandingActions::OFFERING, target, COutstandingActions::SameDetails(taken));
    }
    giveBack();
    if (m_gameScreen) m_gameScreen->ShowResultCode(RC_OUT_OF_MEMORY);
    return 1;
  }
  // Accepted goods are credited only once the reply has gone out, so a failed send leaves this
  // nation without them.
  if (kind == OFFER_ACCEPTED) {
    CSuspendedSimulation suspended(m_nation);
    for (const OfferedGoods& offered : lines) {
      if (offered.line.kind == GOODS_SCIENCE) {
        RaiseScience(offered.definition, offered.line.count);
      } else {
        AddGoods(offered.definition, offered.line.kind, offered.line.count);
      }
    }
  }
  static const char* const kSent[] = {"Sent offering to %s", "Accepted offering from %s", "Rejected offering from %s"};
  // The range test on `kind` also guards the index into kSent.
  if (m_gameScreen && kind >= OFFER_MADE && kind <= OFFER_REJECTED) {
    const CCollectableString name = GetNationName(id);
    char text[160];
    std::snprintf(text, sizeof text, kSent[kind], name.Text().c_str());
    m_gameScreen->SetStatusText(text, false);
  }
  return 0;
}

// Compares kind and id in order, but not counts, since an answer may list less than was recorded.
// `first` skips leading values that are not goods: with 10 values and `first` 4, exactly 2 lines
// must be listed. Testing `first` against the size keeps the unsigned subtraction from wrapping.
bool CWorldLink::ListsGoodsOf(const std::vector<GoodsLine>& listed, const std::vector<int>& details, size_t first) {
  if (first > details.size() || (details.size() - first) / 3 != listed.size()) return false;
  for (size_t i = 0; i < listed.size(); ++i) {
    const int* goods = &details[first + 3 * i];
    if (listed[i].kind != goods[0] || listed[i].id != goods[1]) return false;
  }
  return true;
}

int CWorldLink::OnOffering(const unsigned char* data, int offset, int length) {
  // Until the notice posted for it has been answered.
  CSuspendedSimulation suspended(m_nation);
  CWireReader r(data + offset, static_cast<size_t>(std::max(length, 0)));
  const int sender = r.BE16();
  const int ownId = r.BE16();
  const int kind = r.U8();
  const std::uint32_t n = r.BE32();
  // Bounds the count by the bytes left before anything is sized by it: 20 remaining bytes allow at
  // most 3 entries.
  if (!r.Ok() || n > r.Remaining() / kOfferEntryBytes) {
    WriteLog("Offering of %d bytes is malformed. Dropped.", length);
    return RC_MISSING_INFO;
  }
  OwnedList goods(new (std::nothrow) COwningList(std::max<size_t>(n, 1)));
  if (!goods) return RC_OUT_OF_MEMORY;
  std::vector<GoodsLine> lines;
  std::vector<GoodsLine> listed;  // every line but sciences, which an offering never takes
  for (std::uint32_t i = 0; i < n; ++i) {
    GoodsLine line;
    line.kind = r.U8();
    line.id = r.U8();
    line.count = r.I32();
    if (line.kind != GOODS_SCIENCE) listed.push_back(line);
    // Entries with unknown goods or a count of 0 or less are left out of `goods` and `lines` but
    // stay in `listed`, which must show the answer's full list to match a record.
    CDefinition* definition = line.count > 0 ? FindGoods(line.kind, line.id) : nullptr;
    auto* entry = definition ? new (std::nothrow) CStockEntry : nullptr;
    if (!entry) continue;
    entry->m_definition = definition;
    entry->m_count = line.count;
    goods->append(entry);
    // Appended together with the entry, so `lines` and `goods` share their indexes; the rejection
    // loop relies on that.
    lines.push_back(line);
  }
  const std::uint32_t m = r.BE32();
  if (!r.Ok() || m > r.Remaining()) {
    WriteLog("Offering of %d bytes ends inside its message. Dropped.", length);
    return RC_MISSING_INFO;
  }
  const std::uint8_t* text = m > 0 ? r.Span(m) : nullptr;
  const std::string message(reinterpret_cast<const char*>(text), text ? m : 0);
  // Must come before kTicker is indexed by `kind`.
  if (kind > OFFER_REJECTED) {
    WriteLog("Offering of unknown kind %d from nation %d. Dropped.", kind, sender);
    return RC_NONE;
  }
  const std::uint32_t from = static_cast<std::uint16_t>(sender);
  std::vector<int> taken;
  // Two offerings to one nation may be answered in either order: the goods tell which.
  const auto answered = [&](int, const std::vector<int>& details) { return ListsGoodsOf(listed, details, 0); };
  // A match removes the record and hands its triples to `taken`, so a repeated answer cannot
  // return the same goods twice.
  if (kind != OFFER_MADE && !m_outstanding.ConsumeIf(COutstandingActions::OFFERING, from, answered, nullptr, &taken)) {
    WriteLog("Answer from nation %d to no offering of ours with those goods. Dropped.", sender);
    return RC_NONE;
  }
  m_ownId = ownId;
  if (kind == OFFER_REJECTED) {
    // Back comes what that offering took, at most what the answer lists of it.
    for (size_t i = 0; i < goods->entries(); ++i) {
      const GoodsLine& line = lines[i];
      int back = 0;
      // Draws each line from the matching triples and reduces them as it goes. If 5 and 1 of the
      // same goods were taken and the answer lists 4 and 4, the first line gets 4 and the second
      // the remaining 1 + 1, 6 in all. Sciences have no triple, so `back` stays 0.
      for (size_t k = 0; k + 2 < taken.size() && back < line.count; k += 3) {
        if (taken[k] != line.kind || taken[k + 1] != line.id) continue;
        const int part = std::min(taken[k + 2], line.count - back);
        taken[k + 2] -= part;
        back += part;
      }
      AddGoods(static_cast<CStockEntry*>(goods->at(i))->m_definition, line.kind, back);
    }
  }
  const CCollectableString name = GetNationName(sender);
  static const char* const kTicker[] = {"Diplomats from %s arrive bearing gifts", "%s accepts our gifts",
                                        "%s rejects our gifts"};
  char line[160];
  std::snprintf(line, sizeof line, kTicker[kind], name.Text().c_str());
  AnnounceSpyReport(line, PALETTERGB(0, 255, 0), nullptr);
  auto* gift = new (std::nothrow) GiftData{std::move(goods), sender, name.Text().c_str(), message, kind == OFFER_ACCEPTED ? 1 : 0};
  if (!gift || !m_gameScreen) {
    delete gift;
    return RC_NONE;
  }
  // From here OnOfferAnswer does the resuming; on the earlier returns `suspended` still does it.
  suspended.Keep();
  // Stored before the notice is posted, so its answer finds the gift. The lines are copied because
  // `goods` has moved into the notice's data.
  if (kind == OFFER_MADE) {
    CLockScope scope(m_giftLock);
    m_openGifts.push_back({sender, lines});
  }
  m_gameScreen->PostNotice(kind == OFFER_MADE ? NT_GIFT_OFFER : NT_OFFER_ANSWER, gift, this);
  return RC_NONE;
}

// An NT_OFFER_ANSWER notice calls for no reply and only reaches the resume at the end.
void CWorldLink::OnOfferAnswer(int type, void* result) {
  if (type == NT_OFFER_GOODS) {
    if (auto* answer = static_cast<const OfferGoodsResult*>(result); answer && answer->accepted) {
      const RWOrdered none;
      SendOffering(NR_OFFER, 0, answer->targetPlayerId, OFFER_MADE, answer->offered ? *answer->offered : none,
                   answer->message);
    }
  }
  if (type == NT_GIFT_OFFER) {
    OpenGift gift;
    if (auto* answer = static_cast<const GiftResult*>(result)) {
      // Whatever the player chose, the gift is no longer open, so a later unanswered notice cannot
      // reject it again.
      TakeOpenGift(answer->senderPlayerId, gift);
      const RWOrdered none;
      SendOffering(NR_OFFER_REPLY, 0, answer->senderPlayerId, answer->accepted ? OFFER_ACCEPTED : OFFER_REJECTED,
                   answer->goods ? *answer->goods : none, answer->response);
    } else if (TakeOpenGift(-1, gift)) {
      // Ended unanswered (the reset dropped it): the giver's goods go back to it.
      COwningList goods(std::max<size_t>(gift.lines.size(), 1));
      for (const GoodsLine& line : gift.lines) {
        CDefinition* definition = FindGoods(line.kind, line.id);
        auto* entry = definition ? new (std::nothrow) CStockEntry : nullptr;
        if (!entry) continue;
        entry->m_definition = definition;
        entry->m_count = line.count;
        goods.append(entry);
      }
      SendOffering(NR_OFFER_REPLY, 0, gift.sender, OFFER_REJECTED, goods, "");
      // SendOffering only reads the list, so the entries made above are released here.
      goods.clearAndDestroy();
    }
  }
  // Reached on every path, including a cancelled panel or a failed send, to balance the suspension
  // made when the notice was posted.
  if (m_nation) m_nation->ResumeSimulation();
}

// Removes the first open gift from `sender`, or the first of all when `sender` is negative.
// Finding and erasing happen under one lock, so a gift is handed out once. Returns false and
// leaves `gift` unchanged when none matches.
bool CWorldLink::TakeOpenGift(int sender, OpenGift& gift) {
  CLockScope scope(m_giftLock);
  auto found = std::find_if(m_openGifts.begin(), m_openGifts.end(),
                            [sender](const OpenGift& open) { return sender < 0 || open.sender == sender; });
  if (found == m_openGifts.end()) return false;
  gift = std::move(*found);
  m_openGifts.erase(found);
  return true;
}
