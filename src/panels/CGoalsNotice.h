#pragma once
// The goals notice (type 22): the scenario's goal with its score and description, the goal
// conditions beside their current values, and up to five goal pictures with a check mark and a
// caption each. It has no answer.
#include <memory>
#include <vector>

#include "panels/CNotice.h"
#include "model/NoticeRecords.h"
#include "widgets/CPictureWnd.h"

class CGoalsDialog;

class CGoalsNotice : public CNotice {
 public:
  static constexpr int kMaxPictures = 5;

  // Takes the record over.
  CGoalsNotice(CImage* background, GoalsData* data);
  ~CGoalsNotice() override;

  SIZE* GetPanelSize(SIZE* out) override;
  void CreatePanel(CWnd* pane, CFont* font) override;
  void* GetResult() override { return nullptr; }
  void DestroyPanel() override;

  CGoalsDialog* GetDialog() const { return m_dialog; }
  CPictureWnd& GetPictureWnd(int i) { return m_pictures[i]; }

 private:
  CFont* m_font = nullptr;
  CPictureWnd m_pictures[kMaxPictures];
  std::unique_ptr<GoalsData> m_data;
  CGoalsDialog* m_dialog = nullptr;
};
