/*
 * Runs the non-player side as a timed loop that either attacks or expands. Tick counts down to a
 * pass; RunNpcActions first tries RunJointAction and falls back to ClaimBesideBorder. A claim is
 * pending from SendClaim until OnClaimData turns it into a recorded cell, or a failed reply or
 * ForgetCell drops it. Two dictionaries tie claimed cells to the player's cell they were claimed
 * beside, one in each direction, and RunJointAction uses both to gather the attackers. The
 * dictionaries own their keys and values and are changed under m_lock.
 */
#include "model/CCellClaimManager.h"
#include "net/RequestCodes.h"

#include <algorithm>
#include <memory>
#include <new>

#include "model/CComponentWiring.h"
#include "model/CWorldPort.h"
#include "model/CMapPort.h"
#include "model/CCell.h"
#include "model/CCellAddress.h"
#include "model/CNation.h"
#include "net/CWireReader.h"
#include "net/ResultCodes.h"
#include "platform/sys/Random.h"
#include "runtime/LogWriter.h"

namespace {

constexpr double kJointActionChance = 0.8;
constexpr int kMaxNewClaims = 6;
constexpr int kNeighbours = 6;

// Lets the lock go for a call into a component that comes before the manager in the lock
// order, and takes it again.
class CUnlocked {
 public:
  // Must sit inside a scope that holds the lock. Pointers into the dictionaries may be stale once
  // it is taken again.
  explicit CUnlocked(CLock& lock) : m_lock(lock) { m_lock.Lock(0); }
  ~CUnlocked() { m_lock.Lock(1); }
  CUnlocked(const CUnlocked&) = delete;
  CUnlocked& operator=(const CUnlocked&) = delete;

 private:
  CLock& m_lock;
};

void DeleteList(RWCollectable* member) {
  auto* list = static_cast<COwningList*>(member);
  if (!list) return;
  // The addresses go first, then the list that held them.
  list->clearAndDestroy();
  delete list;
}

// Removes an entry and deletes its key and value; a pending claim, whose key is its value, is
// deleted once.
void RemoveEntry(COwningHashCollection& dictionary, const CCellAddress& address,
                 void (*deleteValue)(RWCollectable*) = nullptr) {
  RWCollectable* value = nullptr;
  // The address serves just for the lookup; an absent entry leaves everything as it is.
  RWCollectable* key = dictionary.removeKeyAndValue(&address, value);
  if (!key) return;
  if (value != key) {
    if (deleteValue) {
      deleteValue(value);
    } else {
      delete value;
    }
  }
  delete key;
}

// Files key -> value, both new and now the dictionary's; a value stored under an equal key
// before is deleted, and so is the key not needed.
void PutEntry(COwningHashCollection& dictionary, RWCollectable* key, RWCollectable* value,
              void (*deleteValue)(RWCollectable*) = nullptr) {
  if (!key || !value) {
    delete key;
    deleteValue ? deleteValue(value) : delete value;
    return;
  }
  // When an old value comes back, the dictionary has kept its own equal key, so the new key is
  // left over.
  RWCollectable* old = PutDictionaryValue(dictionary, key, value);
  if (!old) return;
  deleteValue ? deleteValue(old) : delete old;
  delete key;
}

CCellAddress* Copy(const CCellAddress& address) { return new (std::nothrow) CCellAddress(address); }

// The i-th key of a dictionary, in its order.
const CCellAddress* KeyAt(const COwningHashCollection& dictionary, size_t i) {
  // Walks from the start, so the cost grows with i; i must be below the number of entries.
  auto it = dictionary.associations().begin();
  std::advance(it, static_cast<long>(i));
  return static_cast<const CCellAddress*>(it->key);
}

bool ReadAddress(CWireReader& reader, CCellAddress& address) {
  // With fewer than four bytes left there is no span, and the caller's address stays unchanged.
  const std::uint8_t* bytes = reader.Span(4);
  if (!bytes) return false;
  address = CCellAddress(bytes, 0);
  return true;
}

}  // namespace

