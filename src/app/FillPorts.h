#pragma once
// Fills the wiring record's ports from the components it names, so that the floors below the
// screen, the world link and the cell map view reach them through the interfaces they declare.
// The application and the test fixtures call it after naming the components; a component not
// named leaves its ports null. The owner of the application object sets `app` itself.
#include "link/CWorldLink.h"
#include "map/CellManager.h"
#include "model/CComponentWiring.h"
#include "screen/CGameScreen.h"

inline void FillPorts(CComponentWiring& wiring) {
  wiring.screen = wiring.gameScreen;
  wiring.world = wiring.worldLink;
  CellManager* view = wiring.cellManager;
  wiring.map = view;
  wiring.viewRequests = view;
  wiring.viewPlacement = view;
  wiring.viewWnd = view;
  wiring.viewListener = view;
  wiring.viewStatistics = view;
}
