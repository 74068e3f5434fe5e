// Top-level windows as desktop windows of their own, against a backend that records what it is told
// and stands in for the desktop's events: what each desktop window is (kind, place, shown part,
// owner, title, limits, icon), that each draws into a surface of its own, and that the desktop's
// moves, sizes, states, closes, focus and mouse reach the windows as the messages a program expects.
#include <cairo.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "display.h"
#include "platform/user/control_private.h"
#include "platform/user/tests/user_test_support.h"

using namespace usertest;

namespace {

struct Update {
  DisplayWindowId id;
  DisplayWindowSpec spec;
  bool place;
};

class RecordingBackend : public DisplayBackend {
 public:
  void Present(cairo_surface_t*, const RECT&) override {}
  bool WaitEvents(int) override { return false; }
  bool HasWindows() const override { return true; }
  void UpdateWindow(DisplayWindowId id, const DisplayWindowSpec& spec, bool place) override {
    updates.push_back({id, spec, place});
  }
  void RemoveWindow(DisplayWindowId id) override { removed.push_back(id); }
  void PresentWindow(DisplayWindowId id, cairo_surface_t*, const DisplayWindowSpec&) override {
    presented.push_back(id);
  }
  void SetWindowIcon(DisplayWindowId id, const std::uint32_t* argb, int width, int height) override {
    icons[id].assign(argb, argb + static_cast<size_t>(width) * height);
  }
  void ActivateWindow(DisplayWindowId id) override { activated.push_back(id); }

