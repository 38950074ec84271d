#pragma once
// The base of every window the game draws itself. A canvas keeps two kit contexts: an 8-bit
// off-screen picture of its client size, into which it draws, and a context on its own window,
// into which painting copies that picture. It also carries the window's skin: a background
// tiled over it and eight frame pictures drawn around it. The canvas owns its contexts; its
// pictures belong to the file cache or the skin.
//
// Contexts are made, resized and destroyed on the user-interface thread under the graphics
// lock. Animation threads draw into the off-screen picture under the graphics lock and copy it
// under the canvas output lock, always taken after the graphics lock.
#include <functional>

#include "platform/ui/CWnd.h"
#include "runtime/CLock.h"

class CImage;
namespace gfx {
class Context;
}

// The inset of a framed area on every side; layout code everywhere uses it.
constexpr int FRAME_BORDER_WIDTH = 5;
constexpr int FRAME_BORDER_HEIGHT = 5;
// Left, top, right and bottom borders, then the left-top, right-top, right-bottom and
// left-bottom corners.
constexpr int FRAME_PICTURE_COUNT = 8;

// Held by every canvas while it copies its off-screen picture to its window.
CLock& CanvasOutputLock();

class CCanvasWnd : public CWnd {
 public:
  // Without kit contexts the window draws through the window layer alone and sizing is left
  // to the default handling.
  explicit CCanvasWnd(bool useKitContexts);
  ~CCanvasWnd() override;

  // A visible child with no title and id 0, placed by its owner afterwards. The own-DC class
  // is for windows that keep a device context of their own.
  BOOL Create(CWnd* parent, bool ownDC);
  // The background (null: the subclass fills a colour) and the frame pictures (null: none).
  void SetSkin(CImage* background, CImage* const frames[FRAME_PICTURE_COUNT]);

  void OnSize(UINT nType, int cx, int cy) override;
  void OnDestroy() override;

  // The window class names, registered by the first canvas.
  static LPCTSTR ClassName(bool ownDC);

 protected:
  BOOL CreateCanvas(CWnd* parent, bool ownDC, DWORD style);

  // Off the user-interface thread read these under the graphics lock: a size change replaces
  // the off-screen context.
  bool HasContexts() const { return m_memoryContext && m_windowContext; }
  gfx::Context* MemoryContext() const { return m_memoryContext; }
  gfx::Context* WindowContext() const { return m_windowContext; }
  HDC MemoryDC() const { return m_memoryDC; }
  // The client area the off-screen picture was made for.
  const CRect& CanvasRect() const { return m_clientRect; }
  // Changes whenever a new off-screen picture is made.
  int CanvasSerial() const { return m_canvasSerial; }
  CImage* Background() const { return m_background; }
  // Null when the window has no frame.
  CImage* const* Frames() const { return m_hasFrames ? m_frames : nullptr; }

  // Copies the part `area` of the off-screen picture (all of it when null) to the same place
  // of the window: graphics lock, then the output lock. Nothing without both contexts.
  void CopyToWindow(const CRect* area = nullptr);
  // The paint of a canvas: begins painting, runs `draw` on the off-screen picture and copies the
  // whole picture. Painting begins first so that a change another thread makes while `draw`
  // runs asks for one more paint instead of being taken off by this one.
  void PaintFromBuffer(const std::function<void()>& draw = {});

 private:
  using CWnd::Create;  // named so it is not hidden; callers use the Create above
  void FreeContexts();

  bool m_useKitContexts;
  CRect m_clientRect;
  gfx::Context* m_memoryContext = nullptr;
  gfx::Context* m_windowContext = nullptr;
  HDC m_memoryDC = nullptr;
  int m_canvasSerial = 0;
  CImage* m_background = nullptr;
  CImage* m_frames[FRAME_PICTURE_COUNT] = {};
  bool m_hasFrames = false;
};

// The client width and height, and the client rectangle, of any window.
void GetWindowClientSize(CWnd* wnd, SIZE* out);
void GetWindowClientRect(CWnd* wnd, RECT* out);
