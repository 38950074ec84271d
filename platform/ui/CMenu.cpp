/*
 * Keeps a pop-up menu's entries in a heap object that the CMenu owns through m_hMenu. Until
 * CreatePopupMenu has made that object, appending and lookups fail, and both lookups by entry go
 * through Find.
 */
#include "platform/ui/CMenu.h"

IMPLEMENT_DYNAMIC(CMenu, CObject)

CMenu::~CMenu() { DestroyMenu(); }

BOOL CMenu::CreatePopupMenu() {
  // A menu already held is kept, since overwriting the pointer would leak it.
  if (m_hMenu) return FALSE;
  m_hMenu = new plat::ui::MenuObject;
  return TRUE;
}

BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  delete m_hMenu;
  m_hMenu = nullptr;
  return TRUE;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
  if (!m_hMenu) return FALSE;
  plat::ui::MenuEntry entry;
  if (nFlags & MF_SEPARATOR) {
    entry.separator = true;
  } else {
    entry.id = static_cast<UINT>(nIDNewItem);
    entry.text = lpszNewItem;
  }
  m_hMenu->entries.push_back(entry);
  return TRUE;
}

UINT CMenu::GetMenuItemCount() const {
  return m_hMenu ? static_cast<UINT>(m_hMenu->entries.size()) : static_cast<UINT>(-1);
}

UINT CMenu::GetMenuItemID(int nPos) const {
  const plat::ui::MenuEntry* entry = Find(static_cast<UINT>(nPos), MF_BYPOSITION);
  return entry ? entry->id : static_cast<UINT>(-1);
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
  const plat::ui::MenuEntry* entry = Find(nIDItem, nFlags);
  rString = entry ? entry->text : CString();
  return rString.GetLength();
}

// The pointer goes into the vector, so it holds only until the next AppendMenu or DestroyMenu.
const plat::ui::MenuEntry* CMenu::Find(UINT nIDItem, UINT nFlags) const {
  if (!m_hMenu) return nullptr;
  const auto& entries = m_hMenu->entries;
  // A position of -1 arrives as the largest UINT and so fails the range test.
  if (nFlags & MF_BYPOSITION) return nIDItem < entries.size() ? &entries[nIDItem] : nullptr;
  for (const plat::ui::MenuEntry& entry : entries) {
    // Separators carry id 0, so a search for id 0 must pass over them.
    if (!entry.separator && entry.id == nIDItem) return &entry;
  }
  return nullptr;
}
