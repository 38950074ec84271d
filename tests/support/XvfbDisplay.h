#pragma once
// A virtual X display for tests that open real windows: starts Xvfb on a free display number
// and points DISPLAY at it for this process; stops it again on destruction.
#include <string>

#include <sys/types.h>

namespace dmtest {

class XvfbDisplay {
 public:
  XvfbDisplay();
  ~XvfbDisplay();
  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;

  bool Ok() const { return m_pid > 0 && !m_display.empty(); }
  // Why the display is not there (empty when it is).
  const std::string& Error() const { return m_error; }

 private:
  pid_t m_pid = -1;
  std::string m_display;
  std::string m_oldDisplay;
  bool m_hadDisplay = false;
  std::string m_error;
};

}  // namespace dmtest
