#pragma once
// The client's document: it holds no data; the game lives in the components the application
// makes, and nothing is ever saved.
#include "platform/ui/CDocument.h"

class CDriftmantleDoc : public CDocument {
  DECLARE_DYNCREATE(CDriftmantleDoc)

 public:
  CDriftmantleDoc() = default;

  BOOL OnNewDocument() override;
  BOOL IsModified() override;
  void SetModifiedFlag(BOOL bModified = TRUE) override;
};
