// Message boxes, beeps, the caret, cursors, atoms, the clock and the menu arrow bitmap.
#include "platform/user/tests/user_test_support.h"

using namespace usertest;

namespace {

// Checks the smaller services around windows: message box answers, the caret, cursors, atoms, the
// clock and a system bitmap. The caret and cursor tests act through real windows, pump the queue
// and then ask for the resulting state, while the atom, clock and bitmap tests need no window
// fixture. Much of this state, such as the hook, the atom tables and the clock mode, outlives a
// single call, so tests undo what they set.
class MiscTest : public UserTest {};

TEST_F(MiscTest, MessageBoxesAnswerTheirDefaultOrTheHook) {
  UserClearMessageBoxLog();
  // With no hook, the box answers at once with its default button: the first one, unless
  // MB_DEFBUTTON2 or MB_DEFBUTTON3 moves the default. For MB_YESNOCANCEL the third button is
  // Cancel.
  struct Case {
    UINT type;
    int answer;
  } cases[] = {
      {MB_OK, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNO, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
      {MB_RETRYCANCEL, IDRETRY},
  };
  for (const Case& c : cases) EXPECT_EQ(MessageBox(nullptr, "text", "Velquist", c.type), c.answer) << c.type;
  // While set, the hook decides the answer instead of the default button; here it goes by the
  // first letter of the text.
  UserSetMessageBoxHook([](HWND, LPCSTR text, LPCSTR, UINT) { return text[0] == 'y' ? IDYES : IDNO; });
  EXPECT_EQ(MessageBox(nullptr, "yes please", "Q", MB_YESNO), IDYES);
  EXPECT_EQ(MessageBox(nullptr, "no thanks", "Q", MB_YESNO), IDNO);
  UserSetMessageBoxHook(nullptr);
  int count = 0;
  const std::string* log = UserMessageBoxLog(&count);
  // Seven boxes from the table and two from the hook make nine, so hooked boxes are logged as
  // well. Index 7 is the first hooked one, written as caption, colon and text.
  ASSERT_EQ(count, 9);
  EXPECT_EQ(log[7], "Q: yes please");
  // Only the difference is compared, so beeps from before this point do not matter.
  int beeps = UserBeepCount();
  MessageBox(nullptr, "careful", "W", MB_OK | MB_ICONEXCLAMATION);
  EXPECT_EQ(UserBeepCount(), beeps + 1) << "an icon box sounds";
  MessageBeep(0);
  EXPECT_EQ(UserBeepCount(), beeps + 2);
}

TEST_F(MiscTest, CaretShowsHidesAndBlinks) {
  MakeFrame();
  EXPECT_FALSE(ShowCaret(a_)) << "no caret yet";
  ASSERT_TRUE(CreateCaret(a_, nullptr, 2, 14));
  UserCaretInfo info;
  UserGetCaretInfo(&info);
  EXPECT_EQ(info.owner, a_);
  EXPECT_FALSE(info.visible) << "created hidden";
  SetCaretPos(5, 6);
  ShowCaret(a_);
  UserGetCaretInfo(&info);
  EXPECT_TRUE(info.visible);
  EXPECT_TRUE(info.blinkOn);
  POINT pt;
  GetCaretPos(&pt);
  EXPECT_EQ(pt.x, 5);
  // Blinking under the fake clock.
  UserAdvanceClock(GetCaretBlinkTime());
  UserPumpUntilIdle();
  UserGetCaretInfo(&info);
  EXPECT_FALSE(info.blinkOn);
  UserAdvanceClock(GetCaretBlinkTime());
  UserPumpUntilIdle();
  UserGetCaretInfo(&info);
  EXPECT_TRUE(info.blinkOn);
  // Hides nest.
  HideCaret(a_);
  // Null stands for whichever window owns the caret, so this is a second hide. The first ShowCaret
  // below brings the count from two to one and the caret stays hidden; the second one shows it.
  HideCaret(nullptr);
  ShowCaret(a_);
  UserGetCaretInfo(&info);
  EXPECT_FALSE(info.visible);
  ShowCaret(a_);
  UserGetCaretInfo(&info);
  EXPECT_TRUE(info.visible);
  EXPECT_FALSE(HideCaret(b_)) << "not its caret";
  // Hidden while the owner paints.
  static bool visibleDuringPaint = true;
  Override() = [this](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT* r) {
    if (hwnd != a_ || msg != WM_PAINT) return false;
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    // The state is read between BeginPaint, which hides the caret, and EndPaint, which brings it
    // back.
    UserCaretInfo during;
    UserGetCaretInfo(&during);
    visibleDuringPaint = during.visible;
    EndPaint(hwnd, &ps);
    *r = 0;
    return true;
  };
  InvalidateRect(a_, nullptr, TRUE);
  UserPumpUntilIdle();
  EXPECT_FALSE(visibleDuringPaint);
  UserGetCaretInfo(&info);
  EXPECT_TRUE(info.visible);
  // The caret goes with its window.
  DestroyWindow(a_);
  UserGetCaretInfo(&info);
  EXPECT_EQ(info.owner, nullptr);
  EXPECT_FALSE(DestroyCaret());
}

TEST_F(MiscTest, CursorsAndTheirPosition) {
  HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  HCURSOR beam = LoadCursor(nullptr, IDC_IBEAM);
  EXPECT_NE(arrow, nullptr);
  EXPECT_NE(beam, nullptr);
  EXPECT_NE(arrow, beam);
  // Loading a stock cursor again gives the same handle, which lets the checks below compare
  // cursors by handle.
  EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), arrow);
  EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(1)), nullptr);
  EXPECT_NE(LoadIcon(nullptr, IDI_APPLICATION), nullptr);
  SetCursor(arrow);
  // SetCursor returns the cursor that was set before.
  EXPECT_EQ(SetCursor(beam), arrow);
  EXPECT_EQ(GetCursor(), beam);
  int shown = ShowCursor(FALSE);
  // ShowCursor keeps a count and returns its new value, so showing after hiding gives one more
  // than the hide returned.
  EXPECT_EQ(ShowCursor(TRUE), shown + 1);

  // Over a client area the class cursor is set; over a frame edge a sizing shape.
  WNDCLASS wc{};
  wc.lpfnWndProc = LoggingProc;
  wc.hCursor = LoadCursor(nullptr, IDC_CROSS);
  wc.lpszClassName = "CursorTestClass";
  RegisterClass(&wc);
  HWND w =
      Make("cursor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 200, 200, nullptr, 0, "CursorTestClass");
  // The window spans 100 to 300 both ways, so this point is well inside the client area. The later
  // x of 101 is one pixel in from the left edge, where the frame sizes sideways.
  UserInjectMouse(200, 200, kMouseMove);
  UserPumpUntilIdle();
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_CROSS));
  UserInjectMouse(101, 200, kMouseMove);
  UserPumpUntilIdle();
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_SIZEWE));
  // SetCursorPos moves the mouse as a real move would.
  Log().clear();
  SetCursorPos(150, 150);
  UserPumpUntilIdle();
  POINT pt;
  GetCursorPos(&pt);
  EXPECT_EQ(pt.x, 150);
  EXPECT_EQ(MessagesOf("cursor", {WM_MOUSEMOVE}).size(), 1u);
  DestroyWindow(w);
}

