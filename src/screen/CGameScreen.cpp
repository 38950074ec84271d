/*
 * Holds the game screen's fixed tables and prepares its fonts, pane definitions and skin pictures.
 * The constructor registers the screen for panel events, defines the panes and measures the fonts;
 * LoadSkin later takes the component pointers, loads the pictures through the file cache and gives
 * each pane its strip. Pane definitions therefore carry only a skin number until LoadSkin has run.
 * The tables are indexed by command, sound, busy-reason or skin number, so their order is part of
 * their meaning, and the lookups check the range first.
 */
#include "screen/CGameScreen.h"

#include <cstring>

#include "model/CComponentWiring.h"
#include "screen/CViewPlacement.h"
#include "platform/ui/CDC.h"
#include "platform/ui/MessageBox.h"
#include "net/ResultCodes.h"
#include "runtime/LogWriter.h"
#include "widgets/CBusyIndicator.h"
#include "screen/CCellPaneWnd.h"
#include "screen/CClockBarWnd.h"
#include "screen/CEconomyFlowPane.h"
#include "screen/CFileCache.h"
#include "widgets/CImage.h"
#include "screen/CLocatorMapWnd.h"
#include "screen/CSoundClip.h"
#include "screen/CStatusGraphWnd.h"
#include "widgets/FramePictures.h"

namespace {

// The position is the index in m_skin and the number GetSkinImage takes. The StripSkin values are
// positions in this list: "CmdsGlobal" is entry 3 and "CmdsStatus" entry 19, so inserting a name
// means renumbering them.
const char* const kSkinNames[CGameScreen::kSkinCount] = {
    "TileBrown1", "TileClay",    "BusyTiles", "CmdsGlobal", "CmdsDir",     "CmdsCell", "caravan",
    "food",       "Money",       "science",   "resource",   "item",        "PopCenters", "ProfCenters",
    "Clock",      "Scrap",       "Diplomacy", "People",     "CmdsAnimate", "CmdsStatus", "uparnorm",
    "upardepr",   "uparhilt",    "dnarnorm",  "dnardepr",   "dnarhilt"};

// Skin pictures of the command strips.
enum StripSkin { SKIN_GLOBAL = 3, SKIN_DIRECTIONS = 4, SKIN_CELL = 5, SKIN_ANIMATE = 18, SKIN_STATUS = 19 };

struct CommandDef {
  const char* tip;
  int strip;    // skin picture of its strip
  int picture;  // index in the strip
};

// The row number is the command id: row 0 goes to a cell, row 18 exits and row 30 is CMD_LOCATOR.
// The pane lists below and the Command enum rely on this order, so a new command belongs at the
// end, with CMD_COUNT raised.
const CommandDef kCommands[CGameScreen::CMD_COUNT] = {
    {"Go to a specific cell", SKIN_DIRECTIONS, 0},
    {"Scroll cell view up (Hold down Ctrl key to scroll further)", SKIN_DIRECTIONS, 1},
    {"Scroll cell view down (Hold down Ctrl key to scroll further)", SKIN_DIRECTIONS, 2},
    {"Scroll cell view left (Hold down Ctrl key to scroll further)", SKIN_DIRECTIONS, 3},
    {"Scroll cell view right (Hold down Ctrl key to scroll further)", SKIN_DIRECTIONS, 4},
    {"Scroll cell view left and up (Hold down Ctrl key to scroll further)", SKIN_DIRECTIONS, 5},
    {"Scroll cell view right and up (Hold down Ctrl key to scroll further)", SKIN_DIRECTIONS, 6},
    {"Scroll cell view left and down (Hold down Ctrl key to scroll further)", SKIN_DIRECTIONS, 7},
    {"Scroll cell view right and down (Hold down Ctrl key to scroll further)", SKIN_DIRECTIONS, 8},
    {"Buy and sell goods on the global market", SKIN_GLOBAL, 0},
    {"Look for resources", SKIN_CELL, 0},
    {"Adjust number of miners mining different resources", SKIN_CELL, 1},
    {"Send message to owner of this cell", SKIN_CELL, 2},
    {"Move people or items", SKIN_CELL, 3},
    {"Build an item for use or trade", SKIN_CELL, 4},
    {"Adjust number of people in each profession", SKIN_CELL, 5},
    {"Send messages to other players or read messages to you", SKIN_GLOBAL, 1},
    {"Adjust the nation's science, technology, and production, and view budget and economy", SKIN_GLOBAL, 2},
    {"Exit", SKIN_GLOBAL, 3},
    {"Claim this cell for your nation", SKIN_CELL, 6},
    {"Abandon this cell or cease the attack", SKIN_CELL, 7},
    {"Cease military action in this cell", SKIN_CELL, 8},
    {"Negotiate for ownership of this cell", SKIN_CELL, 9},
    {"Send spies into this region of another nation", SKIN_CELL, 10},
    {"Attack this cell", SKIN_CELL, 11},
    {"Display objectives", SKIN_GLOBAL, 4},
    {"Interact with other nations in this world", SKIN_GLOBAL, 5},
    {"Transfer items between cell and treasury", SKIN_CELL, 12},
    {"View the encyclopedia of the known world", SKIN_GLOBAL, 6},
    {"Set game options", SKIN_GLOBAL, 7},
    {"Display locator map", SKIN_DIRECTIONS, 9},
    {"Show production", SKIN_ANIMATE, 0},
    {"Show graphs", SKIN_ANIMATE, 1},
    {"Show cell status", SKIN_STATUS, 0},
    {"Show cell activities", SKIN_STATUS, 1},
    {"Show cell terrain", SKIN_STATUS, 2},
    {"Name cell", SKIN_CELL, 13},
};

// Command ids in pane order, not pictures: 17 comes first here, although its picture is number 2
// in the strip.
const int kGlobalCommands[] = {17, 9, 16, 25, 26, 28, 29, 18};
const int kLocatorCommands[] = {30};
// Read three to a row, the ids form a compass: 5, 1, 6 scroll up-left, up and up-right, 3 and 4
// scroll left and right around 0 (go to a cell), and 7, 2, 8 scroll downwards.
const int kScrollCommands[] = {5, 1, 6, 3, 0, 4, 7, 2, 8};
const int kTopCommands[] = {31, 32};
const int kCellTabCommands[] = {33, 34, 35};

// Reasons count from 1, so reason 1 is the first text; BusyText subtracts the one.
const char* const kBusyTexts[CGameScreen::BUSY_REASON_COUNT] = {
    "Entering the world...",        "Exploring...",      "Claiming...",
    "Contacting global market...",  "Looking for resources...", "Getting nation's status...",
    "Negotiation team departs...",  "Preparing pictures...",    "Scouting terrain..."};

// Indexed directly by sound number, with entry 0 filling the place of the number that plays
// nothing. Several numbers may share a file: 7, 23 and 24 all name "W_CellAttacked".
const char* const kSoundNames[SOUND_COUNT + 1] = {
    "W_",           "W_Explore",    "W_Error",       "W_NewMessage", "W_FoundRes",     "W_TradeResult",
    "W_CellClaimed", "W_CellAttacked", "W_Discovery", "W_Warning",    "W_Praise",       "W_BuiltItem",
    "W_CaravanStop", "W_WhooshLow", "W_Teletype",    "M_Intro",      "M_Back1",        "M_Back2",
    "M_Back3",      "M_Story",      "W_WhooshIn",    "W_WhooshOut",  "W_Spy",          "W_CellAttacked",
    "W_CellAttacked", "W_CaravanStart", "M_Back4",   "M_Back5",      "M_Back6",        "M_Back7",
    "W_GoalReached"};

}  // namespace

