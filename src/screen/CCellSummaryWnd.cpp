/*
 * Turns a cell's record into a title, a text on its activity and a list of item icons. SetCell
 * does this under the pane's lock: it describes the record, refills m_contents and then updates
 * the dialog. The icon list calls back through GetStatistic and OnCommandHover with an entry's
 * index as its id, so m_values and m_pictures must stay in step with m_contents.
 */
#include "screen/CCellSummaryWnd.h"

#include <memory>

#include "model/CCell.h"
#include "model/CDefinition.h"
#include "model/CItemDef.h"
#include "model/CRangeTable.h"
#include "model/CStockRecord.h"
#include "panels/CCellSummaryDialog.h"
#include "panels/PaneDialogs.h"
#include "model/CScreenServices.h"

namespace {

constexpr int kIconRows = 4;
constexpr int kIconColumns = 1;
constexpr int kIconSize = 32;

// Names as running text: " a", " a and b", " a, b, and c".
CString JoinNames(const std::vector<CString>& names) {
  CString text;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i + 1 == names.size() && i > 0) text += " and";
    text += " ";
    text += names[i];
    // Commas appear only from three names on: for a, b and c the passes add " a,", " b," and " and
    // c".
    if (i + 1 < names.size() && names.size() > 2) text += ",";
  }
  return text;
}

// A missing record or definition gives an empty name, so callers need no null test of their own.
const char* NameOf(const CStockRecord* record) {
  return record && record->m_definition ? record->m_definition->Name() : "";
}

}  // namespace

CCellSummaryWnd::CCellSummaryWnd(CScreenServices* services) : m_services(services) { Init(nullptr, false); }

CCellSummaryWnd::~CCellSummaryWnd() {
  // The icon list asks this pane for counts until its window goes.
  if (m_hWnd) DestroyWindow();
  m_contents.clearAndDestroy();
}

CCellSummaryDialog* CCellSummaryWnd::GetDialog() {
  if (m_dialog && !IsWindow(m_dialog)) m_dialog = nullptr;
  return m_dialog;
}

void CCellSummaryWnd::CreatePanel(CWnd* parent) {
  auto dialog = std::make_unique<CCellSummaryDialog>(parent);
  dialog->m_countFont = GetPanelFont();
  m_dialog = OpenInPane(std::move(dialog), parent);
  m_panelCreated = m_dialog != nullptr;
}

CString CCellSummaryWnd::DescribeActivity(CCell& record) {
  std::vector<CString> mined;
  if (record.m_scrapMined > 0) mined.emplace_back("Scrap");
  for (int i = 0; i < record.DepositCount(); ++i) {
    const CStockRecord* deposit = record.DepositAt(i);
    // A deposit without workers is left out: the cell holds it but does not mine it.
    if (deposit && deposit->m_workers > 0) mined.emplace_back(NameOf(deposit));
  }
  // JoinNames begins with a blank, so none is needed after "Mining". Scrap and one worked deposit
  // called Iron give "Mining Scrap and Iron."
  CString text = mined.empty() ? CString("Nothing mined.") : CString("Mining") + JoinNames(mined) + ".";

  std::vector<CString> events;
  if (CRangeTable* running = record.Events()) {
    CIterator* walk = running->Iterate();
    while (walk && walk->HasMore()) events.emplace_back(NameOf(static_cast<CStockRecord*>(walk->Next())));
  }
  // The events are a sentence of their own, set off by a second blank as the other texts do.
  text += events.empty() ? CString(" No events.") : CString(" ") + JoinNames(events) + " in progress!";

  if (record.m_flags & CCell::IN_BATTLE) text += " Fighting battle!";
  return text;
}

void CCellSummaryWnd::SetCell(const CCellAddress* address, CCell* record, const CCollectableString* name) {
  CLockScope lock(m_lock);
  CCellPaneWnd::SetCell(address, record, name);
  CString activity;
  if (IsValidAddress(address) && record) activity = DescribeActivity(*record);
  // Done before the dialog is looked up, so m_contents follows the cell even while there is no
  // dialog.
  const bool hasItems = RefillItems(record);
  CCellSummaryDialog* dialog = GetDialog();
  if (!dialog) return;
  dialog->m_title = CellTitle(address, record, name);
  dialog->m_activity = activity;
  // "None" is said only of a record without items; with no cell or no record the line is empty.
  dialog->m_itemsLine = address && record ? (hasItems ? "Unused items: " : "Unused items: None") : "";
  dialog->UpdateData(FALSE);
}

bool CCellSummaryWnd::RefillItems(CCell* record) {
  // Destroys the previous cell's copies. The caller must hold m_lock, since this method takes no
  // lock and GetStatistic reads the same list.
  m_contents.clearAndDestroy();
  CCellSummaryDialog* dialog = GetDialog();
  if (record) record->CollectItems(m_contents);
  const int n = static_cast<int>(m_contents.entries());
  if (n == 0) {
    if (dialog) dialog->m_icons.Clear();
    return false;
  }
  m_values.resize(static_cast<size_t>(n));
  // Both vectors get their full size before their data pointers are handed out. A picture stays
  // null when the entry's definition is not a CItemDef or there are no services.
  m_pictures.assign(static_cast<size_t>(n), nullptr);
  for (int i = 0; i < n; ++i) {
    m_values[static_cast<size_t>(i)] = i;
    auto* item = dynamic_cast<CItemDef*>(static_cast<CStockRecord*>(m_contents.at(static_cast<size_t>(i)))->m_definition);
    if (item && m_services) m_pictures[static_cast<size_t>(i)] = m_services->LoadRequiredImage(item->m_pictureName.Text(), false);
  }
  if (dialog) {
    // m_values serves both as the entries' values and as their picture indexes. The pane is passed
    // twice, as the source of the counts and as the listener for hovers.
    dialog->m_icons.SetColumnItems(m_pictures.data(), kIconRows, kIconColumns, kIconSize, kIconSize, this, n,
                                   m_values.data(), m_values.data(), this);
  }
  return true;
}

int CCellSummaryWnd::GetStatistic(int id) {
  // Keeps a count from being read while SetCell is destroying and refilling the list.
  CLockScope lock(m_lock);
  if (id < 0 || static_cast<size_t>(id) >= m_contents.entries()) return 0;
  return static_cast<CStockRecord*>(m_contents.at(static_cast<size_t>(id)))->m_count;
}

void CCellSummaryWnd::OnCommandHover(int command) {
  CString text;
  {
    CLockScope lock(m_lock);
    if (command >= 0 && static_cast<size_t>(command) < m_contents.entries()) {
      text = NameOf(static_cast<CStockRecord*>(m_contents.at(static_cast<size_t>(command))));
    }
  }
  // The name was copied under the lock and is shown after its release, so the services are not
  // called with the lock held. A command outside the list clears the status line.
  if (m_services) m_services->SetStatusText(text.c_str(), false);
}
