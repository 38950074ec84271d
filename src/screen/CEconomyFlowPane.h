#pragma once
// The economy-flow pane as the game screen drives it: ten pictures and seven numbers over its
// panel dialog, which the screen places in the top-left panel and shows or hides.

class CImage;
class CWnd;

class CEconomyFlowPane {
 public:
  static constexpr int kPictures = 10;
  static constexpr int kValues = 7;

  virtual ~CEconomyFlowPane() = default;

  void Create(CWnd* parent, CImage* const pictures[kPictures], int reserved) {
    (void)parent;
    (void)pictures;
    (void)reserved;
  }
  void SetValues(const int values[], int count) {
    (void)values;
    (void)count;
  }
  void Clear() {}
  // Moves the dialog (size and Z order kept); ShowPane shows or hides it.
  void SetPosition(int x, int y) {
    (void)x;
    (void)y;
  }
  void ShowPane(bool show) { (void)show; }
};
