#pragma once
// The world link as the model, the map and the screen call it: reports to the world's history,
// cell commands, region and tile requests to the server, the choice the player made at log-in,
// the world clock and the unread messages.

class CCellAddress;
class CDefinition;

class CWorldLink {
 public:
  // Kinds of ReportDiscovery.
  enum Discovery { DISCOVERY_ITEM = 1, DISCOVERY_RESOURCE = 2, DISCOVERY_SCIENCE = 4 };
  // Codes of SendCellCommand.
  enum CellCommand { NR_CELL_FLAG = 0x29, NR_CLAIM_CELL = 0x2A, NR_EXPLORE_CELL = 0x2B,
                     NR_ABANDON_CELL = 0x2C };

  virtual ~CWorldLink() = default;

  // Tells the world's history that the nation found something; answers 0 when queued.
  virtual int ReportDiscovery(int kind, CDefinition* definition) = 0;
  // Reports a cell event (by its model-event code) to the world's history now and then.
  virtual void MaybeReportCellEvent(int code) = 0;
  // Sends a cell command for the cell with its argument; answers 0 when queued.
  virtual int SendCellCommand(CCellAddress* cell, int code, int argument) = 0;
  // Asks for the ownership of the cells from first to last (not critical); answers 0 when queued.
  virtual int SendRegionRequest(const CCellAddress& first, const CCellAddress& last) = 0;
  // Asks for the state bytes of the cells from first to last (critical); answers 0 when queued.
  virtual int SendTileRequest(const CCellAddress& first, const CCellAddress& last) = 0;
  // Tells the world's history that the nation reached its objectives.
  virtual int ReportAchievement(const char* text) = 0;
  // 1 when the last log-in asked to create a new player, else 0.
  virtual int GetNewPlayerFlag() = 0;
  // The world's time in seconds; any thread.
  virtual int GetWorldClock() = 0;
  // The player messages not read yet.
  virtual int GetUnreadCount() { return 0; }
};
