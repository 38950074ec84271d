#pragma once
// A picture loaded from a Windows bitmap file through the graphics kit. The image owns its kit
// bitmap. Its transparent colour is the first pixel word: for the game's 8-bit pictures the
// low byte is the top-left pixel's index, the colour that transparent puts leave undrawn.
#include <cstdint>
#include <memory>

#include "model/ClassIds.h"
#include "platform/gfx/Bitmap.h"

class CImage : public RWCollectable {
 public:
  CImage() = default;
  explicit CImage(const char* path) { Load(path); }
  CImage(const CImage&) = delete;
  CImage& operator=(const CImage&) = delete;
  ~CImage() override = default;

  RWClassID isA() const override { return CID_IMAGE; }

  // 0 when the picture loaded; else 26 (RC_IMAGE_CREATE_FAILED), the kit's error kept in the
  // image, one log line, and no bitmap.
  int Load(const char* path);

  const gfx::Bitmap* GetBitmap() const { return m_bitmap.get(); }
  int GetError() const { return m_error; }
  std::uint32_t GetTransparentColor() const { return m_transparentColor; }
  // The palette index transparent puts leave undrawn.
  int GetTransparentIndex() const { return static_cast<int>(m_transparentColor & 0xFF); }
  int GetWidth() const { return m_bitmap ? m_bitmap->width : 0; }
  int GetHeight() const { return m_bitmap ? m_bitmap->height : 0; }
  bool IsRequired() const { return m_required != 0; }
  void SetRequired(bool required) { m_required = required ? 1 : 0; }

 private:
  int m_required = 0;
  int m_error = 0;
  std::unique_ptr<gfx::Bitmap> m_bitmap;
  std::uint32_t m_transparentColor = 0;
};

// A picture with pixels to put: null, or one whose load failed, has none.
inline bool HasPixels(const CImage* picture) { return picture && picture->GetBitmap(); }
