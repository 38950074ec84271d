// The world link's operations whose parts are still to come: the commands and answers that lead
// to them are wired, and nothing visible happens until they stand.
#include "link/CWorldLink.h"
#include "runtime/LogWriter.h"

int CWorldLink::SendMarketRequest() {
  WriteLog("The global market is not available in this client yet");
  return 1;
}

void CWorldLink::OpenNationChooser(int nation) {
  WriteLog("The nations chooser is not available in this client yet (nation %d)", nation);
}

void CWorldLink::SubmitMarketOrders(const TabbedResult*) {}

void CWorldLink::SpyOnNation(int nation, int, int) {
  WriteLog("Spies are not available in this client yet (nation %d)", nation);
}

void CWorldLink::OpenSabotagePanel(int nation) {
  WriteLog("Sabotage is not available in this client yet (nation %d)", nation);
}

void CWorldLink::OpenOfferPanel(int nation) {
  WriteLog("Offerings are not available in this client yet (nation %d)", nation);
}

void CWorldLink::SendSaboteurs(const void*) {}

void CWorldLink::SendOffering(const void*) {}

void CWorldLink::SendOfferAnswer(const void*) {}
