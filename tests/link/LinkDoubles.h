/*
 * Records what the world link does to the screen, the map and the application, so that a test can
 * send a message and then look at the outcome. Calls arrive through overridden virtual methods,
 * which mostly append to lists under a mutex, and the getters hand out copies. Notices go two
 * ways: into a list that keeps their records readable, and into a notice book that takes the
 * answers. The map double also parses cell messages, and the block list must reach it before the
 * ownership runs. Sinks, the nation and the notice book are called with the mutex released.
 */
#pragma once
// Recording stand-ins for what the world link calls: the game screen with its notices, a small
// cell map view that keeps the blocks, tiles and cell states of the start-up data, and the
// application. Each may be called from any thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/CDriftmantleApp.h"
#include "map/CellManager.h"
#include "model/CCellAddress.h"
#include "model/CNation.h"
#include "net/CWireReader.h"
#include "net/ResultCodes.h"
#include "model/NoticeRecords.h"
#include "screen/CGameScreen.h"
#include "model/CEventSink.h"
#include "widgets/CNewsTickerWnd.h"
#include "model/CScreenListener.h"
#include "tests/support/NoticeDouble.h"
#include "tests/world/CellAddr.h"

namespace linktest {

// The client's address of a test world's cell.
inline CCellAddress Address(const testworld::CellAddr& cell) { return CCellAddress(cell.a, cell.b, cell.c, cell.d); }

struct Status {
  std::string text;  // "" for a cleared line
  bool error = false;
  bool operator==(const Status&) const = default;
};

// A posted notice: its type, the sink that takes the answer, and the record in the one pointer
// that PostNotice picks by type. The pointers are shared, so copies handed out by the getters keep
// the record alive. The sink is a plain pointer and is not owned.
struct Notice {
  int type = 0;
  CScreenListener* sink = nullptr;
  std::shared_ptr<MessageBoxData> box;
  std::shared_ptr<PagedTextData> paged;
  std::shared_ptr<NewsletterData> newsletter;
  std::shared_ptr<InfoTextData> info;
  std::shared_ptr<CellMessageData> cellMessage;
  std::shared_ptr<MarketData> market;
  std::shared_ptr<TradeResultsData> trades;
  std::shared_ptr<NationsData> nations;
  std::shared_ptr<CellSpyInfoData> spyInfo;
  std::shared_ptr<SabotageData> sabotage;
  std::shared_ptr<OfferGoodsData> offerGoods;
  std::shared_ptr<GiftData> gift;
  std::shared_ptr<EconomyData> economy;
  std::shared_ptr<NegotiationData> negotiation;
  std::shared_ptr<OfferData> offer;
  std::shared_ptr<ItemListData> itemList;
  std::shared_ptr<AttackData> attack;
};

// The news ticker: keeps every line added. The records stay with their sinks' lines until
// ReleaseAll hands them back, as the ticker does when lines leave it.
class RecordingTicker final : public CNewsTickerWnd {
 public:
  struct Line {
    std::string text;
    COLORREF colour = 0;
    int seconds = 0;
    CEventSink* sink = nullptr;
    void* record = nullptr;
  };
  void AddMessage(const CCollectableString* text, COLORREF colour, int seconds, CEventSink* sink,
                  void* record) override {
    // The text is copied at once, with a null text kept as an empty string. The sink and the
    // record are stored as given, for Click or ReleaseAll to use later.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.push_back({text ? text->Text().str() : "", colour, seconds, sink, record});
  }
  std::vector<Line> Lines() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
  }
  // The player clicks line i: the sink answers and the line leaves.
  bool Click(size_t i) {
    // The copy lets the sink be called after the lock is released. The mutex is not recursive, so
    // a sink that adds a line from OnEvent would otherwise block on itself.
    Line line;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (i >= m_lines.size() || !m_lines[i].sink) return false;
      line = m_lines[i];
      // Without its sink the line answers a second Click with false, and ReleaseAll passes over
      // its record. The entry stays in the list, so the indexes of the other lines do not shift.
      m_lines[i].sink = nullptr;
    }
    return line.sink->OnEvent(line.record);
  }
  void ReleaseAll() {
    std::vector<Line> lines;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      // Swapping empties the list before a sink runs: lines added during the releases go to the
      // new list and are not touched by the loop below.
      lines.swap(m_lines);
    }
    for (const Line& line : lines) {
      if (line.sink) line.sink->ReleaseEvent(line.record);
    }
  }

 private:
  mutable std::mutex m_mutex;
  std::vector<Line> m_lines;
};

