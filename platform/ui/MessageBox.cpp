/*
 * Shows a modal box and returns the id of the button that answered it. MessageBox packs its
 * arguments into a MessageBoxCall and offers it to the hook; without a hook the headless backend
 * answers on standard error. Otherwise RunBox runs, directly or through the message queue when the
 * caller is on another thread. RunBox builds a CMessageBoxWnd, disables the windows behind it and
 * runs a modal loop, which a button's WM_COMMAND, a key or a close request ends. The Afx functions
 * and CWnd::MessageBox choose an owner and caption and then join the same path.
 */
#include "platform/ui/MessageBox.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <mutex>
#include <vector>

#include "platform/ui/Backend.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/ThreadRules.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowTree.h"

namespace plat::ui {

namespace {

// Guards g_hook. Readers copy the function under the lock and call the copy after letting go, so a
// hook may open another box or replace itself without deadlocking on this non-recursive mutex.
std::mutex g_hookMutex;
MessageBoxHook g_hook;

constexpr int kMargin = 12;
constexpr int kIconSide = 32;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;

struct ButtonSpec {
  int id;
  const char* text;
};

// The list runs left to right, and the default-button bits of the type index into it. It is never
// empty, since an unlisted type gets a single OK; callers depend on that when they compute size()
// - 1.
std::vector<ButtonSpec> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
  }
}

// A null result means no icon, and the layout then reserves no column for one.
HICON IconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return LoadIcon(nullptr, IDI_HAND);
    case MB_ICONQUESTION: return LoadIcon(nullptr, IDI_QUESTION);
    case MB_ICONEXCLAMATION: return LoadIcon(nullptr, IDI_EXCLAMATION);
    case MB_ICONASTERISK: return LoadIcon(nullptr, IDI_ASTERISK);
    default: return nullptr;
  }
}

CFont* BoxFont() { return CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))); }

void RegisterClasses() {
  // The static initializer runs once, on the first box, so later boxes skip the registration.
  static const bool registered = [] {
    const WNDCLASS box{0, nullptr, LoadCursor(nullptr, IDC_ARROW), GetSysColorBrush(COLOR_BTNFACE), kMessageBoxClass};
    const WNDCLASS button{0, nullptr, LoadCursor(nullptr, IDC_ARROW), nullptr, kMessageBoxButtonClass};
    AfxRegisterClass(&box);
    AfxRegisterClass(&button);
    return true;
  }();
  (void)registered;
}

// A push button of the box: pressed while the left button is held over it, clicked on release
// over it.
class CBoxButton : public CWnd {
 public:
  // Affects the drawing alone: the Return key is answered by the box from its own m_default.
  bool m_default = false;

  void OnPaint() override {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(r);
    const bool pushed = m_pressed && m_over;
    dc.FillSolidRect(r, GetSysColor(COLOR_BTNFACE));
    if (m_default) {
      dc.Draw3dRect(r, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME));
      // The bevel moves inward so that it doesn't paint over the default button's dark frame.
      r.DeflateRect(1, 1);
    }
    if (pushed) {
      dc.Draw3dRect(r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
    } else {
      dc.Draw3dRect(r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
      CRect inner = r;
      inner.DeflateRect(1, 1);
      dc.Draw3dRect(inner, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_BTNSHADOW));
    }
    CString text;
    GetWindowText(text);
    // The label shifts with the bevel, which makes the button look pushed in.
    if (pushed) r.OffsetRect(1, 1);
    CFont* old = dc.SelectObject(BoxFont());
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    dc.DrawText(text, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.SelectObject(old);
  }
  // OnPaint fills the whole client area, so a separate erase would merely add flicker.
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnLButtonDown(UINT, CPoint) override {
    m_pressed = m_over = true;
    // With the capture, moves and the release reach this button even when the pointer has left it.
    SetCapture();
    Invalidate(FALSE);
  }
  void OnMouseMove(UINT, CPoint point) override {
    if (!m_pressed) return;
    CRect r;
    GetClientRect(r);
    // Repaints when the pointer crosses the button's edge, not on each move.
    if (r.PtInRect(point) == m_over) return;
    m_over = !m_over;
    Invalidate(FALSE);
  }
  void OnLButtonUp(UINT, CPoint point) override {
    if (!m_pressed) return;
    // Cleared before the capture is released, so that an OnCaptureChanged caused by the release
    // finds no press left to cancel.
    m_pressed = false;
    ReleaseCapture();
    Invalidate(FALSE);
    CRect r;
    GetClientRect(r);
    if (r.PtInRect(point) && GetParent()) {
      // The control id travels in the low word, where the box's OnCommand reads it as the answer.
      GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED), reinterpret_cast<LPARAM>(this));
    }
  }
  // Losing the capture in the middle of a press cancels it: the button pops up and no click is
  // sent.
  void OnCaptureChanged(CWnd*) override {
    if (!m_pressed) return;
    m_pressed = false;
    Invalidate(FALSE);
  }

 private:
  bool m_pressed = false;
  bool m_over = false;
};

