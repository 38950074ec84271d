// Times the kit's hot paths beside SDL2's own 8-bit blits and plain memcpy of the same bytes:
// a 640 x 480 context blit, 57 x 49 sprites put transparently over the whole context, and a
// 40-character line of text. Prints the ratios at the end (medians of the repetitions), the
// blit's beside its goals.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/TimesReporter.h"
#include "platform/gfx/Text.h"

namespace {

// Each case repeats one piece of work on a 640 x 480 8-bit target: through the kit, through SDL
// surfaces, or as bare memory copies of the same extent. Contexts, sprites and fonts are made
// before the timed loop. PrintRatios looks the times up by function name, so renaming a case also
// means changing the strings there.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kSpriteW = 57;
constexpr int kSpriteH = 49;
constexpr std::uint8_t kKey = 250;
// The text calls pass the length as a literal 40, which has to change along with this line.
constexpr const char* kLine = "Claiming the cell [12,40,7,113] north...";  // 40 characters

using ContextPtr = std::unique_ptr<gfx::Context, void (*)(gfx::Context*)>;

ContextPtr MakeContext() {
  ContextPtr ctx(gfx::Context::CreateMemory(kWidth, kHeight), gfx::DestroyContext);
  for (int y = 0; y < kHeight; ++y) {
    // The values run from 10 to 209, so neither the key colour 250 nor the text colour 255 occurs
    // in the background.
    for (int x = 0; x < kWidth; ++x) ctx->Row(y)[x] = static_cast<std::uint8_t>(10 + (x + y) % 200);
  }
  return ctx;
}

// A hexagon-shaped sprite: the key colour outside, about a quarter of the pixels.
int SpritePixel(int x, int y) {
  // The distance from the middle row sets how much is cut off at each side: 14 columns in row 0,
  // which leaves 29 pixels, and none in row 24. The colours inside are 20 to 119 and never meet
  // the key.
  const int dy = y < 24 ? 24 - y : y - 24;
  if (x < dy * 14 / 24 || x > 56 - dy * 14 / 24) return kKey;
  return 20 + (x * 7 + y) % 100;
}

gfx::Bitmap MakeSprite() {
  gfx::Bitmap b;
  b.width = kSpriteW;
  b.height = kSpriteH;
  // Rows are padded to a multiple of four bytes, so 57 pixels take 60.
  b.bytesPerLine = (kSpriteW + 3) / 4 * 4;
  b.pixels.assign(static_cast<std::size_t>(b.bytesPerLine) * kSpriteH, 0);
  for (int y = 0; y < kSpriteH; ++y) {
    for (int x = 0; x < kSpriteW; ++x) b.Row(y)[x] = static_cast<std::uint8_t>(SpritePixel(x, y));
  }
  return b;
}

// Owns its three surfaces and frees them at the end of the case that made it. The sprite has the
// same pixels as the kit's, through SpritePixel.
struct SdlSurfaces {
  SDL_Surface* screen = nullptr;
  SDL_Surface* source = nullptr;
  SDL_Surface* sprite = nullptr;
  SdlSurfaces() {
    screen = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 8, SDL_PIXELFORMAT_INDEX8);
    source = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 8, SDL_PIXELFORMAT_INDEX8);
    sprite = SDL_CreateRGBSurfaceWithFormat(0, kSpriteW, kSpriteH, 8, SDL_PIXELFORMAT_INDEX8);
    // One palette for all, so SDL copies indices unchanged as the kit does.
    SDL_Color colors[256];
    for (int i = 0; i < 256; ++i) colors[i] = SDL_Color{static_cast<Uint8>(i), static_cast<Uint8>(255 - i), 0, 255};
    SDL_SetPaletteColors(screen->format->palette, colors, 0, 256);
    SDL_SetSurfacePalette(source, screen->format->palette);
    SDL_SetSurfacePalette(sprite, screen->format->palette);
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetSurfaceBlendMode(sprite, SDL_BLENDMODE_NONE);
    for (int y = 0; y < kSpriteH; ++y) {
      // SDL may pad its rows, so each one is found by pitch, not by width.
      auto* row = static_cast<Uint8*>(sprite->pixels) + y * sprite->pitch;
      for (int x = 0; x < kSpriteW; ++x) row[x] = static_cast<Uint8>(SpritePixel(x, y));
    }
  }
  ~SdlSurfaces() {
    SDL_FreeSurface(sprite);
    SDL_FreeSurface(source);
    SDL_FreeSurface(screen);
  }
  // SDL does the run-length encoding when the surface is first blitted, not here, so the first
  // pass of the timed loop includes it.
  void KeyedSprite(bool rle) {
    SDL_SetColorKey(sprite, SDL_TRUE, kKey);
    SDL_SetSurfaceRLE(sprite, rle ? 1 : 0);
  }
};