// The notices are kept as the screen keeps them (tests/support/NoticeDouble.h): a test answers
// one through Answer, never by calling the sink; the records posted stay readable for the test.
class RecordingScreen final : public CGameScreen {
 public:
  RecordingScreen() {
    m_book.ForbidWhilePosting(&NationLock, "nation");
    m_book.ForbidWhilePosting(&WorldLock, "world");
  }

  // CScreenServices
  void ShowError(const char* text) override { Add({text, true}); }
  void ShowErrorWithCode(const char* text, int code) override {
    Add({std::string(text) + " Error: " + ResultCodeText(code), true});
  }
  void ShowResultCode(int code) override { Add({ResultCodeText(code), true}); }
  void SetStatusText(const char* text, bool isError) override { Add({text ? text : "", isError}); }
  void LoadImages(CImage*[], const char* const[], int) override {}
  CImage* GetSkinImage(int) override { return nullptr; }
  CImage* LoadRequiredImage(const char*, bool) override { return nullptr; }
  void GoToCell(const CCellAddress&, int) override {}

  // CGameScreen
  void BeginBusy(int reason) override { Note(m_busy, reason); }
  void EndBusy(int reason) override { Note(m_busy, -reason); }
  void HideBusy() override {}
  void PlaySound(int number) override { Note(m_sounds, number); }
  void SetClock(int, int, bool) override {}
  void UpdateEconomyPane() override {}
  void AddGraphSeries(CStatisticSource*, int, COLORREF) override {}
  void SetGraphLegend(CImage*[], const COLORREF[], const int[], int) override {}
  void AdvanceGraphs() override {}
  void RepaintGraphs() override {}
  void EnableCommandPanes(bool enable) override { Note(m_panes, enable ? 1 : 0); }
  void SelectCellPane(int) override {}
  void ShowLocatorMap() override {}
  void ShowProduction() override {}
  void ShowGraphs() override {}
  void ShowCommandTip(int) override {}
  void SetButtonPane(int, const int*, int, CScreenListener*) override {}
  void ClearPane(int) override {}
  void ShowCellSubPane(const CCellAddress*, CCell*, int, const char*) override {}
  void SetLocatorMarker(const CCellAddress&, const CCellAddress&) override {}
  void RefreshLocator() override {}
  void UpdateLocator(int, int, int) override {}
  void OnMusicNotify(int, int) override {}
  CFont* GetTextFont() override { return nullptr; }
  CFont* GetBoldTextFont() override { return nullptr; }
  int GetTextHeight() override { return 0; }
  // Takes ownership of the record. The type alone decides what the untyped pointer is cast to, so
  // the poster and this switch must agree, and a new type with a record needs its own case here.
  void PostNotice(int type, void* data, CScreenListener* sink) override {
    Notice notice{type, sink, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
    switch (type) {
      case NT_MESSAGE_BOX: notice.box.reset(static_cast<MessageBoxData*>(data)); break;
      case NT_PAGED_TEXT: notice.paged.reset(static_cast<PagedTextData*>(data)); break;
      case NT_NEWSLETTER: notice.newsletter.reset(static_cast<NewsletterData*>(data)); break;
      case NT_INFO_TEXT:
      case NT_CELLS_INFO_TEXT: notice.info.reset(static_cast<InfoTextData*>(data)); break;
      case NT_NEGOTIATION_DEMAND:
      case NT_NEGOTIATION_OFFER: notice.negotiation.reset(static_cast<NegotiationData*>(data)); break;
      case NT_OFFER: notice.offer.reset(static_cast<OfferData*>(data)); break;
      case NT_ITEM_LIST: notice.itemList.reset(static_cast<ItemListData*>(data)); break;
      case NT_CELL_MESSAGE: notice.cellMessage.reset(static_cast<CellMessageData*>(data)); break;
      case NT_MARKET: notice.market.reset(static_cast<MarketData*>(data)); break;
      case NT_PURCHASE_RESULTS:
      case NT_SALE_RESULTS:
      case NT_RECALL_RESULTS: notice.trades.reset(static_cast<TradeResultsData*>(data)); break;
      case NT_NATIONS: notice.nations.reset(static_cast<NationsData*>(data)); break;
      case NT_CELL_SPY_INFO: notice.spyInfo.reset(static_cast<CellSpyInfoData*>(data)); break;
      case NT_SABOTAGE: notice.sabotage.reset(static_cast<SabotageData*>(data)); break;
      case NT_OFFER_GOODS: notice.offerGoods.reset(static_cast<OfferGoodsData*>(data)); break;
      case NT_GIFT_OFFER:
      case NT_OFFER_ANSWER: notice.gift.reset(static_cast<GiftData*>(data)); break;
      case NT_ECONOMY: notice.economy.reset(static_cast<EconomyData*>(data)); break;
      case NT_CLAIM_FOREIGN_CELL:
      case NT_CELL_ATTACKED:
      case NT_CELL_DEFENDED: notice.attack.reset(static_cast<AttackData*>(data)); break;
      default:
        // A type without a case may come without a record. With one it fails the test, as a void
        // pointer can be neither deleted nor read without knowing its type.
        if (data) ADD_FAILURE() << "notice " << type << " with an unknown record";
        break;
    }
    // Open before it is listed: a test that sees the notice listed may answer it at once.
    m_book.Open(type, sink);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_notices.push_back(std::move(notice));
  }
  void CloseNotice(int type) override {
    Note(m_closed, type);
    m_book.Close(type);
  }
  void ReopenNotice(int type) override {
    Note(m_reopened, type);
    m_book.Reopen(type);
  }
  // Posting does not change this value: a test sets it through SetCurrentNotice, and it is 0 until
  // then.
  int GetCurrentNoticeType() override {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_current;
  }
  void EnableNoticePanel(int type, bool enable) override { Note(m_panel, enable ? type : -type); }
  void OnMessagesChanged(int kind) override { Note(m_messageKinds, kind); }
  void SetMessageCountText(const char* text) override { Note(m_countTexts, std::string(text ? text : "")); }
  void RefreshSpyTargetList() override { Note(m_spyRefreshes, 1); }
  CNewsTickerWnd* GetNewsTicker() override { return &m_ticker; }
  RecordingTicker& Ticker() { return m_ticker; }

  // The player answers the open notice of the type; the notice keeps the result until closed.
  template <class Result>
  bool Answer(int type, const Result& result) {
    return m_book.Answer(type, result);
  }
  bool AnswerNull(int type) { return m_book.AnswerNull(type); }
  template <class Result>
  const Result* LastResult(int type) {
    return m_book.LastResult<Result>(type);
  }
  void SetUiThread() { m_book.SetUiThread(); }
  // Opens a notice of the type without a record (and without recording it) unless one is open,
  // for a test that answers a notice posted elsewhere (the world entry, the market).
  void EnsureOpen(int type, CScreenListener* sink) {
    // Pumped first, so that a close still pending from another thread is carried out before the
    // check. Otherwise the notice would count as open here and could close before the test answers
    // it.
    m_book.Pump();
    if (!IsOpen(type)) m_book.Open(type, sink);
  }
  // The notice ends unanswered (the sink is told with null), as the screen drops it.
  bool Drop(int type) { return m_book.Drop(type); }
  void DropAll() { m_book.DropAll(); }
  // Closes asked for on other threads take effect.
  void Pump() { m_book.Pump(); }
  bool IsOpen(int type) const { return m_book.IsOpen(type); }

  void SetCurrentNotice(int type) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_current = type;
  }
  std::vector<Status> Statuses() const { return Get(m_statuses); }
  std::vector<std::string> Errors() const {
    std::vector<std::string> errors;
    for (const Status& s : Statuses()) {
      if (s.error) errors.push_back(s.text);
    }
    return errors;
  }
  std::vector<Notice> Notices() const { return Get(m_notices); }
  std::vector<Notice> Boxes() const {
    std::vector<Notice> boxes;
    for (const Notice& n : Notices()) {
      if (n.box) boxes.push_back(n);
    }
    return boxes;
  }
  // Busy reasons begun (positive) and ended (negative), in order.
  std::vector<int> Busy() const { return Get(m_busy); }
  std::vector<int> Panes() const { return Get(m_panes); }
  std::vector<int> Closed() const { return Get(m_closed); }
  std::vector<int> Reopened() const { return Get(m_reopened); }
  // The world-entry panel enabled (1) or disabled (-1), in order.
  std::vector<int> Panel() const { return Get(m_panel); }
  std::vector<int> Sounds() const { return Get(m_sounds); }
  // Kinds of OnMessagesChanged: 0 a new message, 1 the contact list changed.
  std::vector<int> MessageKinds() const { return Get(m_messageKinds); }
  std::vector<std::string> CountTexts() const { return Get(m_countTexts); }
  int SpyRefreshes() const { return static_cast<int>(Get(m_spyRefreshes).size()); }
  // Everything recorded, for "nothing happened" checks.
  size_t EventCount() const {
    // One lock over the whole sum gives the counts of a single moment. The ticker's lines and the
    // current notice type are not part of it.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_statuses.size() + m_notices.size() + m_busy.size() + m_panes.size() +
           m_closed.size() + m_reopened.size() + m_panel.size() + m_sounds.size() +
           m_messageKinds.size() + m_countTexts.size() + m_spyRefreshes.size();
  }

