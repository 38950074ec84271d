#pragma once
// A menu shown as a pop-up: the layer draws its entries and tracks the mouse and the keyboard
// while it is open. One menu is open at a time; it holds the mouse capture and takes the keys
// (InputRouter), and closes on a choice, on Esc, on a press outside it, or when it loses the
// capture. A choice first closes the menu, then sends the owner the menu's command message
// with the entry's id, so what the owner opens then (a modal dialog) runs with the menu gone.
#include <vector>

#include "platform/ui/CMenu.h"
#include "platform/ui/CWnd.h"

namespace plat::ui {

constexpr const char* kMenuClass = "DmMenu";

class MenuWindow : public CWnd {
 public:
  // Opens the window's system menu just below its caption's icon; a choice comes back as
  // WM_SYSCOMMAND. Opened from the keyboard, the first entry is highlighted. False when the
  // window has no system menu.
  static bool OpenSystemMenu(CWnd* w, bool byKeyboard);
  // The menu open now, null when none.
  static MenuWindow* Current();

  // The entries as shown, and where each lies in client coordinates.
  const std::vector<MenuEntry>& Entries() const { return m_entries; }
  CRect EntryRect(int index) const;
  // The highlighted entry, -1 when none.
  int Highlighted() const { return m_highlight; }

  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;
  void OnRButtonDown(UINT nFlags, CPoint point) override;
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void OnCaptureChanged(CWnd* pWnd) override;
  void PostNcDestroy() override;

 private:
  MenuWindow(const MenuObject& menu, UINT command);
  bool Show(CWnd* owner, CPoint at, bool byKeyboard);
  // The selectable entry under a client point, -1 when none.
  int EntryAt(CPoint point) const;
  int EntryHeight(int index) const;
  void Highlight(int index);
  // The next selectable entry from the highlighted one, upwards or downwards, wrapping.
  int NextEntry(bool down) const;
  // Closes the menu; with an entry, then sends the owner its id. The object is gone after.
  void Close(int index = -1, LPARAM lParam = 0);

  std::vector<MenuEntry> m_entries;
  UINT m_command;
  CWnd* m_target = nullptr;
  std::uint64_t m_targetSerial = 0;
  int m_highlight = -1;
  int m_lineHeight = 0;
  bool m_closing = false;
};

}  // namespace plat::ui
