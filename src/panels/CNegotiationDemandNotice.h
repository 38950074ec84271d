#pragma once
// The negotiation notices: the demand notice (type 25) when the player opens a negotiation or
// answers with no proposal of the other side on the table, and the counter-offer notice (type
// 28), which shows what the other side proposed besides. The player picks goods to demand
// (any number of units, the available list unchanged) or to offer (no more than held, taken
// from the available list); "Done" needs at least one.
#include <memory>
#include <string>

#include "panels/CGoodsPickNotice.h"

class CImage;

class CNegotiationDemandNotice : public CGoodsPickNotice {
 public:
  CNegotiationDemandNotice(CImage* background, CScreenServices* services, NegotiationData* data, CNation* nation);
  ~CNegotiationDemandNotice() override;

  SIZE* GetPanelSize(SIZE* out) override;
  void CreatePanel(CWnd* pane, CFont* font) override;
  bool OnPanelEvent(const PanelEvent* event) override;
  void* GetResult() override;
  void DestroyPanel() override;

 protected:
  CNegotiationDemandNotice(UINT chosenListId, UINT pickId, CScreenServices* services, NegotiationData* data,
                           CNation* nation);
  virtual std::unique_ptr<CGoodsPickDialog> MakeDialog(CWnd* pane);
  virtual CString Instruction() const;
  // After the panel is filled.
  virtual void FillProposal() {}
  const char* RefusePick(const CStockEntry&, int) override { return nullptr; }
  bool TakesUnits() const override { return !m_isDemand; }

  CCellAddress m_cell;
  std::string m_counterpartName;
  int m_counterpartId = -1;
  int m_isDemand = 0;
  int m_isVacateDeal = 0;
  int m_isOpening = 0;
  OwnedList m_theirProposal;

 private:
  NegotiationResult m_result;
};

class CNegotiationOfferNotice : public CNegotiationDemandNotice {
 public:
  CNegotiationOfferNotice(CImage* background, CScreenServices* services, NegotiationData* data, CNation* nation);

 protected:
  std::unique_ptr<CGoodsPickDialog> MakeDialog(CWnd* pane) override;
  CString Instruction() const override;
  void FillProposal() override;
  // A number to start from: the units held, or a little more of a science than is known.
  int ProposedUnits(const CStockEntry& entry) const override;
};
