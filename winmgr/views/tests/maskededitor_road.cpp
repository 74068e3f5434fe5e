// The masked editor on the whole road over an ORDERS table that python3-dbf writes (CUSTNO, NAME,
// SINCE a date in 2031): a report's record line holds SINCE with its date mask and a three-line
// NAME whose format shows it in upper case; the edit is moved by Tab and committed by the Enter key
// of the numeric keypad. What reaches the file is read back by python3-dbfread. Under a display the
// same fields in a form, with a check box window beside them, are typed into with xdotool.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "datamgr/documents/objectmessages.h"
#include "datamgr/fields/tests/formatblock.h"
#include "display.h"
#include "user/input.h"
#include "utils/intl.h"
#include "winmgr/objects/objectviewcalls.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/checkboxwindow.h"
#include "winmgr/views/entrymasks.h"
#include "winmgr/views/fieldeditors.h"
#include "winmgr/views/recordinstances.h"
#include "winmgr/views/tests/reportwindow_testing.h"
#include "winmgr/views/viewunits.h"

namespace {

using reporttest::kInch;
using reporttest::ReportWindow;
using reporttest::TestObject;

constexpr WORD kCustomer = 1;
// NAME and SINCE are the second and third columns of the table that OpenCustomer writes; another
// column order there would need other numbers here.
constexpr DWORD kName = MakeFieldId(kCustomer, 2);
constexpr DWORD kSince = MakeFieldId(kCustomer, 3);
// Joined with a display format's number in the word a field answers: SINCE gives this bit alone,
// NAME the bit and its upper-case format.
constexpr WORD kFormatOnInput = 0x8000;
// A 12-point face, in twips.
constexpr DWORD kTwelvePoints = 240;
// The numeric keypad's Enter: an extended key.
constexpr LPARAM kKeypadEnter = 1 << 24;

WORD Year2026() {
  return 2026;
}

class MaskedRoad : public ReportWindow {
 protected:
  void SetUp() override {
    ReportWindow::SetUp();
    // The file is read back with dbfread, so without it the tests cannot check anything.
    VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread");
    SetMaskYearSource(&Year2026);
    // A picture with a two-digit year, so that the mask hides the century of a date in 2031. The
    // settings are loaded only after both entries are written.
    WriteProfileString("intl", "sShortDate", "dd/MM/yy");
    WriteProfileString("intl", "iCountry", "44");
    LoadIntlSettings();
  }
  void TearDown() override {
    SetMaskYearSource(nullptr);
    WriteProfileString("intl", "sShortDate", "M/d/yyyy");
    WriteProfileString("intl", "iCountry", "1");
    LoadIntlSettings();
    ReportWindow::TearDown();
  }

  // Writes records numbered 1 to 3: the first holds "Name 0" and 15 November 2031, the next two a
  // day more each. False when the script fails, the file does not open or no view window becomes
  // active.
  bool OpenCustomer() {
    const reporttest::fs::path path = folder_ / "ORDERS.DBF";
    const std::string script =
        "/usr/bin/python3 -c \"import dbf,sys,datetime\n"
        "t=dbf.Table(sys.argv[1], 'CUSTNO N(4,0); NAME C(10); SINCE D', dbf_type='db3'); "
        "t.open(dbf.READ_WRITE)\n"
        "for i in range(3): t.append((i+1, 'Name %d' % i, datetime.date(2031,11,15+i)))\n"
        "t.close()\" " +
        path.string();
    if (std::system(script.c_str()) != 0) return false;
    ResetShownMessages();
    if (OpenFileByName(kOpenFileMessage, 0, path.string().c_str()) != 1) return false;
    // The messages the opening leaves behind are run before the active window is read.
    UserPumpUntilIdle();
    child_ = ActiveViewWindow;
    return child_ != nullptr;
  }

  // A field of the tests' kind with its data-entry format word, handing its edit over as a field
  // object does.
  void AddField(HANDLE view, const LongRect& bounds, DWORD fieldId, WORD formatWord) {
    TestObject* o = AddObject(view, kPlacementRepeatedBody, bounds);
    // The field id and format word are captured by value, because the object answers messages long
    // after this call has returned.
    o->answer = [fieldId, formatWord](ViewObjectEntry* e, WORD message, DWORD flags,
                                      LPARAM parameter) -> LRESULT {
      switch (message) {
        case kObjectHitTest:
          return reporttest::HitWithinBounds(e, flags, parameter);
        case kObjectAttachedField:
          return static_cast<LRESULT>(fieldId);
        case kObjectDisplayFormat:
          return formatWord;
        case kObjectAttributes: {
          auto* attributes = reinterpret_cast<DrawAttributes*>(parameter);
          if (!attributes) return 0;
          *attributes = DrawAttributes{};
          // Only the font is set; everything else stays at its cleared value.
          attributes->font = FontSpec{kTwelvePoints, 0, 0};
          return 1;
        }
        case kObjectEndEditing:
          return ObjectEditField(e, flags, parameter);
        default:
          return 0;
      }
    };
  }

