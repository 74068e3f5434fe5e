// Editing field values in place over a CUSTOMER table that python3-dbf writes (CUSTNO, a 10-character
// NAME, BALANCE with 2 decimals, SINCE a date, NOTES a memo): fields of the tests' kind in a report's
// record line hand the edit message to the view windows' field edit as a field object does. Clicks,
// keys and characters are injected; what reaches the file is read back by python3-dbfread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/finds/findrequests.h"
#include "datamgr/finds/storedfindlist.h"
#include "datamgr/records/editbuffer.h"
#include "datamgr/records/fielddisplay.h"
#include "datamgr/records/recordservices.h"
#include "display.h"
#include "gdi.h"
#include "resource/finds/findbar.h"
#include "resource/framework/valuelist.h"
#include "user/input.h"
#include "utils/message.h"
#include "utils/resource_ids.h"
#include "utils/submem.h"
#include "winmgr/menus/defaultmenus.h"
#include "winmgr/objects/objectviewcalls.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/fieldedits.h"
#include "winmgr/views/fieldedits_ids.h"
#include "winmgr/views/recordcommits.h"
#include "winmgr/views/recordinstances.h"
#include "winmgr/views/relayout.h"
#include "winmgr/views/tests/reportwindow_testing.h"
#include "winmgr/views/viewpaint.h"
#include "winmgr/views/viewstatus.h"
#include "winmgr/views/viewunits.h"

