/*
 * Drives a real dialog panel and watches what reaches the notice behind it. Two small templates
 * are registered at start-up, and CTestNotice opens a panel from either and writes down the events
 * it is given before passing them to CNotice, which keeps the state. The tests follow the path
 * from control through panel and host to notice, then check the panel's place, colours and
 * closing.
 */
#include <gtest/gtest.h>

#include <memory>

#include "panels/CNotice.h"
#include "panels/CPanelDialog.h"
#include "platform/ui/Controls.h"
#include "tests/panels/PanelFixture.h"

namespace {

using paneltest::PanelTest;

constexpr UINT kTemplate = 9001;
constexpr UINT kBigTemplate = 9002;
constexpr int kEdit = 10, kList = 11, kView = 12, kButton = 13;

// The initializer runs before main, so both templates exist by the time a test opens a panel.
const bool kPanelTemplatesRegistered =
    plat::ui::RegisterDialogTemplate(
        DialogResource(kTemplate, 0, 0, 200, 80, WS_CHILD | WS_VISIBLE | DS_SETFONT, "",
                       {
                           EditText(kEdit, 5, 5, 80, 14, ES_AUTOHSCROLL),
                           ListBox(kList, 5, 22, 80, 40),
                           Control("", kView, WC_LISTVIEW, LVS_REPORT | LVS_SINGLESEL | WS_BORDER, 90, 5, 100, 50),
                           PushButton("Press", kButton, 90, 60, 40, 14),
                           DefPushButton("OK", IDOK, 150, 60, 40, 14),
                       })) &&
    plat::ui::RegisterDialogTemplate(
        DialogResource(kBigTemplate, 0, 0, 400, 200, WS_CHILD | WS_VISIBLE | DS_SETFONT, "", {}));

// A notice over any template that records what its panel tells it.
class CTestNotice : public CNotice {
 public:
  explicit CTestNotice(UINT templateId) : m_templateId(templateId) {}
  // NoticeHost::Close has already called DestroyPanel by the time it deletes the notice, so
  // closing has to stand a second call.
  ~CTestNotice() override { DestroyPanel(); }
  SIZE* GetPanelSize(SIZE* out) override {
    *out = SIZE{0, 80};
    return out;
  }
  void CreatePanel(CWnd* pane, CFont*) override {
    m_dialog = CPanelDialog::Open(std::make_unique<CPanelDialog>(m_templateId, pane), pane);
  }
  bool OnPanelEvent(const PanelEvent* event) override {
    // Written down before the base class acts on it, so even an event that a finished notice
    // ignores is seen. An event without a control is noted with control id 0.
    events.push_back({event->control ? event->control->GetDlgCtrlID() : 0, event->kind, event->id});
    return CNotice::OnPanelEvent(event);
  }
  // The notice stands in for its own result; these tests look at its state, not at an answer.
  void* GetResult() override { return this; }
  void DestroyPanel() override { CPanelDialog::Close(m_dialog); }

  struct Seen {
    int controlId, kind, id;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> events;
  CPanelDialog* m_dialog = nullptr;

