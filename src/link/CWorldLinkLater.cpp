// The world link's operations whose parts are still to come (the market, sabotage and
// offerings): the commands and answers that lead to them are wired, and nothing visible happens
// until they stand.
#include "link/CWorldLink.h"
#include "runtime/LogWriter.h"

int CWorldLink::SendMarketRequest() {
  WriteLog("The global market is not available in this client yet");
  return 1;
}

void CWorldLink::SubmitMarketOrders(const TabbedResult*) {}

void CWorldLink::SendSaboteurs(const void*) {}

void CWorldLink::SendOffering(const void*) {}

void CWorldLink::SendOfferAnswer(const void*) {}
