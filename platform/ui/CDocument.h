#pragma once
// A document: its title, modified flag and views. Documents of the framework delete
// themselves when their last frame closes.
#include <vector>

#include "platform/sys/CString.h"
#include "platform/ui/CCmdTarget.h"

class CView;
class CDocTemplate;

class CDocument : public CCmdTarget {
  DECLARE_DYNCREATE(CDocument)

 public:
  CDocument() = default;
  ~CDocument() override;

  virtual BOOL OnNewDocument();
  virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);
  // Closes every frame that shows the document, then deletes it (m_bAutoDelete).
  virtual void OnCloseDocument();
  virtual void DeleteContents() {}
  virtual BOOL IsModified() { return m_bModified; }
  virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }
  const CString& GetTitle() const { return m_strTitle; }
  virtual void SetTitle(LPCTSTR lpszTitle);
  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

  POSITION GetFirstViewPosition() const;
  CView* GetNextView(POSITION& rPosition) const;
  void AddView(CView* pView);
  void RemoveView(CView* pView);
  void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);

  BOOL m_bAutoDelete = TRUE;

 protected:
  friend class CDocTemplate;
  CString m_strTitle;
  BOOL m_bModified = FALSE;
  CDocTemplate* m_pDocTemplate = nullptr;
  std::vector<CView*> m_views;
};