namespace {

using namespace reporttest;

constexpr WORD kCustomer = 1;
// Field numbers follow the order in which OpenCustomer's script declares the columns, counted from
// 1: NAME is 2, BALANCE 3 and NOTES 5. A column added in front would shift them.
constexpr DWORD kName = MakeFieldId(kCustomer, 2);
constexpr DWORD kBalance = MakeFieldId(kCustomer, 3);
constexpr DWORD kNotes = MakeFieldId(kCustomer, 5);
// A 12-point face, in twips.
constexpr DWORD kTwelvePoints = 240;
// One line of that face, and three.
const LongRect kNameBox{2000, 1000, 2000 + 2 * kInch, 1000 + kInch / 5};
const LongRect kBalanceBox{2000 + 3 * kInch, 1000, 2000 + 4 * kInch, 1000 + kInch / 5};
// Half an inch is 720 twips, three lines of 240, where the fifth of an inch of the other boxes
// (288) holds one. The tests of Enter and of the editor's style depend on this difference.
const LongRect kNotesBox{2000, 1000 + kInch / 4, 2000 + 4 * kInch, 1000 + kInch / 4 + kInch / 2};

// The editor's whole text.
std::string WholeText(HWND window) {
  // The length leaves out the terminating zero that GetWindowText writes, so the buffer is one
  // longer and is cut back afterwards.
  const int length = GetWindowTextLength(window);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  GetWindowText(window, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  return text;
}

// The memo of record i: two sentences, a line break and a third.
std::string NoteOf(int i) {
  // Has to stay equal to the memo text in OpenCustomer's script, since tests compare editor and
  // file with it.
  return "Note " + std::to_string(i) + ". Second sentence.\r\nNext paragraph here.";
}

// Writes a fresh table, opens it and shows it in a report or a form made of test objects. Input
// goes in through injected clicks, keys and characters. State() shows what the view holds in
// memory, and the OnFile helpers run python3-dbfread over the file, so a test can tell a value
// that is still pending from one that is written.
class FieldEditing : public ReportWindow {
 protected:
  void TearDown() override {
    ShowMessageAnswer(0);
    ReportWindow::TearDown();
  }

  // Record i, counted from 0, gets CUSTNO i + 1 and the name "Name i", so the line in row 2 is
  // customer 3, "Name 2". The dates all fall in one January, so more than 31 records make the
  // script fail and this answer false.
  bool OpenCustomer(int records) {
    const fs::path path = folder_ / "CUSTOMER.DBF";
    // The script stands between the shell's double quotes, so its own strings use single ones.
    const std::string script =
        "/usr/bin/python3 -c \"import dbf,sys,datetime\n"
        "t=dbf.Table(sys.argv[1], 'CUSTNO N(4,0); NAME C(10); BALANCE N(10,2); SINCE D; NOTES M',"
        " dbf_type='db3'); t.open(dbf.READ_WRITE)\n"
        "for i in range(int(sys.argv[2])):\n"
        "  t.append((i+1, 'Name %d' % i, i*10.5, datetime.date(2030,1,1+i),"
        " 'Note %d. Second sentence.\\r\\nNext paragraph here.' % i))\n"
        "t.close()\" " +
        path.string() + " " + std::to_string(records);
    if (std::system(script.c_str()) != 0) return false;
    // Cleared before the file is opened, so that messages left from earlier are not taken for this
    // document's.
    ResetShownMessages();
    if (OpenFileByName(kOpenFileMessage, 0, path.string().c_str()) != 1) return false;
    UserPumpUntilIdle();
    // Opening makes the new document's window the active one; the helpers all work on it through
    // child_.
    child_ = ActiveViewWindow;
    return child_ != nullptr;
  }

  // A field of the tests' kind: hit where it lies, its field and read-only setting answered, and its
  // edit handed over as a field object hands it.
  void AddField(HANDLE view, const LongRect& bounds, DWORD fieldId, bool readOnly = false) {
    TestObject* o = AddObject(view, kPlacementRepeatedBody, bounds);
    // The ids are captured by value, because the answer is called long after AddField has
    // returned.
    o->answer = [fieldId, readOnly](ViewObjectEntry* e, WORD message, DWORD flags,
                                    LPARAM parameter) -> LRESULT {
      switch (message) {
        case kObjectHitTest:
          return HitWithinBounds(e, flags, parameter);
        case kObjectAttachedField:
          return static_cast<LRESULT>(fieldId);
        case kObjectReadOnly:
          return readOnly ? 1 : 0;
        case kObjectAttributes: {
          auto* attributes = reinterpret_cast<DrawAttributes*>(parameter);
          // A caller may ask without a place for the attributes; it then gets 0, as for a message
          // that is not answered.
          if (!attributes) return 0;
          *attributes = DrawAttributes{};
          // With this font the one-line boxes hold one line and the NOTES box three.
          attributes->font = FontSpec{kTwelvePoints, 0, 0};
          return 1;
        }
        case kObjectEndEditing: {
          const LongRect r = GetObjectBounds(e);
          // A box without height refuses before ObjectEditField is reached, so no editor window is
          // made; the test of an object without height relies on it.
          if (r.bottom <= r.top) return 0;
          return ObjectEditField(e, flags, parameter);
        }
        case kObjectPaint: {
          // The value in a framed box, as a field shows it.
          const auto* context = reinterpret_cast<const WalkContext*>(parameter);
          // Without a device context or a record there is nothing to show, and 0 reports the paint
          // as not done.
          if (!DrawingDC || !context || !context->record) return 0;
          const RECT dc = ScaleViewRectToDc(GetObjectBounds(e));
          Rectangle(DrawingDC, dc.left, dc.top, dc.right, dc.bottom);
          // A negative height asks for the character height without its leading: 240 units, twelve
          // points in twips.
          HFONT font = CreateFont(-240, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
          HGDIOBJ previousFont = SelectObject(DrawingDC, font);
          char text[64] = {};
          // Keeps the table's row in use for this record while its text is fetched, and lets go of
          // it at the end of the block.
          const CursorRowInUse held(context->record, kCustomer);
          const int n = GetRecordFieldDisplayText(text, sizeof text - 1, fieldId, 0, context->record);
          TextOut(DrawingDC, dc.left + 40, dc.top + 20, text, n);
          // The old font goes back into the device context first, as a font must not be deleted
          // while it is selected.
          SelectObject(DrawingDC, previousFont);
          DeleteObject(font);
          return 1;
        }
        default:
          return 0;
      }
    };
  }

  // A report of record lines an inch high with NAME, BALANCE and the three-line NOTES.
  void ShowCustomers() {
    // Report lines are an inch high, so several records are on the pane together and tests can
    // click from one to another.
    HANDLE view = AddView(kViewReport, 11 * kInch, kInch);
    AddField(view, kNameBox, kName);
    AddField(view, kBalanceBox, kBalance);
    AddField(view, kNotesBox, kNotes);
    Show(view);
  }

  // Takes a point from the view's logical units to pixels of the pane and then of the screen. The
  // current view has to be set first, because CurrentViewDC belongs to it.
  POINT ScreenOf(POINT dc) {
    SetCurrentView(child_);
    if (CurrentViewDC) LPtoDP(CurrentViewDC, &dc, 1);
    ClientToScreen(Pane(), &dc);
    return dc;
  }
  // The middle of a box in record line row of the first page.
  POINT BoxPixel(WORD row, const LongRect& box) {
    const std::vector<LaidOutRow> rows = RowsOf(1);
    // Rows count from 0. A row that was not laid out makes at() throw, which fails the test
    // instead of clicking somewhere arbitrary.
    const LaidOutRow r = rows.at(row);
    SetCurrentView(child_);
    return ScreenOf(RecordPointToWindow(
        RecordPoint{1, row, r.x + (box.left + box.right) / 2, r.y + (box.top + box.bottom) / 2}));
  }
  // The middle of a box of the record a form shows, a little in from its left for a wide one.
  POINT FormBoxPixel(const LongRect& box) {
    SetCurrentView(child_);
    RecordPoint origin{State()->scrollPosition.page, 0, 0, 0};
    POINT bottomRight{};
    // Fills in where the shown record starts on its page; the box is relative to that origin.
    GetRecordInstanceRect(&origin, &bottomRight, nullptr, nullptr);
    // Decides by width: a box wider than 6000 units is hit 3000 in from its left, a narrower one
    // in the middle.
    const LONG x = std::min(box.left + 3000, (box.left + box.right) / 2);
    return ScreenOf(RecordPointToWindow(
        RecordPoint{origin.page, 0, origin.x + x, origin.y + (box.top + box.bottom) / 2}));
  }
  // A form of NAME, BALANCE and NOTES.
  void ShowCustomerForm() {
    HANDLE view = AddView(kViewForm, 11 * kInch, 3 * kInch);
    AddField(view, kNameBox, kName);
    AddField(view, kBalanceBox, kBalance);
    AddField(view, kNotesBox, kNotes);
    Show(view);
  }
  HWND Pane() { return GetViewPane(child_); }

  void Click(POINT screen) {
    // A click where the last one was would be its double click.
    if (screen.x == lastClick_.x && screen.y == lastClick_.y)
      screen.x += 2 * GetSystemMetrics(SM_CXDOUBLECLK);
    // The shifted point is remembered, so a third click on the same spot already differs from the
    // second and goes where it was asked.
    lastClick_ = screen;
    InjectClick(screen);
  }
  void Key(UINT vk) { InjectKey(vk); }
  // Ctrl+Enter: the line feed it types.
  void CtrlEnter() { Chars("\n"); }
  void Chars(const std::string& text) { InjectChars(text); }
  // Replaces the editor's whole text by typing.
  void Retype(const std::string& text) {
    // A failed assertion leaves this helper but not the test that called it, so what follows still
    // runs.
    ASSERT_NE(Editor(), nullptr);
    // Selects the whole text, so the first character typed replaces it.
    SendMessage(Editor(), EM_SETSEL, 0, -1);
    Chars(text);
  }

  HWND Editor() { return State()->editWindow; }
  // Pumps as the program's loop does: the frame's accelerators before the keys are translated.
  static void PumpWithAccelerators() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (TranslateAccelerator(MainFrameWindow, GetAcceleratorTable(), &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }

  // BeginFieldEdit on the view's current instance for object 1, showing the field.
  int EditCurrentInstance(DWORD fieldId) {
    SetCurrentView(child_);
    RecordHit hit{AllocRecord(0),
                  static_cast<const BandLayout*>(State()->currentLayout),
                  State()->currentPoint,
                  1,
                  fieldId,
                  0,
                  kPlacementRepeatedBody};
    if (!hit.record || !State()->currentRecord) return -1;
    // The hit works on its own copy of the shown record, and FreeRecordHit releases that copy, not
    // the view's.
    std::memcpy(hit.record, State()->currentRecord, GetCompositeRecordSize(0));
    const int started = BeginFieldEdit(&hit, 0, State());
    FreeRecordHit(&hit);
    return started;
  }
  // Starts off the screen's usual points, so the first click is not taken for a repeat.
  POINT lastClick_{-1, -1};
  // 0 stands for no record shown; CUSTNO starts at 1, so it cannot be mistaken for a customer.
  DWORD CurrentId() {
    SetCurrentView(child_);
    ViewState* s = GetCurrentViewState();
    return s && s->currentRecord ? IdOf(s->currentRecord) : 0;
  }

  // A column of record custno as python3-dbfread reads the file.
  std::string OnFile(const char* column, int custno) {
    const std::string out = dbftest::RunCommand(
        "/usr/bin/python3 -c \"import dbfread,sys\n"
        "t=dbfread.DBF(sys.argv[1], load=True)\n"
        "v=[r[sys.argv[3]] for r in t.records if r['CUSTNO']==int(sys.argv[2])][0]\n"
        "print(repr(v) if sys.argv[4]=='1' else v)\" " +
        (folder_ / "CUSTOMER.DBF").string() + " " + std::to_string(custno) + " " + column + " 0");
    // Drops the line end that print adds. For output of nothing but line ends the search finds
    // nothing, the sum wraps round to 0 and the result is empty.
    return out.substr(0, out.find_last_not_of("\r\n") + 1);
  }
  std::string NameOnFile(int custno) { return OnFile("NAME", custno); }
  // The length of the memo python3-dbfread reads (without the soft line breaks dBASE writers put into
  // long lines); 0 when it reads none.
  long NotesLengthOnFile(int custno) {
    // Reading as latin-1 makes each byte one character, so the length printed is a count of bytes.
    const std::string out = dbftest::RunCommand(
        "/usr/bin/python3 -c \"import dbfread,sys\n"
        "t=dbfread.DBF(sys.argv[1], load=True, encoding='latin-1')\n"
        "v=[r['NOTES'] for r in t.records if r['CUSTNO']==int(sys.argv[2])][0]\n"
        "print(len((v or '').replace(chr(0x8d)+chr(10), '')))\" " +
        (folder_ / "CUSTOMER.DBF").string() + " " + std::to_string(custno));
    return std::stol(out);
  }
};

TEST_F(FieldEditing, AClickOpensAnEditorOverTheFieldWithItsValueAndTabEnterWriteTheTypedName) {
  ASSERT_TRUE(OpenCustomer(20));
  ShowCustomers();
  Click(BoxPixel(2, kNameBox));
  // Row 2 is the third record, so the click has also made customer 3 the current record.
  EXPECT_EQ(CurrentId(), 3u);
  HWND editor = Editor();
  ASSERT_NE(editor, nullptr);
  char cls[16] = {};
  GetClassName(editor, cls, sizeof cls);
  EXPECT_STREQ(cls, "FSFld");
  EXPECT_EQ(GetDlgCtrlID(editor), IDC_FIELD_EDITOR);
  EXPECT_EQ(GetParent(editor), Pane());
  EXPECT_EQ(GetFocus(), editor);
  EXPECT_EQ(WholeText(editor), "Name 2");
  EXPECT_EQ(reinterpret_cast<UINT_PTR>(GetProp(editor, "IsFSObject")), 1u);
  // The editor lies over the field's box in the pane.
  RECT placed{};
  GetWindowRect(editor, &placed);
  // The click's point is worked out again and must lie inside the editor's window, which ties the
  // editor's place to the box without naming pixels.
  const POINT middle = BoxPixel(2, kNameBox);
  EXPECT_TRUE(middle.x > placed.left && middle.x < placed.right && middle.y > placed.top &&
              middle.y < placed.bottom);
  Retype("Smith");
  // Leaving the field and writing the record are two steps. Tab closes the editor and keeps
  // "Smith" in the pending edit, with the old name still in the file; Enter then commits the
  // record.
  Key(VK_TAB);
  EXPECT_EQ(Editor(), nullptr) << "Tab ended the edit";
  EXPECT_FALSE(IsWindow(editor));
  EXPECT_NE(State()->editBuffer, nullptr) << "the value waits in the pending edit";
  EXPECT_EQ(NameOnFile(3), "Name 2");
  Key(VK_RETURN);
  EXPECT_EQ(State()->editBuffer, nullptr);
  EXPECT_EQ(NameOnFile(3), "Smith");
  // The neighbouring record shows that the write went to the right row.
  EXPECT_EQ(NameOnFile(2), "Name 1");
}

TEST_F(FieldEditing, EscDiscardsWhatWasTyped) {
  ASSERT_TRUE(OpenCustomer(20));
  ShowCustomers();
  Click(BoxPixel(2, kNameBox));
  Retype("Smith");
  Key(VK_ESCAPE);
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_EQ(State()->currentObject, 0);
  // Enter would commit anything still pending, so the old name in the file afterwards proves that
  // Esc left nothing behind.
  Key(VK_RETURN);
  EXPECT_EQ(NameOnFile(3), "Name 2");
}

TEST_F(FieldEditing, AClickOnAnotherRecordsFieldCommitsTheFirstAndEditsThere) {
  ASSERT_TRUE(OpenCustomer(20));
  ShowCustomers();
  Click(BoxPixel(0, kNameBox));
  Retype("Jones");
  // One click does three things in order: it ends the edit, commits customer 1, and opens the
  // editor on customer 5.
  Click(BoxPixel(4, kNameBox));
  EXPECT_EQ(CurrentId(), 5u);
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(WholeText(Editor()), "Name 4");
  EXPECT_EQ(NameOnFile(1), "Jones");
}

// A validation rule that refuses the name "Bad" (as the field's own rule would, with its message).
class RefusingBad : public ViewRecordServices {
 public:
  WORD ValidateFieldValue(WORD fieldNumber, WORD tableId, const BYTE* value, BYTE* record,
                          SHORT* failure) override {
    // The text is compared from the value's second byte on. Three characters are compared, so any
    // name that starts with "Bad" is refused.
    if (tableId == kCustomer && fieldNumber == 2 && std::memcmp(value + 1, "Bad", 3) == 0)
      return IDS_FIELD_READ_ONLY;
    return ViewRecordServices::ValidateFieldValue(fieldNumber, tableId, value, record, failure);
  }
};

TEST_F(FieldEditing, ARefusedValueKeepsTheEditorAndTheRecordAndNothingElseHappens) {
  ASSERT_TRUE(OpenCustomer(20));
  ShowCustomers();
  RefusingBad refusing;
  // The rule lives on the test's stack, so the previous services have to be back before the test
  // ends.
  RecordServices* previous = SetRecordServices(&refusing);
  Click(BoxPixel(1, kNameBox));
  Retype("Bad");
  HWND editor = Editor();
  Key(VK_TAB);
  EXPECT_EQ(Editor(), editor) << "the editor stays";
  EXPECT_TRUE(IsWindow(editor));
  // With the refused value still in the editor, a click on another record must move neither the
  // current record nor the editor.
  Click(BoxPixel(3, kNameBox));
  EXPECT_EQ(CurrentId(), 2u) << "a click elsewhere moves nothing";
  EXPECT_EQ(Editor(), editor);
  EXPECT_EQ(WholeText(editor), "Bad");
  // A value the rule accepts ends the edit, so nothing refused is left pending when the rule is
  // taken away.
  Retype("Good");
  Key(VK_RETURN);
  SetRecordServices(previous);
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_EQ(NameOnFile(2), "Good");
}

TEST_F(FieldEditing, TypingPastTheNameBeepsTwiceThenSaysTheLimitAndASelectionIsReplacedUnchecked) {
  ASSERT_TRUE(OpenCustomer(20));
  ShowCustomers();
  Click(BoxPixel(0, kNameBox));
  Retype("ABCDEFGHIJ");
  ResetShownMessages();
  const int beeps = UserBeepCount();
  // The caret at the end with nothing selected: a character typed now would be the eleventh.
  SendMessage(Editor(), EM_SETSEL, 10, 10);
  Chars("xy");
  // The first two characters too many only beep. The third brings the message, which names the
  // field and its limit.
  EXPECT_EQ(UserBeepCount() - beeps, 2);
  EXPECT_TRUE(GetShownMessageIds().empty());
  Chars("z");
  ASSERT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_FIELD_LENGTH_LIMIT});
  EXPECT_NE(std::string(GetShownMessageText(0)).find("NAME is limited to 10 characters."), std::string::npos)
      << "[" << GetShownMessageText(0) << "]";
  EXPECT_EQ(WholeText(Editor()), "ABCDEFGHIJ");
  // With a selection the character replaces it without a check.
  SendMessage(Editor(), EM_SETSEL, 0, 1);
  Chars("Q");
  EXPECT_EQ(WholeText(Editor()), "QBCDEFGHIJ");
  Key(VK_RETURN);
  EXPECT_EQ(NameOnFile(1), "QBCDEFGHIJ");
}

TEST_F(FieldEditing, ANumberWhoseIntegerPartWouldNotFitLosesTheCharacterWith32988) {
  ASSERT_TRUE(OpenCustomer(20));
  ShowCustomers();
  Click(BoxPixel(0, kBalanceBox));
  ASSERT_NE(Editor(), nullptr);
  const FieldDescriptor* f = GetFieldDescriptor(Document(), kBalance);
  ASSERT_NE(f, nullptr);
  // As many nines as the field is long, so the integer part is full and the next digit cannot fit.
  const std::string digits(f->length, '9');
  Retype(digits);
  EXPECT_EQ(WholeText(Editor()), digits);
  ResetShownMessages();
  // Starts the count of misfits afresh, so that the three nines below are the first, second and
  // third.
  ResetBeepCount(child_);
  for (int i = 0; i < 3; ++i) Chars("9");
  EXPECT_EQ(WholeText(Editor()), digits) << "each misfit was taken out again";
  // Three misfits bring one message, not three.
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_INTEGER_PART_TOO_LONG});
  // The check looks at the integer part, so a point and a decimal are still taken after a digit
  // was refused.
  Chars(".5");
  EXPECT_EQ(WholeText(Editor()), digits + ".5") << "decimals still fit";
}

