// "&Mailing Label..." on the address table runs the Mailing Label Assistant, driven by control id while
// its modal loop runs: OK follows the name, OK without a field beeps twice and then says so, a count
// that is no number is refused on the Options page, a tab switch closes the other page's open list,
// and the fields put into "3 Lines" build the labels view with the arrangement chosen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "display.h"
#include "resource/assistants/addresslayouts_ids.h"
#include "resource/catalogue/catalogue_controls_ids.h"
#include "resource/catalogue/dialogcatalogue_controls.h"
#include "resource/framework/tabbed_ids.h"
#include "resource/macros/measurementcontrol.h"
#include "user/testing.h"
#include "utils/resource_ids.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/labelassistant.h"
#include "winmgr/views/labelassistant_ids.h"
#include "winmgr/views/labeloptionsdialog_ids.h"
#include "winmgr/views/labelsheets.h"
#include "winmgr/views/labelsheettable.h"
#include "winmgr/views/repeatingpaneldialog_ids.h"
#include "winmgr/views/tests/labelobjects_testing.h"

namespace {

using namespace labeltest;

std::function<void(HWND)> g_drive;
bool g_driven = false;
// The control that tells the dialog to drive.
int g_mark = IDC_LABEL_ASSISTANT_TABS;

// Drives the dialog once it is the active window; Cancel when the driving left it open.
void CALLBACK DriveAssistant(HWND, UINT, UINT_PTR, DWORD) {
  HWND dialog = GetActiveWindow();
  if (g_driven || !dialog || !GetDlgItem(dialog, g_mark)) return;
  g_driven = true;
  g_drive(dialog);
  if (IsWindow(dialog)) PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

// The page of the dialog holding the control.
HWND PageWith(HWND dialog, int id) {
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (GetDlgItem(child, id)) return child;
  return nullptr;
}

void Command(HWND window, int id, int code) {
  SendMessage(window, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
}

bool Enabled(HWND window, int id) {
  return IsWindowEnabled(GetDlgItem(window, id)) != FALSE;
}

// The slot of the number pressed, as a click on it does.
void PressSlot(HWND basics, int number) {
  SendDlgItemMessage(basics, IDC_LABEL_FIELDS_FIRST_SLOT + number, kButtonTextSetLatch, 1, 0);
}

void ChooseTab(HWND dialog, int index) {
  SendDlgItemMessage(dialog, IDC_LABEL_ASSISTANT_TABS, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  Command(dialog, IDC_LABEL_ASSISTANT_TABS, LBN_SELCHANGE);
}

// Selects the table's fields of the given numbers in the Basics page's list and adds them.
void AddFields(HWND dialog, const std::vector<int>& numbers) {
  HWND basics = PageWith(dialog, IDC_LABEL_FIELDS_LIST);
  HWND list = GetDlgItem(basics, IDC_LABEL_FIELDS_LIST);
  const auto count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int n : numbers)
    for (int i = 0; i < count; ++i)
      if (static_cast<DWORD>(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)) ==
          MakeFieldId(kPeople, static_cast<WORD>(n)))
        SendMessage(list, LB_SETSEL, TRUE, i);
  Command(basics, IDC_LABEL_FIELDS_LIST, LBN_SELCHANGE);
  Command(basics, IDC_LABEL_FIELDS_ADD, BN_CLICKED);
}

class LabelAssistantRun : public AddressLabels {
 protected:
  HANDLE Create(const std::function<void(HWND)>& drive) {
    g_drive = drive;
    g_driven = false;
    g_mark = IDC_LABEL_ASSISTANT_TABS;
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, DriveAssistant);
    UserAdvanceClock(20);
    SendMessage(child_, WM_COMMAND, MAKEWPARAM(IDM_CREATE_LABELS, 0), 0);
    KillTimer(nullptr, timer);
    EXPECT_TRUE(g_driven);
    UserPumpUntilIdle();
    SetCurrentView(child_);
    return CurrentViewHandle;
  }
};

TEST_F(LabelAssistantRun, OkFollowsTheNameWithoutItsBlanks) {
  ASSERT_TRUE(OpenAddresses(2));
  Create([](HWND dialog) {
    char name[100] = "";
    GetDlgItemText(dialog, IDC_ASSISTANT_NAME, name, sizeof name);
    EXPECT_STRNE(name, "") << "a name is proposed";
    EXPECT_TRUE(Enabled(dialog, IDOK));
    const struct Case {
      const char* typed;
      bool ok;
    } cases[] = {{"", false}, {"   ", false}, {" Labels ", true}, {"\t", false}};
    for (const Case& c : cases) {
      SetDlgItemText(dialog, IDC_ASSISTANT_NAME, c.typed);
      EXPECT_EQ(Enabled(dialog, IDOK), c.ok) << "'" << c.typed << "'";
    }
  });
}

TEST_F(LabelAssistantRun, OkWithoutAFieldBeepsTwiceThenSaysSo) {
  ASSERT_TRUE(OpenAddresses(2));
  HANDLE before = CurrentViewHandle;
  Create([](HWND dialog) {
    ResetShownMessages();
    const int beeps = UserBeepCount();
    for (int i = 0; i < 2; ++i) Command(dialog, IDOK, BN_CLICKED);
    EXPECT_EQ(UserBeepCount() - beeps, 2);
    EXPECT_TRUE(GetShownMessageIds().empty());
    Command(dialog, IDOK, BN_CLICKED);
    EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_PANEL_ADD_FIELDS});
    EXPECT_STREQ(GetShownMessageText(0), "Add one or more fields.");
    EXPECT_TRUE(IsWindow(dialog)) << "the assistant stays open";
  });
  EXPECT_EQ(CurrentViewHandle, before) << "no view was made";
}

