#pragma once
// The backend without a screen: the desktop lives in memory, tests script the input (through
// Desktop::PostInput) and capture the desktop's pixels. It remembers what the layer asked of
// a real window, so tests can look.
#include <string>

#include "platform/ui/Backend.h"

namespace plat::backend {

class HeadlessBackend : public plat::ui::Backend {
 public:
  const char* Name() const override { return "headless"; }
  void SetCursor(HCURSOR cursor) override { m_cursor = cursor; }
  void ShowMinimized(bool minimized) override { m_minimized = minimized; }
  void SetTitle(const char* title) override { m_title = title ? title : ""; }

  HCURSOR Cursor() const { return m_cursor; }
  bool Minimized() const { return m_minimized; }
  const std::string& Title() const { return m_title; }

 private:
  HCURSOR m_cursor = nullptr;
  bool m_minimized = false;
  std::string m_title;
};

}  // namespace plat::backend
