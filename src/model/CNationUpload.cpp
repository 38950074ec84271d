// The nation's status as the client uploads it to the server (request 0x23): every stored cell
// with its record, a block of bounds and statistics, the known sciences, the stock, the
// technologies and the server flags. Each section has a size and a writer that writes exactly
// that size; the builder holds the nation's and world's locks from the first size to the last
// byte, so the sizes and the contents are one snapshot.
#include <algorithm>
#include <vector>

#include "model/CAppPort.h"
#include "model/CCell.h"
#include "model/CCollectableIntPair.h"
#include "model/CNation.h"
#include "model/CScienceDef.h"
#include "model/CStockRecord.h"
#include "net/IOQEntry.h"
#include "net/WireCodec.h"
#include "runtime/LogWriter.h"
#include "model/CScreenPort.h"

namespace {

constexpr int kMaxListed = 255;        // byte counts limit every list
constexpr int kMaxUpload = 60000;      // what the transport's 15 chunks of 4000 bytes carry
constexpr int kCellAddressBytes = 2;   // c and d inside the block
constexpr int kBlockHeaderBytes = 4;   // a, b, u16 cell count
constexpr int kServerFlagsBytes = 8;
// The statistics of the status block after the two corners, in their order on the wire.
constexpr int kUploadStatistics[] = {
    CStatisticSource::STAT_FOOD_RESERVE,     CStatisticSource::STAT_RESOURCE_POINTS,
    CStatisticSource::STAT_POINTS_OWED,      CStatisticSource::STAT_SCRAP_STOCK,
    CStatisticSource::STAT_DIPLOMACY_POINTS, CStatisticSource::STAT_DIPLOMACY_RATING,
    CStatisticSource::STAT_CYCLES,           CStatisticSource::STAT_POPULATION,
    CStatisticSource::STAT_BATTLES_WON,      CStatisticSource::STAT_CELLS};

int Listed(size_t count) { return static_cast<int>(std::min<size_t>(count, kMaxListed)); }

void PutAddress(const CCellAddress& address, unsigned char* out) {
  for (int part : {address.m_a, address.m_b, address.m_c, address.m_d}) *out++ = static_cast<unsigned char>(part);
}

// The block dictionary's blocks as {first x, first y}, in its order.
std::vector<std::pair<int, int>> BlockOrigins(const COwningHashCollection& blocks) {
  std::vector<std::pair<int, int>> origins;
  for (const auto& association : blocks.associations()) {
    auto* key = static_cast<const CCollectableIntPair*>(association.key);
    origins.emplace_back(key->m_second, key->m_first);
  }
  return origins;
}

}  // namespace

int CNation::IsStatusValid() {
  CNationAndWorldScope locks;
  return CountStoredCells() > 0 && m_simulationCycles > 0 && !m_firstCycle ? 1 : 0;
}

bool CNation::HasSixProfessions() {
  if (m_professionCount == kProfessions) return true;
  WriteLog("Invalid profession count: %d", m_professionCount);
  return false;
}

template <class Visit>
void CNation::ForEachCellOfBlock(int originX, int originY, Visit visit) {
  const int storeFirst = m_cellStore.FirstIndex();
  if (storeFirst < 0) return;
  const int lastX = std::min(originX + kBlockSize, storeFirst + m_cellStore.Capacity());
  for (int x = std::max(storeFirst, originX); x < lastX; ++x) {
    auto* column = static_cast<CRangeArray*>(m_cellStore.GetAt(x));
    if (!column || column->FirstIndex() < 0) continue;
    const int lastY = std::min(originY + kBlockSize, column->FirstIndex() + column->Capacity());
    for (int y = std::max(column->FirstIndex(), originY); y < lastY; ++y) {
      if (auto* cell = static_cast<CCell*>(column->GetAt(y))) visit(x, y, *cell);
    }
  }
}

int CNation::GetCellsUploadSize() {
  if (!HasSixProfessions()) {
    if (m_gameScreen) m_gameScreen->ShowError("Data corruption detected! No updates sent.");
    return 0;
  }
  CLockScope world(WorldLock);
  int size = 1;
  if (CountStoredCells() > 0) {
    // Brought up to date each time: a block missing from a stale dictionary would drop its
    // cells from the server's copy.
    InvalidateTerritoryBounds();
    GetTerritoryBounds();
    if (m_blocks.entries() > kMaxListed) {
      WriteLog("Nation spans %d blocks, more than an upload can count. No updates sent.",
               static_cast<int>(m_blocks.entries()));
      return m_cellsSectionSize = 0;
    }
    size += kBlockHeaderBytes * static_cast<int>(m_blocks.entries());
    for (auto [x, y] : BlockOrigins(m_blocks)) {
      ForEachCellOfBlock(x, y, [&size](int, int, CCell& cell) { size += kCellAddressBytes + GetCellRecordSize(cell); });
    }
  }
  return m_cellsSectionSize = size;
}

