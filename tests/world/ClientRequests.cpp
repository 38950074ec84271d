#include "ClientRequests.h"

#include "Protocol.h"
#include "net/CWireReader.h"

namespace testworld {
namespace {

CellAddr ReadAddr(CWireReader& r) {
  CellAddr cell;
  cell.a = r.U8();
  cell.b = r.U8();
  cell.c = r.U8();
  cell.d = r.U8();
  return cell;
}

// Reads what remains as a whole request: anything short or left over makes it malformed.
bool Complete(const CWireReader& r) { return r.Ok() && r.Remaining() == 0; }

void ReadDeposits(CWireReader& r, std::vector<Deposit>* deposits) {
  const size_t n = r.CapCount(r.U8(), 4);
  for (size_t i = 0; i < n; ++i) {
    Deposit d;
    d.resource = r.U8();
    d.amount = r.BE16();
    d.miners = r.U8();
    deposits->push_back(d);
  }
}

void ReadItems(CWireReader& r, std::vector<ItemUnits>* items) {
  const size_t n = r.CapCount(r.U8(), 3);
  for (size_t i = 0; i < n; ++i) {
    ItemUnits item;
    item.item = r.U8();
    item.units = r.BE16();
    items->push_back(item);
  }
}

void ReadIds(CWireReader& r, std::vector<std::uint8_t>* ids) {
  const size_t n = r.CapCount(r.U8(), 1);
  for (size_t i = 0; i < n; ++i) ids->push_back(r.U8());
}

void ReadUploadedCells(CWireReader& r, std::vector<UploadedCell>* cells) {
  const size_t blocks = r.CapCount(r.U8(), 4);
  for (size_t i = 0; i < blocks && r.Ok(); ++i) {
    const std::uint8_t a = r.U8();
    const std::uint8_t b = r.U8();
    const size_t n = r.CapCount(r.BE16(), 16);
    for (size_t k = 0; k < n && r.Ok(); ++k) {
      UploadedCell cell;
      cell.cell = {a, b, r.U8(), r.U8()};
      for (std::uint8_t& people : cell.people) people = r.U8();
      cell.unassigned = r.U8();
      cell.morale = r.U8();
      cell.protection = r.BE16();
      cell.healing = r.BE16();
      ReadDeposits(r, &cell.deposits);
      ReadItems(r, &cell.items);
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
  r.Skip(2);  // two bytes of value 1
  if (!Complete(r)) return std::nullopt;
  return login;
}

std::optional<CellCommand> ReadCellCommand(const std::vector<std::uint8_t>& request) {
  CWireReader r(request.data(), request.size());
  CellCommand command;
  command.code = r.U8();
  if (command.code < NR_CELL_FLAG || command.code > NR_ABANDON_CELL) return std::nullopt;
  const bool framed = r.U8() == command.code && r.U8() == 1 && r.U8() == 0;
  command.cell.a = r.U8();
  command.cell.b = r.U8();
  const bool rowMark = r.U8() == 1;
  command.cell.c = r.U8();
  const bool columnMark = r.U8() == 1;
  command.cell.d = r.U8();
  command.argument = r.U8();
  if (!framed || !rowMark || !columnMark || !Complete(r) || !command.cell.IsValid()) return std::nullopt;
  return command;
}

std::optional<CellRange> ReadCellRange(const std::vector<std::uint8_t>& request) {
  CWireReader r(request.data(), request.size());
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
  const size_t sciences = r.CapCount(r.U8(), 4);
  for (size_t i = 0; i < sciences; ++i) {
    ScienceLevel s;
    s.science = r.U8();
    s.level = r.U8();
    s.scientists = r.BE16();
    upload.sciences.push_back(s);
  }
  const size_t resources = r.CapCount(r.U8(), 6);
  for (size_t i = 0; i < resources; ++i) {
    ResourceStock stock;
    stock.resource = r.U8();
    stock.producerPercent = r.U8();
    stock.stock = r.I32();
    upload.resources.push_back(stock);
  }
  ReadItems(r, &upload.items);
  ReadIds(r, &upload.technologiesInEffect);
  ReadIds(r, &upload.knownTechnologies);
  const std::uint64_t low = r.BE32();
  const std::uint64_t high = r.BE32();
  upload.serverFlags = low | (high << 32);
  if (!Complete(r)) return std::nullopt;
  return upload;
}

}  // namespace testworld

