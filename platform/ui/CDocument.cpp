/*
 * Keeps a document's list of views and ties the document's life to it: when RemoveView takes out
 * the last view it calls OnCloseDocument, which deletes the object if m_bAutoDelete is set. Views
 * hold a pointer back, set by AddView and cleared by RemoveView or the destructor. SetTitle and
 * UpdateAllViews walk the list itself, so the frames and views they call must not add or remove
 * views meanwhile.
 */
#include "platform/ui/CDocument.h"

#include <algorithm>
#include <cstdint>

#include "platform/ui/CDocTemplate.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CView.h"

IMPLEMENT_DYNCREATE(CDocument, CCmdTarget)

CDocument::~CDocument() {
  for (CView* view : m_views) view->m_pDocument = nullptr;
  if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName) {
  DeleteContents();
  SetModifiedFlag(FALSE);
  const CString path(lpszPathName);
  // With no slash ReverseFind gives -1, so Mid(0) keeps the whole name; "maps/a.dat" gives
  // "a.dat".
  SetTitle(path.Mid(path.ReverseFind('/') + 1));
  return TRUE;
}

void CDocument::OnCloseDocument() {
  const BOOL autoDelete = m_bAutoDelete;
  m_bAutoDelete = FALSE;  // not while the frames go
  while (!m_views.empty()) {
    CView* view = m_views.front();
    CFrameWnd* frame = view->GetParentFrame();
    if (frame) {
      frame->DestroyWindow();
    } else {
      view->DestroyWindow();
    }
    // A view still listed after its window was destroyed is taken out here, so that the loop comes
    // to an end.
    if (!m_views.empty() && m_views.front() == view) RemoveView(view);
  }
  m_bAutoDelete = autoDelete;
  DeleteContents();
  if (m_bAutoDelete) delete this;
}

void CDocument::SetTitle(LPCTSTR lpszTitle) {
  m_strTitle = lpszTitle;
  for (CView* view : m_views) {
    if (CFrameWnd* frame = view->GetParentFrame()) frame->OnUpdateFrameTitle(TRUE);
  }
}

POSITION CDocument::GetFirstViewPosition() const {
  return m_views.empty() ? nullptr : reinterpret_cast<POSITION>(std::uintptr_t{1});
}

// A position is the view's index plus one, which leaves null for the end: two views give 1, 2,
// null.
CView* CDocument::GetNextView(POSITION& rPosition) const {
  const std::size_t i = reinterpret_cast<std::uintptr_t>(rPosition) - 1;
  if (!rPosition || i >= m_views.size()) {
    rPosition = nullptr;
    return nullptr;
  }
  rPosition = i + 1 < m_views.size() ? reinterpret_cast<POSITION>(i + 2) : nullptr;
  return m_views[i];
}

void CDocument::AddView(CView* pView) {
  if (!pView || std::find(m_views.begin(), m_views.end(), pView) != m_views.end()) return;
  m_views.push_back(pView);
  pView->m_pDocument = this;
}

void CDocument::RemoveView(CView* pView) {
  const auto size = m_views.size();
  m_views.erase(std::remove(m_views.begin(), m_views.end(), pView), m_views.end());
  if (pView && pView->m_pDocument == this) pView->m_pDocument = nullptr;
  // The last view gone, the document goes too.
  if (size != m_views.size() && m_views.empty() && m_bAutoDelete) OnCloseDocument();
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
  for (CView* view : m_views) {
    if (view != pSender) view->OnUpdate(pSender, lHint, pHint);
  }
}
