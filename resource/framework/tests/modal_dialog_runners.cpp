// The modal runners and the program's dialog classes, run for real headless: what each nesting level
// switches off while its dialog runs and puts back afterwards, the dialog template property, the
// placement over the owner, and the modal and page classes driven by injected keys.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kernel.h"
#include "platform/classlib/tests/dialog_template.h"
#include "platform/components/iconbar/orxicn05.h"
#include "resource/framework/dialogs.h"
#include "resource/framework/messagedialog.h"
#include "user/testing.h"
#include "utils/message.h"
#include "utils/propatoms.h"
#include "utils/resource_ids.h"

namespace {

using velqtest::kButton;
using velqtest::kEdit;
using velqtest::TemplateBuilder;

// Builds a frame holding a view and a drawing window, plus a picker, a panel and an icon bar
// manager, and hands them to the runners through a DialogHost. A runner test leaves a callback in
// g_onInit and starts a dialog on LookingProc; the callback records what is switched off while the
// dialog's loop runs, the dialog ends, and the test looks again at what was put back. The later
// tests drive the dialog classes through DoModal with injected keys. The windows and the bar
// message log are globals because window procedures and host functions without captures need them,
// so SetUp and TearDown renew them.
HGLOBAL OkCancelTemplate(DWORD extraStyle = 0) {
  return TemplateBuilder(WS_POPUP | WS_CAPTION | DS_MODALFRAME | extraStyle, 160, 60, "Test")
      .Add(BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 40, 40, 14, IDOK, kButton, "OK")
      .Add(BS_PUSHBUTTON | WS_TABSTOP, 60, 40, 40, 14, IDCANCEL, kButton, "Cancel")
      .Handle();
}

// ---- The program's windows the runners switch --------------------------------------------------

struct Program {
  HWND frame = nullptr;
  HWND view = nullptr;
  HWND drawing = nullptr;
  HWND picker = nullptr;
  HWND panel = nullptr;
  HWND manager = nullptr;
  WPARAM mainBarId = 0;
  WPARAM drawingBarId = 0;
};
Program g_program;
std::vector<std::pair<UINT, WPARAM>> g_barMessages;

// Logs the switch requests in the order they arrive and answers 1, because a bar is switched on
// again only if its manager answered the request to switch it off.
LRESULT CALLBACK ManagerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kIcnEnableBar || msg == kIcnDisableBar) {
    g_barMessages.emplace_back(msg, wParam);
    return 1;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Any bar other than kMainIconBar gets the drawing id. An id of 0 makes the lookup fail, which is
// how a test plays a manager that does not know a bar.
BOOL IconBarOf(int bar, HWND* manager, WPARAM* barId) {
  *manager = g_program.manager;
  *barId = bar == kMainIconBar ? g_program.mainBarId : g_program.drawingBarId;
  return *barId != 0;
}

HWND Top(const char* title, int x, int y, int cx, int cy) {
  return CreateWindow("VelqRunnerTop", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, cx, cy, nullptr,
                      nullptr, nullptr, nullptr);
}

// What one dialog saw while it was up.
struct Seen {
  BOOL frame = FALSE;
  BOOL panel = FALSE;
  BOOL picker = FALSE;
  UINT_PTR templateProperty = 0;
};

// Runs on kLookMessage, not inside WM_INITDIALOG, and serves one dialog: LookingProc clears it
// before calling it.
std::function<void(HWND)> g_onInit;

// GetProp gives null when the frame has no such property, so 0 means that no template id is
// recorded.
UINT_PTR FrameTemplateProperty() {
  return reinterpret_cast<UINT_PTR>(GetProp(g_program.frame, PropertyAtomName(kDialogTemplateAtom)));
}

// The values are listed in the order of the fields of Seen; reordering either one alone would mix
// up the windows without a compile error.
Seen Look() {
  return Seen{IsWindowEnabled(g_program.frame), IsWindowEnabled(g_program.panel),
              IsWindowEnabled(g_program.picker), FrameTemplateProperty()};
}

// What the runner alone switched off: the frame as WM_INITDIALOG finds it, before the system's loop
// disables the owner.
BOOL g_frameAtInit = TRUE;
constexpr UINT kLookMessage = WM_USER + 77;

// Once the dialog's own loop runs, the test's look, then the dialog ends with 42.
INT_PTR CALLBACK LookingProc(HWND dialog, UINT msg, WPARAM, LPARAM) {
  if (msg == WM_INITDIALOG) {
    g_frameAtInit = IsWindowEnabled(g_program.frame);
    // Posted rather than sent, so it is handled after WM_INITDIALOG has returned and the loop has
    // started. A look taken here directly would miss the owner being disabled.
    PostMessage(dialog, kLookMessage, 0, 0);
    return TRUE;
  }
  if (msg != kLookMessage) return FALSE;
  if (g_onInit) {
    // The callback is copied out and the global cleared before the call, because the callback may
    // itself set g_onInit for a nested dialog. Assigning to the global while it was still running
    // would destroy the function being executed.
    auto look = g_onInit;
    g_onInit = nullptr;
    look(dialog);
  }
  // 42 differs from IDOK, IDCANCEL, 0 and the failure answer -1, so a test that gets it knows the
  // dialog ended here.
  EndDialog(dialog, 42);
  return TRUE;
}

class RunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UserSetFakeClock(true);
    PropertyAtoms = CreatePropertyAtoms();
    ASSERT_NE(PropertyAtoms, nullptr);
    WNDCLASS wc{};
    // One WNDCLASS is filled once and registered under two names, with the procedure and the name
    // changed in between. The results are not checked: from the second test on the names are
    // already taken and the first registration keeps serving.
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "VelqRunnerTop";
    RegisterClass(&wc);
    wc.lpfnWndProc = ManagerProc;
    wc.lpszClassName = "VelqRunnerManager";
    RegisterClass(&wc);
    g_program.frame = Top("Frame", 0, 0, 600, 400);
    // The view lies in the frame and the drawing window in the view, which gives three different
    // owners whose top-level window is the frame.
    g_program.view = CreateWindow("VelqRunnerTop", "View", WS_CHILD | WS_VISIBLE, 10, 10, 300, 200,
                                  g_program.frame, nullptr, nullptr, nullptr);
    g_program.drawing = CreateWindow("VelqRunnerTop", "Drawing", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100,
                                     g_program.view, nullptr, nullptr, nullptr);
    g_program.picker = Top("Picker", 400, 300, 100, 100);
    g_program.panel = Top("Panel", 500, 300, 100, 100);
    g_program.manager =
        CreateWindow("VelqRunnerManager", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    // Two different nonzero ids, so the message log shows which bar was addressed and IconBarOf
    // succeeds for both.
    g_program.mainBarId = 7;
    g_program.drawingBarId = 9;
    DialogHost host;
    host.mainFrame = [] { return g_program.frame; };
    host.activeViewWindow = [] { return g_program.view; };
    host.drawingWindow = [] { return g_program.drawing; };
    host.fieldPicker = [] { return g_program.picker; };
    host.propertiesPanel = [] { return g_program.panel; };
    host.iconBar = IconBarOf;
    SetDialogHost(&host);
    g_barMessages.clear();
    // A top-level window outside the frame's tree. With it as owner the system's dialog loop does
    // not touch the frame, so a disabled frame is the runner's doing.
    other_ = Top("Other", 100, 100, 200, 150);
    UserPumpUntilIdle();
  }
  void TearDown() override {
    g_onInit = nullptr;
    // The host is taken away before the windows it hands out are destroyed. The view and the
    // drawing window are not in the list below because they go with the frame, their ancestor.
    SetDialogHost(nullptr);
    for (HWND w : {other_, g_program.manager, g_program.panel, g_program.picker, g_program.frame})
      DestroyWindow(w);
    g_program = Program{};
    UserPumpUntilIdle();
    DeletePropertyAtoms(PropertyAtoms);
    PropertyAtoms = nullptr;
  }
  void ExpectAllEnabled() {
    EXPECT_TRUE(IsWindowEnabled(g_program.frame));
    EXPECT_TRUE(IsWindowEnabled(g_program.panel));
    EXPECT_TRUE(IsWindowEnabled(g_program.picker));
  }
  HWND other_ = nullptr;
};