 private:
  template <class T>
  void Note(std::vector<T>& list, T value) {
    std::lock_guard<std::mutex> lock(m_mutex);
    list.push_back(std::move(value));
  }
  void Add(Status status) { Note(m_statuses, std::move(status)); }
  template <class T>
  std::vector<T> Get(const std::vector<T>& list) const {
    // The list is copied before the lock ends, so a test can walk the result while other threads
    // go on recording.
    std::lock_guard<std::mutex> lock(m_mutex);
    return list;
  }

  mutable std::mutex m_mutex;
  std::vector<Status> m_statuses;
  std::vector<Notice> m_notices;
  std::vector<int> m_busy, m_panes, m_closed, m_reopened, m_panel, m_sounds, m_messageKinds, m_spyRefreshes;
  std::vector<std::string> m_countTexts;
  RecordingTicker m_ticker;
  int m_current = 0;
  dmtest::NoticeDouble m_book;
};

// Keeps the world's block list (0x48), the state bytes of rectangles (0x21) and of ownership
// runs (0x22, which also mark their blocks received), and passes the nation's cells (0x23) on.
class MapDouble final : public CellManager {
 public:
  // The nation is not owned and may be null: then 0x23 is answered with RC_NONE and no land counts
  // as settleable.
  explicit MapDouble(CNation* nation = nullptr) : m_nation(nation) {}

