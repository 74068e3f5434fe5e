// A repeating panel made from the dialog's choice over the tests' form on CUSTOMER: more fields than
// fit across the main layout give only those that fit, side by side from the panel's left; a field
// that cannot be found ends the list there; a cancelled dialog makes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "display.h"
#include "expr/velqexpr.h"
#include "resource/finds/sortdialog_ids.h"
#include "resource/framework/tests/dialog_idle.h"
#include "resource/styles/proppanelslots.h"
#include "testing/picturecompare.h"
#include "user/testing.h"
#include "utils/message.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/bands.h"
#include "winmgr/views/designmessages.h"
#include "winmgr/views/designstate.h"
#include "winmgr/views/dragfeedback.h"
#include "winmgr/views/repeatingpanel.h"
#include "winmgr/views/repeatingpaneldialog.h"
#include "winmgr/views/repeatingpaneldialog_ids.h"
#include "winmgr/views/tests/designwindow_testing.h"
#include "winmgr/views/viewwndproc.h"

namespace {

using designtest::DesignWindow;

RepeatingPanelChoice g_choice;
int g_asked = 0;

// Takes the place of the dialog and answers at once as if OK were pressed. The assignment copies
// the sort as a pointer, so the command receives the same ExprList the test made.
BOOL ChooseFields(WORD, RepeatingPanelChoice* choice) {
  ++g_asked;
  *choice = g_choice;
  return TRUE;
}

// Leaves the caller's choice untouched and answers as a cancelled dialog does.
BOOL Cancel(WORD, RepeatingPanelChoice*) {
  ++g_asked;
  return FALSE;
}

class RepeatingPanelDialog : public DesignWindow {
 protected:
  // BeforeOpening() has to come between the base SetUp and OpenDesign: a derived fixture installs
  // its display backend there, before the design window is opened.
  void SetUp() override {
    DesignWindow::SetUp();
    BeforeOpening();
    ASSERT_TRUE(OpenDesign(false));
    Choose();
  }
  virtual void BeforeOpening() {}
  // Keeps the runner that was installed before, for TearDown to put back. A second call in one
  // test would save ChooseFields itself and lose the earlier runner.
  void Choose() {
    before_ = SetRepeatingPanelDialogRunner(&ChooseFields);
    g_asked = 0;
    g_choice = RepeatingPanelChoice{};
    g_choice.tableId = reporttest::kPeople;
    g_choice.lineCount = 2;
  }
  void TearDown() override {
    SetRepeatingPanelDialogRunner(before_);
    DesignWindow::TearDown();
  }
  DWORD Field(const char* name) { return FindFieldByName(Document(), name, reporttest::kPeople); }
  // The objects placed in the layout, left to right.
  std::vector<LongRect> ObjectsIn(const BandLayout* layout) {
    SetCurrentView(child_);
    std::vector<LongRect> rects;
    ViewObjectTable& page = CurrentViewRecord()->pages[0];
    // Objects are numbered from 1 while the array starts at 0, hence entries[i - 1].
    for (WORD i = 1; i <= page.count; ++i) {
      ViewObjectEntry& e = page.entries[i - 1];
      // An entry without a handler holds no object and is passed over, as is an object placed in
      // another layout: a panel's fields are not counted among the main layout's objects.
      if (!e.handler || e.placement.layout != layout) continue;
      // The origin is selected anew for each object before its bounds are asked for, because the
      // objects of one layout can have different placements.
      SelectObjectPanelOrigin(&e.placement);
      rects.push_back(GetObjectBounds(&e));
    }
    // Table order need not be the order across the panel, and the tests compare each rectangle
    // with its left neighbour.
    std::sort(rects.begin(), rects.end(),
              [](const LongRect& a, const LongRect& b) { return a.left < b.left; });
    return rects;
  }
  // Create > Repeating Panel run: the main layout afterwards.
  BandLayout* AddPanel() {
    SendMessage(Pane(), WM_COMMAND, IDM_ADD_REPEATING_PANEL, 0);
    UserPumpUntilIdle();
    // Pumping messages can make another view current, so the view is chosen again and its layout
    // read afresh rather than kept from before the command.
    SetCurrentView(child_);
    return CurrentViewRecord()->mainLayout;
  }
  RepeatingPanelDialogRunner before_ = nullptr;
};

TEST_F(RepeatingPanelDialog, MoreFieldsThanFitGiveOnlyThoseThatFitSideBySide) {
  // Six rounds of four names give 24 ids. The same field comes up repeatedly, so a repeated field
  // has to be placed again and not dropped.
  for (int i = 0; i < 6; ++i)
    for (const char* name : {"ID", "NAME", "AMOUNT", "GRP"}) g_choice.fields.push_back(Field(name));
  SendMessage(Pane(), WM_COMMAND, IDM_ADD_REPEATING_PANEL, 0);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  EXPECT_EQ(g_asked, 1);
  BandLayout* main = CurrentViewRecord()->mainLayout;
  ASSERT_EQ(main->childCount, 1);
  const BandLayout* panel = main->children[0];
  EXPECT_EQ(panel->tableId, reporttest::kPeople);
  EXPECT_EQ(panel->lineCount, 2);
  EXPECT_NE(panel->layoutFlags & kLayoutFixedLines, 0);
  const std::vector<LongRect> made = ObjectsIn(panel);
  ASSERT_FALSE(made.empty());
  // Fewer than the 24 asked for shows that the list was cut; the width check below shows that it
  // was cut to what the main layout holds.
  EXPECT_LT(made.size(), g_choice.fields.size());
  // Each field starts exactly where the one before ends, with neither gap nor overlap.
  for (size_t i = 1; i < made.size(); ++i) EXPECT_EQ(made[i].left, made[i - 1].right) << i;
  EXPECT_EQ(made.front().left, panel->rect.left);
  EXPECT_LE(made.back().right - made.front().left, main->rect.right - main->rect.left);
  EXPECT_EQ(panel->rect.right - panel->rect.left, made.back().right - made.front().left);
  // Two lines of a form: the panel is twice a field's height.
  EXPECT_EQ(panel->rect.bottom - panel->rect.top, 2 * (made.front().bottom - made.front().top));
  EXPECT_EQ(panel->rect.right, CurrentViewRecord()->mainLayout->rect.right);
  EXPECT_EQ(Document()->modified, 1);
}

TEST_F(RepeatingPanelDialog, TheSortChosenGoesToThePanel) {
  g_choice.fields.push_back(Field("NAME"));
  ExprList* sort = nullptr;
  ASSERT_EQ(EXPRCREATES(&sort), 0);
  ASSERT_NE(sort, nullptr);
  // Handle and size are noted before the command runs, as the test no longer reads the list once
  // the command has had it.
  const HGLOBAL handle = sort->handle;
  const DWORD size = sort->size;
  g_choice.sort = sort;
  BandLayout* main = AddPanel();
  // Clears the global's pointer, so nothing later in the test reaches the list through it.
  g_choice.sort = nullptr;
  ASSERT_EQ(main->childCount, 1);
  // The very same handle is expected, not an equal copy: the panel takes over the memory of the
  // sort.
  EXPECT_EQ(main->children[0]->extra, handle);
  EXPECT_EQ(main->children[0]->extraLength, size);
}

// Without a rubber band the panel goes against the record line's right edge; one so wide that it
// would cover the form's boxes there goes below them instead, and the record line grows to hold it.
TEST_F(RepeatingPanelDialog, APanelThatWouldCoverObjectsGoesBelowThem) {
  for (int i = 0; i < 6; ++i)
    for (const char* name : {"ID", "NAME", "AMOUNT", "GRP"}) g_choice.fields.push_back(Field(name));
  SetCurrentView(child_);
  BandLayout* main = CurrentViewRecord()->mainLayout;
  // The boxes are measured before the panel is made, so the comparison is with where they stood at
  // first.
  const std::vector<LongRect> boxes = ObjectsIn(main);
  ASSERT_EQ(boxes.size(), 10u);
  main = AddPanel();
  ASSERT_EQ(main->childCount, 1);
  const LongRect panel = main->children[0]->rect;
  for (const LongRect& b : boxes) {
    // The comparisons are strict, so rectangles that only share an edge do not meet: a box ending
    // at 500 and a panel starting at 500 pass.
    const bool meets =
        b.left < panel.right && b.right > panel.left && b.top < panel.bottom && b.bottom > panel.top;
    EXPECT_FALSE(meets) << "a box at " << b.left << "," << b.top << " is covered";
  }
  EXPECT_EQ(panel.right, main->rect.right) << "still against the right edge";
  EXPECT_LE(panel.bottom, main->rect.bottom) << "inside the record line, which grew";
}

// After a rubber band that started in the record line the panel's top-left is where it started,
// moved back inside the line where it would pass its edge.
TEST_F(RepeatingPanelDialog, APanelGoesWhereTheLastRubberBandStarted) {
  g_choice.fields = {Field("NAME"), Field("AMOUNT")};
  SetCurrentView(child_);
  const LongRect line = CurrentViewRecord()->mainLayout->rect;
  const ViewPoint inside{line.left + reporttest::kInch, line.top + reporttest::kInch / 2};
  // The command reads its starting point from this global, so setting it stands for a drag with
  // the mouse.
  RubberBandStart = inside;
  BandLayout* main = AddPanel();
  ASSERT_EQ(main->childCount, 1);
  const LongRect first = main->children[0]->rect;
  EXPECT_EQ(first.left, inside.x);
  EXPECT_EQ(first.top, inside.y);

  // One pixel short of the right edge no panel fits. On a line ending at 9000, for example, a
  // panel 3000 wide has to move back to start at 6000.
  RubberBandStart = ViewPoint{line.right - designtest::kPixel, line.top + reporttest::kInch / 2};
  main = AddPanel();
  ASSERT_EQ(main->childCount, 2);
  const LongRect second = main->children[1]->rect;
  EXPECT_EQ(second.right, line.right) << "moved back inside the record line";
  // The panel is moved and not narrowed: both were made from the same two fields, so the widths
  // must agree.
  EXPECT_EQ(second.right - second.left, first.right - first.left);
  // The start is global and outlives the test; put back to zero, it leaves no rubber band for the
  // tests that place a panel without one.
  RubberBandStart = ViewPoint{0, 0};
}

TEST_F(RepeatingPanelDialog, AFieldThatCannotBeFoundEndsTheListAndCancelMakesNothing) {
  // The id that cannot be found stands between two good ones. One object in the panel means the
  // list ended there; two would mean the bad id was merely skipped.
  g_choice.fields = {Field("NAME"), MakeFieldId(reporttest::kPeople, 40), Field("AMOUNT")};
  SendMessage(Pane(), WM_COMMAND, IDM_ADD_REPEATING_PANEL, 0);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  BandLayout* main = CurrentViewRecord()->mainLayout;
  ASSERT_EQ(main->childCount, 1);
  EXPECT_EQ(ObjectsIn(main->children[0]).size(), 1u);
  // Only the runner is exchanged. before_ still holds the one from before the test, so TearDown
  // restores the right one.
  SetRepeatingPanelDialogRunner(&Cancel);
  SendMessage(Pane(), WM_COMMAND, IDM_ADD_REPEATING_PANEL, 0);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  EXPECT_EQ(g_asked, 2);
  // The count of 1 is the panel from the first command; the cancelled one added none.
  EXPECT_EQ(CurrentViewRecord()->mainLayout->childCount, 1);
}

// A form's repeating panel highlighted: its frame split at the bottom of its first line, the first
// line's bands grey all round, the lines below with black sides; hatched twice it is gone again.
TEST_F(RepeatingPanelDialog, AHighlightedFormPanelIsFramedSplitBelowItsFirstLine) {
  g_choice.lineCount = 3;
  g_choice.fields = {Field("NAME"), Field("AMOUNT")};
  SendMessage(Pane(), WM_COMMAND, IDM_ADD_REPEATING_PANEL, 0);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  ViewRecord* v = CurrentViewRecord();
  WORD index = 0;
  for (WORD i = 0; i < v->panelCount; ++i)
    if (v->panelTable[i].kind == kPlacementRepeatingPanel) index = i;
  // index stays 0 when no entry matches, so the kind is checked before the entry is used.
  ASSERT_EQ(v->panelTable[index].kind, kPlacementRepeatingPanel);
  const BandLayout* panel = v->panelTable[index].layout;
  LongRect first = panel->rect;
  // Narrows the copy of the panel's rectangle to its first line, whose bottom is where the frame
  // must be split.
  GetBandRect(panel, kPlacementRepeatedBody, kAllBandsShown, &first);
  ASSERT_LT(first.bottom, panel->rect.bottom) << "three lines: the first ends inside the panel";
  // The panel lies against the right edge of the record line: a page across brings it into sight.
  ScrollDesignView(WM_HSCROLL, SB_PAGEDOWN, 0);
  // Taken before anything is highlighted; the last check compares with it to show that the
  // highlight leaves no trace.
  const auto before = Snapshot("split-before");
  SetCurrentView(child_);
  HighlightDropPanel(index, TRUE);
  const auto drawn = Snapshot("split-drawn");
  // Down the middle of the left band, from the panel's top to its bottom.
  SetCurrentView(child_);
  const RECT r = ScaleViewRectToDc(v->panelTable[index].rect);
  const RECT s = ScaleViewRectToDc(first);
  POINT corners[3] = {{r.left, r.top}, {r.right, r.bottom}, {s.left, s.bottom}};
  // The picture is read by device pixel, so the corners are converted from the logical units of
  // the view's DC.
  LPtoDP(CurrentViewDC, corners, 3);
  const picturetest::Picture picture(drawn);
  ASSERT_TRUE(picture.Ok());
  // Two pixels in from the panel's edge falls inside the left band and not on its border.
  const int x = corners[0].x + 2;
  const int split = corners[2].y;
  auto colourAt = [&](int y) { return picture.At(x, y); };
  // Both samples are taken halfway down their part. With the top at 100, the split at 140 and the
  // bottom at 220, they fall at 120, which must be grey, and 180, which must be black.
  EXPECT_EQ(colourAt((corners[0].y + split) / 2), RGB(0xC0, 0xC0, 0xC0)) << "the first line's side is grey";
  EXPECT_EQ(colourAt((split + corners[1].y) / 2), RGB(0, 0, 0)) << "the lines below have black sides";
  // The split band, grey, across the panel just above the split.
  EXPECT_EQ(picture.At((corners[0].x + corners[1].x) / 2, split - 3), RGB(0xC0, 0xC0, 0xC0));
  SetCurrentView(child_);
  DrawPanelHighlight(nullptr, kHighlightHatch);
  // The first hatching has to change the picture, or the check that a second one restores it would
  // pass with nothing drawn.
  EXPECT_GT(Differing(drawn, Snapshot("split-hatched")), 0);
  SetCurrentView(child_);
  DrawPanelHighlight(nullptr, kHighlightHatch);
  EXPECT_EQ(Differing(drawn, Snapshot("split-hatched-twice")), 0);
  SetCurrentView(child_);
  HighlightDropPanel(index, FALSE);
  EXPECT_EQ(Differing(before, Snapshot("split-off")), 0);
}

// The dialog itself, opened over the form's document: its table and field lists, Add and Remove,
// and what OK takes or refuses.
class AddRepeatingPanel : public DesignWindow {
 protected:
  void SetUp() override {
    DesignWindow::SetUp();
    ASSERT_TRUE(OpenDesign(false));
    kept_ = ProgramInstance;
    // The dialog templates are loaded from ProgramInstance, so the test's own module is supplied
    // if none is set; TearDown puts the old value back.
    if (!ProgramInstance) ProgramInstance = GetModuleHandle(nullptr);
    ResetShownMessages();
  }
  void TearDown() override {
    // Closes a dialog the test left open. A test that destroys its dialog as its last step sets
    // dialog_ to null so that it is not destroyed again here.
    if (dialog_) DestroyWindow(dialog_);
    ProgramInstance = kept_;
    DesignWindow::TearDown();
  }
  // Creates the dialog modeless on the real dialog procedure, so the test keeps control and can
  // work the controls one by one. The request points at choice_, and both are members because the
  // dialog uses them after this returns. Each call starts from a fresh choice of five lines on
  // kPeople.
  HWND Open(WORD viewTable, WORD kind) {
    SetCurrentView(child_);
    request_ = RepeatingPanelRequest{viewTable, kind, &choice_};
    choice_ = RepeatingPanelChoice{};
    choice_.lineCount = 5;
    choice_.tableId = reporttest::kPeople;
    // Forms and reports have separate templates; the report's has no box for the number of lines.
    const UINT id = kind == kViewForm ? IDD_ADD_REPEATING_PANEL : IDD_ADD_REPEATING_PANEL_REPORT;
    dialog_ = CreateDialogParam(ProgramInstance, MAKEINTRESOURCE(id), nullptr, &RepeatingPanelDialogProc,
                                reinterpret_cast<LPARAM>(&request_));
    if (dialog_) ShowWindow(dialog_, SW_SHOWNA);
    return dialog_;
  }
  LRESULT Send(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendDlgItemMessage(dialog_, id, message, wParam, lParam);
  }
  // Sends the dialog the notice of a click without touching the button. A check box therefore
  // keeps its state, and a test sets it with CheckDlgButton before pressing.
  void Press(int id) {
    SendMessage(dialog_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog_, id)));
  }
  // EndDialog hides a modeless dialog and does not destroy it, so a hidden window counts as ended.
  // This depends on Open() having shown it.
  bool Ended() { return !IsWindow(dialog_) || !IsWindowVisible(dialog_); }
  DWORD Field(const char* name) { return FindFieldByName(Document(), name, reporttest::kPeople); }

  HWND dialog_ = nullptr;
  RepeatingPanelRequest request_;
  RepeatingPanelChoice choice_;
  HINSTANCE kept_ = nullptr;
};

