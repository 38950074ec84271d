/*
 * Measures and creates the child windows around the cell view, then fills, switches and moves them
 * during play. LayoutScreen first works out the left column's width, the row height and the view
 * rectangle, because the creation steps it then calls place their windows from those members. The
 * overlays are children of the view window, and PlaceViewOverlays puts them back in its corners
 * when a notice takes room from the view or gives it back. Panes are filled and switched under
 * m_screenLock, which the same thread must be able to take twice, since ShowCellSubPane holds it
 * while calling SelectCellPane.
 */
#include <algorithm>

#include "screen/CViewPlacement.h"
#include "model/CCollectableString.h"
#include "model/CItemDef.h"
#include "model/CNation.h"
#include "model/CRulesTables.h"
#include "model/CStatisticSource.h"
#include "model/CTerrainDef.h"
#include "platform/ui/CDC.h"
#include "widgets/CBusyIndicator.h"
#include "screen/CCellPaneWnd.h"
#include "screen/CCellStatusWnd.h"
#include "screen/CCellSummaryWnd.h"
#include "screen/CCellTerrainWnd.h"
#include "screen/CClockBarWnd.h"
#include "screen/CEconomyFlowPane.h"
#include "screen/CGameScreen.h"
#include "widgets/CImage.h"
#include "screen/CLocatorMapWnd.h"
#include "screen/CMainFrame.h"
#include "screen/CStatusGraphWnd.h"
#include "widgets/FramePictures.h"

namespace {

// Frame picture sets by the kind of window they frame.
enum FrameKind { FRAME_TOP = 1, FRAME_PANE = 2, FRAME_CELL = 3, FRAME_DIALOG = 4, FRAME_MESSAGES = 5 };

// The array bound is CEconomyFlowPane::kPictures: a longer list does not compile, while a shorter
// one leaves null names at the end for LoadImages.
const char* const kEconomyPictures[CEconomyFlowPane::kPictures] = {
    "ProfFarmer", "FoodProduction", "Food", "ProfMiner", "Scrap", "ProfProducer", "Money", "ScrapConversion",
    "ResPtProduction", "ScrapProduction"};

constexpr int kStripColumnPitch = 41;  // a 40-pixel cell and its grid line
constexpr int kStripExtraWidth = 4;
constexpr int kLocatorCell = 4;
constexpr int kShownSamples = 7;
constexpr int kLegendEntries = 5;
constexpr int kBusyFrames = 8;

// Rounds up, so a partly filled last row still counts: 9 entries in 4 columns give (9 + 3) / 4 = 3
// rows. No entries give 0 rows, and so does a divisor of zero or less.
int CeilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : 0; }

// The size is copied out of the pointer at once, so callers can keep several results whatever
// CalcSize does with the memory behind it.
SIZE PaneSize(int columns, int rows, int width, int height, int style) {
  return *COptionListCtrl::CalcSize(columns, rows, width, height, style);
}

}  // namespace

// --- The busy pane ---------------------------------------------------------------------------

CBusyPanelWnd::CBusyPanelWnd() = default;

CBusyPanelWnd::~CBusyPanelWnd() {
  // Here rather than in the base, so that OnDestroy stops the indicator first.
  if (m_hWnd) DestroyWindow();
  // Covers an indicator set on a panel that never had a window, where OnDestroy did not run. After
  // OnDestroy this finds an empty pointer and does nothing.
  DestroyIndicator();
}

// Takes ownership. The old indicator is destroyed before the new one is stored, so the panel never
// has two at once.
void CBusyPanelWnd::SetIndicator(std::unique_ptr<CBusyIndicator> indicator) {
  DestroyIndicator();
  m_indicator = std::move(indicator);
}

void CBusyPanelWnd::DestroyIndicator() { m_indicator.reset(); }

void CBusyPanelWnd::OnDestroy() {
  // The indicator was built with a pointer to this panel, so it goes before the base class handles
  // the end of the window.
  DestroyIndicator();
  CGamePanelWnd::OnDestroy();
}

// --- Layout ----------------------------------------------------------------------------------

