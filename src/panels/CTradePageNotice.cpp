/*
 * Turns selections, typed numbers and button presses on one trade tab into a list of orders.
 * OnPageActivate fills the available list once, OnPanelEvent sends control events to their
 * handlers, and GetResult hands out the orders. Row i of a list control stands for element i of
 * m_entries or m_orders, so a list and its rows must change together. Making an order moves units
 * out of its entry and taking it back returns them, except for a science, whose entry keeps its
 * levels. m_editedOrder decides whether typing changes an existing order or prepares a new one.
 */
#include "panels/CTradePageNotice.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>

#include "model/CAdvisor.h"
#include "model/CDefinition.h"
#include "model/CGoodsInfo.h"
#include "model/CNation.h"
#include "model/CScienceDef.h"
#include "model/CStockRecord.h"
#include "panels/CTradePage.h"
#include "panels/PanelResource.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CListCtrl.h"
#include "model/CScreenServices.h"
#include "widgets/KindIcons.h"

namespace {

constexpr int kMaxScienceUnits = 255;  // a science travels as one byte of levels
// The largest 32-bit signed integer, kept as a double so that a sum beyond it can be compared
// without overflowing.
constexpr double kLargestTotal = 2147483647.0;
constexpr const char* kCannotTrade = "This item cannot be traded yet.";

// Null for a null entry, and also for an entry whose definition is missing or is no goods, so
// callers need just one test.
const CGoodsInfo* TradeGoodsOf(const CStockEntry* entry) {
  return entry ? dynamic_cast<const CGoodsInfo*>(entry->m_definition) : nullptr;
}

// Kind 0 stands for an entry without goods.
int TradeKindOf(const CStockEntry* entry) {
  const CGoodsInfo* goods = TradeGoodsOf(entry);
  return goods ? goods->GetKind() : 0;
}

// Strips spaces and tabs at both ends. Text of nothing else gives an empty string, which both
// parsers below reject.
std::string TrimmedText(const CString& text) {
  const std::string& s = text.str();
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// A whole decimal integer with an optional sign; nothing for any other text or one that an int
// does not hold.
std::optional<int> ParseTradeUnits(const CString& text) {
  const std::string s = TrimmedText(text);
  const size_t i = !s.empty() && (s[0] == '-' || s[0] == '+') ? 1 : 0;
  // i is where the digits must start, so this turns away an empty text and a lone sign as well as
  // any other character.
  if (s.size() <= i || s.find_first_not_of("0123456789", i) != std::string::npos) return std::nullopt;
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would reject
  // a good number.
  errno = 0;
  const long long value = std::strtoll(s.c_str(), nullptr, 10);
  // long long is wider than int: "3000000000" converts without ERANGE and is stopped by the
  // comparison with INT_MAX.
  if (errno == ERANGE || value < INT_MIN || value > INT_MAX) return std::nullopt;
  return static_cast<int>(value);
}

// A decimal number: digits with at most one point and an optional sign. No exponent, no
// "nan" or "inf", nothing that does not fit a float.
std::optional<double> ParseTradePrice(const CString& text) {
  const std::string s = TrimmedText(text);
  const size_t i = !s.empty() && (s[0] == '-' || s[0] == '+') ? 1 : 0;
  const std::string number = s.substr(std::min(i, s.size()));
  const size_t point = number.find('.');
  const bool digits = number.find_first_of("0123456789") != std::string::npos;
  // At least one digit is required, so "." fails while ".5" and "5." pass; "1.2.3" fails on its
  // second point.
  if (!digits || number.find_first_not_of("0123456789.") != std::string::npos ||
      (point != std::string::npos && number.find('.', point + 1) != std::string::npos)) {
    return std::nullopt;
  }
  const double value = std::strtod(s.c_str(), nullptr);
  // The bound lies just under the largest float, so the later casts of a price to float stay
  // finite.
  if (!std::isfinite(value) || std::fabs(value) > 3.4e38) return std::nullopt;
  return value;
}

}  // namespace

// Takes the entries out of the record and deletes the record here, so the caller must not use data
// afterwards. A null record leaves an empty list, because the other methods use m_entries without
// a null test.
CTradePageNotice::CTradePageNotice(int kind, TradePageData* data, CScreenServices* services, CNation* nation,
                                   CAdvisor* advisor)
    : m_kind(kind), m_services(services), m_nation(nation), m_advisor(advisor) {
  if (data) m_entries = std::move(data->entries);
  delete data;
  if (!m_entries) m_entries.reset(new COwningList(1));
}

CTradePageNotice::~CTradePageNotice() = default;

// The result points to the page's own list, which stays owned here and is valid until
// DestroyPanel. Once a first order was made the list exists, so taking all orders back leaves an
// empty list, not null.
void* CTradePageNotice::GetResult() {
  m_result.orders = m_orders.get();
  m_result.accepted = m_state == STATE_ACCEPTED ? 1 : 0;
  return &m_result;
}

// The result's pointer is cleared along with the list it points to, so a result fetched earlier
// does not keep a dangling one. m_entries is null afterwards, and the handlers expect a list.
void CTradePageNotice::DestroyPanel() {
  CPageNotice::DestroyPanel();
  m_result.orders = nullptr;
  m_entries.reset();
  m_orders.reset();
}

// ---- Texts and controls ----

CString CTradePageNotice::OwnStockText(const CStockEntry& entry) {
  const CGoodsInfo* goods = TradeGoodsOf(&entry);
  CString text;
  // With 12 units, an offer of 1.5 and a limit of 1 the row ends in "[12, 1.50/1.00]".
  text.Format("%s [%d, %1.2f/%1.2f]", goods ? goods->GetName() : "", entry.m_count,
              static_cast<double>(entry.m_offerPrice), static_cast<double>(entry.m_limitPrice));
  return text;
}

CString CTradePageNotice::MarketOfferText(const CStockEntry& entry) {
  const CGoodsInfo* goods = TradeGoodsOf(&entry);
  CString text;
  text.Format("%s [%d/%1.2f by %s]", goods ? goods->GetName() : "", entry.m_count,
              static_cast<double>(entry.m_offerPrice), entry.m_traderName.Text().c_str());
  return text;
}

// For goods other than a science MakeOrder parses this text back, so digits past the second are
// lost: a suggested 0.804 is ordered at 0.80.
CString CTradePageNotice::Price(double value) {
  CString text;
  text.Format("%1.2f", value);
  return text;
}

CListCtrl* CTradePageNotice::Available() const { return m_page ? m_page->Available() : nullptr; }

CListCtrl* CTradePageNotice::Orders() const { return m_page ? m_page->Orders() : nullptr; }

// The search starts before the first row. -1 means no selection or no list, so callers need not
// test the list first.
int CTradePageNotice::Selected(CListCtrl* list) const { return list ? list->GetNextItem(-1, LVNI_SELECTED) : -1; }

// Uses the row number as the index into m_entries, which holds because rows are inserted in entry
// order and refreshed at their own index.
CStockEntry* CTradePageNotice::SelectedEntry() const {
  const int sel = Selected(Available());
  return sel < 0 ? nullptr : static_cast<CStockEntry*>(m_entries->at(static_cast<size_t>(sel)));
}

// Without a page or the control, this and the next three helpers do nothing; GetText then gives an
// empty text, which both parsers reject.
void CTradePageNotice::SetText(UINT id, const CString& text) {
  if (CWnd* control = m_page ? m_page->GetDlgItem(id) : nullptr) control->SetWindowText(text);
}

CString CTradePageNotice::GetText(UINT id) const {
  CString text;
  if (CWnd* control = m_page ? m_page->GetDlgItem(id) : nullptr) control->GetWindowText(text);
  return text;
}

void CTradePageNotice::Show(UINT id, bool show) {
  if (CWnd* control = m_page ? m_page->GetDlgItem(id) : nullptr) control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CTradePageNotice::Enable(UINT id, bool enable) {
  if (CWnd* control = m_page ? m_page->GetDlgItem(id) : nullptr) control->EnableWindow(enable);
}

// Selects the whole text, so the first digit typed replaces the number already there.
void CTradePageNotice::FocusUnits() {
  auto* units = m_page ? dynamic_cast<CEdit*>(m_page->GetDlgItem(IDC_TRADE_UNITS)) : nullptr;
  if (!units) return;
  units->SetFocus();
  units->SetSel(0, -1);
}

void CTradePageNotice::InsertRow(CListCtrl* list, int index, const CStockEntry& entry, const CString& text) {
  if (list) list->InsertItem(index, text, GetKindImageIndex(TradeKindOf(&entry)));
}

// The advisor is told 1 for buying and 0 for selling. Its answer may be negative, which
// OnAvailableSelected takes as not tradable.
float CTradePageNotice::ValueOf(const CScienceDef* science, int levels) const {
  if (m_kind == TPK_RECALL || levels < 1 || !m_advisor) return 0.0f;
  return m_advisor->EstimateValue(science, levels, m_kind == TPK_BUY ? 1 : 0);
}

// Returns true so that a handler can refuse and leave in one statement, with the same result as
// after a success.
bool CTradePageNotice::Refuse(const char* text) {
  if (m_services) m_services->ShowError(text);
  return true;
}

// ---- Filling ----

void CTradePageNotice::OnPageActivate() {
  // The list is filled on the first activation only; filling it again would append every row a
  // second time and break the match of rows and entries.
  if (!m_activated && m_page) {
    m_activated = true;
    SetText(IDC_TRADE_ORDERS_LABEL, m_kind == TPK_BUY ? "&Buying:" : m_kind == TPK_SELL ? "&Selling:" : "&Recalling:");
    FillAvailableList();
    if (m_kind == TPK_RECALL) {
      for (UINT id : {IDC_TRADE_OFFER_LABEL, IDC_TRADE_OFFER, IDC_TRADE_LIMIT_LABEL, IDC_TRADE_LIMIT}) Show(id, false);
    }
  }
  if (m_page) m_page->SetFocus();
}

// Appends the rows in the order of m_entries. Own stock keeps its text in m_labelA, market offers
// keep theirs in m_labelB.
void CTradePageNotice::FillAvailableList() {
  if (m_services) m_services->SetStatusText("Processing market info...", false);
  CListCtrl* list = Available();
  for (RWCollectable* member : *m_entries) {
    auto* entry = static_cast<CStockEntry*>(member);
    if (m_kind == TPK_SELL) {
      // The arguments are evaluated before InsertRow tests the list, so the row count needs its
      // own null test.
      entry->m_labelA = CCollectableString(OwnStockText(*entry));
      InsertRow(list, list ? list->GetItemCount() : 0, *entry, entry->m_labelA.Text());
    } else {
      entry->m_labelB = CCollectableString(MarketOfferText(*entry));
      InsertRow(list, list ? list->GetItemCount() : 0, *entry, entry->m_labelB.Text());
    }
  }
  if (m_services) m_services->SetStatusText("", false);
}

// Puts the row back at the same index, so later rows still match their entries. On the Buy and
// Recall pages the trader's name leaves the row, since the own-stock form has no place for it.
void CTradePageNotice::RefreshAvailableRow(int index) {
  auto* entry = static_cast<CStockEntry*>(m_entries->at(static_cast<size_t>(index)));
  CListCtrl* list = Available();
  if (!entry || !list) return;
  list->DeleteItem(index);
  entry->m_labelA = CCollectableString(OwnStockText(*entry));
  InsertRow(list, index, *entry, entry->m_labelA.Text());
}

// ---- Events ----

bool CTradePageNotice::OnPanelEvent(const PanelEvent* event) {
  if (!CPageNotice::OnPanelEvent(event)) return false;
  if (!event) return true;
  switch (event->id) {
    case IDC_TRADE_AVAILABLE:
      return event->kind == PanelEvent::SELECTION_CHANGED ? OnAvailableSelected() : true;
    case IDC_TRADE_ORDERS:
      return event->kind == PanelEvent::SELECTION_CHANGED ? OnOrderSelected() : true;
    case IDC_TRADE_UNITS:
      // The same field serves two purposes: with an order being edited its units change, otherwise
      // a selected science gets a new price.
      return m_editedOrder >= 0 ? OnOrderEdited() : OnUnitsChanged();
    case IDC_TRADE_OFFER:
    case IDC_TRADE_LIMIT:
      // With no order being edited the prices are left alone until MakeOrder reads them.
      return m_editedOrder >= 0 ? OnOrderEdited() : true;
    case IDC_TRADE_MAKE:
      return MakeOrder();
    case IDC_TRADE_UNMAKE:
      return TakeOrderBack();
    default:
      return true;
  }
}

bool CTradePageNotice::OnAvailableSelected() {
  Enable(IDC_TRADE_MAKE, true);
  CStockEntry* entry = SelectedEntry();
  // Must come before the fields are written, since a change event arriving during an edit would be
  // applied to that order. When nothing is selected the edited order stays; the zeros written
  // below cannot alter it, as OnOrderEdited takes positive numbers only.
  if (entry) m_editedOrder = -1;
  if (!entry) {
    SetText(IDC_TRADE_UNITS, "0");
    SetText(IDC_TRADE_OFFER, Price(0.0));
    SetText(IDC_TRADE_LIMIT, Price(0.0));
    return true;
  }
  const CGoodsInfo* goods = TradeGoodsOf(entry);
  CString units;
  // A science is offered with all its levels at one price. The offer field is hidden but gets the
  // same value as the limit, and the limit's label says so.
  if (goods && goods->GetKind() == GOODS_SCIENCE) {
    units.Format("%d", entry->m_count);
    SetText(IDC_TRADE_UNITS, units);
    if (m_kind == TPK_RECALL) Enable(IDC_TRADE_UNITS, false);
    float value = ValueOf(dynamic_cast<const CScienceDef*>(entry->m_definition), entry->m_count);
    // A negative value blocks the button that makes the order; the Enable at the top lifts this at
    // the next selection.
    if (value < 0.0f) {
      Enable(IDC_TRADE_MAKE, false);
      value = 0.0f;
    }
    SetText(IDC_TRADE_UNITS_LABEL, "&Sci Lvl:");
    Show(IDC_TRADE_OFFER_LABEL, false);
    Show(IDC_TRADE_OFFER, false);
    SetText(IDC_TRADE_LIMIT_LABEL, "&Fixed Price:");
    SetText(IDC_TRADE_OFFER, Price(value));
    SetText(IDC_TRADE_LIMIT, Price(value));
  } else {
    // Suggests half of the units, rounded up: 7 gives 4 and 1 gives 1.
    units.Format("%d", (entry->m_count + 1) / 2);
    SetText(IDC_TRADE_UNITS, units);
    const double base = goods ? goods->GetUnitValue() : 0.0;
    // A seller starts above the limit and a buyer below it. For a unit value of 10 selling
    // suggests offer 15 and limit 10, buying offer 8 and limit 12.
    const double offer = m_kind == TPK_SELL ? base * 1.5 : m_kind == TPK_BUY ? base * 0.8 : 0.0;
    const double limit = m_kind == TPK_SELL ? base : m_kind == TPK_BUY ? base * 1.2 : 0.0;
    SetText(IDC_TRADE_OFFER, Price(offer));
    SetText(IDC_TRADE_LIMIT, Price(limit));
    SetText(IDC_TRADE_UNITS_LABEL, "&Units:");
    // Undoes the hiding done for a science. On the Recall page the price fields stay hidden.
    if (m_kind != TPK_RECALL) {
      Show(IDC_TRADE_OFFER_LABEL, true);
      Show(IDC_TRADE_OFFER, true);
    }
    SetText(IDC_TRADE_LIMIT_LABEL, "&Limit Price:");
  }
  FocusUnits();
  return true;
}

bool CTradePageNotice::OnOrderSelected() {
  const int sel = Selected(Orders());
  if (sel < 0) return true;
  if (m_kind == TPK_RECALL) Enable(IDC_TRADE_UNITS, false);
  m_editedOrder = -1;
  // A selected row means m_orders exists, because MakeOrder creates the list before it inserts the
  // first row.
  auto* order = static_cast<CStockEntry*>(m_orders->at(static_cast<size_t>(sel)));
  // A purchase or sale of goods other than a science is changed where it stands: the fields
  // show it, and what is typed into them is taken.
  if (m_kind != TPK_RECALL && TradeKindOf(order) != GOODS_SCIENCE) {
    CString units;
    units.Format("%d", order->m_count);
    SetText(IDC_TRADE_UNITS, units);
    SetText(IDC_TRADE_OFFER, Price(order->m_offerPrice));
    SetText(IDC_TRADE_LIMIT, Price(order->m_limitPrice));
    // Set after all three fields show the order, so no mix of old and new values is taken for an
    // edit.
    m_editedOrder = sel;
  }
  FocusUnits();
  return true;
}

// Works out the changed order from all three fields and checks it in full before totals, entry and
// rows follow. A refusal leaves the order as it was.
bool CTradePageNotice::OnOrderEdited() {
  // The cast turns -1 into a huge number, so this also stops a call with no order being edited.
  if (!m_orders || static_cast<size_t>(m_editedOrder) >= m_orders->entries()) return true;
  auto* order = static_cast<CStockEntry*>(m_orders->at(static_cast<size_t>(m_editedOrder)));
  const int from = SourceOf(*order);
  const std::optional<int> typed = ParseTradeUnits(GetText(IDC_TRADE_UNITS));
  const std::optional<double> typedOffer = ParseTradePrice(GetText(IDC_TRADE_OFFER));
  const std::optional<double> typedLimit = ParseTradePrice(GetText(IDC_TRADE_LIMIT));
  // Half typed is no order yet: the order keeps what it had until the fields make one.
  if (from < 0 || !typed || !typedOffer || !typedLimit || *typed <= 0 || *typedOffer <= 0.0 || *typedLimit <= 0.0)
    return true;
  auto* entry = static_cast<CStockEntry*>(m_entries->at(static_cast<size_t>(from)));
  // The order's own units count as available again: with 6 left and 4 ordered, typing 12 orders 10
  // and leaves 0, typing 3 leaves 7.
  const int available = entry->m_count + order->m_count;
  const int units = std::min(*typed, available);
  const float offer = static_cast<float>(*typedOffer);
  const float limit = static_cast<float>(*typedLimit);
  // Takes the order's old share out and puts the new one in. With a total of 1000, going from 4
  // units at 1.50 to 5 at 2.00 gives 1000 - 600 + 1000 = 1400.
  const double offerTotal = m_offerTotal - order->m_count * 100.0 * order->m_offerPrice + units * 100.0 * offer;
  const double limitTotal = m_limitTotal - order->m_count * 100.0 * order->m_limitPrice + units * 100.0 * limit;
  if (offerTotal > kLargestTotal || limitTotal > kLargestTotal) {
    return Refuse("This transaction is too big! Try buying/selling fewer units.");
  }
  const int oldUnits = order->m_count;
  const float oldOffer = order->m_offerPrice;
  const float oldLimit = order->m_limitPrice;
  // CanAfford judges the whole list, so the order is changed first and put back from the saved
  // values if the answer is no.
  order->m_count = units;
  order->m_offerPrice = offer;
  order->m_limitPrice = limit;
  if (m_kind == TPK_BUY && m_advisor && !m_advisor->CanAfford(*m_orders)) {
    order->m_count = oldUnits;
    order->m_offerPrice = oldOffer;
    order->m_limitPrice = oldLimit;
    return Refuse("You do not have enough resource points to buy these item(s)");
  }
  m_offerTotal = offerTotal;
  m_limitTotal = limitTotal;
  entry->m_count = available - units;
  order->m_labelA = CCollectableString(OwnStockText(*order));
  // Rows are rewritten in place: the player is still typing, and the selections stay.
  if (CListCtrl* list = Orders()) list->SetItemText(m_editedOrder, 0, order->m_labelA.Text());
  entry->m_labelA = CCollectableString(OwnStockText(*entry));
  if (CListCtrl* list = Available()) list->SetItemText(from, 0, entry->m_labelA.Text());
  TellCut(*typed, units);
  return true;
}

int CTradePageNotice::SourceOf(const CStockEntry& order) const {
  // Market offers are told apart by their ids: two nations may offer the same goods. The
  // nation's own stock has one entry for each kind of goods.
  for (size_t i = 0; i < m_entries->entries(); ++i) {
    auto* entry = static_cast<CStockEntry*>(m_entries->at(i));
    // MakeOrder copies the id on the Buy and Recall pages only, so on the Sell page the
    // definitions are compared; an entry without one does not match.
    const bool same = m_kind != TPK_SELL ? entry->m_orderId == order.m_orderId
                                         : entry->m_definition && entry->m_definition->isEqual(order.m_definition);
    if (same) return static_cast<int>(i);
  }
  return -1;
}

void CTradePageNotice::TellCut(int typed, int units) {
  if (typed <= units || !m_services) return;
  CString text;
  text.Format("Only %d available: the order takes them all.", units);
  m_services->SetStatusText(text, false);
}

// Keeps the fixed price of a selected science in step with the level being typed. The prices of
// other goods do not depend on the units.
bool CTradePageNotice::OnUnitsChanged() {
  CStockEntry* entry = SelectedEntry();
  if (!entry) {
    SetText(IDC_TRADE_OFFER, Price(0.0));
    SetText(IDC_TRADE_LIMIT, Price(0.0));
    return true;
  }
  if (TradeKindOf(entry) != GOODS_SCIENCE) return true;
  const auto* science = dynamic_cast<const CScienceDef*>(entry->m_definition);
  // Text that is no number counts as 0, for which ValueOf gives 0. Typing 300 with 280 levels on
  // offer gives 255.
  const int levels = std::min({ParseTradeUnits(GetText(IDC_TRADE_UNITS)).value_or(0), entry->m_count, kMaxScienceUnits});
  const bool known = science && m_nation && m_nation->IsScienceKnown(science->m_id);
  // A missing nation makes known false, so m_nation is not touched here. A buyer sees a price only
  // for a level above the nation's own: at level 5, typing 5 shows 0.00.
  if (!known || (m_kind == TPK_BUY && m_nation->GetScienceLevel(science->m_id) >= levels)) {
    SetText(IDC_TRADE_OFFER, Price(0.0));
    SetText(IDC_TRADE_LIMIT, Price(0.0));
    return true;
  }
  const double value = std::ceil(static_cast<double>(ValueOf(science, levels)));
  SetText(IDC_TRADE_OFFER, Price(value));
  SetText(IDC_TRADE_LIMIT, Price(value));
  return true;
}

// Checks knowledge, units, prices and totals before it creates anything, and affordability before
// the entry loses units, so a refused order leaves entry, rows and totals unchanged.
bool CTradePageNotice::MakeOrder() {
  const int sel = Selected(Available());
  CStockEntry* entry = SelectedEntry();
  if (!entry) return false;
  const CGoodsInfo* goods = TradeGoodsOf(entry);
  const int kind = goods ? goods->GetKind() : 0;
  const int id = goods ? goods->GetId() : 0;
  if (m_kind == TPK_BUY && m_nation) {
    const bool known = kind == GOODS_ITEM       ? m_nation->IsItemKnown(id) != 0
                       : kind == GOODS_RESOURCE ? m_nation->IsResourceKnown(id) != 0
                       : kind == GOODS_SCIENCE  ? m_nation->IsScienceKnown(id) != 0
                                                : true;
    if (!known) return Refuse("Your scientists aren't sure what it is or how to use it!");
  }
  const std::optional<int> typed = ParseTradeUnits(GetText(IDC_TRADE_UNITS));
  // Missing or unreadable units become 0 and are refused below; too many are cut to what the entry
  // has.
  int units = std::min(typed.value_or(0), entry->m_count);
  if (kind == GOODS_SCIENCE) units = std::min(units, kMaxScienceUnits);
  if (!goods || units <= 0) return Refuse(kCannotTrade);
  double offer = 0.0;
  double limit = 0.0;
  if (kind == GOODS_SCIENCE) {
    if (m_kind == TPK_BUY && m_nation && m_nation->GetScienceLevel(id) >= units) {
      return Refuse("The nation has already reached this science level!");
    }
    // The price fields are not read for a science; its value is worked out anew for the levels
    // ordered.
    offer = limit = ValueOf(dynamic_cast<const CScienceDef*>(entry->m_definition), units);
  } else if (m_kind != TPK_RECALL) {
    const std::optional<double> typedOffer = ParseTradePrice(GetText(IDC_TRADE_OFFER));
    const std::optional<double> typedLimit = ParseTradePrice(GetText(IDC_TRADE_LIMIT));
    if (!typedOffer || !typedLimit || *typedOffer <= 0.0 || *typedLimit <= 0.0) return Refuse(kCannotTrade);
    // Rounded to float here, so the totals use exactly the price the order stores and
    // TakeOrderBack subtracts the same amount.
    offer = static_cast<float>(*typedOffer);
    limit = static_cast<float>(*typedLimit);
  }
  // 10 units at 1.50 add 1500 to the total.
  const double offerAmount = units * 100.0 * offer;
  const double limitAmount = units * 100.0 * limit;
  if (m_kind != TPK_RECALL && (m_offerTotal + offerAmount > kLargestTotal || m_limitTotal + limitAmount > kLargestTotal)) {
    return Refuse("This transaction is too big! Try buying/selling fewer units.");
  }
  auto* order = new (std::nothrow) CStockEntry;
  if (!order) return true;
  order->m_definition = entry->m_definition;
  order->m_count = units;
  order->m_offerPrice = static_cast<float>(offer);
  order->m_limitPrice = static_cast<float>(limit);
  // SourceOf finds the entry again by this id.
  if (m_kind != TPK_SELL) order->m_orderId = entry->m_orderId;
  if (m_kind == TPK_RECALL) order->m_traderName = entry->m_traderName;
  if (!m_orders) m_orders.reset(new COwningList(16));
  m_orders->append(order);
  // The new order must be in the list to be judged with the others. On refusal it is taken out and
  // then deleted here.
  if (m_kind == TPK_BUY && m_advisor && !m_advisor->CanAfford(*m_orders)) {
    m_orders->removeLast();
    delete order;
    return Refuse("You do not have enough resource points to buy these item(s)");
  }
  order->m_labelA = CCollectableString(OwnStockText(*order));
  if (CListCtrl* list = Orders()) InsertRow(list, list->GetItemCount(), *order, order->m_labelA.Text());
  if (m_kind != TPK_RECALL) {
    m_offerTotal += offerAmount;
    m_limitTotal += limitAmount;
  }
  // Ordering a science uses up none of its levels; TakeOrderBack leaves them alone for the same
  // reason.
  if (kind != GOODS_SCIENCE) entry->m_count = std::max(entry->m_count - units, 0);
  RefreshAvailableRow(sel);
  m_editedOrder = -1;
  SetText(IDC_TRADE_UNITS, "0");
  SetText(IDC_TRADE_OFFER, Price(0.0));
  SetText(IDC_TRADE_LIMIT, Price(0.0));
  // Clears an earlier message first, so that it does not wipe out the one TellCut may write.
  if (m_services) m_services->SetStatusText("", false);
  TellCut(typed.value_or(0), units);
  return true;
}

bool CTradePageNotice::TakeOrderBack() {
  const int sel = Selected(Orders());
  if (sel < 0 || !m_orders || static_cast<size_t>(sel) >= m_orders->entries()) return false;
  auto* order = static_cast<CStockEntry*>(m_orders->at(static_cast<size_t>(sel)));
  // Every order was made of an entry of this page.
  const int from = SourceOf(*order);
  // Removing an order shifts the later ones down, so a kept index would point to a different
  // order.
  m_editedOrder = -1;
  Orders()->DeleteItem(sel);
  // Only takes the order out of the list; it is still read below and deleted at the end.
  m_orders->removeAt(static_cast<size_t>(sel));
  if (m_kind != TPK_RECALL) {
    m_offerTotal -= order->m_count * 100.0 * order->m_offerPrice;
    m_limitTotal -= order->m_count * 100.0 * order->m_limitPrice;
  }
  if (from >= 0) {
    auto* entry = static_cast<CStockEntry*>(m_entries->at(static_cast<size_t>(from)));
    // An entry with 6 units left gets 10 again when an order of 4 is taken back.
    if (TradeKindOf(entry) != GOODS_SCIENCE) entry->m_count += order->m_count;
    RefreshAvailableRow(from);
  }
  delete order;
  return true;
}