// The memory template stays the caller's: it is freed after the runner returns, when no dialog
// uses it any more.
INT_PTR RunOk(HWND owner) {
  HGLOBAL h = OkCancelTemplate();
  INT_PTR r = RunDialogBoxIndirect(GetModuleHandle(nullptr), h, owner, LookingProc);
  GlobalFree(h);
  return r;
}

// With an owner inside the frame's tree the runner leaves the frame to the dialog manager, which
// disables the owner's top-level window. With an unrelated owner the runner has to switch the
// frame off itself, and this shows already at WM_INITDIALOG.
TEST_F(RunnerTest, OwnersDecideWhetherTheFrameIsSwitchedOff) {
  struct Case {
    const char* name;
    HWND Program::*owner;  // null member: the other top-level window
    bool frameOffAtInit;   // by the runner (the system's loop disables the owner later)
  };
  const Case cases[] = {
      {"frame", &Program::frame, false},
      {"view", &Program::view, false},
      {"drawing window", &Program::drawing, false},
      {"other window", nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND owner = c.owner != nullptr ? g_program.*(c.owner) : other_;
    Seen seen;
    g_onInit = [&](HWND) { seen = Look(); };
    EXPECT_EQ(RunOk(owner), 42);
    EXPECT_EQ(g_frameAtInit, c.frameOffAtInit ? FALSE : TRUE);
    // By the time of the posted look the frame is off in all four cases, through the dialog
    // manager in the first three and through the runner in the last.
    EXPECT_FALSE(seen.frame);
    EXPECT_FALSE(seen.panel);
    EXPECT_FALSE(seen.picker);
    ExpectAllEnabled();
  }
  // Both bars were switched off and, having answered, on again: drawing tools first on the way back.
  const std::vector<std::pair<UINT, WPARAM>> once = {
      {kIcnDisableBar, 7}, {kIcnDisableBar, 9}, {kIcnEnableBar, 9}, {kIcnEnableBar, 7}};
  // Four runs with four messages each make 16. The order is compared for the first run alone,
  // since std::equal walks just the length of once.
  ASSERT_EQ(g_barMessages.size(), 4 * once.size());
  EXPECT_TRUE(std::equal(once.begin(), once.end(), g_barMessages.begin()));
}

// The runner puts back the state it found instead of simply enabling: a frame that was off before
// the dialog is still off after it, while the panel, which was on, comes back.
TEST_F(RunnerTest, AFrameDisabledBeforeStaysDisabled) {
  EnableWindow(g_program.frame, FALSE);
  EXPECT_EQ(RunOk(other_), 42);
  EXPECT_FALSE(IsWindowEnabled(g_program.frame));
  EXPECT_TRUE(IsWindowEnabled(g_program.panel));
}

TEST_F(RunnerTest, NestedDialogsRestoreWhatEachLevelFound) {
  std::vector<Seen> inner;
  Seen outerBefore, outerAfter;
  // Each starts as the opposite of what is expected, so a callback that never ran makes the test
  // fail.
  BOOL outerEnabledInside = TRUE, outerEnabledAfter = FALSE, otherEnabledInside = TRUE;
  g_onInit = [&](HWND outer) {
    outerBefore = Look();
    g_onInit = [&](HWND) {
      inner.push_back(Look());
      outerEnabledInside = IsWindowEnabled(outer);
      otherEnabledInside = IsWindowEnabled(other_);
    };
    // This call blocks inside the outer dialog's look message until the inner dialog has ended, so
    // outerAfter below shows the state that the inner level left behind.
    EXPECT_EQ(RunModalDialog(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDD_MESSAGE_OK_CANCEL), outer,
                             LookingProc, 0),
              42);
    outerAfter = Look();
    outerEnabledAfter = IsWindowEnabled(outer);
  };
  ASSERT_TRUE(InstallMessageDialogs());
  EXPECT_EQ(RunDialogBox(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDD_MESSAGE_OK), other_, LookingProc), 42);
  ASSERT_EQ(inner.size(), 1u);
  // The outer dialog belongs to another window: the frame is off for both levels.
  EXPECT_FALSE(outerBefore.frame);
  EXPECT_EQ(outerBefore.templateProperty, IDD_MESSAGE_OK);
  EXPECT_FALSE(inner[0].frame);
  EXPECT_FALSE(inner[0].panel);
  EXPECT_FALSE(inner[0].picker);
  EXPECT_EQ(inner[0].templateProperty, IDD_MESSAGE_OK_CANCEL);
  // The two windows are off for different reasons: the outer dialog as the owner of the inner one,
  // the other window because the outer dialog, still running, is owned by it.
  EXPECT_FALSE(outerEnabledInside);
  EXPECT_FALSE(otherEnabledInside);
  // Back in the outer dialog: still off as the outer level found it, its template id back.
  EXPECT_FALSE(outerAfter.frame);
  EXPECT_FALSE(outerAfter.panel);
  EXPECT_FALSE(outerAfter.picker);
  EXPECT_EQ(outerAfter.templateProperty, IDD_MESSAGE_OK);
  EXPECT_TRUE(outerEnabledAfter);
  ExpectAllEnabled();
  // With no earlier dialog the property keeps the last one's id.
  EXPECT_EQ(FrameTemplateProperty(), IDD_MESSAGE_OK);
  EXPECT_TRUE(IsWindowEnabled(other_));
  SetMessageDialogRunner(nullptr);
}

