#pragma once
// The cell map view: the view of the single-document template that shows the hexagonal world in
// the middle of the game screen, and the client's keeper of what it knows about cells beyond
// the nation's own store: the state byte of every cell the server told it about, the tiles
// asked for, the current cell and the selections, the caravan routes chosen and the battle
// marks.
//
// Threads: the user-interface thread paints, takes clicks and runs commands; the request
// processor's thread hands it the server's cell requests; the tick thread calls its tick. The
// state map is read by any thread without a lock (its rows never move). The view lock guards
// the view mode, the origin and visible area, the block list, the territory bounds and the
// map's incoming updates; it is taken outside the nation and world locks and never held while
// the view calls the screen, the locator map or the world link. Window work asked for by other
// threads is posted to the user-interface thread (WM_USER + 2).
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "map/CAttackOrder.h"
#include "map/CMapCanvas.h"
#include "map/CCellStateMap.h"
#include "map/CRouteGraph.h"
#include "map/MapScene.h"
#include "model/CCellAddress.h"
#include "model/CCollectableString.h"
#include "model/CDefinitionsListener.h"
#include "model/COwningList.h"
#include "link/CViewRequests.h"
#include "model/CMapPort.h"
#include "model/CStatisticSource.h"
#include "model/NoticeRecords.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/DrawnArea.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CView.h"
#include "runtime/CLock.h"
#include "runtime/CTickListener.h"
#include "screen/CViewPlacement.h"
#include "model/CScreenListener.h"

class CCaravan;
class CCell;
class CCellClaimManager;
class CAttackOrder;
class CWireReader;
class CCellInfo;
class CNationSpyRecord;
class CFileCache;
class CGameScreen;
class CGfxContext;
class CImage;
class CItemDef;
class CNation;
class CPopupListCtrl;
class CRulesTables;
class CWorldLink;
struct AssignResult;
struct AttackData;
struct AttackResult;
struct CComponentWiring;
struct CellTreasuryResult;
struct MoveItemsResult;
struct CellNameResult;
struct NegotiationResult;
struct OfferResult;
namespace gfx {
class Context;
}

