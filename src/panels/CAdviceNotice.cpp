/*
 * Shows an advisor's event in a panel and lets the user switch to the advice and back. The
 * constructor moves the texts and the cell out of the record, CreatePanel shows them, and
 * OnPanelEvent answers the two buttons while the panel is open.
 */
#include "panels/CAdviceNotice.h"

#include "panels/CAdviceDialog.h"
#include "panels/PanelResource.h"
#include "model/CScreenServices.h"

namespace {

constexpr const char* kAskAdvisor = "&Ask advisor";
constexpr const char* kShowEvent = "&Show event";

}  // namespace

CAdviceNotice::CAdviceNotice(CImage*, CScreenServices* services, AdviceData* data)
    : m_services(services) {
  // Owns the record from here on, so it is freed on both ways out. The picture is copied as a
  // plain pointer and is not deleted here.
  std::unique_ptr<AdviceData> record(data);
  if (!record) return;
  m_eventText = std::move(record->eventText);
  m_adviceText = std::move(record->adviceText);
  m_pictureName = std::move(record->pictureName);
  m_picture = record->picture;
  m_cell = std::move(record->cell);
}

CAdviceNotice::~CAdviceNotice() {
  if (m_dialog) DestroyPanel();
}

SIZE* CAdviceNotice::GetPanelSize(SIZE* out) {
  *out = SIZE{0, 140};
  return out;
}

void CAdviceNotice::CreatePanel(CWnd* pane, CFont* font) {
  m_font = font;
  m_dialog = CPanelDialog::Open(std::make_unique<CAdviceDialog>(pane), pane);
  if (!m_dialog) return;
  // A cell with a negative coordinate has no place to go to, so the button is hidden.
  const bool onMap = m_cell && m_cell->m_c >= 0 && m_cell->m_d >= 0;
  if (CWnd* goThere = m_dialog->GetDlgItem(IDC_GO_THERE)) goThere->ShowWindow(onMap ? SW_SHOWNA : SW_HIDE);
  m_dialog->m_picture.DrawImageInWindow(m_picture, TRUE);
  if (m_adviceText.empty()) {
    if (CWnd* ask = m_dialog->GetDlgItem(IDC_ASK_ADVISOR)) ask->EnableWindow(FALSE);
  }
  ShowText(m_eventText);
}

// Needs an open panel; both callers check m_dialog first.
void CAdviceNotice::ShowText(const std::string& text) {
  m_dialog->m_message = text.c_str();
  m_dialog->UpdateData(FALSE);
}

bool CAdviceNotice::OnPanelEvent(const PanelEvent* event) {
  CNotice::OnPanelEvent(event);
  if (!m_dialog || !event) return true;
  if (event->id == IDC_ASK_ADVISOR) {
    CWnd* ask = m_dialog->GetDlgItem(IDC_ASK_ADVISOR);
    CString label;
    if (ask) ask->GetWindowText(label);
    // The button's caption is the only record of which text is showing: "&Ask advisor" means the
    // event is.
    const bool showAdvice = label == kAskAdvisor;
    if (ask) ask->SetWindowText(showAdvice ? kShowEvent : kAskAdvisor);
    ShowText(showAdvice ? m_adviceText : m_eventText);
  } else if (event->id == IDC_GO_THERE && m_cell && m_services) {
    m_services->GoToCell(*m_cell, 1);
  }
  return true;
}

void CAdviceNotice::DestroyPanel() {
  m_cell.reset();
  m_pictureName.clear();
  CPanelDialog::Close(m_dialog);
}