TEST_F(AddRepeatingPanel, TheTablesFieldsComeChosenAndAddMovesThemAcross) {
  ASSERT_NE(Open(0, kViewForm), nullptr);
  const LRESULT fields = Send(IDC_PANEL_TABLE_FIELDS, LB_GETCOUNT);
  ASSERT_GE(fields, 4);
  EXPECT_EQ(Send(IDC_PANEL_TABLE_FIELDS, LB_GETSELCOUNT), fields);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog_, IDC_PANEL_ADD)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog_, IDC_PANEL_REMOVE)));
  EXPECT_EQ(GetDlgItemInt(dialog_, IDC_PANEL_LINES, nullptr, FALSE), 5U);
  Press(IDC_PANEL_ADD);
  EXPECT_EQ(Send(IDC_PANEL_CHOSEN_FIELDS, LB_GETCOUNT), fields);
  // The item data of both lists is the field id. Add copies and does not move: the table's list
  // still has its first item to compare with.
  EXPECT_EQ(static_cast<DWORD>(Send(IDC_PANEL_CHOSEN_FIELDS, LB_GETITEMDATA, 0)),
            static_cast<DWORD>(Send(IDC_PANEL_TABLE_FIELDS, LB_GETITEMDATA, 0)));
  // The first two chosen fields taken away again, last first.
  Send(IDC_PANEL_CHOSEN_FIELDS, LB_SETSEL, FALSE, -1);
  Send(IDC_PANEL_CHOSEN_FIELDS, LB_SETSEL, TRUE, 0);
  Send(IDC_PANEL_CHOSEN_FIELDS, LB_SETSEL, TRUE, 1);
  // LB_SETSEL sends no notice to the parent, so LBN_SELCHANGE is sent by hand; the dialog enables
  // Remove in answer to it.
  SendMessage(dialog_, WM_COMMAND, MAKEWPARAM(IDC_PANEL_CHOSEN_FIELDS, LBN_SELCHANGE),
              reinterpret_cast<LPARAM>(GetDlgItem(dialog_, IDC_PANEL_CHOSEN_FIELDS)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog_, IDC_PANEL_REMOVE)));
  const auto third = static_cast<DWORD>(Send(IDC_PANEL_TABLE_FIELDS, LB_GETITEMDATA, 2));
  Press(IDC_PANEL_REMOVE);
  EXPECT_EQ(Send(IDC_PANEL_CHOSEN_FIELDS, LB_GETCOUNT), fields - 2);
  // Removing has to run from the end. From A, B, C, D with the first two selected, taking out
  // position 0 and then position 1 would remove A and C; the third field now coming first shows
  // that A and B went.
  EXPECT_EQ(static_cast<DWORD>(Send(IDC_PANEL_CHOSEN_FIELDS, LB_GETITEMDATA, 0)), third);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog_, IDC_PANEL_REMOVE)));
  SetDlgItemInt(dialog_, IDC_PANEL_LINES, 3, FALSE);
  CheckDlgButton(dialog_, IDC_PANEL_ALTERNATE_FILL, BST_CHECKED);
  Press(IDOK);
  EXPECT_TRUE(Ended());
  EXPECT_EQ(GetShownMessageCount(), 0);
  EXPECT_EQ(choice_.lineCount, 3);
  EXPECT_EQ(choice_.tableId, reporttest::kPeople);
  EXPECT_TRUE(choice_.alternateFill);
  ASSERT_EQ(choice_.fields.size(), static_cast<size_t>(fields - 2));
  EXPECT_EQ(choice_.fields[0], third);
}

