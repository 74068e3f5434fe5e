// The drag-source list box driven by injected mouse input: its selection rules, drags onto windows of
// the frame with message 1041, drops refused outside the frame or into its own dialog, the move flag,
// and a drag ended half-way.
#include <gtest/gtest.h>

#include <vector>

#include "resource/framework/dragsource.h"
#include "resource/framework/modalrunners.h"
#include "resource/framework/tests/lists_fixture.h"
#include "user.h"

namespace {

// Lays out a frame with a child target, a separate top-level window and a popup dialog holding the
// list, then injects mouse and key events instead of calling the list's handlers. One window
// procedure serves the frame, the target and the outside window and turns each payload message
// into an entry of g_notices. Every injected event is pumped until idle, so a test can read the
// notices, the list's state and the mouse capture right after it. The frame is a global so that
// the host's lambda, which captures nothing, can return it.
HWND g_frame = nullptr;

// What one payload message said, copied while it is handled, so that no pointer to the sender's
// payload is kept.
struct Notice {
  WPARAM kind;
  std::vector<DWORD> ids;
  POINT point;
};
std::vector<Notice> g_notices;
bool g_acceptDrop = true;

// Answers 1 only for a drag passing over while g_acceptDrop is set; other payload kinds get 0. The
// windows of this class share one log, so a notice sent to the wrong one would show up too.
LRESULT CALLBACK TargetProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kDragPayloadMessage) {
    const auto* payload = reinterpret_cast<const DragPayload*>(lParam);
    Notice n{wParam, {}, payload->point};
    for (int i = 0; i < payload->fieldIds.GetSize(); ++i) n.ids.push_back(payload->fieldIds.GetAt(i));
    g_notices.push_back(n);
    return wParam == kDragOver && g_acceptDrop ? 1 : 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

class DragSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    liststest::UseTemporarySettingsFolder();
    liststest::PinFonts();
    UserSetFakeClock(true);
    WNDCLASS wc{};
    wc.lpfnWndProc = TargetProc;
    wc.lpszClassName = "VelqDragTarget";
    // Runs before each test although the class stays registered, so the result is not looked at.
    RegisterClass(&wc);
    g_frame = CreateWindow("VelqDragTarget", "Frame", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 600, 400, nullptr,
                           nullptr, nullptr, nullptr);
    target_ = CreateWindow("VelqDragTarget", "", WS_CHILD | WS_VISIBLE, 300, 50, 200, 200, g_frame, nullptr,
                           nullptr, nullptr);
    // Starts at x = 650, beyond the frame's right edge at 600, so a point in it is never over the
    // frame.
    outside_ = CreateWindow("VelqDragTarget", "Outside", WS_OVERLAPPED | WS_VISIBLE, 650, 0, 200, 200,
                            nullptr, nullptr, nullptr, nullptr);
    DialogHost host;
    host.mainFrame = [] { return g_frame; };
    SetDialogHost(&host);
    // Spans x from 20 to 240: it lies over the frame but clear of the target, which begins 300
    // into the frame's client area.
    ASSERT_TRUE(dialog_.CreateEx(0, AfxDefaultWndClass(), "Fields", WS_POPUP | WS_VISIBLE, 20, 40, 220, 300,
                                 nullptr, nullptr));
    ASSERT_TRUE(list_.Create(WS_CHILD | WS_VISIBLE | LBS_EXTENDEDSEL | LBS_HASSTRINGS | LBS_NOTIFY,
                             CRect(10, 10, 200, 200), &dialog_, 7));
    const char* names[] = {"Name", "City", "Phone", "Email", "Notes"};
    for (int i = 0; i < 5; ++i) {
      list_.AddString(names[i]);
      // The data serve as field ids: "Name" has 0x00010001, "Phone", the third entry, 0x00010003.
      list_.SetItemData(i, 0x00010001u + static_cast<DWORD>(i));
    }
    g_notices.clear();
    g_acceptDrop = true;
    UserPumpUntilIdle();
  }
  void TearDown() override {
    // A test that stopped half-way may still hold the mouse; the capture is given up before the
    // list's window goes.
    if (::GetCapture()) ::ReleaseCapture();
    list_.DestroyWindow();
    dialog_.DestroyWindow();
    DestroyWindow(outside_);
    // Takes target_ with it, as that is a child of the frame.
    DestroyWindow(g_frame);
    SetDialogHost(nullptr);
    UserPumpUntilIdle();
    UserSetFakeClock(false);
  }

  // A point on entry i of the list, in screen coordinates.
  POINT Entry(int i) const {
    // Two pixels below the entry's top edge. With rows 16 high, entry 3 would give y = 50. This
    // holds while the list is not scrolled and its rows are equally high.
    POINT p{30, list_.GetItemHeight(0) * i + 2};
    ::ClientToScreen(list_.m_hWnd, &p);
    return p;
  }
  static POINT In(HWND window, int x, int y) {
    POINT p{x, y};
    ::ClientToScreen(window, &p);
    return p;
  }
  // Presses far apart in time, so that none becomes a double click.
  static void Mouse(POINT p, UserMouseEvent event) {
    UserAdvanceClock(1000);
    UserInjectMouse(p.x, p.y, event);
    UserPumpUntilIdle();
  }
  static void Key(UINT vk, bool down) {
    UserInjectKey(vk, down);
    UserPumpUntilIdle();
  }
  void Click(int entry) {
    Mouse(Entry(entry), kMouseLeftDown);
    Mouse(Entry(entry), kMouseLeftUp);
  }
  std::vector<int> Selected() {
    std::vector<int> out;
    // LB_GETSEL answers -1 for an error, so only values above 0 count as selected.
    for (int i = 0; i < list_.GetCount(); ++i)
      if (list_.SendMessage(LB_GETSEL, static_cast<WPARAM>(i), 0) > 0) out.push_back(i);
    return out;
  }
  // Leaves the button down, so the caller can look at the running drag and then release where it
  // likes. The short move of 20 pixels each way comes first, to turn the press into a drag before
  // the pointer reaches its goal.
  void DragFrom(int entry, POINT to) {
    Mouse(Entry(entry), kMouseLeftDown);
    POINT step{Entry(entry).x + 20, Entry(entry).y + 20};
    Mouse(step, kMouseMove);
    Mouse(to, kMouseMove);
  }

  // Declared before the list, so that the list object, its child, is destructed first.
  liststest::LogParent dialog_;
  RDragSrcListBox list_;
  HWND target_ = nullptr;
  HWND outside_ = nullptr;
};

