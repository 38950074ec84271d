#pragma once
// What the standard controls share: the font they draw with, the colours their parent answers
// to WM_CTLCOLOR, the 3-D edges and marks, and the notifications they send.
#include <functional>

#include "platform/gfx/Font.h"
#include "platform/sys/CString.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CWnd.h"

namespace plat::ui {

// The font set on the window (WM_SETFONT), else the system font.
HFONT ControlFontHandle(const CWnd* w);
const gfx::Font& ControlFont(const CWnd* w);
int TextWidth(const gfx::Font& font, const char* text, int length);

// Selects the control's font into the context and asks the parent for the colours (`message`
// is one of the WM_CTLCOLOR messages); answers the brush, never null.
HBRUSH PrepareColors(CWnd* control, CDC& dc, UINT message);
// Fills with the brush unless it is hollow.
void FillWithBrush(CDC& dc, const CRect& rect, HBRUSH brush);

// Two-pixel edges just inside `rect`: raised (scroll-bar parts, tabs), a push button's, or
// sunken (check boxes).
void DrawRaisedEdge(CDC& dc, const CRect& rect);
void DrawButtonEdge(CDC& dc, const CRect& rect);
void DrawSunkenEdge(CDC& dc, const CRect& rect);
// A checker of two colours (the track of a scroll bar), `even` at the top-left pixel.
void FillChecker(CDC& dc, const CRect& rect, COLORREF even, COLORREF odd);
// The dotted rectangle of the focus, just inside `rect`.
void DrawFocusDots(CDC& dc, const CRect& rect);
// Text as DrawText lays it out; a disabled control's text is grey with a white shadow.
void DrawLabel(CDC& dc, const CString& text, CRect rect, UINT format, bool enabled);

// The messages every control answers alike: WM_PAINT through `paint`, WM_ERASEBKGND (the
// background is painted with the rest), and WM_SETTEXT, WM_SETFONT and WM_ENABLE kept by the
// default handling and shown. False for any other message.
bool HandleCommonMessage(CWnd* control, UINT message, WPARAM wParam, LPARAM lParam, const std::function<void()>& paint,
                         LRESULT* result);
// HandleCommonMessage, and the window's default handling for any other message.
LRESULT CommonOrDefault(CWnd* control, UINT message, WPARAM wParam, LPARAM lParam, const std::function<void()>& paint);

// WM_COMMAND with the control's id and `code` to its parent.
void NotifyCommand(CWnd* control, UINT code);
// WM_NOTIFY with the control's id to its parent; `header` is filled with the sender.
LRESULT NotifyParent(CWnd* control, NMHDR& header, UINT code);

// The row a list's key moves to from `current` (-1: none yet) among `count` rows, `page` rows
// a page; -1 for a key that moves nothing.
int RowForKey(UINT key, int current, int count, int page);

// The mnemonic of a label ("&Units:" has 'u'), 0 when it has none.
char MnemonicOf(const char* text);

}  // namespace plat::ui
