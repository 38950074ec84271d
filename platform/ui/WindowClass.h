#pragma once
// Window classes: a name with class styles, a cursor, a background brush and an icon, kept
// for the life of the process. Each is registered once; registering a name again answers the
// class already there.
#include "platform/sys/CString.h"
#include "platform/ui/WinDefs.h"

struct WNDCLASS {
  UINT style;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCTSTR lpszClassName;
};

// Registers the class under its name; FALSE when the name is empty or taken.
BOOL AfxRegisterClass(const WNDCLASS* lpWndClass);
// A class with these attributes under a generated name, made on first use; the name stays
// valid for the life of the process.
LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr, HBRUSH hbrBackground = nullptr,
                            HICON hIcon = nullptr);
BOOL GetClassInfo(HINSTANCE hInstance, LPCTSTR lpClassName, WNDCLASS* lpWndClass);

namespace plat::ui {

struct WindowClass {
  CString name;
  UINT style = 0;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
};

// The class of that name; null names the default class (arrow cursor, no background). Null
// when there is no such class.
const WindowClass* FindWindowClass(LPCTSTR name);
// How many classes exist (for tests of registering once).
int WindowClassCount();

}  // namespace plat::ui