  std::vector<Update> updates;
  std::vector<DisplayWindowId> removed;
  std::vector<DisplayWindowId> presented;
  std::vector<DisplayWindowId> activated;
  std::map<DisplayWindowId, std::vector<std::uint32_t>> icons;
};

DisplayWindowId Id(HWND hwnd) {
  return reinterpret_cast<DisplayWindowId>(hwnd);
}

COLORREF PixelAt(cairo_surface_t* s, int x, int y) {
  cairo_surface_flush(s);
  const unsigned char* row =
      cairo_image_surface_get_data(s) + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(s);
  std::uint32_t v;
  std::memcpy(&v, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

// The pixel at a screen point as a window's own surface holds it.
COLORREF WindowPixel(HWND top, int x, int y) {
  const DisplayWindowSpec* spec = DisplayWindowSpecOf(Id(top));
  cairo_surface_t* s = DisplayWindowSurface(Id(top));
  if (!spec || !s) return CLR_INVALID;
  return PixelAt(s, x - spec->window.left, y - spec->window.top);
}

class RealWindowTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    backend_ = new RecordingBackend;
    DisplaySetBackend(backend_);
  }
  void TearDown() override {
    UserTest::TearDown();
    Colours().clear();
    DisplaySetBackend(nullptr);
  }

  // The last thing the backend was told about a window.
  const Update* Last(HWND hwnd) const {
    for (auto it = backend_->updates.rbegin(); it != backend_->updates.rend(); ++it) {
      if (it->id == Id(hwnd)) return &*it;
    }
    return nullptr;
  }

  const DisplayInputSink& Sink() const { return DisplayGetInputSink(); }

  // What the 3.1 borders and caption of a sizable captioned window take: the desktop's stand in.
  static RECT ShownOf(const RECT& window) {
    int bx = GetSystemMetrics(SM_CXFRAME), by = GetSystemMetrics(SM_CYFRAME);
    int caption = GetSystemMetrics(SM_CYCAPTION) - 1;
    return {window.left + bx, window.top + by + caption, window.right - bx, window.bottom - by};
  }

  RecordingBackend* backend_ = nullptr;
};

bool MinimumSize(HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* r) {
  if (msg != WM_GETMINMAXINFO) return false;
  reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {300, 200};
  *r = 0;
  return true;
}

TEST_F(RealWindowTest, AShownFrameIsAFramedDesktopWindowOfItsOwnShownInsideItsBorders) {
  Override() = MinimumSize;
  HWND hidden = Make("hidden", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100);
  HWND frame = Make("Caf\xe9", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 80, 400, 300);
  HWND child = Make("child", WS_CHILD | WS_VISIBLE, 5, 5, 50, 50, frame);
  UserPumpUntilIdle();
  EXPECT_EQ(Last(hidden), nullptr);  // made when first shown
  EXPECT_EQ(Last(child), nullptr);   // inside its top-level window's
  const Update* u = Last(frame);
  ASSERT_NE(u, nullptr);
  RECT window;
  GetWindowRect(frame, &window);
  RECT shown = ShownOf(window);
  EXPECT_EQ(u->spec.kind, DisplayWindowKind::kFramed);
  EXPECT_TRUE(EqualRect(&u->spec.window, &window));
  EXPECT_TRUE(EqualRect(&u->spec.shown, &shown));
  EXPECT_TRUE(u->spec.visible);
  EXPECT_TRUE(u->spec.resizable);
  EXPECT_EQ(u->spec.title, "Caf\xc3\xa9");
  // The program's limit on the window, less what the desktop's frame takes.
  EXPECT_EQ(u->spec.minSize.cx, 300 - (window.right - window.left) + (shown.right - shown.left));
  EXPECT_EQ(u->spec.minSize.cy, 200 - (window.bottom - window.top) + (shown.bottom - shown.top));
  EXPECT_TRUE(u->place);

  // The program's own calls move and title it.
  MoveWindow(frame, 50, 60, 500, 350, TRUE);
  SetWindowText(frame, "Na\xefve");
  u = Last(frame);
  RECT moved = {50, 60, 550, 410};
  EXPECT_TRUE(EqualRect(&u->spec.window, &moved));
  EXPECT_EQ(u->spec.title, "Na\xc3\xafve");
  EXPECT_TRUE(u->place);
  ShowWindow(frame, SW_HIDE);
  EXPECT_FALSE(Last(frame)->spec.visible);
  DestroyWindow(frame);
  ASSERT_FALSE(backend_->removed.empty());
  EXPECT_EQ(backend_->removed.back(), Id(frame));
  EXPECT_EQ(DisplayWindowSurface(Id(frame)), nullptr);
}

TEST_F(RealWindowTest, APassingTitleShowsInTheDesktopsTitleBarUntilTheTextIsSet) {
  HWND frame = Make("Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 80, 400, 300);
  UserShowDesktopTitle(frame, "Opens a file \xab here \xbb");
  EXPECT_EQ(Last(frame)->spec.title, "Opens a file \xc2\xab here \xc2\xbb");
  char text[32];
  GetWindowText(frame, text, sizeof text);
  EXPECT_STREQ(text, "Frame");  // the window's own text stays
  UserShowDesktopTitle(frame, nullptr);
  EXPECT_EQ(Last(frame)->spec.title, "Frame");
  UserShowDesktopTitle(frame, "hint");
  SetWindowText(frame, "Frame");
  EXPECT_EQ(Last(frame)->spec.title, "Frame");
}

TEST_F(RealWindowTest, WindowsWithoutCaptionArePopUpsShownWhole) {
  HWND frame = Make("frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 80, 400, 300);
  HWND combo = CreateWindow("COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 10, 120, 100, frame,
                            nullptr, nullptr, nullptr);
  SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
  SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
  HWND tip = Make("tip", WS_POPUP | WS_BORDER | WS_VISIBLE, 300, 300, 80, 20, frame, 0, kLogClass,
                  WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
  HWND palette = Make("palette", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 600, 80, 200, 120,
                      frame, 0, kLogClass, WS_EX_TOOLWINDOW);
  UserPumpUntilIdle();
  const Update* list = nullptr;
  for (const Update& u : backend_->updates) {
    if (u.id != Id(frame) && u.id != Id(tip) && u.id != Id(palette)) list = &u;
  }
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->spec.kind, DisplayWindowKind::kPopupMenu);
  EXPECT_EQ(list->spec.owner, Id(frame));
  EXPECT_TRUE(EqualRect(&list->spec.shown, &list->spec.window));
  const Update* t = Last(tip);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->spec.kind, DisplayWindowKind::kTooltip);
  EXPECT_TRUE(t->spec.topmost);
  EXPECT_TRUE(EqualRect(&t->spec.shown, &t->spec.window));
  const Update* p = Last(palette);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->spec.kind, DisplayWindowKind::kFramed);
  EXPECT_EQ(p->spec.owner, Id(frame));
  EXPECT_TRUE(p->spec.utility);
  EXPECT_FALSE(p->spec.resizable);
  SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
  EXPECT_FALSE(Last(reinterpret_cast<HWND>(list->id))->spec.visible);
}

// A palette shown beside the window being worked in (SW_SHOWNA, SW_SHOWNOACTIVATE) must not take the
// keyboard as the desktop maps it; shown the ordinary way it may.
TEST_F(RealWindowTest, AWindowShownWithoutActivationAsksTheDesktopNotToFocusIt) {
  HWND frame = Make("frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 80, 400, 300);
  struct Case {
    int show;
    bool focus;
  };
  for (const Case& c : {Case{SW_SHOWNA, false}, Case{SW_SHOWNOACTIVATE, false}, Case{SW_SHOW, true},
                        Case{SW_SHOWNORMAL, true}}) {
    HWND palette =
        Make("palette", WS_OVERLAPPED | WS_CAPTION, 600, 80, 200, 120, frame, 0, kLogClass, WS_EX_TOOLWINDOW);
    ShowWindow(palette, c.show);
    UserPumpUntilIdle();
    const Update* u = Last(palette);
    ASSERT_NE(u, nullptr) << c.show;
    EXPECT_TRUE(u->spec.visible) << c.show;
    EXPECT_EQ(u->spec.focusOnShow, c.focus) << c.show;
    DestroyWindow(palette);
  }
  DestroyWindow(frame);
}

TEST_F(RealWindowTest, EachTopLevelWindowDrawsIntoItsOwnSurfaceWhateverCoversIt) {
  Override() = PaintSolid;
  HWND back = Make("back", WS_POPUP | WS_VISIBLE, 100, 100, 200, 150);
  HWND front = Make("front", WS_POPUP | WS_VISIBLE, 150, 120, 200, 150);
  HWND child = Make("child", WS_CHILD | WS_VISIBLE, 10, 10, 40, 40, back);
  Colours()[back] = RGB(255, 0, 0);
  Colours()[front] = RGB(0, 0, 255);
  Colours()[child] = RGB(0, 255, 0);
  InvalidateRect(back, nullptr, TRUE);
  InvalidateRect(front, nullptr, TRUE);
  InvalidateRect(child, nullptr, TRUE);
  UserPumpUntilIdle();
  // Where the front window lies over it, the back one is still drawn: the desktop stacks them.
  EXPECT_EQ(WindowPixel(back, 200, 200), RGB(255, 0, 0));
  EXPECT_EQ(WindowPixel(front, 200, 200), RGB(0, 0, 255));
  EXPECT_EQ(WindowPixel(back, 115, 115), RGB(0, 255, 0));
  // The screen's surface is nobody's.
  EXPECT_NE(PixelAt(DisplayGetSurface(), 200, 200), RGB(255, 0, 0));
  EXPECT_NE(PixelAt(DisplayGetSurface(), 200, 200), RGB(0, 0, 255));
  // What was drawn was shown.
  EXPECT_NE(std::find(backend_->presented.begin(), backend_->presented.end(), Id(back)),
            backend_->presented.end());
  EXPECT_NE(std::find(backend_->presented.begin(), backend_->presented.end(), Id(front)),
            backend_->presented.end());

  // Moving the front window neither repaints the back one nor itself: each keeps its pixels.
  Log().clear();
  SetWindowPos(front, nullptr, 400, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  UserPumpUntilIdle();
  EXPECT_TRUE(MessagesOf("back", {WM_PAINT}).empty());
  EXPECT_TRUE(MessagesOf("front", {WM_PAINT}).empty());
  EXPECT_EQ(WindowPixel(front, 450, 350), RGB(0, 0, 255));
  // Sizing it gives it a new surface, drawn again.
  SetWindowPos(front, nullptr, 0, 0, 120, 90, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  UserPumpUntilIdle();
  EXPECT_EQ(MessagesOf("front", {WM_PAINT}).size(), 1u);
  EXPECT_EQ(cairo_image_surface_get_width(DisplayWindowSurface(Id(front))), 120);
  EXPECT_EQ(WindowPixel(front, 450, 350), RGB(0, 0, 255));
  // A child moved inside its window repaints what it left there only.
  Log().clear();
  SetWindowPos(child, nullptr, 100, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  UserPumpUntilIdle();
  EXPECT_EQ(WindowPixel(back, 115, 115), RGB(255, 0, 0));
  EXPECT_EQ(WindowPixel(back, 205, 165), RGB(0, 255, 0));
  EXPECT_TRUE(MessagesOf("front", {WM_PAINT}).empty());
}

TEST_F(RealWindowTest, TheDesktopsMovesSizesAndStatesArriveAsTheProgramsMessages) {
  HWND frame = Make("frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 80, 400, 300);
  UserPumpUntilIdle();
  // The desktop put it elsewhere, at another size: WM_MOVE and WM_SIZE follow, nothing is pushed back.
  Log().clear();
  size_t before = backend_->updates.size();
  RECT shown = {200, 150, 700, 500};
  Sink().windowPlaced(Id(frame), shown);
  RECT window;
  GetWindowRect(frame, &window);
  RECT now = ShownOf(window);
  EXPECT_TRUE(EqualRect(&now, &shown));
  RECT client;
  GetClientRect(frame, &client);
  EXPECT_EQ(client.right, 500);
  EXPECT_EQ(client.bottom, 350);
  EXPECT_EQ(MessagesOf("frame", {WM_SIZE}).size(), 1u);
  EXPECT_EQ(MessagesOf("frame", {WM_MOVE}).size(), 1u);
  for (size_t i = before; i < backend_->updates.size(); ++i) EXPECT_FALSE(backend_->updates[i].place);

  // Minimised, maximised, restored and closed through the desktop: the system commands.
  Log().clear();
  Sink().windowState(Id(frame), DisplayWindowState::kMinimized);
  EXPECT_TRUE(IsIconic(frame));
  Sink().windowState(Id(frame), DisplayWindowState::kNormal);
  EXPECT_FALSE(IsIconic(frame));
  GetWindowRect(frame, &now);
  EXPECT_TRUE(EqualRect(&now, &window));
  Sink().windowState(Id(frame), DisplayWindowState::kMaximized);
  EXPECT_TRUE(IsZoomed(frame));
  EXPECT_TRUE(Last(frame)->spec.maximized);
  Sink().windowState(Id(frame), DisplayWindowState::kNormal);
  EXPECT_FALSE(IsZoomed(frame));
  GetWindowRect(frame, &now);
  EXPECT_TRUE(EqualRect(&now, &window));
  std::vector<WPARAM> commands;
  for (const Entry& e : Log()) {
    if (e.window == "frame" && e.msg == WM_SYSCOMMAND) commands.push_back(e.wParam & 0xFFF0);
  }
  EXPECT_EQ(commands, (std::vector<WPARAM>{SC_MINIMIZE, SC_RESTORE, SC_MAXIMIZE, SC_RESTORE}));
  // As an icon the desktop shows it: the layer makes no icon title for it.
  ShowWindow(frame, SW_MINIMIZE);
  int titles = 0;
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
    char cls[32] = "";
    GetClassName(h, cls, sizeof cls);
    if (std::strcmp(cls, "#32772") == 0) ++titles;
  }
  EXPECT_EQ(titles, 0);
  ShowWindow(frame, SW_RESTORE);
  Log().clear();
  Sink().windowClose(Id(frame));
  UserPumpUntilIdle();
  EXPECT_EQ(MessagesOf("frame", {WM_SYSCOMMAND, WM_CLOSE}), (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE}));
  EXPECT_FALSE(IsWindow(frame));
}

TEST_F(RealWindowTest, AModalDialogKeepsTheKeyboardAndTheCloseButtonFromItsOwner) {
  HWND frame = Make("frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 80, 400, 300);
  HWND dialog = Make("dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 150, 150, 200, 100, frame);
  EnableWindow(frame, FALSE);
  UserPumpUntilIdle();
  EXPECT_EQ(GetActiveWindow(), dialog);
  EXPECT_EQ(Last(dialog)->spec.owner, Id(frame));
  backend_->activated.clear();
  Log().clear();
  // The desktop gives the stopped frame the keyboard, or its close button is pressed: the dialog
  // comes forward instead, and the frame hears nothing.
  Sink().windowFocus(Id(frame));
  EXPECT_EQ(GetActiveWindow(), dialog);
  Sink().windowClose(Id(frame));
  UserPumpUntilIdle();
  EXPECT_TRUE(IsWindow(frame));
  EXPECT_TRUE(MessagesOf("frame", {WM_CLOSE, WM_SYSCOMMAND}).empty());
  EXPECT_EQ(backend_->activated, (std::vector<DisplayWindowId>{Id(dialog), Id(dialog)}));
  EnableWindow(frame, TRUE);
  DestroyWindow(dialog);
}

TEST_F(RealWindowTest, KeyboardFocusFollowsTheDesktopsActiveWindow) {
  HWND frame = Make("frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 80, 400, 300);
  HWND edit = Make("edit", WS_CHILD | WS_VISIBLE, 5, 5, 50, 20, frame);
  HWND palette = Make("palette", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 600, 80, 200, 120, frame);
  SetFocus(edit);
  UserPumpUntilIdle();
  EXPECT_EQ(GetActiveWindow(), frame);
  // The layer's own activation brings the desktop window forward.
  EXPECT_FALSE(backend_->activated.empty());
  EXPECT_EQ(backend_->activated.back(), Id(frame));
  Sink().windowFocus(Id(palette));
  EXPECT_EQ(GetActiveWindow(), palette);
  EXPECT_EQ(GetFocus(), palette);
  Sink().windowFocus(Id(frame));
  EXPECT_EQ(GetActiveWindow(), frame);
  // Another program took the keyboard, and gave it back: the focus is where it was.
  SetFocus(edit);
  Log().clear();
  Sink().windowFocus(0);
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(MessagesOf("frame", {WM_ACTIVATEAPP}).size(), 1u);
  Sink().windowFocus(Id(frame));
  EXPECT_EQ(GetActiveWindow(), frame);
  EXPECT_EQ(GetFocus(), edit);
}

TEST_F(RealWindowTest, TheMouseReachesTheWindowTheDesktopHasItOver) {
  HWND back = Make("back", WS_POPUP | WS_VISIBLE, 100, 100, 200, 150);
  HWND front = Make("front", WS_POPUP | WS_VISIBLE, 150, 120, 200, 150);
  UserPumpUntilIdle();
  ASSERT_EQ(WindowFromPoint({200, 200}), front);
  Log().clear();
  // Over the point the layer has the front window on top; the desktop says the back one.
  Sink().windowMouse(Id(back), 200, 200, kMouseLeftDown);
  Sink().windowMouse(Id(back), 200, 200, kMouseLeftUp);
  UserPumpUntilIdle();
  std::vector<UINT> downs = MessagesOf("back", {WM_LBUTTONDOWN});
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_TRUE(MessagesOf("front", {WM_LBUTTONDOWN}).empty());
  for (const Entry& e : Log()) {
    if (e.window == "back" && e.msg == WM_LBUTTONDOWN) {
      EXPECT_EQ(e.lParam, MAKELPARAM(100, 100));
    }
  }
}

TEST_F(RealWindowTest, AltReleasedAfterTheDesktopTookTheKeysOpensNoMenu) {
  HWND frame = Make("frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 80, 400, 300);
  SetFocus(frame);
  UserPumpUntilIdle();
  auto keyMenus = [] {
    int n = 0;
    for (const Entry& e : Log()) {
      if (e.window == "frame" && e.msg == WM_SYSCOMMAND && (e.wParam & 0xFFF0) == SC_KEYMENU) ++n;
    }
    return n;
  };
  Log().clear();
  UserInjectKey(VK_MENU, true);
  Sink().keysTaken();
  UserInjectKey(VK_MENU, false);
  UserPumpUntilIdle();
  EXPECT_EQ(keyMenus(), 0);
  UserInjectKey(VK_MENU, true);
  UserInjectKey(VK_MENU, false);
  UserPumpUntilIdle();
  EXPECT_EQ(keyMenus(), 1);
}

TEST_F(RealWindowTest, ACentredDialogStandsOverItsOwnerAndTheFrameShowsItsClassIcon) {
  WNDCLASS wc{};
  wc.lpfnWndProc = LoggingProc;
  wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
  wc.lpszClassName = "RealWindowIconic";
  ASSERT_TRUE(RegisterClass(&wc));
  HWND frame =
      Make("frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 500, 300, 400, 300, nullptr, 0, "RealWindowIconic");
  UserPumpUntilIdle();
  const std::vector<std::uint32_t>& icon = backend_->icons[Id(frame)];
  ASSERT_EQ(icon.size(), static_cast<size_t>(GetSystemMetrics(SM_CXICON) * GetSystemMetrics(SM_CYICON)));
  EXPECT_NE(std::count_if(icon.begin(), icon.end(), [](std::uint32_t p) { return (p >> 24) == 0xFF; }), 0);
  EXPECT_NE(std::count_if(icon.begin(), icon.end(), [](std::uint32_t p) { return (p >> 24) == 0; }), 0);

  user::DlgTemplateWriter t(WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_CENTER, 0, 0, 100, 50, "Centred", 0, "");
  HWND dialog = CreateDialogIndirect(nullptr, t.Get(), frame, nullptr);
  ASSERT_TRUE(dialog);
  RECT f, d;
  GetWindowRect(frame, &f);
  GetWindowRect(dialog, &d);
  // The middles agree to the pixel (sizes of odd and even widths halve apart).
  EXPECT_LE(std::abs((d.left + d.right) - (f.left + f.right)), 2);
  EXPECT_LE(std::abs((d.top + d.bottom) - (f.top + f.bottom)), 2);
  DestroyWindow(dialog);
  DestroyWindow(frame);
  UnregisterClass("RealWindowIconic", nullptr);
}

struct OfferCase {
  const char* name;
  DWORD style;
  bool owned;
  bool minimizeBox, maximizeBox, closeBox, dialog;
};

class RealWindowOfferTest : public RealWindowTest, public ::testing::WithParamInterface<OfferCase> {};

// The desktop's frame offers what the window's own caption would: a dialog or message box only its
// title and close button, as the desktop's dialog of its owner.
TEST_P(RealWindowOfferTest, TheDesktopsFrameOffersOnlyTheButtonsTheCaptionHas) {
  const OfferCase& c = GetParam();
  HWND owner = c.owned ? Make("owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400) : nullptr;
  HWND hwnd = CreateWindowEx(0, kLogClass, c.name, c.style | WS_VISIBLE, 50, 50, 300, 200, owner, nullptr,
                             nullptr, nullptr);
  UserPumpUntilIdle();
  const Update* u = Last(hwnd);
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->spec.minimizeBox, c.minimizeBox);
  EXPECT_EQ(u->spec.maximizeBox, c.maximizeBox);
  EXPECT_EQ(u->spec.closeBox, c.closeBox);
  EXPECT_EQ(u->spec.dialog, c.dialog);
  DestroyWindow(hwnd);
  if (owner) DestroyWindow(owner);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RealWindowOfferTest,
    ::testing::Values(OfferCase{"Frame", WS_OVERLAPPEDWINDOW, false, true, true, true, false},
                      OfferCase{"Dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, true, false,
                                false, true, true},
                      OfferCase{"Notice", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, false, false,
                                false, true, false},
                      OfferCase{"NoSystemMenu", WS_POPUP | WS_CAPTION, true, false, false, false, true}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// A dialog sized to nothing while another runs (the Welcome dialog under the Open dialog) is
// unmapped on the desktop, not left as a speck with the desktop's frame; sized back it shows again.
TEST_F(RealWindowTest, AWindowSizedToNothingIsHiddenOnTheDesktop) {
  HWND owner = Make("owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400);
  HWND dialog = Make("dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 100, 100, 300, 200, owner);
  UserPumpUntilIdle();
  ASSERT_NE(Last(dialog), nullptr);
  EXPECT_TRUE(Last(dialog)->spec.visible);
  SetWindowPos(dialog, nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
  UserPumpUntilIdle();
  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_FALSE(Last(dialog)->spec.visible);
  SetWindowPos(dialog, nullptr, 100, 100, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
  UserPumpUntilIdle();
  EXPECT_TRUE(Last(dialog)->spec.visible);
  RECT placed = {100, 100, 400, 300};
  EXPECT_TRUE(EqualRect(&Last(dialog)->spec.window, &placed));
  DestroyWindow(dialog);
  DestroyWindow(owner);
}

}  // namespace
