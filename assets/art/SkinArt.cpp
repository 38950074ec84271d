/*
 * Draws the pictures of the screen's skin into palette-indexed canvases. Strip pictures go through
 * StateStrip, which lays out cells in three state rows and calls a lambda for each; the lambda
 * usually paints a bevelled face with DrawFace and puts an icon, arrow or text on top. Tiles,
 * frames and single icons build their canvases directly. Later strokes overwrite earlier ones, so
 * the order of drawing is part of each picture, and corners are set to the key at the end.
 */
#include "assets/art/SkinArt.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "assets/art/Noise.h"
#include "assets/art/PixelFont.h"

namespace art {
namespace {

// The near-black used for outlines and shadows is a ramp colour, not system entry 0, which keeps
// the pictures within the game's own entries.
constexpr std::uint8_t Dark() { return Shade(Ramp::Stone, 0); }

// Clears the pixels that round off each corner of a w x h cell at (x, y).
void RoundCorners(Canvas& c, int x, int y, int w, int h, int radius) {
  // The inner loop shrinks as i grows, so the cut is a triangle: radius 2 clears 3 pixels in each
  // corner, radius 3 clears 6.
  for (int i = 0; i < radius; ++i) {
    for (int j = 0; j < radius - i; ++j) {
      c.Set(x + i, y + j, kKey);
      c.Set(x + w - 1 - i, y + j, kKey);
      c.Set(x + i, y + h - 1 - j, kKey);
      c.Set(x + w - 1 - i, y + h - 1 - j, kKey);
    }
  }
}

// A bevelled stone face; state 0 raised, 1 raised and lit with a yellow rim, 2 pressed in.
void DrawFace(Canvas& c, int x, int y, int w, int h, int state, Ramp ramp) {
  for (int row = 0; row < h; ++row) {
    // The lower half is one step darker than the upper. A raised face 16 rows high has step 4 in
    // rows 0 to 7 and step 3 below.
    int step = (state == 2 ? 2 : (state == 1 ? 5 : 4)) - (row * 2 >= h ? 1 : 0);
    c.FillRect(x, y + row, w, 1, Shade(ramp, step));
  }
  // Pressing swaps the bevel: the top and left edges turn dark and the bottom and right ones
  // light, so the face seems to sink.
  std::uint8_t light = Shade(ramp, state == 2 ? 1 : 7), shadow = Shade(ramp, state == 2 ? 6 : 1);
  c.FillRect(x + 1, y + 1, w - 2, 1, light);
  c.FillRect(x + 1, y + 1, 1, h - 2, light);
  // Drawn after the light edges, the shadow takes the two corner pixels that both share.
  c.FillRect(x + 1, y + h - 2, w - 2, 1, shadow);
  c.FillRect(x + w - 2, y + 1, 1, h - 2, shadow);
  c.Frame(x, y, w, h, state == 1 ? kGameYellow : Dark());
  // This must follow the frame, which would otherwise paint over the cleared corners.
  RoundCorners(c, x, y, w, h, w >= 20 ? 2 : 1);
}

void Label(Canvas& c, int centreX, int y, const char* text, int state) {
  int width = TextWidth(text);
  DrawShadowText(c, centreX - width / 2, y, text, state == 1 ? kGameWhite : Shade(Ramp::Gold, 7), Dark());
}

// Rows 0, 1 and 2 are the states normal, highlighted and pressed. The callback gets the cell's top
// left corner, plus a shift of 1 in the pressed row that it adds to its contents but not to the
// face, so the contents move with the press. Pixels that no callback touches keep the key.
template <typename Fn>
Canvas StateStrip(int cellWidth, int cellHeight, int count, Fn drawCell) {
  Canvas c(cellWidth * count, cellHeight * 3, kKey);
  for (int state = 0; state < 3; ++state) {
    for (int i = 0; i < count; ++i) {
      int x = i * cellWidth, y = state * cellHeight, shift = state == 2 ? 1 : 0;
      drawCell(c, i, state, x, y, shift);
    }
  }
  return c;
}

Canvas ArrowGlyph(int direction, int size) {
  // direction 1 up, 2 down, 3 left, 4 right, 5 left-up, 6 right-up, 7 left-down, 8 right-down
  Canvas g(size, size, kKey);
  double c = (size - 1) / 2.0, r = size * 0.42;
  // Angles are in degrees with y growing downward, so -90 points up. Slot 0 only fills the place
  // of direction 0, which the direction pad draws as a ring.
  const double angles[] = {0, -90, 90, 180, 0, -135, -45, 135, 45};
  double a = angles[direction] * std::numbers::pi / 180;
  double ux = std::cos(a), uy = std::sin(a), px = -uy, py = ux;
  // The tip lies r from the centre; the base lies 0.6 r behind it and reaches 0.8 r to either
  // side. For a right arrow of size 10, c is 4.5 and r is 4.2, which gives the corners (9, 5), (2,
  // 8) and (2, 1).
  std::vector<Point> tri = {{static_cast<int>(std::lround(c + ux * r)), static_cast<int>(std::lround(c + uy * r))},
                            {static_cast<int>(std::lround(c - ux * r * 0.6 + px * r * 0.8)),
                             static_cast<int>(std::lround(c - uy * r * 0.6 + py * r * 0.8))},
                            {static_cast<int>(std::lround(c - ux * r * 0.6 - px * r * 0.8)),
                             static_cast<int>(std::lround(c - uy * r * 0.6 - py * r * 0.8))}};
  g.FillPolygon(tri, Shade(Ramp::Gold, 6));
  return g;
}

}  // namespace

Canvas DrawButtonStrip(const std::vector<ButtonFace>& faces, int cellWidth, int cellHeight) {
  return StateStrip(cellWidth, cellHeight, static_cast<int>(faces.size()),
                    [&](Canvas& c, int i, int state, int x, int y, int shift) {
                      DrawFace(c, x, y, cellWidth, cellHeight, state, Ramp::Stone);
                      const ButtonFace& face = faces[static_cast<size_t>(i)];
                      // A null label and an empty one both mean an icon alone.
                      bool labelled = face.label && *face.label;
                      // A label costs the icon 8 more pixels. In a cell 40 high the icon is 24 and
                      // covers rows 3 to 26, and the text covers rows 29 to 35.
                      int iconSize = labelled ? cellHeight - 16 : cellHeight - 8;
                      DrawIcon(c, face.icon, x + (cellWidth - iconSize) / 2 + shift, y + (labelled ? 3 : 4) + shift,
                               iconSize, Dark());
                      if (labelled) Label(c, x + cellWidth / 2 + shift, y + cellHeight - 11 + shift, face.label, state);
                    });
}

Canvas DrawTabStrip(const std::vector<const char*>& labels, int cellWidth, int cellHeight) {
  return StateStrip(cellWidth, cellHeight, static_cast<int>(labels.size()),
                    [&](Canvas& c, int i, int state, int x, int y, int shift) {
                      DrawFace(c, x, y, cellWidth, cellHeight, state, Ramp::Stone);
                      const char* text = labels[static_cast<size_t>(i)];
                      // Matches the 8-row pitch of DrawStackedText less the last gap: six letters
                      // take 6 * 8 - 1 = 47 rows. Unlike a button's label, a tab's text must not
                      // be null, because strlen reads it.
                      int height = static_cast<int>(std::strlen(text)) * (kGlyphHeight + 1) - 1;
                      DrawStackedText(c, x + cellWidth / 2 - 1 + shift, y + (cellHeight - height) / 2 + shift, text,
                                      state == 1 ? kGameWhite : Shade(Ramp::Gold, 7), Dark());
                    });
}

Canvas DrawDirectionStrip() {
  return StateStrip(16, 16, 10, [&](Canvas& c, int i, int state, int x, int y, int shift) {
    DrawFace(c, x, y, 16, 16, state, Ramp::Stone);
    if (i == 0) {
      c.Ring(x + 7.5 + shift, y + 7.5 + shift, 4.5, 1.2, Shade(Ramp::Gold, 6));
      c.FillDisc(x + 7.5 + shift, y + 7.5 + shift, 1.5, Shade(Ramp::Red, 5));
    } else if (i == 9) {
      DrawIcon(c, Icon::HexMap, x + 2 + shift, y + 2 + shift, 12, Dark());
    } else {
      // The arrow is drawn and outlined on a small canvas of its own, so the outline follows the
      // arrow's shape and not the face beneath. At 10 pixels with a margin of 3 it is centred in
      // the 16-pixel cell.
      Canvas arrow = ArrowGlyph(i, 10);
      arrow.Outline(kKey, Dark());
      c.Blit(arrow, x + 3 + shift, y + 3 + shift, kKey);
    }
  });
}

Canvas DrawClockButtons() {
  return StateStrip(20, 20, 2, [&](Canvas& c, int i, int state, int x, int y, int shift) {
    std::uint8_t rim = state == 1 ? kGameYellow : Dark();
    // The discs are stacked from large to small, and what stays visible of the first is a rim
    // about 1.2 pixels wide. The centre 9.5 is the middle of pixels 0 to 19; outside the disc the
    // key remains.
    c.FillDisc(x + 9.5, y + 9.5, 9.4, rim);
    c.FillDisc(x + 9.5, y + 9.5, 8.2, Shade(Ramp::Stone, state == 2 ? 1 : (state == 1 ? 4 : 3)));
    c.FillDisc(x + 8.5 + shift, y + 8.5 + shift, 5.5, Shade(Ramp::Stone, state == 2 ? 2 : 4));
    std::uint8_t glyph = i == 0 ? Shade(Ramp::Gold, 6) : Shade(Ramp::Grass, 6);
    if (i == 0) {
      // The bars cover columns 6 to 8 and 11 to 13, symmetric about the centre of the button.
      c.FillRect(x + 6 + shift, y + 5 + shift, 3, 10, glyph);
      c.FillRect(x + 11 + shift, y + 5 + shift, 3, 10, glyph);
    } else {
      c.FillPolygon({{x + 7 + shift, y + 4 + shift}, {x + 15 + shift, y + 10 + shift}, {x + 7 + shift, y + 15 + shift}},
                    glyph);
    }
  });
}

Canvas DrawScrollArrow(bool up, int state) {
  Canvas c(7, 7, kKey);
  // The order here is normal, pressed, highlighted, which differs from the rows of the strips. A
  // state outside 0 to 2 is clamped to the nearest.
  const std::uint8_t fills[] = {Shade(Ramp::Stone, 6), Shade(Ramp::Gold, 3), kGameYellow};
  std::uint8_t fill = fills[std::clamp(state, 0, 2)];
  for (int row = 0; row < 4; ++row) {
    // Row 0 is the tip, and the rows widen to 1, 3, 5 and 7 pixels. The up arrow fills rows 1 to 4
    // downward, the down arrow rows 5 to 2 upward.
    int y = up ? 1 + row : 5 - row;
    c.FillRect(3 - row, y + (up ? 0 : 0), row * 2 + 1, 1, fill);
  }
  c.Replace(fill, fill);
  c.Set(0, 0, kKey), c.Set(6, 0, kKey), c.Set(0, 6, kKey), c.Set(6, 6, kKey);
  return c;
}

Canvas DrawBusyTiles() {
  Canvas c(96, 12, Shade(Ramp::Stone, 0));
  for (int frame = 0; frame < 8; ++frame) {
    for (int dot = 0; dot < 8; ++dot) {
      double a = dot * std::numbers::pi / 4 - std::numbers::pi / 2;
      // Age counts how many frames ago the bright head passed this dot; adding 8 keeps it from
      // going negative. In frame 2, dots 2, 1, 0 and 7 have ages 0 to 3 and form the fading trail.
      // Frame 7 leads back into frame 0 without a jump.
      int age = (frame - dot + 8) % 8;
      const std::uint8_t trail[] = {Shade(Ramp::Gold, 7), Shade(Ramp::Gold, 5), Shade(Ramp::Gold, 3),
                                    Shade(Ramp::Bronze, 2)};
      std::uint8_t colour = age < 4 ? trail[age] : Shade(Ramp::Stone, 1);
      c.FillDisc(frame * 12 + 5.5 + 4 * std::cos(a), 5.5 + 4 * std::sin(a), age == 0 ? 1.6 : 1.2, colour);
    }
  }
  return c;
}

Canvas DrawClayTile() {
  // Cobbles: cells around jittered points that repeat every 64 pixels; mortar where two meet.
  constexpr int kSize = 64, kGrid = 4, kStep = kSize / kGrid;
  std::vector<std::pair<double, double>> points;
  for (int gy = 0; gy < kGrid; ++gy) {
    for (int gx = 0; gx < kGrid; ++gx) {
      // Bits 0 to 2 of the hash shift the point sideways and bits 3 to 5 up or down, each by -3.5
      // to 3.5. Odd rows are also moved half a step, as in brickwork.
      std::uint32_t h = Hash(gx, gy, 501);
      double offset = (gy % 2) * kStep / 2.0;
      points.push_back(
          {gx * kStep + offset + (h & 7) - 3.5 + kStep / 2.0, gy * kStep + ((h >> 3) & 7) - 3.5 + kStep / 2.0});
    }
  }
  Canvas c(kSize, kSize, kKey);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      double best = 1e9, second = 1e9;
      size_t owner = 0;
      for (size_t i = 0; i < points.size(); ++i) {
        // Each point is also tried one tile away in every direction, so stones cut by one edge
        // continue at the opposite edge.
        for (int wy = -1; wy <= 1; ++wy) {
          for (int wx = -1; wx <= 1; ++wx) {
            double dx = x - (points[i].first + wx * kSize), dy = y - (points[i].second + wy * kSize);
            double d = std::sqrt(dx * dx + dy * dy);
            // The old best becomes the runner-up before it is replaced. Owner remembers the
            // nearest stone so that all its pixels share one base shade.
            if (d < best)
              second = best, best = d, owner = i;
            else if (d < second)
              second = d;
          }
        }
      }
      // The gap is zero halfway between two points and grows toward a stone's middle. Distances of
      // 7 and 8 give 1, which is mortar; a gap from 1.6 up to 3 darkens the stone's rim by one
      // step.
      double gap = second - best;
      double n = Fractal(x, y, 16, 502, kSize);
      int step = 3 + static_cast<int>(Hash(static_cast<std::uint32_t>(owner), 503) % 2) + (n > 0.6 ? 1 : 0);
      if (gap < 1.6)
        step = 1;
      else if (gap < 3.0)
        step = std::max(2, step - 1);
      c.Set(x, y, Shade(Ramp::Clay, step));
    }
  }
  return c;
}

