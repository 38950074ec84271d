/*
 * Turns the raw bytes of a client request into a typed struct, or into nullopt when they do not
 * fit the layout. The readers share one shape: take the fields in wire order through a
 * CWireReader, then let Complete decide at the end, so a value picked up after the bytes ran out
 * never leaves the function. The order of the reads is the format itself. The list and record
 * helpers serve several requests, so a change to one of them shifts the fields that follow in each
 * request using it.
 */
#include "ClientRequests.h"

#include "Protocol.h"
#include "net/CWireReader.h"

namespace testworld {

CellAddr ReadAddr(CWireReader& r) {
  CellAddr cell;
  cell.a = r.U8();
  cell.b = r.U8();
  cell.c = r.U8();
  cell.d = r.U8();
  return cell;
}

bool Complete(const CWireReader& r) { return r.Ok() && r.Remaining() == 0; }

namespace {

// A list of a count byte and records of `recordBytes` each, read by `readOne`; the count is
// capped by the bytes that remain.
template <typename T, typename F>
void ReadList(CWireReader& r, size_t recordBytes, std::vector<T>* list, F readOne) {
  // recordBytes has to match what readOne takes: set too large, it would cut a well-formed list
  // short.
  const size_t n = r.CapCount(r.U8(), recordBytes);
  for (size_t i = 0; i < n; ++i) list->push_back(readOne());
}

void ReadDeposits(CWireReader& r, std::vector<Deposit>* deposits) {
  // Braces evaluate their initialisers left to right, so the reads follow the wire order; the
  // arguments of an ordinary call would have no such guarantee. One record is 1 + 2 + 1 = 4 bytes.
  ReadList(r, 4, deposits, [&r] { return Deposit{r.U8(), r.BE16(), r.U8()}; });
}

void ReadItems(CWireReader& r, std::vector<ItemUnits>* items) {
  ReadList(r, 3, items, [&r] { return ItemUnits{r.U8(), r.BE16()}; });
}

// The client's outgoing cell record, after the cell's address.
void ReadOutgoingRecord(CWireReader& r, UploadedCell* cell) {
  for (std::uint8_t& people : cell->people) people = r.U8();
  cell->unassigned = r.U8();
  cell->morale = r.U8();
  cell->protection = r.BE16();
  cell->healing = r.BE16();
  ReadDeposits(r, &cell->deposits);
  ReadItems(r, &cell->items);
}

void ReadUploadedCells(CWireReader& r, std::vector<UploadedCell>* cells) {
  // A block takes at least 4 bytes: its row, its column and a two-byte cell count.
  const size_t blocks = r.CapCount(r.U8(), 4);
  for (size_t i = 0; i < blocks && r.Ok(); ++i) {
    const std::uint8_t a = r.U8();
    const std::uint8_t b = r.U8();
    // 16 is the smallest cell record: 2 address bytes, 6 of people, 2 single bytes, 2 two-byte
    // values and 2 list counts of zero. Deposits and items make a record longer, so the loop also
    // has to watch Ok.
    const size_t n = r.CapCount(r.BE16(), 16);
    for (size_t k = 0; k < n && r.Ok(); ++k) {
      UploadedCell cell;
      // The block's row and column are sent once for all its cells; a cell brings only its place
      // inside the block.
      cell.cell = {a, b, r.U8(), r.U8()};
      ReadOutgoingRecord(r, &cell);
      cells->push_back(std::move(cell));
    }
  }
}

}  // namespace

std::optional<LoginRequest> ReadLoginRequest(const std::vector<std::uint8_t>& request) {
  CWireReader r(request.data(), request.size());
  LoginRequest login;
  const std::uint8_t code = r.U8();
  if (code != NR_CREATE_PLAYER && code != NR_CONNECT_PLAYER) return std::nullopt;
  login.create = code == NR_CREATE_PLAYER;
  login.name = r.Text8();
  login.password = r.Text8();
  if (login.create) {
    login.scenario = r.U8();
    login.reset = r.U8() != 0;
  }
  // Only their presence matters here; the values are not compared.
  r.Skip(2);  // two bytes of value 1
  if (!Complete(r)) return std::nullopt;
  return login;
}

std::optional<CellCommand> ReadCellCommand(const std::vector<std::uint8_t>& request) {
  CWireReader r(request.data(), request.size());
  CellCommand command;
  command.code = r.U8();
  if (command.code < NR_CELL_FLAG || command.code > NR_ABANDON_CELL) return std::nullopt;
  // A mismatch ends this chain early and leaves the later reads misaligned, which does not matter
  // because framed is then false and the command is refused. The full order is code, code, 1, 0,
  // a, b, 1, c, 1, d, argument.
  const bool framed = r.U8() == command.code && r.U8() == 1 && r.U8() == 0;
  command.cell.a = r.U8();
  command.cell.b = r.U8();
  const bool rowMark = r.U8() == 1;
  command.cell.c = r.U8();
  const bool columnMark = r.U8() == 1;
  command.cell.d = r.U8();
  command.argument = r.U8();
  if (!framed || !rowMark || !columnMark || !Complete(r) || !command.cell.IsValid())
    return std::nullopt;
  return command;
}

std::optional<CellRange> ReadCellRange(const std::vector<std::uint8_t>& request) {
  CWireReader r(request.data(), request.size());
  // The code is skipped without a check because two requests share this layout, so the caller has
  // to know which one it holds.
  r.U8();
  CellRange range{ReadAddr(r), ReadAddr(r)};
  if (!Complete(r) || !range.first.IsValid() || !range.last.IsValid()) return std::nullopt;
  return range;
}

std::optional<StatusUpload> ReadStatusUpload(const std::vector<std::uint8_t>& request) {
  CWireReader r(request.data(), request.size());
  if (r.U8() != NR_NATION_STATUS) return std::nullopt;
  StatusUpload upload;
  ReadUploadedCells(r, &upload.cells);
  upload.nearCorner = ReadAddr(r);
  upload.farCorner = ReadAddr(r);
  for (std::int32_t& statistic : upload.statistics) statistic = r.I32();
  upload.score = r.U8();
  ReadList(r, 4, &upload.sciences, [&r] { return ScienceLevel{r.U8(), r.U8(), r.BE16()}; });
  ReadList(r, 6, &upload.resources, [&r] { return ResourceStock{r.U8(), r.U8(), r.I32()}; });
  ReadItems(r, &upload.items);
  ReadList(r, 1, &upload.technologiesInEffect, [&r] { return r.U8(); });
  ReadList(r, 1, &upload.knownTechnologies, [&r] { return r.U8(); });
  const std::uint64_t low = r.BE32();
  const std::uint64_t high = r.BE32();
  // The low half travels first, each half big-endian: 00 00 00 01 00 00 00 02 gives
  // 0x0000000200000001.
  upload.serverFlags = low | (high << 32);
  if (!Complete(r)) return std::nullopt;
  return upload;
}

std::optional<PlayerMessage> ReadPlayerMessage(const std::vector<std::uint8_t>& request) {
  CWireReader r(request.data(), request.size());
  if (r.U8() != NR_MAIL) return std::nullopt;
  PlayerMessage message;
  message.text = r.Text8();
  const size_t k = r.BE16();
  // This count is not capped. The Ok test ends the loop once the bytes run out, so a count of
  // 65535 in a short request adds one surplus entry at most, and Complete then refuses the
  // message.
  for (size_t i = 0; i < k && r.Ok(); ++i) message.recipients.push_back(r.BE16());
  if (!Complete(r)) return std::nullopt;
  return message;
}

std::optional<CellMessage> ReadCellMessage(const std::vector<std::uint8_t>& request) {
  CWireReader r(request.data(), request.size());
  if (r.U8() != NR_CELL_MESSAGE) return std::nullopt;
  CellMessage message;
  message.cell = ReadAddr(r);
  message.text = r.Text8();
  if (!Complete(r) || !message.cell.IsValid()) return std::nullopt;
  return message;
}

std::optional<CellClaim> ReadCellClaim(const std::vector<std::uint8_t>& request) {
  CWireReader r(request.data(), request.size());
  if (r.U8() != NR_CLAIM) return std::nullopt;
  CellClaim claim;
  claim.record.cell = ReadAddr(r);
  // The same record as in a status upload, but here all four address bytes stand directly before
  // it.
  ReadOutgoingRecord(r, &claim.record);
  if (!Complete(r) || !claim.record.cell.IsValid()) return std::nullopt;
  return claim;
}

std::optional<CellText> ReadCellText(const std::vector<std::uint8_t>& request) {
  CWireReader r(request.data(), request.size());
  if (r.U8() != NR_CELL_TEXT) return std::nullopt;
  CellText text;
  text.cell = ReadAddr(r);
  const std::uint8_t flag = r.U8();
  text.flag = flag != 0;
  text.name = r.Text8();
  // The flag is tested as the raw byte, since the bool would hide a value such as 2.
  if (!Complete(r) || flag > 1 || !text.cell.IsValid()) return std::nullopt;
  return text;
}

std::optional<CellList> ReadCellList(const std::vector<std::uint8_t>& request) {
  CWireReader r(request.data(), request.size());
  if (r.U8() != NR_CELL_LIST) return std::nullopt;
  CellList list;
  list.cell = ReadAddr(r);
  const size_t n = r.U8();
  // The list must fill the rest exactly, so 3 cells need 12 bytes; checking first means no entry
  // is stored for a wrong count.
  if (r.Remaining() != 4 * n) return std::nullopt;
  for (size_t i = 0; i < n; ++i) list.cells.push_back(ReadAddr(r));
  if (!Complete(r) || !list.cell.IsValid()) return std::nullopt;
  return list;
}

std::optional<SpyOutcome> ReadSpyOutcome(const std::vector<std::uint8_t>& request) {
  CWireReader r(request.data(), request.size());
  if (r.U8() != NR_SPY_OUTCOME) return std::nullopt;
  SpyOutcome outcome;
  outcome.cell = ReadAddr(r);
  outcome.value16 = r.BE16();
  outcome.value8 = r.U8();
  const std::uint32_t length = r.BE32();
  // Comparing the 32-bit length with what is left comes before Span and the copy, so a huge length
  // never leads to an allocation.
  if (length != r.Remaining()) return std::nullopt;
  const std::uint8_t* block = r.Span(length);
  if (!Complete(r)) return std::nullopt;
  outcome.block.assign(block, block + length);
  return outcome;
}

std::optional<std::int32_t> ReadNationDestroyed(const std::vector<std::uint8_t>& request) {
  CWireReader r(request.data(), request.size());
  if (r.U8() != NR_NATION_DESTROYED) return std::nullopt;
  const std::int32_t conqueror = r.I32();
  if (!Complete(r)) return std::nullopt;
  return conqueror;
}

std::optional<HistoryReport> ReadHistoryReport(const std::vector<std::uint8_t>& request) {
  CWireReader r(request.data(), request.size());
  if (r.U8() != NR_HISTORY_REPORT) return std::nullopt;
  HistoryReport report;
  report.kind = r.U8();
  const size_t n = r.U8();
  const std::uint8_t* payload = r.Span(n);
  report.name = r.Text8();
  if (!Complete(r)) return std::nullopt;
  // The payload is copied only after Complete has passed, because n may have exceeded the bytes
  // that were left when the span was taken.
  report.payload.assign(payload, payload + n);
  return report;
}

std::optional<HistoryRequest> ReadHistoryRequest(const std::vector<std::uint8_t>& request) {
  CWireReader r(request.data(), request.size());
  if (r.U8() != NR_HISTORY) return std::nullopt;
  HistoryRequest range{r.I32(), r.I32()};
  if (!Complete(r)) return std::nullopt;
  return range;
}

}  // namespace testworld