// The properties panel's colour windows as a double: slot 0 where the placeholder was, colours as
// their own indexes.
struct ColourWindows {
  static inline int opened = 0;
  static inline int released = 0;
  static inline RECT at{};
  static inline LONG value = 0;
  static void Install() {
    opened = released = 0;
    value = 0;
    PropPanelSlots slots;
    slots.openWindow = [](HWND, WORD, POINT where, SIZE size) {
      ++opened;
      at = RECT{where.x, where.y, where.x + size.cx, where.y + size.cy};
      return 0;
    };
    slots.slotValue = [](int, BOOL) { return value; };
    slots.setSlotValue = [](int, BOOL, LONG v) { return value = v; };
    // With colour and index the same number, a test can write a COLORREF straight into value and
    // read it back from the choice.
    slots.colorMapIndex = [](COLORREF colour) { return static_cast<LONG>(colour); };
    slots.colorMapColor = [](LONG index) { return static_cast<COLORREF>(index); };
    slots.releaseSlot = [](int, BOOL) -> LRESULT {
      ++released;
      return 1;
    };
    SetPropPanelSlots(&slots);
  }
};

// The Sort dialog's first field added and OK.
void SortOnTheFirstField(HWND dialog) {
  SendDlgItemMessage(dialog, IDC_SORT_FIELDS, LB_SETCURSEL, 0, 0);
  // A list box answers to LB_SETCURSEL or to LB_SETSEL according to whether it takes one selection
  // or several; sending both selects the first field either way.
  SendDlgItemMessage(dialog, IDC_SORT_FIELDS, LB_SETSEL, TRUE, 0);
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_SORT_ADD, BN_CLICKED),
              reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_SORT_ADD)));
  // Add was sent, so it is done by now. OK is posted, so the dialog handles it in its own message
  // loop after this function has returned.
  PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
              reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
}

