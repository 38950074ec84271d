/*
 * Compares dialogs as made with the templates they came from, and lays out pictures of them on one
 * sheet. CheckDialog first pairs template items with child windows through Match, which reports
 * the missing ones, then runs its geometry, text and overlap checks on the pairs alone. A fault
 * becomes a line of text and does not stop the checks, so one call can report several.
 * ContactSheet::Compose places the pictures in a first pass and draws them in a second, since the
 * sheet's size is known only once they are placed.
 */
#include "tests/support/DialogWalk.h"

#include <algorithm>
#include <cstdio>

#include "platform/ui/CButton.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CStatic.h"

namespace dmtest {

namespace {

// Both pointers are borrowed: the item lives in the template's list and the window is the
// dialog's, so a Made must not outlive either.
struct Made {
  const DialogItem* item;
  CWnd* control;
  CRect rect;  // in the dialog's client area
  int group;
};

// An overlong text is cut to fit the buffer.
std::string Name(const DialogTemplate& t, const DialogItem& item) {
  char line[160];
  const int id = item.id == IDC_STATIC ? -1 : static_cast<int>(item.id);
  std::snprintf(line, sizeof line, "template %u, %s %d \"%s\"", t.id, item.className, id, item.text.c_str());
  return line;
}

// A static may report its id as 0xFFFF or as a full-width -1, so for IDC_STATIC the low 16 bits
// decide.
bool SameId(CWnd* control, UINT id) {
  const auto made = static_cast<UINT>(control->GetDlgCtrlID());
  return made == id || (id == IDC_STATIC && (made & 0xFFFF) == 0xFFFF);
}

// The template's controls matched, in order, to the dialog's children: the dialog may add
// windows of its own anywhere between them.
std::vector<Made> Match(const DialogTemplate& t, CWnd* dialog, std::vector<std::string>& faults) {
  std::vector<CWnd*> children;
  for (CWnd* c = dialog->GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT)) children.push_back(c);
  std::vector<Made> made;
  std::size_t next = 0;
  int group = 0;
  for (std::size_t i = 0; i < t.items.size(); ++i) {
    const DialogItem& item = t.items[i];
    // Counted before the match, so a control that was not made still opens its group for those
    // after it. The first item is in group 0 with or without WS_GROUP.
    if (i > 0 && (item.style & WS_GROUP)) ++group;
    auto found = std::find_if(children.begin() + static_cast<std::ptrdiff_t>(next), children.end(), [&](CWnd* c) {
      return SameId(c, item.id) && c->GetClassName().CompareNoCase(item.className) == 0;
    });
    // `next` stays put here, so one missing control does not make the later ones miss too.
    if (found == children.end()) {
      faults.push_back(Name(t, item) + ": not made");
      continue;
    }
    // Searching on from past the match gives two statics with the same id different windows. With
    // children OK, extra, Cancel, matching OK sets this to 1 and Cancel is then found at index 2.
    next = static_cast<std::size_t>(found - children.begin()) + 1;
    CRect rect;
    (*found)->GetWindowRect(rect);
    dialog->ScreenToClient(rect);
    made.push_back({&item, *found, rect, group});
  }
  return made;
}

// Inside in the template's units, and as made: sizes are mapped to pixels apart from places, as
// the dialog makes them, so a control flush with an edge may pass it by the one pixel rounded.
bool Inside(const DialogTemplate& t, const DialogItem& item, const CRect& made, const CRect& client) {
  // Tested exactly, so that the pixel of tolerance below cannot excuse a fault of the template
  // itself.
  if (item.x < 0 || item.y < 0 || item.x + item.cx > t.cx || item.y + item.cy > t.cy) return false;
  // In a client area 200 wide a right edge at 201 passes and one at 202 fails; left and top get no
  // slack.
  CRect grown = client;
  ++grown.right;
  ++grown.bottom;
  CRect inside;
  inside.IntersectRect(made, grown);
  return inside == made;
}

// The button type is a number within BS_TYPEMASK, not a flag, so it is masked out and compared
// whole.
bool IsGroupBox(const Made& m) {
  return m.control->GetClassName().CompareNoCase(WC_BUTTON) == 0 &&
         (m.control->GetStyle() & BS_TYPEMASK) == BS_GROUPBOX;
}

// A label the template shows: hidden statics hold places (and names of pictures) for what the
// dialog puts over them.
bool IsTextLabel(const Made& m) {
  if (m.control->GetClassName().CompareNoCase(WC_STATIC) != 0 || !(m.item->style & WS_VISIBLE)) return false;
  switch (m.item->style & SS_TYPEMASK) {
    case SS_LEFT:
    case SS_CENTER:
    case SS_RIGHT:
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP: return !m.item->text.IsEmpty();
    default: return false;
  }
}

// The template's text laid out as the label lays it out, in the label's font.
bool TextFits(const Made& m) {
  CRect client;
  m.control->GetClientRect(client);
  CClientDC dc(m.control);
  CFont* old = dc.SelectObject(m.control->GetFont());
  // DT_CALCRECT draws nothing: wrapped text keeps this width and grows in height, while a word or
  // line that cannot be broken widens the rectangle, so both sizes are compared.
  CRect needed(0, 0, client.Width(), 0);
  dc.DrawText(m.item->text, needed, CStatic::TextFormat(m.item->style) | DT_CALCRECT);
  dc.SelectObject(old);
  return needed.Width() <= client.Width() && needed.Height() <= client.Height();
}

// Least squared distance in RGB; on a tie the lower index stays. The starting distance exceeds the
// largest possible for 8-bit components, 3 * 255 * 255 = 195075.
int Nearest(const gfx::Palette& palette, int red, int green, int blue) {
  int best = 0;
  int bestDistance = 1 << 30;
  for (int i = 0; i < gfx::kPaletteSize; ++i) {
    const gfx::PaletteEntry& e = palette[static_cast<std::size_t>(i)];
    const int distance = (e.red - red) * (e.red - red) + (e.green - green) * (e.green - green) +
                         (e.blue - blue) * (e.blue - blue);
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace

std::vector<std::string> CheckDialog(const DialogTemplate& dialogTemplate, CWnd* dialog,
                                     const std::set<UINT>& overhangs) {
  std::vector<std::string> faults;
  const std::vector<Made> made = Match(dialogTemplate, dialog, faults);
  CRect client;
  dialog->GetClientRect(client);
  for (std::size_t i = 0; i < made.size(); ++i) {
    const Made& m = made[i];
    if (!Inside(dialogTemplate, *m.item, m.rect, client) && !overhangs.count(m.item->id)) {
      char where[120];
      std::snprintf(where, sizeof where, ": (%d, %d, %d, %d) outside the client area (%d x %d)", m.rect.left,
                    m.rect.top, m.rect.right, m.rect.bottom, client.Width(), client.Height());
      faults.push_back(Name(dialogTemplate, *m.item) + where);
    }
    // Tested before the skip below, so a label its template shows is measured even if the dialog
    // has hidden it.
    if (IsTextLabel(m) && !TextFits(m)) faults.push_back(Name(dialogTemplate, *m.item) + ": text does not fit");
    if (!(m.control->GetStyle() & WS_VISIBLE) || IsGroupBox(m)) continue;
    // Group numbers never fall along the list, so the first different one ends the group. Starting
    // at i + 1 reports a pair once.
    for (std::size_t j = i + 1; j < made.size() && made[j].group == m.group; ++j) {
      const Made& other = made[j];
      CRect common;
      if ((other.control->GetStyle() & WS_VISIBLE) && !IsGroupBox(other) && common.IntersectRect(m.rect, other.rect)) {
        faults.push_back(Name(dialogTemplate, *m.item) + ": overlaps " + Name(dialogTemplate, *other.item));
      }
    }
  }
  return faults;
}

std::string CheckInPane(const DialogTemplate& dialogTemplate, CWnd* dialog, const CRect& area) {
  CRect placed;
  dialog->GetWindowRect(placed);
  // A pop-up's parent is its owner, not the pane it is shown in: it stays in desktop pixels.
  if (CWnd* parent = dialog->GetParent(); parent && (dialog->GetStyle() & WS_CHILD)) parent->ScreenToClient(placed);
  CRect common;
  common.IntersectRect(placed, area);
  // The intersection equals the dialog's rectangle only when nothing sticks out; shared edges
  // count as inside.
  if (common == placed) return "";
  char line[160];
  std::snprintf(line, sizeof line, "template %u: (%d, %d, %d, %d) does not fit its pane (%d, %d, %d, %d)",
                dialogTemplate.id, placed.left, placed.top, placed.right, placed.bottom, area.left, area.top,
                area.right, area.bottom);
  return line;
}

std::vector<UINT> UnwalkedTemplates(const std::set<UINT>& walked, const std::map<UINT, const char*>& omitted) {
  std::vector<UINT> left;
  for (UINT id : plat::ui::RegisteredDialogTemplates()) {
    if (!walked.count(id) && !omitted.count(id)) left.push_back(id);
  }
  return left;
}

Capture ContactSheet::Compose(int width) const {
  constexpr int kGap = 8;
  struct Place {
    int x, y;
  };
  std::vector<Place> places;
  int x = kGap, y = kGap, rowHeight = 0, sheetWidth = 0;
  for (const Capture& p : m_pictures) {
    // The first test keeps a too-wide picture from leaving an empty row before it. At width 300,
    // pictures 100, 150 and 80 wide: two start at 8 and 116, x reaches 274, and 274 + 80 + 8
    // passes 300, so the third opens a row.
    if (x > kGap && x + p.width + kGap > width) {
      x = kGap;
      y += rowHeight + kGap;
      rowHeight = 0;
    }
    places.push_back({x, y});
    x += p.width + kGap;
    sheetWidth = std::max(sheetWidth, x);
    rowHeight = std::max(rowHeight, p.height);
  }
  Capture sheet;
  // Must come before front(), which needs a picture.
  if (m_pictures.empty()) return sheet;
  sheet.width = sheetWidth;
  sheet.height = y + rowHeight + kGap;
  // Indices are copied untranslated, so the pictures are expected to share the first one's
  // palette.
  sheet.palette = m_pictures.front().palette;
  const int black = Nearest(sheet.palette, 0, 0, 0);
  const auto grey = static_cast<std::uint8_t>(Nearest(sheet.palette, 128, 128, 128));
  sheet.indices.assign(static_cast<std::size_t>(sheet.width) * sheet.height, static_cast<std::uint8_t>(black));
  auto at = [&sheet](int x, int y) -> std::uint8_t& { return sheet.indices[static_cast<std::size_t>(y) * sheet.width + x]; };
  for (std::size_t i = 0; i < m_pictures.size(); ++i) {
    const Capture& p = m_pictures[i];
    const Place& place = places[i];
    // A grey frame one pixel outside each dialog, as most are black on black.
    for (int x = place.x - 1; x <= place.x + p.width; ++x) at(x, place.y - 1) = at(x, place.y + p.height) = grey;
    // The gap around each place keeps the frame within the sheet's indices.
    for (int y = place.y - 1; y <= place.y + p.height; ++y) at(place.x - 1, y) = at(place.x + p.width, y) = grey;
    for (int row = 0; row < p.height; ++row) {
      std::copy_n(p.indices.begin() + static_cast<std::ptrdiff_t>(row) * p.width, p.width, &at(place.x, place.y + row));
    }
  }
  return sheet;
}

}  // namespace dmtest