void CNation::WriteCellsSection(unsigned char* buffer, int offset) {
  unsigned char* start = buffer + offset;
  *start = 0;
  if (CountStoredCells() == 0 || !HasSixProfessions()) return;
  CLockScope world(WorldLock);
  int at = offset + 1;
  int blocks = 0;
  for (const auto& origin : BlockOrigins(m_blocks)) {
    // Plain names, not a structured binding: the lambda below captures them.
    const int originX = origin.first;
    const int originY = origin.second;
    buffer[at] = static_cast<unsigned char>(originX / kBlockSize);
    buffer[at + 1] = static_cast<unsigned char>(originY / kBlockSize);
    const int countAt = at + 2;
    at += kBlockHeaderBytes;
    int cells = 0;
    ForEachCellOfBlock(originX, originY, [&](int x, int y, CCell& cell) {
      buffer[at] = static_cast<unsigned char>(x - originX);
      buffer[at + 1] = static_cast<unsigned char>(y - originY);
      WriteCellRecord(cell, buffer, at + kCellAddressBytes);
      at += kCellAddressBytes + GetCellRecordSize(cell);
      ++cells;
    });
    PutBE16At(static_cast<std::uint16_t>(cells), buffer, countAt);
    ++blocks;
  }
  *start = static_cast<unsigned char>(blocks);
}

void CNation::WriteStatusBlock(unsigned char* buffer, int offset) {
  CLockScope nation(NationLock);
  const CTerritoryBounds bounds = GetTerritoryBounds();
  unsigned char* out = buffer + offset;
  PutAddress(bounds.nearCorner, out);
  PutAddress(bounds.farCorner, out + 4);
  int at = offset + 8;
  for (int id : kUploadStatistics) {
    PutBE32At(static_cast<std::uint32_t>(GetStatistic(id)), buffer, at);
    at += 4;
  }
  buffer[at] = static_cast<unsigned char>(GetStatistic(STAT_SCORE));
}

int CNation::GetSciencesUploadSize() {
  RWOrdered sciences;
  CopyKnownSciences(sciences);
  return 1 + 4 * Listed(sciences.entries());
}

void CNation::WriteSciencesSection(unsigned char* buffer, int offset) {
  CLockScope nation(NationLock);
  RWOrdered sciences;
  CopyKnownSciences(sciences);
  const int count = Listed(sciences.entries());
  buffer[offset] = static_cast<unsigned char>(count);
  unsigned char* out = buffer + offset + 1;
  for (int i = 0; i < count; ++i) {
    auto* row = static_cast<CStockRecord*>(sciences.at(static_cast<size_t>(i)));
    const int id = row->m_definition ? row->m_definition->m_id : 0;
    out[0] = static_cast<unsigned char>(id);
    out[1] = static_cast<unsigned char>(GetScienceLevel(id));
    PutBE16At(static_cast<std::uint16_t>(row->m_workers), out, 2);
    out += 4;
  }
}

int CNation::GetResourcesUploadSize() {
  RWOrdered stock;
  ListOwnedResources(stock, 0);
  return 1 + 6 * Listed(stock.entries());
}

void CNation::WriteResourcesSection(unsigned char* buffer, int offset) {
  CLockScope nation(NationLock);
  RWOrdered stock;
  ListOwnedResources(stock, 0);
  const int count = Listed(stock.entries());
  buffer[offset] = static_cast<unsigned char>(count);
  unsigned char* out = buffer + offset + 1;
  for (int i = 0; i < count; ++i) {
    auto* entry = static_cast<CStockRecord*>(stock.at(static_cast<size_t>(i)));
    out[0] = static_cast<unsigned char>(entry->m_definition->m_id);
    out[1] = static_cast<unsigned char>(static_cast<int>((entry->m_share + 0.005f) * 100.0f));
    PutBE32At(static_cast<std::uint32_t>(entry->m_count), out, 2);
    out += 6;
  }
}

int CNation::GetItemsUploadSize() {
  RWOrdered stock;
  ListOwnedItems(stock);
  return 1 + 3 * Listed(stock.entries());
}