 private:
  UINT m_templateId;
};

using PanelDialog = PanelTest;

TEST_F(PanelDialog, ControlNotificationsBecomeEventsOfTheirKind) {
  auto* notice = new CTestNotice(kTemplate);
  // Saying false keeps the notice alive after OK, so its final state can still be read.
  noticeHost.onAnswer = [](void*) { return false; };
  dmtest::ControlDriver panel = Show(notice);
  auto* list = dynamic_cast<CListBox*>(panel.Control(kList));
  auto* view = dynamic_cast<CListCtrl*>(panel.Control(kView));
  ASSERT_TRUE(list && view);
  list->AddString("one");
  list->AddString("two");
  view->InsertColumn(0, "Name", LVCFMT_LEFT, 90);
  view->InsertItem(0, "first");
  view->InsertItem(1, "second");
  // Filling the controls may have caused events of its own; what follows should see the driven
  // ones alone.
  notice->events.clear();

  panel.TypeInto(kEdit, "x");
  ASSERT_FALSE(notice->events.empty());
  EXPECT_EQ((CTestNotice::Seen{kEdit, PanelEvent::CLICKED_OR_EDITED, kEdit}), notice->events.back()) << "edit changed";
  panel.SelectRow(kList, 1);
  EXPECT_EQ((CTestNotice::Seen{kList, PanelEvent::SELECTION_CHANGED, kList}), notice->events.back());
  notice->events.clear();
  // The list view also notifies about changed text, so the panel has to tell that from a changed
  // selection.
  view->SetItemText(0, 0, "renamed");
  EXPECT_TRUE(notice->events.empty()) << "a row whose text alone changed makes no event";
  panel.SelectRow(kView, 1);
  ASSERT_FALSE(notice->events.empty());
  EXPECT_EQ((CTestNotice::Seen{kView, PanelEvent::SELECTION_CHANGED, kView}), notice->events.back());
  EXPECT_EQ(kView, notice->GetState()) << "an open notice's state is the last control's id";

  panel.Click(kButton);
  EXPECT_EQ((CTestNotice::Seen{kButton, PanelEvent::CLICKED_OR_EDITED, kButton}), notice->events.back());
  EXPECT_EQ(kButton, notice->GetState());
  // Sent straight to the notice, since an event without a control cannot come from driving the
  // panel. The state goes from kButton back to open.
  PanelEvent none{nullptr, PanelEvent::CLICKED_OR_EDITED, 77};
  notice->OnPanelEvent(&none);
  EXPECT_EQ(CNotice::STATE_OPEN, notice->GetState()) << "an event without a control opens the notice";

  panel.Click(IDOK);
  EXPECT_EQ(CNotice::STATE_ACCEPTED, notice->GetState());
  // Before OK the same click set the state to kButton; now it must leave it alone.
  panel.Click(kButton);
  EXPECT_EQ(CNotice::STATE_ACCEPTED, notice->GetState()) << "a finished notice keeps its state";
}

TEST_F(PanelDialog, APanelIsCentredInItsPaneAndOverlapsTheEdgesWhenLarger) {
  // Bypasses the fixture's Show, since no driver is needed.
  noticeHost.Show(new CTestNotice(kBigTemplate), &pane);
  CRect panelRect, paneRect;
  Panel()->GetWindowRect(panelRect);
  // GetWindowRect answers in screen coordinates; the place has to be measured from the pane's
  // corner.
  pane.ScreenToClient(panelRect);
  pane.GetClientRect(paneRect);
  EXPECT_GT(panelRect.Width(), paneRect.Width());
  EXPECT_LT(panelRect.left, 0);
  // The pane is 500 wide, so a panel 600 wide would start at (500 - 600) / 2 = -50 and stick out
  // 50 on both sides.
  EXPECT_EQ((paneRect.Width() - panelRect.Width()) / 2, panelRect.left);
  EXPECT_EQ((paneRect.Height() - panelRect.Height()) / 2, panelRect.top);
  // The template does not ask for this style, so it has to come from the opening of the panel.
  EXPECT_TRUE(Panel()->GetStyle() & WS_CLIPCHILDREN);
  EXPECT_TRUE(Panel()->GetExStyle() & WS_EX_TRANSPARENT);
}

TEST_F(PanelDialog, PanelsAreBlackWithYellowTextAndAClickThatClosesThePanelTouchesNothingAfter) {
  Show(new CTestNotice(kTemplate));
  CWnd* panel = Panel();
  CRect edit;
  ui.FindById(kEdit, panel)->GetWindowRect(edit);
  // Brought into the panel's own coordinates, which are those of the captured picture.
  panel->ScreenToClient(edit);
  dmtest::ControlDriver(ui, panel).TypeInto(kEdit, "WWWW");
  const dmtest::Capture shot = ui.CaptureClient(panel);
  const gfx::Palette& colours = shot.palette;
  // The picture holds palette indices, so a pixel is looked up in the palette before its colour is
  // compared.
  const auto is = [&](int x, int y, int r, int g, int b) {
    const int i = shot.At(x, y);
    return colours[i].red == r && colours[i].green == g && colours[i].blue == b;
  };
  // The controls begin 5 dialog units in, so (2, 2) shows bare background.
  EXPECT_TRUE(is(2, 2, 0, 0, 0)) << "the panel's background";
  int yellow = 0;
  for (int y = edit.top; y < edit.bottom; ++y) {
    for (int x = edit.left; x < edit.right; ++x) yellow += is(x, y, 255, 255, 0) ? 1 : 0;
  }
  // A loose count instead of exact pixels, so the font's drawing may vary a little; four wide
  // letters give plenty.
  EXPECT_GT(yellow, 20) << "the edit's text is yellow";

  // The host closes the notice from inside the OK button's click: the panel is gone before
  // its handler returns (the sanitizers watch).
  dmtest::ControlDriver(ui, panel).Click(IDOK);
  EXPECT_EQ(nullptr, noticeHost.Notice());
  EXPECT_EQ(nullptr, Panel());
  // Lets messages still queued after the panel's end be handled while the sanitizers watch.
  ui.PumpUntilIdle();
}

}  // namespace
