/*
 * Runs the application between Desktop::Start and Desktop::Stop on a backend picked from the
 * environment. Only the exact value "headless" avoids a window; unset or other values open one
 * through SDL.
 */
#include "platform/backend/Application.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/backend/HeadlessBackend.h"
#include "platform/backend/SdlBackend.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/Desktop.h"

namespace plat::backend {

int RunApplication(int argc, char** argv) {
  const plat::ui::DesktopConfig config = plat::ui::DesktopConfig::FromEnvironment();
  const char* choice = std::getenv("DM_BACKEND");
  std::unique_ptr<plat::ui::Backend> backend;
  if (choice && std::strcmp(choice, "headless") == 0) {
    backend = std::make_unique<HeadlessBackend>();
  } else {
    auto sdl = std::make_unique<SdlBackend>();
    if (!sdl->Open(config.width, config.height)) {
      std::fprintf(stderr, "Cannot open a window: %s (DM_BACKEND=headless runs without one)\n", sdl->Error().c_str());
      return 1;
    }
    backend = std::move(sdl);
  }
  // The desktop gets a bare pointer and this function keeps ownership, so Stop must come before
  // the return destroys the backend.
  plat::ui::Desktop::Start(config, backend.get());
  const int code = AfxWinMain(argc, argv);
  plat::ui::Desktop::Stop();
  return code;
}

}  // namespace plat::backend
