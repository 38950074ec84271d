#pragma once
// The cell spy information notice (type 23): what spies found out about a foreign cell, its
// people and items as pictures with counts, the resources known there and the spy history.
// "Spy again" ends it at once and answers the cell, so that another spy goes there.
#include <memory>
#include <vector>

#include "model/CStatisticSource.h"
#include "panels/CNotice.h"
#include "model/NoticeRecords.h"
#include "widgets/COptionListCtrl.h"
#include "model/CScreenListener.h"

class CCellSpyInfoDialog;
class CImage;
class CScreenServices;

class CCellSpyInfoNotice : public CNotice, public CStatisticSource, public CScreenListener {
 public:
  // Takes the record over.
  CCellSpyInfoNotice(CellSpyInfoData* data, CScreenServices* services);
  ~CCellSpyInfoNotice() override;

  SIZE* GetPanelSize(SIZE* out) override;
  void CreatePanel(CWnd* pane, CFont* font) override;
  bool OnPanelEvent(const PanelEvent* event) override;
  // A CellSpyInfoResult.
  void* GetResult() override { return &m_result; }
  void DestroyPanel() override;

  // The contents list's counts: people of each profession, then units of each item.
  int GetStatistic(int value) override;
  int GetStatisticOf(int, int) override { return -1; }
  CString GetStatisticName(int) override { return ""; }
  CString GetStatisticNameOf(int, int) override { return ""; }

  void OnCommandHover(int value) override { ShowName(value); }
  void OnCommand(int value, int) override { ShowName(value); }
  void OnNoticeReply(int, void*) override {}
  void OnNoticeOpening(int, void*) override {}
  bool IsReadyForNotice(int, void*) override { return true; }

  CCellSpyInfoDialog* GetDialog() const { return m_dialog; }
  COptionListCtrl& GetContents() { return m_contents; }

 private:
  void ShowName(int value);

  COptionListCtrl m_contents;
  std::unique_ptr<CellSpyInfoData> m_data;
  // The entries shown: professions, then items, each with people or units.
  std::vector<int> m_counts;
  std::vector<CString> m_names;
  std::vector<int> m_values;
  std::vector<CImage*> m_pictures;
  CellSpyInfoResult m_result;
  CCellSpyInfoDialog* m_dialog = nullptr;
  CScreenServices* m_services;
};