void CGameScreen::LayoutScreen() {
  // The calling thread is recorded as the user-interface thread even when there is no parent yet.
  // It also becomes the owner of the windows created below, so the layout has to run on the thread
  // that will serve them.
  m_uiThread = GetCurrentThreadId();
  if (!m_parent) return;
  const SIZE top = PaneSize(1, 2, 12, 46, m_paneDefs[PANE_TOP].style | OLS_NOSCROLLSTRIP);
  // The column is as wide as its widest part: the global commands, the framed strip, or the top
  // panel with its buttons. The 97 is in horizontal dialog units, a quarter of the base width
  // each. Multiplying first keeps the precision: a base width of 7 gives 679 / 4 = 169, where 7 /
  // 4 * 97 would give 97.
  m_leftWidth = std::max({PaneSize(4, 2, 40, 40, m_paneDefs[PANE_GLOBAL].style).cx,
                          PaneSize(4, 2, 32, 32, m_paneDefs[PANE_STRIP].style | OLS_FRAME).cx,
                          m_baseX * 97 / 4 + 2 * FRAME_BORDER_WIDTH + top.cx});
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  m_rowHeight = m_lineHeight + 2 * FRAME_BORDER_HEIGHT;
  CRect client;
  m_parent->GetClientRect(client);
  // The last two arguments are edges, not sizes. In a client area 768 high with rows of 20, the
  // view ends at 728, one row above the status line, which starts at 748.
  m_viewRect = CRect(m_leftWidth, caption, client.Width(), client.Height() - 2 * m_rowHeight);
  if (m_cellManager) m_cellManager->PlaceView(m_viewRect.left, m_viewRect.top, m_viewRect.Width(), m_viewRect.Height());
  CreateMessagesWindow();
  CreatePanes();
  if (auto* frame = dynamic_cast<CMainFrame*>(m_parent)) frame->LayoutCaption();
}

void CGameScreen::CreateMessagesWindow() {
  // Width and height are given in dialog units so that the window grows with the font: a base of 8
  // by 16 gives 470 by 250 pixels, plus the small caption's height.
  const int width = m_baseX * 235 / 4;
  const int height = GetSystemMetrics(SM_CYSMCAPTION) + m_baseY * 125 / 8;
  // At the game screen's bottom-left corner, which is the desktop's when the desktop is the
  // game's own: on a larger one the window still opens over the game, wholly seen.
  CRect game;
  m_parent->GetWindowRect(game);
  const CRect place(game.left, game.bottom - height, game.left + width, game.bottom);
  // When this fails the side pane gets no window either, and LayoutScreen goes on to the other
  // panes.
  if (!m_messagesWnd.Create(nullptr, "Driftmantle Messages", WS_POPUP | WS_CAPTION | MFS_SYNCACTIVE, place,
                            m_parent)) {
    return;
  }
  m_sidePane.Init(this, false);
  m_sidePane.SetPanelFont(&m_panelFont);
  m_sidePane.Create(&m_messagesWnd, false);
  CRect inside;
  // Read after the window exists, so the caption and borders are already taken off and the side
  // pane fills just the inside.
  m_messagesWnd.GetClientRect(inside);
  m_sidePane.MovePane(0, 0, inside.Width(), inside.Height());
}

// The conversion to the base class needs the full definition of CNation, and a null nation stays
// null.
CStatisticSource* CGameScreen::NationSource() const { return m_nation; }

