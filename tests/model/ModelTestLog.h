/*
 * The redirection lasts as long as the object: the constructor creates the folder and sets it, and
 * the destructor resets the log before deleting it. Text rereads the file on each call, so Has and
 * Lines see what has reached it by then.
 */
#pragma once
// Points the client's log at a fresh folder for one test and reads back what was written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "runtime/LogWriter.h"

class ScopedModelLog {
 public:
  ScopedModelLog() {
    std::random_device random;
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    // The random number keeps repeated or parallel runs of one test apart.
    m_folder = std::filesystem::temp_directory_path() /
               ("dm_model_" + std::string(test ? test->name() : "log") + "_" +
                std::to_string(random()));
    std::filesystem::create_directories(m_folder);
    SetLogFolder(m_folder.c_str());
  }
  ~ScopedModelLog() {
    SetLogFolder(nullptr);
    // With an error code, a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }
  ScopedModelLog(const ScopedModelLog&) = delete;
  ScopedModelLog& operator=(const ScopedModelLog&) = delete;

  std::string Text() const {
    std::ifstream file(m_folder / "DMLog.txt");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  bool Has(const std::string& message) const { return Text().find("  " + message + "\n") != std::string::npos; }
  int Lines() const {
    const std::string text = Text();
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  }

 private:
  std::filesystem::path m_folder;
};