// One way of leaving a field and whether it ends the edit. With ctrl set the test types Ctrl+Enter
// and does not use key.
struct LeavingCase {
  const char* name;
  LongRect box;
  DWORD field;
  UINT key;
  bool ctrl;
  bool leaves;
};

class LeavingKeys : public FieldEditing, public ::testing::WithParamInterface<LeavingCase> {};

TEST_P(LeavingKeys, LeaveAsTheFieldsLinesSay) {
  const LeavingCase& c = GetParam();
  ASSERT_TRUE(OpenCustomer(5));
  ShowCustomers();
  Click(BoxPixel(0, c.box));
  ASSERT_NE(Editor(), nullptr);
  // The style tells an editor of several lines from one of a single line; which one is made
  // follows from the height of the box.
  const bool tall = (GetWindowLong(Editor(), GWL_STYLE) & ES_AUTOVSCROLL) != 0;
  EXPECT_EQ(tall, c.field == kNotes) << "only the three-line memo scrolls down";
  const std::string before = WholeText(Editor());
  // With the caret at the start and nothing selected, an Enter that stays in the field shows up as
  // a line break in front of the unchanged text.
  SendMessage(Editor(), EM_SETSEL, 0, 0);
  if (c.ctrl)
    CtrlEnter();
  else
    Key(c.key);
  if (c.leaves) {
    EXPECT_EQ(Editor(), nullptr);
  } else {
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(WholeText(Editor()), "\r\n" + before) << "Enter started a line";
  }
}

// The names become part of the test names, so each has to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Keys, LeavingKeys,
    ::testing::Values(LeavingCase{"EnterInOneLine", kNameBox, kName, VK_RETURN, false, true},
                      LeavingCase{"EnterInThreeLines", kNotesBox, kNotes, VK_RETURN, false, false},
                      LeavingCase{"CtrlEnterInThreeLines", kNotesBox, kNotes, VK_RETURN, true, true},
                      LeavingCase{"TabInThreeLines", kNotesBox, kNotes, VK_TAB, false, true},
                      LeavingCase{"EscInOneLine", kNameBox, kName, VK_ESCAPE, false, true}),
    [](const ::testing::TestParamInfo<LeavingCase>& param) { return std::string(param.param.name); });