TEST_F(RunnerTest, IndirectRunnersLeaveTheTemplatePropertyAlone) {
  // A planted value tells leaving the property alone apart from clearing it. A template given by
  // handle has no resource number that could be recorded.
  SetProp(g_program.frame, PropertyAtomName(kDialogTemplateAtom), reinterpret_cast<HANDLE>(1234));
  Seen seen;
  g_onInit = [&](HWND) { seen = Look(); };
  HGLOBAL h = OkCancelTemplate();
  EXPECT_EQ(RunModalDialogIndirect(GetModuleHandle(nullptr), h, other_, LookingProc, 0), 42);
  GlobalFree(h);
  EXPECT_EQ(seen.templateProperty, 1234u);
  EXPECT_EQ(FrameTemplateProperty(), 1234u);
}

// Both ways to fail, a number without a template and a null handle, answer -1 after the switches
// were already thrown, so the restoring must also happen when no dialog ever appeared.
TEST_F(RunnerTest, AFailedStartRestoresEverySwitch) {
  EnableWindow(g_program.picker, FALSE);  // already off: must stay off
  EXPECT_EQ(RunDialogBox(GetModuleHandle(nullptr), MAKEINTRESOURCE(31999), other_, LookingProc), -1);
  EXPECT_TRUE(IsWindowEnabled(g_program.frame));
  EXPECT_TRUE(IsWindowEnabled(g_program.panel));
  EXPECT_FALSE(IsWindowEnabled(g_program.picker));
  EXPECT_EQ(RunDialogBoxIndirect(GetModuleHandle(nullptr), nullptr, other_, LookingProc), -1);
  EXPECT_TRUE(IsWindowEnabled(g_program.frame));
  EXPECT_TRUE(IsWindowEnabled(g_program.panel));
}