void CGameScreen::CreatePanes() {
  for (int i = 0; i < PANE_COUNT; ++i) {
    COptionListCtrl& pane = m_panes[i];
    // Each pane starts with no size. CreateLeftColumn initialises the cell commands and the strip
    // again with their real sizes and then sets their styles once more; the others get their size
    // from SetWindowPos.
    pane.Init(0, 0);
    pane.SetStyleFlag(m_paneDefs[i].style, 1);
    pane.SetCountFont(&m_panelFont);
  }
  // These objects must exist before the three creation steps below, which use them without testing
  // the pointers.
  m_graphs = std::make_unique<CStatusGraphWnd>(this, kShownSamples, 0, kLegendEntries);
  m_economy = std::make_unique<CEconomyFlowPane>();
  m_clockBar = std::make_unique<CClockBarWnd>(this, this);
  m_locator = std::make_unique<CLocatorMapWnd>();
  // The index is the pane number used by SelectCellPane and ShowCellSubPane, and also the button
  // marked in PANE_CELL_TABS, so the order here must match the order of the buttons.
  m_cellPanes[0] = std::make_unique<CCellStatusWnd>(this, NationSource());
  m_cellPanes[1] = std::make_unique<CCellSummaryWnd>(this);
  m_cellPanes[2] = std::make_unique<CCellTerrainWnd>(this, this, m_rules, m_nation);
  CreateLeftColumn();
  CreateBottomRow();
  // Without a view window the overlays stay uncreated, and PlaceViewOverlays later returns early
  // because the scroll pane has no handle.
  if (CWnd* view = GetViewWnd()) CreateViewOverlays(view);
  m_dialogPane.Init(this, true);
  m_dialogPane.SetSkin(nullptr, GetFramePictures(FRAME_DIALOG));
  m_dialogPane.SetPanelFont(&m_panelFont);
  if (m_dialogPane.CCanvasWnd::Create(m_parent, false)) {
    m_dialogPane.ShowWindow(SW_HIDE);
    // SWP_NOSIZE and SWP_NOMOVE are left out on purpose of the zeros: the hidden pane also shrinks
    // to nothing in the corner. ShowInDialogPane gives it its place when a notice opens.
    m_dialogPane.SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOACTIVATE);
  }
  // The two switches come last because they act on windows that must exist by now: the sub-panes
  // were created hidden, and one of them is shown here.
  SelectCellPane(0);
  SwitchTopPanel(TOP_GRAPHS);
}

