#pragma once
// The resources compiled into the programs, found by type and id: the game palette ("PALETTE" 1,
// a RIFF "PAL " file), the goods bitmaps ("BITMAP", a bitmap without its file header: info
// header, 256-entry colour table, rows bottom-up), the program icons ("ICON", the same form, the
// top-left pixel's index marking what is transparent) and cursors ("CURSOR"). A resource the
// platform supplies itself names it in `stock` (cursor 147 is the platform's hand) and carries no
// data.
#include <cstddef>

namespace dmres {

struct Resource {
  const char* type;
  int id;
  const unsigned char* data;
  std::size_t size;
  const char* stock;
};

// Null when the programs have no such resource.
const Resource* FindResource(const char* type, int id);
// The whole table.
const Resource* AllResources(std::size_t* count);

// Hands the table to the window layer, which finds resources by type and id, in the forms it
// reads: bitmaps and icons as bitmap files (an icon's transparent index, that of its top-left
// pixel, in the file header), the palette as it is. Stock resources are the platform's own and
// are left out. The first call registers; later ones do nothing.
void RegisterWithWindowLayer();

}  // namespace dmres