// The two sinks are static, so the screen made last receives the panel events.
CGameScreen::CGameScreen(CWnd* parent, SIZE size) : m_parent(parent), m_size(size) {
  CPanelEventSink::s_dialogSink = this;
  CPanelEventSink::s_pageSink = this;
  DefinePanes();
  MeasureFonts();
}

CGameScreen::~CGameScreen() {
  // Cleared only while it still points here, so that destroying this screen does not unhook
  // another one registered since.
  if (CPanelEventSink::s_dialogSink == this) CPanelEventSink::s_dialogSink = nullptr;
  if (CPanelEventSink::s_pageSink == this) CPanelEventSink::s_pageSink = nullptr;
  ClearNoticeQueue();
  // The animation threads go before the windows they draw into.
  m_busyPanel.DestroyIndicator();
  m_ticker.StopThread();
  m_panes[PANE_STRIP].Clear();
  m_stripPictures.clear();
  m_panelFont.DeleteObject();
  m_boldFont.DeleteObject();
}

// --- Fonts and pane definitions --------------------------------------------------------------

void CGameScreen::MeasureFonts() {
  LOGFONT lf{};
  // CreatePointFontIndirect takes the height in tenths of a point, so 80 asks for 8 points at the
  // resolution of the device context.
  lf.lfHeight = 80;
  lf.lfWeight = FW_NORMAL;
  lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  std::strcpy(lf.lfFaceName, "MS Sans Serif");
  // The parent may be null or have no window yet; the desktop's context then serves for measuring.
  CWnd* measured = m_parent && IsWindow(m_parent) ? m_parent : CWnd::GetDesktopWindow();
  CDC* dc = measured ? measured->GetDC() : nullptr;
  // Falls back to the stock font so that the screen still has a usable text font.
  if (!m_panelFont.CreatePointFontIndirect(&lf, dc)) m_panelFont.CreateStockObject(SYSTEM_FONT);
  // The bold twin is italic too; everything else in the description is reused from the panel font.
  lf.lfWeight = FW_BOLD;
  lf.lfItalic = TRUE;
  if (!m_boldFont.CreatePointFontIndirect(&lf, dc)) m_boldFont.CreateStockObject(SYSTEM_FONT);
  // Without a display the sizes of an 8-point font stand in.
  int averageWidth = 6;
  m_baseX = 6;
  m_baseY = 13;
  m_lineHeight = 13;
  if (dc) {
    CFont* old = dc->SelectObject(&m_panelFont);
    TEXTMETRIC metrics{};
    dc->GetTextMetrics(&metrics);
    const CSize extent = dc->GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52);
    // The average letter width, rounded to the nearest pixel: the text has 52 letters, so dividing
    // by 26 gives twice the average, and adding one before halving rounds it. An extent of 338
    // gives 13, then 14 / 2 = 7, for a true average of 6.5.
    m_baseX = (extent.cx / 26 + 1) / 2;
    m_baseY = extent.cy;
    m_lineHeight = metrics.tmHeight;
    averageWidth = metrics.tmAveCharWidth;
    // The font must not stay selected in the context, as the destructor deletes it later.
    if (old) dc->SelectObject(old);
    measured->ReleaseDC(dc);
  }
  // Room for twelve average characters, a frame border on each side and 8 pixels more. With an
  // average width of 6 that is 72 + 8 = 80 plus the two borders.
  m_countWidth = (averageWidth * 6 + FRAME_BORDER_WIDTH) * 2 + 8;
  m_doubleHeight = 2 * m_lineHeight;
}