TEST_F(LabelAssistantRun, AcrossThatIsNoNumberIsRefusedAndATabSwitchClosesTheOpenList) {
  ASSERT_TRUE(OpenAddresses(2));
  Create([](HWND dialog) {
    HWND basics = PageWith(dialog, IDC_LABEL_FIELDS_TYPE);
    HWND options = PageWith(dialog, IDC_LABEL_LAYOUT_ACROSS);
    ASSERT_TRUE(basics && options);
    EXPECT_TRUE(IsWindowVisible(basics));
    EXPECT_FALSE(IsWindowVisible(options));
    SendDlgItemMessage(basics, IDC_LABEL_FIELDS_TYPE, CB_SHOWDROPDOWN, TRUE, 0);
    ChooseTab(dialog, 1);
    EXPECT_FALSE(SendDlgItemMessage(basics, IDC_LABEL_FIELDS_TYPE, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_TRUE(IsWindowVisible(options));
    EXPECT_FALSE(IsWindowVisible(basics));

    char before[20] = "";
    GetDlgItemText(options, IDC_LABEL_LAYOUT_ACROSS, before, sizeof before);
    ResetShownMessages();
    SetDlgItemText(options, IDC_LABEL_LAYOUT_ACROSS, "abc");
    EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{kInvalidMeasurementMessage});
    EXPECT_EQ(GetFocus(), GetDlgItem(options, IDC_LABEL_LAYOUT_ACROSS));
    SetDlgItemText(options, IDC_LABEL_LAYOUT_ACROSS, before);

    SendDlgItemMessage(options, IDC_LABEL_LAYOUT_CUSTOM, CB_SHOWDROPDOWN, TRUE, 0);
    ChooseTab(dialog, 0);
    EXPECT_FALSE(SendDlgItemMessage(options, IDC_LABEL_LAYOUT_CUSTOM, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_TRUE(IsWindowVisible(basics));
  });
}

// A name another view has: two beeps, then the message naming it, the name selected for typing
// again.
TEST_F(LabelAssistantRun, ANameTakenIsRefused) {
  ASSERT_TRUE(OpenAddresses(2));
  const std::string taken = View()->name;
  Create([&](HWND dialog) {
    SetDlgItemText(dialog, IDC_ASSISTANT_NAME, taken.c_str());
    AddFields(dialog, {1});
    ResetShownMessages();
    for (int i = 0; i < 3; ++i) Command(dialog, IDOK, BN_CLICKED);
    ASSERT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_ERR_VIEW_EXISTS});
    EXPECT_NE(std::string(GetShownMessageText(0)).find(taken), std::string::npos);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_ASSISTANT_NAME));
    EXPECT_EQ(static_cast<DWORD>(SendDlgItemMessage(dialog, IDC_ASSISTANT_NAME, EM_GETSEL, 0, 0)),
              static_cast<DWORD>(MAKELONG(0, taken.size())));
  });
}

