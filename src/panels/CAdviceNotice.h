#pragma once
// An advisor's message with a picture (type 19). "Ask advisor" switches between what happened
// and the advisor's comment; "Go there" takes the map to the cell concerned. Neither ends the
// notice; "Done" does. No result.
#include <memory>
#include <string>

#include "model/CCellAddress.h"
#include "panels/CNotice.h"
#include "model/NoticeRecords.h"

class CAdviceDialog;
class CImage;
class CScreenServices;

class CAdviceNotice : public CNotice {
 public:
  // Takes the record over; the background is not used.
  CAdviceNotice(CImage* background, CScreenServices* services, AdviceData* data);
  ~CAdviceNotice() override;

  SIZE* GetPanelSize(SIZE* out) override;
  void CreatePanel(CWnd* pane, CFont* font) override;
  bool OnPanelEvent(const PanelEvent* event) override;
  void* GetResult() override { return nullptr; }
  void DestroyPanel() override;

 private:
  void ShowText(const std::string& text);

  CScreenServices* m_services;
  CFont* m_font = nullptr;
  std::string m_eventText;
  std::string m_adviceText;
  CImage* m_picture = nullptr;
  std::unique_ptr<CCellAddress> m_cell;
  std::string m_pictureName;
  CAdviceDialog* m_dialog = nullptr;
};