// Follows one selection through the clicks: entry 1 is the anchor, Shift extends to 3, Control
// takes 2 out. A press on a selected entry may be the start of a drag of them all, so it is the
// release without a move that reduces the selection to that entry.
TEST_F(DragSourceTest, SelectionRulesOfThePress) {
  Click(1);
  EXPECT_EQ(Selected(), (std::vector<int>{1}));
  Key(VK_SHIFT, true);
  Click(3);
  Key(VK_SHIFT, false);
  EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 3}));
  Key(VK_CONTROL, true);
  Click(2);
  Key(VK_CONTROL, false);
  EXPECT_EQ(Selected(), (std::vector<int>{1, 3}));
  // A press and release on one of several selected entries leaves only that one.
  Click(3);
  EXPECT_EQ(Selected(), (std::vector<int>{3}));
  // Below the last entry: nothing is selected and the mouse is not captured.
  POINT below{Entry(0).x, Entry(0).y + list_.GetItemHeight(0) * 6};
  // Six rows below the first entry is past the last of the five.
  Mouse(below, kMouseLeftDown);
  EXPECT_EQ(::GetCapture(), nullptr);
  Mouse(below, kMouseLeftUp);
  EXPECT_EQ(Selected(), (std::vector<int>{3}));
}

TEST_F(DragSourceTest, DraggingSelectedEntriesOntoAWindowOfTheFrame) {
  const void* source = nullptr;
  // The list writes through this pointer when a drag begins and ends, so the local variable must
  // be detached again before the test returns.
  list_.SetDragSourceSlot(&source);
  Click(0);
  Key(VK_CONTROL, true);
  Click(2);
  Key(VK_CONTROL, false);
  // Pressing a selected entry and moving drags every selected entry.
  DragFrom(2, In(target_, 40, 30));
  EXPECT_TRUE(list_.IsDragging());
  EXPECT_EQ(source, &list_) << "the owner's slot names the list while its drag runs";
  EXPECT_TRUE(list_.IsDropPossible());
  ASSERT_NE(list_.GetDragLabel(), nullptr);
  char label[64];
  GetWindowText(list_.GetDragLabel()->GetHandle(), label, sizeof label);
  // With several entries the label joins the first and the last selected text.
  EXPECT_STREQ(label, "Name...Phone");
  ASSERT_FALSE(g_notices.empty());
  EXPECT_EQ(g_notices.back().kind, kDragOver);
  // The point arrives in the target's client coordinates: the screen position made from (40, 30)
  // comes back as (40, 30).
  EXPECT_EQ(g_notices.back().point.x, 40);
  EXPECT_EQ(g_notices.back().point.y, 30);

  Mouse(In(target_, 60, 50), kMouseLeftUp);
  ASSERT_EQ(g_notices.back().kind, kDragDrop);
  // The ids follow the list's order and leave out "City", which was not selected.
  EXPECT_EQ(g_notices.back().ids, (std::vector<DWORD>{0x00010001, 0x00010003}));
  EXPECT_EQ(g_notices.back().point.x, 60);
  EXPECT_FALSE(list_.IsDragging());
  EXPECT_EQ(source, nullptr);
  EXPECT_EQ(::GetCapture(), nullptr);
  EXPECT_EQ(list_.GetCount(), 5);  // without the move flag the list keeps its entries
  list_.SetDragSourceSlot(nullptr);
}