TEST_F(AddRepeatingPanel, TheFillTakesTheColourWindowsColourAndTheSortTheSortDialogs) {
  // The slots have to be in place before Open(), because the dialog opens its colour window while
  // it is being created.
  ColourWindows::Install();
  ASSERT_NE(Open(0, kViewForm), nullptr);
  EXPECT_EQ(ColourWindows::opened, 1);
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog_, IDC_PANEL_FILL_COLOUR)))
      << "the window stands in its place";
  RECT placeholder{};
  GetWindowRect(GetDlgItem(dialog_, IDC_PANEL_FILL_COLOUR), &placeholder);
  // GetWindowRect answers in screen coordinates and the colour window was placed in the dialog's,
  // so both corners are mapped before comparing.
  MapWindowPoints(nullptr, dialog_, reinterpret_cast<POINT*>(&placeholder), 2);
  EXPECT_EQ(ColourWindows::at.left, placeholder.left);
  EXPECT_EQ(ColourWindows::at.bottom, placeholder.bottom);
  // The view's fill is white: the window starts on light grey.
  EXPECT_EQ(ColourWindows::value, 0x00C0C0C0);
  // The user picks red in the window, which then tells the dialog: the fill is on.
  ColourWindows::value = 0x000000FF;
  Press(IDC_PANEL_FILL_COLOUR);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, IDC_PANEL_ALTERNATE_FILL), static_cast<UINT>(BST_CHECKED));

  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog_, IDC_PANEL_DEFINE_SORT)));
  EXPECT_EQ(IsDlgButtonChecked(dialog_, IDC_PANEL_SORTED), static_cast<UINT>(BST_UNCHECKED));
  HWND owner = dialogtest::CreateIdleOwner("PanelDialogSortOwner");
  ASSERT_NE(owner, nullptr);
  // Set before the press, because Press() returns only after the modal Sort dialog has closed. The
  // hook is used up when it runs, so finding it null afterwards shows that the dialog came up.
  dialogtest::g_onIdle = SortOnTheFirstField;
  Press(IDC_PANEL_DEFINE_SORT);
  EXPECT_EQ(dialogtest::g_onIdle, nullptr) << "the Sort dialog opened";
  ASSERT_NE(choice_.sort, nullptr);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, IDC_PANEL_SORTED), static_cast<UINT>(BST_CHECKED));
  // Unticked drops it; ticked again asks for one.
  CheckDlgButton(dialog_, IDC_PANEL_SORTED, BST_UNCHECKED);
  Press(IDC_PANEL_SORTED);
  EXPECT_EQ(choice_.sort, nullptr);
  dialogtest::g_onIdle = SortOnTheFirstField;
  CheckDlgButton(dialog_, IDC_PANEL_SORTED, BST_CHECKED);
  Press(IDC_PANEL_SORTED);
  UserPumpUntilIdle();
  EXPECT_EQ(dialogtest::g_onIdle, nullptr) << "the Sort dialog opened again";
  EXPECT_NE(choice_.sort, nullptr);
  // Cancel there keeps the sort the panel has.
  const ExprList* kept = choice_.sort;
  dialogtest::g_onIdle = [](HWND dialog) { PostMessage(dialog, WM_COMMAND, IDCANCEL, 0); };
  Press(IDC_PANEL_DEFINE_SORT);
  EXPECT_EQ(choice_.sort, kept);
  DestroyWindow(owner);

  Press(IDC_PANEL_ADD);
  Press(IDOK);
  EXPECT_TRUE(Ended());
  EXPECT_TRUE(choice_.alternateFill);
  EXPECT_EQ(choice_.alternateColour, 0x000000FFu);
  EXPECT_NE(choice_.sort, nullptr);
  // Destroyed here and not in TearDown, so that the release of the colour window can be counted
  // while the double is still installed.
  DestroyWindow(dialog_);
  dialog_ = nullptr;
  EXPECT_EQ(ColourWindows::released, 1);
  // After OK the sort belongs to whoever asked for the choice, here the test, which has to delete
  // it.
  if (choice_.sort) EXPRDELS(choice_.sort);
  choice_.sort = nullptr;
  SetPropPanelSlots(nullptr);
}