TEST_F(FieldEditing, CtrlClickInAMemoSelectsTheSentenceAndCtrlDoubleClickTheParagraph) {
  ASSERT_TRUE(OpenCustomer(5));
  ShowCustomers();
  Click(BoxPixel(0, kNotesBox));
  HWND editor = Editor();
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(WholeText(editor), NoteOf(0));
  // Ctrl+click at the editor's top left puts the caret in the first sentence.
  SendMessage(editor, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MAKELPARAM(1, 1));
  SendMessage(editor, WM_LBUTTONUP, MK_CONTROL, MAKELPARAM(1, 1));
  DWORD start = 0;
  DWORD end = 0;
  SendMessage(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // The sentence ends with its full stop; the space after it is not selected.
  EXPECT_EQ(NoteOf(0).substr(start, end - start), "Note 0.");
  // In the second sentence a Ctrl+double-click takes the whole first paragraph.
  SendMessage(editor, EM_SETSEL, 12, 12);
  SendMessage(editor, WM_LBUTTONDBLCLK, MK_LBUTTON | MK_CONTROL, MAKELPARAM(1, 1));
  SendMessage(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(NoteOf(0).substr(start, end - start), "Note 0. Second sentence.");
}

TEST_F(FieldEditing, ALongMemoPastedIsStoredAndReadBackWhole) {
  ASSERT_TRUE(OpenCustomer(5));
  ShowCustomers();
  Click(BoxPixel(1, kNotesBox));
  ASSERT_NE(Editor(), nullptr);
  std::string text;
  while (text.size() < 200000) text += "Lorem ipsum dolor sit amet. ";
  // The piece is 28 characters long, so the loop stops at 200004 and the last four are cut off to
  // give a round length, well past what 16 bits can count.
  text.resize(200000);
  ASSERT_TRUE(OpenClipboard(Editor()));
  EmptyClipboard();
  // Clipboard text has to lie in movable memory and end with a zero, hence the extra byte.
  HGLOBAL clip = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  std::memcpy(GlobalLock(clip), text.c_str(), text.size() + 1);
  GlobalUnlock(clip);
  // From here on the clipboard owns the memory, so the test does not free it.
  SetClipboardData(CF_TEXT, clip);
  CloseClipboard();
  SendMessage(Editor(), EM_SETSEL, 0, -1);
  SendMessage(Editor(), WM_PASTE, 0, 0);
  EXPECT_EQ(GetWindowTextLength(Editor()), 200000);
  // Plain Enter would add a line to a memo this tall; Ctrl+Enter ends the edit and commits the
  // record, so the file can be read at once.
  CtrlEnter();
  EXPECT_EQ(NotesLengthOnFile(2), 200000);
  // Opened again to see that the text comes back whole, not just with the right length.
  Click(BoxPixel(1, kNotesBox));
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(WholeText(Editor()), text);
}

TEST_F(FieldEditing, AnEmptyMemoClearsTheValueAndTheSameTextAgainLeavesTheUndoAlone) {
  ASSERT_TRUE(OpenCustomer(5));
  ShowCustomers();
  Click(BoxPixel(0, kNameBox));
  Retype("Undone");
  // A click on another field of the same record ends the name's edit without committing the
  // record, so its undo is still there.
  Click(BoxPixel(0, kNotesBox));
  ASSERT_EQ(State()->undoKind, kUndoKindValues) << "the name's change can be undone";
  // The handle is kept to see that ending the memo's edit unchanged does not put a new undo in
  // place of the name's.
  const HGLOBAL undo = State()->undoHandle;
  // The same memo text again: nothing changes.
  Key(VK_TAB);
  EXPECT_EQ(State()->undoKind, kUndoKindValues);
  EXPECT_EQ(State()->undoHandle, undo);
  Click(BoxPixel(0, kNotesBox));
  SendMessage(Editor(), EM_SETSEL, 0, -1);
  // Removes the selected text without a key; the empty text is then stored as no memo at all,
  // which the file reader counts as 0.
  SendMessage(Editor(), WM_CLEAR, 0, 0);
  CtrlEnter();
  EXPECT_EQ(NotesLengthOnFile(1), 0);
  // The commit that cleared the memo also wrote the name that was waiting in the same record.
  EXPECT_EQ(NameOnFile(1), "Undone");
  EXPECT_EQ(NotesLengthOnFile(2), static_cast<long>(NoteOf(1).size()));
}

// What happens between typing a memo and committing it, and which text should end up in the file.
// Undo works as a toggle: one brings the old text back, a second one puts the typed text in again.
struct MemoUndoCase {
  const char* name;
  bool otherRecordFirst;  // another record is shown (the first one committed) before Undo
  int undos;
  bool oldTextBack;
};

class MemoUndo : public FieldEditing, public ::testing::WithParamInterface<MemoUndoCase> {};

TEST_P(MemoUndo, UndoBringsBackTheOldMemoText) {
  const MemoUndoCase& c = GetParam();
  ASSERT_TRUE(OpenCustomer(5));
  ShowCustomers();
  const std::string typed = "A memo typed over the old one.";
  Click(BoxPixel(0, kNotesBox));
  Retype(typed);
  // The memo's edit ends with a click on another field of the same record: nothing is written yet.
  Click(BoxPixel(0, kNameBox));
  ASSERT_EQ(State()->undoKind, kUndoKindValues) << "the memo's change can be undone";
  if (c.otherRecordFirst) {
    // Showing another record commits the first, and its undo goes with the commit; the Undo sent
    // afterwards therefore leaves the typed text in the file.
    Click(BoxPixel(1, kNameBox));
    EXPECT_EQ(OnFile("NOTES", 1), typed);
    EXPECT_EQ(State()->undoKind, 0) << "the commit took the undo with it";
  }
  for (int i = 0; i < c.undos; ++i) SendMessage(child_, WM_COMMAND, IDM_UNDO, 0);
  // Moving to a third record commits whatever the undos left in the first, so the file can be
  // compared.
  Click(BoxPixel(2, kNameBox));
  EXPECT_EQ(OnFile("NOTES", 1), c.oldTextBack ? NoteOf(0) : typed);
  EXPECT_EQ(OnFile("NOTES", 2), NoteOf(1));
  EXPECT_EQ(State()->undoKind, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, MemoUndo,
                         ::testing::Values(MemoUndoCase{"NoUndoWritesTheTyped", false, 0, false},
                                           MemoUndoCase{"OneUndoBringsItBack", false, 1, true},
                                           MemoUndoCase{"ASecondUndoRedoes", false, 2, false},
                                           MemoUndoCase{"NothingOnceAnotherRecordShown", true, 1, false}),
                         [](const ::testing::TestParamInfo<MemoUndoCase>& param) {
                           return std::string(param.param.name);
                         });

// The join check a memo change passes, as every stored value does: the tables it was asked for,
// the user's answer given by the test.
class AnsweringJoinCheck : public ViewRecordServices {
 public:
  explicit AnsweringJoinCheck(bool stands) : stands_(stands) {}
  int ConfirmJoinFieldChange(BYTE* record, WORD tableId, HGLOBAL saved, WORD* flags) override {
    asked.push_back(tableId);
    return stands_ ? ViewRecordServices::ConfirmJoinFieldChange(record, tableId, saved, flags) : 0;
  }
  std::vector<WORD> asked;

 private:
  bool stands_;
};

class MemoJoinCheck : public FieldEditing, public ::testing::WithParamInterface<bool> {};

TEST_P(MemoJoinCheck, AMemoChangeIsConfirmedAsAJoinFieldAndARefusalKeepsTheOldText) {
  const bool stands = GetParam();
  ASSERT_TRUE(OpenCustomer(5));
  ShowCustomers();
  AnsweringJoinCheck check(stands);
  RecordServices* previous = SetRecordServices(&check);
  Click(BoxPixel(0, kNotesBox));
  Retype("A memo that links tables.");
  CtrlEnter();
  // One memo change must ask exactly once, and for the customer table.
  EXPECT_EQ(check.asked, std::vector<WORD>{kCustomer});
  // The check is on the test's stack, so it is taken out as soon as it has been asked.
  SetRecordServices(previous);
  // A refusal leaves the typed text in the open editor. Esc drops it first; the click would
  // otherwise try to store it again.
  if (!stands) Key(VK_ESCAPE);
  Click(BoxPixel(1, kNameBox));
  EXPECT_EQ(OnFile("NOTES", 1), stands ? "A memo that links tables." : NoteOf(0));
  EXPECT_EQ(OnFile("NOTES", 2), NoteOf(1));
}

INSTANTIATE_TEST_SUITE_P(Answers, MemoJoinCheck, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return std::string(param.param ? "Stands" : "Refused");
                         });

// A form's new record, typed and committed with Enter, stays shown as the record it became: the last
// of the found set, numbered as such, with the values typed.
TEST_F(FieldEditing, AFormShowsItsNewRecordOnceItIsCommitted) {
  ASSERT_TRUE(OpenCustomer(5));
  ShowCustomerForm();
  SendMessage(child_, WM_COMMAND, IDM_NEW_RECORD, 0);
  UserPumpUntilIdle();
  Click(FormBoxPixel(kNameBox));
  ASSERT_NE(Editor(), nullptr);
  // A new record's name is empty, so the characters need no selection to replace.
  Chars("Zed");
  Key(VK_RETURN);
  SetCurrentView(child_);
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_EQ(GetPendingEditRecord(), nullptr) << "committed";
  // The last two names show both that one record was added and that it came after the five that
  // were there.
  EXPECT_EQ(dbftest::RunCommand("/usr/bin/python3 -c \"import dbfread,sys\n"
                                "print([r['NAME'] for r in dbfread.DBF(sys.argv[1])][-2:])\" " +
                                (folder_ / "CUSTOMER.DBF").string()),
            "['Name 4', 'Zed']\n");
  ASSERT_NE(State()->currentRecord, nullptr);
  EXPECT_EQ(GetCurrentRecordSlice(State()->currentRecord, kCustomer)[0], kSlicePresent);
  char shown[32] = {};
  {
    // The row is held just for the read, in a block of its own, the same way the test object's
    // paint does it.
    const CursorRowInUse held(State()->currentRecord, kCustomer);
    GetRecordFieldDisplayText(shown, sizeof shown - 1, kName, 0, State()->currentRecord);
  }
  EXPECT_STREQ(shown, "Zed");
  // Five records were in the file, so the new one is number 6.
  EXPECT_EQ(State()->shownRecordNumber, 6U);
}

// New Record opens the tab order's first field; a value typed into another field clicked then is
// the new record's as well.
TEST_F(FieldEditing, AValueTypedIntoAnotherFieldOfANewRecordIsKept) {
  ASSERT_TRUE(OpenCustomer(5));
  HANDLE view = AddView(kViewForm, 11 * kInch, 3 * kInch);
  AddField(view, kNameBox, kName);
  AddField(view, kBalanceBox, kBalance);
  AddField(view, kNotesBox, kNotes);
  {
    ViewRecord* v = LockViewRecord(view);
    ViewObjectTable& page = v->pages[0];
    // Links the objects into a tab order by hand, with indexes from 1 and 0 as the end at either
    // side. For three objects the previous links are 0, 1, 2 and the next links 2, 3, 0, with head
    // 1 and tail 3. New Record needs this order to know which field to open.
    page.tabHead = 1;
    page.tabTail = page.count;
    for (WORD i = 1; i <= page.count; ++i) {
      page.entries[i - 1].tabPosition = i;
      page.entries[i - 1].previousTab = static_cast<SHORT>(i - 1);
      page.entries[i - 1].nextTab = i < page.count ? static_cast<WORD>(i + 1) : WORD{0};
    }
    UnlockViewRecord(view);
  }
  Show(view);
  SendMessage(child_, WM_COMMAND, IDM_NEW_RECORD, 0);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  ASSERT_NE(Editor(), nullptr) << "New Record opens the first field";
  // The first field's editor is open and empty when another field of the same new record is
  // clicked; the new record must survive that change of editor.
  Click(FormBoxPixel(kBalanceBox));
  ASSERT_NE(Editor(), nullptr);
  Chars("42");
  Key(VK_RETURN);
  SetCurrentView(child_);
  EXPECT_EQ(GetPendingEditRecord(), nullptr) << "committed";
  // Just the last record's balance is read, as a whole number; an empty one would print 0 and
  // fail.
  EXPECT_EQ(dbftest::RunCommand("/usr/bin/python3 -c \"import dbfread,sys\n"
                                "print([int(r['BALANCE'] or 0) for r in dbfread.DBF(sys.argv[1])][-1:])\" " +
                                (folder_ / "CUSTOMER.DBF").string()),
            "[42]\n");
}

// The form a table opens with: its field boxes hold one line of their font, so Enter in a new
// record's NAME commits what was typed and types no line break into it.
TEST_F(FieldEditing, EnterInANameBoxOfTheDefaultFormCommitsTheNewRecord) {
  ASSERT_TRUE(OpenCustomer(5));
  SetCurrentView(child_);
  // Nothing in this test adds a view: it works on the one that opening the table shows.
  ASSERT_EQ(ViewKindOf(CurrentViewRecord()->kindFlags), kViewForm) << "the default form is shown";
  SendMessage(child_, WM_COMMAND, IDM_NEW_RECORD, 0);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  ASSERT_NE(Editor(), nullptr) << "New Record opens the first field";
  Chars("6");
  // "6" went into CUSTNO, the first field; Tab moves to NAME within the same pending record, so
  // Enter later commits both values.
  Key(VK_TAB);
  SetCurrentView(child_);
  ASSERT_NE(Editor(), nullptr);
  ASSERT_EQ(State()->editedField, kName);
  const LONG style = GetWindowLong(Editor(), GWL_STYLE);
  // An editor with vertical scrolling would take Enter as a line break, and the record would stay
  // uncommitted.
  EXPECT_EQ(style & ES_AUTOVSCROLL, 0) << "a one-line editor";
  EXPECT_NE(style & ES_AUTOHSCROLL, 0);
  Chars("Zora");
  Key(VK_RETURN);
  SetCurrentView(child_);
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_EQ(GetPendingEditRecord(), nullptr) << "committed";
  EXPECT_EQ(
      dbftest::RunCommand("/usr/bin/python3 -c \"import dbfread,sys\n"
                          "print(repr([(r['CUSTNO'], r['NAME']) for r in dbfread.DBF(sys.argv[1])][-1]))\" " +
                          (folder_ / "CUSTOMER.DBF").string()),
      "(6, 'Zora')\n");
}

// The commands the frame was sent while its spy was on.
std::vector<UINT> g_frameCommands;
// Kept at file level because a window procedure has no parameter of its own through which the test
// could hand it anything.
WNDPROC g_frameProc = nullptr;
// Notes the command's id, which is the low word, and passes the message on, so the command still
// runs and its effect can be checked too.
LRESULT CALLBACK FrameSpy(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) g_frameCommands.push_back(LOWORD(wParam));
  return CallWindowProc(g_frameProc, window, message, wParam, lParam);
}

struct FrameKeyCase {
  const char* name;
  // The keys in the order they go down, modifiers first; the test lets them up in reverse, as a
  // hand does.
  std::vector<UINT> chord;
  UINT command;
};

class FrameKeys : public FieldEditing, public ::testing::WithParamInterface<FrameKeyCase> {};

// The Browse menu's keys reach the frame from the field being edited, as the menu items would.
TEST_P(FrameKeys, TheBrowseMenusKeysReachTheFrameFromAnEditedField) {
  const FrameKeyCase& c = GetParam();
  ASSERT_TRUE(OpenCustomer(5));
  ShowCustomerForm();
  LoadAcceleratorTable(GetModuleHandle(nullptr));
  ASSERT_NE(GetAcceleratorTable(), nullptr);
  SetCurrentView(child_);
  // TranslateAccelerator sends no command for an item that is greyed in the window's menu, so the
  // menu bar has to fit the shown view before a key is tried.
  SwitchViewMenuBar();
  Click(FormBoxPixel(kNameBox));
  ASSERT_NE(Editor(), nullptr);
  ASSERT_EQ(GetFocus(), Editor());
  g_frameCommands.clear();
  // The spy sits in front of the frame while the keys are pumped and no longer; the old procedure
  // is put back before the results are checked.
  g_frameProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(MainFrameWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FrameSpy)));
  for (const UINT key : c.chord) UserInjectKey(key, true);
  for (auto key = c.chord.rbegin(); key != c.chord.rend(); ++key) UserInjectKey(*key, false);
  PumpWithAccelerators();
  SetWindowLongPtr(MainFrameWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_frameProc));
  ASSERT_FALSE(g_frameCommands.empty());
  // The first command counts, since carrying it out may send the frame others.
  EXPECT_EQ(g_frameCommands.front(), c.command);
  SetCurrentView(child_);
  if (c.command == IDM_NEW_RECORD) {
    EXPECT_NE(GetPendingNewSlice(kCustomer), nullptr) << "the new record waits in its pending edit";
    EXPECT_EQ(State()->shownRecordNumber, 6U);
  }
  if (c.command == IDM_FIND) {
    EXPECT_TRUE(IsFindMode(State()));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FrameKeys,
    ::testing::Values(FrameKeyCase{"CtrlN", {VK_CONTROL, 'N'}, IDM_NEW_RECORD},
                      FrameKeyCase{"CtrlF", {VK_CONTROL, 'F'}, IDM_FIND},
                      FrameKeyCase{"CtrlR", {VK_CONTROL, 'R'}, IDM_REFRESH},
                      FrameKeyCase{"CtrlDel", {VK_CONTROL, VK_DELETE}, IDM_DELETE_RECORD},
                      FrameKeyCase{"CtrlShiftD", {VK_CONTROL, VK_SHIFT, 'D'}, IDM_INSERT_DATE}),
    [](const ::testing::TestParamInfo<FrameKeyCase>& param) { return std::string(param.param.name); });

