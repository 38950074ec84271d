#pragma once
// Menus: a list of entries (a text with its command id, or a separator) that a window shows as a
// pop-up. The layer uses them for a window's system menu (CWnd::GetSystemMenu), which it draws
// and tracks itself (MenuWindow.h).
#include <vector>

#include "platform/sys/CString.h"
#include "platform/ui/CObject.h"

// AppendMenu and the lookups.
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;

namespace plat::ui {

struct MenuEntry {
  UINT id = 0;  // 0 for a separator
  bool separator = false;
  CString text;  // '&' marks the mnemonic
};

struct MenuObject {
  std::vector<MenuEntry> entries;
};

}  // namespace plat::ui

using HMENU = plat::ui::MenuObject*;

class CMenu : public CObject {
  DECLARE_DYNAMIC(CMenu)

 public:
  CMenu() = default;
  ~CMenu() override;
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  HMENU m_hMenu = nullptr;
  operator HMENU() const { return m_hMenu; }  // NOLINT
  HMENU GetSafeHmenu() const { return m_hMenu; }

  // An empty menu held by this object until DestroyMenu or its destruction.
  BOOL CreatePopupMenu();
  BOOL DestroyMenu();

  // MF_STRING with an id and a text, or MF_SEPARATOR.
  BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
  // -1 when there is no menu.
  UINT GetMenuItemCount() const;
  // The id of the entry at a position: 0 for a separator, -1 when there is none.
  UINT GetMenuItemID(int nPos) const;
  // The text of an entry found by id (MF_BYCOMMAND) or position (MF_BYPOSITION); its length,
  // 0 (and an empty text) when there is no such entry.
  int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;

 private:
  const plat::ui::MenuEntry* Find(UINT nIDItem, UINT nFlags) const;
};
