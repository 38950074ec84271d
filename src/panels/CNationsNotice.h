#pragma once
// The nations notice (type 24): the leaders of the nations the player is in contact with, what
// spies found out about the one chosen, and three acts: spy on the chosen nations, sabotage
// one, or offer goods to one. It only chooses; the world link carries the act out. It works
// on copies: the contacts as the world link had them and snapshots of the view's spy records.
#include <memory>
#include <vector>

#include "model/COwningList.h"
#include "model/CStatisticSource.h"
#include "panels/CNotice.h"
#include "model/NoticeRecords.h"
#include "widgets/COptionListCtrl.h"
#include "model/CScreenListener.h"

class CImage;
class CNationSpyRecord;
class CNationsDialog;
class CScreenServices;
class CWorldLink;
class CMapPort;

class CNationsNotice : public CNotice, public CStatisticSource, public CScreenListener {
 public:
  static constexpr int kSpyResourceCost = 1000;
  static constexpr int kSpyDiplomacyCost = 100;

  // Takes the record over.
  CNationsNotice(CImage* background, NationsData* data, CScreenServices* services, CWorldLink* worldLink,
                 CMapPort* map);
  ~CNationsNotice() override;

  SIZE* GetPanelSize(SIZE* out) override;
  void CreatePanel(CWnd* pane, CFont* font) override;
  bool OnPanelEvent(const PanelEvent* event) override;
  // A NationsResult.
  void* GetResult() override;
  void DestroyPanel() override;

  // Takes the contacts and the records again, keeping the chosen names chosen.
  void Refresh();

  // The items list's counts: the units of the shown record's item entry.
  int GetStatistic(int value) override;
  int GetStatisticOf(int, int) override { return -1; }
  CString GetStatisticName(int) override { return ""; }
  CString GetStatisticNameOf(int, int) override { return ""; }

  // The items list's owner: the item's name in the status line.
  void OnCommandHover(int value) override { ShowItemName(value); }
  void OnCommand(int value, int) override { ShowItemName(value); }
  void OnNoticeReply(int, void*) override {}
  void OnNoticeOpening(int, void*) override {}
  bool IsReadyForNotice(int, void*) override { return true; }

  CNationsDialog* GetDialog() const { return m_dialog; }
  COptionListCtrl& GetItemsList() { return m_items; }

 private:
  void UpdatePanel();
  void CollectSelection();
  // The status-line error of a refused act; the notice stays open.
  void Refuse(const char* text);
  void ShowItemName(int value);
  void ShowRecordOf(int index);

  CFont* m_font = nullptr;
  COwningList m_names;    // CCollectableString, copies of the contact names
  COwningList m_ids;      // RWCollectableInt, parallel to m_names
  COwningList m_records;  // snapshots of the spy records, parallel to m_names
  int m_preselected = -1;
  int m_diplomacyPoints = 0;
  int m_resourcePoints = 0;
  RWOrdered m_selected;  // members of m_ids, in list order
  std::vector<CImage*> m_itemPictures;
  std::vector<int> m_itemValues;
  CNationsDialog* m_dialog = nullptr;
  CScreenServices* m_services;
  CWorldLink* m_worldLink;
  CMapPort* m_cellManager;
  std::unique_ptr<CNationSpyRecord> m_current;  // the record shown, or none
  COptionListCtrl m_items;
  bool m_panelCreated = false;
  NationsResult m_result;
};
