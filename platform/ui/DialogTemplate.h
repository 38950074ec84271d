#pragma once
// Dialog templates: a dialog's place and size, styles, caption and font, and its controls in
// tab order, each with its window class, text, place and size in dialog units, and styles.
// Templates are C++ tables kept beside the dialog class that uses them and registered under
// their id; CDialog finds them there.
//
// Dialog units: a horizontal unit is a quarter of the font's average character width (the
// width of the 52 letters "A".."Z", "a".."z" divided by 26, plus one, halved), a vertical unit
// an eighth of the font's height. "MS Sans Serif" 8 measures 7 x 13 pixels.
#include <vector>

#include "platform/sys/CString.h"
#include "platform/ui/CRect.h"
#include "platform/ui/WinConst.h"

class CFont;

// Dialog styles.
constexpr DWORD DS_ABSALIGN = 0x0001;
constexpr DWORD DS_3DLOOK = 0x0004;
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_CONTROL = 0x0400;
constexpr DWORD DS_CENTER = 0x0800;

// The id of controls that are never looked up (labels).
constexpr UINT IDC_STATIC = static_cast<UINT>(-1);

// The window classes of the standard controls, as templates name them.
constexpr const char* WC_BUTTON = "Button";
constexpr const char* WC_EDIT = "Edit";
constexpr const char* WC_STATIC = "Static";
constexpr const char* WC_LISTBOX = "ListBox";
constexpr const char* WC_LISTVIEW = "SysListView32";
constexpr const char* WC_TABCONTROL = "SysTabControl32";

struct DialogItem {
  UINT id = IDC_STATIC;
  const char* className = WC_STATIC;
  CString text;  // for an SS_BITMAP static the bitmap resource, "#156"
  short x = 0;
  short y = 0;
  short cx = 0;
  short cy = 0;
  DWORD style = WS_CHILD | WS_VISIBLE;
  DWORD exStyle = 0;

  // Styles taken away ("NOT WS_VISIBLE") or added after the statement's defaults.
  DialogItem& Not(DWORD remove) {
    style &= ~remove;
    return *this;
  }
  DialogItem& With(DWORD add) {
    style |= add;
    return *this;
  }
};

struct DialogTemplate {
  UINT id = 0;
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  DWORD exStyle = 0;
  short x = 0;
  short y = 0;
  short cx = 0;
  short cy = 0;
  CString caption;
  CString faceName = "MS Sans Serif";  // used with DS_SETFONT
  int pointSize = 8;
  std::vector<DialogItem> items;
};

// A dialog's statement: its id, place and size, styles, caption and controls; the font is
// "MS Sans Serif" 8 unless given (used with DS_SETFONT).
DialogTemplate DialogResource(UINT id, int x, int y, int cx, int cy, DWORD style, const char* caption,
                              std::vector<DialogItem> items, DWORD exStyle = 0, const char* faceName = "MS Sans Serif",
                              int pointSize = 8);

// The statements of a dialog's control list, with the styles each adds by default: every
// control is a visible child; statics start a group; edits have a border and a tab stop; push
// buttons and check boxes have a tab stop; list boxes notify and have a border. Radio buttons
// add nothing: the first of a group is given WS_GROUP | WS_TABSTOP.
DialogItem LText(const char* text, UINT id, int x, int y, int cx, int cy, DWORD style = 0, DWORD exStyle = 0);
DialogItem RText(const char* text, UINT id, int x, int y, int cx, int cy, DWORD style = 0, DWORD exStyle = 0);
DialogItem CText(const char* text, UINT id, int x, int y, int cx, int cy, DWORD style = 0, DWORD exStyle = 0);
DialogItem EditText(UINT id, int x, int y, int cx, int cy, DWORD style = 0, DWORD exStyle = 0);
DialogItem PushButton(const char* text, UINT id, int x, int y, int cx, int cy, DWORD style = 0, DWORD exStyle = 0);
DialogItem DefPushButton(const char* text, UINT id, int x, int y, int cx, int cy, DWORD style = 0,
                         DWORD exStyle = 0);
DialogItem AutoCheckBox(const char* text, UINT id, int x, int y, int cx, int cy, DWORD style = 0,
                        DWORD exStyle = 0);
DialogItem AutoRadioButton(const char* text, UINT id, int x, int y, int cx, int cy, DWORD style = 0,
                           DWORD exStyle = 0);
DialogItem ListBox(UINT id, int x, int y, int cx, int cy, DWORD style = 0, DWORD exStyle = 0);
// Any class with exactly the styles given (and WS_CHILD, WS_VISIBLE).
DialogItem Control(const char* text, UINT id, const char* className, DWORD style, int x, int y, int cx, int cy,
                   DWORD exStyle = 0);

namespace plat::ui {

// Registers the window classes of the standard controls (once).
void RegisterControlClasses();

// Keeps the template under its id (a later one with the same id replaces it); answers true so
// a registration can initialise a static.
bool RegisterDialogTemplate(const DialogTemplate& dialogTemplate);
// Null when no template has that id.
const DialogTemplate* FindDialogTemplate(UINT id);
// The ids of every template registered, in ascending order.
std::vector<UINT> RegisteredDialogTemplates();

// The font of a template (its face and points with DS_SETFONT, else the system font); made once
// and kept for the life of the process.
CFont* TemplateFont(const DialogTemplate& dialogTemplate);
// The dialog base units of a font: the average character width and the height, in pixels.
CSize DialogBaseUnits(CFont* font);
// A rectangle in dialog units as pixels for those base units.
CRect DialogUnitsToPixels(const CRect& units, CSize baseUnits);

}  // namespace plat::ui
