#pragma once
// Message boxes: modal boxes drawn by the layer (icon, text, OK / OK Cancel / Yes No / ...
// buttons) that run a nested message loop until answered. Callable from any thread: a box
// asked for on another thread is shown on the user-interface thread and the caller waits.
// Every box first goes through one hook, so a test can read it and script the answer. With the
// headless backend and no hook, a box is one line "caption: text" on standard error and takes
// its default button, so a script can run the program.
#include <functional>

#include "platform/sys/CString.h"
#include "platform/ui/WinConst.h"

class CWnd;

namespace plat::ui {

struct MessageBoxCall {
  CWnd* owner = nullptr;
  CString text;
  CString caption;
  UINT type = MB_OK;
  bool onUiThread = true;
};

// Answers a box (IDOK, IDCANCEL, IDYES, IDNO, ...) without showing it, or 0 to show it.
using MessageBoxHook = std::function<int(const MessageBoxCall& call)>;
// Sets the one hook; an empty function removes it.
void SetMessageBoxHook(MessageBoxHook hook);

// The class names of a shown box and of its buttons (ids IDOK, IDCANCEL, IDYES, IDNO, ...).
constexpr const char* kMessageBoxClass = "DmMessageBox";
constexpr const char* kMessageBoxButtonClass = "DmMessageBoxButton";

}  // namespace plat::ui

// The box owned by `hWnd` (null: the active window); a null caption is "Error".
int MessageBox(HWND hWnd, LPCTSTR lpText, LPCTSTR lpCaption, UINT uType);
// A box owned by the main window and titled with the application's name.
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// AfxMessageBox from any thread without waiting: the box is shown on the user-interface thread,
// which then hands the answer to `answered`. Without a desktop only the hook can answer (on the
// calling thread). False when nothing will show or answer the box.
bool AfxPostMessageBox(LPCTSTR lpszText, UINT nType, std::function<void(int)> answered);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));
