/*
 * Builds dialog descriptions in code, stores them by id and works out the font and scale for
 * laying them out. The item helpers fill in DialogItem values, DialogResource gathers them into a
 * template, and RegisterDialogTemplate stores a copy for FindDialogTemplate to return. For layout,
 * TemplateFont picks the font, DialogBaseUnits measures it, and DialogUnitsToPixels applies that
 * measure to each rectangle. The template map and the font cache are shared by all threads, each
 * behind its own mutex.
 */
#include "platform/ui/DialogTemplate.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/ui/CButton.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/CStatic.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/WindowClass.h"

namespace {

// WS_CHILD and WS_VISIBLE are always added, so a caller cannot get a hidden item through `style`;
// it has to clear the bit on the returned item. Positions and sizes are narrowed to 16 bits, and
// null text becomes empty.
DialogItem Item(const char* text, UINT id, const char* className, DWORD style, int x, int y, int cx, int cy,
                DWORD exStyle) {
  DialogItem item;
  item.id = id;
  item.className = className;
  item.text = text ? text : "";
  item.x = static_cast<short>(x);
  item.y = static_cast<short>(y);
  item.cx = static_cast<short>(cx);
  item.cy = static_cast<short>(cy);
  item.style = WS_CHILD | WS_VISIBLE | style;
  item.exStyle = exStyle;
  return item;
}

}  // namespace

DialogTemplate DialogResource(UINT id, int x, int y, int cx, int cy, DWORD style, const char* caption,
                              std::vector<DialogItem> items, DWORD exStyle, const char* faceName, int pointSize) {
  DialogTemplate t;
  t.id = id;
  t.style = style;
  t.exStyle = exStyle;
  t.x = static_cast<short>(x);
  t.y = static_cast<short>(y);
  t.cx = static_cast<short>(cx);
  t.cy = static_cast<short>(cy);
  t.caption = caption ? caption : "";
  t.faceName = faceName ? faceName : "";
  t.pointSize = pointSize;
  t.items = std::move(items);
  return t;
}

// WS_GROUP on a label ends the group of the controls before it, so arrow keys do not run past it
// from one set of radio buttons into the next.
DialogItem LText(const char* text, UINT id, int x, int y, int cx, int cy, DWORD style, DWORD exStyle) {
  return Item(text, id, WC_STATIC, SS_LEFT | WS_GROUP | style, x, y, cx, cy, exStyle);
}

DialogItem RText(const char* text, UINT id, int x, int y, int cx, int cy, DWORD style, DWORD exStyle) {
  return Item(text, id, WC_STATIC, SS_RIGHT | WS_GROUP | style, x, y, cx, cy, exStyle);
}

DialogItem CText(const char* text, UINT id, int x, int y, int cx, int cy, DWORD style, DWORD exStyle) {
  return Item(text, id, WC_STATIC, SS_CENTER | WS_GROUP | style, x, y, cx, cy, exStyle);
}

DialogItem EditText(UINT id, int x, int y, int cx, int cy, DWORD style, DWORD exStyle) {
  return Item("", id, WC_EDIT, ES_LEFT | WS_BORDER | WS_TABSTOP | style, x, y, cx, cy, exStyle);
}

DialogItem PushButton(const char* text, UINT id, int x, int y, int cx, int cy, DWORD style, DWORD exStyle) {
  return Item(text, id, WC_BUTTON, BS_PUSHBUTTON | WS_TABSTOP | style, x, y, cx, cy, exStyle);
}

DialogItem DefPushButton(const char* text, UINT id, int x, int y, int cx, int cy, DWORD style, DWORD exStyle) {
  return Item(text, id, WC_BUTTON, BS_DEFPUSHBUTTON | WS_TABSTOP | style, x, y, cx, cy, exStyle);
}

DialogItem AutoCheckBox(const char* text, UINT id, int x, int y, int cx, int cy, DWORD style, DWORD exStyle) {
  return Item(text, id, WC_BUTTON, BS_AUTOCHECKBOX | WS_TABSTOP | style, x, y, cx, cy, exStyle);
}

// Unlike the other buttons, this adds no WS_TABSTOP, nor any WS_GROUP. The caller passes them in
// `style`, normally on the first button of a set, so that the set is one tab stop and one group.
DialogItem AutoRadioButton(const char* text, UINT id, int x, int y, int cx, int cy, DWORD style, DWORD exStyle) {
  return Item(text, id, WC_BUTTON, BS_AUTORADIOBUTTON | style, x, y, cx, cy, exStyle);
}

// No WS_TABSTOP is added here either; without it in `style`, Tab passes the list by.
DialogItem ListBox(UINT id, int x, int y, int cx, int cy, DWORD style, DWORD exStyle) {
  return Item("", id, WC_LISTBOX, LBS_NOTIFY | WS_BORDER | style, x, y, cx, cy, exStyle);
}