TEST_F(FieldEditing, AnObjectWithoutHeightMakesNoEditorYetTheEditStarts) {
  ASSERT_TRUE(OpenCustomer(5));
  HANDLE view = AddView(kViewReport, 11 * kInch, kInch);
  // Top and bottom are both 1000, so the box has no height and the object's answer refuses to make
  // an editor.
  AddField(view, LongRect{2000, 1000, 2000 + kInch, 1000}, kName);
  Show(view);
  SetCurrentView(child_);
  RecordHit hit{nullptr, nullptr, {}, kHitFromFront, 0, 0, 0};
  const std::vector<LaidOutRow> rows = RowsOf(1);
  ASSERT_TRUE(HitTestRecordInstances(
      RecordPointToWindow(RecordPoint{1, 1, rows[1].x + 2100, rows[1].y + 1000}), &hit, &FindInstanceAt));
  // Object and field are filled in by hand after the record has been found, because a box without
  // height has no area in which it could be hit.
  hit.objectIndex = 1;
  hit.fieldId = kName;
  // Starting succeeds without an editor: the object becomes the current one, and EndFieldEdit has
  // to clear that again although there is no window to close.
  EXPECT_EQ(BeginFieldEdit(&hit, 0, State()), 1);
  FreeRecordHit(&hit);
  EXPECT_EQ(State()->currentObject, 1);
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_EQ(EndFieldEdit(State(), FALSE), 1);
  EXPECT_EQ(State()->currentObject, 0);
}