Canvas DrawBrownTile() {
  // Planks 16 pixels wide with a grain that repeats every 64 pixels.
  constexpr int kSize = 64;
  Canvas c(kSize, kSize, kKey);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      int plank = x / 16;
      // The noise bends the regular stripes of the sine into grain, and a seed per plank keeps
      // neighbouring planks from matching.
      double grain = std::sin((x % 16) * 0.9 + Fractal(x, y, 16, 600 + plank, kSize) * 6.0);
      int step = grain > 0.55 ? 4 : (grain > -0.3 ? 3 : 2);
      if (x % 16 == 0)
        step = 0;
      else if (x % 16 == 1)
        step = 5;
      // The cross joints fall on rows 0, 23, 46 and 5 for the four planks, so they are staggered.
      // The joint is applied last and also covers the plank's edge columns.
      int joint = (plank * 23) % kSize;
      if (y == joint) step = 1;
      c.Set(x, y, Shade(Ramp::Leather, step));
    }
  }
  return c;
}

std::array<Canvas, 8> DrawFrameSet(FrameTheme theme) {
  const Ramp ramps[] = {Ramp::Bronze, Ramp::Steel, Ramp::Moss};
  Ramp ramp = ramps[static_cast<int>(theme)];
  // Across the border from the outside in.
  const int profile[5] = {0, 6, 4, 3, 1};
  auto across = [&](int i, int along) {
    int step = profile[i];
    // Only the two middle pixels of the profile take the groove, a light line followed by a dark
    // one, so the border's outer and inner edges run on unbroken.
    if ((along == 7 || along == 8) && (i == 2 || i == 3)) step = along == 7 ? 6 : 1;  // a groove every 16 pixels
    return Shade(ramp, step);
  };
  std::array<Canvas, 8> set{Canvas(5, 16, 0), Canvas(16, 5, 0), Canvas(5, 16, 0), Canvas(16, 5, 0),
                            Canvas(5, 5, 0),  Canvas(5, 5, 0),  Canvas(5, 5, 0),  Canvas(5, 5, 0)};
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 16; ++j) {
      // One profile serves all four sides: left and top use i directly, right and bottom use 4 -
      // i, so profile[0] always faces outward.
      set[0].Set(i, j, across(i, j));
      set[1].Set(j, i, across(i, j));
      set[2].Set(4 - i, j, across(i, j));
      set[3].Set(j, 4 - i, across(i, j));
    }
  }
  for (int k = 4; k < 8; ++k) {
    Canvas& corner = set[static_cast<size_t>(k)];
    corner = Canvas(5, 5, Shade(ramp, 4));
    corner.Frame(0, 0, 5, 5, Shade(ramp, 0));
    // Each fill leaves the top and left of the one before it visible, which makes a stud lit from
    // the upper left.
    corner.FillRect(1, 1, 3, 3, Shade(ramp, 7));
    corner.FillRect(2, 2, 2, 2, Shade(ramp, 5));
    corner.Set(3, 3, Shade(ramp, 2));
  }
  return set;
}

