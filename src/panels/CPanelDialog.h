#pragma once
// The dialog of every panel inside a pane of the game screen: a modeless child dialog in the
// game's look (black background, yellow text) that turns its control notifications into panel
// events for the game screen, which routes them to the notice that owns the pane. The panel
// centres itself in its pane and deletes itself when its window goes.
#include <memory>
#include <utility>

#include "panels/CPanelEventSink.h"
#include "platform/ui/CDialog.h"

class CPanelDialog : public CDialog {
 public:
  CPanelDialog(UINT nIDTemplate, CWnd* pParent);
  ~CPanelDialog() override;

  // Makes the panel's window from its template in the pane. Answers the panel, or null when the
  // window could not be made; the object is gone then.
  template <class Panel>
  static Panel* Open(std::unique_ptr<Panel> panel, CWnd* pane) {
    bool gone = false;
    Panel* made = panel.release();
    made->m_gone = &gone;
    if (made->Create(made->m_templateId, pane)) {
      made->m_gone = nullptr;
      return made;
    }
    if (!gone) delete made;
    return nullptr;
  }

  // Destroys the panel's window, which deletes the panel, and forgets it.
  template <class Panel>
  static void Close(Panel*& panel) {
    if (Panel* gone = std::exchange(panel, nullptr)) gone->DestroyWindow();
  }

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void PostNcDestroy() override;

  // Shared with the property pages.
  // The panel event of a WM_COMMAND from a control of `dialog`: clicks and edit changes (kind
  // 2) and list selection changes (kind 1); false for the other notifications.
  static bool CommandEvent(CWnd* dialog, WPARAM wParam, PanelEvent* event);
  // The panel event of a WM_NOTIFY: a list-view row whose state changed (kind 1); false for the
  // other notifications.
  static bool NotifyEvent(CWnd* dialog, LPARAM lParam, PanelEvent* event);
  // Yellow on black for message boxes, edits, list boxes and statics, with the black brush; the
  // stock brush `dialogBrush` for the dialog itself; null for the other kinds.
  static HBRUSH GameColours(CDC* pDC, UINT nCtlColor, int dialogBrush);
  // The client area of `w` filled black.
  static void FillBlack(CWnd* w, CDC* pDC);
  // Places a panel or a sheet in the middle of its pane.
  static void CentreInPane(CWnd* panel);

 private:
  // Read only by Open, a template, which clang does not count as a use where it is not instantiated.
  [[maybe_unused]] UINT m_templateId;
  bool* m_gone = nullptr;  // set when the object deletes itself during Open
};