TEST_F(FieldEditing, TabInAValueListGoesToTheActiveViewWhichEndsTheEdit) {
  ASSERT_TRUE(OpenCustomer(5));
  ShowCustomers();
  Click(BoxPixel(0, kNameBox));
  ASSERT_NE(Editor(), nullptr);
  // A ready list of one value in a combo box the frame holds, not the view.
  constexpr WORD kEntrySize = 16;
  HGLOBAL ready = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 4 + kEntrySize);
  auto* words = static_cast<BYTE*>(GlobalLock(ready));
  // The list starts with words stored low byte first, and the zeroed memory supplies their high
  // bytes: one value, 16 bytes to an entry, and the text from offset 4 with its terminating zero.
  words[0] = 1;
  words[2] = kEntrySize;
  std::memcpy(words + 4, "Acme", 5);
  GlobalUnlock(ready);
  ValueListBlock block{};
  block.readyList = ready;
  HWND combo = CreateValueListCombo(CBS_DROPDOWNLIST, RECT{20, 20, 220, 200}, MainFrameWindow,
                                    IDC_VALUE_LIST_COMBO, nullptr, &block, nullptr);
  ASSERT_NE(combo, nullptr);
  // The key goes to the list's window, not to the editor, and the pump after it lets posted
  // messages arrive before the edit is checked.
  SendMessage(GetValueListWindow(combo), WM_CHAR, VK_TAB, 0);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  EXPECT_EQ(Editor(), nullptr);
  // The combo was given the block and through it the list, so the window goes before the memory
  // does.
  DestroyWindow(combo);
  GlobalFree(ready);
}

TEST_F(FieldEditing, FindRequestsAreTypedInOneLineEditorsWithoutLimits) {
  ASSERT_TRUE(OpenCustomer(5));
  ShowCustomerForm();
  SetCurrentView(child_);
  DocumentData* d = Document();
  // Numbers of stored finds count from 1 and 0 means that none was made, hence the n - 1 below.
  const WORD n = NewStoredFind(d, FALSE);
  ASSERT_NE(n, 0);
  StoredFind& find = d->finds[n - 1];
  find.requestTexts =
      AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(sizeof(FindRequestColumn) * (d->tableCount + 2)), d->pool);
  find.requestCount = 1;
  find.useCount = 1;
  // Puts the view into find mode by setting its state directly. The relayout then shows the
  // request in place of the records.
  State()->findNumber = n;
  State()->modeWord |= kViewModeFind;
  RelayoutView();
  UserPumpUntilIdle();
  // NAME comes last so that its editor is the one left open for the typing below.
  for (const LongRect* box : {&kNotesBox, &kNameBox}) {
    Click(FormBoxPixel(*box));
    ASSERT_NE(Editor(), nullptr);
    const auto style = static_cast<DWORD>(GetWindowLong(Editor(), GWL_STYLE));
    EXPECT_EQ(style & ES_AUTOVSCROLL, 0u) << "one line, also for the three-line memo";
    EXPECT_NE(style & ES_AUTOHSCROLL, 0u);
  }
  const int beeps = UserBeepCount();
  ResetShownMessages();
  // Thirteen characters, more than the ten NAME can store. A request may hold an operator besides
  // the value, so neither beep nor message may come.
  Chars(">ABCDEFGHIJKL");
  EXPECT_EQ(WholeText(Editor()), ">ABCDEFGHIJKL") << "no length limit in a request";
  EXPECT_EQ(UserBeepCount(), beeps);
  EXPECT_TRUE(GetShownMessageIds().empty());
  Key(VK_ESCAPE);
  EXPECT_EQ(Editor(), nullptr);
}

// The whole road of a find as a user takes it: Find, a value typed into a field, then the find
// bar's OK, which the frame hands to the view.
TEST_F(FieldEditing, AValueTypedInFindModeIsFoundByTheFindBarsOK) {
  ASSERT_TRUE(OpenCustomer(5));
  ShowCustomerForm();
  SetCurrentView(child_);
  SendMessage(MainFrameWindow, WM_COMMAND, IDM_FIND, 0);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  ASSERT_TRUE(IsFindMode(State()));
  Click(FormBoxPixel(kNameBox));
  ASSERT_NE(Editor(), nullptr);
  Chars("Name 3");
  ResetShownMessages();
  // Posted to the frame, as a button press would reach it; the typed text is still in the open
  // editor and has to be taken into the request before the find runs.
  PostMessage(MainFrameWindow, WM_COMMAND, kFindEnterCommand, 0);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  EXPECT_FALSE(IsFindMode(State())) << "the find was performed";
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_TRUE(GetShownMessageIds().empty());
  LONG count = 0;
  // One record left in the view shows that the find narrowed it; the id after it shows that it is
  // the right one.
  ASSERT_TRUE(GetViewRecordCount(&count, FALSE));
  EXPECT_EQ(count, 1);
  EXPECT_EQ(CurrentId(), 4u) << "CUSTNO 4 is \"Name 3\"";
}

TEST_F(FieldEditing, ASettingsChangeWhileAFieldIsEditedWaitsForTheEndOfTheEdit) {
  ASSERT_TRUE(OpenCustomer(5));
  ShowCustomers();
  Click(BoxPixel(0, kNameBox));
  ASSERT_NE(Editor(), nullptr);
  // Acting on the change at once would disturb the open editor, so the frame only marks it as
  // pending. The mark is gone once Tab has ended the edit.
  SendMessage(MainFrameWindow, WM_WININICHANGE, 0, 0);
  EXPECT_NE(GetWindowWord(MainFrameWindow, kFrameFlagsOffset) & kFrameSettingsPending, 0) << "held back";
  EXPECT_NE(Editor(), nullptr);
  Key(VK_TAB);
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_EQ(GetWindowWord(MainFrameWindow, kFrameFlagsOffset) & kFrameSettingsPending, 0)
      << "posted again and taken once the edit ended";
}