  // Reads the table from disk through a separate library, so it tells what was really written and
  // not what the program still holds in memory.
  std::string OnFile(const char* column, int custno) {
    const std::string out = dbftest::RunCommand(
        "/usr/bin/python3 -c \"import dbfread,sys\n"
        "t=dbfread.DBF(sys.argv[1], load=True)\n"
        "print([r[sys.argv[3]] for r in t.records if r['CUSTNO']==int(sys.argv[2])][0])\" " +
        (folder_ / "ORDERS.DBF").string() + " " + std::to_string(custno) + " " + column);
    // Cuts the line end that print adds. With no output the search gives npos, which plus 1 is 0,
    // and the result is an empty string.
    return out.substr(0, out.find_last_not_of("\r\n") + 1);
  }

  void Key(UINT vk) {
    UserInjectKey(vk, true);
    UserInjectKey(vk, false);
    UserPumpUntilIdle();
    // Running messages may change the current view, so it is set again before a test asks for
    // State().
    SetCurrentView(child_);
  }
};

TEST_F(MaskedRoad, A2031DateTabbedThroughAShortYearMaskStays2031AndTheKeypadEnterCommitsATallField) {
  ASSERT_TRUE(OpenCustomer());
  const std::vector<BYTE> upper = formattest::FormatBlock("Upper(\"X\")");
  SetCurrentView(child_);
  const WORD upperFormat = AddDisplayFormat(Document(), upper.data());
  // A number of 0 would leave NAME's format word with the input bit alone, and the upper case
  // would never be tested.
  ASSERT_NE(upperFormat, 0);
  HANDLE view = AddView(kViewReport, 11 * kInch, kInch);
  AddField(view, LongRect{2000, 1000, 2000 + kInch, 1000 + kInch / 5}, kSince, kFormatOnInput);
  // Half an inch is 36 points, room for three lines of the 12-point font; SINCE's fifth of an inch
  // is 14.4 points, room for one.
  AddField(view, LongRect{2000 + 2 * kInch, 1000, 2000 + 4 * kInch, 1000 + kInch / 2}, kName,
           static_cast<WORD>(kFormatOnInput | upperFormat));
  ViewRecord* v = LockViewRecord(view);
  // Tab numbers count from 1, and 0 ends the chain: SINCE is 1 and leads to 2, NAME is 2 and leads
  // back to 1.
  v->pages[0].tabHead = 1;
  v->pages[0].tabTail = 2;
  v->pages[0].entries[0].nextTab = 2;
  v->pages[0].entries[0].previousTab = 0;
  v->pages[0].entries[1].previousTab = 1;
  UnlockViewRecord(view);
  Show(view);
  UserPumpUntilIdle();
  SetFocus(GetViewPane(child_));
  Key(VK_TAB);
  HWND since = State()->editWindow;
  ASSERT_NE(since, nullptr);
  char shown[32] = {};
  CallWindowProc(FieldEditWndProc, since, WM_GETTEXT, sizeof shown, reinterpret_cast<LPARAM>(shown));
  EXPECT_STREQ(shown, "15/11/31") << "the mask shows the year with two digits";
  // SINCE is left without a key typed into it, so its two-digit year passes through the mask
  // unchanged; the file must still say 2031 at the end.
  Key(VK_TAB);
  HWND name = State()->editWindow;
  ASSERT_NE(name, nullptr);
  ASSERT_NE(name, since);
  EXPECT_NE(GetWindowLong(name, GWL_STYLE) & ES_AUTOVSCROLL, 0) << "a field of several lines";
  // Everything is selected so that the typing replaces "Name 0" instead of adding to it.
  SendMessage(name, EM_SETSEL, 0, -1);
  for (char c : std::string("smith")) UserInjectChar(static_cast<BYTE>(c));
  UserPumpUntilIdle();
  CallWindowProc(FieldEditWndProc, name, WM_GETTEXT, sizeof shown, reinterpret_cast<LPARAM>(shown));
  EXPECT_STREQ(shown, "SMITH");
  // Sent directly, because the extended-key bit has to be in lParam.
  SendMessage(name, WM_CHAR, 13, kKeypadEnter);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  EXPECT_EQ(State()->editBuffer, nullptr) << "the record was committed";
  EXPECT_EQ(OnFile("SINCE", 1), "2031-11-15");
  // The format changes only what is shown: the control had "SMITH", the file gets the letters as
  // typed.
  EXPECT_EQ(OnFile("NAME", 1), "smith");
}

// Under Xvfb (fieldedits_masked_xvfb.sh): a date typed half-way into SINCE's mask by xdotool, then
// a check box beside it toggled by Space; the screen is kept with both.
TEST_F(MaskedRoad, ShownOnARealDisplay) {
  const char* png = getenv("VELQ_MASKED_XVFB");
  if (!png || !getenv("DISPLAY")) GTEST_SKIP() << "set VELQ_MASKED_XVFB and run under Xvfb";
  DisplayBackend* backend = DisplayCreateSdlBackend("Velquist");
  ASSERT_NE(backend, nullptr);
  DisplaySetBackend(backend);
  ASSERT_TRUE(OpenCustomer());
  HANDLE view = AddView(kViewForm, 11 * kInch, 3 * kInch);
  const LongRect sinceBox{2000, 1000, 2000 + kInch, 1000 + kInch / 5};
  AddField(view, sinceBox, kSince, kFormatOnInput);
  Show(view);
  HWND pane = GetViewPane(child_);
  SetCurrentView(child_);
  RecordPoint origin{State()->scrollPosition.page, 0, 0, 0};
  POINT bottomRight{};
  GetRecordInstanceRect(&origin, &bottomRight, nullptr, nullptr);
  // A point inside SINCE, 3000 units from its left edge and halfway down, offset by where the
  // record itself begins.
  POINT since = RecordPointToWindow(RecordPoint{origin.page, 0, origin.x + sinceBox.left + 3000,
                                                origin.y + (sinceBox.top + sinceBox.bottom) / 2});
  // The point goes from the DC's units to pixels of the pane and then to the screen, since xdotool
  // moves the mouse in screen pixels.
  if (CurrentViewDC) LPtoDP(CurrentViewDC, &since, 1);
  ClientToScreen(pane, &since);
  // The check box beside the field: its box of 13 pixels in the view DC's units.
  POINT corner =
      RecordPointToWindow(RecordPoint{origin.page, 0, origin.x + sinceBox.right + 2000, origin.y + 1000});
  if (CurrentViewDC) LPtoDP(CurrentViewDC, &corner, 1);
  RECT box{2, 2, 15, 15};
  RECT boxInPane{corner.x + box.left, corner.y + box.top, corner.x + box.right, corner.y + box.bottom};
  // The box was laid out in pixels and goes back into DC units here; a RECT is converted as its
  // two corner points.
  if (CurrentViewDC) DPtoLP(CurrentViewDC, reinterpret_cast<POINT*>(&boxInPane), 2);
  CheckBoxCreation record{static_cast<SHORT>(boxInPane.left),
                          static_cast<SHORT>(boxInPane.top),
                          static_cast<SHORT>(boxInPane.right),
                          static_cast<SHORT>(boxInPane.bottom),
                          1,
                          0,
                          1,
                          RGB(0, 0, 0xC0),
                          nullptr};
  HWND check = CreateWindow("FSChk", "", WS_CHILD | WS_VISIBLE, corner.x, corner.y, 18, 18, pane, nullptr,
                            ProgramInstance, &record);
  ASSERT_NE(check, nullptr);
  RedrawWindow(MainFrameWindow, nullptr, nullptr,
               RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  UserPumpUntilIdle();
  // The window is put on the screen before the mouse is sent to it.
  DisplayPresent(nullptr);
  DisplayWaitEvents(300);
  const std::string at = std::to_string(since.x) + " " + std::to_string(since.y);
  // Runs in the background, so the loop below can handle the input as it arrives. Eight backspaces
  // are as many as the characters of "15/11/31", enough to empty the mask before 1511 is typed
  // from its start.
  ASSERT_EQ(std::system(("(xdotool mousemove " + at + "; sleep 0.3; xdotool click 1; sleep 0.8;" +
                         " xdotool key End; xdotool key --repeat 8 --delay 50 BackSpace; xdotool key Home;" +
                         " xdotool type --delay 80 1511) &")
                            .c_str()),
            0);
  // Stage 0 waits for the half-typed date, stage 1 for the checked box; the picture is taken only
  // after both, and the loop gives up after 150 turns.
  int stage = 0;
  bool shot = false;
  char shown[32] = {};
  for (int i = 0; i < 150 && !shot; ++i) {
    DisplayWaitEvents(100);
    UserAdvanceClock(100);
    UserPumpUntilIdle();
    DisplayPresent(nullptr);
    SetCurrentView(child_);
    HWND editor = State()->editWindow;
    if (stage == 0 && editor) {
      CallWindowProc(FieldEditWndProc, editor, WM_GETTEXT, sizeof shown, reinterpret_cast<LPARAM>(shown));
      if (std::string(shown) == "15/11/__") {
        stage = 1;
        // The focus moves to the box before the delayed Space is sent, or the key would go to the
        // date editor.
        SetFocus(check);
        ASSERT_EQ(std::system("(sleep 0.3; xdotool key space) &"), 0);
      }
    } else if (stage == 1 && CheckBoxWord(check, kCheckChecked) == 1) {
      // Presented once more, so that the picture has the box as it is now.
      DisplayPresent(nullptr);
      shot = std::system((std::string("import -window root ") + png).c_str()) == 0;
    }
  }
  EXPECT_EQ(stage, 1) << "the mask showed 15/11/__ (" << shown << ")";
  EXPECT_TRUE(shot) << "the screen with the half-typed date and the toggled box";
  // The box window goes while the display backend is still set.
  DestroyWindow(check);
  DisplaySetBackend(nullptr);
}

}  // namespace
