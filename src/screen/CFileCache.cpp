/*
 * Looks up pictures and sounds by name and loads them from disk on the first request. Both kinds
 * go through one template, which checks the name, searches the table under the lock, then resolves
 * and loads the file. Callers get bare pointers while the tables keep ownership, so a pointer is
 * good only until Clear drops its entry.
 */
#include "screen/CFileCache.h"

#include <cctype>
#include <optional>

#include "net/ResultCodes.h"
#include "platform/sys/Files.h"
#include "runtime/LogWriter.h"
#include "widgets/CImage.h"
#include "screen/CSoundClip.h"

namespace {

// "Money.old.gif" gives "Money", and a name without a dot comes back whole. ".bmp" gives an empty
// string, which IsSafeName turns down.
std::string BaseName(const char* name) {
  const std::string text(name);
  return text.substr(0, text.find('.'));
}

}  // namespace

CFileCache::CFileCache(const char* rootFolder, const char* hostName)
    : m_rootFolder(rootFolder ? rootFolder : ""), m_hostName(hostName ? hostName : "") {}

CFileCache::~CFileCache() = default;

bool CFileCache::IsSafeName(const char* name) {
  if (!name) return false;
  const std::string base = BaseName(name);
  if (base.empty()) return false;
  // The bytes are taken as unsigned because std::isalnum is undefined for negative values, which a
  // plain char can hold.
  for (unsigned char c : base) {
    if (!std::isalnum(c) && c != ' ' && c != '_' && c != '-') return false;
  }
  return true;
}

template <class T>
int CFileCache::FindOrLoad(Table<T>& table, const char* name, T** out, const char* folder, const char* extension,
                           int missing) {
  *out = nullptr;
  if (!IsSafeName(name)) return missing;
  // Held through the load as well as the search, so two threads asking for the same new name
  // cannot both load it.
  CLockScope lock(m_lock);
  auto found = table.find(name);
  if (found != table.end()) {
    *out = found->second.get();
    return RC_NONE;
  }
  const std::string path = m_rootFolder + folder + "\\" + BaseName(name) + "." + extension;
  const std::optional<std::string> file = plat::ResolvePath(path);
  if (!file) return missing;
  auto loaded = std::make_unique<T>();
  const int result = loaded->Load(file->c_str());
  // A failed load enters nothing in the table: the object is freed here, *out stays null and the
  // next request tries the file again.
  if (result != RC_NONE) return result;
  *out = loaded.get();
  // Moving the pointer into the table leaves the object where it is, so *out stays valid.
  table.emplace(name, std::move(loaded));
  return RC_NONE;
}

int CFileCache::FindOrLoadImage(const char* name, CImage** out, const char* extension) {
  return FindOrLoad(m_pictures, name, out, "Images", extension ? extension : "bmp", RC_IMAGE_CREATE_FAILED);
}

int CFileCache::FindOrLoadSound(const char* name, CSoundClip** out, const char* extension) {
  const char* type = extension ? extension : "wav";
  const int result = FindOrLoad(m_sounds, name, out, "Sound", type, RC_INTERNAL_ERROR);
  if (result != RC_INTERNAL_ERROR) return result;
  // A sound that never plays is otherwise invisible; once a name is enough, as it is asked
  // for at every play.
  CLockScope lock(m_lock);
  const std::string asked = name ? name : "";
  // The second member is true only when the name was newly inserted, which limits the log to one
  // line per name until Clear empties the set.
  if (m_missingSounds.insert(asked).second) {
    WriteLog("Unable to find sound file: %sSound\\%s.%s", m_rootFolder.c_str(), BaseName(asked.c_str()).c_str(), type);
  }
  return result;
}

void CFileCache::Clear() {
  CLockScope lock(m_lock);
  std::erase_if(m_pictures, [](const auto& entry) { return !entry.second->IsRequired(); });
  m_sounds.clear();
  m_missingSounds.clear();
}
