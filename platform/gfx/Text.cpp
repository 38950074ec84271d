/*
 * Turns characters into cells, cuts the cells into lines and paints each line glyph by glyph. Both
 * entry points go through ToCells and DrawSpan; DrawText also runs Lines, which hands paragraphs
 * to Wrap when breaking is asked for. A Span only points into the vector of cells, so that vector
 * must stay alive and unchanged until the last line is drawn. Measuring, wrapping and drawing
 * share one Advance, which keeps measured and drawn widths equal.
 */
#include "platform/gfx/Text.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace gfx {

namespace {

// A character as laid out: prefix marks turn into underlined characters.
struct Cell {
  unsigned char c;
  bool underline;
};

struct Span {
  const Cell* cells;
  int count;
};

bool IsSpace(const Cell& cell) { return cell.c == ' '; }

int TabWidth(const Font& font) {
  const int width = 8 * font.Metrics().aveCharWidth;
  // A font whose average width is 0 gets stops one pixel apart, since Advance divides by this.
  return width > 0 ? width : 1;
}

// The pen's offset after each cell, tabs going to the next stop when expanded.
int Advance(const Font& font, const Cell& cell, int pen, bool expandTabs) {
  // The pen moves on even from a stop: with stops 48 apart, 50 goes to 96 and 48 goes to 96 too.
  if (cell.c == '\t' && expandTabs) return (pen / TabWidth(font) + 1) * TabWidth(font);
  return pen + font.Advance(cell.c);
}

int Measure(const Font& font, Span span, bool expandTabs) {
  int pen = 0;
  for (int i = 0; i < span.count; ++i) pen = Advance(font, span.cells[i], pen, expandTabs);
  return pen;
}

void Fill(Context& ctx, const Rect& r, int color) {
  const int saved = ctx.GetColor();
  ctx.SetColor(color);
  ctx.FillRect(r.left, r.top, r.right, r.bottom);
  ctx.SetColor(saved);
}

void DrawGlyph(Context& ctx, const Glyph& g, int penX, int baseline, int color) {
  const Rect box{penX + g.left, baseline - g.top, penX + g.left + g.width, baseline - g.top + g.rows};
  const Rect visible = Intersect(box, ctx.GetClipRect());
  if (visible.IsEmpty() || !g.runs) return;
  ctx.MarkDrawn(visible);
  const auto index = static_cast<std::uint8_t>(color);
  // The glyph's columns that are visible.
  const int left = visible.left - box.left, right = visible.right - box.left;
  const bool whole = left == 0 && right == g.width;
  for (int y = visible.top; y < visible.bottom; ++y) {
    std::uint8_t* row = ctx.Row(y);
    const int glyphRow = y - box.top;
    for (const OpaqueRuns::Run& run : whole ? g.runs->Of(glyphRow) : g.runs->Within(glyphRow, left, right)) {
      const int begin = std::max<int>(run.begin, left), end = std::min<int>(run.end, right);
      std::memset(row + box.left + begin, index, static_cast<std::size_t>(end - begin));
    }
  }
}

int DrawSpan(Context& ctx, const Font& font, int x, int y, Span span, bool expandTabs, const TextStyle& style) {
  const TextMetrics& m = font.Metrics();
  const int width = Measure(font, span, expandTabs);
  // The background goes first, or it would cover the glyphs.
  if (style.opaque) Fill(ctx, Rect{x, y, x + width, y + m.height}, style.backgroundColor);
  const int baseline = y + m.ascent;
  const int underlineY = m.descent > 1 ? baseline + 1 : baseline;
  int pen = 0;
  for (int i = 0; i < span.count; ++i) {
    const Cell& cell = span.cells[i];
    const int next = Advance(font, cell, pen, expandTabs);
    if (!(cell.c == '\t' && expandTabs)) DrawGlyph(ctx, font.GlyphOf(cell.c), x + pen, baseline, style.textColor);
    if (cell.underline) Fill(ctx, Rect{x + pen, underlineY, x + next, underlineY + 1}, style.textColor);
    pen = next;
  }
  return width;
}

// The characters to lay out: "&&" stands for '&', and a single '&' underlines the next character.
std::vector<Cell> ToCells(const char* text, int length, bool prefixes) {
  std::vector<Cell> cells;
  cells.reserve(static_cast<std::size_t>(length));
  bool underlineNext = false;
  for (int i = 0; i < length; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // For "A&&B" the first '&' only sets the flag and the second, finding it set, becomes a plain
    // cell, giving A&B. A single '&' at the end of the text leaves no cell.
    if (prefixes && c == '&' && !underlineNext) {
      underlineNext = true;
      continue;
    }
    cells.push_back(Cell{c, underlineNext && c != '&'});
    underlineNext = false;
  }
  return cells;
}

// Breaks a paragraph into lines no wider than `width` where it can: between words, dropping the
// spaces at each break. A word wider than the line keeps a line of its own.
void Wrap(const Font& font, Span paragraph, int width, bool expandTabs, std::vector<Span>& lines) {
  const Cell* cells = paragraph.cells;
  const int n = paragraph.count;
  int start = 0;
  while (start < n) {
    int pen = 0;
    int lastBreak = -1;
    int end = n;
    for (int i = start; i < n; ++i) {
      // Marks the first space after a word, so the spaces at a break stay out of the line. With
      // cells 10 wide and width 80, "one two three" passes the width at index 8; the last mark is
      // 7, so the line is "one two" and the next starts at 8.
      if (IsSpace(cells[i]) && i > start && !IsSpace(cells[i - 1])) lastBreak = i;
      pen = Advance(font, cells[i], pen, expandTabs);
      // Spaces may hang over the edge without forcing a break, and the first cell is taken
      // whatever its width, so each line holds at least one cell and the loop moves on.
      if (pen <= width || i == start || IsSpace(cells[i])) continue;
      end = lastBreak;
      if (end < 0) {
        end = i;
        while (end < n && !IsSpace(cells[end])) ++end;
      }
      break;
    }
    lines.push_back(Span{cells + start, end - start});
    start = end;
    while (start < n && IsSpace(cells[start])) ++start;
  }
}

std::vector<Span> Lines(const Font& font, const std::vector<Cell>& cells, int width, unsigned format) {
  std::vector<Span> lines;
  if (format & DT_SINGLELINE) {
    // Even empty text makes one line here and so has a line's height; without DT_SINGLELINE it
    // makes none.
    lines.push_back(Span{cells.data(), static_cast<int>(cells.size())});
    return lines;
  }
  const int n = static_cast<int>(cells.size());
  int start = 0;
  while (start < n) {
    int end = start;
    while (end < n && cells[end].c != '\n') ++end;
    int stop = end;
    if (stop > start && cells[stop - 1].c == '\r') --stop;
    const Span paragraph{cells.data() + start, stop - start};
    // A blank paragraph skips Wrap, which would add no line for it, and so keeps its height.
    if (paragraph.count > 0 && (format & DT_WORDBREAK)) {
      Wrap(font, paragraph, width, (format & DT_EXPANDTABS) != 0, lines);
    } else {
      lines.push_back(paragraph);
    }
    // Steps over the newline. One at the very end of the text starts no further line.
    start = end + 1;
  }
  return lines;
}

}  // namespace

