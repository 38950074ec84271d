#pragma once
// The world link stands between the request processor and every other component: its
// dispatcher hands each request from the game server to its handler, it builds most outgoing
// requests, logs the player in and out, waits for the start-up data, keeps the world clock and
// feeds the world's history.
//
// Threads: requests are handled on the request processor's thread, the tick on the tick
// thread, notice answers on the user-interface thread; builders run on their caller's thread.
// The world-link lock guards the start-up bookkeeping and the logging-off flag and is never
// held while calling the game screen or waiting. The player's name has a leaf lock of its own,
// since history reports come with the nation's lock held.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "link/COutstandingActions.h"
#include "model/CCollectableString.h"
#include "model/COwningList.h"
#include "model/CWorldPort.h"
#include "net/CRequestHandler.h"
#include "net/CTransportListener.h"
#include "net/RequestCodes.h"
#include "platform/gfx/Color.h"
#include "platform/sys/Clock.h"
#include "runtime/CLock.h"
#include "runtime/CTickListener.h"
#include "model/CEventSink.h"
#include "model/CScreenListener.h"

class CAdvisor;
class CCell;
class CCellAddress;
class CCellClaimManager;
class CDefinition;
class CScreenPort;
class CNation;
class CNetTransport;
class CRequestProcessor;
class CRulesTables;
class CWireReader;
class CCountedBuffer;
class CViewRequests;
class CAppPort;
class RWOrdered;
struct CComponentWiring;
struct LoginResult;
struct MessageBoxResult;
struct TabbedResult;
struct NationsResult;
struct SabotageResult;

