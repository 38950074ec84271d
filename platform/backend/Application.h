#pragma once
// The start of a windowed program: the desktop with the backend chosen at run time, then the
// application.

namespace plat::backend {

// Starts the desktop with the backend that DM_BACKEND names ("sdl", the default, or
// "headless") and the size DM_DESKTOP_SIZE gives, runs the application (AfxWinMain) and stops
// the desktop. Answers the program's exit code; 1 when the backend cannot start.
int RunApplication(int argc, char** argv);

}  // namespace plat::backend
