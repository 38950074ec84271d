/*
 * Keeps registered resources in one map under text keys and serves them through the Windows
 * resource calls. The handle FindResource answers is the address of the stored block; LoadResource
 * and SizeofResource read the block's data pointer and size, and LockResource passes that pointer
 * through. The module arguments are ignored.
 */
#include "platform/ui/Resources.h"

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/sys/CString.h"

namespace plat::ui {

namespace {

// "#12" for a number, the lower-case text for a name.
std::string KeyOf(LPCTSTR name) {
  if (IS_INTRESOURCE(name)) {
    char number[16];
    std::snprintf(number, sizeof number, "#%u", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(name)));
    return number;
  }
  CString text(name);
  text.MakeLower();
  return text.str();
}

// Type number 2 with the name "Logo" gives "#2/logo".
std::string Key(LPCTSTR type, LPCTSTR name) {
  std::string key = KeyOf(type);
  key.push_back('/');
  key.append(KeyOf(name));
  return key;
}

struct Store {
  std::mutex mutex;
  std::map<std::string, std::unique_ptr<ResourceBlock>> blocks;  // "type/name"
};

Store& GetStore() {
  // Built on the first call, so a registration running from another source file's global
  // constructor finds the map ready.
  static Store store;
  return store;
}

}  // namespace

void RegisterResource(LPCTSTR type, LPCTSTR name, const void* data, std::size_t size) {
  Store& s = GetStore();
  std::lock_guard<std::mutex> lock(s.mutex);
  // The block has its own allocation, so its address holds while other resources are added;
  // registering the same key again frees it and ends handles found before.
  s.blocks[Key(type, name)] = std::make_unique<ResourceBlock>(ResourceBlock{data, size});
}

namespace {

const ResourceBlock* Find(LPCTSTR type, LPCTSTR name) {
  if (!type || !name) return nullptr;
  Store& s = GetStore();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto it = s.blocks.find(Key(type, name));
  return it == s.blocks.end() ? nullptr : it->second.get();
}

}  // namespace

}  // namespace plat::ui

namespace {
// The program's one module; any non-null value will do.
int g_module;
}  // namespace

HINSTANCE AfxGetInstanceHandle() { return &g_module; }
HINSTANCE AfxGetResourceHandle() { return &g_module; }
HINSTANCE AfxFindResourceHandle(LPCTSTR, LPCTSTR) { return &g_module; }

HRSRC FindResource(HINSTANCE, LPCTSTR lpName, LPCTSTR lpType) { return plat::ui::Find(lpType, lpName); }

HGLOBAL LoadResource(HINSTANCE, HRSRC hResInfo) { return hResInfo ? hResInfo->data : nullptr; }

const void* LockResource(HGLOBAL hResData) { return hResData; }

DWORD SizeofResource(HINSTANCE, HRSRC hResInfo) { return hResInfo ? static_cast<DWORD>(hResInfo->size) : 0; }

BOOL FreeResource(HGLOBAL) { return FALSE; }