class CWorldLink : public CTickListener,
                   public CScreenListener,
                   public CEventSink,
                   public CRequestHandler,
                   public CTransportListener,
                   public CWorldPort {
 public:
  // Kinds of world-history records.
  enum HistoryKind { HK_NONE, HK_BUSINESS, HK_BATTLES, HK_ARMISTICES, HK_ESPIONAGE, HK_ACHIEVEMENTS,
                     HK_SCIENCE, HK_LOCAL, HK_COUNT };
  // Events of the local history kind.
  enum LocalEvent { LOCAL_RIOT = 1, LOCAL_EPIDEMIC = 2, LOCAL_FESTIVAL = 3 };
  // Purposes of the message boxes the world link posts; 2 and 6 end the game when answered.
  enum BoxPurpose { BOX_NATION_DESTROYED = 2, BOX_ESPIONAGE = 3, BOX_SAVE_FAILED = 4,
                    BOX_WARNING_MAIL = 5, BOX_GAME_OVER = 6 };

  static constexpr int kAwaitedCount = 11;
  static constexpr std::array<unsigned char, kAwaitedCount> kAwaitedCodes = {
      NR_NATION_UPDATE, NR_TILE_REQUEST, NR_CELL_STATES, NR_NATION_STATUS, NR_RULES_1, NR_RULES_2,
      NR_RULES_3, NR_RULES_4, NR_RULES_ITEMS, NR_NATION_DATA, NR_NATION_NOTE};
  static constexpr std::uint32_t kConnectWaitMs = 15000;
  static constexpr std::uint32_t kDataWaitMs = 30000;
  static constexpr std::uint32_t kLogOffReplyWaitMs = 10000;
  static constexpr int kDayLength = 43200;  // seconds of history a log-in may ask for
  static constexpr int kSecondsPerYear = 60;
  static constexpr int kMaxCellNameLength = 31;

  CWorldLink();
  ~CWorldLink() override;
  CWorldLink(const CWorldLink&) = delete;
  CWorldLink& operator=(const CWorldLink&) = delete;

  // ---- Life ----
  void SetWiring(const CComponentWiring& wiring);
  void Reset();
  // Once a second: the world clock, the poll, the status uploads (every sixth critical), the end
  // of the economic cycle, the history request, and the word on a lost or busy server.
  void Tick() override;
  // The word on a lost server, told only while a player is in the world: before the log-in
  // a silent server is no game lost, and the log-in finds out for itself.
  void ShowServerLost();
  void ShowCycleEnd();
  void ShowServerBusy();
  // Whether a player is in the world: the world-entry panel is not the notice shown.
  bool IsInWorld();
  // From the transport, at once: a request it gave up is answered as the link lost (a claim
  // gets its points back, a log-in ends), and the player is told the server is lost; so is he
  // when the server was restarted and has forgotten the game.
  void OnRequestGivenUp(const unsigned char* request, int length) override;
  void OnServerRestarted() override;

  // ---- Dispatch ----
  int ProcessRequest(const unsigned char* data, int length) override;
  void MarkAwaitedCode(unsigned char code);
  int AreAwaitedCodesReceived();
  int OnReply(const unsigned char* data, int length);
  void ShowSaveFailed();

  // ---- Notices and ticker messages ----
  void OnCommandHover(int) override {}
  void OnCommand(int, int) override {}
  void OnNoticeReply(int type, void* result) override;
  void OnNoticeOpening(int, void*) override {}
  bool IsReadyForNotice(int, void*) override { return true; }
  bool OnEvent(void* record) override;
  void ReleaseEvent(void* record) override;

  // ---- Log-in, start-up data and log-off ----
  int CreatePlayer(const std::string& name, const std::string& password, unsigned char scenario,
                   int reset);
  int ConnectPlayer(const std::string& name, const std::string& password);
  void ShowGameNameNotFound();
  void StartDataWait();
  void StopDataWait();
  bool IsDataWaitRunning() const { return m_dataWait; }
  int LogOff();
  int IsLoggingOff();
  int OnServerLogOff(const unsigned char* data, int offset, int length);
  // 1 when the last log-in asked to create a new player, else 0.
  int GetNewPlayerFlag() override { return m_newPlayer; }
  CCollectableString GetPlayerName();
  // The nation's status, uploaded as a critical or an unreliable request; 0 when queued.
  int SendNationStatus(int critical);

  // ---- World time and history ----
  int ProcessWorldTimeInfo(const unsigned char* data, int offset, int length);
  // The world's time in seconds; any thread.
  int GetWorldClock() override { return m_worldClock; }
  int GetLastReportedTime() const { return m_lastReported; }
  int IsClockRunning() const { return m_clockRunning; }
  int RequestHistory();
  int SendHistoryRequest(int from, int to);
  int OnHistory(const unsigned char* data, int offset, int length);
  // The newsletter line of one history record; empty when nothing can be said of it.
  std::string FormatHistoryEvent(int kind, int time, const unsigned char* payload, int length,
                                 const std::string& name);
  // A report of `payloadLength` bytes with its frame written and the payload at offset 3;
  // null when the payload is longer than 255 bytes or memory is short.
  unsigned char* BuildHistoryReport(int kind, int payloadLength, int* length);
  int SendUnreliable(unsigned char* buffer, int length);
  void ReportTrades(const RWOrdered& entries);
  void ReportLargeTrades(const RWOrdered& entries);
  void ReportBattle(const char* name, int won);
  void ReportConquest(const char* name);
  void MaybeReportSpyCapture(const char* name);
  void ReportSpyCapture(const char* name);
  // Tells the world's history that the nation reached its objectives; 0 when queued.
  virtual int ReportAchievement(const char* text);
  // Tells the world's history that the nation found something; 0 when queued.
  int ReportDiscovery(int kind, CDefinition* definition) override;
  // Reports a cell event (by its model-event code) to the world's history now and then.
  void MaybeReportCellEvent(int code) override;
  void ReportCellEvent(int event);
  // One length-prefixed text as the payload; 0 when queued.
  int SendTextReport(int kind, const char* text);

  // ---- Cell, region and nation requests ----
  // Each answers 0 when the request was queued, 1 when it was not.
  int SendCellCommand(CCellAddress* cell, int code, int argument) override;
  // The ownership of the cells from first to last, not critical.
  virtual int SendRegionRequest(const CCellAddress& first, const CCellAddress& last);
  // The state bytes of the cells from first to last, critical.
  virtual int SendTileRequest(const CCellAddress& first, const CCellAddress& last);
  virtual int SendCellText(const CCellAddress* cell, const char* name, int flag);
  int SendCellList(const CCellAddress* cell, const RWOrdered& cells) override;
  // Answers 1 when queued and 0 when not, the reverse of the other builders: its callers look
  // at the answer that way round.
  int SendSpyOutcome(const CCellAddress* cell, int value16, int value8, const unsigned char* block,
                     int length);
  int SendNationDestroyed(int conquerorId);
  // ---- Attacks and battles ----
  // One round of an attack on the target: the i-th strength block belongs to the i-th source
  // (fewer blocks than sources: the rest are left out); `released` cells leave the battle.
  virtual int SendAttackOrder(const CCellAddress& target, int opponentId, const RWOrdered& sources,
                              const RWOrdered& strengths, const RWOrdered& released, int flags);
  // The answer to a round: one casualty byte per source (0 beyond the buffer's end); the
  // target's m_amount goes out as the defender's casualties.
  virtual int SendBattleMessage(const CCellAddress& target, int opponentId, const RWOrdered& sources,
                                const CCountedBuffer* casualties, int flags);
  // Remembers the target when the sources hold more than 300 fighters, so that the outcome
  // of the battle goes to the world's history.
  void TrackBigAttack(const CCellAddress& target, const RWOrdered& sources);
  // A battle about the target ended: won (0x02) or lost (0x80) is reported when the target was
  // remembered; it is forgotten in any case.
  void ReportBigAttackOutcome(const CCellAddress& target, const char* name, int flags);
  bool IsBigAttack(const CCellAddress& target);
  void ForgetBigAttacks();
  int OnNationDestroyed(const unsigned char* data, int offset, int length);
  void ShowNationDestroyed(const char* conqueror);
  int OnShowEvent(const unsigned char* data, int offset, int length);
  int OnNationNote(const unsigned char* data, int offset, int length);
  // The name of a nation by its id, under the contact-list lock: "Unknown" for a negative id,
  // "Outlander" for one that is not among the contacts.
  CCollectableString GetNationName(int id);

  // ---- Spies and the nation chooser ----
  // Each pays 1000 resource points, then 100 diplomacy points (what is paid stays paid when the
  // second falls short) and sends the spy, outstanding until its result comes. 0 when sent or
  // refused for lack of points, 1 when it could not be queued.
  int SpyOnCell(const CCellAddress& cell);
  virtual int SendSpyToCell(const CCellAddress& cell, int rating);
  int SpyOnNation(int id, int rating);
  // Request 0x39 in: another nation's spy investigates ours; answers with our report.
  int OnNationSpied(const unsigned char* data, int offset, int length);
  // Our nation's report block at the level (0..3; empty for 4..7), sent as request 0x3A.
  int SendNationReport(int about, int to, int flag, int level);
  int SendSpyReport(int about, int to, int flag, int level, const unsigned char* block, int length);
  // Request 0x3A in: taken only for an investigation of ours or a capture we answered.
  int OnSpyReport(const unsigned char* data, int offset, int length);
  // Posts the nations notice (type 24) with the nation to select first, or -1.
  void OpenNationChooser(int id);
  // What the player sent that another player's client answers, awaiting its result.
  COutstandingActions& GetOutstandingActions() { return m_outstanding; }

  // ---- Sabotage and offerings ----
  // One goods line of a request: goods kind (GoodsKind), definition id and count.
  struct GoodsLine {
    int kind = 0;
    int id = 0;
    int count = 0;
  };
  // The sabotage notice for the nation the nations notice chose, with what the spies know of
  // it; the simulation stays suspended until the notice is answered.
  virtual void OpenSabotagePanel(int id);
  // Pays 200 diplomacy points, then the cost (what is paid stays paid when the second falls
  // short), and sends the saboteur, outstanding until it returns. 0 when sent or refused for
  // lack of points, 1 when it could not be queued.
  int SendSaboteurs(const std::array<int, 4>& jobs, const RWOrdered& goods, int cost, int id);
  // Request 0x3B in: another nation's saboteur draws its jobs and thefts against our nation,
  // which suffers them; answered with the results.
  int OnSabotage(const unsigned char* data, int offset, int length);
  // 0 when queued, 1 otherwise.
  int SendSabotageResult(int target, int saboteur, const std::array<int, 4>& jobs,
                         const std::vector<GoodsLine>& stolen);
  // Request 0x3C in: our saboteur returns; applied only for one of ours outstanding against that
  // nation and clamped to what it was sent for.
  int OnSaboteurReturns(const unsigned char* data, int offset, int length);
  // Appends the goods the nation can offer (CStockEntry): resources, items, sciences from level
  // 32 (half the levels), the food reserve and the resource points.
  void BuildOfferLists(RWOrdered& list);
  virtual void OpenOfferPanel(int id);
  // An offering (0x3D, kind 0) or the answer to one (0x3E, kind 1 accepted, 2 rejected) to the
  // nation. An offering takes its goods from the nation as far as it holds them and carries
  // what it took (a science by levels, never taken); an accepted gift's goods are added. 0 when
  // sent or refused because nothing is offered, 1 when it could not be queued.
  int SendOffering(int code, int reserved, int id, int kind, const RWOrdered& goods, const std::string& message);
  // Requests 0x3D and 0x3E in: a gift to answer, or the answer to one of our offerings still
  // outstanding (a rejection gives back what that offering took).
  int OnOffering(const unsigned char* data, int offset, int length);
  // The id under which the world addresses our nation, as the last offering or answer told.
  int GetOwnId() const { return m_ownId; }

  // ---- Negotiations over cells ----
  // Goods leave the nation as far as it holds them (a sales offer, a deal paid): the units
  // taken. A science is never taken.
  int TakeGoods(CDefinition* definition, int kind, int count);
  // A proposal (status 1) or an answer (2 refuse, 3 accept) about the cell to the other side
  // (-1: the cell's owner): request 0x33 when exactly one of isDemand and isVacateDeal is set,
  // else 0x34. A proposal stays outstanding until answered. 0 when queued, 1 otherwise.
  virtual int SendNegotiation(int isDemand, int isVacateDeal, int status, const CCellAddress& cell,
                              const RWOrdered& goods, int counterpartId);
  // Requests 0x33 (isReply 0) and 0x34 (isReply 1) in, handed to the view: proposals of the
  // other side, and answers to a proposal of ours still outstanding.
  int OnNegotiation(int isReply, const unsigned char* data, int offset, int length);
  // Appends what a demand may name (CStockEntry): the known resources and invented items with
  // their stock, the known sciences with their levels, the food reserve and the resource points.
  void ListOwnGoods(RWOrdered& list);

  // ---- Chat commands ----
  // The messages notice's text when no recipient is chosen: 1 when it was a command word of
  // the [ChatCommands] settings (and acted), 0 otherwise.
  int RunChatCommand(const char* text);

  // ---- Mail, news and the contact list ----
  // Codes of the records of the ticker messages the world link is the sink of.
  enum TickerCode { TE_CYCLE_END = 9, TE_NEWS = 18, TE_NATION = 24, TE_ESPIONAGE = 37 };
  // A ticker message's record; the sink frees it when the message is clicked or leaves.
  struct TickerEvent {
    int code = 0;
    int parameter = 0;
    std::string text;
  };
  int OnMail(const unsigned char* data, int offset, int length);
  // Mail to the recipients (collectable integers holding nation ids), not critical; a text
  // longer than 255 bytes is cut. 0 when queued, 1 when nothing was sent.
  int SendPlayerMessage(const CCollectableString* text, const RWOrdered& recipients);
  // The text to every nation of the contact list.
  int SendMessageToPlayers(const CCollectableString* text);
  int SendContactPoll();
  int OnContactList(const unsigned char* data, int offset, int length);
  // Asks the player for a message to the owner of a cell (notice 21).
  virtual void OpenCellMessage(const CCellAddress& cell);
  int SendCellMessage(const CCellAddress* cell, const CCollectableString* text);
  virtual int GetUnreadCount();
  // No unread message any more; the messages label says so.
  void ClearUnreadCount();
  int OnNews(const unsigned char* data, int offset, int length);

  // ---- The economy notice ----
  // Suspends the simulation and opens the economy notice: on the Scientists tab for page 3, the
  // Producers tab for page 2, else on Industries. 0.
  int OpenEconomyNotice(int page);
  // The economy notice's answer (a TabbedResult), when the sheet was accepted.
  void ApplyEconomyAnswer(const TabbedResult* result);

  // ---- The global market ----
  // Asks the market for its open orders (0x17, critical); 0 when queued, 1 when not.
  virtual int SendMarketRequest();
  // The market's open orders: the market notice (type 10) with the simulation suspended until
  // its answer is handled.
  int OnMarketData(const unsigned char* data, int offset, int length);
  // Sales done (0x18), purchases done (0x19) or orders recalled (0x36): applied to the nation
  // and told in a trade-results notice; postponed (17) until the start-up data are in.
  int OnTradeResults(int code, const unsigned char* data, int offset, int length);
  // Sends the entries (CStockEntry) as orders of `code` (0x15, 0x16 or 0x37), at most 255 to a
  // request. A sales offer takes its goods from the nation as far as they are held and carries
  // what it took; a request that cannot be queued gives them back. 0 sent, 1 failed, 10 when
  // there is nothing to send.
  // `queued` (when given) tells how many entries went out in requests that were queued.
  int SendMarketOrder(const RWOrdered* list, int code, size_t* queued = nullptr);
  // The market notice's answer: the purchase first (refused when the resource points do not
  // cover it, and then nothing is sent), then the sales and the recalls. 1, or 0 when the
  // purchase was refused.
  int SubmitMarketOrders(const TabbedResult* answer);
  // The entries of 0x17 (with order ids) or of a trade result (after its 8-byte header); null
  // when there are none. Entries of an unknown kind or definition, or of no units, are left out.
  COwningList* ParseMarketList(int code, const unsigned char* data, int offset, int length);
  // The player's own open orders go to `recall`, the others to `buy`.
  void SplitMarketList(RWOrdered& buy, RWOrdered& recall, const RWOrdered* source);
  // The goods the nation can offer: resources, items, sciences from level 32 (half the levels)
  // and the food reserve.
  COwningList* BuildSellList();

  // ---- Claims of the non-player side ----
  // The cell claimed with the record (0x40, critical); nonzero when queued, the reverse of the
  // other builders, as the claim manager reads it.
  int SendCellClaim(const CCellAddress& cell, CCell& record) override;

  // ---- The received messages and the contact list, as copies ----
  // Each copy replaces what the lists held and is taken in one hold of the list's leaf lock:
  // ids as RWCollectableInt, names and texts as CCollectableString, one entry at the same index
  // of each list.
  void CopyContacts(COwningList& ids, COwningList& names);
  void CopyMessages(COwningList& ids, COwningList& names, COwningList& texts);
  // Keeps the player's own message among the received ones under the sender id and name given,
  // and copies the lists as they then stand, so that the copy already holds it.
  void StoreOwnMessage(const CCollectableString& text, int senderId, const char* senderName, COwningList& ids,
                       COwningList& names, COwningList& texts);

 private:
  // The received player messages under the message lock; the contact list (nation ids and
  // names) under the contact-list lock. Both are leaves, never taken with the world-link lock
  // held; other components read copies.
  CLock m_messageLock;
  COwningList m_senderIds{16};     // RWCollectableInt
  COwningList m_senderNames{16};   // CCollectableString
  COwningList m_messageTexts{16};  // CCollectableString
  CLock m_contactLock;
  COwningList m_contactIds{16};    // RWCollectableInt
  COwningList m_contactNames{16};  // CCollectableString

  int Dispatch(unsigned char code, const unsigned char* data, int length);
  int OnStatusText(const unsigned char* data, int length, bool isError);
  void OnLoginReply(int code, int result);
  void OnLogOffReply();
  void OnWorldEntry(LoginResult* result);
  // The purpose of a box the player answered (0: it ended without an answer).
  void OnMessageBoxAnswer(int purpose);
  void CheckDataWait();
  // Ends the start-up data wait; false when it was not running.
  bool EndDataWait();
  // Connects the transport and waits for it; false (with the error shown) when it does not.
  bool ConnectTransport();
  int SendLogin(int code, const std::string& name, const std::string& password, int scenario,
                int reset);
  void PostMessageBox(const std::string& text, int purpose);
  // Copies `length` bytes into a request buffer and sends it; 0 when queued.
  int SendBytes(const unsigned char* bytes, int length, int critical);
  void SetPlayerName(const std::string& name);
  int SendReport(int kind, const unsigned char* payload, int length);
  // Plays the news sound and adds the line to the ticker in green; without a record no click
  // is answered.
  void AnnounceNews(const CCollectableString& text, int seconds, TickerEvent* record);
  // A news line clicked: its full text in an info-text notice.
  bool OnNewsEvent(TickerEvent* record);
  void ResetMessages();
  // Goods that come back (or are bought) are added; a science by levels, up to 255.
  void AddGoods(CDefinition* definition, int kind, int count);
  // The definition of goods of a kind by id (food and resource points by kind alone); null when
  // the rules have none.
  CDefinition* FindGoods(int kind, int id);
  // Whether `listed` names, line by line, the goods of the (kind, id, count) triples in `details`
  // from index `first` on: a peer's answer tells which of our outstanding actions it answers.
  static bool ListsGoodsOf(const std::vector<GoodsLine>& listed, const std::vector<int>& details, size_t first);
  // Raises a science to the level when it stands lower: the levels gained.
  int RaiseScience(CDefinition* science, int level);
  // The nation's goods that can be offered or sold, resource points only when asked.
  void AppendOwnGoods(RWOrdered& list, bool withResourcePoints);
  void OnSabotageAnswer(const SabotageResult* answer);
  void OnOfferAnswer(int type, void* result);
  struct OpenGift {
    int sender = 0;
    std::vector<GoodsLine> lines;
  };
  // Takes the open gift of the sender (any sender: -1) off the ledger; false when none is open.
  bool TakeOpenGift(int sender, OpenGift& gift);
  bool PaySpy();
  void OnNationsAnswer(const NationsResult* answer);
  void AnnounceSpyReport(const std::string& text, COLORREF colour, TickerEvent* record);

  CLock m_lock;
  CRequestProcessor* m_requestProcessor = nullptr;
  CScreenPort* m_gameScreen = nullptr;
  CViewRequests* m_cellManager = nullptr;
  CAppPort* m_app = nullptr;
  CRulesTables* m_rules = nullptr;
  CNetTransport* m_transport = nullptr;
  CNation* m_nation = nullptr;
  CCellClaimManager* m_claimManager = nullptr;
  CAdvisor* m_advisor = nullptr;

  CLock m_nameLock;  // a leaf: guards m_playerName only
  CCollectableString m_playerName;
  std::atomic<int> m_newPlayer{0};

  // Guarded by m_lock.
  int m_loggingOff = 0;
  std::array<bool, kAwaitedCount> m_received{};
  bool m_allReceived = false;

  // The code of the log-in request of ours that awaits its reply (0: none); a reply is taken
  // only for it, once.
  std::atomic<int> m_loginOutstanding{0};
  std::atomic<bool> m_dataWait{false};
  std::atomic<plat::Tick> m_dataWaitStart{0};

  // A count of ticks down to the next firing: each counted tick takes the value and lowers it,
  // and fires when it took 0, starting again from `after`.
  struct Countdown {
    int m_value;
    int m_after;
    bool Fire();
  };

  // The tick thread's only; the reset leaves them as they are.
  Countdown m_pollCountdown{0, 24};
  Countdown m_uploadCountdown{30, 30};
  Countdown m_criticalUploadCountdown{5, 5};
  Countdown m_cycleCountdown{180, 180};
  Countdown m_historyCountdown{60, 420};
  Countdown m_serverLostCountdown{0, 60};
  Countdown m_serverBusyCountdown{30, 30};
  // Set while a lost-server notice waits; only that notice's own answer (or its end without
  // one) and the reset clear it, so it is answered by a sink of its own.
  std::atomic<bool> m_serverLostWaiting{false};
  class ServerLostSink : public CScreenListener {
   public:
    explicit ServerLostSink(CWorldLink& link) : m_link(link) {}
    void OnCommandHover(int) override {}
    void OnCommand(int, int) override {}
    void OnNoticeReply(int type, void* result) override;
    void OnNoticeOpening(int, void*) override {}
    bool IsReadyForNotice(int, void*) override { return true; }

   private:
    CWorldLink& m_link;
  };
  ServerLostSink m_serverLostSink{*this};

  std::atomic<int> m_worldClock{0};
  std::atomic<int> m_lastReported{0};
  std::atomic<int> m_clockRunning{0};

  int m_unreadCount = 0;  // under m_messageLock

  COutstandingActions m_outstanding;
  // Gifts whose notice awaits the player, oldest first, under a leaf lock: one whose notice ends
  // without an answer is rejected with its goods, so the giver gets them back.
  CLock m_giftLock;
  std::deque<OpenGift> m_openGifts;
  // Targets of big attacks under way, under a leaf lock of their own.
  static constexpr int kOutcomeWon = 0x02;
  static constexpr int kOutcomeLost = 0x80;
  CLock m_bigAttackLock;
  std::vector<CCellAddress> m_bigAttacks;
  // The second id field of the last offering or answer received.
  std::atomic<int> m_ownId{0};
  // Taken around the update of a nation spy record, before the view's record lock.
  CLock m_spyReportLock;
};

