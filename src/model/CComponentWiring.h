#pragma once
// The record with which start-up introduces the components to each other. Each receiver copies
// the pointers it needs and keeps no pointer to the record. A component reaches the floors
// above its own only through the ports: FillPorts (app/FillPorts.h) sets them from the
// components named, and the owner of the application object sets `app`.

class CGameScreen;
class CellManager;
class CFileCache;
class CWorldLink;
class CNetTransport;
class CRequestProcessor;
class CRulesTables;
class CNation;
class CCellClaimManager;
class CAdvisor;
class CTrendMonitor;
class CAppPort;
class CMapPort;
class CScreenPort;
class CWorldPort;
class CViewRequests;
class CViewPlacement;
class CStatisticSource;
class CScreenListener;
class CWnd;

struct CComponentWiring {
  CGameScreen* gameScreen = nullptr;
  CellManager* cellManager = nullptr;
  CFileCache* fileCache = nullptr;
  CWorldLink* worldLink = nullptr;
  CNetTransport* transport = nullptr;
  CRequestProcessor* requestProcessor = nullptr;
  CRulesTables* rulesTables = nullptr;
  CNation* nation = nullptr;
  CCellClaimManager* claimManager = nullptr;
  CAdvisor* advisor = nullptr;
  CTrendMonitor* trendMonitor = nullptr;

  // Ports.
  CScreenPort* screen = nullptr;             // the game screen
  CWorldPort* world = nullptr;               // the world link
  CMapPort* map = nullptr;                   // the cell map view
  CViewRequests* viewRequests = nullptr;     // the cell map view, for the link's dispatcher
  CViewPlacement* viewPlacement = nullptr;   // the cell map view, for the screen
  CAppPort* app = nullptr;                   // the application
  // The cell map view's other faces, for the screen: its window, the listener of the notices
  // the screen posts for it, and the statistics its graphs show.
  CWnd* viewWnd = nullptr;
  CScreenListener* viewListener = nullptr;
  CStatisticSource* viewStatistics = nullptr;
};