CCellClaimManager::CCellClaimManager() = default;

CCellClaimManager::~CCellClaimManager() { ResetAll(); }

void CCellClaimManager::SetWiring(const CComponentWiring& wiring) {
  CLockScope scope(m_lock);
  // Borrowed pointers: the destructor does not delete them.
  m_nation = wiring.nation;
  m_cellManager = wiring.map;
  m_worldLink = wiring.world;
}

void CCellClaimManager::Tick() {
  if (!m_nation || m_nation->IsSimulationSuspended()) return;
  {
    CLockScope scope(m_lock);
    const int old = m_countdown--;
    // The value before the decrement decides. Starting from 60, the 51st tick sees 10 and is due.
    if (old != kShortestCountdown) return;
    // More cells mean shorter waits: 20 cells restart at 40, due on the 31st tick, and 50 or more
    // restart at 10, due on every tick. The restart happens even if the nation then forbids the
    // pass.
    m_countdown = std::max(kFirstCountdown - static_cast<int>(m_npcCells.entries()), kShortestCountdown);
  }
  if (m_nation->MayActOnCells()) RunNpcActions();
}

void CCellClaimManager::RunNpcActions() {
  if (!m_nation || !m_cellManager || !m_worldLink) return;
  // A joint action uses up the pass, so no new claims are made in it.
  if (RunJointAction()) return;
  ClaimBesideBorder();
}

bool CCellClaimManager::RunJointAction() {
  std::unique_ptr<CCellAddress> target;
  COwningList acting;  // copies of the cells that act
  {
    CLockScope scope(m_lock);
    const size_t n = m_npcCells.entries();
    if (n == 0 || plat::RandUnit() >= kJointActionChance) return false;
    // Picks are random and may repeat, so n attempts need not reach each cell.
    for (size_t attempt = 0; attempt < n && !target; ++attempt) {
      const size_t count = m_npcCells.entries();  // the view may have made some forgotten
      if (count == 0) break;
      const size_t i = std::min(static_cast<size_t>(plat::RandUnit() * static_cast<double>(count)), count - 1);
      // A copy, because the key itself may be deleted while the lock is released below.
      const CCellAddress picked = *KeyAt(m_npcCells, i);
      auto* record = static_cast<CCell*>(m_npcCells.findValue(&picked));
      if (record->m_flags & ACTED) continue;

      auto* around = static_cast<const CCellAddress*>(m_claimTargets.findValue(&picked));
      auto* claimed = around ? static_cast<COwningList*>(m_claimsAround.findValue(around)) : nullptr;
      // The list goes once its group has acted, but members that had no record then keep their
      // target entry. Such a leftover is removed here, which deletes the address behind around,
      // hence the null.
      if (around && !claimed) {
        RemoveEntry(m_claimTargets, picked);
        around = nullptr;
      }
      if (around && claimed && m_nation->FindCell(*around)) {
        // Every cell claimed beside that player's cell acts, each once.
        target.reset(Copy(*around));
        for (RWCollectable* member : *claimed) {
          const auto& address = *static_cast<const CCellAddress*>(member);
          auto* cell = static_cast<CCell*>(m_npcCells.findValue(&address));
          // A listed cell without a record has not come into being, so it cannot act.
          if (!cell || (cell->m_flags & ACTED)) continue;
          if (CCellAddress* copy = Copy(address)) acting.append(copy);
          cell->m_flags |= ACTED;
          RemoveEntry(m_claimTargets, address);
        }
        // Deletes the list just walked; acting holds its own copies.
        RemoveEntry(m_claimsAround, *target, DeleteList);
        break;
      }

      // Otherwise the picked cell acts alone against the weakest of the player's cells beside it.
      COwningList neighbours;
      {
        CUnlocked unlocked(m_lock);
        m_cellManager->FindFreeNeighbours(picked, kNeighbours, 1, neighbours, 0);
      }
      // Looked up again, since the record may have been deleted while the lock was free.
      auto* still = static_cast<CCell*>(m_npcCells.findValue(&picked));
      if (still && !neighbours.isEmpty()) {
        const int weakest = m_nation->IndexOfWeakestCell(neighbours);
        target.reset(Copy(*static_cast<const CCellAddress*>(neighbours.at(static_cast<size_t>(weakest)))));
        if (CCellAddress* copy = Copy(picked)) acting.append(copy);
        still->m_flags |= ACTED;
      }
      neighbours.clearAndDestroy();
    }
  }
  if (!target) return false;
  // The world link's builders take no lock of the link's: sent with the manager's released.
  if (!acting.isEmpty()) m_worldLink->SendCellList(target.get(), acting);
  acting.clearAndDestroy();
  return true;
}

