#pragma once
// The cell summary pane: the cell's title, what goes on in it (mining, events, battle) and the
// items stored there as icons with counts. The icon list asks the pane for each entry's count
// and tells it of hovers, which name the item in the status line.
#include <vector>

#include "model/COwningList.h"
#include "model/CStatisticSource.h"
#include "runtime/CLock.h"
#include "screen/CCellPaneWnd.h"
#include "model/CScreenListener.h"

class CCellSummaryDialog;
class CImage;
class CScreenServices;

class CCellSummaryWnd : public CCellPaneWnd, public CStatisticSource, public CScreenListener {
 public:
  explicit CCellSummaryWnd(CScreenServices* services);
  ~CCellSummaryWnd() override;

  void SetCell(const CCellAddress* address, CCell* record, const CCollectableString* name) override;
  void CreatePanel(CWnd* parent) override;

  // Null before CreatePanel or once the dialog went with the pane.
  CCellSummaryDialog* GetDialog();

  // "Mining" and the names of what the cell mines, its running events and its battle.
  static CString DescribeActivity(CCell& record);

  // The icon list's counts: the units of entry `id`, 0 outside the list.
  int GetStatistic(int id) override;
  int GetStatisticOf(int, int) override { return -1; }
  CString GetStatisticName(int) override { return CString(); }
  CString GetStatisticNameOf(int, int) override { return CString(); }

  // The icon list's owner: a hover names the item in the status line.
  void OnCommandHover(int command) override;
  void OnCommand(int, int) override {}
  void OnNoticeReply(int, void*) override {}
  void OnNoticeOpening(int, void*) override {}
  bool IsReadyForNotice(int, void*) override { return true; }

 private:
  using CCellPaneWnd::OnCommand;  // named so it is not hidden; the window alone calls it
  // Copies the record's unused items (none without a record) into the contents list and shows
  // them; false when there are none.
  bool RefillItems(CCell* record);

  CScreenServices* m_services;
  COwningList m_contents{64};
  std::vector<int> m_values;  // 0 .. n - 1, also the pictures' indexes
  std::vector<CImage*> m_pictures;
  CCellSummaryDialog* m_dialog = nullptr;
  bool m_panelCreated = false;
  CLock m_lock;
};