void CNation::WriteItemsSection(unsigned char* buffer, int offset) {
  CLockScope nation(NationLock);
  RWOrdered stock;
  ListOwnedItems(stock);
  const int count = Listed(stock.entries());
  buffer[offset] = static_cast<unsigned char>(count);
  unsigned char* out = buffer + offset + 1;
  for (int i = 0; i < count; ++i) {
    auto* row = static_cast<CStockRecord*>(stock.at(static_cast<size_t>(i)));
    out[0] = static_cast<unsigned char>(row->m_definition->m_id);
    // More units than 16 bits count are sent as the most they can; the low bits alone would
    // tell the server of almost none.
    PutBE16At(static_cast<std::uint16_t>(std::min(row->m_count, 0xFFFF)), out, 1);
    out += 3;
  }
}

// The technologies in effect once each, as their table walks them; then the known ones.
std::vector<int> CNation::UploadedTechnologies(int& inEffect) {
  std::vector<int> ids;
  CIterator* rows = m_technologiesInEffect.Iterate();
  while (rows->HasMore() && static_cast<int>(ids.size()) < kMaxListed) {
    auto* row = static_cast<CStockRow*>(rows->Next());
    if (row->m_definition) ids.push_back(row->m_definition->m_id);
  }
  inEffect = static_cast<int>(ids.size());
  for (int i = 0; i < Listed(m_knownTechnologies.entries()); ++i) {
    ids.push_back(static_cast<CDefinition*>(m_knownTechnologies.at(static_cast<size_t>(i)))->m_id);
  }
  return ids;
}

int CNation::GetModifiersUploadSize() {
  CLockScope nation(NationLock);
  int inEffect = 0;
  return 2 + static_cast<int>(UploadedTechnologies(inEffect).size());
}

void CNation::WriteModifiersSection(unsigned char* buffer, int offset) {
  CLockScope nation(NationLock);
  int inEffect = 0;
  const std::vector<int> ids = UploadedTechnologies(inEffect);
  unsigned char* out = buffer + offset;
  *out++ = static_cast<unsigned char>(inEffect);
  for (int i = 0; i < inEffect; ++i) *out++ = static_cast<unsigned char>(ids[static_cast<size_t>(i)]);
  *out++ = static_cast<unsigned char>(ids.size() - static_cast<size_t>(inEffect));
  for (size_t i = static_cast<size_t>(inEffect); i < ids.size(); ++i) *out++ = static_cast<unsigned char>(ids[i]);
}

unsigned char* CNation::BuildStatusUpload(int& length) {
  length = 0;
  bool tooLarge = false;
  unsigned char* buffer = BuildStatusUploadLocked(length, tooLarge);
  // The player hears of it once, until the nation fits again: it is no longer being saved.
  if (!tooLarge) {
    if (buffer) m_uploadTooLargeTold = false;
  } else if (!m_uploadTooLargeTold.exchange(true)) {
    ShowStatusError("The nation has grown too large to be saved! No updates sent.");
  }
  return buffer;
}

unsigned char* CNation::BuildStatusUploadLocked(int& length, bool& tooLarge) {
  // Checked under the locks the sections are read under: a reset in between empties the cells.
  CNationAndWorldScope locks;
  if (!IsStatusValid()) {
    WriteLog("No valid sim info to update");
    return nullptr;
  }
  const int cells = GetCellsUploadSize();
  if (cells == 0) return nullptr;
  CAppPort* app = m_app;
  const int flags = app ? app->ServerFlagsSize() : kServerFlagsBytes;
  const int sections[] = {1, cells, kStatusBlockBytes, GetSciencesUploadSize(), GetResourcesUploadSize(),
                          GetItemsUploadSize(), GetModifiersUploadSize(), flags};
  int total = 0;
  for (int size : sections) total += size;
  if (total > kMaxUpload) {
    WriteLog("Nation status of %d bytes is more than a request carries. No updates sent.", total);
    tooLarge = true;
    return nullptr;
  }
  unsigned char* buffer = AllocMessageBuffer(total);
  if (!buffer) return nullptr;
  int at = 0;
  buffer[at++] = NR_NATION_STATUS;
  WriteCellsSection(buffer, at);
  at += cells;
  WriteStatusBlock(buffer, at);
  at += kStatusBlockBytes;
  WriteSciencesSection(buffer, at);
  at += sections[3];
  WriteResourcesSection(buffer, at);
  at += sections[4];
  WriteItemsSection(buffer, at);
  at += sections[5];
  WriteModifiersSection(buffer, at);
  at += sections[6];
  if (app) {
    app->WriteServerFlags(buffer, at);
  } else {
    std::fill_n(buffer + at, kServerFlagsBytes, 0);
  }
  length = total;
  return buffer;
}
