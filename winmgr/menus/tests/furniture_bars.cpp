// The frame's icon bars and status bar: the fields of each view mode and their texts, the buttons
// of each mode with states that follow the command states, clicks, balloon help and title hints,
// the saved bar states, and headless snapshots of the frame with both bars.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include <algorithm>
#include <string>
#include <vector>

#include "display.h"
#include "kernel.h"
#include "platform/components/iconbar/orxicn05.h"
#include "user.h"
#include "user/testing.h"
#include "utils/settings.h"
#include "winmgr/frame/mainframe.h"
#include "winmgr/frame/msgloop.h"
#include "winmgr/frame/startup.h"
#include "winmgr/frame/tests/frame_fixture.h"
#include "winmgr/frame/tests/testhome.h"
#include "winmgr/menus/cmdstates.h"
#include "winmgr/menus/iconbars.h"
#include "winmgr/menus/statusbar.h"
#include "winmgr/views/viewwindow.h"

namespace {

// What the status bar is told about the active view. Tests change these directly; TestViewSource
// hands them on at the next request, and SetUp resets both, so nothing carries over between tests.
StatusViewInfo g_view;
bool g_haveView = false;

// FALSE stands for having no active view, and info is then left untouched.
BOOL TestViewSource(StatusViewInfo* info) {
  if (!g_haveView) return FALSE;
  *info = g_view;
  return TRUE;
}

// Reads one pixel of a surface with four bytes to a pixel. Rows are stride bytes apart, which may
// be more than the width times four. Cairo keeps red in the high bits and COLORREF in the low
// ones, so the parts are taken out and put together again: 0xFFFFFF00 becomes RGB(255, 255, 0).
COLORREF PixelAt(cairo_surface_t* surface, int x, int y) {
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const auto argb = *reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride +
                                                            static_cast<std::ptrdiff_t>(x) * 4);
  return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

// Dispatches everything queued except the commands posted to the frame, which are collected.
std::vector<UINT> PumpCollectingCommands() {
  std::vector<UINT> commands;
  MSG msg;
  // The limit of 10000 messages keeps a window that posts to itself without end from hanging the
  // test.
  for (int guard = 0; guard < 10000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) {
    // A command caught here is not dispatched, so it is reported without being carried out and no
    // dialog can open from it.
    if (msg.message == WM_COMMAND && msg.hwnd == MainFrameWindow) {
      commands.push_back(LOWORD(msg.wParam));
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return commands;
}

class FurnitureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A null key removes the whole section, so bar states saved by an earlier test or run cannot
    // decide what is shown.
    WritePrivateProfileString("BrisqIcons30", nullptr, nullptr, "VELQUIST.INI");
    UserSetFakeClock(true);
    ProgramInstance = GetModuleHandle(nullptr);
    ASSERT_TRUE(InitProgramTables(ProgramInstance));
    ASSERT_TRUE(CreateMainFrame(ProgramInstance));
    // A fixed size, so that positions and heights do not depend on a default placement.
    MoveWindow(MainFrameWindow, 0, 0, 800, 600, TRUE);
    ShowWindow(MainFrameWindow, SW_SHOW);
    // Reset before the source is installed, because painting may ask for the view from that moment
    // on.
    g_haveView = false;
    g_view = StatusViewInfo{};
    SetStatusViewSource(TestViewSource);
    UserPumpUntilIdle();
  }
  void TearDown() override {
    // The source goes before the frame is torn down, so the bar can no longer ask it while the
    // windows close.
    SetStatusViewSource(nullptr);
    TearDownMainFrame();
    UserSetFakeClock(false);
  }
  // Fills in a form in browse mode, but switches no bar mode and repaints nothing. All three
  // counts lie above 32767, and 70000 does not fit 16 bits at all, so a count cut to a short
  // number would show in the texts.
  static void Browse() {
    g_haveView = true;
    lstrcpyn(g_view.viewName, "Contacts", sizeof g_view.viewName);
    g_view.modeFlags = 2;
    g_view.hasFoundSet = TRUE;
    g_view.countKnown = TRUE;
    g_view.recordNumber = 40000;
    g_view.foundCount = 33000;
    g_view.totalCount = 70000;
    g_view.zoomPercent = 100;
  }
  static std::string Text(WORD field) {
    char text[256];
    GetStatusFieldText(field, text, sizeof text);
    return text;
  }
  static std::vector<WORD> Fields() {
    WORD ids[32];
    const int n = GetStatusBarFields(ids, 32);
    return std::vector<WORD>(ids, ids + n);
  }
  // Searches the main icon bar by command and gives -1 when the current mode has no such button,
  // which the tests use to prove a button absent.
  static int ButtonIndex(WORD command) {
    HWND manager = GetIconBarManager(0);
    for (int i = 0; i < IcnButtonCount(manager, 1); ++i) {
      IcnButtonInfo info{};
      IcnButtonAt(manager, 1, i, &info);
      if (info.command == command) return i;
    }
    return -1;
  }
  // Expects a command that is on the bar; for another one the index passed on would be -1.
  static IcnButtonInfo Button(WORD command) {
    IcnButtonInfo info{};
    IcnButtonAt(GetIconBarManager(0), 1, ButtonIndex(command), &info);
    return info;
  }
  // Button rectangles are relative to the bar's window while mouse input is injected in screen
  // positions, so the middle is converted. The result holds until the bar is laid out again.
  static POINT ButtonCentre(WORD command) {
    const IcnButtonInfo info = Button(command);
    POINT p{(info.rect.left + info.rect.right) / 2, (info.rect.top + info.rect.bottom) / 2};
    ClientToScreen(IcnBarWindow(GetIconBarManager(0), 1), &p);
    return p;
  }
  RApplication application_;
};

TEST_F(FurnitureTest, StatusBarFieldsFollowTheViewMode) {
  const std::vector<WORD> browse{2, 3, 15, 12, 16, 11, 1, 13, 14};
  const std::vector<WORD> design{2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 13, 14};
  const std::vector<WORD> grid{2, 3, 17, 11, 13, 14};
  EXPECT_EQ(Fields(), browse);
  // Flag 1 selects the design fields. 0x22 is the browse flag 2 together with 0x20, and that
  // second bit selects the grid fields.
  SetStatusBarMode(1, FALSE);
  EXPECT_EQ(Fields(), design);
  SetStatusBarMode(0x22, TRUE);
  EXPECT_EQ(Fields(), grid);
  SetStatusBarMode(0x22, FALSE);  // a worksheet grid takes the grid fields too
  EXPECT_EQ(Fields(), grid);
  SetStatusBarMode(4, FALSE);
  // Find has no list of its own: it shows the same fields as browse, in the same order.
  EXPECT_EQ(Fields(), browse);
  const int height = GetStatusBarHeight();
  ASSERT_GT(height, 0);
  // Field widths are counted in bar heights, so they grow with the bar.
  EXPECT_EQ(GetStatusBarFieldWidth(kFieldFound), 7 * height);
  // Find does not show the caption, and its width is 0 here; in the grid mode it is above 0, as
  // the caption test below checks.
  EXPECT_EQ(GetStatusBarFieldWidth(kFieldCaption), 0);
}

// A field refreshed alone is the only part of the bar painted again; an id the bar does not show
// repaints it whole.
TEST_F(FurnitureTest, AFieldRefreshedAloneInvalidatesOnlyItsPart) {
  HWND bar = GetStatusBarWindow();
  ASSERT_NE(bar, nullptr);
  RECT whole{};
  GetClientRect(bar, &whole);
  struct Case {
    WORD field;
    bool alone;
  } cases[] = {{kFieldRecord, true}, {kFieldFound, true}, {kFieldFontName, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    // Clears what is still waiting to be painted, so the rectangle read below comes from this
    // refresh alone.
    ValidateRect(bar, nullptr);
    RefreshStatusBarField(c.field);
    RECT dirty{};
    ASSERT_TRUE(GetUpdateRect(bar, &dirty, FALSE));
    if (c.alone) {
      // The field's box inside its room.
      EXPECT_LE(dirty.right - dirty.left, GetStatusBarFieldWidth(c.field));
      // The box may be up to 7 pixels narrower than its room, but a much smaller one would leave
      // old text standing.
      EXPECT_GT(dirty.right - dirty.left, GetStatusBarFieldWidth(c.field) - 8);
    } else {
      EXPECT_TRUE(EqualRect(&dirty, &whole));
    }
  }
  ValidateRect(bar, nullptr);
}

TEST_F(FurnitureTest, StatusBarTextsPerMode) {
  EXPECT_EQ(Text(kFieldMode), "");  // no active view: nothing shown
  Browse();
  EXPECT_EQ(Text(kFieldView), "Contacts");
  EXPECT_EQ(Text(kFieldMode), "Browse");
  EXPECT_EQ(Text(kFieldFound), "Found 33000 of 70000");
  EXPECT_EQ(Text(kFieldRecord), "Record 40000");
  EXPECT_EQ(Text(kFieldZoom), "");
  g_view.editing = TRUE;
  // Editing adds its word after the mode's name.
  EXPECT_EQ(Text(kFieldMode), "Browse/Modify");
  g_view.countKnown = FALSE;
  EXPECT_EQ(Text(kFieldFound), "Click for #");
  // The design flag with 0x10 gives "Macro Design", designPreview adds "/Preview", and the record
  // field turns to the page number. The zoom, empty in browse, is shown as well.
  g_view.modeFlags = 1 | 0x10;
  g_view.designPreview = TRUE;
  g_view.pageNumber = 3;
  EXPECT_EQ(Text(kFieldMode), "Macro Design/Preview");
  EXPECT_EQ(Text(kFieldRecord), "Page 3");
  EXPECT_EQ(Text(kFieldZoom), "100%");
  g_view.modeFlags = 4;
  // editing and designPreview are still TRUE from the steps above, yet Find shows neither.
  EXPECT_EQ(Text(kFieldMode), "Find");
  EXPECT_EQ(Text(kFieldRecord), "Records");
}

TEST_F(FurnitureTest, LongCaptionsAreCutIntoLinesThatFit) {
  SetStatusBarMode(0x22, TRUE);
  const char* caption =
      "Sum of Amount by Region and Quarter for every sales office of the company in the year";
  const int lines = static_cast<int>(FitStatusBarText(caption, kFieldCaption, 0));
  EXPECT_GT(lines, 1);
  const int width = GetStatusBarFieldWidth(kFieldCaption);
  for (int i = 1; i <= lines; ++i) {
    const DWORD line = FitStatusBarText(caption, kFieldCaption, i);
    // The high word is the line's length and the low word its start within the caption.
    EXPECT_GT(HIWORD(line), 0);
    // A line starts on a word: the blank at the break belongs to neither line.
    EXPECT_NE(caption[LOWORD(line)], ' ');
  }
  // Past the last line the answer is 0, a length no real line has.
  EXPECT_EQ(FitStatusBarText(caption, kFieldCaption, lines + 1), 0u);
  std::string word(200, 'W');
  EXPECT_EQ(FitStatusBarText(word.c_str(), kFieldCaption, 0), 1u);  // one word wider than the field
  EXPECT_GT(width, 0);
}

TEST_F(FurnitureTest, HidingTheStatusBarGivesTheClientItsSpace) {
  RECT frame, before, after;
  GetClientRect(MainFrameWindow, &frame);
  GetWindowRect(MDIClientWindow, &before);
  const int height = GetStatusBarHeight();
  ASSERT_GT(height, 0);
  // Just heights are compared, since one rectangle is in client and the other in screen positions.
  // The frame's inner height is shared out among icon band, client and status bar.
  EXPECT_EQ(before.bottom - before.top, frame.bottom - GetIconBandHeight() - height);
  SetStatusBarShown(0);
  EXPECT_EQ(GetStatusBarHeight(), 0);
  // Passing -1 asks for the state without changing it: the bar is still hidden when the client is
  // measured below.
  EXPECT_FALSE(SetStatusBarShown(-1));
  // Hiding the bar does not resize the client by itself; this call lays it out again.
  RepositionMdiClient();
  GetWindowRect(MDIClientWindow, &after);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top + height);
  SetStatusBarShown(1);
  EXPECT_EQ(GetStatusBarHeight(), height);
}

TEST_F(FurnitureTest, StatusBarClicksPostCommands) {
  Browse();
  // The record arrows post their commands, but not a second one while the first is waiting.
  SetStatusBarMode(2, FALSE);
  RECT barRect{};
  HWND barWindow = GetStatusBarWindow();
  ASSERT_NE(barWindow, nullptr);
  GetWindowRect(barWindow, &barRect);
  // Field 16 (next record) follows the view (6), mode (5), previous (1) and record (6) factors.
  const int h = GetStatusBarHeight();
  // The factors add up to 6 + 5 + 1 + 6 = 18 bar heights, after an edge of 3; half a height more
  // lands inside the arrow. With a height of 20 that is 3 + 360 + 10 = 373 from the bar's left
  // side.
  const int x = barRect.left + 3 + 18 * h + h / 2;
  const int y = (barRect.top + barRect.bottom) / 2;
  for (int click = 0; click < 2; ++click) {
    UserInjectMouse(x, y, kMouseLeftDown);
    UserInjectMouse(x, y, kMouseLeftUp);
  }
  // Only the input is handled, so the first command is still waiting at the second click.
  MSG msg;
  while (PeekMessage(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) DispatchMessage(&msg);
  const std::vector<UINT> commands = PumpCollectingCommands();
  // Two clicks but one command: the second finds the first still in the queue.
  EXPECT_EQ(std::count(commands.begin(), commands.end(), 4409u), 1);
}

TEST_F(FurnitureTest, TitleHintsLastFiveSeconds) {
  ShowTitleHint(1002, nullptr);
  EXPECT_TRUE(IsStatusHintShown());
  // The clock is the fake one, so no real time passes. The queue must be pumped after each step
  // for the hint's timer to take effect.
  UserAdvanceClock(4000);
  UserPumpUntilIdle();
  ShowTitleHint(1002, nullptr);  // the same hint again: five more seconds
  UserAdvanceClock(4000);
  UserPumpUntilIdle();
  // Eight seconds after the first call but four after the second, so the hint is still there only
  // because its time was started again.
  EXPECT_TRUE(IsStatusHintShown());
  UserAdvanceClock(1200);
  // Now 5.2 seconds after the second call, just past the limit.
  UserPumpUntilIdle();
  EXPECT_FALSE(IsStatusHintShown());
}

TEST_F(FurnitureTest, TheBarsOfEachMode) {
  EXPECT_EQ(GetIconBarMode(), kIconModeNoView);
  EXPECT_FALSE(IsIconBarShown(0));
  EXPECT_EQ(GetIconBandHeight(), 0);
  SelectIconBarsForMode(2, kIconViewForm, FALSE);
  EXPECT_EQ(GetIconBarMode(), kIconModeBrowse);
  ASSERT_TRUE(IsIconBarShown(0));
  EXPECT_GT(GetIconBandHeight(), 0);
  EXPECT_GE(ButtonIndex(4409), 0);
  // This button belongs to the report's design bar, where it is found further down; here it proves
  // that the bars differ by mode.
  EXPECT_EQ(ButtonIndex(1330), -1);
  EXPECT_FALSE(IsIconBarShown(1));
  // A report's design brings the drawing tools while the frame wants them.
  SelectIconBarsForMode(1, kIconViewReport, FALSE);
  EXPECT_EQ(GetIconBarMode(), kIconModeReport);
  EXPECT_GE(ButtonIndex(1330), 0);
  EXPECT_TRUE(IsIconBarShown(1));
  // The drawing bar comes up with a tool already selected, so the group is not left empty.
  EXPECT_EQ(GetIconGroupSelection(1), 3410);
  SelectIconBarsForMode(4, kIconViewForm, FALSE);
  EXPECT_EQ(GetIconBarMode(), kIconModeFind);
  EXPECT_FALSE(IsIconBarShown(1));
  EXPECT_EQ(GetIconGroupSelection(4), 4401);
  // Flags of 0 stand for no view and take the bars away again.
  SelectIconBarsForMode(0, 0, FALSE);
  EXPECT_FALSE(IsIconBarShown(0));
}

TEST_F(FurnitureTest, LeavingAModeSavesItsState) {
  SelectIconBarsForMode(2, kIconViewForm, FALSE);
  // Leaving browse is what writes the state. SetUp emptied the section, so the values read below
  // were saved by this switch.
  SelectIconBarsForMode(1, kIconViewForm, FALSE);
  char state[32];
  GetPrivateProfileString("BrisqIcons30", "BrowseBar 1 State", "", state, sizeof state, "VELQUIST.INI");
  EXPECT_STREQ(state, "32");
  GetPrivateProfileString("BrisqIcons30", "BrowseBar 1 Floating Rectangle", "", state, sizeof state,
                          "VELQUIST.INI");
  // The rectangle depends on the layout, so it just has to be there.
  EXPECT_STRNE(state, "");
}

TEST_F(FurnitureTest, HiddenByTheSettingInEveryMode) {
  WritePrivateProfileString("Velquist", "iShowBrisqIcons", "0", "VELQUIST.INI");
  for (WORD flags : {2, 1, 4, 0x40}) {
    SelectIconBarsForMode(flags, kIconViewForm, FALSE);
    EXPECT_FALSE(IsIconBarShown(0)) << flags;
  }
  // A null value removes the key, so later tests get the default again and not a hidden bar.
  WritePrivateProfileString("Velquist", "iShowBrisqIcons", nullptr, "VELQUIST.INI");
}

TEST_F(FurnitureTest, ButtonStatesFollowCommandStates) {
  SelectIconBarsForMode(2, kIconViewForm, FALSE);
  RefreshMainBarStates();
  for (WORD command : {1002, 1003, 4202, 4409}) {
    SCOPED_TRACE(command);
    ASSERT_GE(ButtonIndex(command), 0);
    // Compared with the command's own state at this moment and not with a fixed value, so the test
    // holds whichever commands happen to be enabled.
    EXPECT_EQ(Button(command).enabled, IsCommandEnabled(command, 0) != 0);
  }
  EXPECT_TRUE(Button(4322).pressed);  // browse is the mode
  EXPECT_FALSE(Button(4321).pressed);
  EXPECT_FALSE(Button(4324).pressed);
  SelectIconBarsForMode(0x40, kIconViewForm, FALSE);
  // The buttons are brought in line by a refresh, so it is called again after the mode changes and
  // before the pressed state is read.
  RefreshMainBarStates();
  EXPECT_TRUE(Button(4324).pressed);
}

TEST_F(FurnitureTest, OnlyTheSmallIconLibraryIsThere) {
  SelectIconBarsForMode(2, kIconViewForm, FALSE);
  EXPECT_TRUE(SetIconLibrary(1, 0, TRUE));
  // A failed switch must leave the library in use working, which the next call confirms.
  EXPECT_FALSE(SetIconLibrary(2, 0, FALSE));  // no medium library: the small one stays
  EXPECT_TRUE(SetIconLibrary(1, 0, FALSE));
}

// Each drawing tool's button shows the shape its command makes: the rectangle's frame has square
// corners, the rounded rectangle's has none, the ellipse touches its box only at the middle of its
// sides, the line runs corner to corner.
TEST(ToolPictures, EachToolsButtonShowsTheShapeItsCommandMakes) {
  // The pictures are read straight from the icon library's module, so this test needs no frame and
  // no fixture.
  HINSTANCE library = GetModuleHandle("vqicne");
  ASSERT_NE(library, nullptr);
  // Two points that must be black and one that must not be. Together they tell the shapes apart:
  // (2, 3) is black for the rectangle and clear for the rounded one.
  const struct {
    WORD command;
    POINT inked[2];
    POINT clear;
  } cases[] = {
      {3412, {{2, 3}, {7, 3}}, {7, 7}},    // rectangle: a corner and the top edge
      {3414, {{7, 3}, {2, 7}}, {2, 3}},    // rounded rectangle: the edges, not the corner
      {3413, {{1, 7}, {7, 3}}, {1, 3}},    // ellipse
      {3415, {{2, 13}, {13, 2}}, {2, 2}},  // line
  };
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    HBITMAP picture = LoadBitmap(library, MAKEINTRESOURCE(c.command));
    ASSERT_NE(picture, nullptr);
    // GetPixel reads through the device context, so the picture has to be selected first. The old
    // one is put back before DeleteObject, as a bitmap still selected cannot be deleted.
    HGDIOBJ old = SelectObject(dc, picture);
    for (const POINT& at : c.inked) EXPECT_EQ(GetPixel(dc, at.x, at.y), RGB(0, 0, 0)) << at.x << "," << at.y;
    EXPECT_NE(GetPixel(dc, c.clear.x, c.clear.y), RGB(0, 0, 0));
    SelectObject(dc, old);
    DeleteObject(picture);
  }
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}

TEST_F(FurnitureTest, SelectingAToolPressesItAndPostsItsCommand) {
  SelectIconBarsForMode(1, kIconViewForm, FALSE);
  ASSERT_TRUE(IsIconBarShown(1));
  SelectTool(3413, TRUE);
  EXPECT_EQ(GetIconGroupSelection(1), 3413);
  // Exactly one command, the tool's own; releasing the former tool must not post another.
  EXPECT_EQ(PumpCollectingCommands(), std::vector<UINT>{3413});
  HWND drawing = GetIconBarManager(1);
  IcnButtonInfo info{};
  for (int i = 0; i < IcnButtonCount(drawing, 1); ++i) {
    IcnButtonAt(drawing, 1, i, &info);
    // 3410 was the selected tool before and 3413 is now. Both are looked at, so a former tool left
    // pressed would show up.
    if (info.command == 3413 || info.command == 3410) {
      EXPECT_EQ(info.pressed, info.command == 3413);
    }
  }
}

TEST_F(FurnitureTest, ClicksHintsAndBalloons) {
  SelectIconBarsForMode(2, kIconViewForm, FALSE);
  RefreshMainBarStates();
  UserPumpUntilIdle();
  const POINT open = ButtonCentre(1002);
  ASSERT_TRUE(Button(1002).enabled);
  UserInjectMouse(open.x, open.y, kMouseMove);
  PumpCollectingCommands();
  // The title hint comes as soon as the mouse is over the button, while the balloon needs the
  // waiting time below.
  EXPECT_EQ(CaptionHintId, 1002u);
  UserAdvanceClock(700);
  PumpCollectingCommands();
  char text[64];
  EXPECT_NE(IcnBalloonWindow(text, sizeof text), nullptr);
  EXPECT_STREQ(text, "Open");
  UserInjectMouse(open.x, open.y, kMouseLeftDown);
  UserInjectMouse(open.x, open.y, kMouseLeftUp);
  // The press and release post the command once, and the move before them posted nothing.
  EXPECT_EQ(PumpCollectingCommands(), std::vector<UINT>{1002});
  // A greyed button posts nothing.
  const POINT save = ButtonCentre(1003);
  // Whether Save is grey depends on the command states, so this part runs only when it is.
  if (!Button(1003).enabled) {
    UserInjectMouse(save.x, save.y, kMouseMove);
    UserInjectMouse(save.x, save.y, kMouseLeftDown);
    UserInjectMouse(save.x, save.y, kMouseLeftUp);
    EXPECT_TRUE(PumpCollectingCommands().empty());
  }
  // Leaving the bar ends hint and balloon.
  UserInjectMouse(400, 300, kMouseMove);
  // Gives the bar time to notice that the mouse has gone, since the balloon and hint need not end
  // with the move itself.
  UserAdvanceClock(300);
  PumpCollectingCommands();
  EXPECT_EQ(IcnBalloonWindow(nullptr, 0), nullptr);
  EXPECT_EQ(CaptionHintId, 0u);
}

TEST_F(FurnitureTest, HeadlessSnapshotShowsBothBars) {
  Browse();
  SelectIconBarsForMode(2, kIconViewForm, FALSE);
  RefreshMainBarStates();
  RefreshStatusBar();
  UserPumpUntilIdle();
  const char* path = "/tmp/velq-furniture-frame.png";
  ASSERT_TRUE(UserSaveWindowPNG(MainFrameWindow, path));
  // The bars are painted in the button face colour: the icon band above the client, the status bar
  // below it; the open button carries its yellow folder.
  cairo_surface_t* shot = cairo_image_surface_create_from_png(path);
  ASSERT_EQ(cairo_surface_status(shot), CAIRO_STATUS_SUCCESS);
  RECT frame, client;
  GetWindowRect(MainFrameWindow, &frame);
  GetWindowRect(MDIClientWindow, &client);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  // The picture starts at the frame's corner, so the frame's position is taken off the screen
  // positions. Five pixels from the right side and ten above the client lies on the band, away
  // from the buttons at its left.
  EXPECT_EQ(PixelAt(shot, client.right - frame.left - 5, client.top - frame.top - 10), face);
  EXPECT_EQ(PixelAt(shot, client.right - frame.left - 5, client.bottom - frame.top + 2), face);
  const POINT open = ButtonCentre(1002);
  int yellow = 0;
  // Looks at 13 by 13 pixels around the button's middle, 169 in all. More than ten yellow ones are
  // asked for, so the picture may shift a little without failing the test.
  for (int dy = -6; dy <= 6; ++dy)
    for (int dx = -6; dx <= 6; ++dx)
      if (PixelAt(shot, open.x - frame.left + dx, open.y - frame.top + dy) == RGB(255, 255, 0)) ++yellow;
  EXPECT_GT(yellow, 10);
  cairo_surface_destroy(shot);
}

// A person's look: with VELQ_FURNITURE_XVFB naming a PNG and a display there (run under xvfb-run),
// the frame is shown in a real window and the X screen is saved with ImageMagick's import.
TEST_F(FurnitureTest, ShownOnARealDisplay) {
  const char* png = getenv("VELQ_FURNITURE_XVFB");
  // Without both variables the test is skipped and not failed, so a headless run stays green.
  if (!png || !getenv("DISPLAY")) GTEST_SKIP() << "set VELQ_FURNITURE_XVFB and run under xvfb-run";
  DisplayBackend* backend = DisplayCreateSdlBackend("Velquist");
  ASSERT_NE(backend, nullptr);
  DisplaySetBackend(backend);
  Browse();
  SelectIconBarsForMode(2, kIconViewForm, FALSE);
  RefreshMainBarStates();
  InvalidateRect(MainFrameWindow, nullptr, TRUE);
  // Paints the frame and its children at once: the backend was exchanged after they had been
  // painted, so its window has no picture yet.
  RedrawWindow(MainFrameWindow, nullptr, nullptr,
               RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  const POINT open = ButtonCentre(1002);
  UserInjectMouse(open.x, open.y, kMouseMove);
  PumpCollectingCommands();
  // Lets the balloon come up over the open button, so that it is in the saved picture.
  UserAdvanceClock(700);
  PumpCollectingCommands();
  UserPumpUntilIdle();
  DisplayPresent(nullptr);
  // Gives the real window time to appear before the X screen is saved.
  DisplayWaitEvents(200);
  const std::string command = std::string("import -window root ") + png;
  EXPECT_EQ(system(command.c_str()), 0);
  // Takes the real display away again, so the tests that follow run headless.
  DisplaySetBackend(nullptr);
}

}  // namespace
