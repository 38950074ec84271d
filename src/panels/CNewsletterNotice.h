#pragma once
// The daily events newsletter of one year (type 41): up to seven items, each a bold headline
// over its text, laid out from the top of a panel as tall as the view. No result.
#include <vector>

#include "model/CCollectableString.h"
#include "panels/CNotice.h"
#include "model/NoticeRecords.h"

class CImage;
class CNewsletterDialog;

class CNewsletterNotice : public CNotice {
 public:
  // Takes the record over; the background is not used.
  CNewsletterNotice(CImage* background, NewsletterData* data);
  ~CNewsletterNotice() override;

  SIZE* GetPanelSize(SIZE* out) override;
  void CreatePanel(CWnd* pane, CFont* font) override;
  void* GetResult() override { return nullptr; }
  void DestroyPanel() override;

 private:
  void LayOutItems();

  std::vector<CCollectableString> m_texts;
  std::vector<CCollectableString> m_headlines;
  int m_year = 0;
  CNewsletterDialog* m_dialog = nullptr;
};
