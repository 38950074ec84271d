/*
 * Shows the outcome of market orders as plain text. The constructor takes the record's contents,
 * CreatePanel opens the dialog and writes title and lines, and DestroyPanel drops the entries and
 * closes it. The notice type selects the wording throughout.
 */
#include "panels/CTradeResultsNotice.h"

#include <memory>

#include "model/CDefinition.h"
#include "model/CGoodsInfo.h"
#include "model/CStockRecord.h"
#include "panels/CTradeResultsDialog.h"

// The local owner frees the record on both paths. A null record leaves no entries and 0 points.
CTradeResultsNotice::CTradeResultsNotice(int type, TradeResultsData* data) : m_type(type) {
  std::unique_ptr<TradeResultsData> record(data);
  if (!record) return;
  m_entries = std::move(record->entries);
  m_diplomacyPoints = record->diplomacyPoints;
}

CTradeResultsNotice::~CTradeResultsNotice() {
  if (m_dialog) DestroyPanel();
}

SIZE* CTradeResultsNotice::GetPanelSize(SIZE* out) {
  *out = SIZE{0, 100};
  return out;
}

void CTradeResultsNotice::CreatePanel(CWnd* pane, CFont*) {
  m_dialog = CPanelDialog::Open(std::make_unique<CTradeResultsDialog>(pane), pane);
  if (m_dialog) FillResults();
}

// The entries go with the panel, so a panel created again would show just its title.
void CTradeResultsNotice::DestroyPanel() {
  m_entries.reset();
  CPanelDialog::Close(m_dialog);
}

CString CTradeResultsNotice::Title() const {
  if (m_type == NT_RECALL_RESULTS) return "Items recalled from global market";
  CString title;
  title.Format("Trade results (%d diplomacy points gained)", m_diplomacyPoints);
  return title;
}

CString CTradeResultsNotice::Line(const CStockEntry& entry) const {
  const auto* goods = dynamic_cast<const CGoodsInfo*>(entry.m_definition);
  const int kind = goods ? goods->GetKind() : 0;
  const int n = entry.m_count;
  const bool traded = n > 0;
  const char* verb = m_type == NT_SALE_RESULTS     ? "Sold "
                     : m_type == NT_PURCHASE_RESULTS ? (traded ? "Bought " : "Unable to buy ")
                                                     : (traded ? "Recalled " : "Unable to recall ");
  // Completes the failure wording, as in "Unable to buy any units of".
  CString amount = "any";
  if (traded) amount.Format("%d", n);
  const char* unit = kind == GOODS_ITEM ? " " : kind == GOODS_SCIENCE ? " levels of " : " units of ";
  // Only items take a plural ending: 1 has none, 2 adds "s".
  const char* plural = kind == GOODS_ITEM && n != 1 ? "s" : "";
  CString line = CString(verb) + amount + unit + (goods ? goods->GetName() : "") + plural;
  if (m_type == NT_RECALL_RESULTS) return line;
  CString price = " ";
  // A science is priced as a whole, other goods by the unit: "Bought 3 units of Iron at 1.20 from
  // [unknown]", where the last word stands for an empty party name.
  if (traded) price.Format(kind == GOODS_SCIENCE ? " for %1.2f" : " at %1.2f", static_cast<double>(entry.m_offerPrice));
  const CString& party = entry.m_traderName.Text();
  return line + price + (m_type == NT_SALE_RESULTS ? " to " : " from ") + (party.IsEmpty() ? "[unknown]" : party.c_str());
}

void CTradeResultsNotice::FillResults() {
  m_dialog->m_title.SetWindowText(Title());
  if (!m_entries) return;
  for (RWCollectable* member : *m_entries) m_dialog->m_lines.AddString(Line(*static_cast<CStockEntry*>(member)));
}