void CCellClaimManager::ClaimBesideBorder() {
  // Truncation gives 0..5 for a random value below 1, and 0 counts as 1: 0.05 yields 1 claim, 0.95
  // yields 5.
  int k = static_cast<int>(plat::RandUnit() * kMaxNewClaims);
  if (k == 0) k = 1;
  CCellAddress border;
  if (!m_nation->FindWeakBorderCell(border)) return;
  auto* neighbours = new (std::nothrow) COwningList(static_cast<size_t>(k));
  if (!neighbours) return;
  m_cellManager->FindFreeNeighbours(border, k, 0, *neighbours, 1);
  if (neighbours->isEmpty()) {
    delete neighbours;
    return;
  }
  // Taken after the view has been asked, which keeps the lock order.
  CLockScope scope(m_lock);
  for (RWCollectable* member : *neighbours) {
    const auto& address = *static_cast<const CCellAddress*>(member);
    // A neighbour whose claim is already pending keeps its earlier target entry.
    if (SendClaim(address)) PutEntry(m_claimTargets, Copy(address), Copy(border));
  }
  // The list passes to the dictionary with all the neighbours found, sent or not. An older list
  // for the same border cell is deleted with its addresses.
  PutEntry(m_claimsAround, Copy(border), neighbours, DeleteList);
}

bool CCellClaimManager::SendClaim(const CCellAddress& address) {
  // One claim at a time for a cell; a second request sends nothing.
  if (m_pendingClaims.contains(&address)) return false;
  CCell record(true);
  m_nation->RandomizeForeignCell(record);
  if (!m_worldLink->SendCellClaim(address, record)) return false;
  CCellAddress* pending = Copy(address);
  // The claim has gone out by now, so the answer is true even when it could not be recorded as
  // pending.
  if (pending && !m_pendingClaims.insertKeyAndValue(pending, pending)) delete pending;
  return true;
}

void CCellClaimManager::ClaimCell(const CCellAddress& address) {
  if (!m_nation || !m_worldLink) return;
  CLockScope scope(m_lock);
  SendClaim(address);
}

int CCellClaimManager::OnClaimData(const unsigned char* buffer, int offset, int length) {
  if (!m_nation) return RC_POSTPONED;
  // The record's layout follows the tables.
  for (int table : {CNation::DATA_PROFESSIONS, CNation::DATA_ITEMS, CNation::DATA_RESOURCES}) {
    // Checked before the buffer is read, so a postponed request leaves no trace here.
    if (!m_nation->IsDataReceived(table)) return RC_POSTPONED;
  }
  if (!buffer || offset < 0 || length < 0) return RC_MISSING_INFO;
  CWireReader reader(buffer + offset, static_cast<size_t>(length));
  CCellAddress address;
  // Parsed into a record of its own, so a request that ends early changes no dictionary.
  auto record = std::make_unique<CCell>(true);
  if (!ReadAddress(reader, address) || !m_nation->ReadCellRecord(reader, 0, *record)) {
    WriteLog("Claimed cell data of %d bytes ends inside its record. Request dropped.", length);
    return RC_MISSING_INFO;
  }
  CLockScope scope(m_lock);
  // A repeated claim replaces the record and deletes the old one, ending pointers handed out by
  // FindNpcCell. The target entry stays for RunJointAction.
  PutEntry(m_npcCells, Copy(address), record.release());
  RemoveEntry(m_pendingClaims, address);
  return RC_NONE;
}

