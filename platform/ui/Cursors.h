#pragma once
// Cursors and icons: the standard ones built into the layer and those of the program's
// resources (see Resources.h for their format). Handles stay valid for the life of the process.
#include <cstdint>
#include <vector>

#include "platform/ui/WinDefs.h"

namespace plat::ui {

struct CursorImage {
  int systemId = 0;  // the IDC_ or IDI_ number of a standard image, 0 for a resource
  int width = 0;
  int height = 0;
  int hotX = 0;
  int hotY = 0;
  std::vector<std::uint32_t> argb;  // rows top first; alpha is 0 (not drawn) or 255
};

}  // namespace plat::ui

inline const LPCTSTR IDC_ARROW = MAKEINTRESOURCE(32512);
inline const LPCTSTR IDC_IBEAM = MAKEINTRESOURCE(32513);
inline const LPCTSTR IDC_WAIT = MAKEINTRESOURCE(32514);
inline const LPCTSTR IDC_CROSS = MAKEINTRESOURCE(32515);
inline const LPCTSTR IDC_SIZEALL = MAKEINTRESOURCE(32646);
inline const LPCTSTR IDC_HAND = MAKEINTRESOURCE(32649);

inline const LPCTSTR IDI_APPLICATION = MAKEINTRESOURCE(32512);
inline const LPCTSTR IDI_HAND = MAKEINTRESOURCE(32513);
inline const LPCTSTR IDI_QUESTION = MAKEINTRESOURCE(32514);
inline const LPCTSTR IDI_EXCLAMATION = MAKEINTRESOURCE(32515);
inline const LPCTSTR IDI_ASTERISK = MAKEINTRESOURCE(32516);
inline const LPCTSTR IDI_ERROR = IDI_HAND;
inline const LPCTSTR IDI_WARNING = IDI_EXCLAMATION;
inline const LPCTSTR IDI_INFORMATION = IDI_ASTERISK;

// A standard cursor when hInstance is null, else the program's cursor resource; null when
// there is none.
HCURSOR LoadCursor(HINSTANCE hInstance, LPCTSTR lpCursorName);
// A standard icon when hInstance is null, else the program's icon resource.
HICON LoadIcon(HINSTANCE hInstance, LPCTSTR lpIconName);
