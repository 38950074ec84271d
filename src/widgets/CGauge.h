#pragma once
// A horizontal bar of a value 0..100 whose colour is that of the first value band the value
// falls in. Its lock guards the bands and painting; the value is set on the user-interface
// thread.
#include "platform/ui/CWnd.h"
#include "runtime/CLock.h"

class CGauge : public CWnd {
 public:
  static constexpr int MAX_SEGMENTS = 5;

  // A visible child of the default class with that rectangle, id 0.
  BOOL Create(CWnd* parent, int left, int top, int right, int bottom);
  // Band i covers the values up to bounds[i]; at most five bands are kept.
  void SetSegments(const int bounds[], const COLORREF colours[], int count);
  // Clamped to 0..100; a new value is shown at once.
  void SetValue(int value);
  int GetValue() const { return m_value; }

  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnPaint() override;

 private:
  using CWnd::Create;  // named so it is not hidden; callers use the Create above
  COLORREF BarColour() const;

  CLock m_lock;
  int m_value = 0;
  int m_segmentCount = 0;
  int m_bounds[MAX_SEGMENTS] = {};
  COLORREF m_colours[MAX_SEGMENTS] = {};
};