TEST_F(DragSourceTest, LeavingATargetAndRefusedDrops) {
  Click(1);
  // The target now answers 0 while the drag passes over it, which is what makes a drop impossible
  // there.
  g_acceptDrop = false;
  DragFrom(1, In(target_, 10, 10));
  EXPECT_FALSE(list_.IsDropPossible());
  Mouse(In(outside_, 10, 10), kMouseMove);
  ASSERT_GE(g_notices.size(), 2u);
  EXPECT_EQ(g_notices.back().kind, kDragLeft);
  EXPECT_FALSE(IsWindowVisible(list_.GetDragLabel()->GetHandle()));
  // The notice about leaving is already counted, so an equal size after the release means nothing
  // more was sent.
  const size_t before = g_notices.size();
  // Released outside the frame: nobody hears of a drop.
  Mouse(In(outside_, 12, 12), kMouseLeftUp);
  EXPECT_EQ(g_notices.size(), before);
  EXPECT_FALSE(list_.IsDragging());

  // Released over the list's own dialog: no drop either.
  DragFrom(1, In(dialog_.m_hWnd, 5, 250));
  // Over its own dialog the list reports a possible drop even though g_acceptDrop is still false.
  // The drop is held back only at the release, hence the search of the whole log below.
  EXPECT_TRUE(list_.IsDropPossible());
  Mouse(In(dialog_.m_hWnd, 5, 252), kMouseLeftUp);
  for (const Notice& n : g_notices) EXPECT_NE(n.kind, kDragDrop);
}

TEST_F(DragSourceTest, MoveFlagRemovesTheDroppedEntries) {
  list_.SetMoveOnDrop(TRUE);
  Click(1);
  Key(VK_SHIFT, true);
  Click(2);
  Key(VK_SHIFT, false);
  DragFrom(2, In(target_, 20, 20));
  // Emptied just before the release, so the clicks that made the selection do not count towards
  // the one LBN_SELCHANGE expected.
  dialog_.commands.clear();
  Mouse(In(target_, 20, 20), kMouseLeftUp);
  // "City" and "Phone" are gone, which leaves "Name", "Email" and "Notes" and puts "Email" at
  // index 1.
  EXPECT_EQ(list_.GetCount(), 3);
  CString first;
  list_.GetText(1, first);
  EXPECT_STREQ(first, "Email");
  EXPECT_EQ(dialog_.CountOf(7, LBN_SELCHANGE), 1);
}

TEST_F(DragSourceTest, CancelModeEndsADrag) {
  const void* source = nullptr;
  list_.SetDragSourceSlot(&source);
  Click(0);
  DragFrom(0, In(target_, 20, 20));
  ASSERT_TRUE(list_.IsDragging());
  EXPECT_EQ(source, &list_);
  // Fetched while the drag runs, because the handle is needed after the cancelling, when the
  // label's window must no longer exist.
  HWND labelWindow = list_.GetDragLabel()->GetHandle();
  list_.SendMessage(WM_CANCELMODE, 0, 0);
  EXPECT_FALSE(list_.IsDragging());
  EXPECT_FALSE(IsWindow(labelWindow));
  EXPECT_EQ(::GetCapture(), nullptr);
  EXPECT_EQ(source, nullptr) << "a cancelled drag runs no more";
  list_.SetDragSourceSlot(nullptr);
}

TEST(DragSourceItems, SingleSelectionListWithoutSelectionGivesNoIds) {
  liststest::LogParent parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxDefaultWndClass(), "P", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr));
  CListBox list;
  ASSERT_TRUE(list.Create(WS_CHILD | LBS_HASSTRINGS, CRect(0, 0, 80, 80), &parent, 3));
  list.AddString("a");
  RFieldIDArray ids;
  // An id left over from before shows that collecting empties the array first: with nothing
  // selected the 5 is gone too, and later 42 stands alone.
  AddFieldId(5, &ids);
  CollectSelectedItemData(&list, &ids);
  EXPECT_EQ(ids.GetSize(), 0);
  list.SetCurSel(0);
  list.SetItemData(0, 42);
  CollectSelectedItemData(&list, &ids);
  ASSERT_EQ(ids.GetSize(), 1);
  EXPECT_EQ(ids.GetAt(0), 42u);
  EXPECT_TRUE(IsChildOfWindow(&parent, &list));
  EXPECT_FALSE(IsChildOfWindow(&list, &parent));
  list.DestroyWindow();
  parent.DestroyWindow();
}

}  // namespace