TEST_F(AddRepeatingPanel, WithoutTheColourWindowTheFillIsLightGreyAndCancelDropsTheSort) {
  SetPropPanelSlots(nullptr);
  ASSERT_NE(Open(0, kViewForm), nullptr);
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog_, IDC_PANEL_FILL_COLOUR)));
  // Puts a sort straight into the choice, without the Sort dialog, so that Cancel has one to drop.
  ASSERT_EQ(EXPRCREATES(&choice_.sort), 0);
  Press(IDCANCEL);
  EXPECT_TRUE(Ended());
  EXPECT_EQ(choice_.sort, nullptr);
  DestroyWindow(dialog_);
  ASSERT_NE(Open(0, kViewForm), nullptr);
  Press(IDC_PANEL_ADD);
  CheckDlgButton(dialog_, IDC_PANEL_ALTERNATE_FILL, BST_CHECKED);
  Press(IDOK);
  EXPECT_EQ(choice_.alternateColour, 0x00C0C0C0u);
}

TEST_F(AddRepeatingPanel, OkRefusesLinesOutOfRangeAndAPanelWithoutFields) {
  struct Case {
    const char* name;
    WORD viewTable;
    int lines;
    UINT message;
  } cases[] = {
      {"no line, the view's table supplied", reporttest::kPeople, 0, IDS_PANEL_LINES_RANGE},
      {"31 lines, the view's table supplied", reporttest::kPeople, 31, IDS_PANEL_LINES_RANGE},
      {"6 without it", 0, 6, IDS_PANEL_PAGES_RANGE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetShownMessages();
    ASSERT_NE(Open(c.viewTable, kViewForm), nullptr);
    // Fields are added first, so that the number of lines is the only thing left for OK to refuse.
    Press(IDC_PANEL_ADD);
    SetDlgItemInt(dialog_, IDC_PANEL_LINES, static_cast<UINT>(c.lines), FALSE);
    Press(IDOK);
    EXPECT_FALSE(Ended());
    ASSERT_EQ(GetShownMessageCount(), 1);
    EXPECT_EQ(GetShownMessageId(0), c.message);
    // A refused dialog stays open, so each case closes its own and the next starts afresh.
    DestroyWindow(dialog_);
    dialog_ = nullptr;
  }
  // With no field chosen the first two tries only beep, the third shows the message.
  ResetShownMessages();
  ASSERT_NE(Open(0, kViewForm), nullptr);
  // The beep counter is a running total, so the test works with the difference.
  const int beeps = UserBeepCount();
  Press(IDOK);
  Press(IDOK);
  EXPECT_EQ(UserBeepCount() - beeps, 2);
  EXPECT_EQ(GetShownMessageCount(), 0);
  Press(IDOK);
  EXPECT_FALSE(Ended());
  ASSERT_EQ(GetShownMessageCount(), 1);
  EXPECT_EQ(GetShownMessageId(0), static_cast<UINT>(IDS_PANEL_ADD_FIELDS));
  // A report's panel has no lines to type.
  DestroyWindow(dialog_);
  ASSERT_NE(Open(0, kViewReport), nullptr);
  // Without that control OK has no number to check, and the panel is taken once it has fields.
  EXPECT_EQ(GetDlgItem(dialog_, IDC_PANEL_LINES), nullptr);
  Press(IDC_PANEL_ADD);
  Press(IDOK);
  EXPECT_TRUE(Ended());
}

TEST_F(AddRepeatingPanel, AViewOtherThanAFormOrAReportIsRefused) {
  RepeatingPanelChoice choice;
  // Refused before any dialog is shown: the call returns by itself, with the message as its only
  // result.
  EXPECT_FALSE(RunRepeatingPanelDialog(kViewMailingLabels, &choice));
  ASSERT_EQ(GetShownMessageCount(), 1);
  EXPECT_EQ(std::string(GetShownMessageText(0)), "DoSubTileDlgCreate: Bad type passed in?");
}

}  // namespace