// Among many atoms each is found by any spelling of its name, Latin-1 letters folding to their
// capitals; a deleted one is no longer found, and one added after it is, under its own number.
TEST(AtomTest, ManyAtomsAreFoundByAnySpellingAndADeletedOneIsGone) {
  std::vector<ATOM> atoms;
  // The extra place is for the atom added after the deletion.
  atoms.reserve(501);
  for (int i = 0; i < 500; ++i) atoms.push_back(GlobalAddAtom(("VelqMany" + std::to_string(i)).c_str()));
  for (int i = 0; i < 500; ++i)
    EXPECT_EQ(GlobalFindAtom(("velqMANY" + std::to_string(i)).c_str()), atoms[i]) << i;
  // The letter t is not a hex digit, so it ends the escape before it; the name is Velq, e acute,
  // t, e acute.
  const ATOM accented = GlobalAddAtom("Velq\xe9t\xe9");
  EXPECT_EQ(GlobalFindAtom("VELQ\xc9T\xc9"), accented);
  EXPECT_EQ(GlobalDeleteAtom(atoms[250]), 0);
  EXPECT_EQ(GlobalFindAtom("VelqMany250"), 0);
  const ATOM again = GlobalAddAtom("VelqManyAgain");
  EXPECT_NE(again, 0);
  EXPECT_EQ(GlobalFindAtom("VELQMANYAGAIN"), again);
  atoms.push_back(again);
  // Deleting number 250 must not break the search for its neighbours.
  EXPECT_EQ(GlobalFindAtom("VelqMany251"), atoms[251]);
  // Entry 250 is skipped because its reference is already given up. Its number may since have gone
  // to VelqManyAgain, which would then be deleted twice.
  for (std::size_t i = 0; i < atoms.size(); ++i)
    if (i != 250) GlobalDeleteAtom(atoms[i]);
  GlobalDeleteAtom(accented);
  EXPECT_EQ(GlobalFindAtom("VelqManyAgain"), 0);
}