void CCellClaimManager::OnClaimReply(int code, int result, const unsigned char* data, int length) {
  // Success changes nothing: the claim stays pending until its cell data arrives.
  if (code != NR_CLAIM || result == RC_NONE || !data || length < 0) return;
  CWireReader reader(data, static_cast<size_t>(length));
  CCellAddress address;
  if (!ReadAddress(reader, address)) return;
  {
    CLockScope scope(m_lock);
    RemoveEntry(m_pendingClaims, address);
    RemoveEntry(m_claimTargets, address);
  }
  WriteLog("Unable to claim NPC cell %s, error: %d", address.Format().c_str(), result);
}

int CCellClaimManager::OnClaimResult(const unsigned char* buffer, int offset, int length) {
  if (!buffer || offset < 0 || length < 0) return RC_MISSING_INFO;
  CWireReader reader(buffer + offset, static_cast<size_t>(length));
  CCellAddress address;
  if (!ReadAddress(reader, address)) return RC_MISSING_INFO;
  return ForgetCell(address);
}

int CCellClaimManager::ForgetCell(const CCellAddress& address) {
  {
    // The scope ends before the view is called, because the view's lock comes first in the order.
    CLockScope scope(m_lock);
    RemoveEntry(m_npcCells, address);
    RemoveEntry(m_pendingClaims, address);
    RemoveEntry(m_claimTargets, address);
  }
  if (m_cellManager) m_cellManager->ClearCellFlags(address);
  return RC_NONE;
}

void CCellClaimManager::OnCellUpdate(const CCellAddress& address) {
  CLockScope scope(m_lock);
  // A record already held is kept, its acted mark included.
  if (m_npcCells.contains(&address)) return;
  PutEntry(m_npcCells, Copy(address), CCell::CreateDefault());
}

void CCellClaimManager::ClearMarks(const RWOrdered& addresses) {
  CLockScope scope(m_lock);
  for (RWCollectable* member : addresses) {
    // Addresses without a record are passed over.
    if (auto* cell = static_cast<CCell*>(m_npcCells.findValue(member))) cell->m_flags &= ~ACTED;
  }
}

void CCellClaimManager::ResetAll() {
  CLockScope scope(m_lock);
  m_pendingClaims.clearAndDestroy();
  m_npcCells.clearAndDestroy();
  // The lists are emptied first, because clearing the dictionary deletes the lists but not the
  // addresses in them.
  for (const auto& association : m_claimsAround.associations()) static_cast<COwningList*>(association.value)->clearAndDestroy();
  m_claimsAround.clearAndDestroy();
  m_claimTargets.clearAndDestroy();
  m_countdown = kFirstCountdown;
}

int CCellClaimManager::GetNpcCellCount() {
  CLockScope scope(m_lock);
  return static_cast<int>(m_npcCells.entries());
}

int CCellClaimManager::IsClaimPending(const CCellAddress& address) {
  CLockScope scope(m_lock);
  return m_pendingClaims.contains(&address) ? 1 : 0;
}

CCell* CCellClaimManager::FindNpcCell(const CCellAddress& address) {
  CLockScope scope(m_lock);
  return static_cast<CCell*>(m_npcCells.findValue(&address));
}

const CCellAddress* CCellClaimManager::FindClaimTarget(const CCellAddress& address) {
  CLockScope scope(m_lock);
  // The pointer lives as long as the entry, which RunJointAction, ForgetCell and a failed reply
  // delete.
  return static_cast<const CCellAddress*>(m_claimTargets.findValue(&address));
}

int CCellClaimManager::CountClaimsAround(const CCellAddress& target) {
  CLockScope scope(m_lock);
  auto* list = static_cast<COwningList*>(m_claimsAround.findValue(&target));
  return list ? static_cast<int>(list->entries()) : 0;
}