TEST_F(RunnerTest, OnlyBarsThatAnsweredAreSwitchedOnAgain) {
  // With the id at 0 IconBarOf answers FALSE and no message is sent for the drawing bar. A run
  // therefore leaves two messages instead of four, and the direct call further down answers 0 and
  // adds none.
  g_program.drawingBarId = 0;  // the manager does not know the drawing tools
  EXPECT_EQ(RunOk(other_), 42);
  const std::vector<std::pair<UINT, WPARAM>> expected = {{kIcnDisableBar, 7}, {kIcnEnableBar, 7}};
  EXPECT_EQ(g_barMessages, expected);
  EXPECT_EQ(EnableIconBar(2, FALSE), 0);
  EXPECT_EQ(g_barMessages.size(), 2u);
}

// The answer is the state before the call: on gives TRUE, the second switch-off finds it off and
// gives FALSE, and switching it on again still answers FALSE. Without a host there is no panel to
// ask, and both switches answer 0.
TEST_F(RunnerTest, ThePanelSwitchAnswersItsFormerState) {
  EXPECT_TRUE(EnablePropertiesPanel(FALSE));
  EXPECT_FALSE(EnablePropertiesPanel(FALSE));
  EXPECT_FALSE(EnablePropertiesPanel(TRUE));
  EXPECT_TRUE(IsWindowEnabled(g_program.panel));
  SetDialogHost(nullptr);
  EXPECT_FALSE(EnablePropertiesPanel(TRUE));
  EXPECT_EQ(EnableIconBar(kMainIconBar, FALSE), 0);
}