TEST(AtomTest, StringAndIntegerAtoms) {
  ATOM a = GlobalAddAtom("VelqAtomOne");
  EXPECT_GE(a, MAXINTATOM);
  // Adding the name again returns the same atom and raises its count to two, which is why two
  // deletions are needed below before it is gone.
  EXPECT_EQ(GlobalAddAtom("VELQATOMONE"), a) << "case-insensitive, counted";
  EXPECT_EQ(GlobalFindAtom("velqatomone"), a);
  char name[64];
  EXPECT_EQ(GlobalGetAtomName(a, name, sizeof name), 11u);
  EXPECT_STREQ(name, "VelqAtomOne") << "the first spelling is kept";
  // A buffer of 5 holds four characters and the terminator, and the returned length leaves the
  // terminator out.
  EXPECT_EQ(GlobalGetAtomName(a, name, 5), 4u);
  EXPECT_STREQ(name, "Velq");
  EXPECT_EQ(GlobalDeleteAtom(a), 0);
  EXPECT_EQ(GlobalFindAtom("VelqAtomOne"), a) << "one reference left";
  EXPECT_EQ(GlobalDeleteAtom(a), 0);
  EXPECT_EQ(GlobalFindAtom("VelqAtomOne"), 0);
  EXPECT_EQ(GlobalGetAtomName(a, name, sizeof name), 0u);

  // A # with decimal digits, or a MAKEINTATOM value, is its own atom number. The highest is 49151
  // (0xBFFF); 49152 is where string atoms begin, so it is refused, as is 0.
  struct Case {
    LPCSTR name;
    ATOM expected;
  } ints[] = {{"#123", 123}, {MAKEINTATOM(77), 77}, {"#49151", 0xBFFF}, {"#49152", 0}, {"#0", 0}, {"", 0}};
  for (const Case& c : ints) EXPECT_EQ(GlobalAddAtom(c.name), c.expected);
  EXPECT_EQ(GlobalGetAtomName(123, name, sizeof name), 4u);
  EXPECT_STREQ(name, "#123");
  // The longest name allowed is 255 characters, and this is one more.
  std::string longName(256, 'x');
  EXPECT_EQ(GlobalAddAtom(longName.c_str()), 0);

  // The local table is separate.
  ATOM local = AddAtom("VelqLocal");
  EXPECT_NE(local, 0);
  EXPECT_EQ(GlobalFindAtom("VelqLocal"), 0);
  EXPECT_EQ(FindAtom("VELQLOCAL"), local);
  DeleteAtom(local);
  EXPECT_EQ(FindAtom("VelqLocal"), 0);
}

TEST(ClockTest, FakeClockMovesOnlyWhenTold) {
  UserSetFakeClock(true);
  DWORD t = GetTickCount();
  EXPECT_EQ(GetTickCount(), t);
  UserAdvanceClock(250);
  EXPECT_EQ(GetTickCount(), t + 250);
  UserSetFakeClock(false);
  // Real time may have moved on a little, so only a lower bound can be checked. The fake clock is
  // then switched on again before the test ends.
  EXPECT_GE(GetTickCount(), t + 250) << "real time continues from the fake value";
  UserSetFakeClock(true);
}

}  // namespace

TEST(SystemBitmapTest, TheMenuArrowIsATrianglePointingRight) {
  HBITMAP arrow = LoadBitmap(nullptr, MAKEINTRESOURCE(OBM_MNARROW));
  ASSERT_NE(arrow, nullptr);
  BITMAP info{};
  ASSERT_NE(GetObject(arrow, sizeof info, &info), 0);
  EXPECT_EQ(info.bmWidth, 8);
  EXPECT_EQ(info.bmHeight, 8);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ kept = SelectObject(dc, arrow);
  // Row by row, the black pixels: from the base at x 2 out to the tip at the middle row.
  const char* const rows[] = {"..#.....", "..##....", "..###...", "..####..",
                              "..###...", "..##....", "..#.....", "........"};
  for (int y = 0; y < 8; ++y) {
    std::string seen;
    for (int x = 0; x < 8; ++x) seen += GetPixel(dc, x, y) == RGB(0, 0, 0) ? '#' : '.';
    EXPECT_EQ(seen, rows[y]) << y;
  }
  // The bitmap must be out of the device context before it is deleted, since GDI does not delete a
  // bitmap that is still selected.
  SelectObject(dc, kept);
  DeleteDC(dc);
  DeleteObject(arrow);
}