// The box window. Make must succeed before RunModalLoop, because it sets the button ids that the
// keys, the close request and Unanswered rely on.
class CMessageBoxWnd : public CWnd {
 public:
  CMessageBoxWnd(UINT type, const CString& text) : m_type(type), m_text(text), m_icon(IconOf(type)) {}

  // Makes the box and its buttons, laid out around the text and placed over the owner.
  bool Make(CWnd* owner, const CString& caption) {
    RegisterClasses();
    Desktop* d = Desktop::Get();
    const std::vector<ButtonSpec> buttons = ButtonsOf(m_type);
    // Measure the text in the box's font, at most three quarters of the desktop wide.
    CRect measure(0, 0, d->Config().width * 3 / 4 - 2 * kMargin - (m_icon ? kIconSide + kMargin : 0), 0);
    {
      // The box has no window yet, so the root window lends its device context for measuring.
      CDC* dc = d->Root()->GetDC();
      CFont* old = dc->SelectObject(BoxFont());
      dc->DrawText(m_text, measure, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
      dc->SelectObject(old);
      d->Root()->ReleaseDC(dc);
    }
    const int textLeft = kMargin + (m_icon ? kIconSide + kMargin : 0);
    const int contentHeight = std::max(measure.Height(), m_icon ? kIconSide : 0);
    // Centres short text against the icon: text 13 high beside the 32-pixel icon starts at 12 + 19
    // / 2 = 21. Text taller than the icon starts at the margin.
    const int textTop = kMargin + (contentHeight - measure.Height()) / 2;
    m_textRect = CRect(textLeft, textTop, textLeft + measure.Width(), textTop + measure.Height());
    // The last button has no gap after it: three buttons take 3 * 81 - 6 = 237 pixels.
    const int rowWidth = static_cast<int>(buttons.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
    const int clientWidth = std::max<int>(m_textRect.right + kMargin, rowWidth + 2 * kMargin);
    const int buttonTop = kMargin + contentHeight + kMargin;
    const int clientHeight = buttonTop + kButtonHeight + kMargin;

    m_cancel = 0;
    for (const ButtonSpec& b : buttons) {
      // A lone OK also counts as cancel. Yes/No and Abort/Retry/Ignore leave m_cancel at 0, so
      // those boxes get no system menu and ignore Escape and close requests.
      if (b.id == IDCANCEL || (buttons.size() == 1 && b.id == IDOK)) m_cancel = b.id;
    }
    const DWORD style = WS_POPUP | WS_CAPTION | (m_cancel ? WS_SYSMENU : 0);
    // Finds the frame's thickness from a trial window of 1000 by 1000: if its client area is 994
    // wide, the frame adds 6 to the wanted client width.
    const CRect frame = WindowTree::ClientArea(style, WS_EX_DLGMODALFRAME, 1000, 1000);
    const int width = clientWidth + 1000 - frame.Width();
    const int height = clientHeight + 1000 - frame.Height();
    // Created without WS_VISIBLE, so the box isn't seen before it is centred and has its buttons;
    // RunBox shows it.
    if (!CreateEx(WS_EX_DLGMODALFRAME, kMessageBoxClass, caption, style, 0, 0, width, height,
                  owner ? owner->GetSafeHwnd() : nullptr, 0)) {
      return false;
    }
    CenterWindow(owner);
    // The default-button bits become an index, limited to the last button: MB_DEFBUTTON3 on a
    // Yes/No box gives 2, cut to 1, which is No.
    const int defaultIndex = std::min<int>(static_cast<int>((m_type & MB_DEFMASK) >> 8), static_cast<int>(buttons.size()) - 1);
    m_default = buttons[static_cast<std::size_t>(defaultIndex)].id;
    int x = (clientWidth - rowWidth) / 2;
    for (const ButtonSpec& b : buttons) {
      auto button = std::make_unique<CBoxButton>();
      button->m_default = b.id == m_default;
      button->CreateEx(0, kMessageBoxButtonClass, b.text, WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                       CRect(x, buttonTop, x + kButtonWidth, buttonTop + kButtonHeight), this, static_cast<UINT>(b.id));
      // The vector owns the button objects, so they live as long as the box object.
      m_buttons.push_back(std::move(button));
      x += kButtonWidth + kButtonGap;
    }
    return true;
  }

  // The answer of a box that ended without one (a quit): its cancel or default button.
  int Unanswered() const { return m_cancel ? m_cancel : m_default; }

  void OnPaint() override {
    CPaintDC dc(this);
    if (m_icon) dc.DrawIcon(kMargin, kMargin, m_icon);
    CFont* old = dc.SelectObject(BoxFont());
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    CRect text = m_textRect;
    // These are the flags Make measured with, less DT_CALCRECT, so the lines break where the
    // layout expects them.
    dc.DrawText(m_text, text, DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    dc.SelectObject(old);
  }
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    // The button's id becomes the result of RunModalLoop.
    EndModalLoop(LOWORD(wParam));
    return TRUE;
  }
  void OnClose() override {
    if (m_cancel) EndModalLoop(m_cancel);
  }
  // Keys arrive here because RunBox gives the focus to the box itself, not to a button.
  void OnKeyDown(UINT nChar, UINT, UINT) override {
    if (nChar == VK_RETURN) EndModalLoop(m_default);
    if (nChar == VK_ESCAPE && m_cancel) EndModalLoop(m_cancel);
  }

 private:

  UINT m_type;
  CString m_text;
  HICON m_icon;
  CRect m_textRect;
  int m_default = IDOK;
  // Zero means that the box can't be cancelled.
  int m_cancel = 0;
  std::vector<std::unique_ptr<CBoxButton>> m_buttons;
};

// Climbs to the ancestor directly below the desktop's root, so a box asked for by a child control
// is owned by its whole window. Null stays null.
CWnd* TopLevel(CWnd* w) {
  Desktop* d = Desktop::Get();
  while (w && WindowTree::Parent(w) && WindowTree::Parent(w) != d->Root()) w = WindowTree::Parent(w);
  return w;
}

// Shows the box on the user-interface thread and runs its loop until it is answered.
int RunBox(CWnd* owner, const CString& text, const CString& caption, UINT type) {
  // An owner that is no longer a window is treated like a missing one, and the active window takes
  // its place.
  if (owner && !::IsWindow(owner)) owner = nullptr;
  if (!owner) owner = CWnd::GetActiveWindow();
  owner = TopLevel(owner);
  CMessageBoxWnd box(type, text);
  if (!box.Make(owner, caption)) return 0;

  // Holds just the windows this call disables. One that was already disabled, perhaps by an outer
  // box, is left out and so stays disabled afterwards.
  std::vector<CWnd*> disabled;
  if (type & (MB_TASKMODAL | MB_SYSTEMMODAL)) {
    for (CWnd* top : std::vector<CWnd*>(WindowTree::Children(Desktop::Get()->Root()))) {
      if (top != &box && top->IsWindowEnabled()) disabled.push_back(top);
    }
  } else if (owner && owner->IsWindowEnabled()) {
    disabled.push_back(owner);
  }
  for (CWnd* w : disabled) w->EnableWindow(FALSE);
  // A capture elsewhere ends: the box takes the input now.
  if (CWnd* capture = CWnd::GetCapture(); capture && capture != &box && !box.IsChild(capture)) {
    capture->SendMessage(WM_CANCELMODE);
    // WM_CANCELMODE gives the window a chance to end its drag itself; if it still holds the
    // capture, the capture is taken away.
    if (CWnd::GetCapture() == capture) ReleaseCapture();
  }
  box.ShowWindow(SW_SHOW);
  box.SetFocus();
  int result = box.RunModalLoop();
  // -1 is the loop ending without a button, for instance on a quit.
  if (result == -1) result = box.Unanswered();
  // Done before the box is destroyed, the usual Win32 order, so that an enabled window is there to
  // take over. Windows destroyed while the box was up are skipped.
  for (CWnd* w : disabled) {
    if (::IsWindow(w)) w->EnableWindow(TRUE);
  }
  box.DestroyWindow();
  return result;
}

// Without a screen and without a test's hook nobody could answer a box: a script running the
// program reads it on standard error instead, and the box takes its default button.
bool IsHeadless(Desktop* d) {
  Backend* backend = d->GetBackend();
  return backend && std::strcmp(backend->Name(), "headless") == 0;
}

int AnswerOnStandardError(const MessageBoxCall& call) {
  std::string line = std::string(call.caption.c_str()) + ": " + call.text.c_str();
  // Keeps the message on one output line; a "\r\n" pair becomes two spaces.
  std::replace(line.begin(), line.end(), '\r', ' ');
  std::replace(line.begin(), line.end(), '\n', ' ');
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  const std::vector<ButtonSpec> buttons = ButtonsOf(call.type);
  // The same limit as in Make, so a headless run picks the button a shown box would mark as
  // default.
  const std::size_t index = std::min<std::size_t>((call.type & MB_DEFMASK) >> 8, buttons.size() - 1);
  return buttons[index].id;
}

}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  g_hook = std::move(hook);
}

}  // namespace plat::ui

