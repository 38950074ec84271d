/*
 * Holds the process's table of window classes, created with one default class on first use and
 * guarded by one mutex. Callers register a class by name or ask for one by its attributes; in the
 * second case a name is built from them, so that equal attributes meet in the same entry. Entries
 * are not changed or removed once added, so the class and name pointers handed out stay good after
 * the lock is released.
 */
#include "platform/ui/WindowClass.h"

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

#include "platform/ui/Cursors.h"

namespace plat::ui {

namespace {

constexpr const char* kDefaultClass = "DmWindow";

struct Registry {
  std::mutex mutex;
  std::map<std::string, std::unique_ptr<WindowClass>> classes;  // by lower-case name

  Registry() {
    auto def = std::make_unique<WindowClass>();
    def->name = kDefaultClass;
    def->cursor = LoadCursor(nullptr, IDC_ARROW);
    classes.emplace(Key(kDefaultClass), std::move(def));
  }
  static std::string Key(const char* name) {
    // Lookup and registration both use this key, so "DmDesktop" and "DMDESKTOP" are one class,
    // while the class keeps the spelling it was registered with.
    CString key(name);
    key.MakeLower();
    return key.str();
  }
};

Registry& GetRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

const WindowClass* FindWindowClass(LPCTSTR name) {
  if (!name || !*name) name = kDefaultClass;
  Registry& r = GetRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.classes.find(Registry::Key(name));
  return it == r.classes.end() ? nullptr : it->second.get();
}

int WindowClassCount() {
  Registry& r = GetRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  return static_cast<int>(r.classes.size());
}

}  // namespace plat::ui

using plat::ui::WindowClass;

BOOL AfxRegisterClass(const WNDCLASS* wc) {
  if (!wc || !wc->lpszClassName || !*wc->lpszClassName) return FALSE;
  auto& r = plat::ui::GetRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto key = plat::ui::Registry::Key(wc->lpszClassName);
  if (r.classes.count(key)) return FALSE;
  auto cls = std::make_unique<WindowClass>();
  cls->name = wc->lpszClassName;
  cls->style = wc->style;
  cls->icon = wc->hIcon;
  cls->cursor = wc->hCursor;
  cls->background = wc->hbrBackground;
  r.classes.emplace(key, std::move(cls));
  return TRUE;
}

LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
  char name[96];
  std::snprintf(name, sizeof name, "Dm:%x:%p:%p:%p", nClassStyle, static_cast<const void*>(hCursor),
                static_cast<const void*>(hbrBackground), static_cast<const void*>(hIcon));
  if (const WindowClass* existing = plat::ui::FindWindowClass(name)) return existing->name;
  WNDCLASS wc{nClassStyle, hIcon, hCursor, hbrBackground, name};
  AfxRegisterClass(&wc);
  // The mutex is not recursive, so it is not held across these calls, and another thread may add
  // the same name after the first lookup. The registration then answers FALSE, and this lookup
  // finds that thread's equal class.
  const WindowClass* made = plat::ui::FindWindowClass(name);
  return made ? made->name.c_str() : nullptr;
}

BOOL GetClassInfo(HINSTANCE, LPCTSTR lpClassName, WNDCLASS* out) {
  const WindowClass* cls = plat::ui::FindWindowClass(lpClassName);
  if (!cls || !out) return FALSE;
  *out = WNDCLASS{cls->style, cls->icon, cls->cursor, cls->background, cls->name.c_str()};
  return TRUE;
}
