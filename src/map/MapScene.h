#pragma once
// Everything one paint of the cell map view shows, gathered under the view's, nation's and
// world's locks before anything is drawn: the explored cells in sight with their terrain, the
// marks of the nation's and other nations' cells, and what lies over them. The canvas draws
// from the scene alone, so two equal scenes make the same picture, and the parts of two scenes
// that differ tell the canvas where its picture must change.
#include <compare>
#include <cstdint>
#include <tuple>
#include <vector>

#include "model/CCellAddress.h"
#include "platform/sys/CString.h"

struct MapScene {
  // The four parts of a cell's address: all that places the cell and its road pieces (the
  // holder fields of an address draw nothing). Places order as the map draws them: block row,
  // block column, row, column.
  struct Place {
    int a = 0, b = 0, c = 0, d = 0;
    static Place Of(const CCellAddress& cell) { return {cell.m_a, cell.m_b, cell.m_c, cell.m_d}; }
    CCellAddress Address() const { return CCellAddress(a, b, c, d); }
    int Row() const { return a * CCellAddress::kBlockSize + c; }
    int Column() const { return b * CCellAddress::kBlockSize + d; }
    auto operator<=>(const Place&) const = default;
  };
  // An explored cell in sight: the terrain and explored bits of its state and its shore byte
  // draw its terrain.
  struct Ground {
    Place place;
    std::uint8_t state = 0;
    std::uint8_t shore = 0;
    bool operator==(const Ground&) const = default;
  };
  // A cell of a nation in sight, with what the player's record of it shows (own cells only).
  struct Cell {
    Place place;
    int state = 0;
    bool hasRecord = false;
    std::uint32_t events = 0;  // the record's battle, epidemic, riot, festival and name flags
    bool deposits = false;
    int casualties = 0;       // while in battle
    int bar = 0;              // population bar width, 0 for an empty cell
    std::uint32_t barColour = 0;
    int profession = -1;      // gauge section, -1 for none
    CString name;             // while named, cut to the room the cell gives it
    int nameX = 0, nameY = 0; // where the name's line starts, from the cell's top-left corner
    bool operator==(const Cell&) const = default;
  };
  struct Mark {
    Place place;
    int amount = 0;
    bool operator==(const Mark&) const = default;
  };
  // A caravan's road and the index of the cell with its marker (-1: no marker).
  struct Road {
    std::vector<Place> cells;
    int at = -1;
    bool operator==(const Road&) const = default;
  };

  // The top-left cell in sight (global row and column; -1 while the view has no origin) and the
  // rows and columns in sight.
  int originRow = -1, originColumn = -1;
  int rows = 0, columns = 0;
  // False before the map can be drawn: the view shows its frame and black.
  bool shown = false;
  // The fonts' handles (made anew when a font is created again) and the text height.
  const void* textFont = nullptr;
  const void* boldFont = nullptr;
  int textHeight = 0;
  std::vector<Ground> ground;  // every explored cell in sight, in drawing order
  std::vector<Cell> cells;     // the nations' cells among them with a terrain picture, likewise
  std::vector<Mark> battleMarks;
  std::vector<Road> caravans;
  std::vector<Place> selection, marked, destinations;

  bool operator==(const MapScene&) const = default;
  // Empties the lists, keeping their room for the next paint.
  void Clear() {
    ground.clear();
    cells.clear();
    battleMarks.clear();
    caravans.clear();
    selection.clear();
    marked.clear();
    destinations.clear();
  }
};