namespace {

// In a real window: the form in Design with its rulers and grid, a repeating panel of three lines
// made from the dialog's choice, then highlighted and taken away by the Delete key from the X server.
class RepeatingPanelOnScreen : public RepeatingPanelDialog {
 protected:
  void SetUp() override {
    png_ = getenv("VELQ_REPEATINGPANEL_XVFB");
    // The variable both turns the test on and gives the path its pictures are saved under. Without
    // it or a display the test is skipped before any window is made.
    if (!png_ || !getenv("DISPLAY")) GTEST_SKIP() << "set VELQ_REPEATINGPANEL_XVFB and run under Xvfb";
    RepeatingPanelDialog::SetUp();
  }
  void BeforeOpening() override {
    DisplayBackend* backend = DisplayCreateSdlBackend("Velquist");
    ASSERT_NE(backend, nullptr);
    DisplaySetBackend(backend);
  }
  void TearDown() override {
    // TearDown runs even after a skip in SetUp. Nothing was set up then, so it must not undo
    // anything; the condition has to match the one in SetUp.
    if (!png_ || !getenv("DISPLAY")) return;
    RepeatingPanelDialog::TearDown();
    // The backend is taken away last, after the windows drawn through it are gone.
    DisplaySetBackend(nullptr);
  }
  const char* png_ = nullptr;
};

TEST_F(RepeatingPanelOnScreen, ShownOnARealDisplay) {
  SetCurrentView(child_);
  State()->displayFlags |= kViewShowRulers | kViewShowDesignGrid;
  State()->gridSpacingX = State()->gridSpacingY = reporttest::kInch / 4;
  LayoutViewWindow(child_);
  RedrawWindow(MainFrameWindow, nullptr, nullptr,
               RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Settle(3);
  const std::string shot = png_;
  g_choice.lineCount = 3;
  g_choice.fields = {Field("NAME"), Field("AMOUNT"), Field("GRP")};
  SendMessage(Pane(), WM_COMMAND, IDM_ADD_REPEATING_PANEL, 0);
  Settle(2);
  SetCurrentView(child_);
  ASSERT_EQ(CurrentViewRecord()->mainLayout->childCount, 1);
  EXPECT_EQ(ObjectsIn(CurrentViewRecord()->mainLayout->children[0]).size(), 3u);
  TakeScreen(shot, "");
  SetCurrentView(child_);
  ViewRecord* v = CurrentViewRecord();
  for (WORD i = 0; i < v->panelCount; ++i)
    if (v->panelTable[i].kind == kPlacementRepeatingPanel) HighlightDropPanel(i, TRUE);
  // Highlighting the panel also makes it the current one, which is what the Delete key acts on
  // below.
  ASSERT_NE(v->currentPanel, 0);
  TakeScreen(shot, "-highlighted");
  // The key arrives through the X server and goes to the window with the focus, so the design pane
  // has to have it first.
  SetFocus(Pane());
  Settle(1);
  // A result of 0 says only that xdotool ran without error; the key itself is handled while the
  // next Settle() runs messages. The window is found by the title given to the display backend.
  EXPECT_EQ(std::system("xdotool search --name 'Velquist' windowfocus --sync key Delete"), 0);
  Settle(4);
  SetCurrentView(child_);
  EXPECT_EQ(CurrentViewRecord()->mainLayout->childCount, 0);
  TakeScreen(shot, "-deleted");
}

}  // namespace
