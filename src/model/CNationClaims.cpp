// What claiming and giving up cells needs of the nation: the deposits a resource search found,
// and a random own cell to become the capital.
#include <algorithm>
#include <vector>

#include "model/CCell.h"
#include "model/CNation.h"
#include "model/CResourceDef.h"
#include "model/CRulesTables.h"
#include "model/CStockRecord.h"
#include "net/CWireReader.h"
#include "platform/sys/Random.h"

int CNation::ReadCellProfessions(CCell& cell, const unsigned char* buffer, int offset, int length) {
  if (!buffer || offset < 0 || length <= offset) return 0;
  CLockScope world(WorldLock);
  cell.m_flags &= ~CCell::EXPLORATION_MASK;
  CWireReader reader(buffer, static_cast<size_t>(length), static_cast<size_t>(offset));
  const int count = reader.U8();
  // Four bytes a deposit: a count past the request's end is cut to what came.
  const int deposits = std::min(count, static_cast<int>(reader.Remaining() / 4));
  cell.CreateDeposits(deposits);
  int read = 0;
  for (int i = 0; i < deposits && reader.Ok(); ++i) {
    const int id = reader.U8();
    const int amount = reader.BE16();
    const int miners = reader.U8();
    CDefinition* resource = m_rules ? m_rules->GetResource(id) : nullptr;
    if (!resource || !reader.Ok()) continue;
    cell.AddDeposit(resource, amount);
    if (CStockRecord* deposit = cell.DepositAt(read)) deposit->m_workers = miners;
    ++read;
  }
  if (read == 0) cell.m_flags |= CCell::EXPLORED;
  return static_cast<int>(reader.Offset()) - offset;
}

void CNation::FindRandomCellWithFlag(std::uint32_t flag, CCellAddress& address, const CCellAddress* except) {
  CLockScope world(WorldLock);
  address.Reset();
  std::vector<CCellAddress> cells;
  ForEachStoredCell([&](int x, int y, CCell* cell) {
    if (except && except->GetX() == x && except->GetY() == y) return;
    if (flag == 0 || (cell->m_flags & flag)) cells.emplace_back(x, y);
  });
  if (cells.empty()) return;
  address = cells[static_cast<size_t>(plat::Rand()) % cells.size()];
}
