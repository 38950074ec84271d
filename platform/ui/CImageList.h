#pragma once
// Image lists: small pictures of one size (the list views' 16 x 16 icons), each with a mask
// made from a colour given when it is added (black for the game's kind icons): masked pixels
// are not drawn. A list view that shows the list shares its pictures, so they stay while it is
// shown.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/CBitmap.h"
#include "platform/ui/CObject.h"
#include "platform/ui/CRect.h"

class CDC;

constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR = 0x0000;
constexpr UINT ILC_COLOR4 = 0x0004;
constexpr UINT ILC_COLOR8 = 0x0008;

constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;
constexpr UINT ILD_BLEND50 = 0x0004;
constexpr UINT ILD_SELECTED = ILD_BLEND50;
constexpr UINT ILD_FOCUS = 0x0002;

namespace plat::ui {

struct ImageListData {
  int cx = 0;
  int cy = 0;
  UINT flags = 0;
  int grow = 1;
  struct Image {
    std::vector<COLORREF> pixels;  // cx * cy, top row first
    std::vector<bool> masked;      // pixels not drawn
  };
  std::vector<Image> images;
};

}  // namespace plat::ui

using HIMAGELIST = plat::ui::ImageListData*;

class CImageList : public CObject {
 public:
  CImageList() = default;
  ~CImageList() override;
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;

  HIMAGELIST m_hImageList = nullptr;
  operator HIMAGELIST() const { return m_hImageList; }  // NOLINT
  HIMAGELIST GetSafeHandle() const { return m_hImageList; }

  BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
  BOOL DeleteImageList();
  int GetImageCount() const;
  // Adds the bitmap cut into pictures of the list's width; pixels of crMask become masked.
  // Answers the index of the first picture, -1 on failure.
  int Add(CBitmap* pbmImage, COLORREF crMask);
  BOOL Remove(int nImage);
  // ILD_SELECTED blends the picture with the highlight colour.
  BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle) const;

  // The pictures, shared with whoever shows them.
  std::shared_ptr<plat::ui::ImageListData> Share() const { return m_data; }

 private:
  std::shared_ptr<plat::ui::ImageListData> m_data;
};

namespace plat::ui {

// Draws picture `index` of a list at `at`.
void DrawImage(CDC& dc, const ImageListData& list, int index, CPoint at, UINT style);

}  // namespace plat::ui