void CGameScreen::DefinePanes() {
  struct Shape {
    int skin, rows, columns, width, height, style;
    const int* commands;
    int count;
  };
  // One row for each Pane value, in the order of that enum. A null list with count 0 (the cell and
  // strip panes) means the pane has no commands of its own and shows what its caller passes. Skin
  // -1 marks the strip pane, whose entries have separate pictures instead of one shared strip.
  const Shape shapes[PANE_COUNT] = {
      {SKIN_GLOBAL, 2, 4, 40, 40, OLS_NOGRID, kGlobalCommands, 8},
      {SKIN_CELL, 0, 0, 40, 40, OLS_NOGRID | OLS_KEEPSCROLL | OLS_FIXEDSIZE, nullptr, 0},
      {SKIN_DIRECTIONS, 1, 1, 16, 16, OLS_NOGRID, kLocatorCommands, 1},
      {-1, 0, 0, 32, 32, OLS_KEEPSCROLL | OLS_NOHIGHLIGHT | OLS_FIXEDSIZE, nullptr, 0},
      {SKIN_DIRECTIONS, 3, 3, 16, 16, OLS_NOGRID, kScrollCommands, 9},
      {SKIN_ANIMATE, 2, 1, 12, 46, OLS_NOGRID | OLS_STICKYSELECT, kTopCommands, 2},
      {SKIN_STATUS, 3, 1, 12, 28, OLS_NOGRID | OLS_STICKYSELECT, kCellTabCommands, 3},
  };
  for (int i = 0; i < PANE_COUNT; ++i) {
    PaneDef& def = m_paneDefs[i];
    def.stripSkin = shapes[i].skin;
    def.rows = shapes[i].rows;
    def.columns = shapes[i].columns;
    def.cellWidth = shapes[i].width;
    def.cellHeight = shapes[i].height;
    def.style = shapes[i].style;
    def.commands = shapes[i].commands;
    def.commandCount = shapes[i].count;
  }
}

// Translates ids to positions within a strip: ids 17 and 9 give 2 and 0. The strip itself is not
// reported, so the ids of one call should belong to the strip of the pane they are for. The output
// needs room for count entries.
void CGameScreen::MapCommandPictures(const int* ids, int* out, int count) {
  for (int i = 0; i < count; ++i) {
    if (!ids) {
      out[i] = -1;
      continue;
    }
    // An id out of range shows the first picture of the strip, whereas -1 is kept for a call
    // without ids.
    out[i] = ids[i] >= 0 && ids[i] < CMD_COUNT ? kCommands[ids[i]].picture : 0;
  }
}