  int GetCellState(const CCellAddress& cell) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_states.find(Key(cell.m_a, cell.m_b, cell.m_c, cell.m_d));
    // A cell that no message or test has set reads as 0, which FindFreeNeighbours leaves out.
    return it == m_states.end() ? 0 : it->second;
  }
  void SetCurrentCell(const CCellAddress&) override {}
  void RepaintNow() override {}

  int OnCellData(const unsigned char* data, int offset, int length) override {
    CWireReader r(data + offset, static_cast<size_t>(length));
    const int code = r.U8();
    {
      // The code is noted before parsing, so Codes also lists messages that turn out short or
      // postponed. The lock ends with this block because the Read methods below take the same
      // mutex again.
      std::lock_guard<std::mutex> lock(m_mutex);
      m_codes.push_back(code);
    }
    switch (code) {
      case 0x23:
        return m_nation ? m_nation->ApplyCellRecord(data, offset + 1, length - 1) : RC_NONE;
      case 0x48:
        return ReadBlocks(r);
      case 0x21:
        return ReadRects(r);
      case 0x22:
        return ReadRuns(r);
      default:
        return RC_NONE;
    }
  }
  // Keeps where the region lies in the buffer instead of its bytes; a region message of nine bytes
  // shows as {1, 8}.
  int OnCentreView(const unsigned char*, int offset, int length) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_centred.emplace_back(offset, length);
    return RC_NONE;
  }
  void OnCellCommandReply(int code, int result, const unsigned char* data, int offset,
                          int length) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Copies the bytes, since the buffer belongs to the caller and a test looks at them after the
    // call.
    m_replies.push_back({code, result, std::vector<unsigned char>(data + offset, data + offset + length)});
  }
  bool AreBlocksReceived() override {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_blocks.empty()) return false;
    for (const auto& [block, received] : m_blocks) {
      if (!received) return false;
    }
    return true;
  }
  void DisbandAllCaravans() override { ++m_disbanded; }
  void ScanUnknownCells() override { ++m_scanned; }
  // The neighbours in direction order whose own-cell bit is as asked, on settleable land when
  // asked; the view's own claims under way are not kept here.
  int FindFreeNeighbours(const CCellAddress& cell, int n, int wantOwn, RWOrdered& list, int settleableOnly) override {
    int found = 0;
    // Directions are tried from 1 to 6 until n cells are found, so the same states give the same
    // list. Fewer than n may come back, and the return value tells how many.
    for (int direction = 1; direction <= 6 && found < n; ++direction) {
      CCellAddress next;
      if (!cell.GetNeighbour(direction, next)) continue;
      const int state = GetCellState(next);
      // State 0 is a cell not set yet and is left out for either kind. The comparisons with 0 turn
      // bit and request into booleans, so any nonzero wantOwn matches the claimed bit.
      if (state == 0 || ((state & CellManager::STATE_CLAIMED) != 0) != (wantOwn != 0)) continue;
      // Free means claimed by nobody: when own cells are not wanted, foreign ones are passed over
      // as well.
      if (!wantOwn && (state & CellManager::STATE_FOREIGN)) continue;
      if (settleableOnly && !(m_nation && m_nation->IsTerrainSettleable(state & CellManager::STATE_TERRAIN))) continue;
      // Adds a new object that outlives this call; disposing of what the list holds is left to the
      // caller.
      list.append(new CCellAddress(next));
      ++found;
    }
    return found;
  }
  void ClearCellFlags(const CCellAddress& cell) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_states.find(Key(cell.m_a, cell.m_b, cell.m_c, cell.m_d));
    // Clears bits 4 and 5 and leaves the rest: 0x35 becomes 0x05. A cell that is not in the map is
    // not added, but the call is noted in any case.
    if (it != m_states.end()) it->second &= ~0x30;
    m_cleared.push_back(cell.Format().str());
  }
  // Sets a cell's state byte, as the view's own claims do.
  void SetCellState(const CCellAddress& cell) override { SetState(cell, cell.m_tag); }
  void SetState(const CCellAddress& cell, int state) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_states[Key(cell.m_a, cell.m_b, cell.m_c, cell.m_d)] = state;
  }
  std::vector<std::string> Cleared() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cleared;
  }

  struct Reply {
    int code, result;
    std::vector<unsigned char> data;
  };
  std::vector<int> Codes() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_codes;
  }
  std::vector<Reply> Replies() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_replies;
  }
  std::vector<std::pair<int, int>> Centred() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_centred;
  }
  int Scanned() const { return m_scanned; }
  int Disbanded() const { return m_disbanded; }

 private:
  static std::tuple<int, int, int, int> Key(int a, int b, int c, int d) { return {a, b, c, d}; }

  int ReadBlocks(CWireReader& r) {
    const size_t n = r.CapCount(r.U8(), 2);
    std::lock_guard<std::mutex> lock(m_mutex);
    for (size_t i = 0; i < n; ++i) {
      // Read in two statements, as the order in which function arguments are evaluated is not
      // fixed and the two bytes could change places.
      const int a = r.U8();
      const int b = r.U8();
      // A block that is already known is left alone by emplace, so a repeated list does not reset
      // its received mark.
      m_blocks.emplace(std::make_pair(a, b), false);
    }
    return r.Ok() ? RC_NONE : RC_MISSING_INFO;
  }
  int ReadRects(CWireReader& r) {
    r.U8();
    const size_t n = r.CapCount(r.U8(), 6);
    std::lock_guard<std::mutex> lock(m_mutex);
    for (size_t i = 0; i < n && r.Ok(); ++i) {
      const int a = r.U8(), b = r.U8(), c1 = r.U8(), d1 = r.U8(), c2 = r.U8(), d2 = r.U8();
      // Both corners belong to the rectangle and d runs fastest. For c 2 to 3 and d 4 to 5, the
      // four bytes go to (2,4), (2,5), (3,4) and (3,5).
      for (int c = c1; c <= c2; ++c) {
        for (int d = d1; d <= d2; ++d) {
          int& state = m_states[Key(a, b, c, d)];
          // Keeps the upper four bits, which come from the ownership runs, and adds the byte of
          // the message: 0x20 with 0x03 becomes 0x23. Rectangles and runs can therefore arrive in
          // either order.
          state = r.U8() | (state & 0xF0);
        }
      }
    }
    return r.Ok() ? RC_NONE : RC_MISSING_INFO;
  }
  int ReadRuns(CWireReader& r) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Answered before a byte is used up or a state changed, so the same message can be processed
    // again once the block list is there.
    if (m_blocks.empty()) return RC_POSTPONED;
    r.U8();
    const size_t blocks = r.CapCount(r.U8(), 3);
    for (size_t i = 0; i < blocks && r.Ok(); ++i) {
      const int a = r.U8(), b = r.U8();
      // Marked ahead of its runs, so a block that has no runs also counts as received. The index
      // adds a block that the list did not name.
      m_blocks[{a, b}] = true;
      const size_t runs = r.CapCount(r.U8(), 3);
      for (size_t k = 0; k < runs && r.Ok(); ++k) {
        const int c = r.U8(), d0 = r.U8();
        const size_t n = r.CapCount(r.U8(), 1);
        for (size_t j = 0; j < n; ++j) {
          // A run lies along d: its cell j is at d0 + j, so d0 = 5 with three bytes covers d 5, 6
          // and 7.
          int& state = m_states[Key(a, b, c, d0 + static_cast<int>(j))];
          // The counterpart to ReadRects: the lower four bits stay and the byte is added to them,
          // 0x03 with 0x20 giving 0x23.
          state = r.U8() | (state & 0x0F);
        }
      }
    }
    return r.Ok() ? RC_NONE : RC_MISSING_INFO;
  }

  CNation* m_nation;
  mutable std::mutex m_mutex;
  std::map<std::pair<int, int>, bool> m_blocks;
  std::map<std::tuple<int, int, int, int>, int> m_states;
  std::vector<int> m_codes;
  std::vector<Reply> m_replies;
  std::vector<std::pair<int, int>> m_centred;
  std::vector<std::string> m_cleared;
  // Atomic because the methods that count here do so without taking m_mutex.
  std::atomic<int> m_scanned{0}, m_disbanded{0};
};

// The application: keeps the commands it is given and the settings it is asked to write.
class RecordingApp final : public CDriftmantleApp {
 public:
  // Reading and writing agree on a length of 8 bytes: this reports 8 whatever the data are, and
  // the writer below fills 8 zeros from the offset, so its buffer needs that much room.
  int ReadServerFlags(const unsigned char*, int) override { return 8; }
  void WriteServerFlags(unsigned char* buffer, int offset) override { std::fill(buffer + offset, buffer + offset + 8, 0); }
  void OnCommand(int command, int) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_commands.push_back(command);
  }
  int WriteProfileString(const char* section, const char* entry, const char* value) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Section and entry are joined by a slash into one key, and a later write of the same entry
    // replaces the earlier value.
    m_profile[std::string(section) + "/" + entry] = value;
    return 1;
  }
  std::vector<int> Commands() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_commands;
  }
  std::map<std::string, std::string> Profile() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_profile;
  }

 private:
  mutable std::mutex m_mutex;
  std::vector<int> m_commands;
  std::map<std::string, std::string> m_profile;
};

}  // namespace linktest
