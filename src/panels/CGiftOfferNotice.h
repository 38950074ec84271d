#pragma once
// An offering exchange with another nation on one panel: the gift offer notice (type 39) shows
// an offering received and takes the player's answer, "Accept" or "Reject" with a response;
// the offer answer notice (type 40) shows the other nation's answer to ours, with "Done" alone.
#include <string>

#include "panels/CGiftOfferDialog.h"
#include "panels/CNotice.h"
#include "model/NoticeRecords.h"
#include "platform/ui/CImageList.h"

class CImage;
class CScreenServices;

class CGiftOfferNotice : public CNotice {
 public:
  CGiftOfferNotice(CImage* background, CScreenServices* services, GiftData* data);
  ~CGiftOfferNotice() override;

  SIZE* GetPanelSize(SIZE* out) override;
  void CreatePanel(CWnd* pane, CFont* font) override;
  void* GetResult() override;
  void DestroyPanel() override;

  // The header line of the panel.
  virtual CString Header() const;

 protected:
  // Between making the panel and filling it.
  virtual void AdaptPanel() {}

  CGiftOfferDialog* m_dialog = nullptr;
  OwnedList m_goods;
  int m_senderPlayerId = 0;
  std::string m_senderName;
  std::string m_message;
  int m_isAccepted = 0;

 private:
  GiftResult m_result;
  CImageList m_icons;
};

class COfferAnswerNotice : public CGiftOfferNotice {
 public:
  using CGiftOfferNotice::CGiftOfferNotice;

  void* GetResult() override { return nullptr; }
  CString Header() const override;

 protected:
  // No response and no "Accept": the one button says "Done".
  void AdaptPanel() override;
};
