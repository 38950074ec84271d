#pragma once
// What the dialog tests share: an application (its message pump lets dialogs see their keys),
// a headless desktop, test bitmaps among the program's resources, and a dialog that records
// the commands and notifications it receives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/CWinApp.h"
#include "tests/support/ControlDriver.h"
#include "tests/support/UiDriver.h"

namespace uitest {

// Bitmap resources for the tests: 4001..4005 are 16 x 16 pictures on black (a square, a
// ring, a cross, a bar, a diamond), 4010 a 24 x 20 picture, 4020 the five side by side.
void RegisterTestBitmaps();

// A dialog that keeps every WM_COMMAND and WM_NOTIFY it receives, as "command <id> <code>" and
// "notify <id> <code>", and hands them on unless told to keep them.
class CRecordingDialog : public CDialog {
 public:
  explicit CRecordingDialog(UINT id, CWnd* parent = nullptr) : CDialog(id, parent) {}
  std::vector<std::string> m_log;
  bool m_keepCommands = false;  // OnCommand answers TRUE for every command (a panel does so)
  int m_initCalls = 0;

  BOOL OnInitDialog() override {
    ++m_initCalls;
    return CDialog::OnInitDialog();
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    m_log.push_back("command " + std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)));
    if (m_keepCommands) return TRUE;
    return CDialog::OnCommand(wParam, lParam);
  }
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    m_log.push_back("notify " + std::to_string(wParam) + " " + std::to_string(static_cast<int>(header->code)));
    return CDialog::OnNotify(wParam, lParam, pResult);
  }
  // The log lines of one kind ("command", "notify") with that id.
  std::vector<std::string> Lines(const std::string& kind, int id) const {
    std::vector<std::string> out;
    const std::string prefix = kind + " " + std::to_string(id) + " ";
    for (const std::string& line : m_log) {
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    }
    return out;
  }
};

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterTestBitmaps(); }

  CWinApp app{"Dialog tests"};
  dmtest::UiDriver ui;
  // A top-level window for child dialogs to live in.
  CWnd* Frame();

 private:
  CWnd m_frame;
};

}  // namespace uitest
