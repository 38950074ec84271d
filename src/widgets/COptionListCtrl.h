#pragma once
// The game's own list of selectable entries: a grid of picture cells (commands, items,
// professions, caravans, cell contents) drawn into the canvas's off-screen picture. It shows as
// many columns as fit its maximum width and scrolls by whole rows with a strip of two arrow
// buttons when the rows do not fit; it highlights the cell under the pointer, can keep a
// selected cell highlighted, blinks a clicked cell and can print a number in the corner of each
// cell. Each entry carries a value that the list never interprets: its owner is told the value
// under the pointer and the value clicked.
//
// The values, picture indexes and pictures belong to the caller, who keeps them alive until it
// gives new entries or clears the list. Windows are touched on the user-interface thread.
#include "widgets/CCanvasWnd.h"
#include "widgets/CScrollButtonPair.h"

class CFont;
class CImage;
class CScreenListener;
class CStatisticSource;

// Style bits.
enum OptionListStyle : int {
  OLS_STICKYSELECT = 0x01,   // a click selects; the selected cell stays highlighted
  OLS_BORDER = 0x02,         // a one-pixel outline round the list and its strip; sized as fixed
  OLS_KEEPSCROLL = 0x08,     // new entries keep the first visible row
  OLS_NOGRID = 0x10,         // cells packed without grid lines; pictures carry the cell states
  OLS_NOHIGHLIGHT = 0x20,    // no cell is redrawn for hover, selection, press or blink
  OLS_FIXEDSIZE = 0x40,      // the window takes the maximum size
  OLS_NOSCROLLSTRIP = 0x80,  // CalcSize only: no column for the strip
  OLS_FRAME = 0x100,         // CalcSize only: the frame border on every side
};

class COptionListCtrl : public CCanvasWnd {
 public:
  // Cell states of DrawCell.
  enum CellState { CELL_HIGHLIGHTED = 0, CELL_NORMAL = 1, CELL_PRESSED = 2 };
  static constexpr int SCROLL_STRIP_WIDTH = 9;

  COptionListCtrl();
  ~COptionListCtrl() override;

  // Forgets everything and keeps the maximum size (0 x 0: none).
  void Init(int maxWidth, int maxHeight);
  // The window (the scroll strip made and hidden inside it).
  BOOL Create(CWnd* parent);
  // The window size a list of that shape needs; the pair is overwritten by the next call.
  static SIZE* CalcSize(int columns, int rows, int cellWidth, int cellHeight, int style);

  // New entries, each showing its own picture or its cell of a shared strip; a null values
  // array clears the list.
  void SetColumnItems(CImage** pictures, int rows, int columns, int cellWidth, int cellHeight, CScreenListener* owner,
                      int count, const int* values, const int* pictureIndexes, CStatisticSource* countSource);
  void SetStripItems(CImage* strip, int rows, int columns, int cellWidth, int cellHeight, CScreenListener* owner,
                     int count, const int* values, const int* pictureIndexes, CStatisticSource* countSource);
  void SetStyleFlag(int bits, int on);
  void Clear();
  void SetCountFont(CFont* font) { m_countFont = font; }

  // Selects an entry and tells the owner; 0 for an index out of range or already selected.
  BOOL Select(int index);
  // The same without telling the owner; 1 when the selection changed.
  BOOL SetSelection(int index);
  int GetSelectedValue();
  int GetSelectedIndex();
  // Disables the window and ends a hover (the owner is told -1).
  void Disable();
  // One row up (nonzero) or down; the strip's buttons call it.
  void ScrollRows(int up);

  int GetListStyle() const { return m_style; }
  COLORREF GetBorderColour() const { return m_borderColour; }
  void SetBorderColour(COLORREF colour) { m_borderColour = colour; }
  CScrollButtonPair& GetScrollStrip() { return m_scrollStrip; }
  int GetColumns() const { return m_columns; }
  int GetTotalRows() const { return m_totalRows; }
  int GetVisibleRows() const { return m_visibleRows; }
  int GetFirstVisibleRow() const { return m_firstRow; }
  int GetHoverIndex() const { return m_hover; }

  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnPaint() override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;
  void OnCancelMode() override;
  void OnSize(UINT nType, int cx, int cy) override;

 private:
  struct Geometry {
    int pitchX, pitchY;  // cell size plus the grid line
    int grid;            // 1 with grid lines
    int inset;           // frame border, outline or nothing
  };

  void SetItems(CImage** pictures, CImage* strip, int rows, int columns, int cellWidth, int cellHeight,
                CScreenListener* owner, int count, const int* values, const int* pictureIndexes,
                CStatisticSource* countSource);
  Geometry GetGeometry() const;
  bool IsEntry(int index) const { return m_values && index >= 0 && index < m_count; }
  void Layout();
  void Render();
  // Puts row `pictureRow` of the entry's picture at (x, y), transparently.
  void PutCell(gfx::Context& kit, int index, int pictureRow, int x, int y) const;
  void Redraw();
  void DrawCell(int index, int state);
  // The normal look of a cell that is left: highlighted when it stays selected.
  void DrawLeft(int index);
  int HitTest(int x, int y) const;
  void BeginHover(CPoint point);
  void EndHover();
  void Flash(int index);
  CRect StripRect() const;
  // Both selection operations: the new selection and the cells it leaves redrawn.
  bool ChangeSelection(int index);

  CScreenListener* m_owner = nullptr;
  CStatisticSource* m_countSource = nullptr;
  const int* m_values = nullptr;
  int m_count = 0;
  const int* m_pictureIndexes = nullptr;
  int m_hover = -1;
  int m_selected = -1;
  int m_flashCount = 3;
  CImage* m_pictureStrip = nullptr;
  CImage** m_pictures = nullptr;
  int m_ready = 0;
  int m_columns = 0;
  int m_totalRows = 0;
  int m_cellWidth = 0;
  int m_cellHeight = 0;
  int m_gridHeight = 0;
  int m_gridWidth = 0;
  CFont* m_countFont = nullptr;
  CScrollButtonPair m_scrollStrip;
  int m_firstRow = 0;
  int m_visibleRows = 0;
  int m_maxHeight = 0;
  int m_maxWidth = 0;
  int m_style = 0;
  COLORREF m_borderColour = PALETTERGB(0, 255, 0);
  int m_capture = 0;
  CLock m_stateLock;  // entries, hover, selection and scroll position
  CLock m_paintLock;  // one cell redrawn at a time
};
