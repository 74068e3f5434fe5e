// The value-list drop-down over a field of a real form: CUSTOMER (CUSTNO, NAME, COMPCODE) and COMPANY
// (CODE, CNAME), written by python3-dbf into one document, the form made from CUSTOMER's fields and
// COMPCODE given a list of COMPANY's codes shown by their names. The list is opened, a name chosen
// with the mouse and the edit ended with the keys; python3-dbfread reads what reached the file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "datamgr/documents/fieldtextentry.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/records/fielddisplay.h"
#include "datamgr/records/viewstate.h"
#include "display.h"
#include "resource/framework/valuelist.h"
#include "user/input.h"
#include "winmgr/objects/fieldobject.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/fieldedits_ids.h"
#include "winmgr/views/newviews.h"
#include "winmgr/views/pagerows.h"
#include "winmgr/views/recordinstances.h"
#include "winmgr/views/tests/reportwindow_testing.h"
#include "winmgr/views/tests/tablesdocument_testing.h"
#include "winmgr/views/valuelistcombo.h"
#include "winmgr/views/viewunits.h"

namespace {

using namespace reporttest;

constexpr WORD kCustomer = 1;
constexpr WORD kCompany = 2;
constexpr DWORD kCompCode = MakeFieldId(kCustomer, 3);
constexpr DWORD kCode = MakeFieldId(kCompany, 1);
constexpr DWORD kCompanyName = MakeFieldId(kCompany, 2);

class ValueLists : public ReportWindow {
 protected:
  void TearDown() override {
    if (child_ && Document()) Document()->modified = 0;
    ReportWindow::TearDown();
  }

  // The two tables and their document, opened; the form of CUSTOMER's fields shown, COMPCODE's
  // object listing COMPANY's codes by their names in the entry style given.
  bool OpenForm(WORD entryStyle) {
    const std::string script =
        "/usr/bin/python3 -c \"import dbf,sys\n"
        "c=dbf.Table(sys.argv[1]+'/CUSTOMER.DBF', 'CUSTNO N(4,0); NAME C(10); COMPCODE C(4)',"
        " dbf_type='db3'); c.open(dbf.READ_WRITE)\n"
        "for i in range(5): c.append((i+1, 'Name %d' % i, 'A100'))\n"
        "c.close()\n"
        "k=dbf.Table(sys.argv[1]+'/COMPANY.DBF', 'CODE C(4); CNAME C(12)', dbf_type='db3')\n"
        "k.open(dbf.READ_WRITE)\n"
        "for r in (('C300','Corvid'),('A100','Acme'),('B200','Brill')): k.append(r)\n"
        "k.close()\" " +
        folder_.string();
    if (std::system(script.c_str()) != 0) return false;
    if (!tablesdocument::MakeTablesDocument(folder_ / "CUSTCO.VLQ", {"CUSTOMER", "COMPANY"}, nullptr))
      return false;
    ResetShownMessages();
    if (OpenFileByName(kOpenFileMessage, 0, (folder_ / "CUSTCO.VLQ").string().c_str()) != 1) return false;
    UserPumpUntilIdle();
    child_ = ActiveViewWindow;
    if (!child_) return false;
    HANDLE form = MakeDefaultView(child_, kViewForm);
    if (!form) return false;
    Show(form);
    UserPumpUntilIdle();
    object_ = FieldObject(kCompCode);
    if (!object_) return false;
    DWORD ids[kValueListFieldCount] = {kCode, kCompanyName, kNoField, kNoField};
    SendObjectMessage(object_, kObjectValueListFields, kObjectSetFlag | 0x40, reinterpret_cast<LPARAM>(ids));
    object_->flagWord = static_cast<WORD>((object_->flagWord & ~kFieldEntryStyleBits) | entryStyle);
    return GetFieldValueListFlags(object_) == entryStyle;
  }

  void Click(POINT screen) { InjectClick(screen); }
  void Key(UINT vk) { InjectKey(vk); }
  void Chars(const std::string& text) { InjectChars(text); }
  HWND Editor() { return State()->editWindow; }

  // The screen point of the list part's item (from 0) once the list is dropped.
  POINT ListItemPixel(HWND combo, int item) {
    HWND part = GetValueListPart(combo);
    RECT rect{};
    GetWindowRect(part, &rect);
    const auto height = static_cast<int>(SendMessage(part, LB_GETITEMHEIGHT, 0, 0));
    return POINT{rect.left + 10, rect.top + 2 + item * height + height / 2};
  }
  // The items the dropped list shows, in order.
  static std::vector<std::string> ListItems(HWND combo) {
    std::vector<std::string> items;
    const auto count = static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char text[64] = {};
      SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      items.emplace_back(text);
    }
    return items;
  }