int MessageBox(HWND hWnd, LPCTSTR lpText, LPCTSTR lpCaption, UINT uType) {
  using namespace plat::ui;
  // A box waits for the player: whatever the thread holds waits with it.
  CheckNoLockHeld("A message box");
  Desktop* d = Desktop::Get();
  // Only a null caption becomes "Error"; an empty one stays empty. Without a desktop onUiThread is
  // false.
  MessageBoxCall call{hWnd, CString(lpText), CString(lpCaption ? lpCaption : "Error"), uType, d && d->IsUiThread()};
  MessageBoxHook hook;
  {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    hook = g_hook;
  }
  if (hook) {
    // A hook that returns 0 lets the box be shown, even with the headless backend, because the
    // standard error branch is taken only when no hook is set.
    if (const int answer = hook(call)) return answer;
  } else if (d && IsHeadless(d)) {
    return AnswerOnStandardError(call);
  }
  if (!d) return 0;
  if (call.onUiThread) return RunBox(call.owner, call.text, call.caption, call.type);
  int result = 0;
  // Capturing by reference works because this thread waits for the call. If the queue has shut
  // down, the lambda doesn't run and the result stays 0.
  d->Queue().CallOnUiThread([&] { result = RunBox(call.owner, call.text, call.caption, call.type); });
  return result;
}

