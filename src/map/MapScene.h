#pragma once
// Everything one paint of the cell map view draws over its terrain layer, gathered under the
// view's, nation's and world's locks before anything is drawn. The paint draws from the scene
// alone, so two equal scenes over the same terrain make the same picture: a paint whose scene
// equals the one the canvas already shows only blits the canvas to the window.
#include <cstdint>
#include <vector>

#include "model/CCellAddress.h"
#include "platform/sys/CString.h"

struct MapScene {
  // The four parts of a cell's address: all that places the cell and its road pieces (the
  // holder fields of an address draw nothing).
  struct Place {
    int a = 0, b = 0, c = 0, d = 0;
    static Place Of(const CCellAddress& cell) { return {cell.m_a, cell.m_b, cell.m_c, cell.m_d}; }
    CCellAddress Address() const { return CCellAddress(a, b, c, d); }
    bool operator==(const Place&) const = default;
  };
  // An explored cell in sight, with what the player's record of it shows (own cells only).
  struct Cell {
    Place place;
    int x = 0, y = 0;  // picture corner on the canvas
    int viewRow = 0, viewColumn = 0;
    int state = 0;
    bool hasRecord = false;
    std::uint32_t events = 0;  // the record's battle, epidemic, riot, festival and name flags
    bool deposits = false;
    int casualties = 0;       // while in battle
    int bar = 0;              // population bar width, 0 for an empty cell
    std::uint32_t barColour = 0;
    int profession = -1;      // gauge section, -1 for none
    CString name;             // while named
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

  // The terrain layer the scene lies over: origin, visible rows and columns, map generation.
  std::int64_t origin = -1;
  int rows = 0, columns = 0;
  std::uint32_t generation = 0;
  // The fonts' handles (made anew when a font is created again) and the text height.
  const void* textFont = nullptr;
  const void* boldFont = nullptr;
  int textHeight = 0;
  std::vector<Cell> cells;
  std::vector<Mark> battleMarks;
  std::vector<Road> caravans;
  std::vector<Place> selection, marked, destinations;

  bool operator==(const MapScene&) const = default;
  // Empties the lists, keeping their room for the next paint.
  void Clear() {
    cells.clear();
    battleMarks.clear();
    caravans.clear();
    selection.clear();
    marked.clear();
    destinations.clear();
  }
};