// --- 640 x 480 blit -------------------------------------------------------------------------

void BM_Blit_Kit(benchmark::State& state) {
  ContextPtr src = MakeContext();
  ContextPtr dst = MakeContext();
  for (auto _ : state) {
    dst->Blit(*src, 0, 0, kWidth, kHeight, 0, 0);
    // Makes the compiler treat the pixels as read, so the writes of one pass cannot be dropped
    // because the next pass repeats them.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Blit_Kit);

void BM_Blit_SDL(benchmark::State& state) {
  SdlSurfaces s;
  for (auto _ : state) {
    SDL_BlitSurface(s.source, nullptr, s.screen, nullptr);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Blit_SDL);

// The same bytes between the same two contexts' pixels, as one call.
void BM_Blit_Memcpy(benchmark::State& state) {
  ContextPtr src = MakeContext();
  ContextPtr dst = MakeContext();
  for (auto _ : state) {
    // A single call covers 307,200 bytes, which relies on the rows following each other in memory
    // from row 0 without padding.
    std::memcpy(dst->Row(0), src->Row(0), static_cast<std::size_t>(kWidth) * kHeight);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Blit_Memcpy);

// --- 57 x 49 transparent sprites covering the context ----------------------------------------

template <typename Put>
void CoverContext(Put put) {
  // Takes 12 columns by 10 rows, 120 sprites. The last column starts at x = 627 and the last row
  // at y = 441, so 13 columns and 39 rows of those sprites fall inside and the rest has to be
  // clipped.
  for (int y = 0; y < kHeight; y += kSpriteH) {
    for (int x = 0; x < kWidth; x += kSpriteW) put(x, y);
  }
}

void BM_Sprites_Kit(benchmark::State& state) {
  ContextPtr dst = MakeContext();
  const gfx::Bitmap sprite = MakeSprite();
  for (auto _ : state) {
    CoverContext([&](int x, int y) { dst->PutBitmapTransparent(x, y, sprite, kKey); });
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Sprites_Kit);

void SdlSprites(benchmark::State& state, bool rle) {
  SdlSurfaces s;
  s.KeyedSprite(rle);
  for (auto _ : state) {
    CoverContext([&](int x, int y) {
      // Made anew for each sprite, because SDL_BlitSurface writes the clipped rectangle back into
      // it.
      SDL_Rect to{x, y, kSpriteW, kSpriteH};
      SDL_BlitSurface(s.sprite, nullptr, s.screen, &to);
    });
    benchmark::ClobberMemory();
  }
}
void BM_Sprites_SDL(benchmark::State& state) { SdlSprites(state, false); }
void BM_Sprites_SDL_RLE(benchmark::State& state) { SdlSprites(state, true); }
BENCHMARK(BM_Sprites_SDL);
BENCHMARK(BM_Sprites_SDL_RLE);

void BM_Sprites_Memcpy(benchmark::State& state) {
  ContextPtr dst = MakeContext();
  const gfx::Bitmap sprite = MakeSprite();
  for (auto _ : state) {
    CoverContext([&](int x, int y) {
      // A bare copy does no clipping, so it is done here: at x = 627 the width becomes 13. The
      // key-coloured corners are copied too, since nothing is tested per pixel.
      const int w = x + kSpriteW > kWidth ? kWidth - x : kSpriteW;
      const int h = y + kSpriteH > kHeight ? kHeight - y : kSpriteH;
      for (int r = 0; r < h; ++r) std::memcpy(dst->Row(y + r) + x, sprite.Row(r), static_cast<std::size_t>(w));
    });
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Sprites_Memcpy);

// --- a 40-character line of text -------------------------------------------------------------

std::shared_ptr<const gfx::Font> LineFont() {
  // Made on the first call and shared by the text cases, which fetch it before their loops so that
  // creating it is not timed.
  static auto font = gfx::Font::Create(gfx::FontSpec{"MS Sans Serif", gfx::PointsToHeight(8)});
  return font;
}

void BM_Text_Kit(benchmark::State& state) {
  ContextPtr dst = MakeContext();
  auto font = LineFont();
  for (auto _ : state) {
    gfx::TextOut(*dst, *font, 10, 10, kLine, 40, gfx::TextStyle{255});
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Text_Kit);

// SDL draws no text of its own: the same line, drawn once by the kit on the key colour, kept as
// a keyed 8-bit surface and blitted.
void SdlText(benchmark::State& state, bool rle) {
  auto font = LineFont();
  const gfx::Size size = font->TextExtent(kLine, 40);
  ContextPtr drawn(gfx::Context::CreateMemory(size.cx, size.cy), gfx::DestroyContext);
  // The area is filled with the key first, so the later blit skips everything but the letters
  // drawn in 255.
  drawn->SetColor(kKey);
  drawn->FillRect(0, 0, size.cx, size.cy);
  gfx::TextOut(*drawn, *font, 0, 0, kLine, 40, gfx::TextStyle{255});
  SdlSurfaces s;
  // Not one of the surfaces SdlSurfaces owns, so it is freed separately at the end.
  SDL_Surface* line = SDL_CreateRGBSurfaceWithFormat(0, size.cx, size.cy, 8, SDL_PIXELFORMAT_INDEX8);
  SDL_SetSurfacePalette(line, s.screen->format->palette);
  SDL_SetSurfaceBlendMode(line, SDL_BLENDMODE_NONE);
  for (int y = 0; y < size.cy; ++y) {
    // Row by row, because the surface's pitch can differ from the width of the context.
    std::memcpy(static_cast<Uint8*>(line->pixels) + y * line->pitch, drawn->Row(y), static_cast<std::size_t>(size.cx));
  }
  SDL_SetColorKey(line, SDL_TRUE, kKey);
  SDL_SetSurfaceRLE(line, rle ? 1 : 0);
  for (auto _ : state) {
    SDL_Rect to{10, 10, size.cx, size.cy};
    SDL_BlitSurface(line, nullptr, s.screen, &to);
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(line);
}
void BM_Text_SDL(benchmark::State& state) { SdlText(state, false); }
void BM_Text_SDL_RLE(benchmark::State& state) { SdlText(state, true); }
BENCHMARK(BM_Text_SDL);
BENCHMARK(BM_Text_SDL_RLE);

void BM_Text_Memcpy(benchmark::State& state) {
  const gfx::Size size = LineFont()->TextExtent(kLine, 40);
  ContextPtr dst = MakeContext();
  ContextPtr src = MakeContext();
  for (auto _ : state) {
    // Copies the same area at the same place as the text cases. The source is the background
    // pattern, not letters, as only the number of bytes matters here.
    for (int r = 0; r < size.cy; ++r) std::memcpy(dst->Row(10 + r) + 10, src->Row(r), static_cast<std::size_t>(size.cx));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Text_Memcpy);

void PrintRatios(const TimesReporter& times) {
  std::printf("\nTime of the kit against the others (below 1.00: the kit is faster)\n");
  // Every case runs on the benchmark's thread alone: its processor time.
  if (times.Has("BM_Blit_Kit") && times.Has("BM_Blit_Memcpy") && times.Has("BM_Blit_SDL")) {
    const double kit = times.CpuNs("BM_Blit_Kit");
    ReportRatio("640 x 480 blit", kit / times.CpuNs("BM_Blit_Memcpy"), "memcpy of the same bytes", {Goal::AT_MOST, 1.2});
    ReportRatio("640 x 480 blit", kit / times.CpuNs("BM_Blit_SDL"), "SDL's 8-bit blit", {Goal::AT_MOST, 1.0});
  }
  for (const char* group : {"Sprites", "Text"}) {
    const std::string kit = std::string("BM_") + group + "_Kit";
    // Without the kit's own time there is nothing to divide, so the whole group is passed over; a
    // missing rival drops just its own line.
    if (!times.Has(kit)) continue;
    for (const char* other : {"SDL", "SDL_RLE", "Memcpy"}) {
      const std::string name = std::string("BM_") + group + "_" + other;
      if (times.Has(name)) std::printf("  %-8s kit / %-8s %6.2f\n", group, other, times.CpuNs(kit) / times.CpuNs(name));
    }
  }
}

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv, PrintRatios); }
