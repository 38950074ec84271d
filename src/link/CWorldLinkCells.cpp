// Cell commands, region, tile, name and list requests, the answer to a captured spy, the
// nation's destruction both ways, the server's story texts and its economy constants.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "link/CWorldLink.h"
#include "model/CCellAddress.h"
#include "model/CCountedBuffer.h"
#include "model/CNation.h"
#include "net/CRequestProcessor.h"
#include "net/CWireReader.h"
#include "net/CWireWriter.h"
#include "net/ResultCodes.h"
#include "model/NoticeRecords.h"
#include "platform/coll/RWOrdered.h"
#include "model/CScreenPort.h"

namespace {

// Writes the four coordinates in the fixed order m_a, m_b, m_c, m_d, each cut to its low byte. The
// cell's m_amount is not part of it, so messages that need the amount write it separately.
void WriteAddress(CWireWriter& w, const CCellAddress& cell) {
  w.U8(static_cast<std::uint8_t>(cell.m_a))
      .U8(static_cast<std::uint8_t>(cell.m_b))
      .U8(static_cast<std::uint8_t>(cell.m_c))
      .U8(static_cast<std::uint8_t>(cell.m_d));
}

// Inserts at `at`, or at the end when `at` lies past it.
void InsertAt(std::string& text, size_t at, const std::string& insert) {
  // std::string::insert throws when the position lies past the end, so the position is capped at
  // the text's size.
  text.insert(std::min(at, text.size()), insert);
}

}  // namespace

// ---- Builders ----

int CWorldLink::SendCellCommand(CCellAddress* cell, int code, int argument) {
  // Without a cell nothing is sent, and 1 is returned; 0 stands for a successful send.
  if (!cell) return 1;
  CWireWriter w(static_cast<std::uint8_t>(code));
  w.U8(static_cast<std::uint8_t>(code)).U8(1).U8(0);
  // Constant 1 bytes stand between the coordinates, so WriteAddress, which writes them back to
  // back, does not fit here.
  w.U8(static_cast<std::uint8_t>(cell->m_a)).U8(static_cast<std::uint8_t>(cell->m_b)).U8(1);
  w.U8(static_cast<std::uint8_t>(cell->m_c)).U8(1).U8(static_cast<std::uint8_t>(cell->m_d));
  w.U8(static_cast<std::uint8_t>(argument));
  return SendBytes(w.Bytes().data(), static_cast<int>(w.Length()), 1);
}

int CWorldLink::SendRegionRequest(const CCellAddress& first, const CCellAddress& last) {
  CWireWriter w(NR_REGION);
  WriteAddress(w, first);
  WriteAddress(w, last);
  // The last argument is 0 here, while the other senders in this group pass 1.
  return SendBytes(w.Bytes().data(), static_cast<int>(w.Length()), 0);
}

int CWorldLink::SendTileRequest(const CCellAddress& first, const CCellAddress& last) {
  CWireWriter w(NR_TILE_REQUEST);
  WriteAddress(w, first);
  WriteAddress(w, last);
  return SendBytes(w.Bytes().data(), static_cast<int>(w.Length()), 1);
}

int CWorldLink::SendCellText(const CCellAddress* cell, const char* name, int flag) {
  if (!cell) return 1;
  // A null name counts as length 0. The cap is applied before the length is narrowed to a byte,
  // and the same n drives both the length byte and the copy, so they agree.
  const size_t n = std::min<size_t>(name ? std::strlen(name) : 0, kMaxCellNameLength);
  CWireWriter w(NR_CELL_TEXT);
  WriteAddress(w, *cell);
  w.U8(flag ? 1 : 0).U8(static_cast<std::uint8_t>(n));
  w.Bytes(reinterpret_cast<const std::uint8_t*>(name), n);
  return SendBytes(w.Bytes().data(), static_cast<int>(w.Length()), 1);
}

