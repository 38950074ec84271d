/*
 * Cuts bitmaps into pictures of one size and draws them through a mask. Create has to succeed
 * before the other calls do anything. Add copies colours out of the bitmap, so the pictures no
 * longer need it, and Draw hands them to DrawImage, which also works for holders of the shared
 * data. DeleteImageList drops only this object's reference to that data.
 */
#include "platform/ui/CImageList.h"

#include "platform/ui/CDC.h"

CImageList::~CImageList() { DeleteImageList(); }

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow) {
  if (m_data || cx <= 0 || cy <= 0) return FALSE;
  m_data = std::make_shared<plat::ui::ImageListData>();
  m_data->cx = cx;
  m_data->cy = cy;
  m_data->flags = nFlags;
  m_data->grow = nGrow > 0 ? nGrow : 1;
  m_data->images.reserve(static_cast<std::size_t>(nInitial > 0 ? nInitial : 0));
  m_hImageList = m_data.get();
  return TRUE;
}

BOOL CImageList::DeleteImageList() {
  if (!m_data) return FALSE;
  m_data.reset();
  m_hImageList = nullptr;
  return TRUE;
}

int CImageList::GetImageCount() const { return m_data ? static_cast<int>(m_data->images.size()) : 0; }

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask) {
  if (!m_data || !pbmImage) return -1;
  // This reference keeps the bitmap alive during the copy. A deleted handle or another kind of
  // object ends as null below and answers -1.
  auto held = plat::ui::Share(pbmImage->m_hObject);
  auto* bitmap = dynamic_cast<plat::ui::BitmapObject*>(held.get());
  if (!bitmap || bitmap->bitmap.height < m_data->cy) return -1;
  const int first = GetImageCount();
  // The top byte is dropped so that only red, green and blue are compared.
  const COLORREF mask = crMask & 0xFFFFFF;
  // Whole pictures only: a width of 40 with cx 16 gives two, and the last 8 columns are ignored.
  for (int left = 0; left + m_data->cx <= bitmap->bitmap.width; left += m_data->cx) {
    plat::ui::ImageListData::Image image;
    for (int y = 0; y < m_data->cy; ++y) {
      for (int x = 0; x < m_data->cx; ++x) {
        const COLORREF c = bitmap->ColorAt(left + x, y);
        image.pixels.push_back(c);
        image.masked.push_back(c == mask);
      }
    }
    m_data->images.push_back(std::move(image));
  }
  return GetImageCount() > first ? first : -1;
}

BOOL CImageList::Remove(int nImage) {
  if (!m_data) return FALSE;
  // -1 removes all pictures but keeps the list usable.
  if (nImage == -1) {
    m_data->images.clear();
    return TRUE;
  }
  if (nImage < 0 || nImage >= GetImageCount()) return FALSE;
  m_data->images.erase(m_data->images.begin() + nImage);
  return TRUE;
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle) const {
  if (!m_data || !pDC || nImage < 0 || nImage >= GetImageCount()) return FALSE;
  plat::ui::DrawImage(*pDC, *m_data, nImage, pt, nStyle);
  return TRUE;
}

namespace plat::ui {

void DrawImage(CDC& dc, const ImageListData& list, int index, CPoint at, UINT style) {
  if (index < 0 || index >= static_cast<int>(list.images.size())) return;
  const ImageListData::Image& image = list.images[static_cast<std::size_t>(index)];
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  const bool blend = (style & ILD_BLEND50) != 0;
  DrawPixels(dc, at.x, at.y, list.cx, list.cy, [&](int x, int y) -> std::optional<COLORREF> {
    // Same row-by-row order as Add stored: with cx 16, x 3 and y 2 give 35.
    const std::size_t i = static_cast<std::size_t>(y) * list.cx + x;
    if (image.masked[i]) return std::nullopt;
    // Half the pixels, in a checker, take the highlight.
    if (blend && ((x + y) & 1)) return highlight;
    return image.pixels[i];
  });
}

}  // namespace plat::ui
