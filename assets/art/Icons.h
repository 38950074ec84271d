#pragma once
// The symbols of the art, drawn at any size from shapes in a unit square and outlined in a dark
// line so they read on any background: commands, goods, professions, events and advice.
#include <cstdint>

#include "assets/art/Canvas.h"

namespace art {

enum class Icon {
  Coins,
  Envelope,
  Chart,
  Door,
  GoalFlag,
  Shields,
  Book,
  Gear,
  Magnifier,
  Pick,
  MailOut,
  Move,
  Hammer,
  People,
  ClaimFlag,
  WhiteFlag,
  Peace,
  Scroll,
  Eye,
  Sword,
  Chest,
  Quill,
  Wheat,
  Flask,
  Ore,
  Crate,
  ScrapPile,
  Wagon,
  Houses,
  Tools,
  ArrowUp,
  ArrowDown,
  Cross,
  Flame,
  Star,
  HexMap,
  Mountain,
  Heart,
  Shield,
  Axe,
  Bow,
  Boat,
  Mill,
  Herbs,
  Telescope,
  Gem,
  Plough,
  Person,
  Soldier,
  Target,
  Apple,
  Count
};

// Draws the icon into the square (x, y, size) of `canvas`, outlined in `outline`.
void DrawIcon(Canvas& canvas, Icon icon, int x, int y, int size, std::uint8_t outline);
// A picture of the icon alone on `background`.
Canvas IconPicture(Icon icon, int size, std::uint8_t background, std::uint8_t outline);

}  // namespace art