void CGameScreen::CreateLeftColumn() {
  const int width = m_leftWidth;
  // Running top edge of the next block. Each block below adds its own height after placing its
  // window, so their order in the code is their order on the screen.
  int y = 0;
  // The top panel: the production and graphs buttons, and the graphs or the economy beside them.
  const SIZE tabs = PaneSize(1, 2, 12, 46, m_paneDefs[PANE_TOP].style | OLS_NOSCROLLSTRIP);
  // The taller of the text area and the buttons decides. With a base height of 16 the text area
  // asks for 120 pixels, so buttons 94 high leave it at 120 plus the two frame borders.
  const int topHeight = std::max(m_baseY * 15 / 2, static_cast<int>(tabs.cy)) + 2 * FRAME_BORDER_HEIGHT;
  m_topPanel.Init(this, true);
  m_topPanel.SetSkin(nullptr, GetFramePictures(FRAME_TOP));
  m_topPanel.SetPanelFont(&m_panelFont);
  m_topPanel.CCanvasWnd::Create(m_parent, false);
  // The panel's picture would cover the panes inside it.
  m_topPanel.ModifyStyle(0, WS_CLIPCHILDREN);
  m_topPanel.MovePane(0, y, width, topHeight);
  COptionListCtrl& tabPane = m_panes[PANE_TOP];
  tabPane.Create(&m_topPanel);
  // The buttons are children of the top panel, so this position counts from the panel's corner and
  // not from the main window's.
  tabPane.SetWindowPos(nullptr, FRAME_BORDER_WIDTH, (topHeight - tabs.cy) / 2, tabs.cx, tabs.cy, SWP_NOZORDER);
  // SwitchTopPanel works out the same offset for the legend from the same PaneSize arguments. A
  // change to the button size has to be made in both, and in LayoutScreen, or the parts overlap.
  const int besideX = FRAME_BORDER_WIDTH + tabs.cx;
  m_graphs->CreateLegend(&m_topPanel, NationSource());
  CImage* flowPictures[CEconomyFlowPane::kPictures];
  LoadImages(flowPictures, kEconomyPictures, CEconomyFlowPane::kPictures);
  m_economy->Create(&m_topPanel, flowPictures, 0);
  m_economy->SetPosition(besideX, FRAME_BORDER_HEIGHT);
  y += topHeight;

  // The cell commands on clay.
  const int commandHeight = PaneSize(4, 2, 40, 40, m_paneDefs[PANE_CELL].style).cy;
  COptionListCtrl& cellPane = m_panes[PANE_CELL];
  cellPane.Init(width, commandHeight);
  cellPane.SetStyleFlag(m_paneDefs[PANE_CELL].style, 1);
  cellPane.SetSkin(m_skin[1], nullptr);
  cellPane.Create(m_parent);
  cellPane.SetWindowPos(nullptr, 0, y, width, commandHeight, SWP_NOZORDER);
  cellPane.Clear();  // the background shows until the view gives commands
  y += commandHeight;

  // The picture strip, framed.
  const int stripHeight = PaneSize(4, 2, 32, 32, m_paneDefs[PANE_STRIP].style | OLS_FRAME).cy;
  COptionListCtrl& strip = m_panes[PANE_STRIP];
  strip.Init(width, stripHeight);
  strip.SetStyleFlag(m_paneDefs[PANE_STRIP].style, 1);
  strip.SetCountFont(&m_panelFont);
  strip.SetSkin(nullptr, GetFramePictures(FRAME_PANE));
  strip.Create(m_parent);
  strip.SetWindowPos(nullptr, 0, y, width, stripHeight, SWP_NOZORDER);
  strip.Clear();
  y += stripHeight;

  // What is left above the global commands and the ticker goes to the cell panel.
  CRect client;
  m_parent->GetClientRect(client);
  const int globalHeight = PaneSize(4, 2, 40, 40, m_paneDefs[PANE_GLOBAL].style).cy;
  const int tickerHeight = m_lineHeight + 2 * FRAME_BORDER_HEIGHT;
  const int bottom = client.Height() - m_rowHeight;
  // The cell panel takes the slack, so the column ends where the bottom row begins. With bottom at
  // 748, y at 330, global commands of 84 and a ticker of 20, it gets 314 pixels. Where the other
  // blocks already need more than there is, it gets zero and not a negative height.
  const int cellHeight = std::max(0, bottom - y - globalHeight - tickerHeight);
  m_cellPanel.Init(this, true);
  m_cellPanel.SetSkin(nullptr, GetFramePictures(FRAME_PANE));
  m_cellPanel.SetPanelFont(&m_panelFont);
  m_cellPanel.CCanvasWnd::Create(m_parent, false);
  m_cellPanel.ModifyStyle(0, WS_CLIPCHILDREN);
  m_cellPanel.MovePane(0, y, width, cellHeight);
  const SIZE cellTabs = PaneSize(1, 3, 12, 28, m_paneDefs[PANE_CELL_TABS].style | OLS_NOSCROLLSTRIP);
  COptionListCtrl& cellTabPane = m_panes[PANE_CELL_TABS];
  cellTabPane.Create(&m_cellPanel);
  // Centred: where the column leaves the panel less than the buttons and the frame need, the
  // buttons reach over the frame rather than lose their last one.
  const int tabsY = cellHeight - cellTabs.cy >= 2 * FRAME_BORDER_HEIGHT ? FRAME_BORDER_HEIGHT
                                                                         : std::max(0, (cellHeight - cellTabs.cy) / 2);
  cellTabPane.SetWindowPos(nullptr, FRAME_BORDER_WIDTH, tabsY, cellTabs.cx, cellTabs.cy, SWP_NOZORDER);
  const int subX = FRAME_BORDER_WIDTH + cellTabs.cx;
  const int subWidth = std::max(0, width - subX - FRAME_BORDER_WIDTH);
  // The sub-panes reach over the frame's top and bottom like the buttons: inside it the column
  // leaves them less than a cell's title, activity and item icons take.
  for (auto& sub : m_cellPanes) {
    sub->SetPanelFont(&m_panelFont);
    sub->CCanvasWnd::Create(&m_cellPanel, false);
    sub->MovePane(subX, 0, subWidth, cellHeight);
    // Each sub-pane takes the same rectangle, so no more than one may be visible. SelectCellPane
    // keeps to this by hiding the one recorded in m_shownCellPane before it shows another.
    sub->ShowWindow(SW_HIDE);
    sub->CreatePanel(sub.get());
  }
  y += cellHeight;

  // The global commands on clay.
  COptionListCtrl& global = m_panes[PANE_GLOBAL];
  global.SetSkin(m_skin[1], nullptr);
  global.Create(m_parent);
  global.SetWindowPos(nullptr, 0, y, width, globalHeight, SWP_NOZORDER);
  y += globalHeight;

  // The news ticker.
  m_ticker.SetSkin(nullptr, GetFramePictures(FRAME_MESSAGES));
  m_ticker.SetTickerFont(&m_panelFont);
  m_ticker.Create(m_parent);
  m_ticker.SetWindowPos(nullptr, 0, y, width, tickerHeight, SWP_NOZORDER);
  m_ticker.Start();
}