DialogItem Control(const char* text, UINT id, const char* className, DWORD style, int x, int y, int cx, int cy,
                   DWORD exStyle) {
  return Item(text, id, className, style, x, y, cx, cy, exStyle);
}

namespace plat::ui {

namespace {

struct Templates {
  std::mutex mutex;
  std::map<UINT, std::unique_ptr<DialogTemplate>> byId;
};

// Created on first use, so templates can be registered from static initializers in any order.
Templates& GetTemplates() {
  static Templates templates;
  return templates;
}

}  // namespace

void RegisterControlClasses() {
  // The initializer of a local static runs once, even with several threads calling, so repeated
  // calls register nothing more.
  static const bool registered = [] {
    for (const char* name : {WC_BUTTON, WC_STATIC, WC_LISTBOX, WC_LISTVIEW, WC_TABCONTROL}) {
      const WNDCLASS control{CS_PARENTDC, nullptr, LoadCursor(nullptr, IDC_ARROW), nullptr, name};
      AfxRegisterClass(&control);
    }
    const WNDCLASS edit{CS_PARENTDC, nullptr, LoadCursor(nullptr, IDC_IBEAM), nullptr, WC_EDIT};
    AfxRegisterClass(&edit);
    return true;
  }();
  (void)registered;
}

bool RegisterDialogTemplate(const DialogTemplate& dialogTemplate) {
  Templates& t = GetTemplates();
  std::lock_guard<std::mutex> lock(t.mutex);
  // Registering an id again replaces and frees the earlier template, so a pointer from
  // FindDialogTemplate is good only until then.
  t.byId[dialogTemplate.id] = std::make_unique<DialogTemplate>(dialogTemplate);
  return true;
}

const DialogTemplate* FindDialogTemplate(UINT id) {
  Templates& t = GetTemplates();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.byId.find(id);
  return it == t.byId.end() ? nullptr : it->second.get();
}

std::vector<UINT> RegisteredDialogTemplates() {
  Templates& t = GetTemplates();
  std::lock_guard<std::mutex> lock(t.mutex);
  std::vector<UINT> ids;
  for (const auto& entry : t.byId) ids.push_back(entry.first);
  return ids;
}

CFont* TemplateFont(const DialogTemplate& dialogTemplate) {
  // Without DS_SETFONT the template's face name and size are ignored.
  if (!(dialogTemplate.style & DS_SETFONT)) return CFont::FromHandle(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<CFont>> fonts;
  CString key = dialogTemplate.faceName;
  key.MakeLower();
  // The face name is lowered so that spellings differing in case share one font: "Arial" and
  // "ARIAL" at 8 points both give "arial/8". The cache owns the font for the rest of the program,
  // so callers must not delete it.
  const std::string name = key.str() + "/" + std::to_string(dialogTemplate.pointSize);
  std::lock_guard<std::mutex> lock(mutex);
  std::unique_ptr<CFont>& font = fonts[name];
  if (!font) {
    font = std::make_unique<CFont>();
    // CreatePointFont counts in tenths of a point, so 8 points are passed as 80.
    if (!font->CreatePointFont(dialogTemplate.pointSize * 10, dialogTemplate.faceName)) {
      // The entry is left empty rather than holding a failed font, so the next call tries again.
      font.reset();
      return CFont::FromHandle(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    }
  }
  return font.get();
}

// The horizontal unit is the average width of the 52 letters, rounded to the nearest pixel: a
// total of 338 gives 338 / 26 = 13, then (13 + 1) / 2 = 7 for an average of 6.5. A missing font
// gives 8 by 16.
CSize DialogBaseUnits(CFont* font) {
  auto* object = font ? static_cast<FontObject*>(font->m_hObject) : nullptr;
  if (!object) return CSize(8, 16);
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  const int width = object->font->TextExtent(kLetters, 52).cx;
  return CSize((width / 26 + 1) / 2, object->font->Metrics().height);
}

// Four horizontal units make one average letter width and eight vertical units one font height.
// With a base of 6 by 13, a width of 50 becomes 75 pixels and a height of 14 becomes 23, as MulDiv
// rounds 22.75. Width and height are scaled on their own, not taken from scaled edges, so controls
// of equal size stay equal wherever they are placed.
CRect DialogUnitsToPixels(const CRect& units, CSize baseUnits) {
  const int x = MulDiv(units.left, baseUnits.cx, 4);
  const int y = MulDiv(units.top, baseUnits.cy, 8);
  return CRect(x, y, x + MulDiv(units.Width(), baseUnits.cx, 4), y + MulDiv(units.Height(), baseUnits.cy, 8));
}

}  // namespace plat::ui
