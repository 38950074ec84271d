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
  const bool named = name && name->Length() > 0;
  // A cell the nation holds no record of is titled by who owns it, as the view tells it.
  if (!IsValidAddress(address) || (!record && !named)) return "No cell selected";
  if (named) return name->Text();
  return CString("Unnamed ") + address->Format();
}

CString CCellPaneWnd::OwnerLine(const CCellAddress* address, const CCell* record, const CCollectableString* name) {
  if (!IsValidAddress(address)) return CString();
  if (record) return kOwnCellOwner;
  return name ? CString(name->Text()) : CString();
}
