// driftmantle: the game client.
#include <cstdlib>

#include "app/CDriftmantleApp.h"
#include "platform/backend/Application.h"

CDriftmantleApp theApp;

int main(int argc, char** argv) {
  // Another port than the game's own, for running beside another client on one machine.
  if (const char* port = std::getenv("DM_CLIENT_PORT")) theApp.SetLocalPort(static_cast<unsigned short>(std::atoi(port)));
  return plat::backend::RunApplication(argc, argv);
}
