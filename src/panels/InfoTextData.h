#pragma once
// The data record of the information-text notice: the text (made with new[]), a list of cell
// addresses that travels with the notice (or null) and the sound the screen plays when the
// notice opens. The notice takes the record over and frees it with the text and the list.
class RWOrdered;

struct InfoTextData {
  char* text = nullptr;
  RWOrdered* list = nullptr;
  int sound = 0;
};