// The four runners sit on the consecutive numbers 190 to 193; the next number yields null instead
// of a neighbouring function.
TEST_F(RunnerTest, OrdinalsNameTheRunners) {
  EXPECT_EQ(ModalRunnerByOrdinal(190), reinterpret_cast<void*>(&RunDialogBox));
  EXPECT_EQ(ModalRunnerByOrdinal(191), reinterpret_cast<void*>(&RunModalDialog));
  EXPECT_EQ(ModalRunnerByOrdinal(192), reinterpret_cast<void*>(&RunDialogBoxIndirect));
  EXPECT_EQ(ModalRunnerByOrdinal(193), reinterpret_cast<void*>(&RunModalDialogIndirect));
  EXPECT_EQ(ModalRunnerByOrdinal(194), nullptr);
}

TEST_F(RunnerTest, MessageDialogsRunThroughTheRunners) {
  ASSERT_TRUE(InstallMessageDialogs());
  ShowMemoryMessage(kMemoryMessagePrepare);
  SetActiveWindow(other_);
  UserPumpUntilIdle();
  // Headless with nothing typed, the message is answered as Esc would answer it.
  EXPECT_EQ(ShowMessageText(32772, kMessageYesNo, "Go on?"), kAnswerNo);
  EXPECT_EQ(FrameTemplateProperty(), IDD_MESSAGE_YES_NO);
  // Two bars off and two on again: the four messages of exactly one trip through a runner, which
  // shows that the message dialog did not bypass it.
  EXPECT_EQ(g_barMessages.size(), 4u);
  ExpectAllEnabled();
  SetMessageDialogRunner(nullptr);
}

// ---- Placement ---------------------------------------------------------------------------------

