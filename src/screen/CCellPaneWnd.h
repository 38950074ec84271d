#pragma once
// The base of the cell sub-panes that describe the cell the player selected: status, activities
// (summary) and terrain, one shown at a time in the cell panel. Each hosts its panel dialog and
// is handed the cell to show on the user-interface thread.
#include "model/CCellAddress.h"
#include "screen/CGamePanelWnd.h"

class CCell;
class CCollectableString;

class CCellPaneWnd : public CGamePanelWnd {
 public:
  // Gauge colours.
  static constexpr COLORREF kRed = PALETTERGB(255, 0, 0);
  static constexpr COLORREF kOrange = PALETTERGB(255, 128, 0);
  static constexpr COLORREF kDarkGreen = PALETTERGB(0, 128, 0);
  static constexpr COLORREF kBlue = PALETTERGB(0, 0, 240);

  ~CCellPaneWnd() override;

  // The cell (null: none) with its record and name (either may be null). The record is the
  // caller's copy and is read during the call only; the base keeps a copy of the address, state
  // byte included.
  virtual void SetCell(const CCellAddress* address, CCell* record, const CCollectableString* name);
  // Makes the pane's panel dialog in `parent`.
  virtual void CreatePanel(CWnd* parent) = 0;

  // Given and inside a block.
  static bool IsValidAddress(const CCellAddress* address) { return address && address->m_c >= 0 && address->m_d >= 0; }
  // "No cell selected" without a valid address, or with neither a record nor a name; else the
  // name when there is one, or "Unnamed " and the address.
  static CString CellTitle(const CCellAddress* address, const CCell* record, const CCollectableString* name);
  // Who owns a valid cell: the nation when it holds the cell's record, else the name given, by
  // which the view titles any other cell ("Owned by ..."); empty without a valid address.
  static CString OwnerLine(const CCellAddress* address, const CCell* record, const CCollectableString* name);
  static constexpr const char* kOwnCellOwner = "Owned by your nation";

 protected:
  CCellAddress m_address;
};