void CGameScreen::CreateBottomRow() {
  CRect client;
  m_parent->GetClientRect(client);
  const int y = client.Height() - m_rowHeight;
  // The count label keeps its fixed width and the status line gets the rest, so the two meet at
  // statusWidth without a gap.
  const int statusWidth = client.Width() - m_countWidth;
  m_statusLine.Init(this, true);
  m_statusLine.SetSkin(nullptr, GetFramePictures(FRAME_MESSAGES));
  m_statusLine.SetPanelFont(&m_panelFont);
  m_statusLine.SetTextColour(kStatusColour);
  m_statusLine.Create(m_parent);
  m_statusLine.GetLabel().SetFont(&m_panelFont);
  m_statusLine.SetRect(0, y, statusWidth, m_rowHeight);
  m_countLabel.Init(this, true);
  m_countLabel.SetSkin(nullptr, GetFramePictures(FRAME_MESSAGES));
  m_countLabel.SetPanelFont(&m_panelFont);
  m_countLabel.SetTextColour(kStatusColour);
  m_countLabel.Create(m_parent);
  m_countLabel.GetLabel().SetFont(&m_panelFont);
  m_countLabel.SetRect(statusWidth, y, m_countWidth, m_rowHeight);

  // The busy pane at the right end of the status line, as wide as the longest reason needs.
  CImage* strip = m_skin[2];
  // The frames lie side by side in one picture: a strip 256 pixels wide gives 32 for each of the
  // 8. Without the picture both sizes are zero and the pane is just wide enough for the text.
  const int frameWidth = strip ? strip->GetWidth() / kBusyFrames : 0;
  const int frameHeight = strip ? strip->GetHeight() : 0;
  int captionWidth = 0;
  if (CDC* dc = m_parent->GetDC()) {
    CFont* old = dc->SelectObject(&m_panelFont);
    // Reasons are numbered from 1, so the last one is BUSY_REASON_COUNT itself. If no device
    // context can be had, the caption width stays 0.
    for (int reason = 1; reason <= BUSY_REASON_COUNT; ++reason) {
      captionWidth = std::max(captionWidth, static_cast<int>(dc->GetTextExtent(BusyText(reason), -1).cx));
    }
    // The panel font must not stay selected in a device context that is given back.
    if (old) dc->SelectObject(old);
    m_parent->ReleaseDC(dc);
  }
  const int busyWidth = 2 * FRAME_BORDER_WIDTH + frameWidth + CBusyIndicator::kCaptionGap + captionWidth + 2;
  m_busyPanel.Init(this, true);
  m_busyPanel.SetSkin(nullptr, GetFramePictures(FRAME_MESSAGES));
  m_busyPanel.CCanvasWnd::Create(m_parent, false);
  m_busyPanel.MovePane(statusWidth - busyWidth, y, busyWidth, m_rowHeight);
  m_busyPanel.ShowWindow(SW_HIDE);
  // Centred in the row. A picture taller than the row gives a negative offset, so it is cut evenly
  // at top and bottom: (20 - 32) / 2 = -6.
  const int pictureY = (m_rowHeight - frameHeight) / 2;
  // The panel owns the indicator, while the indicator gets plain pointers to the panel, the strip,
  // the font and the output lock. Those must stay valid for as long as it runs.
  m_busyPanel.SetIndicator(std::make_unique<CBusyIndicator>(&m_busyPanel, strip, &m_panelFont, kBusyFrames,
                                                            FRAME_BORDER_WIDTH, pictureY, &CanvasOutputLock()));
  m_busyPanel.GetIndicator()->Start();
}