const char* CGameScreen::CommandTip(int id) { return id >= 0 && id < CMD_COUNT ? kCommands[id].tip : ""; }

const char* CGameScreen::BusyText(int reason) {
  return reason >= 1 && reason <= BUSY_REASON_COUNT ? kBusyTexts[reason - 1] : "";
}

// Both ends are valid, since the table has one entry more than SOUND_COUNT. Out of range gives
// null, not the empty text that CommandTip and BusyText return.
const char* CGameScreen::SoundName(int number) {
  return number >= 0 && number <= SOUND_COUNT ? kSoundNames[number] : nullptr;
}

// --- Skin ------------------------------------------------------------------------------------

void CGameScreen::LoadSkin(const CComponentWiring& wiring) {
  // The pointers are borrowed, and they are set before anything is loaded: LoadRequiredImage fails
  // without m_fileCache, and the sound notices below need m_viewWnd.
  m_cellManager = wiring.viewPlacement;
  m_map = wiring.map;
  m_viewWnd = wiring.viewWnd;
  m_viewListener = wiring.viewListener;
  m_viewStatistics = wiring.viewStatistics;
  m_app = wiring.app;
  m_fileCache = wiring.fileCache;
  m_worldLink = wiring.worldLink;
  m_rules = wiring.rulesTables;
  m_nation = wiring.nation;
  m_advisor = wiring.advisor;
  CSoundClip::SetNotifyWindow(GetViewWnd());
  // A missing picture is reported to the user but does not stop the loop; its slot stays null, so
  // users of m_skin must allow for null.
  for (int i = 0; i < kSkinCount; ++i) m_skin[i] = LoadRequiredImage(kSkinNames[i], true);
  LoadScrollArrowPictures(this);
  LoadFramePictures(this);
  // The strips are skin pictures already loaded: a missing one is told once, not once per pane.
  for (PaneDef& def : m_paneDefs) def.strip = def.stripSkin >= 0 ? m_skin[def.stripSkin] : nullptr;
}

// Each failure is logged, and one of a required picture also brings up a message box, which holds
// the caller until it is closed. A null name returns null without either.
CImage* CGameScreen::LoadRequiredImage(const char* name, bool required) {
  if (!name) return nullptr;
  CImage* picture = nullptr;
  // Without a file cache the request counts as a failed load and is reported in the same way.
  const int result = m_fileCache ? m_fileCache->FindOrLoadImage(name, &picture) : RC_IMAGE_CREATE_FAILED;
  if (result != 0 || !picture) {
    WriteLog("Unable to load image %s, error: %d", name, result);
    if (required) {
      CString text;
      text.Format("Unable to load a required image (%s). Please try re-installing the game", name);
      AfxMessageBox(text, MB_OK | MB_ICONSTOP);
    }
    return nullptr;
  }
  // Once required, always: the skin and the panes keep pointers the cache's reset must spare.
  if (required) picture->SetRequired(true);
  return picture;
}

void CGameScreen::LoadImages(CImage* out[], const char* const names[], int count) {
  // A null or empty name gives null at the same index, so the output stays in step with the names.
  // These pictures are not marked as required here, so unless something else marks them the
  // pointers end with the cache's next Clear.
  for (int i = 0; i < count; ++i) out[i] = names[i] && names[i][0] ? LoadRequiredImage(names[i], false) : nullptr;
}

CImage* CGameScreen::GetSkinImage(int index) { return index >= 0 && index < kSkinCount ? m_skin[index] : nullptr; }

CWnd* CGameScreen::GetViewWnd() const { return m_viewWnd; }

// Also null while the sub-pane has not been made.
CCellPaneWnd* CGameScreen::GetCellSubPane(int which) { return which >= 0 && which < 3 ? m_cellPanes[which].get() : nullptr; }

CFont* CGameScreen::GetTextFont() { return &m_panelFont; }

CFont* CGameScreen::GetBoldTextFont() { return &m_boldFont; }

int CGameScreen::GetTextHeight() { return m_lineHeight; }

CNewsTickerWnd* CGameScreen::GetNewsTicker() { return &m_ticker; }

// Null counts as loaded, so false means a picture object that has no bitmap.
bool CGameScreen::IsPictureLoaded(const CImage* picture) { return !picture || picture->GetBitmap(); }

// A null picture measures 0 by 0, which lets callers lay out without a check of their own.
void CGameScreen::GetPictureSize(const CImage* picture, int& width, int& height) {
  width = picture ? picture->GetWidth() : 0;
  height = picture ? picture->GetHeight() : 0;
}