TEST_F(FieldEditing, AFieldBelowWhatThePaneShowsIsScrolledToWhenItsEditStarts) {
  ASSERT_TRUE(OpenCustomer(5));
  // A form twenty inches tall with NAME fourteen inches down.
  const LongRect low{2000, 14 * kInch, 2000 + 2 * kInch, 14 * kInch + kInch / 5};
  HANDLE view = AddView(kViewForm, 20 * kInch, 20 * kInch);
  AddField(view, low, kName);
  Show(view);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  // A copy, as the edit changes the scroll position in the state itself.
  const RecordPoint before = State()->scrollPosition;
  EXPECT_EQ(EditCurrentInstance(kName), 1);
  ASSERT_NE(Editor(), nullptr);
  EXPECT_NE(State()->scrollPosition.y, before.y) << "the pane scrolled down";
  RECT pane{};
  RECT editor{};
  GetWindowRect(Pane(), &pane);
  GetWindowRect(Editor(), &editor);
  EXPECT_GE(editor.top, pane.top);
  EXPECT_LE(editor.bottom, pane.bottom) << "the editor lies in the pane";
  Key(VK_ESCAPE);
}

TEST_F(FieldEditing, AFieldRightOfWhatThePaneShowsIsPagedToSidewaysWhenItsEditStarts) {
  ASSERT_TRUE(OpenCustomer(5));
  // A form thirty inches wide with NAME twenty-two inches in.
  const LongRect far{22 * kInch, 2000, 24 * kInch, 2000 + kInch / 5};
  HANDLE view = AddView(kViewForm, 11 * kInch, kInch, [](ViewRecord* v) {
    // The helper's width is not enough here, so the page, its printable and body areas, the layout
    // and the page areas are all widened to 30 inches; the field at 22 inches then lies inside
    // every one of them.
    for (LongRect* r : {&v->pageRect, &v->printableRect, &v->bodyRect, &v->mainLayout->rect})
      r->right = 30 * kInch;
    for (LongRect& area : v->pageAreas) area.right = 30 * kInch;
  });
  AddField(view, far, kName);
  Show(view);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  ASSERT_EQ(State()->scrollPosition.x, 0);
  EXPECT_EQ(EditCurrentInstance(kName), 1);
  ASSERT_NE(Editor(), nullptr);
  EXPECT_GT(State()->scrollPosition.x, 0) << "the pane paged right";
  RECT pane{};
  RECT editor{};
  GetWindowRect(Pane(), &pane);
  GetWindowRect(Editor(), &editor);
  EXPECT_GE(editor.left, pane.left);
  // Sideways the test asks just for the editor's left edge to be on the pane, and not for its
  // whole width.
  EXPECT_LT(editor.left, pane.right) << "the editor starts in the pane";
  Key(VK_ESCAPE);
}

TEST_F(FieldEditing, ASummaryBandsEditSeesTheBandsOwnRecordCopyAtItsStartAndItsEnd) {
  ASSERT_TRUE(OpenCustomer(3));
  HANDLE view = AddView(kViewReport, 11 * kInch, kInch);
  std::vector<std::pair<DWORD, WORD>> seen;  // the flags and the band id the record named
  TestObject* o =
      AddObject(view, kPlacementRepeatedBody, LongRect{2000, 1000, 2000 + kInch, 1000 + kInch / 5});
  // Answers the field and refuses the edit messages, after noting for each the flags and the band
  // named in the record it was given.
  o->answer = [&seen](ViewObjectEntry*, WORD message, DWORD flags, LPARAM parameter) -> LRESULT {
    if (message == kObjectAttachedField) return static_cast<LRESULT>(kName);
    if (message != kObjectEndEditing || !parameter) return 0;
    const BYTE* record = reinterpret_cast<const FieldEditContext*>(parameter)->record;
    const WORD kind = record ? record[0] : 0xFFFF;
    // Records of kinds 1 and 2 end in a panel area that begins with the band's id, low byte first.
    // Other records count as band 0, and so does a missing one, which is marked with kind 0xFFFF.
    const WORD band =
        kind == 1 || kind == 2 ? ReadLE16(record + GetCompositeRecordSize(kind) - kPanelAreaSize) : WORD{0};
    seen.emplace_back(flags, band);
    return 0;
  };
  Show(view);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  // The copied record is an ordinary one. It is the band id in the last place that makes this an
  // edit in a summary band, so the band's own record must be built on the way to the object.
  RecordHit hit{AllocRecord(0),
                static_cast<const BandLayout*>(View()->mainLayout),
                RecordPoint{1, 0, 0, 0},
                1,
                kName,
                0,
                kFirstBandId};
  ASSERT_NE(hit.record, nullptr);
  ASSERT_NE(State()->currentRecord, nullptr);
  std::memcpy(hit.record, State()->currentRecord, GetCompositeRecordSize(0));
  ASSERT_EQ(BeginFieldEdit(&hit, 0, State()), 1);
  FreeRecordHit(&hit);
  ASSERT_EQ(EndFieldEdit(State(), FALSE), 1);
  ASSERT_GE(seen.size(), 2u);
  // Every message has to come with the band's record, from the first, which creates the editor, to
  // the last, which takes its value.
  for (const auto& [flags, band] : seen) EXPECT_EQ(band, kFirstBandId) << std::hex << flags;
  EXPECT_TRUE(seen.front().first & kEditCreate);
  EXPECT_TRUE(seen.back().first & kEditTake);
}

struct InsertedDateCase {
  WORD order;
  BOOL wholeYear;
  const char* text;
};

TEST(InsertedDates, TodaysDateKeepsItsWholeYearForADateFieldAndTwoDigitsInText) {
  // 5 March 2031 with "." as the separator.
  const InsertedDateCase cases[] = {
      {kDateOrderDayFirst, FALSE, "05.03.31"},   {kDateOrderDayFirst, TRUE, "05.03.2031"},
      {kDateOrderMonthFirst, FALSE, "03.05.31"}, {kDateOrderMonthFirst, TRUE, "03.05.2031"},
      {kDateOrderYearFirst, FALSE, "31.03.05"},  {kDateOrderYearFirst, TRUE, "2031.03.05"},
  };
  for (const InsertedDateCase& c : cases) {
    char text[16] = {};
    // The answer is the number of characters without the terminating zero.
    EXPECT_EQ(FormatInsertedDate(text, sizeof text, 2031, 3, 5, c.order, '.', c.wholeYear),
              static_cast<int>(std::strlen(c.text)));
    EXPECT_STREQ(text, c.text);
  }
  char small[6] = {};
  // Six bytes hold five characters and the zero, so "05.03.31" is cut after "05.03" and the answer
  // is the length really written.
  EXPECT_EQ(FormatInsertedDate(small, sizeof small, 2031, 3, 5, kDateOrderDayFirst, '.', FALSE), 5);
  EXPECT_STREQ(small, "05.03") << "cut to the room, never past it";
}

