#pragma once
// The offer goods notice (type 38): the player picks goods of the nation's own to offer to
// another nation and writes a message. The sink sends the offering, which refuses an empty one.
#include "panels/CGoodsPickNotice.h"
#include "panels/COfferGoodsDialog.h"

class CImage;

class COfferGoodsNotice : public CGoodsPickNotice {
 public:
  COfferGoodsNotice(CImage* background, CScreenServices* services, OfferGoodsData* data, CNation* nation);
  ~COfferGoodsNotice() override;

  SIZE* GetPanelSize(SIZE* out) override;
  void CreatePanel(CWnd* pane, CFont* font) override;
  bool OnPanelEvent(const PanelEvent* event) override;
  void* GetResult() override;

 protected:
  const char* RefusePick(const CStockEntry& entry, int n) override;

 private:
  COfferGoodsDialog* Dialog() const { return static_cast<COfferGoodsDialog*>(m_dialog); }

  OfferGoodsResult m_result;
  int m_targetPlayerId = 0;
  CString m_targetName;
};
