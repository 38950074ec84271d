#pragma once
// Every picture of the data folder and every picture resource of the programs, by name, with how
// it is drawn on screen (transparently, keyed by its top-left pixel, or opaquely).
#include <functional>
#include <string>
#include <vector>

#include "assets/art/Canvas.h"
#include "assets/art/Icons.h"
#include "assets/art/MapArt.h"

namespace art {

struct PictureSpec {
  std::string name;  // file base name, in the case the screen asks for it
  bool transparent;
  std::string group;  // for the contact sheet
  std::function<Canvas()> draw;
};

// The pictures of Images/, in a stable order.
const std::vector<PictureSpec>& Pictures();

// Pictures compiled into the programs: bitmaps by id (16 x 16 goods icons on black, for image
// lists that mask black) and icons by id.
struct ResourcePicture {
  const char* type;  // "BITMAP" or "ICON"
  int id;
  std::string label;
  std::function<Canvas()> draw;
};
const std::vector<ResourcePicture>& ResourcePictures();

// The test world's professions and items: rules-table names and their picture names.
struct NamedPicture {
  const char* name;
  const char* picture;
};
const std::vector<NamedPicture>& ProfessionPictures();  // farmer, miner, producer, scientist, healer, soldier
const std::vector<NamedPicture>& ItemPictures();

}  // namespace art
