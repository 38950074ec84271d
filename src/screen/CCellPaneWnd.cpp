#include "screen/CCellPaneWnd.h"

#include "model/CCollectableString.h"

CCellPaneWnd::~CCellPaneWnd() {
  // The panel dialog and its children go with the pane's window, while the pane still stands.
  if (m_hWnd) DestroyWindow();
}

void CCellPaneWnd::SetCell(const CCellAddress* address, CCell*, const CCollectableString*) {
  if (address) {
    m_address = *address;
  } else {
    m_address.Reset();
  }
}

CString CCellPaneWnd::CellTitle(const CCellAddress* address, const CCell* record, const CCollectableString* name) {
  if (!IsValidAddress(address) || !record) return "No cell selected";
  if (name && name->Length() > 0) return name->Text();
  return CString("Unnamed ") + address->Format();
}
