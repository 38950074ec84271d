/*
 * Fills the industries page with the production rows and one piece of advice on the balance of
 * scrap mined and converted. The constructor takes the figures over, and nothing is shown until
 * the page is activated with its window made. OnPageActivate then builds the report once and
 * passes the stored figures to AdviseOnScrap, which picks both text and colour.
 */
#include "panels/CProductionReportNotice.h"

#include <memory>

#include "model/CCollectableString.h"
#include "panels/CProductionPage.h"
#include "panels/PanelResource.h"
#include "platform/ui/CListCtrl.h"

namespace {

constexpr COLORREF kAdviceGreen = PALETTERGB(0, 255, 0);
constexpr COLORREF kAdviceRed = PALETTERGB(255, 0, 0);
constexpr COLORREF kAdviceOrange = PALETTERGB(255, 128, 0);

// One rate of the other, 1 when both are 0 and 100 when only the divisor is.
float ScrapRate(int numerator, int divisor) {
  // So 0 of 0 counts as balanced, and 5 of 0 gives 100, a large but finite rate.
  if (divisor == 0) return numerator == 0 ? 1.0f : 100.0f;
  return static_cast<float>(numerator) / static_cast<float>(divisor);
}

}  // namespace

CProductionReportNotice::CProductionReportNotice(ProductionData* data) {
  std::unique_ptr<ProductionData> record(data);
  if (!record) return;
  m_rows = std::move(record->rows);
  m_scrapMined = record->scrapMined;
  m_scrapConverted = record->scrapConverted;
  m_scrapStock = record->scrapStock;
}

CProductionReportNotice::~CProductionReportNotice() = default;

void CProductionReportNotice::DestroyPanel() {
  CPageNotice::DestroyPanel();
  // The rows are of use only while the page exists.
  m_rows.reset();
}

// The two rates are inverse to each other. With 100 mined and 60 converted, r1 is 0.6 and r2 about
// 1.67, so p2 is 166 and the text says 66%, in orange. With 40 converted, r1 is 0.4 and the text
// says 150%, in red.
ScrapAdvice CProductionReportNotice::AdviseOnScrap(int mined, int converted, int stock) {
  const float r1 = ScrapRate(converted, mined);
  const float r2 = ScrapRate(mined, converted);
  // A rate of up to 2^31 to one is 2^31 x 100 per cent: more than an int holds.
  const auto p1 = static_cast<long long>(static_cast<double>(r1) * 100.0);
  const auto p2 = static_cast<long long>(static_cast<double>(r2) * 100.0);
  const double w1 = r1;
  const double w2 = r2;
  // This comes before the rates, since an empty stock matters even when both are equal: 0 mined, 0
  // converted and 0 in stock ends here.
  if (mined <= converted && stock <= 0) {
    return {"Scrap reserves have been entirely consumed! You should increase the number of miners, mine on "
            "different terrain, or build mining tools to increase the scrap mining rate.",
            kAdviceRed};
  }
  // Both rates are needed to bound the balance on either side: 95 converted of 100 mined passes,
  // and so does 110.
  if (w1 >= 0.9 && w2 >= 0.9) {
    return {"Scrap mining/conversion within normal range.  You can increase the number of producers to increase "
            "resource points inflow.",
            kAdviceGreen};
  }
  if (w1 < 0.9) {
    return {"Scrap mining exceeds scrap conversion by " + std::to_string(p2 - 100) +
                "%!  You should increase number of producers or build production tools to increase the scrap "
                "conversion rate.",
            w1 < 0.5 ? kAdviceRed : kAdviceOrange};
  }
  // What is left is w2 below 0.9. With 100 mined and 150 converted, p1 is 150 and the text says
  // 50%, in orange. With 0 mined, 10 converted and stock left, it says 9900%, in red.
  return {"Scrap conversion exceeds scrap mining by " + std::to_string(p1 - 100) +
              "%!  You should increase number of miners, mine on different terrain, or build mining tools to "
              "increase the scrap mining rate.",
          w2 < 0.5 ? kAdviceRed : kAdviceOrange};
}

void CProductionReportNotice::OnPageActivate() {
  // The controls exist only once the page has its window. An early call leaves the flag unset, so
  // a later activation still fills the page; a second fill would add the columns and rows again.
  if (m_activated || !IsPageShown()) return;
  m_activated = true;
  auto* report = dynamic_cast<CListCtrl*>(m_page->GetDlgItem(IDC_ECONOMY_REPORT));
  if (!report) return;
  report->SetBkColor(RGB(0, 0, 0));
  report->SetTextColor(RGB(255, 255, 0));
  report->SetTextBkColor(RGB(0, 0, 0));
  const struct {
    const char* title;
    int width;
  } columns[] = {{"Resource", 100}, {"Total", 70}, {"Mined", 45}, {"Converted To RPs", 100}, {"RPs Produced", 85}};
  int column = 0;
  for (const auto& c : columns) report->InsertColumn(column++, c.title, LVCFMT_LEFT, c.width);
  // Without rows the headings stand alone and the advice stays blank.
  if (!m_rows || m_rows->isEmpty()) return;
  for (RWCollectable* member : *m_rows) {
    const auto* row = static_cast<const RWOrdered*>(member);
    const int line = report->GetItemCount();
    // Cells beyond the five columns are ignored, and a shorter row leaves its last columns empty.
    for (size_t i = 0; i < row->entries() && i < 5; ++i) {
      const CString& text = static_cast<const CCollectableString*>(row->at(i))->Text();
      if (i == 0) {
        // The first cell creates the line, which must exist before SetItemText can fill its other
        // columns.
        report->InsertItem(line, text);
      } else {
        report->SetItemText(line, static_cast<int>(i), text);
      }
    }
  }
  const ScrapAdvice advice = AdviseOnScrap(m_scrapMined, m_scrapConverted, m_scrapStock);
  // The colour is set before the text, because the repaint that follows the new text reads it in
  // OnCtlColor.
  m_page->m_adviceColour = advice.colour;
  m_page->SetDlgItemText(IDC_PRODUCTION_ADVICE, advice.text.c_str());
}
