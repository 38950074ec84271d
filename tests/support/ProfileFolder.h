#pragma once
// Settings in a folder of the test's own: XDG_CONFIG_HOME points at a fresh folder (one per
// process) while the object lives, and the folder goes with it.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace dmtest {

class ProfileFolder {
 public:
  ProfileFolder() : m_path(std::filesystem::temp_directory_path() / ("dm-settings-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(m_path);
    const char* old = std::getenv("XDG_CONFIG_HOME");
    m_old = old ? old : "";
    m_hadOld = old != nullptr;
    setenv("XDG_CONFIG_HOME", m_path.c_str(), 1);
  }
  ~ProfileFolder() {
    if (m_hadOld) {
      setenv("XDG_CONFIG_HOME", m_old.c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
    std::filesystem::remove_all(m_path);
  }
  ProfileFolder(const ProfileFolder&) = delete;
  ProfileFolder& operator=(const ProfileFolder&) = delete;

  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_path;
  std::string m_old;
  bool m_hadOld = false;
};

}  // namespace dmtest
