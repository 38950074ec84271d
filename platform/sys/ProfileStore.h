#pragma once
// The settings store that stands in for the per-user registry key: one INI file per
// company/application pair, sections of "entry=value" lines. Names of sections and entries
// compare case-insensitively, as registry names do. Every read sees the file as it is now, so
// two programs sharing the key see each other's writes.
#include <string>

namespace plat {

class ProfileStore {
 public:
  explicit ProfileStore(std::string path);

  // $XDG_CONFIG_HOME/<company>/<application>.ini, else ~/.config/<company>/<application>.ini.
  static std::string PathFor(const std::string& company, const std::string& application);

  const std::string& Path() const { return m_path; }

  std::string GetString(const std::string& section, const std::string& entry,
                        const std::string& defaultValue) const;
  // The entry as a decimal integer; the default when it is missing or not a number.
  int GetInt(const std::string& section, const std::string& entry, int defaultValue) const;

  // Writes (creating the file and its folder as needed). Values that hold a line break are
  // refused. Answers true when the file was written.
  bool WriteString(const std::string& section, const std::string& entry, const std::string& value);
  bool WriteInt(const std::string& section, const std::string& entry, int value);

 private:
  std::string m_path;
};

}  // namespace plat