void CGameScreen::CreateViewOverlays(CWnd* view) {
  for (int pane : {PANE_SCROLL, PANE_LOCATOR}) {
    const PaneDef& def = m_paneDefs[pane];
    const SIZE size = PaneSize(def.columns, def.rows, def.cellWidth, def.cellHeight, def.style | OLS_NOSCROLLSTRIP);
    m_panes[pane].Create(view);
    // Only the size matters here. PlaceViewOverlays, called at the end, reads it back from the
    // window and works out the real position.
    m_panes[pane].SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER);
  }
  m_clockBar->SetSkin(nullptr, GetFramePictures(FRAME_CELL));
  m_clockBar->SetFrameSides(CGamePanelWnd::SIDE_LEFT | CGamePanelWnd::SIDE_BOTTOM);
  m_clockBar->SetPanelFont(&m_panelFont);
  m_clockBar->SetPauseStrip(m_skin[14]);
  m_clockBar->SetNation(m_nation);
  m_clockBar->CCanvasWnd::Create(view, false);
  const int clockHeight = std::max(m_doubleHeight, 21) + 2 * FRAME_BORDER_HEIGHT;
  m_clockBar->SetWindowPos(nullptr, 0, 0, kClockWidth, clockHeight, SWP_NOZORDER);
  m_clockBar->Create();
  m_locator->SetContext(this, m_cellManager, kLocatorCell, kLocatorCell);
  m_locator->SetSkin(nullptr, GetFramePictures(FRAME_CELL));
  m_locator->Create(view);
  m_locator->SetWindowPos(nullptr, 0, 0, kLocatorWidth, kLocatorHeight, SWP_NOZORDER);
  m_locator->ShowWindow(SW_HIDE);
  PlaceViewOverlays();
}

