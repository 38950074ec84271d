/*
 * Sets up the window, palette and picture cache a single notice needs, and plays the game screen's
 * part towards it. NoticeHost installs itself as the static panel event sink, so an event raised
 * in a panel comes to OnPanelEvent, goes on to the notice and, once that is answered, its result
 * goes to the test. PanelTest builds palette, host window and pane in that order and takes them
 * down from the notice outwards. Since the sinks and the game palette are shared by the process,
 * one fixture at a time can be in use.
 */
#include "tests/panels/PanelFixture.h"

#include "assets/generator/Resources.h"
#include "link/CWorldLink.h"
#include "model/CCellAddress.h"
#include "net/ResultCodes.h"
#include "platform/ui/CDC.h"
#include "platform/ui/DesktopSurface.h"
#include "tests/world/WorldDescription.h"
#include "tests/world/WorldRequests.h"
#include "widgets/CImage.h"
#include "widgets/GamePalette.h"

namespace paneltest {

std::string DataFolder() { return DM_DATA_DIR; }

void SetContacts(CWorldLink& link, const std::vector<std::pair<int, std::string>>& contacts) {
  std::vector<testworld::Nation> nations;
  for (const auto& [id, name] : contacts) {
    testworld::Nation nation;
    nation.id = static_cast<std::uint16_t>(id);
    nation.name = name;
    nations.push_back(nation);
  }
  const testworld::Payload request = testworld::EncodeContacts(nations);
  // A failed ASSERT leaves this function alone; the calling test runs on, marked as failed.
  ASSERT_EQ(link.ProcessRequest(request.data(), static_cast<int>(request.size())), RC_NONE);
}

namespace {

// The game palette as the program's palette resource holds it.
LOGPALETTE GameLogPalette() {
  LOGPALETTE log{};
  const dmres::Resource* resource = dmres::FindResource("PALETTE", 1);
  EXPECT_TRUE(resource && gfx::ParseRiffPalette(resource->data, resource->size, log));
  return log;
}

}  // namespace

// The sinks are static, so a second host would take over the events of the first.
NoticeHost::NoticeHost() {
  CPanelEventSink::s_dialogSink = this;
  CPanelEventSink::s_pageSink = this;
}

NoticeHost::~NoticeHost() {
  Close();
  CPanelEventSink::s_dialogSink = nullptr;
  CPanelEventSink::s_pageSink = nullptr;
}

// Replacing a notice deletes the old one without calling its DestroyPanel; call Close first if one
// is open.
void NoticeHost::Show(CNotice* notice, CWnd* pane) {
  m_notice.reset(notice);
  m_pane = pane;
  notice->CreatePanel(pane, nullptr);
}

// The panel goes first, while the notice it reports to still exists. Without a notice this does
// nothing, so it may be called repeatedly.
void NoticeHost::Close() {
  if (!m_notice) return;
  m_notice->DestroyPanel();
  m_notice.reset();
}

bool NoticeHost::OnPanelEvent(CWnd* pane, const PanelEvent* event, int) {
  if (!m_notice || pane != m_pane) return false;
  const bool taken = m_notice->OnPanelEvent(event);
  calls.push_back(taken ? "true" : "false");
  // Asked before and after GetResult, because reading the fields can find a bad entry and put the
  // notice back to unanswered.
  if (!taken || !m_notice->IsAnswered()) return true;
  void* result = m_notice->GetResult();
  if (!m_notice->IsAnswered()) return true;  // the panel's fields are to be corrected
  calls.push_back("answer");
  // Close deletes the notice whose event is being handled, so m_notice must not be used after
  // this.
  if (!onAnswer || onAnswer(result)) Close();
  return true;
}

COnePageNotice::~COnePageNotice() {
  if (GetSheet()) DestroyPanel();
}

SIZE* COnePageNotice::GetPanelSize(SIZE* out) {
  *out = SIZE{0, 140};
  return out;
}

const CString* COnePageNotice::GetTabNames() {
  // Static, because the caller gets a pointer to the array and uses it after the return.
  static const CString kName[] = {"Page"};
  return kName;
}

BOOL CPaneWnd::OnEraseBkgnd(CDC* pDC) {
  CRect client;
  GetClientRect(client);
  pDC->FillSolidRect(client, PALETTERGB(0, 0, 128));
  return TRUE;
}

CImage* RecordingServices::LoadRequiredImage(const char* name, bool required) {
  CImage* picture = nullptr;
  if (m_cache.FindOrLoadImage(name, &picture) != 0) return nullptr;
  picture->SetRequired(required);
  return picture;
}

void RecordingServices::GoToCell(const CCellAddress& cell, int flag) {
  goTo.push_back(std::string(cell.Format().c_str()) + " " + std::to_string(flag));
}

PanelTest::PanelTest() : cache((DataFolder() + "/").c_str(), "localhost") {
  dmres::RegisterWithWindowLayer();
  const LOGPALETTE log = GameLogPalette();
  palette.CreatePalette(&log);
  // Done before the windows are created, so their first painting already has the game's colours.
  SetGamePalette(&log, palette);
  host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 560, 470), nullptr, 0);
  // 500 by 430 pixels, standing at (20, 20) in the host.
  pane.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(20, 20, 520, 450), &host, 0);
}

PanelTest::~PanelTest() {
  noticeHost.Close();
  pane.DestroyWindow();
  host.DestroyWindow();
  const LOGPALETTE log = GameLogPalette();
  // Takes the palette member out of use before it is destroyed, keeping the colour table.
  SetGamePalette(&log, nullptr);
}

dmtest::ControlDriver PanelTest::Show(CNotice* notice) {
  noticeHost.Show(notice, &pane);
  ui.PumpUntilIdle();
  return dmtest::ControlDriver(ui, Panel());
}

// The pane's first child window, or null once the panel is closed.
CWnd* PanelTest::Panel() const { return pane.GetWindow(GW_CHILD); }

CString PanelTest::Text(int id) const {
  CString text;
  if (CWnd* w = ui.FindById(id, const_cast<CPaneWnd*>(&pane))) w->GetWindowText(text);
  return text;
}

}  // namespace paneltest
