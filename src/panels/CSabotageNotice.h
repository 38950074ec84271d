#pragma once
// The sabotage notice (type 37): the player ticks the saboteur's jobs and picks goods to steal
// from what the spies found; the mission is priced as it is composed, and "Done" is refused
// while it has nothing to do or costs more resource points than the nation had when the notice
// was posted. The sink sends the saboteur; the notice spends nothing.
#include <cstdint>
#include <memory>

#include "panels/CGoodsPickNotice.h"
#include "panels/CSabotageDialog.h"

class CAdvisor;
class CImage;

class CSabotageNotice : public CGoodsPickNotice {
 public:
  static constexpr int kJobCost = 2000;

  CSabotageNotice(CImage* background, CScreenServices* services, SabotageData* data, CNation* nation,
                  CAdvisor* advisor);
  ~CSabotageNotice() override;

  SIZE* GetPanelSize(SIZE* out) override;
  void CreatePanel(CWnd* pane, CFont* font) override;
  bool OnPanelEvent(const PanelEvent* event) override;
  void* GetResult() override;

  int GetCost() const { return m_cost; }

 protected:
  const char* RefusePick(const CStockEntry& entry, int n) override;
  void OnPickedChanged() override;

 private:
  CSabotageDialog* Dialog() const { return static_cast<CSabotageDialog*>(m_dialog); }
  // Prices the jobs ticked and the goods picked: 2000 a job, half the goods' worth.
  void UpdateCost();
  // Refuses "Done" when the mission costs more than the points the nation had.
  bool TestResources();

  SabotageResult m_result;
  std::unique_ptr<CNationSpyRecord> m_target;
  int m_targetPlayerId = 0;
  int m_resourcePoints = 0;
  CAdvisor* m_advisor;
  int m_cost = 0;
};
