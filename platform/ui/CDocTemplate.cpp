/*
 * Builds a document with its frame and view from runtime class objects, and keeps the link between
 * document and template. OpenDocumentFile drives it: it makes or reuses the one document, loads or
 * resets its contents, then has the frame do its first update. Template and document point at each
 * other, so AddDocument and RemoveDocument change both sides together, and whichever of the two is
 * destroyed first has to unhook itself from the other.
 */
#include "platform/ui/CDocTemplate.h"

#include <cstdint>

#include "platform/ui/CDocument.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CView.h"
#include "platform/ui/CWinApp.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                           const CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass) {
  m_strDocStrings.LoadString(nIDResource);
}

CDocTemplate::~CDocTemplate() = default;

// Skips `index` line feeds, then takes the text up to the next one or to the end. With
// "Game\nDoc\nNew", index 1 starts at 5, ends at 8 and gives "Doc". Too few parts give FALSE and
// an empty string; a part that is there but empty gives TRUE.
BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const {
  rString.Empty();
  int start = 0;
  for (int part = 0; part < index; ++part) {
    start = m_strDocStrings.Find('\n', start);
    if (start < 0) return FALSE;
    ++start;
  }
  const int end = m_strDocStrings.Find('\n', start);
  rString = end < 0 ? m_strDocStrings.Mid(start) : m_strDocStrings.Mid(start, end - start);
  return TRUE;
}

void CDocTemplate::AddDocument(CDocument* pDoc) {
  if (pDoc) pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc) {
  if (pDoc && pDoc->m_pDocTemplate == this) pDoc->m_pDocTemplate = nullptr;
}

CDocument* CDocTemplate::CreateNewDocument() {
  auto* doc = m_pDocClass ? dynamic_cast<CDocument*>(m_pDocClass->CreateObject()) : nullptr;
  if (doc) AddDocument(doc);
  return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
  CCreateContext context;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pCurrentDoc = pDoc;
  context.m_pNewDocTemplate = this;
  context.m_pCurrentFrame = pOther;
  auto* frame = m_pFrameClass ? dynamic_cast<CFrameWnd*>(m_pFrameClass->CreateObject()) : nullptr;
  if (!frame) return nullptr;
  if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) {
    // A frame whose window was made has deleted itself; one that never got a window has not.
    return nullptr;
  }
  return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
  if (pFrame) pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

void CDocTemplate::CloseAllDocuments(BOOL) {
  POSITION pos = GetFirstDocPosition();
  while (pos) {
    // GetNextDoc moves pos on before the document closes, because closing can delete the document.
    CDocument* doc = GetNextDoc(pos);
    if (doc) doc->OnCloseDocument();
  }
}

void CDocTemplate::SetDefaultTitle(CDocument* pDocument) {
  CString title;
  if (!GetDocString(title, docName) || title.IsEmpty()) {
    if (!title.LoadString(AFX_IDS_UNTITLED)) title = "Untitled";
  }
  pDocument->SetTitle(title);
}

CSingleDocTemplate::~CSingleDocTemplate() {
  if (m_pOnlyDoc) {
    CDocument* doc = m_pOnlyDoc;
    m_pOnlyDoc = nullptr;
    // The template deletes the document itself, so self-deletion is switched off, and
    // RemoveDocument cuts the back pointer so that the document's destructor does not call into a
    // template that is being destroyed.
    doc->m_bAutoDelete = FALSE;
    RemoveDocument(doc);
    delete doc;
  }
}

POSITION CSingleDocTemplate::GetFirstDocPosition() const {
  return m_pOnlyDoc ? reinterpret_cast<POSITION>(std::uintptr_t{1}) : nullptr;
}

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& rPos) const {
  CDocument* doc = rPos ? m_pOnlyDoc : nullptr;
  rPos = nullptr;
  return doc;
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc) {
  // While one document is held a second is ignored, and does not get its template pointer set
  // either.
  if (m_pOnlyDoc) return;
  CDocTemplate::AddDocument(pDoc);
  m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc) {
  CDocTemplate::RemoveDocument(pDoc);
  if (m_pOnlyDoc == pDoc) m_pOnlyDoc = nullptr;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
  CDocument* doc = m_pOnlyDoc;
  CFrameWnd* frame = nullptr;
  const bool created = doc == nullptr;
  if (created) {
    doc = CreateNewDocument();
    if (!doc) return nullptr;
    frame = CreateNewFrame(doc, nullptr);
    if (!frame) {
      RemoveDocument(doc);
      doc->m_bAutoDelete = FALSE;
      delete doc;
      return nullptr;
    }
  } else {
    POSITION pos = doc->GetFirstViewPosition();
    CView* view = doc->GetNextView(pos);
    frame = view ? view->GetParentFrame() : nullptr;
  }
  BOOL ok = FALSE;
  if (lpszPathName) {
    ok = doc->OnOpenDocument(lpszPathName);
  } else {
    // The default title comes first, so that an OnNewDocument override can still replace it.
    SetDefaultTitle(doc);
    ok = doc->OnNewDocument();
  }
  // A reused document and its frame stay open when loading fails.
  if (!ok) {
    if (created && frame) frame->DestroyWindow();  // the document goes with its last frame
    return nullptr;
  }
  CWinApp* app = AfxGetApp();
  if (created && app && !app->m_pMainWnd) app->m_pMainWnd = frame;
  InitialUpdateFrame(frame, doc, bMakeVisible);
  return doc;
}