  // COMPCODE of record custno as python3-dbfread reads the file.
  std::string CodeOnFile(int custno) {
    const std::string out = dbftest::RunCommand(
        "/usr/bin/python3 -c \"import dbfread,sys\n"
        "t=dbfread.DBF(sys.argv[1], load=True)\n"
        "print([r['COMPCODE'] for r in t.records if r['CUSTNO']==int(sys.argv[2])][0])\" " +
        (folder_ / "CUSTOMER.DBF").string() + " " + std::to_string(custno));
    return out.substr(0, out.find_last_not_of("\r\n") + 1);
  }

  ViewObjectEntry* object_ = nullptr;
};

TEST_F(ValueLists, AChosenNameInAChooseOnlyListStoresTheCodeItStandsFor) {
  ASSERT_TRUE(OpenForm(kFieldEntryDropDown));
  Click(ObjectPixel(object_));
  HWND combo = Editor();
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(GetDlgCtrlID(combo), IDC_VALUE_LIST_COMBO);
  EXPECT_EQ(GetWindowLong(combo, GWL_STYLE) & 3, CBS_DROPDOWNLIST);
  EXPECT_EQ(GetParent(combo), GetViewPane(child_));
  EXPECT_NE(GetProp(combo, "IsFSObject"), nullptr);
  EXPECT_NE(GetValueListPart(combo), nullptr);
  ASSERT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0)) << "the click on the field drops its list";
  char shown[16] = {};
  GetWindowText(combo, shown, sizeof shown);
  EXPECT_STREQ(shown, "Acme") << "the name of the record holding the field's code";
  EXPECT_EQ(ListItems(combo), (std::vector<std::string>{"Acme", "Brill", "Corvid"})) << "the names, in order";
  Click(ListItemPixel(combo, 1));
  EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
  Key(VK_RETURN);
  EXPECT_EQ(Editor(), nullptr) << "Enter ended the edit";
  EXPECT_FALSE(IsWindow(combo));
  Key(VK_RETURN);
  EXPECT_EQ(CodeOnFile(1), "B200") << "Brill's code";
  EXPECT_EQ(CodeOnFile(2), "A100");
}

TEST_F(ValueLists, ANameNoRecordHoldsAnyMoreKeepsTheListOpenAndTheOldValue) {
  ASSERT_TRUE(OpenForm(kFieldEntryDropDown));
  Click(ObjectPixel(object_));
  HWND combo = Editor();
  ASSERT_NE(combo, nullptr);
  Key(VK_ESCAPE);
  EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(Editor(), combo) << "Esc closed the dropped list alone";
  // The name the list chose is gone from COMPANY by the time the edit ends.
  ValueListBlock* list = GetValueListState(GetValueListPart(combo));
  ASSERT_NE(list, nullptr);
  std::snprintf(list->text, sizeof list->text, "%s", "Dunlin");
  const int beeps = UserBeepCount();
  Key(VK_RETURN);
  EXPECT_EQ(Editor(), combo) << "the list stays open";
  EXPECT_TRUE(IsWindow(combo));
  EXPECT_EQ(UserBeepCount(), beeps + 1);
  Key(VK_ESCAPE);
  EXPECT_EQ(Editor(), nullptr) << "Esc leaves without storing";
  Key(VK_RETURN);
  EXPECT_EQ(CodeOnFile(1), "A100") << "the field kept its value";
}

TEST_F(ValueLists, ATypeOrChooseBoxStoresTheTypedTextAndGivesTheEditorsBaseBack) {
  ASSERT_TRUE(OpenForm(kFieldEntryBoxAndList));
  const WNDPROC plainBase = FieldEditBaseProc;
  Click(ObjectPixel(object_));
  HWND combo = Editor();
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(GetWindowLong(combo, GWL_STYLE) & 3, CBS_DROPDOWN);
  char text[16] = {};
  GetWindowText(combo, text, sizeof text);
  EXPECT_STREQ(text, "A100") << "the field's value, selected whole";
  EXPECT_NE(FieldEditBaseProc, plainBase) << "the typed part stands on the box's own edit";
  Chars("Z999");
  // Tab in the typed part goes on along the tab order, to the next record's field: leaving the
  // record stores what was typed.
  Key(VK_TAB);
  EXPECT_NE(Editor(), combo) << "Tab in the typed part ended its edit";
  EXPECT_EQ(CodeOnFile(1), "Z999");
  Key(VK_ESCAPE);
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_EQ(FieldEditBaseProc, plainBase);
}

