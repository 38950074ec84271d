/*
 * Runs the application framework without a real screen: startup from command line to window,
 * settings, resources, message boxes and mini frames. The fixture registers the strings that
 * startup reads and supplies a UI driver that pumps messages, answers boxes and captures pixels.
 * Most cases build an application object on the stack and drive it directly, since framework
 * functions find it without being passed it. The thread running the test is the user-interface
 * thread; other threads appear only where a worker or a user is played.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/gfx/Bitmap.h"
#include "platform/sys/StringTable.h"
#include "platform/ui/CDocTemplate.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CView.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"
#include "tests/support/ProfileFolder.h"
#include "tests/support/UiDriver.h"

namespace {

// Counts living documents, so a test can tell that closing the frame also destroyed its document.
int g_docsAlive = 0;

class CTestDoc : public CDocument {
  DECLARE_DYNCREATE(CTestDoc)

 public:
  CTestDoc() { ++g_docsAlive; }
  ~CTestDoc() override { --g_docsAlive; }
};
IMPLEMENT_DYNCREATE(CTestDoc, CDocument)

class CTestView : public CView {
  // Lets the document template create the view from its runtime class; the document and frame
  // classes carry the same macros for that reason.
  DECLARE_DYNCREATE(CTestView)

 public:
  int m_initialUpdates = 0;
  int m_draws = 0;
  void OnInitialUpdate() override {
    ++m_initialUpdates;
    CView::OnInitialUpdate();
  }
  void OnDraw(CDC*) override { ++m_draws; }
};
IMPLEMENT_DYNCREATE(CTestView, CView)

class CTestFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CTestFrame)

 public:
  int m_activations = 0;
  void OnActivateApp(BOOL bActive, DWORD dwThreadID) override {
    // Counts only changes to active; losing activation adds nothing.
    m_activations += bActive ? 1 : 0;
    CFrameWnd::OnActivateApp(bActive, dwThreadID);
  }
};
IMPLEMENT_DYNCREATE(CTestFrame, CFrameWnd)

constexpr UINT kTemplateId = 128;

// Starts as the client does: registry key, template, shell command; then closes its frame.
class CTestApp : public CWinApp {
 public:
  // Not owned: the view belongs to the frame's windows and is gone once the frame is closed.
  CTestView* m_view = nullptr;
  int m_exitCalls = 0;
  BOOL InitInstance() override {
    Enable3dControls();
    SetRegistryKey("Belvo");
    LoadStdProfileSettings(4);
    AddDocTemplate(new CSingleDocTemplate(kTemplateId, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestFrame),
                                          RUNTIME_CLASS(CTestView)));
    // With only a program name on the command line, the shell command opens a new, empty document,
    // hence the title beginning with Untitled.
    CCommandLineInfo info;
    ParseCommandLine(info);
    if (!ProcessShellCommand(info)) return FALSE;
    // Walks from application to template to document to view. Each GetNext call returns the item
    // at the position and moves the position on, so each level needs a variable of its own.
    POSITION tp = GetFirstDocTemplatePosition();
    CDocTemplate* t = GetNextDocTemplate(tp);
    POSITION dp = t->GetFirstDocPosition();
    CDocument* doc = t->GetNextDoc(dp);
    POSITION vp = doc->GetFirstViewPosition();
    m_view = dynamic_cast<CTestView*>(doc->GetNextView(vp));
    return TRUE;
  }
  int ExitInstance() override {
    ++m_exitCalls;
    // The added 40 makes the result recognisable: Run must hand back what this override returns,
    // not the plain exit code of 0.
    return CWinApp::ExitInstance() + 40;
  }
};

class Application : public ::testing::Test {
 protected:
  dmtest::ProfileFolder profile;
  dmtest::UiDriver ui;

  void SetUp() override {
    plat::RegisterString(AFX_IDS_APP_TITLE, "Driftmantle");
    // Seven fields separated by line feeds, some left empty; the template looks them up by its id,
    // so they must be registered before InitInstance.
    plat::RegisterString(kTemplateId, "Driftmantle\n\nDriftm\n\n\nDriftmantle.Document\nDriftm Document");
  }
};

TEST_F(Application, ShellCommandMakesFrameDocumentAndViewAndClosingTheFrameEndsTheLoop) {
  CTestApp app;
  char name[] = "driftmantle";
  char* argv[] = {name};
  app.SetCommandLine(1, argv);
  // Called directly and not through AfxWinMain, so the windows can be examined before the message
  // loop starts.
  ASSERT_TRUE(app.InitInstance());
  EXPECT_STREQ(app.m_pszAppName, "Driftmantle");
  ASSERT_NE(app.m_pMainWnd, nullptr);
  auto* frame = dynamic_cast<CTestFrame*>(app.m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(app.m_view, nullptr);
  EXPECT_EQ(g_docsAlive, 1);
  EXPECT_EQ(app.m_view->GetParentFrame(), frame);
  EXPECT_EQ(frame->GetActiveView(), app.m_view);
  EXPECT_EQ(app.m_view->m_initialUpdates, 1);
  EXPECT_TRUE(frame->IsWindowVisible());
  EXPECT_EQ(frame->m_activations, 1);  // the program came to the front with its first window
  CString title;
  frame->GetWindowText(title);
  EXPECT_EQ(title, "Untitled - Driftmantle");
  EXPECT_EQ(ui.Backend().Title(), "Untitled - Driftmantle");
  // The view fills the frame's client area.
  CRect client, view;
  frame->GetClientRect(client);
  app.m_view->GetWindowRect(view);
  EXPECT_EQ(view.Size(), client.Size());
  ui.PumpUntilIdle();
  EXPECT_GE(app.m_view->m_draws, 1);

  // Only queued here; the frame closes once Run takes the message, and that in turn ends the loop.
  frame->PostMessage(WM_CLOSE);
  EXPECT_EQ(app.Run(), 40);
  EXPECT_EQ(app.m_exitCalls, 1);
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  EXPECT_EQ(g_docsAlive, 0);  // the document went with its frame
}

TEST_F(Application, AfxWinMainEndsWithExitInstanceWhenInitInstanceFails) {
  class CFails : public CWinApp {
   public:
    BOOL InitInstance() override { return FALSE; }
    int ExitInstance() override { return 3; }
  } app;
  char name[] = "prog";
  char* argv[] = {name};
  // The application object is not passed in: constructing it was enough for AfxWinMain to find it.
  // Its ExitInstance runs even though startup failed, and supplies the result 3.
  EXPECT_EQ(AfxWinMain(1, argv), 3);
}

TEST_F(Application, ProfileFunctionsReadAndWriteTheStoreUnderTheRegistryKey) {
  CWinApp app("Driftmantle");
  char name[] = "prog";
  char* argv[] = {name};
  app.SetCommandLine(1, argv);
  // The key becomes the folder and the application name the file, which gives
  // Belvo/Driftmantle.ini in the check at the end.
  app.SetRegistryKey("Belvo");
  EXPECT_EQ(app.GetProfileString("Init", "HostName", "localhost"), "localhost");
  EXPECT_EQ(app.GetProfileInt("Init", "HostPort", 1965), 1965u);
  EXPECT_TRUE(app.WriteProfileString("Init", "HostName", "example.org"));
  EXPECT_TRUE(app.WriteProfileInt("Options", "SfxVolume", 0));
  EXPECT_EQ(app.GetProfileString("init", "hostname"), "example.org");
  EXPECT_EQ(app.GetProfileInt("Options", "SfxVolume", 1), 0u);
  EXPECT_TRUE(std::filesystem::exists(profile.Path() / "Belvo" / "Driftmantle.ini"));
}

TEST_F(Application, ResourcesAreFoundByTypeAndIdAndCursorsDecoded) {
  // Static because the resource table keeps the address and not a copy: LockResource returns this
  // very pointer.
  static const unsigned char palette[] = {'R', 'I', 'F', 'F', 0, 0, 0, 0};
  plat::ui::RegisterResource("PALETTE", MAKEINTRESOURCE(1), palette, sizeof palette);
  // The type name is found whatever its case.
  HRSRC found = FindResource(AfxGetResourceHandle(), MAKEINTRESOURCE(1), "palette");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(LockResource(LoadResource(AfxGetResourceHandle(), found)), palette);
  EXPECT_EQ(SizeofResource(AfxGetResourceHandle(), found), sizeof palette);
  EXPECT_EQ(FindResource(AfxGetResourceHandle(), MAKEINTRESOURCE(2), "PALETTE"), nullptr);

  // A 3 x 2 cursor: white, black and transparent (index 5) pixels, hot spot (1, 1).
  gfx::Palette colours{};
  colours[1] = gfx::PaletteEntry{255, 255, 255, 0};
  const std::uint8_t pixels[] = {1, 0, 5, 5, 1, 0};
  // Static for the same reason as the palette, as the registered bytes must outlive this test.
  static std::vector<std::uint8_t> bmp = gfx::EncodeBmp(3, 2, pixels, 3, colours);
  // Bytes 6 to 9 of a BMP header are reserved, so the cursor data fits there without disturbing
  // the picture.
  bmp[6] = 1;  // hot spot x + 256 * y
  bmp[7] = 1;
  bmp[8] = 5;  // transparent index
  plat::ui::RegisterResource(RT_CURSOR, MAKEINTRESOURCE(147), bmp.data(), bmp.size());
  HCURSOR cursor = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(147));
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(cursor->width, 3);
  EXPECT_EQ(cursor->hotX, 1);
  EXPECT_EQ(cursor->hotY, 1);
  // Index 1 becomes opaque white, index 0 opaque black as the palette was zeroed, and index 5
  // fully transparent 0. The rows 1 0 5 and 5 1 0 follow each other from the top.
  EXPECT_EQ(cursor->argb, (std::vector<std::uint32_t>{0xFFFFFFFF, 0xFF000000, 0, 0, 0xFFFFFFFF, 0xFF000000}));
  EXPECT_EQ(::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(147)), cursor);  // made once
  SetCursor(cursor);
  EXPECT_EQ(ui.Backend().Cursor(), cursor);
}

TEST_F(Application, MessageBoxesGoThroughTheHookWithTextCaptionAndType) {
  CWinApp app("Driftmantle");
  // Answers every box at once with IDNO, even one that offers only OK, so no window appears and
  // nothing needs pumping.
  ui.AnswerMessageBoxes(IDNO);
  EXPECT_EQ(AfxMessageBox("Create one now?", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(::MessageBox(nullptr, "Socket failed", nullptr, MB_OK | MB_ICONSTOP), IDNO);
  int fromWorker = 0;
  // Joined without running the message loop, so the answer must come on the worker's own thread; a
  // box shown on this thread would block both.
  std::thread([&] { fromWorker = AfxMessageBox("From a worker"); }).join();
  EXPECT_EQ(fromWorker, IDNO);
  const auto boxes = ui.MessageBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, "Create one now?");
  EXPECT_EQ(boxes[0].caption, "Driftmantle");
  EXPECT_EQ(boxes[0].type, MB_YESNO | MB_ICONQUESTION);
  // A null caption given to MessageBox turns into Error, while AfxMessageBox uses the
  // application's name.
  EXPECT_EQ(boxes[1].caption, "Error");
  EXPECT_FALSE(boxes[2].onUiThread);
}

TEST_F(Application, AShownBoxIsModalToItsOwnerAndAWorkerWaitsForTheAnswer) {
  CWinApp app("Driftmantle");
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, "Owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
  // Makes the window the owner of boxes raised through AfxMessageBox, so it is the one to be
  // disabled.
  app.m_pMainWnd = &owner;
  ui.PumpUntilIdle();
  // The user-interface thread runs the box's loop, so another thread looks and clicks.
  std::atomic<int> answer{0};
  // Written by the user thread and read here only after the joins, so these need no lock; answer
  // is polled while the worker runs and is therefore atomic.
  bool ownerEnabled = true;
  CString caption;
  dmtest::Capture look;
  std::thread worker([&] { answer = AfxMessageBox("Go on?", MB_YESNO | MB_ICONQUESTION); });
  std::thread user([&] {
    CWnd* box = nullptr;
    // The box can be found before it is shown, so visibility is awaited too. It then stays until
    // it is clicked, which keeps the pointer valid below.
    while (!(box = ui.FindByClass(plat::ui::kMessageBoxClass)) || !box->IsWindowVisible()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Gives up after 5000 tries, so a caption that is not painted fails the pixel check later and
    // does not hang the test.
    for (int i = 0; i < 5000 && ui.CaptureWindow(box).At(10, 10) != 4; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));  // until its caption is painted
    }
    ownerEnabled = owner.IsWindowEnabled();
    box->GetWindowText(caption);
    look = ui.CaptureWindow(box);
    ui.Click(ui.FindByText("&Yes", box));
  });
  // Runs the message loop in which the box lives; the worker stays blocked until the click has
  // been handled.
  ASSERT_TRUE(ui.PumpUntil([&] { return answer != 0; }));
  worker.join();
  user.join();
  EXPECT_FALSE(ownerEnabled);
  EXPECT_EQ(caption, "Driftmantle");
  EXPECT_EQ(look.At(10, 10), 4);                           // the active caption's dark blue
  EXPECT_EQ(look.At(look.width - 6, look.height - 6), 7);  // the face of the box
  EXPECT_EQ(answer, IDYES);
  EXPECT_TRUE(owner.IsWindowEnabled());
  EXPECT_EQ(CWnd::GetActiveWindow(), &owner);
  // The owner was declared after the application and is destroyed first, so the pointer must not
  // be left behind.
  app.m_pMainWnd = nullptr;
}

TEST(ProgramDesktop, IsTheGamesOwn640By480UnlessTheEnvironmentSaysOtherwise) {
  const char* before = std::getenv("DM_DESKTOP_SIZE");
  // Copied because changing the environment may invalidate the pointer from getenv. Afterwards
  // that pointer is only tested for null, which tells an unset variable from an empty one.
  const std::string kept = before ? before : "";
  ::unsetenv("DM_DESKTOP_SIZE");
  plat::ui::DesktopConfig config = plat::ui::DesktopConfig::FromEnvironment();
  EXPECT_EQ(config.width, 640);
  EXPECT_EQ(config.height, 480);
  EXPECT_EQ(config.metrics[SM_CXSCREEN], 640);
  EXPECT_EQ(config.metrics[SM_CYSCREEN], 480);
  ::setenv("DM_DESKTOP_SIZE", "1024x768", 1);
  config = plat::ui::DesktopConfig::FromEnvironment();
  EXPECT_EQ(config.width, 1024);
  EXPECT_EQ(config.metrics[SM_CYSCREEN], 768);
  if (before) {
    ::setenv("DM_DESKTOP_SIZE", kept.c_str(), 1);
  } else {
    ::unsetenv("DM_DESKTOP_SIZE");
  }
}

TEST_F(Application, AMiniFrameHasASmallCaptionActiveWithItsOwnerAndDeletesItself) {
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, "Owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
  // Lives outside the frame, so it can still be read after the frame has deleted itself.
  bool deleted = false;
  class CMessages : public CMiniFrameWnd {
   public:
    explicit CMessages(bool* deleted) : m_deleted(deleted) {}
    ~CMessages() override { *m_deleted = true; }

   private:
    bool* m_deleted;
  };
  // Must come from new and has no matching delete, because closing the frame deletes the object.
  auto* mini = new CMessages(&deleted);
  ASSERT_TRUE(mini->CreateEx(0, nullptr, "Driftmantle Messages",
                             WS_POPUP | WS_CAPTION | WS_SYSMENU | MFS_SYNCACTIVE, CRect(0, 200, 200, 300), &owner));
  EXPECT_EQ(mini->GetOwner(), &owner);
  EXPECT_FALSE(mini->IsWindowVisible());
  CRect window, client;
  mini->GetWindowRect(window);
  mini->GetClientRect(client);
  const int frame = GetSystemMetrics(SM_CXDLGFRAME);
  // The client area loses a dialog frame at top and bottom plus one small caption; a caption of
  // normal height would not add up.
  EXPECT_EQ(window.Height() - client.Height(), 2 * frame + GetSystemMetrics(SM_CYSMCAPTION));
  // Shows the frame without activating it. The owner is activated next, so an active-looking
  // caption can only come from following the owner.
  mini->ShowWindow(SW_SHOWNA);
  owner.SetActiveWindow();
  ui.PumpUntilIdle();
  // The frame is 200 wide, so 150 to the right and 2 below the border is a point inside the
  // caption.
  EXPECT_EQ(ui.CaptureWindow(mini).At(frame + 150, frame + 2), 4);  // drawn active with its owner
  ui.ActivateApp(false);
  ui.PumpUntilIdle();
  EXPECT_EQ(ui.CaptureWindow(mini).At(frame + 150, frame + 2), 248);  // inactive grey
  // Sent and not posted, so the frame is already destroyed when the call returns and mini must not
  // be used again.
  mini->SendMessage(WM_CLOSE);
  EXPECT_TRUE(deleted);
}

}  // namespace
