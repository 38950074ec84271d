#pragma once
// The move items notice (type 12): the player makes up the load of a caravan, moving people by
// profession and items from the origin list into the destination list in chosen amounts. It
// only edits counts; the cell map view forms the caravans from its answer.
#include <memory>
#include <vector>

#include "model/CStatisticSource.h"
#include "panels/CNotice.h"
#include "model/NoticeRecords.h"
#include "widgets/COptionListCtrl.h"
#include "model/CScreenListener.h"

class CCaravanDialog;
class CImage;
class CScreenServices;

class CMoveItemsNotice : public CNotice, public CStatisticSource, public CScreenListener {
 public:
  // Takes the record over.
  CMoveItemsNotice(CScreenServices* services, MoveItemsData* data);
  ~CMoveItemsNotice() override;

  SIZE* GetPanelSize(SIZE* out) override;
  void CreatePanel(CWnd* pane, CFont* font) override;
  bool OnPanelEvent(const PanelEvent* event) override;
  // A MoveItemsResult.
  void* GetResult() override;
  void DestroyPanel() override;

  // The count drawn on an entry: values below the entry count are origin entries, the next
  // ones destination entries.
  int GetStatistic(int value) override;
  int GetStatisticOf(int, int) override { return -1; }
  CString GetStatisticName(int) override { return ""; }
  CString GetStatisticNameOf(int, int) override { return ""; }

  void OnCommandHover(int value) override;
  // Puts the chosen entry's count into the amount field.
  void OnCommand(int value, int) override;
  void OnNoticeReply(int, void*) override {}
  void OnNoticeOpening(int, void*) override {}
  bool IsReadyForNotice(int, void*) override { return true; }

  CCaravanDialog* GetDialog() const { return m_dialog; }
  COptionListCtrl& GetOrigin() { return m_origin; }
  COptionListCtrl& GetDestination() { return m_destination; }

 private:
  // One side of the panel: the entries it shows (value, picture) and their counts.
  struct Side {
    std::vector<int> values;
    std::vector<CImage*> pictures;
  };
  void RefreshLists();
  void FillSide(COptionListCtrl& list, Side& side, const std::vector<int>& counts, int valueBase);
  // Moves n of the entry from one count array to the other, with its operators when asked.
  void MoveEntry(int entry, int n, std::vector<int>& from, std::vector<int>& to, bool withOperators);
  const char* PictureNameOf(int entry) const;

  COptionListCtrl m_origin;
  COptionListCtrl m_destination;
  std::unique_ptr<MoveItemsData> m_data;
  int m_professionCount = 0;
  int m_itemCount = 0;
  int m_entryCount = 0;
  std::vector<int> m_originCounts;
  std::vector<int> m_destinationCounts;
  Side m_originSide;
  Side m_destinationSide;
  MoveItemsResult m_result;
  CScreenServices* m_services;
  CCaravanDialog* m_dialog = nullptr;
};
