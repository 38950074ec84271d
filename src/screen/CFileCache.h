#pragma once
// Pictures and sounds by name: each file is loaded once from the folders "Images" and "Sound"
// under the root folder and kept under the name as it was asked. A name is cut at its first dot
// and given the caller's extension ("bmp" for pictures and "wav" for sounds by default), so
// "Money" and "Money.gif" both load Images/Money.bmp, as two entries. Files are found
// whatever the case of their names.
//
// Names come from the server too (terrain, item, profession and advice pictures): one whose
// part before the first dot holds anything but letters, digits, space, '_' and '-' is treated
// as missing and never opened.
//
// The cache has a lock of its own, since the request processor's thread and the advisor load
// pictures as well as the user-interface thread; it is taken before the graphics lock.
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "runtime/CLock.h"

class CImage;
class CSoundClip;

class CFileCache {
 public:
  // The root folder ends with a separator.
  CFileCache(const char* rootFolder, const char* hostName);
  ~CFileCache();
  CFileCache(const CFileCache&) = delete;
  CFileCache& operator=(const CFileCache&) = delete;

  // 0 with the cached or newly loaded picture; 26 when the file is missing (or the name is not
  // safe) or cannot be loaded, with *out null and nothing kept.
  int FindOrLoadImage(const char* name, CImage** out, const char* extension = nullptr);
  // The same for sounds: 10 when the file is missing (logged once for each name), else the
  // clip's load result.
  int FindOrLoadSound(const char* name, CSoundClip** out, const char* extension = nullptr);
  // Drops every picture not loaded as required, and every sound.
  void Clear();

  // Whether a name may become part of a file name.
  static bool IsSafeName(const char* name);

 private:
  template <class T>
  using Table = std::unordered_map<std::string, std::unique_ptr<T>>;

  template <class T>
  int FindOrLoad(Table<T>& table, const char* name, T** out, const char* folder, const char* extension, int missing);

  std::string m_rootFolder;
  std::string m_hostName;
  Table<CImage> m_pictures;
  Table<CSoundClip> m_sounds;
  std::unordered_set<std::string> m_missingSounds;  // logged already
  CLock m_lock;
};
