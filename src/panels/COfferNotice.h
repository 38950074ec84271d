#pragma once
// The offer notice (type 26): what the other side offers, or demands, for a cell, whether the
// nation can meet a demand, and the player's reply: Accept, Reject or Counteroffer, or first
// "Go there" to look at the cell. The item list notice (type 27) tells how a negotiation ended
// and lists the goods concerned; "Done" closes it.
#include <string>

#include "panels/CNotice.h"
#include "model/NoticeRecords.h"
#include "platform/ui/CImageList.h"

class CImage;
class CItemListDialog;
class CNation;
class COfferReplyDialog;
class CScreenServices;

class COfferNotice : public CNotice {
 public:
  COfferNotice(CImage* background, CScreenServices* services, OfferData* data, CNation* nation);
  ~COfferNotice() override;

  SIZE* GetPanelSize(SIZE* out) override;
  void CreatePanel(CWnd* pane, CFont* font) override;
  bool OnPanelEvent(const PanelEvent* event) override;
  void* GetResult() override;
  void DestroyPanel() override;

  int CanMeet() const { return m_canMeet; }
  const RWOrdered& GetKnownGoods() const { return m_knownGoods; }

 private:
  // Copies the goods the nation knows; a demand of goods unknown or beyond what is held cannot
  // be met.
  void CheckGoods();

  OfferResult m_result;
  int m_reply = OFFER_REJECT;
  OwnedList m_goods;
  CCellAddress m_cell;
  std::string m_counterpartName;
  int m_counterpartId = -1;
  COwningList m_knownGoods{8};
  int m_isDemand = 0;
  int m_isVacateDeal = 0;
  int m_canMeet = 1;
  CScreenServices* m_services;
  CNation* m_nation;
  COfferReplyDialog* m_dialog = nullptr;
  CImageList m_icons;
};

class CItemListNotice : public CNotice {
 public:
  CItemListNotice(CImage* background, CScreenServices* services, ItemListData* data);
  ~CItemListNotice() override;

  SIZE* GetPanelSize(SIZE* out) override;
  void CreatePanel(CWnd* pane, CFont* font) override;
  void* GetResult() override;
  void DestroyPanel() override;

 private:
  ItemListResult m_result;
  OwnedList m_goods;
  CCellAddress m_cell;
  std::string m_description;
  CItemListDialog* m_dialog = nullptr;
  CImageList m_icons;
};