int CWorldLink::SendCellList(const CCellAddress* cell, const RWOrdered& cells) {
  if (!cell) return 1;
  // The count travels in one byte. With 300 cells, 255 are sent and the rest dropped; uncapped,
  // the byte would read 44 while 300 addresses followed.
  const size_t k = std::min<size_t>(cells.entries(), 255);
  CWireWriter w(NR_CELL_LIST);
  WriteAddress(w, *cell);
  w.U8(static_cast<std::uint8_t>(k));
  for (size_t i = 0; i < k; ++i) WriteAddress(w, *static_cast<const CCellAddress*>(cells.at(i)));
  return SendBytes(w.Bytes().data(), static_cast<int>(w.Length()), 1);
}

// The result runs opposite to the other senders: 1 when the message was sent, 0 when it was
// refused or the send failed.
int CWorldLink::SendSpyOutcome(const CCellAddress* cell, int value16, int value8,
                               const unsigned char* block, int length) {
  // A negative length would turn into a huge size_t in the copy below. A null block is accepted
  // only with length 0.
  if (!cell || length < 0 || (length > 0 && !block)) return 0;
  CWireWriter w(NR_SPY_OUTCOME);
  WriteAddress(w, *cell);
  w.BE16(static_cast<std::uint16_t>(value16)).U8(static_cast<std::uint8_t>(value8));
  w.BE32(static_cast<std::uint32_t>(length)).Bytes(block, static_cast<size_t>(length));
  return SendBytes(w.Bytes().data(), static_cast<int>(w.Length()), 1) == 0 ? 1 : 0;
}

int CWorldLink::SendAttackOrder(const CCellAddress& target, int opponentId, const RWOrdered& sources,
                                const RWOrdered& strengths, const RWOrdered& released, int flags) {
  // Counts are one byte on the wire.
  const size_t groups = std::min<size_t>({strengths.entries(), sources.entries(), 255});
  const size_t leaving = std::min<size_t>(released.entries(), 255);
  CWireWriter w(NR_ATTACK_ORDER);
  WriteAddress(w, target);
  w.U8(static_cast<std::uint8_t>(flags)).BE16(static_cast<std::uint16_t>(opponentId));
  w.I32(m_nation ? m_nation->GetStatistic(CStatisticSource::STAT_CYCLES) : 0);
  w.U8(static_cast<std::uint8_t>(groups));
  // Sources and strengths are paired by index, so the shorter list sets the number of groups and
  // surplus entries of the longer one are not sent.
  for (size_t i = 0; i < groups; ++i) {
    const auto& source = *static_cast<const CCellAddress*>(sources.at(i));
    const auto* block = dynamic_cast<const CCountedBuffer*>(strengths.at(i));
    // An entry that is not a CCountedBuffer still sends its address and amount, with a block
    // length of 0. The cap keeps the 16-bit length equal to the bytes that follow: 70000 becomes
    // 65535 rather than wrapping to 4464.
    const size_t length = block ? static_cast<size_t>(std::min(block->Size(), 0xFFFF)) : 0;
    WriteAddress(w, source);
    w.BE16(static_cast<std::uint16_t>(source.m_amount)).BE16(static_cast<std::uint16_t>(length));
    if (length > 0) w.Bytes(block->Data(), length);
  }
  w.U8(static_cast<std::uint8_t>(leaving));
  for (size_t i = 0; i < leaving; ++i) WriteAddress(w, *static_cast<const CCellAddress*>(released.at(i)));
  const int result = SendBytes(w.Bytes().data(), static_cast<int>(w.Length()), 1);
  // Only an order that was sent is tracked. The full source list is passed, not just the groups
  // that fitted into the message.
  if (result == 0) TrackBigAttack(target, sources);
  return result;
}

int CWorldLink::SendBattleMessage(const CCellAddress& target, int opponentId, const RWOrdered& sources,
                                  const CCountedBuffer* casualties, int flags) {
  const size_t n = std::min<size_t>(sources.entries(), 255);
  CWireWriter w(NR_BATTLE);
  WriteAddress(w, target);
  w.U8(static_cast<std::uint8_t>(flags)).BE16(static_cast<std::uint16_t>(opponentId));
  w.BE16(static_cast<std::uint16_t>(target.m_amount)).U8(static_cast<std::uint8_t>(n));
  for (size_t i = 0; i < n; ++i) {
    WriteAddress(w, *static_cast<const CCellAddress*>(sources.at(i)));
    // Byte i of the casualties belongs to source i. With three sources and two bytes, the third
    // source gets 0, so each address is still followed by exactly one byte.
    const bool has = casualties && static_cast<int>(i) < casualties->Size();
    w.U8(has ? casualties->Data()[i] : 0);
  }
  return SendBytes(w.Bytes().data(), static_cast<int>(w.Length()), 1);
}

