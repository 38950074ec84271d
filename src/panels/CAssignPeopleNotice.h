#pragma once
// The assignment engine: a pool of people spread over a list of categories with an amount field,
// + and - (one from each other category), "Even", "All available" and "None". The pane notice
// (types 5 and 7, the professions and the miners of cells) shows it in the dialog pane; the page
// notice shows it as a page of the economy notice (scientists and producers). Nothing outside
// the notice changes while it is open: the sink applies the answer.
#include <memory>
#include <string>
#include <vector>

#include "panels/CNotice.h"
#include "model/NoticeRecords.h"

class CAssignPage;
class CAssignPeopleDialog;
class CImage;
class CWnd;
struct AssignControls;

class CAssignPeopleNotice : public CNotice {
 public:
  enum FillMode { FILL, REFRESH };

  // Takes the record over; the background is not used.
  CAssignPeopleNotice(CImage* background, AssignData* data);
  ~CAssignPeopleNotice() override;

  SIZE* GetPanelSize(SIZE* out) override;
  void CreatePanel(CWnd* pane, CFont* font) override;
  bool OnPanelEvent(const PanelEvent* event) override;
  // An AssignResult; with spreadRest the people left over are spread first.
  void* GetResult() override;
  void DestroyPanel() override;

  int SumCounts() const;
  void FillList(FillMode mode);

 protected:
  // The window holding the controls and the controls themselves; null while there is none.
  virtual CWnd* PanelWindow() const;
  virtual AssignControls* Controls() const;
  // Sums the counts, fills the list and selects its first row as the player would.
  void FirstDisplay();
  AssignResult* FillResult();

 private:
  std::string RowText(int i) const;
  void RewriteRow(int i);
  void RebuildList(int select);
  void Even();
  void SelectRowAndNotify(int row);
  void SetText(UINT id, const std::string& text);
  int AmountFieldValue(std::string& text) const;
  static int ReadAmount(const std::string& text);

  AssignResult m_result;
  CAssignPeopleDialog* m_dialog = nullptr;

 protected:
  std::vector<std::string> m_labels;
  std::vector<std::string> m_descriptions;
  std::vector<int> m_counts;
  int m_previous = -1;
  int m_available = 0;
  int m_assignedTotal = 0;
  std::string m_separator;
  std::unique_ptr<RWOrdered> m_items;
  std::string m_unit;
  int m_spreadRest = 0;
  int m_n = 0;
};

// The engine as a page of the economy notice; it fills its page when the page is first shown.
class CAssignPageNotice : public CAssignPeopleNotice {
 public:
  CAssignPageNotice(CImage* background, AssignData* data);
  ~CAssignPageNotice() override;

  SIZE* GetPanelSize(SIZE* out) override;
  void CreatePanel(CWnd* pane, CFont* font) override;
  // Null while the page was never shown.
  void* GetResult() override;
  void DestroyPanel() override;
  CPropertyPage* GetPage() override;
  void OnPageActivate() override;

 protected:
  CWnd* PanelWindow() const override;
  AssignControls* Controls() const override;

 private:
  CAssignPage* m_page = nullptr;
  int m_activated = 0;
};
