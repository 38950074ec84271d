/*
 * Builds the spy report panel and answers with the cell to be spied on again. CreatePanel opens
 * the dialog, gathers the professions and items that are present into parallel vectors, hands them
 * to the contents list and then copies the report's figures into the dialog. The list gets this
 * object as its source and listener, and the values that reach GetStatistic and ShowName are
 * indexes into those vectors. DestroyPanel empties the vectors, so that a later CreatePanel starts
 * from nothing.
 */
#include "panels/CCellSpyInfoNotice.h"

#include "model/CDefinition.h"
#include "model/CItemDef.h"
#include "model/CStockRecord.h"
#include "model/CTerrainDef.h"
#include "panels/CCellSpyInfoDialog.h"
#include "panels/PanelResource.h"
#include "model/CScreenServices.h"

namespace {

constexpr int kContentsColumns = 4;
constexpr int kContentsRows = 2;
constexpr int kContentsCell = 32;
constexpr int kContentsStyle = OLS_BORDER | OLS_NOHIGHLIGHT;

// Tries the two kinds of definition that carry a picture name. Another kind, or null, gives an
// empty name, since dynamic_cast of a null pointer yields null.
const char* PictureNameOf(const CDefinition* definition) {
  if (const auto* profession = dynamic_cast<const CProfessionDef*>(definition)) return profession->m_pictureName.Text();
  if (const auto* item = dynamic_cast<const CItemDef*>(definition)) return item->m_pictureName.Text();
  return "";
}

}  // namespace

CCellSpyInfoNotice::CCellSpyInfoNotice(CellSpyInfoData* data, CScreenServices* services)
    : m_data(data), m_services(services) {}

CCellSpyInfoNotice::~CCellSpyInfoNotice() { DestroyPanel(); }

SIZE* CCellSpyInfoNotice::GetPanelSize(SIZE* out) {
  *out = SIZE{0, 185};
  return out;
}

void CCellSpyInfoNotice::CreatePanel(CWnd* pane, CFont* font) {
  m_dialog = CPanelDialog::Open(std::make_unique<CCellSpyInfoDialog>(pane), pane);
  m_panel = m_dialog;
  // Without a report the dialog stays open but unfilled, and m_contents gets no window, which
  // DestroyPanel allows for.
  if (!m_dialog || !m_data || !m_data->report) return;
  CCellSpyInfoDialog& d = *m_dialog;
  const CCellInfo& report = *m_data->report;

  // Professions first, then items; only what is there.
  std::vector<const char*> pictureNames;
  // One call appends to all three vectors or to none, so an index means the same entry in each of
  // them.
  auto add = [&](const CDefinition* definition, int count) {
    if (!definition || count <= 0) return;
    m_counts.push_back(count);
    m_names.push_back(definition->Name());
    pictureNames.push_back(PictureNameOf(definition));
  };
  // The shorter of the two vectors sets the limit, so a definition without a count is passed over.
  for (size_t i = 0; i < m_data->professions.size() && i < m_data->professionCounts.size(); ++i) {
    add(m_data->professions[i], m_data->professionCounts[i]);
  }
  for (size_t i = 0; i < m_data->items.size() && i < m_data->itemCounts.size(); ++i) add(m_data->items[i], m_data->itemCounts[i]);
  // Sized before LoadImages, which works on the raw array; the entries stay null when there are no
  // services.
  m_pictures.assign(m_counts.size(), nullptr);
  // An entry's value is its own index: with two professions and one item the values are 0, 1 and
  // 2, and 2 is the item.
  for (size_t i = 0; i < m_counts.size(); ++i) m_values.push_back(static_cast<int>(i));
  if (m_services && !pictureNames.empty()) m_services->LoadImages(m_pictures.data(), pictureNames.data(), static_cast<int>(pictureNames.size()));

  CRect place;
  if (CWnd* slot = d.GetDlgItem(IDC_CONTENTS_PLACE)) {
    slot->GetWindowRect(place);
    d.ScreenToClient(place);
  }
  const SIZE size =
      *COptionListCtrl::CalcSize(kContentsColumns, kContentsRows, kContentsCell, kContentsCell, kContentsStyle);
  m_contents.Init(size.cx, size.cy);
  m_contents.SetStyleFlag(kContentsStyle, 1);
  m_contents.SetBorderColour(PALETTERGB(128, 128, 128));
  m_contents.SetCountFont(font);
  if (m_contents.Create(&d)) {
    m_contents.SetWindowPos(nullptr, place.left, place.top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    if (!m_values.empty()) {
      m_contents.SetColumnItems(m_pictures.data(), kContentsRows, kContentsColumns, kContentsCell, kContentsCell, this,
                                static_cast<int>(m_values.size()), m_values.data(), m_values.data(), this);
    }
  }

  for (int i = 0; i < report.DepositCount(); ++i) {
    const CStockRecord* row = report.DepositAt(i);
    if (row && row->m_definition) d.m_resources.AddString(row->m_definition->Name());
  }
  for (const CString& line : report.GetHistory()) d.m_history.AddString(line);

  d.m_owner = report.GetOwnerName();
  // 255 counts as full morale and the division rounds down: 255 gives 100%, 128 gives 50%.
  d.m_morale.Format("%d%%", report.m_morale * 100 / 255);
  d.m_protection.Format("%d", report.m_protection);
  d.m_population.Format("%d", report.m_total);
  d.m_food.Format("%d", report.m_foodProduced);
  d.m_scrap.Format("%d", report.m_scrapMined);
  // Copies the strings set above into the dialog's controls; until then they exist only in the
  // members.
  d.UpdateData(FALSE);
}

bool CCellSpyInfoNotice::OnPanelEvent(const PanelEvent* event) {
  CNotice::OnPanelEvent(event);
  if (event && event->id == static_cast<int>(IDC_SPY_AGAIN) && m_data && m_data->report) {
    m_result.spyAgain = 1;
    m_result.cell = m_data->report->m_address;
    m_state = STATE_ACCEPTED;
  }
  return true;
}

void CCellSpyInfoNotice::DestroyPanel() {
  m_panel = nullptr;
  // The contents list is a child of the dialog and was given the vectors' storage, so its window
  // goes before both. The handle is tested because the list may not have been created, or may be
  // gone already when the destructor calls this again.
  if (m_contents.m_hWnd) m_contents.DestroyWindow();
  CPanelDialog::Close(m_dialog);
  m_counts.clear();
  m_names.clear();
  m_values.clear();
  m_pictures.clear();
}

int CCellSpyInfoNotice::GetStatistic(int value) {
  return value >= 0 && static_cast<size_t>(value) < m_counts.size() ? m_counts[static_cast<size_t>(value)] : 0;
}

void CCellSpyInfoNotice::ShowName(int value) {
  if (!m_services) return;
  if (value < 0 || static_cast<size_t>(value) >= m_names.size()) {
    m_services->SetStatusText(nullptr, false);
    return;
  }
  m_services->SetStatusText(m_names[static_cast<size_t>(value)], false);
}