int CWorldLink::SendNationDestroyed(int conquerorId) {
  CWireWriter w(NR_NATION_DESTROYED);
  w.I32(conquerorId);
  const int result = SendBytes(w.Bytes().data(), static_cast<int>(w.Length()), 1);
  // The conquest is reported whatever the send returned; the caller gets the send's result only.
  ReportConquest(GetNationName(conquerorId).Text());
  return result;
}

// ---- Handlers ----

int CWorldLink::OnNationDestroyed(const unsigned char* data, int offset, int length) {
  CWireReader reader(data + offset, static_cast<size_t>(length > 0 ? length : 0));
  const std::string conqueror = reader.Text8();
  // Checked before any state changes, so a truncated message neither ends the data wait nor shows
  // the box.
  if (!reader.Ok()) return RC_MISSING_INFO;
  {
    // The inner scope releases m_lock before the wait is ended and the box is posted.
    CLockScope scope(m_lock);
    m_allReceived = true;
  }
  // The destroyed box stands alone: no box of missing start-up data follows it.
  EndDataWait();
  ShowNationDestroyed(conqueror.c_str());
  return RC_NONE;
}

// A null conqueror is shown as an empty name, since appending a null pointer to a std::string is
// undefined.
void CWorldLink::ShowNationDestroyed(const char* conqueror) {
  PostMessageBox(std::string("Unfortunately, your nation was completely destroyed by ") +
                     (conqueror ? conqueror : "") +
                     ". You can start with a new player/scenario and "
                     "start planning your sweet revenge...",
                 BOX_NATION_DESTROYED);
}

int CWorldLink::OnShowEvent(const unsigned char* data, int offset, int length) {
  CWireReader reader(data + offset, static_cast<size_t>(length > 0 ? length : 0));
  const int separator = reader.U8();
  const int skip = reader.U8();
  const size_t p1 = reader.BE16();
  const size_t p2 = reader.BE16();
  std::string text = reader.Text16();
  const std::string first = reader.Text16();
  const std::string second = reader.Text16();
  if (!reader.Ok()) return RC_MISSING_INFO;
  // Both positions count in the text as received; equal ones put the second insert first.
  if (p1 < p2) {
    // The earlier insert shifts the later position by its own length. With "abcd", p1 = 1, p2 = 3,
    // "XY" and "Z", the text becomes "aXYbcd", then "Z" goes in at 5 and gives "aXYbcZd".
    InsertAt(text, p1, first);
    InsertAt(text, p2 + first.size(), second);
  } else {
    // Here the second insert comes first in the text, so p1 is the one shifted. With "abcd", both
    // positions 2, "XY" and "Z", the result is "abZXYcd".
    InsertAt(text, p2, second);
    InsertAt(text, p1 + second.size(), first);
  }
  auto* paged = new (std::nothrow) PagedTextData{separator, skip, std::move(text)};
  if (!paged) return RC_OUT_OF_MEMORY;
  // With no screen to receive the record it is freed here, and the message still counts as
  // handled.
  if (!m_gameScreen) {
    delete paged;
    return RC_NONE;
  }
  // The simulation is suspended before the notice is posted, not after. From the post on, the
  // record is no longer touched here.
  if (m_nation) m_nation->SuspendSimulation();
  m_gameScreen->PostNotice(NT_PAGED_TEXT, paged, this);
  return RC_NONE;
}

int CWorldLink::OnNationNote(const unsigned char* data, int offset, int length) {
  CWireReader reader(data + offset, static_cast<size_t>(length > 0 ? length : 0));
  // Both texts are read only to move the reader to the simulation parameters behind them.
  reader.Text16();
  reader.Text16();
  if (!reader.Ok()) return RC_MISSING_INFO;
  // The nation continues from the reader's current position. Without a nation the parameters stay
  // unread and the message is accepted.
  if (m_nation && !m_nation->ReadSimulationParameters(reader)) return RC_MISSING_INFO;
  return RC_NONE;
}
