#pragma once
// The controller of one shown notice. The game screen builds one per notice, asks it for its
// panel height, lets it build its panel in a pane, hands it the panel's control events, reads
// its state and result, and deletes it when the notice ends: constructor, GetPanelSize,
// CreatePanel, OnPanelEvent for each event, GetResult once the state is finished, DestroyPanel,
// destructor. Everything runs on the user-interface thread.
#include <climits>

#include "panels/CPanelEventSink.h"
#include "platform/ui/CRect.h"

class CFont;
class CPropertyPage;

class CNotice {
 public:
  // States besides the id of the control that sent the last event.
  enum State { STATE_OPEN = -1, STATE_ACCEPTED = 1, STATE_CANCELLED = 2 };
  // A panel height that takes the whole height of the cell view.
  static constexpr int kWholeView = INT_MAX;

  CNotice() = default;
  virtual ~CNotice() = default;
  CNotice(const CNotice&) = delete;
  CNotice& operator=(const CNotice&) = delete;

  // Width 0 and the panel height in vertical dialog units (or kWholeView); answers `out`.
  virtual SIZE* GetPanelSize(SIZE* out) = 0;
  // Creates the panel as a modeless child of the pane and fills it; `font` is the screen's
  // panel font.
  virtual void CreatePanel(CWnd* pane, CFont* font) = 0;
  // A control event of the panel: the state becomes the control's id (unless the notice is
  // finished already), or open for an event without a control. True lets the screen look at
  // the state.
  virtual bool OnPanelEvent(const PanelEvent* event);
  // The result for the sink once the state is finished; it belongs to the notice. A notice
  // whose panel data cannot be taken sets itself open again and answers null.
  virtual void* GetResult() = 0;
  // Destroys the panel window; the panel object goes with it. Nothing touches the panel after.
  virtual void DestroyPanel() = 0;
  // Page notices answer their property page (made by CreatePanel, windowless until shown).
  virtual CPropertyPage* GetPage() { return nullptr; }
  // A page notice fills its page when the page is first shown.
  virtual void OnPageActivate() {}

  int GetState() const { return m_state; }
  void SetState(int state) { m_state = state; }
  // The player ended the notice: accepted or cancelled.
  bool IsAnswered() const { return m_state == STATE_ACCEPTED || m_state == STATE_CANCELLED; }
  // Open again after an answer, so that the notice stays and takes further events.
  virtual void Reopen() { m_state = STATE_OPEN; }
  // The window that the screen enables and disables, or null.
  CWnd* GetPanel() const { return m_panel; }

 protected:
  int m_state = STATE_OPEN;
  CWnd* m_panel = nullptr;
};
