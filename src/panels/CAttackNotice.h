#pragma once
// The attack notice: how to answer a military event on a cell. Type 15: a cell the player tried
// to claim belongs to another nation; 16: one of the player's cells is attacked; 17: the owner
// of a cell the player attacked defends it. The player fights or withdraws and may ask for
// negotiation; "Go There" shows the cell and leaves the notice open.
#include <memory>
#include <string>

#include "panels/CNotice.h"
#include "model/NoticeRecords.h"

class CBattleDialog;
class CScreenServices;

class CAttackNotice : public CNotice {
 public:
  // Takes the record over; its lists go back to the sink with the result.
  CAttackNotice(int type, CScreenServices* services, AttackData* data);
  ~CAttackNotice() override;

  SIZE* GetPanelSize(SIZE* out) override;
  void CreatePanel(CWnd* pane, CFont* font) override;
  bool OnPanelEvent(const PanelEvent* event) override;
  void* GetResult() override;
  void DestroyPanel() override;

  CBattleDialog* GetDialog() const { return m_dialog; }

 private:
  int m_type;
  CScreenServices* m_services;
  CFont* m_font = nullptr;
  std::unique_ptr<AttackData> m_data;
  bool m_negotiable = true;
  AttackResult m_result;
  CBattleDialog* m_dialog = nullptr;
};
