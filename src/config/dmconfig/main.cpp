// dmconfig: sets the game server's host name and port for the client.
#include "config/CDMConfigApp.h"
#include "platform/backend/Application.h"

CDMConfigApp theApp;

int main(int argc, char** argv) { return plat::backend::RunApplication(argc, argv); }
