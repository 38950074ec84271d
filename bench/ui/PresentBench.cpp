// Times presenting an 800 x 600 8-bit desktop into an SDL streaming texture: the backend's way
// (convert the changed rows through a palette lookup table straight from the desktop into the
// locked texture) beside SDL's own (convert an 8-bit surface with SDL_ConvertSurfaceFormat, then
// upload it with SDL_UpdateTexture). Prints the ratio at the end, of the medians when run with
// --benchmark_repetitions (and --benchmark_enable_random_interleaving to take them in turns).
// The renderer is SDL's software renderer, so no display is needed.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/support/TimesReporter.h"
#include "platform/backend/SdlBackend.h"
#include "platform/ui/DesktopSurface.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

gfx::Palette MakePalette() {
  gfx::Palette p{};
  for (int i = 0; i < 256; ++i) {
    p[static_cast<std::size_t>(i)] = gfx::PaletteEntry{static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(i * 3),
                                                       static_cast<std::uint8_t>(255 - i), 0};
  }
  return p;
}

// A desktop full of different indices, and the texture it goes to.
struct Target {
  plat::ui::DesktopSurface desktop{kWidth, kHeight};
  SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(screen);
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);

  Target() {
    gfx::Context& ctx = desktop.Context();
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) ctx.Row(y)[x] = static_cast<std::uint8_t>((x * 3 + y * 5) & 255);
    }
    const gfx::Palette palette = MakePalette();
    ctx.SetPalette(palette.data(), 256, 0);
  }
  ~Target() {
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(screen);
  }
};

void BM_Present_Layer(benchmark::State& state) {
  Target t;
  plat::backend::PaletteConverter converter;
  const gfx::Rect all{0, 0, kWidth, kHeight};
  for (auto _ : state) {
    if (!converter.ToTexture(t.desktop.Context(), all, t.texture)) state.SkipWithError("texture not locked");
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_Present_Layer);

void BM_Present_SDL(benchmark::State& state) {
  Target t;
  gfx::Context& ctx = t.desktop.Context();
  SDL_Surface* source =
      SDL_CreateRGBSurfaceWithFormatFrom(ctx.Row(0), kWidth, kHeight, 8, ctx.Pitch(), SDL_PIXELFORMAT_INDEX8);
  SDL_Color colours[256];
  for (int i = 0; i < 256; ++i) {
    const gfx::PaletteEntry& e = ctx.GetPalette()[static_cast<std::size_t>(i)];
    colours[i] = SDL_Color{e.red, e.green, e.blue, 255};
  }
  SDL_SetPaletteColors(source->format->palette, colours, 0, 256);
  for (auto _ : state) {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_UpdateTexture(t.texture, nullptr, converted->pixels, converted->pitch);
    SDL_FreeSurface(converted);
  }
  SDL_FreeSurface(source);
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_Present_SDL);

void PrintRatio(const TimesReporter& times) {
  if (!times.Has("BM_Present_Layer") || !times.Has("BM_Present_SDL")) return;
  std::printf("\nPresenting 800 x 600: layer %.3f ms, SDL_ConvertSurfaceFormat + SDL_UpdateTexture %.3f ms, "
              "layer / SDL %.2f\n",
              times.Ns("BM_Present_Layer") / 1e6, times.Ns("BM_Present_SDL") / 1e6,
              times.Ns("BM_Present_Layer") / times.Ns("BM_Present_SDL"));
}

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv, PrintRatio); }
