#pragma once
// The economy-flow pane: how the nation's food, scrap and resource points flowed in the last
// simulation cycle, as ten pictures and seven numbers over its panel dialog. The game screen
// makes it in the top-left panel, in place of the graphs, and refreshes it once per cycle.
#include "platform/sys/CString.h"
#include "runtime/CLock.h"
#include "widgets/CPictureWnd.h"

class CEconomyFlowDialog;
class CImage;
class CWnd;

class CEconomyFlowPane {
 public:
  static constexpr int kPictures = 10;
  static constexpr int kValues = 7;

  CEconomyFlowPane();
  virtual ~CEconomyFlowPane();
  CEconomyFlowPane(const CEconomyFlowPane&) = delete;
  CEconomyFlowPane& operator=(const CEconomyFlowPane&) = delete;

  // Makes the dialog in `parent`, hidden, with the pictures over their places.
  void Create(CWnd* parent, CImage* const pictures[kPictures], int reserved);
  // Values in order: food grown, food reserve, scrap produced, scrap stock, scrap consumed,
  // resource points from scrap, resource points in all.
  void SetValues(const int values[], int count);
  void Clear();
  // Moves the dialog (size and Z order kept); ShowPane shows or hides it.
  void SetPosition(int x, int y);
  void ShowPane(bool show);

  // The compact form of a number: up to 999 as it is (up to 999,999 when full), then with K, M
  // or B and three digits at most, never rounded up.
  static CString FormatValue(int value, bool full);
  // Null before Create or once the dialog went with its parent.
  CEconomyFlowDialog* GetDialog();
  CPictureWnd& GetPicture(int i) { return m_pictures[i]; }

 private:
  CLock m_lock;
  CEconomyFlowDialog* m_dialog = nullptr;
  CPictureWnd m_pictures[kPictures];
};
