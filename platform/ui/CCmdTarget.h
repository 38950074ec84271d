#pragma once
// The base of everything that can take a command: windows, documents, the application.
#include "platform/ui/CObject.h"

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)

 public:
  // Offers command `nID` with notification `nCode`; TRUE when it was handled. The frame
  // passes unhandled commands on to its view, its document and the application.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);
};
