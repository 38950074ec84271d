#include "widgets/CImage.h"

#include "net/ResultCodes.h"
#include "platform/gfx/KitError.h"
#include "runtime/LogWriter.h"
#include "widgets/CGraphicsLock.h"

int CImage::Load(const char* path) {
  CLockScope scope(CGraphicsLock::Get());
  m_bitmap = gfx::LoadBmp(path ? path : "", true);
  if (!m_bitmap) {
    m_error = gfx::TakeLastError();
    m_transparentColor = 0;
    WriteLog("ERROR: Unable to load image %s (error: %d)", path ? path : "", m_error);
    return RC_IMAGE_CREATE_FAILED;
  }
  m_error = 0;
  // Rows are at least four bytes long, so the first word is always there.
  const std::uint8_t* p = m_bitmap->pixels.data();
  m_transparentColor = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
  return 0;
}