TEST_F(ValueLists, TheStoredValueIsLookedUpOnlyForFieldsOfOneTable) {
  ASSERT_TRUE(OpenForm(kFieldEntryDropDown));
  SetCurrentView(child_);
  struct Case {
    DWORD shown;
    DWORD stored;
    const char* text;
    int found;
    const char* value;
  };
  const Case cases[] = {
      {kCompanyName, kCode, "Acme", 1, "A100"}, {kCompanyName, kCode, "Corvid", 1, "C300"},
      {kCompanyName, kCode, "Nobody", 0, ""},   {kCode, kCompanyName, "B200", 1, "Brill"},
      {kCompanyName, kCompCode, "Acme", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string value = "left over";
    EXPECT_EQ(LookUpListStoredValue(c.shown, c.stored, c.text, &value), c.found);
    EXPECT_EQ(value, c.value);
  }
}

TEST_F(ValueLists, ANewRecordTypedFieldByFieldReachesTheFileWhole) {
  ASSERT_TRUE(OpenForm(kFieldEntryBoxAndList));
  SendMessage(child_, WM_COMMAND, IDM_NEW_RECORD, 0);
  UserPumpUntilIdle();
  // The menu the command came from gives the focus back to the frame; a click on the new record's
  // first field then edits the new record, not the one shown before it.
  SetFocus(MainFrameWindow);
  UserPumpUntilIdle();
  Click(ObjectPixel(FieldObject(MakeFieldId(kCustomer, 1))));
  Chars("6");
  Key(VK_TAB);
  Chars("Sixth");
  Key(VK_TAB);
  Chars("C300");
  Key(VK_RETURN);
  Key(VK_RETURN);
  const std::string out = dbftest::RunCommand(
      "/usr/bin/python3 -c \"import dbfread,sys\n"
      "print([(r['CUSTNO'], r['NAME'], r['COMPCODE']) for r in dbfread.DBF(sys.argv[1])][::5])\" " +
      (folder_ / "CUSTOMER.DBF").string());
  EXPECT_EQ(out.substr(0, out.find_last_not_of("\r\n") + 1), "[(1, 'Name 0', 'A100'), (6, 'Sixth', 'C300')]")
      << "the new record is whole and the one shown before it untouched";
  SetCurrentView(child_);
  EXPECT_EQ(GetCurrentRecordSlice(State()->currentRecord, kCustomer)[0], kSlicePresent);
  EXPECT_EQ(State()->shownRecordNumber, 6U) << "the form stays on the record it added";
  EXPECT_EQ(ReadLE32(GetCurrentRecordSlice(State()->currentRecord, kCustomer) + 1), 6U);
}

struct DroppedNewCase {
  const char* name;
  UINT key;
};

class DroppedNewRecord : public ValueLists, public ::testing::WithParamInterface<DroppedNewCase> {};

// A new record left with Esc, or with Enter before anything was typed into it, is dropped: the form
// shows its first record again with that record's values, not an empty one.
TEST_P(DroppedNewRecord, LeavesTheFormOnItsFirstRecordWithItsValues) {
  ASSERT_TRUE(OpenForm(kFieldEntryBoxAndList));
  SendMessage(child_, WM_COMMAND, IDM_NEW_RECORD, 0);
  UserPumpUntilIdle();
  SetFocus(GetViewPane(child_));
  Key(GetParam().key);
  SetCurrentView(child_);
  EXPECT_EQ(State()->editBuffer, nullptr) << "the new record is gone";
  EXPECT_EQ(State()->shownRecordNumber, 1U);
  ASSERT_NE(State()->currentRecord, nullptr);
  char shown[32] = {};
  {
    const CursorRowInUse held(State()->currentRecord, kCustomer);
    GetRecordFieldDisplayText(shown, sizeof shown - 1, MakeFieldId(kCustomer, 2), 0, State()->currentRecord);
  }
  EXPECT_STREQ(shown, "Name 0");
}

INSTANTIATE_TEST_SUITE_P(Keys, DroppedNewRecord,
                         ::testing::Values(DroppedNewCase{"Esc", VK_ESCAPE},
                                           DroppedNewCase{"Enter", VK_RETURN}),
                         [](const ::testing::TestParamInfo<DroppedNewCase>& param) {
                           return std::string(param.param.name);
                         });

// Insert Previous Value into COMPCODE of a new record whose table kept "B200" from the record added
// before: a type-or-choose box takes it whole and the edit moves on; a choose-only list takes no
// typed text at all, so the edit stays and the new record's COMPCODE stays empty.
struct PreviousValueCase {
  WORD entryStyle;
  bool taken;
  const char* onFile;
};

class PreviousValues : public ValueLists, public ::testing::WithParamInterface<PreviousValueCase> {};

TEST_P(PreviousValues, GoIntoATypeOrChooseBoxButNeverIntoAChooseOnlyList) {
  ASSERT_TRUE(OpenForm(GetParam().entryStyle));
  TableDescriptor& customer = Document()->tables[kCustomer - 1];
  const char* kept[] = {"9", "Kept", "B200"};
  for (WORD n = 0; n < 3; ++n) {
    BOOL changed = FALSE;
    ASSERT_EQ(SetFieldFromText(customer.previousRecord + customer.fields[n].valueOffset, kept[n],
                               &customer.fields[n], &changed),
              0);
  }
  SendMessage(child_, WM_COMMAND, IDM_NEW_RECORD, 0);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  ASSERT_NE(Editor(), nullptr) << "the new record's first field is edited";
  Chars("6");
  Key(VK_TAB);
  Key(VK_TAB);
  SetCurrentView(child_);
  const WORD compcode = static_cast<WORD>(object_ - CurrentViewRecordOf()->pages[0].entries + 1);
  ASSERT_EQ(State()->currentObject, compcode);
  SendMessage(child_, WM_COMMAND, IDM_INSERT_PREVIOUS_VALUE, 0);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  EXPECT_EQ(State()->currentObject != compcode, GetParam().taken) << "the edit moved on";
  Key(VK_RETURN);
  Key(VK_RETURN);
  EXPECT_EQ(CodeOnFile(6), GetParam().onFile);
}

INSTANTIATE_TEST_SUITE_P(Styles, PreviousValues,
                         ::testing::Values(PreviousValueCase{kFieldEntryBoxAndList, true, "B200"},
                                           PreviousValueCase{kFieldEntryDropDown, false, ""}));

// The list dropped over a real display: xdotool clicks COMPCODE, which drops its list, clicks
// "Corvid" and presses Enter twice; the screen is saved while the list is open.
class ValueListsShown : public ValueLists {
 protected:
  // Runs the xdotool commands in the background, then pumps the frame until done() or ten seconds.
  bool Drive(const std::string& commands, const std::function<bool()>& done) {
    if (std::system(("(sleep 0.2; " + commands + ") &").c_str()) != 0) return false;
    for (int i = 0; i < 100; ++i) {
      DisplayWaitEvents(100);
      UserAdvanceClock(100);
      UserPumpUntilIdle();
      DisplayPresent(nullptr);
      SetCurrentView(child_);
      if (done()) return true;
    }
    return false;
  }
  static std::string At(POINT p) { return std::to_string(p.x) + " " + std::to_string(p.y); }
};

TEST_F(ValueListsShown, ShownOnARealDisplay) {
  const char* png = getenv("VELQ_VALUELIST_XVFB");
  if (!png || !getenv("DISPLAY")) GTEST_SKIP() << "set VELQ_VALUELIST_XVFB and run under Xvfb";
  DisplayBackend* backend = DisplayCreateSdlBackend("Velquist");
  ASSERT_NE(backend, nullptr);
  DisplaySetBackend(backend);
  ASSERT_TRUE(OpenForm(kFieldEntryDropDown));
  RedrawWindow(MainFrameWindow, nullptr, nullptr,
               RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  UserPumpUntilIdle();
  DisplayPresent(nullptr);
  DisplayWaitEvents(300);
  const POINT field = ObjectPixel(object_);
  ASSERT_TRUE(Drive("xdotool mousemove " + At(field) + "; sleep 0.3; xdotool click 1",
                    [&] { return Editor() != nullptr; }));
  HWND combo = Editor();
  ASSERT_TRUE(Drive("true", [&] { return SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }));
  RedrawWindow(MainFrameWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  UserPumpUntilIdle();
  DisplayPresent(nullptr);
  DisplayWaitEvents(200);
  EXPECT_EQ(std::system((std::string("import -window root ") + png).c_str()), 0)
      << "the screen with the list open";
  const POINT corvid = ListItemPixel(combo, 2);
  EXPECT_TRUE(Drive("xdotool mousemove " + At(corvid) + "; sleep 0.3; xdotool click 1",
                    [&] { return SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0) == 0; }));
  EXPECT_TRUE(Drive("xdotool key Return", [&] { return Editor() == nullptr; }));
  EXPECT_TRUE(Drive("xdotool key Return", [&] { return State()->editBuffer == nullptr; }));
  EXPECT_EQ(CodeOnFile(1), "C300") << "Corvid's code";
  DisplaySetBackend(nullptr);
}

}  // namespace