void CGameScreen::PlaceViewOverlays() {
  CWnd* view = GetViewWnd();
  // The view can be placed before the overlays are made; there is nothing to move then.
  if (!view || !m_panes[PANE_SCROLL].m_hWnd) return;
  SIZE client;
  GetWindowClientSize(view, &client);
  const int bx = FRAME_BORDER_WIDTH, by = FRAME_BORDER_HEIGHT;
  CRect r;
  m_panes[PANE_SCROLL].GetWindowRect(r);
  // GetWindowRect gives screen coordinates, so only the width and height of r are used. In a view
  // 600 high with a border of 4, a pane 60 high goes to 600 - 60 - 4 = 536.
  m_panes[PANE_SCROLL].SetWindowPos(nullptr, bx, client.cy - r.Height() - by, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  m_scrollPaneSize = SIZE{r.Width(), r.Height()};
  m_panes[PANE_LOCATOR].GetWindowRect(r);
  m_panes[PANE_LOCATOR].SetWindowPos(nullptr, client.cx - r.Width() - bx, client.cy - r.Height() - by, 0, 0,
                                     SWP_NOSIZE | SWP_NOZORDER);
  if (m_clockBar && m_clockBar->m_hWnd) {
    m_clockBar->SetWindowPos(nullptr, client.cx - bx - kClockWidth, by, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
  if (m_locator && m_locator->m_hWnd) {
    // The map goes into the same corner as the PANE_LOCATOR buttons, which is why ShowLocatorMap
    // and HideLocatorMap show one and hide the other.
    m_locator->SetWindowPos(nullptr, client.cx - bx - kLocatorWidth, client.cy - by - kLocatorHeight, 0, 0,
                            SWP_NOSIZE | SWP_NOZORDER);
  }
}

// Points at the member itself, so the values seen through it change with the next
// PlaceViewOverlays.
SIZE* CGameScreen::GetScrollPaneSize() { return &m_scrollPaneSize; }

// Until the bottom row is created the caller gets an empty size, so the result is set in either
// case.
void CGameScreen::GetStatusLineSize(SIZE* out) {
  if (m_statusLine.m_hWnd) {
    GetWindowClientSize(&m_statusLine, out);
  } else {
    *out = SIZE{0, 0};
  }
}

// --- Command panes ---------------------------------------------------------------------------

void CGameScreen::SetButtonPane(int pane, const int* ids, int count, CScreenListener* listener) {
  if (pane < 0 || pane >= PANE_COUNT) return;
  {
    CLockScope lock(m_screenLock);
    if (pane == PANE_STRIP) {
      FillStripPane(ids, count, listener);
    } else {
      PaneDef& def = m_paneDefs[pane];
      // A null list stands for the pane's own commands, and a count of 0 for their number. An
      // empty pane therefore cannot be asked for with a count of 0; ClearPane does that.
      if (!ids) ids = def.commands;
      if (count == 0) count = def.commandCount;
      // A negative count becomes 0, a large one is cut to kMaxPaneEntries, and a pane with no list
      // at all gets no entries.
      count = ids ? std::clamp(count, 0, kMaxPaneEntries) : 0;
      // The pane is handed the table's arrays and not the caller's, so the caller's list need not
      // outlive this call.
      std::copy(ids, ids + count, def.ids);
      MapCommandPictures(def.ids, def.pictures, count);
      int columns = def.columns, rows = def.rows;
      // Zero columns in the table means as many as fit. A column 170 wide holds 170 / 41 = 4, so
      // 10 entries make 4 columns and 3 rows, and 3 entries make 3 columns and 1 row. With no
      // entries there is still 1 column, but 0 rows.
      if (columns == 0) {
        columns = std::max(1, std::min(m_leftWidth / kStripColumnPitch, count));
        rows = CeilDiv(count, columns);
      }
      m_panes[pane].SetStripItems(def.strip, rows, columns, def.cellWidth, def.cellHeight, listener, count, def.ids,
                                  def.pictures, nullptr);
      // The buttons of a shown mode stay marked when the pane is filled again.
      if (pane == PANE_TOP) m_panes[pane].SetSelection(m_topMode == TOP_PRODUCTION ? 0 : 1);
      if (pane == PANE_CELL_TABS && m_shownCellPane >= 0) m_panes[pane].SetSelection(m_shownCellPane);
    }
  }
  // This method's hold on the lock has ended here. UpdateWindow paints at once, inside the call,
  // so the painting does not add to the time the lock is held.
  if (m_panes[pane].m_hWnd) {
    m_panes[pane].Invalidate();
    m_panes[pane].UpdateWindow();
  }
}

void CGameScreen::FillStripPane(const int* ids, int count, CScreenListener* listener) {
  // A null list counts as empty whatever count says, which also keeps the pointer arithmetic below
  // at null plus zero.
  count = ids ? std::max(count, 0) : 0;
  // The list shows the old entries until it gets the new ones.
  m_panes[PANE_STRIP].Clear();
  // Refilling the vectors may move their storage, and the pane was given their data pointers at
  // the last filling. That is why it is cleared first.
  m_stripIds.assign(ids, ids + count);
  // One slot for each id keeps pictures and ids in step; an entry whose picture is not found keeps
  // its null.
  m_stripPictures.assign(static_cast<size_t>(count), nullptr);
  for (int i = 0; i < count; ++i) {
    const int id = ids[i];
    const char* name = nullptr;
    // The range of an id tells what it stands for, and the rest is the index: 10003 is item 3 and
    // 5012 is profession 12. Ids from 15000 to 15255 share one picture. Without rules, or without
    // a record for the index, the name stays null and no picture is loaded.
    if (id >= 10000 && id <= 10255 && m_rules) {
      if (CItemDef* item = m_rules->GetItem(id - 10000)) name = item->m_pictureName.Text();
    } else if (id >= 5000 && id <= 5255 && m_rules) {
      if (CProfessionDef* profession = m_rules->GetProfession(id - 5000)) name = profession->m_pictureName.Text();
    } else if (id >= 15000 && id <= 15255) {
      name = "caravan";
    }
    if (name) m_stripPictures[static_cast<size_t>(i)] = LoadRequiredImage(name, false);
  }
  const PaneDef& def = m_paneDefs[PANE_STRIP];
  const int columns = std::max(1, std::min(m_leftWidth / kStripColumnPitch, count));
  // The pane gets pointers into m_stripPictures and m_stripIds, so these members may change only
  // after it has been cleared.
  m_panes[PANE_STRIP].SetColumnItems(m_stripPictures.data(), CeilDiv(count, columns), columns,
                                     def.cellWidth + kStripExtraWidth, def.cellHeight, listener, count,
                                     m_stripIds.data(), nullptr, m_viewStatistics);
}

void CGameScreen::ClearPane(int pane) {
  if (pane < 0 || pane >= PANE_COUNT) return;
  CLockScope lock(m_screenLock);
  // Empties the list only: the ids and pictures that SetButtonPane stored in the table stay there.
  m_panes[pane].Clear();
}

// --- Switching panes -------------------------------------------------------------------------

void CGameScreen::SelectCellPane(int which) {
  if (which < 0 || which > 2) return;
  CLockScope lock(m_screenLock);
  // A negative m_shownCellPane means none was shown yet. Choosing the shown pane again skips the
  // hiding but still shows it and marks its button.
  if (which != m_shownCellPane && m_shownCellPane >= 0 && m_cellPanes[m_shownCellPane]) {
    if (m_cellPanes[m_shownCellPane]->m_hWnd) m_cellPanes[m_shownCellPane]->ShowWindow(SW_HIDE);
  }
  m_shownCellPane = which;
  if (m_cellPanes[which] && m_cellPanes[which]->m_hWnd) m_cellPanes[which]->ShowWindow(SW_SHOW);
  if (m_panes[PANE_CELL_TABS].m_hWnd) m_panes[PANE_CELL_TABS].SetSelection(which);
}

void CGameScreen::ShowCellSubPane(const CCellAddress* cell, CCell* record, int kind, const char* title) {
  CLockScope lock(m_screenLock);
  // Kinds 0 to 2 name a pane to switch to, and 4 keeps the one shown. Kind 5 accepts pane 0 or 1
  // and goes to 0 otherwise: with pane 2 open it switches, with pane 1 open it stays. Other kinds
  // leave the pane as it is.
  if (kind != m_shownCellPane && kind != 4) {
    if (kind >= 0 && kind <= 2) {
      SelectCellPane(kind);
    } else if (kind == 5 && m_shownCellPane != 0 && m_shownCellPane != 1) {
      SelectCellPane(0);
    }
  }
  if (m_shownCellPane < 0 || !m_cellPanes[m_shownCellPane]) return;
  const CCollectableString name(title ? title : "");
  // A null title is passed on as null, while an empty one arrives as an empty string. The name is
  // a local, so its address is good only during this call.
  m_cellPanes[m_shownCellPane]->SetCell(cell, record, title ? &name : nullptr);
}

// Takes no lock itself; ShowProduction and ShowGraphs hold it. It does its work even if the mode
// is already set, which CreatePanes needs to bring up the first panel.
void CGameScreen::SwitchTopPanel(int mode) {
  m_topMode = mode;
  const int besideX = FRAME_BORDER_WIDTH + PaneSize(1, 2, 12, 46, m_paneDefs[PANE_TOP].style | OLS_NOSCROLLSTRIP).cx;
  if (mode == TOP_PRODUCTION) {
    // The one that leaves is hidden before the other appears, because both use the space beside
    // the buttons. A mode other than TOP_PRODUCTION is treated as the graphs.
    if (m_graphs) m_graphs->HideLegend();
    if (m_economy) m_economy->ShowPane(true);
  } else {
    if (m_economy) m_economy->ShowPane(false);
    if (m_graphs) m_graphs->ShowLegendAt(besideX, FRAME_BORDER_HEIGHT);
  }
  // Button 0 is production and button 1 the graphs, the same numbering SetButtonPane uses when it
  // fills the pane again.
  if (m_panes[PANE_TOP].m_hWnd) m_panes[PANE_TOP].SetSelection(mode == TOP_PRODUCTION ? 0 : 1);
}

void CGameScreen::ShowProduction() {
  CLockScope lock(m_screenLock);
  if (m_topMode != TOP_PRODUCTION) SwitchTopPanel(TOP_PRODUCTION);
}

void CGameScreen::ShowGraphs() {
  CLockScope lock(m_screenLock);
  if (m_topMode != TOP_GRAPHS) SwitchTopPanel(TOP_GRAPHS);
}

void CGameScreen::ShowLocatorMap() {
  CLockScope lock(m_screenLock);
  if (m_panes[PANE_LOCATOR].m_hWnd) m_panes[PANE_LOCATOR].ShowWindow(SW_HIDE);
  if (m_locator && m_locator->m_hWnd) m_locator->ShowWindow(SW_SHOW);
}

void CGameScreen::HideLocatorMap() {
  CLockScope lock(m_screenLock);
  // Nothing is swapped unless the map is really on the screen. IsWindowVisible also answers no
  // while a parent window is hidden, and then both windows stay as they are.
  if (!m_locator || !m_locator->m_hWnd || !m_locator->IsWindowVisible()) return;
  m_locator->ShowWindow(SW_HIDE);
  if (m_panes[PANE_LOCATOR].m_hWnd) m_panes[PANE_LOCATOR].ShowWindow(SW_SHOW);
}
