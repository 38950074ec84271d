#pragma once
// Drives a modal loop (a dialog, a message box shown without the hook) from a second thread
// while the test's user-interface thread runs it. Once `find` answers a shown window, `script` runs
// with it on the second thread: it may find windows, read them and post input through the
// driver, never pump. The thread ends when the script has run or, without a window, after the
// time limit.
//
//   ModalScript close([&] { return ui.FindByText("Options"); },
//                     [&](CWnd* dialog) { ui.Click(dialog->GetDlgItem(IDOK)); });
//   dialog.DoModal();
#include <atomic>
#include <functional>
#include <thread>

#include "platform/ui/CWnd.h"

namespace dmtest {

class ModalScript {
 public:
  ModalScript(std::function<CWnd*()> find, std::function<void(CWnd*)> script, int timeoutMs = 10000);
  // Waits for the script's thread.
  ~ModalScript();
  ModalScript(const ModalScript&) = delete;
  ModalScript& operator=(const ModalScript&) = delete;

  // Whether the window was found and the script ran; waits for the script's thread, since the
  // modal loop can end while the script is still returning from its last input.
  bool Ran();

 private:
  std::atomic<bool> m_ran{false};
  std::thread m_thread;
};

}  // namespace dmtest
