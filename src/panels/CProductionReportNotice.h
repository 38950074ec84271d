#pragma once
// The "Industries" page of the economy notice: the production report of each resource, scrap
// first, and an advice line comparing the scrap mined with the scrap converted in the last
// cycle. Read-only: no result.
#include <string>

#include "panels/CPageNotice.h"
#include "panels/CProductionPage.h"
#include "model/NoticeRecords.h"

// The advice on scrap and its colour.
struct ScrapAdvice {
  std::string text;
  COLORREF colour;
};

class CProductionReportNotice : public CPageNotice<CProductionPage> {
 public:
  // Takes the record over.
  explicit CProductionReportNotice(ProductionData* data);
  ~CProductionReportNotice() override;

  void* GetResult() override { return nullptr; }
  void DestroyPanel() override;
  void OnPageActivate() override;

  // The advice for the scrap mined (A) and converted (B) in the last cycle and the scrap in
  // stock (C).
  static ScrapAdvice AdviseOnScrap(int mined, int converted, int stock);

 private:
  bool m_activated = false;
  OwnedRows m_rows;
  int m_scrapMined = 0;
  int m_scrapConverted = 0;
  int m_scrapStock = 0;
};