TEST_F(RunnerTest, CentredOverTheOwnerAndKeptOnTheDesktop) {
  RECT desktop{};
  GetWindowRect(GetDesktopWindow(), &desktop);
  const int dw = desktop.right, dh = desktop.bottom;
  struct Case {
    const char* name;
    RECT owner;  // a top-level owner there (empty: none)
    SIZE size;
    POINT expected;
  };
  // Worked for the first row: the owner's centre is 200, 200, so a window of 100 by 50 goes to
  // 150, 175. In the second row the centre is -50 and the left side would be -150, which is moved
  // to 0. In the last row both directions are too large by 6: across, the right edge has the last
  // word and gives -6; down, the top edge has it and gives 0.
  const Case cases[] = {
      {"centred", {100, 100, 300, 300}, {100, 50}, {150, 175}},
      {"left edge", {-200, 100, 100, 300}, {200, 50}, {0, 175}},
      {"bottom edge", {100, dh - 50, 300, dh + 50}, {100, 200}, {150, dh - 200}},
      {"right edge", {dw - 50, 100, dw + 150, 300}, {300, 50}, {dw - 300, 175}},
      {"no owner", {0, 0, 0, 0}, {100, 50}, {(dw - 100) / 2, (dh - 50) / 2}},
      {"larger than the desktop", {100, 100, 300, 300}, {dw + 6, dh + 6}, {-6, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND owner = nullptr;
    // The empty rectangle of the "no owner" row leaves owner null, and the window is then centred
    // on the desktop.
    if (c.owner.right > c.owner.left)
      owner =
          Top("Owner", c.owner.left, c.owner.top, c.owner.right - c.owner.left, c.owner.bottom - c.owner.top);
    // It starts at 5, 5, a corner that no row expects, so a window that was not moved fails.
    HWND w = Top("Placed", 5, 5, c.size.cx, c.size.cy);
    CenterWindowOnOwner(w, owner, FALSE);
    RECT rc{};
    GetWindowRect(w, &rc);
    EXPECT_EQ(rc.left, c.expected.x);
    EXPECT_EQ(rc.top, c.expected.y);
    EXPECT_EQ(rc.right - rc.left, c.size.cx);
    DestroyWindow(w);
    if (owner != nullptr) DestroyWindow(owner);
  }
}

// The child lacks WS_VISIBLE, so its parent is used for the centring. The parent lies at 100, 100
// with a size of 200 by 150, which puts a window of 100 by 50 at 150, 150.
TEST_F(RunnerTest, AnInvisibleOwnerGivesWayToItsParent) {
  HWND child =
      CreateWindow("VelqRunnerTop", "Hidden", WS_CHILD, 0, 0, 10, 10, other_, nullptr, nullptr, nullptr);
  HWND w = Top("Placed", 5, 5, 100, 50);
  CenterWindowOnOwner(w, child, FALSE);
  RECT owner{}, rc{};
  GetWindowRect(other_, &owner);
  GetWindowRect(w, &rc);
  EXPECT_EQ(rc.left, (owner.left + owner.right - 100) / 2);
  EXPECT_EQ(rc.top, (owner.top + owner.bottom - 50) / 2);
  DestroyWindow(w);
}

// ---- The dialog classes ------------------------------------------------------------------------

void Key(UINT vk) {
  UserInjectKey(vk, true);
  UserInjectKey(vk, false);
}

class OkDialog : public RModalDialog {
 public:
  // The template number is 0 because the dialog comes from memory. The handle stays the caller's
  // and must remain valid until DoModal has returned.
  OkDialog(HGLOBAL h, HWND owner) : RModalDialog(0, owner) { SetTemplateHandle(h); }
  BOOL OnInitDialog() override {
    inited = true;
    seenPanel = ::IsWindowEnabled(g_program.panel);
    // The key is injected before the dialog's loop runs and waits there. The loop then turns
    // Return into a press of the default button, OK, which arrives in OnOK.
    Key(VK_RETURN);
    return RModalDialog::OnInitDialog();
  }
  void OnOK() override {
    okPressed = true;
    RModalDialog::OnOK();
  }
  bool inited = false;
  bool okPressed = false;
  BOOL seenPanel = TRUE;
};

// After DoModal the object no longer refers to a window, so it can go out of scope without one.
// The panel, seen from OnInitDialog, proves that DoModal went through a runner.
TEST_F(RunnerTest, AModalDialogObjectRunsThroughTheRunnerAndLetsGoOfItsWindow) {
  HGLOBAL h = OkCancelTemplate();
  OkDialog dlg(h, other_);
  EXPECT_EQ(dlg.m_parent, CWnd::FromHandle(other_));
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_TRUE(dlg.inited);
  EXPECT_TRUE(dlg.okPressed);
  EXPECT_FALSE(dlg.seenPanel);
  EXPECT_EQ(dlg.m_hWnd, nullptr);
  ExpectAllEnabled();
  EXPECT_TRUE(dlg.IsKindOf(RUNTIME_CLASS(RDialog)));
  EXPECT_STREQ(dlg.GetRuntimeClass()->m_lpszClassName, "RModalDialog");
  GlobalFree(h);
}

// A dialog built from a number keeps it as a resource name and has no handle, the reverse of one
// built from memory. Only the numbered kind leaves its id on the frame.
TEST_F(RunnerTest, AModalDialogFromANumberedTemplateNamesItOnTheFrame) {
  ASSERT_TRUE(InstallMessageDialogs());
  RModalDialog dlg(IDD_MESSAGE_OK_CANCEL, other_);
  EXPECT_EQ(dlg.m_template, MAKEINTRESOURCE(IDD_MESSAGE_OK_CANCEL));
  EXPECT_EQ(dlg.m_templateHandle, nullptr);
  // Nothing typed: the dialog manager's Cancel ends it.
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(FrameTemplateProperty(), IDD_MESSAGE_OK_CANCEL);
  EXPECT_EQ(dlg.m_hWnd, nullptr);
  ExpectAllEnabled();
  SetMessageDialogRunner(nullptr);
}

TEST(DialogClassRecords, NamesSchemasAndBases) {
  struct Case {
    CRuntimeClass* cls;
    const char* name;
    const char* base;
  };
  const Case cases[] = {{RUNTIME_CLASS(RDialog), "RDialog", "CDialog"},
                        {RUNTIME_CLASS(RModalDialog), "RModalDialog", "RDialog"},
                        {RUNTIME_CLASS(RSubDialog), "RSubDialog", "RDialog"},
                        {RUNTIME_CLASS(RSuperDialog), "RSuperDialog", "RDialog"}};
  for (const Case& c : cases) {
    EXPECT_STREQ(c.cls->m_lpszClassName, c.name);
    // kNoSchema together with the null creation function means that these classes carry type
    // information for IsKindOf but can be neither serialized nor created from their record.
    EXPECT_EQ(c.cls->m_wSchema, kNoSchema);
    EXPECT_STREQ(c.cls->m_pBaseClass->m_lpszClassName, c.base);
    EXPECT_EQ(c.cls->m_pfnCreateObject, nullptr);
  }
}

// A host with one page holding an edit box; keys typed in the page reach the host's OK and Cancel.
constexpr int kPageId = 300;
constexpr int kPageEdit = 301;

class Page : public RSubDialog {
 public:
  Page() = default;
};

// A host built from a memory template that makes its page in OnInitDialog and then types the given
// keys. Both template handles are borrowed and must outlive DoModal.
class Host : public RSuperDialog {
 public:
  Host(HGLOBAL host, HGLOBAL pageTemplate, std::vector<UINT> keys)
      : RSuperDialog(0), pageTemplate_(pageTemplate), keys_(std::move(keys)) {
    // The base was given template number 0; clearing the name and setting the handle makes DoModal
    // work from memory.
    m_lpszTemplateName = nullptr;
    m_hDialogTemplate = host;
  }
  BOOL OnInitDialog() override {
    // The base goes first, so that the host is set up before the look and before the page becomes
    // its child.
    BOOL answer = RSuperDialog::OnInitDialog();
    seen = Look();
    ownerEnabled = ::IsWindowEnabled(::GetParent(m_hWnd));
    pageMade = page.CreateIndirect(pageTemplate_, this) != FALSE;
    // The focus moves to the page's edit box before the keys are injected. They therefore start in
    // the page and have to find their way to the host's buttons, which is what the test is about.
    if (pageMade) {
      ::SetWindowLong(page.m_hWnd, GWL_ID, kPageId);
      ::SetFocus(::GetDlgItem(page.m_hWnd, kPageEdit));
    }
    for (UINT vk : keys_) Key(vk);
    return answer;
  }
  void OnOK() override {
    okPressed = true;
    RSuperDialog::OnOK();
  }
  Page page;
  Seen seen;
  BOOL ownerEnabled = TRUE;
  bool pageMade = false;
  bool okPressed = false;

 private:
  HGLOBAL pageTemplate_;
  std::vector<UINT> keys_;
};

// WS_CHILD without a caption places the page inside the host, and DS_CONTROL lets its controls
// take part in the keyboard handling of the surrounding dialog.
HGLOBAL PageTemplate() {
  return TemplateBuilder(WS_CHILD | WS_VISIBLE | DS_CONTROL, 100, 30, "")
      .Add(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 5, 5, 80, 12, kPageEdit, kEdit, "")
      .Handle();
}

// Return in the page's edit box must reach the host's default button and so OnOK; Esc must end the
// host with IDCANCEL without passing OnOK.
TEST_F(RunnerTest, KeysInAPageEndTheHostThroughItsOwnButtons) {
  struct Case {
    UINT key;
    int result;
    bool ok;
  };
  for (const Case& c : {Case{VK_RETURN, IDOK, true}, Case{VK_ESCAPE, IDCANCEL, false}}) {
    SCOPED_TRACE(c.key);
    HGLOBAL hostTemplate = OkCancelTemplate(WS_VISIBLE);
    HGLOBAL pageTemplate = PageTemplate();
    // Made on the heap so that the test can delete the object at a chosen moment and check that
    // its window goes with it.
    auto* host = new Host(hostTemplate, pageTemplate, {c.key});
    // The constructor of Host takes no owner, so it is set in the member before DoModal reads it.
    host->m_pParentWnd = CWnd::FromHandle(other_);
    EXPECT_EQ(host->DoModal(), c.result);
    EXPECT_TRUE(host->pageMade);
    EXPECT_EQ(host->okPressed, c.ok);
    EXPECT_FALSE(host->seen.panel);
    EXPECT_FALSE(host->seen.picker);
    EXPECT_FALSE(host->ownerEnabled);
    EXPECT_EQ(host->m_endFlag, 1);
    // Ended but not destroyed: the window stays until the object goes, switching nothing off.
    EXPECT_TRUE(IsWindow(host->m_hWnd));
    EXPECT_TRUE(IsWindowEnabled(other_));
    ExpectAllEnabled();
    // The handle is copied because the object that holds it is gone when IsWindow is asked.
    HWND hostWindow = host->m_hWnd;
    delete host;
    EXPECT_FALSE(IsWindow(hostWindow));
    GlobalFree(hostTemplate);
    GlobalFree(pageTemplate);
    UserPumpUntilIdle();
  }
}

// The window vanishes under a running DoModal without any call that ends the dialog. DoModal must
// notice this, answer 0, and still undo its switches.
TEST_F(RunnerTest, AHostWhoseWindowIsDestroyedStillPutsEverythingBack) {
  class Doomed : public RSuperDialog {
   public:
    explicit Doomed(HGLOBAL h) : RSuperDialog(0) {
      m_lpszTemplateName = nullptr;
      m_hDialogTemplate = h;
    }
    BOOL OnInitDialog() override {
      BOOL answer = RSuperDialog::OnInitDialog();
      ::PostMessage(m_hWnd, WM_CLOSE, 0, 0);
      // The WM_CLOSE posted above waits until the host's loop is running, so the destruction
      // happens in the middle of the loop and not during the start.
      return answer;
    }
    void OnCancel() override {}  // Esc and the headless end do nothing: only the destruction ends it
    // WM_CLOSE is caught before the base sees it, since a dialog's usual handling turns it into
    // Cancel, and OnCancel here does nothing.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      if (message == WM_CLOSE) {
        ::DestroyWindow(m_hWnd);
        return 0;
      }
      return RSuperDialog::WindowProc(message, wParam, lParam);
    }
  };
  HGLOBAL h = OkCancelTemplate(WS_VISIBLE);
  Doomed dlg(h);
  dlg.m_pParentWnd = CWnd::FromHandle(other_);
  EXPECT_EQ(dlg.DoModal(), 0);
  EXPECT_EQ(dlg.m_hWnd, nullptr);
  ExpectAllEnabled();
  EXPECT_TRUE(IsWindowEnabled(other_));
  GlobalFree(h);
}

