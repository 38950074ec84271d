#pragma once
// Where input goes: raw input turned into mouse and key messages for the capture, the window
// under the pointer or the focus; what capture, focus and activation do when their window is
// hidden, disabled or destroyed; and the layer's own caption tracking (dragging a window by
// its caption, pressing its caption buttons).
#include "platform/ui/CWnd.h"
#include "platform/ui/Desktop.h"

namespace plat::ui {

struct InputRouter {
  // The message raw input becomes; false when the layer used it itself or no window takes it.
  static bool Route(Desktop& desktop, const InputEvent& event, MSG* out);

  // `w` and its descendants are going away from input: hidden, disabled or destroyed.
  static void WindowHidden(CWnd* w);
  static void WindowDisabled(CWnd* w);
  static void WindowDestroyed(CWnd* w);

  // The default handling of a press on a caption (drag) or a caption button (track it).
  static void BeginCaptionTrack(CWnd* w, int hitCode);
  // The hit code of the caption button of `w` drawn pressed now, 0 when none.
  static int PressedCaptionButton(const CWnd* w);

  // The application gained or lost the input focus.
  static void ActivateApp(Desktop& desktop, bool active);
  // Whether `w`'s caption is drawn active: it, its owner or a window it owns is active.
  static bool IsCaptionActive(const CWnd* w);
};

}  // namespace plat::ui