// The label types are the program's sheets (no custom sheet is kept); the first is chosen and the
// Options page shows its lengths; another chosen shows its own.
TEST_F(LabelAssistantRun, TheLabelTypeChosenIsShownOnTheOptionsPage) {
  ASSERT_TRUE(OpenAddresses(1));
  Create([](HWND dialog) {
    HWND basics = PageWith(dialog, IDC_LABEL_FIELDS_TYPE);
    HWND options = PageWith(dialog, IDC_LABEL_LAYOUT_WIDTH);
    HWND types = GetDlgItem(basics, IDC_LABEL_FIELDS_TYPE);
    ASSERT_GT(CountBuiltInLabelSheets(), 1);
    EXPECT_EQ(SendMessage(types, CB_GETCOUNT, 0, 0), CountBuiltInLabelSheets());
    EXPECT_EQ(SendMessage(types, CB_GETCURSEL, 0, 0), 0);
    for (WORD index : {WORD{0}, WORD{1}}) {
      SCOPED_TRACE(index);
      StoredLabelSheet sheet{};
      ASSERT_TRUE(ReadBuiltInLabelSheet(index, &sheet, nullptr, 0));
      SendMessage(types, CB_SETCURSEL, index, 0);
      Command(basics, IDC_LABEL_FIELDS_TYPE, CBN_SELCHANGE);
      if (!sheet.unit) continue;  // "Other" keeps what the page shows
      char shown[40] = "";
      char wanted[40] = "";
      GetDlgItemText(options, IDC_LABEL_LAYOUT_WIDTH, shown, sizeof shown);
      FormatMeasure(static_cast<WORD>(sheet.unit), sheet.width, 0, wanted, sizeof wanted);
      EXPECT_STREQ(shown, wanted);
      BOOL read = FALSE;
      EXPECT_EQ(GetDlgItemInt(options, IDC_LABEL_LAYOUT_ACROSS, &read, FALSE), UINT(sheet.columns));
    }
  });
}

// The address layouts are listed with their pictures: each item keeps its record's picture id, from
// 27978 down, and the picture is a card whose slots lie where the layout puts them, on the ground the
// list leaves transparent.
TEST_F(LabelAssistantRun, TheAddressLayoutsAreListedWithTheirPictures) {
  ASSERT_TRUE(OpenAddresses(2));
  Create([](HWND dialog) {
    HWND basics = PageWith(dialog, IDC_LABEL_FIELDS_LIST);
    HWND list = GetDlgItem(basics, IDC_LABEL_FIELDS_LAYOUTS);
    ASSERT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 9);
    EXPECT_NE(GetWindowLong(list, GWL_STYLE) & LBS_OWNERDRAWFIXED, 0);
    EXPECT_GE(SendMessage(list, LB_GETITEMHEIGHT, 0, 0), 24) << "room for a picture";
    for (int i = 0; i < 9; ++i) {
      const auto id = static_cast<UINT>(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
      EXPECT_EQ(id, IDB_FIRST_ADDRESS_LAYOUT - static_cast<UINT>(i));
      HBITMAP picture = LoadBitmap(ResourceInstance(), MAKEINTRESOURCE(id));
      ASSERT_NE(picture, nullptr) << id;
      BITMAP size{};
      GetObject(picture, sizeof size, &size);
      EXPECT_EQ(size.bmWidth, 36);
      EXPECT_EQ(size.bmHeight, 24);
      HDC dc = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(dc, picture);
      EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0x00, 0xBF, 0xBF)) << "the transparent ground";
      EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 0, 0)) << "the card's edge";
      // "3 Lines" has its first slot from 120 to 460 across and 150 to 350 down.
      if (i == 0) {
        EXPECT_EQ(GetPixel(dc, 3 + 300 * 30 / 1000, 3 + 250 * 18 / 1000), RGB(0x80, 0x80, 0x80));
      }
      SelectObject(dc, old);
      DeleteDC(dc);
      DeleteObject(picture);
    }
  });
}

