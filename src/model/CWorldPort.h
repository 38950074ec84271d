#pragma once
// What the model asks of the world link: the cell commands and claims it sends, the cell events
// and discoveries it reports, and the world clock. Declared here so that the model need not
// know the link; the world link implements it and the wiring record hands it out.
class CCell;
class CCellAddress;
class CDefinition;
class RWOrdered;

class CWorldPort {
 public:
  // Kinds of ReportDiscovery.
  enum Discovery { DISCOVERY_ITEM = 1, DISCOVERY_RESOURCE = 2, DISCOVERY_SCIENCE = 4 };

  virtual ~CWorldPort() = default;

  // A command about one cell (the request code) with its argument; 0 when queued, 1 when not.
  virtual int SendCellCommand(CCellAddress* cell, int code, int argument) = 0;
  // The cells (CCellAddress) that act with the first one; 0 when queued, 1 when not.
  virtual int SendCellList(const CCellAddress* cell, const RWOrdered& cells) = 0;
  // The cell claimed with the record; nonzero when queued.
  virtual int SendCellClaim(const CCellAddress& cell, CCell& record) = 0;
  // A cell event of the nation's cells, told to the world's history when it is one to tell.
  virtual void MaybeReportCellEvent(int code) = 0;
  // A definition the nation discovered (kind: Discovery), told to the world's history.
  virtual int ReportDiscovery(int kind, CDefinition* definition) = 0;
  // The world clock in seconds, and whether the player entered the world for the first time.
  virtual int GetWorldClock() = 0;
  virtual int GetNewPlayerFlag() = 0;
};
