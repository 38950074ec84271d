/*
 * Makes the document class creatable at run time and passes its overrides straight to CDocument.
 */
#include "screen/CDriftmantleDoc.h"

IMPLEMENT_DYNCREATE(CDriftmantleDoc, CDocument)

BOOL CDriftmantleDoc::OnNewDocument() { return CDocument::OnNewDocument(); }

BOOL CDriftmantleDoc::IsModified() { return CDocument::IsModified(); }

void CDriftmantleDoc::SetModifiedFlag(BOOL bModified) { CDocument::SetModifiedFlag(bModified); }