TEST_F(RunnerTest, APageAsksItsHostForColoursOfWindowsNotItsOwn) {
  // The host answers every colour request with a brush of its own.
  static HBRUSH hostBrush = CreateSolidBrush(RGB(1, 2, 3));
  HGLOBAL pageTemplate = PageTemplate();
  HGLOBAL hostTemplate = OkCancelTemplate();
  RDialog host;
  ASSERT_TRUE(host.CreateIndirect(hostTemplate, CWnd::FromHandle(other_)));
  // The host is plain; a colour request it gets goes to its default: record what reaches it.
  static LPARAM asked = 0;
  static WNDPROC before = nullptr;
  // The old procedure is kept because the replacement passes it everything except WM_CTLCOLORBTN.
  before = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(host.m_hWnd, GWL_WNDPROC,
                       reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                         if (m == WM_CTLCOLORBTN) {
                           asked = lp;
                           return reinterpret_cast<LRESULT>(hostBrush);
                         }
                         return CallWindowProc(before, w, m, wp, lp);
                       })));
  Page page;
  ASSERT_TRUE(page.CreateIndirect(pageTemplate, &host));
  // A button of the host, not of the page: the page finds that the window is not its own and
  // passes the question on with the same window handle.
  HWND hostButton = GetDlgItem(host.m_hWnd, IDOK);
  HDC dc = GetDC(page.m_hWnd);
  auto answer = reinterpret_cast<HBRUSH>(SendMessage(
      page.m_hWnd, WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hostButton)));
  EXPECT_EQ(answer, hostBrush);
  EXPECT_EQ(asked, reinterpret_cast<LPARAM>(hostButton));
  // For its own edit box the library's colour answers first.
  asked = 0;
  HWND edit = GetDlgItem(page.m_hWnd, kPageEdit);
  answer = reinterpret_cast<HBRUSH>(
      SendMessage(page.m_hWnd, WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit)));
  EXPECT_NE(answer, nullptr);
  // asked was reset before the second request, so 0 means that this one never reached the host.
  EXPECT_EQ(asked, 0);
  ReleaseDC(page.m_hWnd, dc);
  // The page goes before its host, and the host gets its former procedure back before it is
  // destroyed.
  page.DestroyWindow();
  SetWindowLongPtr(host.m_hWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(before));
  host.DestroyWindow();
  GlobalFree(pageTemplate);
  GlobalFree(hostTemplate);
}

}  // namespace
