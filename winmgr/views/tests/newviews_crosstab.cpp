// Create Crosstab on the members' document runs the Crosstab Assistant, driven by control id while
// its modal loop runs: rows, columns and a value with its summary chosen on the three pages make a
// crosstab view over the main table, its definition holding the chosen fields on its two axes; Done
// waits for a value field; Cancel makes nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "datamgr/grids/summaryparts.h"
#include "resource/assistants/chartparts.h"
#include "resource/assistants/crosstabassistant.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/crosstabviews.h"
#include "winmgr/views/tests/assistant_driving.h"
#include "winmgr/views/tests/tablesdocument_testing.h"

namespace {

using namespace assistanttest;
using formtest::kIdField;
using formtest::kNameField;
using formtest::kSizeField;
using reporttest::kPeople;

// The crosstab layout's pages: it has no layout step (the view takes its kind's next name).
constexpr int kRowsPage = 0;
// These numbers index the assistant's m_pages directly, so they have to follow the order in which
// it holds its pages.
constexpr int kColumnsPage = 1;
constexpr int kValuesPage = 2;

// What the view maker was handed, kept while it makes the view.
struct Handed {
  std::string name;
  WORD mainTable = 0;
  std::vector<std::string> rowTitles;
  std::vector<std::string> columnTitles;
  // Stays at -2 when no summary is found, so a test that expects 0 (average) cannot pass on the
  // starting value.
  SHORT valueKind = -2;
  DWORD valueField = 0;
};
// A global, because the view maker is a plain function and cannot carry a test's state; SetUp
// empties it and a second run in the same test overwrites it.
Handed g_handed;

// Takes the text of the first item of each level's part. A level without an item or text gives an
// empty string, so the result keeps one entry per level and positions still match.
std::vector<std::string> LevelTitles(const CompositeAxisPart& axis) {
  std::vector<std::string> titles;
  for (int level = 0; level < axis.levelCount; ++level) {
    const ValueItem* first = axis.layout.entries[level].part->FirstItem();
    titles.emplace_back(first != nullptr && first->Text() != nullptr ? first->Text() : "");
  }
  return titles;
}

// Copies what the tests compare before handing the definition on, so nothing is read from it after
// MakeCrosstabView has had it. The real maker's handle is returned, and the assistant goes on as
// usual.
HANDLE KeepAndMake(LPCSTR name, WORD mainTable, CrosstabDefinition* definition) {
  g_handed.name = name;
  g_handed.mainTable = mainTable;
  g_handed.rowTitles = LevelTitles(*definition->Rows());
  g_handed.columnTitles = LevelTitles(*definition->Columns());
  // An axis without levels has no first entry to look into; kind and field then keep their
  // starting values.
  if (definition->Columns()->levelCount > 0) {
    // The value sits in the first column level, its summary as that part's last item. The cast
    // gives null when the last item is of another type, which leaves the kind at -2 and the field
    // at 0.
    const auto* summary =
        dynamic_cast<const RSummaryPart*>(definition->Columns()->layout.entries[0].part->LastItem());
    if (summary != nullptr) g_handed.valueKind = summary->summaryKind;
    g_handed.valueField = summary != nullptr ? summary->summarisedField : 0;
  }
  return MakeCrosstabView(name, mainTable, definition);
}

class CrosstabRun : public AssistantRun {
 protected:
  void SetUp() override {
    AssistantRun::SetUp();
    // A fatal failure or skip in the base SetUp only returns from that function, so it has to be
    // asked for here before going on.
    if (HasFatalFailure() || IsSkipped()) return;
    g_handed = Handed{};
    SetCrosstabViewMaker(&KeepAndMake);
  }
  // Runs even when SetUp gave up early. The maker is put back before the base class tears down, so
  // KeepAndMake does not stay in place for later tests.
  void TearDown() override {
    InstallCrosstabViewMaker();
    AssistantRun::TearDown();
  }
  // The drive function is called while the assistant's modal loop runs, so it must end by clicking
  // Done or Cancel. After Cancel the handle returned is the view that was current before.
  HANDLE CreateCrosstab(const std::function<void(RViewAssistant&)>& drive) {
    return Create(IDM_CREATE_CROSSTAB, drive);
  }
  // The field selected in the page's list 102 as a click does it (the list is the page's own).
  static void SelectField(RViewAssistant& a, int page, DWORD field) {
    HWND list = PageItem(a, page, IDC_PART_FIELD_LIST);
    const auto count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
    // LB_SETCURSEL works only on single-selection lists and LB_SETSEL only on the others, so the
    // style decides. Neither makes the list send LBN_SELCHANGE, which is why the notification is
    // sent by hand after the loop.
    const bool multiple = (::GetWindowLong(list, GWL_STYLE) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
    for (int i = 0; i < count; ++i) {
      if (static_cast<DWORD>(::SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)) != field)
        continue;
      // Index -1 with FALSE clears the whole selection first, so that this field alone is
      // selected.
      if (multiple) {
        ::SendMessage(list, LB_SETSEL, FALSE, -1);
        ::SendMessage(list, LB_SETSEL, TRUE, i);
      } else {
        ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
      }
    }
    ::SendMessage(a.m_pages.GetAt(page)->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_PART_FIELD_LIST, LBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(list));
  }
  // Add works on the list's selection, so the field must be selected first.
  static void AddField(RViewAssistant& a, int page, DWORD field) {
    SelectField(a, page, field);
    Click(a.m_pages.GetAt(page)->m_hWnd, IDC_PART_ADD);
  }
  // Finds the function by the string id kept as item data, not by its text. CB_SETCURSEL sends no
  // CBN_SELCHANGE, and none is sent here.
  static void ChooseFunction(RViewAssistant& a, UINT stringId) {
    HWND combo = PageItem(a, kValuesPage, IDC_PART_FUNCTION_COMBO);
    const auto count = static_cast<int>(::SendMessage(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
      if (static_cast<UINT>(::SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == stringId)
        ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
  }
  // Rows by NAME, columns by SIZE, the sum (or the function given) of ID.
  static void ChooseMembers(RViewAssistant& a) {
    AddField(a, kRowsPage, kNameField);
    AddField(a, kColumnsPage, kSizeField);
    // The value field is only selected, without a click on Add, and that is enough for Done.
    SelectField(a, kValuesPage, kIdField);
  }
};

TEST_F(CrosstabRun, RowsColumnsAndAValueMakeACrosstabViewOverTheMainTable) {
  // Both flags start at the opposite of what is expected, so the test fails if the drive function
  // does not run.
  bool doneBeforeValue = true;
  bool doneWithValue = false;
  HANDLE made = CreateCrosstab([&](RViewAssistant& a) {
    EXPECT_EQ(TabCount(a), 3) << "rows, columns and values";
    AddField(a, kRowsPage, kNameField);
    AddField(a, kColumnsPage, kSizeField);
    a.UpdateStepButtons();
    doneBeforeValue = Enabled(a, IDOK);
    SelectField(a, kValuesPage, kIdField);
    ChooseFunction(a, IDS_SUMMARY_FUNCTION_FIRST + 1);
    a.UpdateStepButtons();
    doneWithValue = Enabled(a, IDOK);
    Click(a.m_hWnd, IDOK);
  });
  EXPECT_FALSE(doneBeforeValue) << "Done waits for a value field";
  EXPECT_TRUE(doneWithValue);
  ASSERT_NE(made, nullptr);
  const ViewRecord* v = LockViewRecord(made);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(ViewKindOf(v->kindFlags), kViewCrosstab);
  EXPECT_STREQ(v->name, "CrossTab 1");
  EXPECT_EQ(v->mainLayout->tableId, kPeople);
  UnlockViewRecord(made);
  EXPECT_EQ(g_handed.name, "CrossTab 1");
  EXPECT_EQ(g_handed.mainTable, kPeople);
  EXPECT_EQ(g_handed.rowTitles, (std::vector<std::string>{"NAME"}));
  // The value takes the outer column level and SIZE the one below it, which is why KeepAndMake
  // looks for the summary in entry 0.
  EXPECT_EQ(g_handed.columnTitles, (std::vector<std::string>{"ID", "SIZE"})) << "the value first";
  EXPECT_EQ(g_handed.valueKind, 0) << "average";
  EXPECT_EQ(g_handed.valueField, kIdField);
}

TEST_F(CrosstabRun, TheSumIsTheValuesFirstSummaryAndCancelMakesNothing) {
  HANDLE before = CurrentViewHandle;
  HANDLE cancelled = CreateCrosstab([&](RViewAssistant& a) {
    ChooseMembers(a);
    Click(a.m_hWnd, IDCANCEL);
  });
  EXPECT_EQ(cancelled, before);
  // SetUp emptied the record, so an empty name shows that the maker was not called.
  EXPECT_TRUE(g_handed.name.empty());
  HANDLE made = CreateCrosstab([&](RViewAssistant& a) {
    ChooseMembers(a);
    // No function is chosen before Done, so the summary is the one the values page starts with.
    Click(a.m_hWnd, IDOK);
  });
  ASSERT_NE(made, before);
  EXPECT_EQ(g_handed.valueKind, kSeriesSummarySum);
}

// ORDERS (table 1) joined to SHOPS (table 2) on the shop code, the current view over ORDERS.
class JoinedCrosstabRun : public CrosstabRun {
 protected:
  static constexpr DWORD kOrderShop = MakeFieldId(1, 2);
  static constexpr DWORD kOrderAmount = MakeFieldId(1, 3);
  static constexpr DWORD kShopCode = MakeFieldId(2, 1);
  static constexpr DWORD kShopTown = MakeFieldId(2, 2);
  // The Python program stands inside the shell's double quotes and therefore uses single quotes
  // only; the folder reaches it as sys.argv[1]. Any step that fails returns false.
  bool OpenDocument() override {
    const std::string script =
        "/usr/bin/python3 -c \"import dbf,sys\n"
        "o=dbf.Table(sys.argv[1]+'/ORDERS.DBF','ID N(4,0); SHOP C(2); AMOUNT N(6,0)',dbf_type='db3')\n"
        "o.open(dbf.READ_WRITE); [o.append(r) for r in ((1,'S1',10),(2,'S2',20))]; o.close()\n"
        "s=dbf.Table(sys.argv[1]+'/SHOPS.DBF','CODE C(2); TOWN C(8)',dbf_type='db3')\n"
        "s.open(dbf.READ_WRITE); [s.append(r) for r in (('S1','Oslo'),('S2','Bergen'))]; s.close()\" " +
        folder_.string();
    if (std::system(script.c_str()) != 0) return false;
    const tablesdocument::JoinedFields join{kOrderShop, kShopCode};
    if (!tablesdocument::MakeTablesDocument(folder_ / "SHOPS.VLQ", {"ORDERS", "SHOPS"}, &join)) return false;
    if (OpenFileByName(kOpenFileMessage, 0, (folder_ / "SHOPS.VLQ").string().c_str()) != 1) return false;
    UserPumpUntilIdle();
    child_ = ActiveViewWindow;
    return child_ != nullptr;
  }
  void TearDown() override {
    // The new view changes the document; clearing the mark lets it close without asking to be
    // saved.
    if (child_ && Document()) Document()->modified = 0;
    CrosstabRun::TearDown();
  }
  // The page's table combo set to the table, as a choice in it does.
  static void ChooseTable(RViewAssistant& a, int page, WORD table) {
    // The item data carries the table number in its high word. As with the field list, the page
    // hears of the choice only through the notification sent at the end.
    HWND combo = PageItem(a, page, IDC_PART_TABLE_COMBO);
    const auto count = static_cast<int>(::SendMessage(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
      if (HIWORD(::SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == table)
        ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
    ::SendMessage(a.m_pages.GetAt(page)->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_PART_TABLE_COMBO, CBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(combo));
  }
};

TEST_F(JoinedCrosstabRun, RowsFromTheJoinedTableGiveTheMainTableOfTheFirst) {
  HANDLE made = CreateCrosstab([&](RViewAssistant& a) {
    // The table is chosen before the field, because SelectField finds a field only if the list
    // holds it at that moment. The other two pages are left on the table they start with.
    ChooseTable(a, kRowsPage, 2);
    AddField(a, kRowsPage, kShopTown);
    AddField(a, kColumnsPage, kOrderShop);
    SelectField(a, kValuesPage, kOrderAmount);
    Click(a.m_hWnd, IDOK);
  });
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(g_handed.mainTable, 2) << "the first row field's table, not the current view's";
  EXPECT_EQ(g_handed.rowTitles, (std::vector<std::string>{"TOWN"}));
  const ViewRecord* v = LockViewRecord(made);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->mainLayout->tableId, 2);
  UnlockViewRecord(made);
}

// In a real window: the values page with its summary, then the crosstab view made.
TEST_F(CrosstabRun, CrosstabAssistantOnARealDisplay) {
  ShowWindow(child_, SW_SHOWMAXIMIZED);
  SettleOnScreen(5);
  HANDLE made = CreateCrosstab([&](RViewAssistant& a) {
    ChooseMembers(a);
    // The choices are made through the controls without turning to their pages, so the values page
    // has to be shown for the picture.
    a.ShowStep(kValuesPage);
    TakeScreen("-values");
    Click(a.m_hWnd, IDOK);
  });
  ASSERT_NE(made, nullptr);
  SettleOnScreen(5);
  EXPECT_EQ(std::system((std::string("import -window root ") + screen_).c_str()), 0);
}

}  // namespace