class CellManager : public CView,
                    public CScreenListener,
                    public CStatisticSource,
                    public CTickListener,
                    public CRouteGraph,
                    public CDefinitionsListener,
                    public CMapPort,
                    public CViewRequests,
                    public CViewPlacement {
  DECLARE_DYNCREATE(CellManager)

 public:
  // The bits of the cell state byte are CMapPort's STATE_*.
  // Selection modes of the view.
  enum ViewMode {
    MODE_NOTICE = -1,  // a notice is open that needs no choosing on the map
    MODE_NORMAL = 0,
    MODE_CARAVAN_DESTINATION = 1,
    MODE_ATTACK_SOURCE = 2,
    MODE_ATTACK_ORDER = 3,
    MODE_ASSIGN_PEOPLE = 4,
    MODE_REPORT = 5,
  };
  // Hexagon geometry: flat-topped cells, columns 43 pixels apart, odd columns dropped.
  static constexpr int kCellWidth = 57;
  static constexpr int kCellHeight = 49;
  static constexpr int kSlant = 14;
  static constexpr int kColumnStep = kSlant + 29;
  static constexpr int kOddColumnDrop = 24;
  // Tiles of 8 x 8 cells; 248 = 31 x 8, so no tile straddles two blocks.
  static constexpr int kTileSize = 8;
  static constexpr int kBlockSize = CCellAddress::kBlockSize;
  static constexpr int kLastGlobal = CCellAddress::kWorldSize - 1;
  // The thread message that brings a redraw of the cell panes to the user-interface thread.
  static constexpr UINT WM_REDRAW_CELL = WM_USER + 2;
  // The view's own message that brings the move of a lost capital to the user-interface thread.
  static constexpr UINT WM_MOVE_CAPITAL = WM_USER + 3;
  // Command ids of the cell command pane.
  enum Command {
    CMD_MINERS = 11, CMD_MESSAGE_OWNER = 12, CMD_MOVE = 13, CMD_BUILD = 14, CMD_PROFESSIONS = 15,
    CMD_CLAIM = 19, CMD_ABANDON = 20, CMD_CEASE = 21, CMD_NEGOTIATE = 22, CMD_SPIES = 23,
    CMD_ATTACK = 24, CMD_TRANSFER = 27, CMD_NAME_CELL = 36,
  };
  // Ids of the picture strip: people of a profession, units of an item, a caravan in the cell.
  enum StripId { STRIP_PEOPLE = 5001, STRIP_ITEM = 10000, STRIP_CARAVAN = 15000, STRIP_RANGE = 256 };
  // The screen's panes the view fills, and the kinds of its cell sub-pane.
  enum { PANE_CELL_COMMANDS = 1, PANE_CELL_STRIP = 3 };
  enum { SUBPANE_TERRAIN = 2, SUBPANE_NO_SWITCH = 4, SUBPANE_STATUS = 5 };
  // Route pictures by code (entry side * 8 + exit side); -1 where no piece exists.
  static constexpr int kRouteCodes = 64;

  CellManager();
  ~CellManager() override;

  // ---- What the nation and the world link call (virtual so that their tests can record
  // them) ----
  // The cell's state byte; a cell never received reads 0 (its row is made on the way). No lock.
  int GetCellState(const CCellAddress& cell) override;
  // Makes the cell the current cell (the home cell once the nation's data arrived).
  void SetCurrentCell(const CCellAddress& cell) override;
  // Invalidates the whole window (erasing) and, on the user-interface thread, repaints it now.
  void RepaintNow() override;

  // ---- Wiring, placement and geometry ----
  // Keeps the components it calls and loads the map's pictures through the screen.
  void SetWiring(const CComponentWiring& wiring);
  // Moves the window (Z order kept) and records the place the screen gave it.
  void PlaceView(int x, int y, int width, int height) override;
  CRect GetPlacement() const override { return m_placement; }
  CSize GetClientSize();
  // Request 19 from the byte after its code: two addresses whose middle becomes the centre.
  int OnCentreView(const unsigned char* buffer, int offset, int length) override;
  // Recomputes the visible area; with sendRegion asks the server for its ownership. 11 while no
  // origin is set.
  int UpdateVisibleRegion(int sendRegion);
  // The cell's top-left corner (mode 1) or centre (mode 2) on the view.
  void CellToScreen(const CCellAddress& cell, int mode, CPoint& point) const;
  void CellToScreenTopLeft(const CCellAddress& cell, CPoint& point) const { CellToScreen(cell, 1, point); }
  // The origin (top-left visible cell); parts c and d are -1 until it is first set.
  CCellAddress GetOrigin();
  int GetVisibleRows();
  int GetVisibleColumns();
  void ResetWorld();

  // Cells held by the open notice; the list shares the collection's members.
  void SetHeldCells(const RWOrdered& cells);
  void ClearHeldCells();
  bool IsHeldCell(const CCellAddress& cell);

  // ---- The state map ----
  CCellStateRow* FindStateRow(int a, int b, int c) const { return m_stateMap.FindRow(a, b, c); }
  // A row's 248 state bytes, or null (for the locator map).
  const std::atomic<std::uint8_t>* FindStateBytes(int a, int b, int c) const override;
  CCellStateRow* GetStateRow(const CCellAddress& cell) { return m_stateMap.GetRow(cell.m_a, cell.m_b, cell.m_c); }
  // Writes the address's state byte (m_tag) into the map; the current cell follows it.
  virtual void SetCellState(const CCellAddress& cell);
  bool HasNeighbourWithState(const CCellAddress& cell, int mask);
  // Appends new copies of up to n neighbours, in direction order, that are own (wantOwn) or not,
  // settleable when asked, and not being claimed; answers how many.
  int FindFreeNeighbours(const CCellAddress& cell, int n, int wantOwn, RWOrdered& list,
                         int settleableOnly) override;
  // A cell the claim manager forgets: no longer held by another nation, drawn again and its state
  // sent again.
  void ClearCellFlags(const CCellAddress& cell) override;
  // First and last cell of the nation's known territory; false while it is not two cells wide
  // and high.
  bool GetTerritoryBounds(CCellAddress& first, CCellAddress& last) override;
  bool AreBlocksReceived() override;
  bool IsMapReady() const { return m_mapReady.load(); }
  void OnTableLoaded(int tableId) override;
  // Requests 32 to 35 and 72, the code first.
  int OnCellData(const unsigned char* buffer, int offset, int length) override;
  // The server's answer to a cell command (0x29..0x2C), its data beginning with the cell's
  // address: claims and give-ups act on it.
  void OnCellCommandReply(int code, int result, const unsigned char* data, int offset, int length) override;
  // Ends every caravan under way (before the world link logs off).
  void DisbandAllCaravans() override;
  int OnCellStates(const unsigned char* buffer, int offset, int length);
  int OnCellOwnership(const unsigned char* buffer, int offset, int length);
  int OnWorldBlocks(const unsigned char* buffer, int offset, int length);
  void MarkBlockReceived(int a, int b);
  // Asks for every tile in sight that is neither loaded nor asked for.
  void RequestMissingTiles();
  // Tile keys are the global column and row of the tile's top-left cell.
  void MarkTileLoaded(int tileColumn, int tileRow);
  bool IsTileLoaded(int tileColumn, int tileRow);
  bool IsTileRequested(int tileColumn, int tileRow);
  static void ComputeViewRange(CCellAddress& start, CCellAddress& end, int columns, int rows);
  // Gives up every own cell that the nation holds no record of.
  void ScanUnknownCells() override;

  // ---- Drawing ----
  void OnPaint() override;
  void OnDraw(CDC* pDC) override;
  void OnSize(UINT nType, int cx, int cy) override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  // The next paint draws the whole view afresh rather than only what changed: over the terrain
  // kept composed, as after a change of size or palette, or with that terrain composed anew too.
  void ForgetCanvas(bool keepTerrain = false);
  void DrawCellOutline(CGfxContext& context, const CCellAddress& cell, COLORREF colour, int inset);
  void DrawCellOutlineOnWindow(CDC* dc, const CCellAddress& cell, COLORREF colour, int inset);
  // Outlines of every cell of the collection, inset 0: on the window (a window context when dc is
  // null) or into the canvas (the memory canvas when context is null).
  void DrawCellOutlines(CGfxContext* context, CDC* dc, const RWOrdered& cells, COLORREF colour, bool onWindow);
  // Marks the cell for repainting; from any thread.
  void InvalidateCell(const CCellAddress& cell, BOOL erase) override;
  void InvalidateCells(const RWOrdered& cells, BOOL erase);
  static int RouteCode(int entry, int exit) { return entry * 8 + exit; }
  // The picture of a route code, or null when no piece exists for it.
  CImage* GetRoutePicture(int code) const;

  // ---- Input, selection and scrolling ----
  // The cell under a client point; every part is -1 before the origin is set, and a row or
  // column part is -1 when the point lies off the world.
  void HitTest(int x, int y, CCellAddress& cell);
  void OnLButtonUp(UINT nFlags, CPoint point) override;
  // 1 when the cell is selected afterwards, 0 when it was taken out.
  int SelectCell(const CCellAddress& cell, bool exclusive);
  static int FindInList(const RWOrdered& list, const CCellAddress& cell);
  // Refreshes the cell panes from any thread: 0 in full, 1 the strip and sub-pane only.
  void RedrawCell(int pass);
  LRESULT OnRedrawRequest(WPARAM wParam, LPARAM lParam);
  // Moves the origin by whole cells, stopping at the world's edges.
  void Scroll(int left, int columns, int up, int rows);
  // Brings the cell to the middle of the view (as near as the world's edges allow), selecting it
  // alone when asked.
  void GoToCell(const CCellAddress& cell, bool select) override;
  // Explores a cell that is not the player's: 1 when it ran, 0 when refused. Forced (the cell
  // was explored before) it needs no explored neighbour and costs half.
  int ExploreCell(const CCellAddress& cell, int forced);
  // Tells the server the cell is explored; once that is queued the map says so too.
  void SendExploredFlag(const CCellAddress& cell);
  // While attack sources are chosen: the strength of the cell (when given) and of all sources.
  const CCollectableString& GetAttackStrengthText(const CCellAddress* cell);
  // A label with the text centred just above the cell, gone when the mouse button is released.
  bool ShowCellLabel(const CCellAddress& cell, const CCollectableString* text, int, int);
  // The label of an own cell's settlement, name and known resources; false for another cell.
  bool ShowCellSummary(const CCellAddress& cell);
  CCellAddress GetCurrentCell();
  int GetViewMode();
  void SetViewMode(int mode);
  const COwningList& GetSelection() const { return m_selection; }
  COwningList& GetMarkedCells() { return m_markedCells; }

  // ---- Exploring and claiming ----
  // Request 32, the answer to a resource search: the cell's deposits.
  int OnExploreResult(const unsigned char* buffer, int offset, int length);
  // Claims (or, on a foreign cell, attacks) a cell next to an own cell: 1 when sent or nothing
  // was to do, 0 when refused.
  int ClaimCell(const CCellAddress& cell);
  // The server granted a claim: the reply's data holds the cell and its name.
  int OnCellClaimed(const unsigned char* data, int offset, int length);
  bool IsClaimPending(const CCellAddress& cell);
  void AddPendingClaim(const CCellAddress& cell);
  // False when no claim of the cell was pending.
  bool RemovePendingClaim(const CCellAddress& cell);
  // A claim (or attack) whose request the transport gave up: the points are given back, the
  // busy reason ends and the player is told. Nothing for a claim no longer pending.
  void OnClaimGivenUp(const CCellAddress& cell) override;
  // Forgets the pending claims and the cells explored in this game.
  void ClearPendingClaims();
  // Starts the resource search of an own cell that has none yet, or tells how it stands.
  void StartResourceSearch(const CCellAddress& cell);
  // Makes an own cell the capital; the treasury stays in the old one when no road leads over.
  void SetCapital(const CCellAddress& cell);
  // The capital was lost: a random own cell becomes the capital, on the user-interface thread.
  void MoveLostCapital(const CCellAddress& lost);
  CCellAddress GetCapital();

  // ---- Cell commands ----
  // Asks whether to abandon the cells; the answer abandons the cells asked about.
  void ConfirmAbandon(const RWOrdered* cells);
  void AbandonCells(const RWOrdered& cells, bool lost) override;
  // Gives the cell up: its people flee to own neighbours and, unless it was lost in battle,
  // its movable items go with them.
  virtual void AbandonCell(const CCellAddress& cell, bool lost);
  void AssignProfessions();
  // Makes the professions of the cells add up to the wanted totals.
  void ApplyProfessionCounts(const int wanted[], int professionCount, int available, const RWOrdered& cells);
  void AssignMiners();
  void ChooseItemToBuild();
  // Builds in the selected cells one item per cell in turn (or into the stock for trade).
  int BuildItems(int itemId, int quantity, bool forTrade);
  void NameCell(const CCellAddress& cell);
  void MessageCellOwner(const CCellAddress& cell);
  void ToggleGoToList();
  void GetGoToListRect(CRect& out);
  int OnGoToListSelect();
  static constexpr int kGoToListId = 1400;
  CPopupListCtrl* GetGoToList() const { return m_goToList.get(); }

  // ---- Battle reports ----
  void ReportDefeatedCells(const RWOrdered& cells, bool defeated);
  void ReportDefeatedCell(const CCellAddress& cell, bool defeated);
  void ReportAttackCeased(const RWOrdered& cells);
  void ReportAttackCeasedOnCell(const CCellAddress& cell);

  // ---- Attacks and battles ----
  // Battle flags of attack orders and battle messages.
  enum : int {
    BF_FOUGHT = 0x01,
    BF_ENDED = 0x02,
    BF_OWNER_ABSENT = 0x04,
    BF_FIRST_ROUND = 0x08,
    BF_LEADER_ABSENT = 0x10,
    BF_CELL_GONE = 0x20,
    BF_NON_PLAYER = 0x40,
  };
  // Request 0x1B in: a round of an attack on one of the player's cells.
  int OnAttackOrder(const unsigned char* buffer, int offset, int length) override;
  // Request 0x1C in: a cell we tried to claim belongs to another nation; asks whether to attack.
  int OnClaimNotice(const unsigned char* buffer, int offset, int length) override;
  // Request 0x1E in: the outcome of a round of ours. Applied only while that round is
  // outstanding, only to the cells it sent and at most one casualty per fighter each sent.
  int OnBattleMessage(const unsigned char* buffer, int offset, int length) override;
  // Sends one round of an attack on the target from the sources, which enter the battle;
  // `released` cells leave it. Takes the view lock.
  void LaunchAttack(const CCellAddress& target, const RWOrdered& sources, const RWOrdered* released, int opponentId,
                    int flags);
  // Ends our attack on the target: the sources leave the battle and the defender is told.
  void WithdrawAttack(const CCellAddress& target, const RWOrdered& sources, const RWOrdered* released,
                      int opponentId, int flags);
  // Command 21: the current cell leaves its battle; the next round leaves it out.
  void CeaseMilitaryAction();
  // Fights one round for an own cell and answers it. Caller holds the view lock.
  void DefendCell(CAttackOrder& order);
  // Answers an order without fighting; with abandon the cell is given up first.
  void YieldCell(const CCellAddress& target, const RWOrdered& sources, int opponentId, int flags, bool abandon);
  // A cell lost to a nation no player leads: kept in the lost list, its attackers' claim marks
  // cleared once the view's lock is released.
  void NoteCellLostToNonPlayer(const CCellAddress& target, std::vector<CCellAddress> sources);
  void BeginCellBattle(const CCellAddress& cell, bool attacking);
  void BeginCellBattles(const RWOrdered& cells, bool attacking);
  void EndCellBattle(const CCellAddress& cell);
  void EndCellBattles(const RWOrdered& cells);
  bool IsAttackSource(const CCellAddress& cell);
  // A mark per cell in a battle: m_countA counts our attacks on it, m_countB is 1 while it
  // attacks us, m_amount totals its side's casualties.
  void AddBattleMark(const CCellAddress& cell, bool defending);
  void DropBattleMark(const CCellAddress& cell, bool defending);
  void DropBattleMarks(const RWOrdered& cells, bool defending);
  void AddBattleCasualties(const CCellAddress& cell);
  // A copy of the cell's mark; false when it has none.
  bool FindBattleMark(const CCellAddress& cell, CCellAddress& mark);

  // ---- Negotiations over cells ----
  // Posts the negotiation demand notice (type 25), or the offer notice (type 28) when the other
  // side's proposal is not empty, with what the player may choose from; the simulation stays
  // suspended until the notice is answered. An empty name is filled in from the cell's spy
  // report when the player offers.
  void OpenNegotiation(const CCellAddress& cell, int isDemand, int isVacateDeal, CCollectableString& counterpartName,
                       int counterpartId, const RWOrdered& theirProposal, int isOpening);
  // Sends a proposal (reply 1) or an answer (2 refuse, 3 accept) to the other side.
  void Negotiate(int isDemand, int isVacateDeal, int reply, const CCellAddress& cell, const RWOrdered& goods,
                 int counterpartId);
  // What the other side answered or proposed (kind 1 proposes, 2 refuses, 3 accepts, 4 leader
  // absent, 5 cell abandoned): an accepted deal is applied and the outcome told.
  void OnNegotiationResult(int playerGives, int vacate, int kind, const CCellAddress& cell, OwnedList goods,
                           int counterpartId, const std::string& counterpartName) override;
  // An attack order kept (a copy) while the player negotiates instead of fighting it.
  void RememberAttackOrder(const CAttackOrder& order);
  // Settles the first kept order of the cell: 1 keeps it, 2 fights the round now, 3 tells the
  // attacker no fight took place; any other reply drops it.
  void ResolveRememberedAttack(const CCellAddress& cell, int reply);
  int CountRememberedAttacks();

  // ---- Route search ----
  int Estimate(const CCellAddress& a, const CCellAddress& b) override;
  void Neighbours(COwningList& list, const CCellAddress& cell) override;
  int Cost(const CCellAddress& from, const CCellAddress& to) override;
  // One road from each origin to the destination, kept in the view and drawn; null (and no
  // roads kept) when any origin has none.
  COwningList* PlanRoutes(const RWOrdered& origins, const CCellAddress* destination);
  void MarkRoute(const RWOrdered& road, bool show);
  // One entering cost per road cell (collectable integers, the list owns them).
  void BuildRouteCosts(const RWOrdered& road, RWOrdered& costs);
  int GetEnteringCost(const CCellAddress& cell);
  const COwningList& GetDestinations() const { return m_destinations; }
  // The caravans under way (CCaravan), guarded by the view lock; the map draws their roads.
  COwningList& GetCaravans() { return m_caravans; }

  // ---- Caravans and the treasury ----
  // Count slots that form caravans: people of the six professions, then item i at 6 + i.
  static constexpr int kPeopleSlots = 6;
  // Command 13: asks which people and items of the selected cells go by caravan.
  void OpenMoveItems();
  // One caravan per road, loaded unit by unit in turn from each road's first cell (or, for the
  // treasury kinds, from the treasury); a caravan left empty is not made.
  void FormCaravans(const int counts[], int slotCount, const std::vector<CItemDef*>& items, const RWOrdered& routes,
                    int kind);
  // The tick: every caravan moves on as its allowance lets it.
  void AdvanceCaravans();
  // True when the caravan ended (it is destroyed then).
  bool AdvanceCaravan(CCaravan* caravan, int force);
  // Unloads at the cell, forced or as far as the cell has room; true when the caravan was
  // emptied and destroyed.
  bool UnloadCaravan(CCaravan* caravan, const CCellAddress& cell, int force);
  void PlaceCaravan(CCaravan* caravan, const CCellAddress& cell);
  void RemoveCaravanFromCell(CCaravan* caravan, const CCellAddress& cell);
  // Command 27: what moves between the cell and the treasury, when a road joins them.
  void OpenTreasury(const CCellAddress& cell);
  // The treasury notice's answer: the rows (CStockRow) to remain in the cell and in the treasury.
  void TransferWithTreasury(const CCellAddress& cell, const RWOrdered& keepInCell, const RWOrdered& keepInTreasury);
  // Sends the movable items above `keep` (CStockRow) from the cell, or from the treasury, by
  // caravan of the kind.
  void SendItems(const CCellAddress& from, const CCellAddress& to, const RWOrdered& keep, bool fromTreasury, int kind);
  // The caravan at that place of the current cell's groups.
  void HoldCaravan(int index);
  void ResumeCaravan(int index);
  void DisbandCaravan(int index);

  // ---- Statistic source (the counts of the cell strip) and tick ----
  int GetStatistic(int id) override;
  int GetStatisticOf(int id, int parameter) override;
  CString GetStatisticName(int id) override;
  CString GetStatisticNameOf(int id, int parameter) override;
  void Tick() override;

  // ---- Screen listener ----
  void OnCommandHover(int command) override;
  void OnCommand(int command, int argument) override;
  void OnNoticeReply(int type, void* result) override;
  void OnNoticeOpening(int type, void* data) override;
  bool IsReadyForNotice(int type, void* data) override;

  // ---- Spies (both sides of a spy mission into a cell) and what spies know of nations ----
  // Command 23: the report of the current cell when there is one, else a new spy into it.
  void SpyOnCurrentCell();
  // Request 0x31 in: another nation's spy arrives in one of the player's cells.
  int OnForeignSpy(const unsigned char* buffer, int offset, int length) override;
  // Request 0x32 in: the outcome of a spy of ours, applied only while one is outstanding there.
  int OnSpyResult(const unsigned char* buffer, int offset, int length) override;
  // Posts the spy information notice with a copy of the report.
  void ShowCellSpyReport(const CCellInfo& report);
  // The answer of the spy information notice: "Spy again" sends another spy into its cell.
  void OnCellSpyInfoReply(const void* result);
  // A copy of the cell's report, or null when spies never went there.
  std::unique_ptr<CCellInfo> CopySpyReport(const CCellAddress& cell);
  // Who owns a cell the nation holds no record of, as the cell panes tell it: the nation, no
  // nation, or another nation, named when a spy report named it.
  CString OwnerLine(const CCellAddress& cell, int state);
  // Runs `update` on the nation's record (made empty on first need) under the record lock; the
  // update only moves data in.
  void UpdateNationSpyRecord(const char* name, const std::function<void(CNationSpyRecord&)>& update) override;
  // Copies of the records of the named nations (CCollectableString), in their order, made empty
  // for a name seen the first time; `out` owns the copies.
  void GetNationSpyRecords(const RWOrdered& names, RWOrdered& out) override;
  std::unique_ptr<CNationSpyRecord> CopyNationSpyRecord(const char* name) override;

  // ---- Window ----
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnInitialUpdate() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT OnMciNotify(WPARAM wParam, LPARAM lParam);
  // WM_MOVE_CAPITAL: the lost capital at global column x, row y moves unless another was chosen.
  void OnMoveCapital(WPARAM x, LPARAM y);

 protected:
  // One part of the visible area that lies in one block: its block, first row and column in the
  // block, size, and the view's row and column where it starts.
  struct BlockRect {
    int a = 0, b = 0, firstRow = 0, firstColumn = 0, rows = 0, columns = 0, viewRow = 0, viewColumn = 0;
  };
  // The visible area split at block edges (at most four parts; parts past the world's last
  // block are left out). Caller holds the view lock.
  std::vector<BlockRect> SplitView() const;
  // The origin as global row and column, readable from any thread; false while none is set.
  bool GetOriginXY(int& x0, int& y0) const;
  // Makes the origin the cell half the visible rows above and half the visible columns left of
  // the middle cell, stopping at the world's edges. Caller holds the view lock.
  void CentreOn(const CCellAddress& middle);
  void PublishOrigin();
  // Grows the territory bounds to a cell; true when they grew. Caller holds the view lock.
  bool GrowTerritoryBounds(int row, int column);
  // Invalidates the whole window and, on the user-interface thread, paints it now.
  void RepaintWindow(BOOL erase);
  static bool IsUiThread();

 private:
  using CView::OnCommand;  // named so it is not hidden; the window alone calls it
  struct BlockEntry {
    int a, b;
    bool received;
  };
  struct Rectangle {
    int first = -1, firstRow = -1, width = 0, height = 0;  // first is the first global column
  };
  // What the cell panes show, worked out under the view lock and handed to the screen after it.
  struct PaneUpdate;
  // The counts the cell strip shows for the current cell, taken when the panes were refreshed,
  // so that the strip's paint reads no cell record.
  struct StripCounts {
    bool valid = false;
    int people[6] = {};
    std::vector<std::pair<int, int>> items;  // item id, units
    std::vector<int> caravans;               // what each caravan in the cell carries
  };

  bool ValidateCellStates(const unsigned char* buffer, int offset, int length, int& result) const;
  void ApplyStateRect(int a, int b, int c1, int d1, int c2, int d2, const unsigned char* bytes, int rowLength);
  void MarkShores(const CCellAddress& cell);
  // Whether this game has told the world the cell is explored.
  bool WasExploredHere(const CCellAddress& cell);
  bool IsLand(int terrain) const;
  void LoadPictures();
  // Calls visit(cell, state, shore) for every explored cell of the parts, in drawing order.
  template <class Visit>
  void ForEachVisibleCell(const std::vector<BlockRect>& parts, Visit visit);
  // Fills m_scene with what this paint shows. Caller holds the view, nation and world locks.
  void GatherScene(CDC& dc);
  void DescribeOwnCell(MapScene::Cell& cell, const CCell& record);
  // Places a named cell's name, measured in the bold font on `dc`.
  void PlaceName(MapScene::Cell& cell, CDC& dc);
  bool HasTerrainPicture(int state) const;
  // An explored cell in sight whose terrain has not come yet, inside the update box.
  bool MissesTerrain() const;
  MapArt Art() const;
  int ColourIndex(COLORREF colour);
  void ClearRoutes();
  bool FillPaneUpdate(int pass, PaneUpdate& update);
  // What caravans tell the player, said once the view lock is released.
  struct CaravanNews;
  // Loads the caravans, slot by slot, from their origins or the treasury. View lock held.
  void FillCaravans(const int counts[], int slotCount, const std::vector<CItemDef*>& items,
                    const std::vector<CCaravan*>& caravans, const std::vector<CCellAddress>& origins, bool fromTreasury);
  bool AdvanceLocked(CCaravan* caravan, int force, CaravanNews& news);
  bool UnloadLocked(CCaravan* caravan, const CCellAddress& cell, int force, CaravanNews& news);
  void MoveCaravan(CCaravan* caravan, const CCellAddress& from, const CCellAddress& to, CaravanNews& news);
  void EndCaravan(CCaravan* caravan);
  void Tell(const CaravanNews& news);
  CCaravan* CurrentCellCaravan(int index);
  // The cell's player-given name, else its address.
  CString CellLabel(const CCellAddress& cell);
  void OnMoveItemsReply(const MoveItemsResult* answer, bool& close, int& sound);
  void OnTreasuryReply(const CellTreasuryResult* answer, int& sound);
  void ApplyPaneUpdate(int pass, const PaneUpdate& update);
  // Cell commands and notice answers.
  static constexpr int kPurposeAbandon = 1;
  // Caravans standing in a cell that is given up go on if they can; the rest end there. True
  // when one ended there.
  bool DisbandCaravansIn(const CCellAddress& cell);
  void FleeToNeighbours(const CCellAddress& cell, const std::vector<CCellAddress>& neighbours);
  void GiveItemsToNeighbours(const CCellAddress& cell, const std::vector<CCellAddress>& neighbours);
  void ApplyMinerCounts(const AssignResult& result);
  void ApplyCellName(const CellNameResult& result);
  std::string ItemCostLine(const CItemDef& item);
  void MarkCells(const RWOrdered& cells);
  // Attacks on the attacker's side and the answers of the attack notices.
  struct BattleNews;
  static bool ReadBattleNews(CWireReader& r, BattleNews& news);
  // Whether a battle message with these flags carries one casualty byte per attacking cell.
  static bool CarriesCasualties(int flags);
  // Applies the outcome of the round `round` (the ledger's details: per source its key and the
  // fighters sent). View lock held; what must wait for its release goes to `after`.
  void ApplyBattleNews(BattleNews& news, bool counted, const std::vector<int>& round,
                       std::vector<std::function<void()>>& after);
  // True the first time a claim of ours on the cell is answered.
  bool TakeClaimAnswer(const CCellAddress& cell);
  void OnAttackReply(int type, const AttackResult* answer, bool& close);
  // Types 15 and 17; false keeps the notice open for the player to choose attacking cells.
  bool AnswerBattle(int type, const AttackResult& answer);
  void AnswerAttack(const AttackResult& answer);
  // Notice 16's record for a first round: the order's strength blocks move into it.
  AttackData* MakeDefenceNotice(CAttackOrder& order, const std::string& name, int fighters);
  // Whether a defence of the order's target runs, so a later round of it is fought at once.
  bool DefenceRuns(const CAttackOrder& order, bool inBattle);
  void NegotiateInsteadOfFighting(CAttackOrder& order, const std::string& enemyName);
  // Back to the ordinary selection once a notice of the view ended.
  void EndNoticeMode();
  void PostCellReport(const char* text, const RWOrdered& cells);
  void SetCurrentCellLocked(const CCellAddress& cell);
  void CheckGoals();
  // Caller holds the lock of the store searched.
  CCellInfo* FindSpyReport(const CCellAddress& cell, bool create);
  CNationSpyRecord* FindNationSpyRecord(const char* name);
  // The findings of a spy into the cell at the level, for the spy's side; empty on failure.
  bool BuildSpyFindings(const CCellAddress& cell, int level, std::vector<unsigned char>& block);

  // Moves the goods of an accepted deal: paid as far as held (the entries then say what was
  // paid) or received as far as the nation knows them; then the cell changes hands.
  void SettleDeal(const CCellAddress& cell, RWOrdered& goods, bool pay, bool vacate, int counterpartId);
  void OnNegotiationReply(const NegotiationResult* answer);
  void OnOfferReply(const OfferResult* answer);
  // Runs what was queued for after the view's lock; call with it released.
  void RunAfterViewLock();
  // Components from the wiring record (not owned).
  CGameScreen* m_gameScreen = nullptr;
  CFileCache* m_fileCache = nullptr;
  CWorldLink* m_worldLink = nullptr;
  CRulesTables* m_rules = nullptr;
  CNation* m_nation = nullptr;
  CCellClaimManager* m_claimManager = nullptr;

  CLock m_viewLock;
  CRect m_placement;
  CRect m_clientRect;
  // The off-screen picture, kept between paints, and the memory context it draws in (null
  // until the first resize, and when it could not be made).
  std::unique_ptr<CMapCanvas> m_canvas;
  gfx::Context* m_memoryCanvas = nullptr;
  // The scene the paint in progress gathers.
  MapScene m_scene;
  // Raised by every change of the map's pictures.
  std::atomic<std::uint32_t> m_artGeneration{0};
  // Palette indices of the colours drawn outside the canvas's own paint, found once per palette.
  std::vector<std::pair<COLORREF, int>> m_colourIndices;
  gfx::Context* m_windowCanvas = nullptr;
  // The part of the paint in progress whose pixels the window lost (none outside a paint: all).
  std::optional<CRect> m_exposedInPaint;
  // Boxes of outlines drawn straight onto the window since the last paint, under the draw lock.
  std::vector<gfx::Rect> m_drawnOnWindow;
  // The screen's fonts and text height, fetched before each paint.
  CFont* m_textFont = nullptr;
  CFont* m_boldFont = nullptr;
  int m_textHeight = 0;
  int m_viewWidth = 0;
  int m_viewHeight = 0;
  const int m_drawOffsetX = 1;
  const int m_drawOffsetY = 1;

  // Pictures (kept by the file cache).
  CImage* m_popGauges = nullptr;
  int m_gaugeWidth = 0, m_gaugeHeight = -1, m_gaugeOffsetX = 0, m_gaugeOffsetY = 0;
  CImage* m_cellObjects = nullptr;
  int m_objectWidth = 0, m_objectHeight = -1;
  CImage* m_cellFrame[8] = {};
  CImage* m_landStrip = nullptr;

  // Tiles loaded and asked for, by (tile column, tile row).
  CLock m_tileLock;
  std::set<std::pair<int, int>> m_loadedTiles;
  std::set<std::pair<int, int>> m_requestedTiles;

  // The territory bounds under a lock of their own, which calls nothing: the locator map asks
  // for them while it draws.
  CLock m_boundsLock;
  Rectangle m_territory;
  Rectangle m_firstStates;
  bool m_firstDrawn = false;
  CCellStateMap m_stateMap;
  int m_visibleRows = 0;
  int m_visibleColumns = 0;
  std::vector<BlockEntry> m_blocks;
  CRect m_updateBox;

  // The current cell (with its state byte in m_tag) under its own lock, which calls nothing.
  CLock m_currentLock;
  CCellAddress m_currentCell;
  CCellAddress m_origin;
  std::atomic<std::int64_t> m_originXY{-1};
  CCellAddress m_capital;
  COwningList m_selection;
  COwningList m_markedCells;
  COwningList m_destinations;  // roads, each an owning list of addresses
  COwningList m_caravans;
  CLock m_heldLock;
  RWOrdered m_heldCells;
  CLock m_battleMarksLock;
  std::vector<CCellAddress> m_battleMarks;  // m_amount holds the casualty total
  CLock m_attackingLock;
  std::vector<CCellAddress> m_attackingCells;  // own cells attacking someone
  // What a battle handler does once the view's lock is released (notices, the claim manager);
  // guarded by the view lock.
  std::vector<std::function<void()>> m_afterViewLock;
  // Attack orders waiting for a negotiation's outcome, oldest first; guarded by the view lock.
  std::vector<std::unique_ptr<CAttackOrder>> m_pendingAttackOrders;
  CLock m_pendingLock;
  std::set<std::uint32_t> m_pendingClaims;  // cells whose claim awaits its reply
  std::set<std::uint32_t> m_claimsAnswered;  // pending claims whose busy reason has ended
  // Cells this game has told the world are explored: an ownership answer asked before may
  // arrive after, and must not hide them again. Guarded by the pending lock.
  std::set<std::uint32_t> m_exploredHere;
  COwningList m_lostCells;          // own cells lost to a non-player nation, until given up
  COwningList m_abandonQuestion;    // the cells the open abandon question is about
  int m_abandonSerial = 0;          // tells the answer of the latest question
  std::unique_ptr<CPopupListCtrl> m_goToList;
  COwningList m_goToCells;          // the named cells, row for row of the go-to list
  bool m_ignoreButtonUp = false;    // the press that chose a go-to row ends over the map
  std::atomic<int> m_viewMode{MODE_NORMAL};
  int m_lastPaneKey = 0;
  StripCounts m_strip;  // user-interface thread only
  CLock m_drawLock;
  CCollectableString m_attackStrength;
  // Goals: reached once per game; the check ends when the time limit ran out.
  std::atomic<int> m_goalsReached{0};
  std::atomic<int> m_goalsCheck{1};
  int m_goalsCountdown = 5;
  int m_redrawCountdown = 5;
  // By terrain id, guarded by the view lock: land or not, and the terrain's picture.
  std::vector<std::uint8_t> m_landTable;
  std::vector<CImage*> m_terrainPictures;
  CImage* m_routePictures[kRouteCodes] = {};
  std::atomic<bool> m_mapReady{false};

  // A list that destroys its members with it.
  struct OwnedRecords : COwningList {
    ~OwnedRecords() { clearAndDestroy(); }
  };
  // Spy reports of foreign cells (CCellInfo) and what spies know of nations (CNationSpyRecord),
  // each under a leaf lock of its own; neither is ever trimmed.
  CLock m_spyReportLock;
  OwnedRecords m_spyReports;
  CLock m_nationRecordLock;
  OwnedRecords m_nationSpyRecords;
};
