#pragma once
// The two routines every drawn window uses for its skin, tiling a picture and drawing a framed
// border, and the frame picture sets of the screen: Pane (kinds 1, 2 and 4), Cell (kind 3) and
// Msg (kind 5), each eight pictures in the canvas's frame order, loaded once with the skin and
// kept until exit.
#include "widgets/CCanvasWnd.h"

class CGfxContext;
class CImage;
class CScreenServices;

// Fills the rectangle with copies of the picture from its top-left; the context's clip cuts
// the last row and column. Nothing for a missing or empty picture. Answers 1.
int TilePicture(CGfxContext& ctx, int x, int y, int width, int height, CImage* picture);
// Draws the borders around the rectangle, then the corners over them; an edge without a
// picture is left out, and null frames draw nothing. Answers 1.
int DrawFrame(CGfxContext& ctx, int x, int y, int width, int height, CImage* const frames[FRAME_PICTURE_COUNT]);

// The set of a frame kind, null for any other kind.
CImage** GetFramePictures(int kind);
// Loads the three sets as required pictures, Pane, Cell and Msg in turn; a missing picture
// leaves its slot empty.
void LoadFramePictures(CScreenServices* services);