TEST_F(FieldEditing, ShownOnARealDisplay) {
  // The variable both switches the test on and names the picture file that the screen is saved to.
  const char* png = getenv("VELQ_FIELDEDIT_XVFB");
  if (!png || !getenv("DISPLAY")) GTEST_SKIP() << "set VELQ_FIELDEDIT_XVFB and run under Xvfb";
  DisplayBackend* backend = DisplayCreateSdlBackend("Velquist");
  ASSERT_NE(backend, nullptr);
  DisplaySetBackend(backend);
  ASSERT_TRUE(OpenCustomer(20));
  ShowCustomerForm();
  RedrawWindow(MainFrameWindow, nullptr, nullptr,
               RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  UserPumpUntilIdle();
  DisplayPresent(nullptr);
  DisplayWaitEvents(300);
  // NAME of the form's record on the screen: the frame's screen is the X screen.
  const POINT name = FormBoxPixel(kNameBox);
  const std::string at = std::to_string(name.x) + " " + std::to_string(name.y);
  // End and ten Backspaces empty the field, as ten characters are the most NAME can hold. The
  // pause before Return leaves time to take the picture.
  const std::string typing =
      "xdotool mousemove " + at + "; sleep 0.3; xdotool click 1; sleep 0.5; xdotool key End;" +
      " xdotool key --repeat 10 BackSpace; xdotool type --delay 50 Smith; sleep 1.5;" + " xdotool key Return";
  // Runs in the background, because the test has to go on pumping messages for the typed keys to
  // arrive.
  ASSERT_EQ(std::system(("(" + typing + ") &").c_str()), 0);
  bool sawEditor = false;
  bool shot = false;
  // The frame's clock is the tests' own: it moves on as the real one does.
  for (int i = 0; i < 100 && !(sawEditor && !Editor()); ++i) {
    DisplayWaitEvents(100);
    UserAdvanceClock(100);
    UserPumpUntilIdle();
    DisplayPresent(nullptr);
    SetCurrentView(child_);
    if (Editor()) sawEditor = true;
    // The picture is taken once, when the whole name has arrived and the editor is still open.
    if (!shot && Editor() && WholeText(Editor()) == "Smith") {
      DisplayPresent(nullptr);
      shot = std::system((std::string("import -window root ") + png).c_str()) == 0;
    }
  }
  EXPECT_TRUE(sawEditor);
  EXPECT_TRUE(shot) << "the screen with the editor holding Smith";
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_EQ(NameOnFile(1), "Smith");
  // The backend is taken out again so that later tests run without a real window.
  DisplaySetBackend(nullptr);
}

// The default form in a real window: a new record, "6" typed into CUSTNO, Tab, "Zora" into NAME and
// Enter by xdotool; the record is committed with the name alone, as python3-dbfread reads it.
TEST_F(FieldEditing, TheDefaultFormShownOnARealDisplay) {
  const char* png = getenv("VELQ_DEFAULTFORM_XVFB");
  if (!png || !getenv("DISPLAY")) GTEST_SKIP() << "set VELQ_DEFAULTFORM_XVFB and run under Xvfb";
  DisplayBackend* backend = DisplayCreateSdlBackend("Velquist");
  ASSERT_NE(backend, nullptr);
  DisplaySetBackend(backend);
  ASSERT_TRUE(OpenCustomer(5));
  SetCurrentView(child_);
  ASSERT_EQ(ViewKindOf(CurrentViewRecord()->kindFlags), kViewForm);
  SendMessage(child_, WM_COMMAND, IDM_NEW_RECORD, 0);
  RedrawWindow(MainFrameWindow, nullptr, nullptr,
               RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  UserPumpUntilIdle();
  DisplayPresent(nullptr);
  DisplayWaitEvents(300);
  SetCurrentView(child_);
  ASSERT_NE(Editor(), nullptr);
  const std::string typing =
      "sleep 0.5; xdotool type --delay 50 6; xdotool key Tab; sleep 0.5; xdotool type --delay 50 Zora;"
      " sleep 1.5; xdotool key Return";
  // In the background again, while the loop below handles the keys as they come.
  ASSERT_EQ(std::system(("(" + typing + ") &").c_str()), 0);
  bool shot = false;
  bool ended = false;
  for (int i = 0; i < 100 && !ended; ++i) {
    DisplayWaitEvents(100);
    UserAdvanceClock(100);
    UserPumpUntilIdle();
    DisplayPresent(nullptr);
    SetCurrentView(child_);
    // The field is checked along with the text, as the editor over CUSTNO comes first.
    if (!shot && Editor() && State()->editedField == kName && WholeText(Editor()) == "Zora") {
      DisplayPresent(nullptr);
      shot = std::system((std::string("import -window root ") + png).c_str()) == 0;
    }
    // A missing editor counts as the end only after the picture was taken: Tab also closes an
    // editor on the way from CUSTNO to NAME.
    ended = shot && !Editor();
  }
  EXPECT_TRUE(shot) << "the screen with NAME's editor holding Zora";
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_EQ(GetPendingEditRecord(), nullptr) << "committed";
  EXPECT_EQ(dbftest::RunCommand("/usr/bin/python3 -c \"import dbfread,sys\n"
                                "print(repr([r['NAME'] for r in dbfread.DBF(sys.argv[1])][-1]))\" " +
                                (folder_ / "CUSTOMER.DBF").string()),
            "'Zora'\n");
  DisplaySetBackend(nullptr);
}

// A find as a user makes it on the CUSTOMER form in a real window: Ctrl+F, "Name 3" typed into NAME,
// the find bar's OK clicked; the keyboard is still the program's afterwards (a second Ctrl+F
// starts find mode again without a click first).
TEST_F(FieldEditing, AFindMadeWithTheFindBarOnARealDisplay) {
  const char* png = getenv("VELQ_FIND_XVFB");
  if (!png || !getenv("DISPLAY")) GTEST_SKIP() << "set VELQ_FIND_XVFB and run under Xvfb";
  DisplayBackend* backend = DisplayCreateSdlBackend("Velquist");
  ASSERT_NE(backend, nullptr);
  DisplaySetBackend(backend);
  // The program's keys have to be loaded for Ctrl+F to become a command.
  LoadAcceleratorTable(GetModuleHandle(nullptr));
  ASSERT_TRUE(OpenCustomer(5));
  ShowCustomerForm();
  SetCurrentView(child_);
  SwitchViewMenuBar();
  RedrawWindow(MainFrameWindow, nullptr, nullptr,
               RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  // One round of the program's loop: real events in, the tests' clock forward, accelerators before
  // keys, the screen shown. The current view is chosen again at the end because handling messages
  // may have changed it.
  auto step = [this]() {
    DisplayWaitEvents(100);
    UserAdvanceClock(100);
    PumpWithAccelerators();
    DisplayPresent(nullptr);
    SetCurrentView(child_);
  };
  // Tries the condition before each of at most eighty rounds and once more at the end, so the
  // answer is the state after the last round.
  auto waitFor = [&](const std::function<bool()>& done) {
    for (int i = 0; i < 80 && !done(); ++i) step();
    return done();
  };
  step();
  SetForegroundWindow(MainFrameWindow);
  ASSERT_EQ(std::system("xdotool key ctrl+f"), 0);
  ASSERT_TRUE(waitFor([this] { return IsFindMode(State()); })) << "Ctrl+F starts find mode";
  // A few more rounds let the find bar be laid out before the place of its button is read.
  for (int i = 0; i < 3; ++i) step();
  HWND bar = GetDlgItem(child_, kFindBarId);
  ASSERT_NE(bar, nullptr);
  RECT ok{};
  GetWindowRect(GetDlgItem(bar, IDOK), &ok);
  const POINT name = FormBoxPixel(kNameBox);
  const std::string typing = "xdotool mousemove " + std::to_string(name.x) + " " + std::to_string(name.y) +
                             " click 1; sleep 0.5; xdotool type --delay 50 'Name 3'";
  // Runs to its end before the test goes on; the events wait at the display until the rounds in
  // waitFor fetch them.
  ASSERT_EQ(std::system(typing.c_str()), 0);
  ASSERT_TRUE(waitFor([this] { return Editor() && WholeText(Editor()) == "Name 3"; }));
  DisplayPresent(nullptr);
  EXPECT_EQ(std::system((std::string("import -window root ") + png).c_str()), 0);
  // The middle of the OK button in screen coordinates, as read before the typing; the bar must not
  // move in between.
  const std::string click = "xdotool mousemove " + std::to_string((ok.left + ok.right) / 2) + " " +
                            std::to_string((ok.top + ok.bottom) / 2) + " click 1";
  ASSERT_EQ(std::system(click.c_str()), 0);
  ASSERT_TRUE(waitFor([this] { return !IsFindMode(State()); })) << "the find bar's OK performs the find";
  LONG count = 0;
  ASSERT_TRUE(GetViewRecordCount(&count, FALSE));
  EXPECT_EQ(count, 1);
  EXPECT_EQ(CurrentId(), 4u);
  // No click comes first: the key reaches the program only if the focus went back to it when the
  // find bar was done.
  ASSERT_EQ(std::system("xdotool key ctrl+f"), 0);
  EXPECT_TRUE(waitFor([this] { return IsFindMode(State()); })) << "the keyboard came back to the view";
  DisplaySetBackend(nullptr);
}

}  // namespace
