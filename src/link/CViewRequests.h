#pragma once
// What the world link's dispatcher and log-in ask of the cell map view: the requests from the
// game server that the view handles, the replies to its cell commands, the negotiations' and
// the spies' results, and the steps of log-in and log-off. Declared here so that the link need
// not know the view; the view implements it and the wiring record hands it out.
#include <functional>
#include <memory>
#include <string>

#include "model/NoticeRecords.h"

class CCellAddress;
class CNationSpyRecord;
class RWOrdered;

class CViewRequests {
 public:
  virtual ~CViewRequests() = default;

  // Requests in, from the byte after their code; each answers a result code.
  virtual int OnCentreView(const unsigned char* buffer, int offset, int length) = 0;
  virtual int OnCellData(const unsigned char* buffer, int offset, int length) = 0;
  virtual int OnForeignSpy(const unsigned char* buffer, int offset, int length) = 0;
  virtual int OnSpyResult(const unsigned char* buffer, int offset, int length) = 0;
  virtual int OnAttackOrder(const unsigned char* buffer, int offset, int length) = 0;
  virtual int OnClaimNotice(const unsigned char* buffer, int offset, int length) = 0;
  virtual int OnBattleMessage(const unsigned char* buffer, int offset, int length) = 0;
  // The server's reply to a cell command of the view (code answered, result).
  virtual void OnCellCommandReply(int code, int result, const unsigned char* data, int offset, int length) = 0;
  // A claim (or attack) whose request the transport gave up.
  virtual void OnClaimGivenUp(const CCellAddress& cell) = 0;
  // What the other side of a negotiation answered or proposed.
  virtual void OnNegotiationResult(int playerGives, int vacate, int kind, const CCellAddress& cell, OwnedList goods,
                                   int counterpartId, const std::string& counterpartName) = 0;
  // Gives the cells (CCellAddress) up.
  virtual void AbandonCells(const RWOrdered& cells, bool lost) = 0;

  // Log-in and log-off: whether every block of the world arrived, the check of the cells still
  // unknown, and the caravans disbanded before the status is saved.
  virtual bool AreBlocksReceived() = 0;
  virtual void ScanUnknownCells() = 0;
  virtual void DisbandAllCaravans() = 0;

  // The spies' record of a nation: a copy (null when there is none), and an update run under
  // the view's record lock.
  virtual std::unique_ptr<CNationSpyRecord> CopyNationSpyRecord(const char* name) = 0;
  virtual void UpdateNationSpyRecord(const char* name, const std::function<void(CNationSpyRecord&)>& update) = 0;
};
