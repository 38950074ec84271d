#pragma once
// A window that records the messages it handles, for tests of the window layer.
#include <string>
#include <vector>

#include "platform/ui/CDC.h"
#include "platform/ui/CWnd.h"

namespace uitest {

// One line per handled message, "<name>:<what>", shared by the probes of a test.
using Log = std::vector<std::string>;

class CProbe : public CWnd {
 public:
  CProbe(Log* log, std::string name) : m_log(log), m_name(std::move(name)) {}

  // A child of `parent` at `rect` (client coordinates of the parent).
  bool MakeChild(CWnd* parent, CRect rect, UINT id = 0, DWORD style = WS_VISIBLE, DWORD exStyle = 0) {
    return CreateEx(exStyle, nullptr, m_name.c_str(), WS_CHILD | style, rect, parent, id) != FALSE;
  }
  // A top-level popup at `rect` of the desktop.
  bool MakePopup(CRect rect, DWORD style = WS_VISIBLE, CWnd* owner = nullptr) {
    return CreateEx(0, nullptr, m_name.c_str(), WS_POPUP | style, rect, owner, 0) != FALSE;
  }

  void Note(const std::string& what) {
    if (m_log) m_log->push_back(m_name + ":" + what);
  }

  // The colour the window paints its client area with (a palette index), or -1 for none.
  int m_fill = -1;
  int m_paints = 0;
  // The last paint's update area and the part of it the window had lost.
  CRect m_painted, m_exposed;
  std::vector<CPoint> m_clicks;
  std::vector<UINT> m_moveFlags;

  int OnCreate(LPCREATESTRUCT cs) override {
    Note("create");
    return CWnd::OnCreate(cs);
  }
  void OnSize(UINT type, int cx, int cy) override {
    Note("size " + std::to_string(type) + " " + std::to_string(cx) + "x" + std::to_string(cy));
  }
  void OnDestroy() override { Note("destroy"); }
  void OnNcDestroy() override {
    Note("ncdestroy");
    CWnd::OnNcDestroy();
  }
  void OnPaint() override {
    ++m_paints;
    CPaintDC dc(this);
    m_painted = dc.m_ps.rcPaint;
    m_exposed = dc.m_ps.rcExposed;
    if (m_fill < 0) return;
    CRect r;
    GetClientRect(r);
    dc.FillSolidRect(r, PALETTEINDEX(m_fill));
  }
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnLButtonDown(UINT flags, CPoint p) override {
    m_clicks.push_back(p);
    Note("ldown " + std::to_string(p.x) + "," + std::to_string(p.y) + " " + std::to_string(flags));
  }
  void OnLButtonUp(UINT, CPoint p) override { Note("lup " + std::to_string(p.x) + "," + std::to_string(p.y)); }
  void OnMouseMove(UINT flags, CPoint p) override {
    m_moveFlags.push_back(flags);
    Note("move " + std::to_string(p.x) + "," + std::to_string(p.y));
  }
  void OnCancelMode() override {
    Note("cancelmode");
    CWnd::OnCancelMode();
  }
  void OnCaptureChanged(CWnd*) override { Note("capturechanged"); }
  void OnSetFocus(CWnd*) override { Note("setfocus"); }
  void OnKillFocus(CWnd*) override { Note("killfocus"); }
  void OnKeyDown(UINT vk, UINT, UINT) override { Note("keydown " + std::to_string(vk)); }
  void OnChar(UINT c, UINT, UINT) override { Note(std::string("char ") + static_cast<char>(c)); }
  void OnSysCommand(UINT id, LPARAM lParam) override {
    Note("syscommand " + std::to_string(id));
    CWnd::OnSysCommand(id, lParam);
  }
  void OnClose() override {
    Note("close");
    CWnd::OnClose();
  }

 private:
  Log* m_log;
  std::string m_name;
};

}  // namespace uitest