bool AfxPostMessageBox(LPCTSTR lpszText, UINT nType, std::function<void(int)> answered) {
  using namespace plat::ui;
  Desktop* d = Desktop::Get();
  if (!d) {
    MessageBoxHook hook;
    {
      std::lock_guard<std::mutex> lock(g_hookMutex);
      hook = g_hook;
    }
    CWinApp* app = AfxGetApp();
    const MessageBoxCall call{nullptr, CString(lpszText),
                              CString(app && app->m_pszAppName ? app->m_pszAppName : "Error"), nType,
                              false};
    const int answer = hook ? hook(call) : 0;
    // Zero means no hook or no answer from it; `answered` is then not called.
    if (answer == 0) return false;
    if (answered) answered(answer);
    return true;
  }
  // The text is copied into the closure because the caller's pointer may be gone by the time the
  // call runs.
  d->Queue().PostCall([text = CString(lpszText), nType, answered = std::move(answered)] {
    const int answer = AfxMessageBox(text, nType);
    if (answered) answered(answer);
  });
  return true;
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT) {
  CWinApp* app = AfxGetApp();
  const char* caption = app && app->m_pszAppName ? app->m_pszAppName : "Error";
  return ::MessageBox(AfxGetMainWnd(), lpszText, caption, nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
  CString text;
  text.LoadString(nIDPrompt);
  return AfxMessageBox(text, nType, nIDHelp);
}

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType) {
  CWinApp* app = AfxGetApp();
  // Filled in here because ::MessageBox would title a null caption "Error" instead of using the
  // application's name.
  if (!lpszCaption) lpszCaption = app && app->m_pszAppName ? app->m_pszAppName : "Error";
  return ::MessageBox(this, lpszText, lpszCaption, nType);
}
