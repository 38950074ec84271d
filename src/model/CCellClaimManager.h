#pragma once
// Drives the non-player nations next to the player's territory on the server's behalf: claims
// free cells beside the player's border for them (request 0x40 with a made-up cell record),
// keeps the non-player cells that come into being, and now and then lets the non-player cells
// claimed around one of the player's cells act against it together (the cell list, 0x41).
//
// Lock order: the cell map view and the world link come before the manager, the nation after
// it. The manager's lock is released whenever it calls the view, and the view calls the
// manager with its own lock released.
#include <cstdint>

#include "model/COwningHashCollection.h"
#include "runtime/CLock.h"
#include "runtime/CTickListener.h"

class CCell;
class CCellAddress;
class CNation;
class CMapPort;
class CWorldPort;
class RWOrdered;
struct CComponentWiring;

class CCellClaimManager : public CTickListener {
 public:
  // The mark in a non-player cell's flag word: it took part in an action pass.
  static constexpr std::uint32_t ACTED = 0x8;
  static constexpr int kFirstCountdown = 60;
  static constexpr int kShortestCountdown = 10;

  CCellClaimManager();
  ~CCellClaimManager() override;
  CCellClaimManager(const CCellClaimManager&) = delete;
  CCellClaimManager& operator=(const CCellClaimManager&) = delete;

  // Takes the nation, the cell map view and the world link.
  void SetWiring(const CComponentWiring& wiring);

  // Counts down while the simulation runs and, when due and the nation allows it, runs an
  // action pass.
  void Tick() override;
  // One action pass: non-player cells act together against a player's cell, or new claims
  // are made beside the player's border. Also reachable by a typed command.
  void RunNpcActions();

  // Claims for the non-player side a cell that the player gave up.
  virtual void ClaimCell(const CCellAddress& address);
  // Request 0x40 in, from the byte after its code: a non-player cell's address and record.
  int OnClaimData(const unsigned char* buffer, int offset, int length);
  // The server's reply to a claim (code 0x40): a failure forgets the claim.
  void OnClaimReply(int code, int result, const unsigned char* data, int length);
  // Request 0x44 in, from the byte after its code: the cell's address; the cell is forgotten.
  int OnClaimResult(const unsigned char* buffer, int offset, int length);
  // Drops the cell from the manager, then clears its state in the view; answers 0.
  virtual int ForgetCell(const CCellAddress& address);
  // A non-player cell that the view sees and the manager does not know yet is recorded.
  virtual void OnCellUpdate(const CCellAddress& address);
  // Clears the acted mark of each listed non-player cell.
  virtual void ClearMarks(const RWOrdered& addresses);
  // Forgets everything and starts the action countdown again (Exit, shut-down and exit).
  void ResetAll();

  // What the manager keeps, for the view and for tests.
  int GetNpcCellCount();
  int IsClaimPending(const CCellAddress& address);
  // The manager's record of a non-player cell, or null; valid until the cell is forgotten.
  CCell* FindNpcCell(const CCellAddress& address);
  // The player's cell that a claimed non-player cell was claimed beside, or null.
  const CCellAddress* FindClaimTarget(const CCellAddress& address);
  // How many cells were claimed beside one of the player's cells.
  int CountClaimsAround(const CCellAddress& target);

 private:
  // Phase 1 of a pass; true when it sent a cell list.
  bool RunJointAction();
  // Phase 2 of a pass.
  void ClaimBesideBorder();
  // Sends a claim for the cell with a random non-player record and, when it was queued,
  // records it as pending; the caller holds the lock.
  bool SendClaim(const CCellAddress& address);

  CLock m_lock;
  COwningHashCollection m_pendingClaims{37};  // address -> the same address object
  COwningHashCollection m_npcCells{37};       // address -> CCell
  COwningHashCollection m_claimsAround{37};   // player's cell -> COwningList of addresses
  COwningHashCollection m_claimTargets{37};   // claimed cell -> player's cell
  CNation* m_nation = nullptr;
  CMapPort* m_cellManager = nullptr;
  CWorldPort* m_worldLink = nullptr;
  int m_countdown = kFirstCountdown;
};
