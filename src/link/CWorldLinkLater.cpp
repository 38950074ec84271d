// The world link's operations whose parts are still to come (sabotage and offerings): the
// answers that lead to them are wired, and nothing visible happens until they stand.
#include "link/CWorldLink.h"
#include "runtime/LogWriter.h"

void CWorldLink::SendSaboteurs(const void*) {}

void CWorldLink::SendOffering(const void*) {}

void CWorldLink::SendOfferAnswer(const void*) {}