// The marker, an arrowhead of its own picture's size, stands at the left of the pressed slot, centred
// on it, and follows the slot pressed next.
TEST_F(LabelAssistantRun, TheMarkerStandsBesideThePressedSlot) {
  ASSERT_TRUE(OpenAddresses(2));
  Create([](HWND dialog) {
    HWND basics = PageWith(dialog, IDC_LABEL_FIELDS_LIST);
    HWND marker = nullptr;
    for (HWND child = GetWindow(basics, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      char name[32] = "";
      GetClassName(child, name, sizeof name);
      if (std::string(name) == "VelqSlotMarker") marker = child;
    }
    ASSERT_NE(marker, nullptr);
    for (int number : {6, 10}) {
      PressSlot(basics, number);
      RECT slot{};
      RECT mark{};
      GetWindowRect(GetDlgItem(basics, IDC_LABEL_FIELDS_FIRST_SLOT + number), &slot);
      GetWindowRect(marker, &mark);
      EXPECT_TRUE(IsWindowVisible(marker));
      EXPECT_EQ(mark.right - mark.left, 10);
      EXPECT_EQ(mark.bottom - mark.top, 11);
      EXPECT_EQ(mark.right, slot.left) << number;
      EXPECT_EQ(mark.top, (slot.top + slot.bottom - 11 + 1) / 2) << number;
    }
  });
}

// With the second of the six slots pressed, three fields fill slots 2, 3 and 4; Remove empties the
// pressed slot.
TEST_F(LabelAssistantRun, AddFillsFromThePressedSlotAndRemoveEmptiesIt) {
  ASSERT_TRUE(OpenAddresses(2));
  Create([](HWND dialog) {
    HWND basics = PageWith(dialog, IDC_LABEL_FIELDS_LIST);
    PressSlot(basics, 3);
    AddFields(dialog, {1, 2, 3});
    char text[40] = "";
    const struct Slot {
      int number;
      const char* field;
    } slots[] = {{1, ""}, {3, "FIRST"}, {6, "LAST"}, {8, "STREET"}, {9, ""}};
    for (const Slot& s : slots) {
      GetDlgItemText(basics, IDC_LABEL_FIELDS_FIRST_SLOT + s.number, text, sizeof text);
      EXPECT_STREQ(text, s.field) << s.number;
    }
    GetDlgItemText(basics, IDC_LABEL_FIELDS_SLOT_FIELD, text, sizeof text);
    EXPECT_STREQ(text, "") << "slot 9, pressed next, holds nothing";
    HWND list = GetDlgItem(basics, IDC_LABEL_FIELDS_LIST);
    EXPECT_EQ(SendMessage(list, LB_GETSELCOUNT, 0, 0), 1);
    EXPECT_EQ(SendMessage(list, LB_GETSEL, 3, 0), TRUE) << "the list moved on to CITY";
    // A double click on the pressed slot adds the field the list moved on to.
    Command(basics, IDC_LABEL_FIELDS_FIRST_SLOT + 9, kButtonTextDoubleClicked);
    GetDlgItemText(basics, IDC_LABEL_FIELDS_FIRST_SLOT + 9, text, sizeof text);
    EXPECT_STREQ(text, "CITY");
    EXPECT_FALSE(Enabled(basics, IDC_LABEL_FIELDS_REMOVE));
    PressSlot(basics, 6);
    GetDlgItemText(basics, IDC_LABEL_FIELDS_SLOT_FIELD, text, sizeof text);
    EXPECT_STREQ(text, "LAST");
    ASSERT_TRUE(Enabled(basics, IDC_LABEL_FIELDS_REMOVE));
    Command(basics, IDC_LABEL_FIELDS_REMOVE, BN_CLICKED);
    GetDlgItemText(basics, IDC_LABEL_FIELDS_FIRST_SLOT + 6, text, sizeof text);
    EXPECT_STREQ(text, "");
    EXPECT_FALSE(Enabled(basics, IDC_LABEL_FIELDS_REMOVE));
  });
}

TEST_F(LabelAssistantRun, TheFieldsPlacedBuildTheLabelsViewInTheArrangementChosen) {
  ASSERT_TRUE(OpenAddresses(3));
  for (const bool across : {true, false}) {
    SCOPED_TRACE(across);
    const std::string name = across ? "Across" : "Down";
    HANDLE made = Create([&](HWND dialog) {
      SetDlgItemText(dialog, IDC_ASSISTANT_NAME, name.c_str());
      AddFields(dialog, {1, 2, 3, 4, 5, 6});
      HWND options = PageWith(dialog, IDC_LABEL_LAYOUT_LEFT_TO_RIGHT);
      const int chosen = across ? IDC_LABEL_LAYOUT_LEFT_TO_RIGHT : IDC_LABEL_LAYOUT_TOP_TO_BOTTOM;
      CheckRadioButton(options, IDC_LABEL_LAYOUT_LEFT_TO_RIGHT, IDC_LABEL_LAYOUT_TOP_TO_BOTTOM, chosen);
      ResetShownMessages();
      Command(dialog, IDOK, BN_CLICKED);
      EXPECT_TRUE(GetShownMessageIds().empty());
    });
    ASSERT_NE(made, nullptr);
    const ViewRecord* v = View();
    EXPECT_STREQ(v->name, name.c_str());
    EXPECT_EQ(ViewKindOf(v->kindFlags), kViewMailingLabels);
    EXPECT_EQ((v->kindFlags & kLabelsLeftToRight) != 0, across);
    EXPECT_EQ(v->mainLayout->tableId, kPeople);
    std::vector<DWORD> ids;
    const ViewObjectTable& page = v->pages[v->currentPage - 1];
    for (WORD i = page.drawTail; i; i = page.entries[i - 1].previous)
      if (SendObjectMessage(&page.entries[i - 1], kObjectGetKind, 0, 0) == kObjectKindField)
        ids.push_back(static_cast<DWORD>(
            SendObjectMessage(&page.entries[i - 1], kObjectAttachedField, kObjectQueryFlag, 0)));
    EXPECT_EQ(ids, (std::vector<DWORD>{kFirst, kLast, kStreet, kCity, kState, kZip}));
  }
}

// The across count around the layout check: a count the sheet cannot hold is refused with the dialog
// left open and the count as typed; the count typed next is checked as it stands and the view keeps
// one less (its columns after the first).
TEST_F(LabelAssistantRun, ARefusedAcrossCountIsCheckedAgainAsTypedAndTheViewKeepsOneLess) {
  ASSERT_TRUE(OpenAddresses(3));
  bool refused = false;
  HANDLE made = Create([&](HWND dialog) {
    AddFields(dialog, {1, 2, 3});
    HWND options = PageWith(dialog, IDC_LABEL_LAYOUT_ACROSS);
    SetDlgItemText(options, IDC_LABEL_LAYOUT_ACROSS, "9");
    ResetShownMessages();
    Command(dialog, IDOK, BN_CLICKED);
    refused = IsWindow(dialog) && !GetShownMessageIds().empty();
    BOOL read = FALSE;
    EXPECT_EQ(GetDlgItemInt(options, IDC_LABEL_LAYOUT_ACROSS, &read, FALSE), 9u);
    SetDlgItemText(options, IDC_LABEL_LAYOUT_ACROSS, "2");
    ResetShownMessages();
    Command(dialog, IDOK, BN_CLICKED);
    EXPECT_TRUE(GetShownMessageIds().empty());
  });
  EXPECT_TRUE(refused) << "nine labels do not fit across the sheet";
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(View()->columnCount, 1) << "two across";
}

// The label options of the properties panel over a labels view: two labels of 2 inches across
// after OK, the outline taking the new label's size.
TEST_F(LabelAssistantRun, TheLabelOptionsGiveTheViewItsNewSheet) {
  ASSERT_TRUE(OpenAddresses(2));
  RAddressLayoutReader reader;
  ASSERT_TRUE(PlaceThreeLines(&reader, kState));
  Build(reader, kViewMailingLabels);
  g_driven = false;
  g_mark = IDC_LABEL_OPTIONS_PAGE_PLACE;
  g_drive = [](HWND dialog) {
    HWND page = PageWith(dialog, IDC_LABEL_LAYOUT_ACROSS);
    char across[8] = "";
    GetDlgItemText(page, IDC_LABEL_LAYOUT_ACROSS, across, sizeof across);
    EXPECT_STREQ(across, "3") << "the view's sheet shown";
    SetDlgItemText(page, IDC_LABEL_LAYOUT_ACROSS, "2");
    SetDlgItemText(page, IDC_LABEL_LAYOUT_WIDTH, "2\"");
    Command(dialog, IDOK, BN_CLICKED);
  };
  const UINT_PTR timer = SetTimer(nullptr, 0, 10, DriveAssistant);
  UserAdvanceClock(20);
  RunLabelOptionsOnCurrentView();
  KillTimer(nullptr, timer);
  ASSERT_TRUE(g_driven);
  const ViewRecord* v = View();
  EXPECT_EQ(v->columnCount, 1);
  EXPECT_EQ(v->labelCell.cx, 2 * kInch);
  ViewObjectEntry* outline = &v->pages[v->currentPage - 1].entries[0];
  ASSERT_EQ(SendObjectMessage(outline, kObjectGetKind, 0, 0), kObjectKindRoundRect);
  const LongRect bounds = GetObjectBounds(outline);
  EXPECT_EQ(bounds.right - bounds.left, 2 * kInch);
}

// Under Xvfb with openbox (screen_test.sh): the Basics page with the six fields in the slots of
// "3 Lines", then the Options page with its sample, the screens kept for a person to look at.
TEST_F(LabelAssistantRun, TheFilledSlotsAndTheSampleOnARealDisplay) {
  const char* png = std::getenv("VELQ_LABEL_ASSISTANT_XVFB");
  if (!png || !std::getenv("DISPLAY")) GTEST_SKIP() << "set VELQ_LABEL_ASSISTANT_XVFB and run under Xvfb";
  DisplayBackend* backend = DisplayCreateSdlBackend("Velquist");
  ASSERT_NE(backend, nullptr);
  DisplaySetBackend(backend);
  ASSERT_TRUE(OpenAddresses(3));
  const char* kept = std::getenv("VELQ_KEEP_SCREENS");
  const std::string basics = std::string(kept ? kept : png) + "-basics.png";
  Create([&](HWND dialog) {
    auto settle = [] {
      for (int i = 0; i < 6; ++i) {
        DisplayWaitEvents(50);
        UserPumpUntilIdle();
        DisplayPresent(nullptr);
      }
    };
    AddFields(dialog, {1, 2, 3, 4, 5, 6});
    settle();
    EXPECT_EQ(std::system(("import -window root " + basics).c_str()), 0);
    ChooseTab(dialog, 1);
    settle();
    EXPECT_EQ(std::system((std::string("import -window root ") + png).c_str()), 0);
  });
  DisplaySetBackend(nullptr);
}

}  // namespace