Canvas DrawSmallIcon(Icon icon, std::uint8_t background) {
  Canvas c = IconPicture(icon, 16, background, Dark());
  // Icons on the key need key-coloured corners, which the symbol may have painted over; on any
  // other background the corners are left alone.
  if (background == kKey) c.Set(0, 0, kKey), c.Set(15, 0, kKey), c.Set(0, 15, kKey), c.Set(15, 15, kKey);
  return c;
}

Canvas DrawBadgedIcon(Icon icon, Icon badge) {
  Canvas c = IconPicture(icon, 14, kKey, Dark());
  Canvas out(16, 16, kKey);
  out.Blit(c, 0, 0, kKey);
  // The badge covers pixels 8 to 15 both ways, on top of the 14-pixel main icon, so it has to be
  // drawn second and its far corner put back to the key.
  DrawIcon(out, badge, 8, 8, 8, Dark());
  out.Set(15, 15, kKey);
  return out;
}

Canvas DrawAdvicePlate(Ramp plate, Icon symbol) {
  Canvas c(48, 40, kKey);
  DrawFace(c, 0, 0, 48, 40, 0, plate);
  // DrawFace has already rounded by 2 at this width; this pass widens the cut to 3.
  RoundCorners(c, 0, 0, 48, 40, 3);
  DrawIcon(c, symbol, 9, 4, 30, Dark());
  return c;
}

Canvas DrawCard(Ramp ramp, Icon symbol, const char* letters) {
  Canvas c(32, 32, kKey);
  DrawFace(c, 0, 0, 32, 32, 0, ramp);
  // Only a null pointer selects the symbol; an empty string leaves the face bare.
  if (letters) {
    Label(c, 16, 12, letters, 0);
  } else {
    DrawIcon(c, symbol, 4, 4, 24, Dark());
  }
  return c;
}

Canvas DrawLargeIcon(Icon symbol) {
  Canvas c = IconPicture(symbol, 32, kKey, Dark());
  c.Set(0, 0, kKey), c.Set(31, 0, kKey), c.Set(0, 31, kKey), c.Set(31, 31, kKey);
  return c;
}

}  // namespace art
