#pragma once
// The record with which start-up introduces the components to each other. Each receiver copies
// the pointers it needs and keeps no pointer to the record.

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

struct CComponentWiring {
  int marker = -1;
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
};