int TextOut(Context& context, const Font& font, int x, int y, const char* text, int length, const TextStyle& style) {
  const std::vector<Cell> cells = ToCells(text, length, false);
  return DrawSpan(context, font, x, y, Span{cells.data(), static_cast<int>(cells.size())}, false, style);
}

int DrawText(Context* context, const Font& font, const char* text, int length, Rect& rect, unsigned format,
             const TextStyle& style) {
  if (length < 0) length = static_cast<int>(std::strlen(text));
  std::vector<Cell> cells = ToCells(text, length, (format & DT_NOPREFIX) == 0);
  if (format & DT_SINGLELINE) {
    // Line breaks are removed, not turned into spaces, so the words on both sides join.
    std::erase_if(cells, [](const Cell& c) { return c.c == '\r' || c.c == '\n'; });
  }
  const bool expandTabs = (format & DT_EXPANDTABS) != 0;
  const std::vector<Span> lines = Lines(font, cells, rect.Width(), format);
  const int lineHeight = font.Metrics().height;
  const int textHeight = lineHeight * static_cast<int>(lines.size());

  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const Span& line : lines) {
      const int w = Measure(font, line, expandTabs);
      if (w > widest) widest = w;
    }
    rect.right = rect.left + widest;
    rect.bottom = rect.top + textHeight;
    return textHeight;
  }

  int y = rect.top;
  const bool vcenter = (format & DT_VCENTER) && (format & DT_SINGLELINE);
  // In a rectangle 30 high a line of 16 starts 7 down and the result is 23; a line taller than the
  // rectangle starts above its top.
  if (vcenter) y += (rect.Height() - lineHeight) / 2;
  const int result = vcenter ? y - rect.top + textHeight : textHeight;
  if (!context) return result;

  const Rect savedClip = context->GetClipRect();
  // The rectangle can only narrow the clip the caller had set, and that clip is restored after the
  // last line.
  if (!(format & DT_NOCLIP)) context->SetClipRect(Intersect(savedClip, rect));
  for (const Span& line : lines) {
    int x = rect.left;
    if (format & (DT_CENTER | DT_RIGHT)) {
      // Negative for a line wider than the rectangle, which can then start left of it. DT_CENTER
      // wins when both flags are set.
      const int slack = rect.Width() - Measure(font, line, expandTabs);
      x += (format & DT_CENTER) ? slack / 2 : slack;
    }
    DrawSpan(*context, font, x, y, line, expandTabs, style);
    y += lineHeight;
  }
  context->SetClipRect(savedClip);
  return result;
}

}  // namespace gfx
