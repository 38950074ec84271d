#include "tests/support/ModalScript.h"

#include <chrono>

namespace dmtest {

ModalScript::ModalScript(std::function<CWnd*()> find, std::function<void(CWnd*)> script, int timeoutMs) {
  m_thread = std::thread([this, find = std::move(find), script = std::move(script), timeoutMs] {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
      // A modal window is ready for input once shown: before that its controls may not exist yet.
      CWnd* window = find();
      if (window && window->IsWindowVisible()) {
        script(window);
        m_ran = true;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
}

bool ModalScript::Ran() {
  if (m_thread.joinable()) m_thread.join();
  return m_ran.load();
}

ModalScript::~ModalScript() {
  if (m_thread.joinable()) m_thread.join();
}

}  // namespace dmtest
