// The list helpers on list boxes, combo boxes and tab boxes over a fake document: reading and
// selecting by item data, the table and field list fillers and their flags, the field-list painter
// and the properties panel's list blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "resource/framework/docaccess.h"
#include "resource/framework/drawhelpers.h"
#include "resource/framework/listhelpers.h"
#include "resource/framework/tabbox.h"
#include "resource/framework/tests/lists_fixture.h"
#include "user.h"
#include "utils/message.h"

namespace {

using liststest::ListsTest;

// A document of named tables with their fields, calculated fields in 0x7FFF and the second
// pseudo-table 32766.
class FakeDocument : public DocumentAccess {
 public:
  struct Table {
    std::string name;
    WORD repeat;
    std::vector<FieldNameEntry> fields;
  };
  int TableCount(DocumentData*) override { return static_cast<int>(tables.size()); }
  LPCSTR TableName(DocumentData*, WORD t) override {
    return t >= 1 && t <= tables.size() ? tables[t - 1].name.c_str() : nullptr;
  }
  WORD RepeatNumber(DocumentData*, WORD t) override {
    return t >= 1 && t <= tables.size() ? tables[t - 1].repeat : 0;
  }
  int BuildFieldNameList(HWND, DocumentData*, WORD, WORD) override { return failBuild ? -1000 : 0; }
  int FieldCount(DocumentData*, WORD t) override { return static_cast<int>(FieldsOf(t).size()); }
  const FieldNameEntry* Field(DocumentData*, WORD t, int i) override {
    return &FieldsOf(t)[static_cast<size_t>(i)];
  }
  BOOL CanSortOnField(DWORD id) override { return id == sortable; }
  BOOL FindNextPanelWithField(DWORD id) override { return id == onPanel; }
  const MacroListSource* DialogMacros(HWND) override { return macros; }

  std::vector<FieldNameEntry>& FieldsOf(WORD t) {
    if (t == kCalcTable) return calc;
    if (t == kSecondTable) return second;
    if (t >= 1 && t <= tables.size()) return tables[t - 1].fields;
    return none;
  }
  static FieldNameEntry Make(WORD table, WORD n, const char* name, BYTE type = 1) {
    FieldNameEntry f;
    f.fieldId = MAKELONG(n, table);
    f.name = name;
    f.type = type;
    f.width = 20;
    return f;
  }
  std::vector<Table> tables;
  std::vector<FieldNameEntry> calc, second, none;
  DWORD sortable = 0, onPanel = 0;
  bool failBuild = false;
  const MacroListSource* macros = nullptr;
};

class FakeMacros : public MacroListSource {
 public:
  int Count() const override { return static_cast<int>(names.size()); }
  LPCSTR Name(int i) const override { return names[static_cast<size_t>(i)]; }
  WORD KeyNumber(int i) const override { return keys[static_cast<size_t>(i)]; }
  std::vector<LPCSTR> names{"Print all", "", "Archive", "Mail"};
  std::vector<WORD> keys{2, 0, 0, 12};
};

class FakeStyles : public StyleListSource {
 public:
  int Count() const override { return 3; }
  LPCSTR Name(int i) const override { return i == 1 ? "" : i == 0 ? "Heading" : "Body"; }
  WORD Tag() const override { return 770; }
};

class ListHelpersTest : public ListsTest {
 protected:
  void SetUp() override {
    ListsTest::SetUp();
    UserSetMessageBoxHook([](HWND, LPCSTR, LPCSTR, UINT) { return IDOK; });
    SetDocumentAccess(&doc);
    list = Child("LISTBOX", LBS_NOTIFY | WS_VSCROLL, 101);
    combo = Child("COMBOBOX", CBS_DROPDOWNLIST, 102);
    edit = Child("EDIT", 0, 103);
  }
  void TearDown() override {
    SetDocumentAccess(nullptr);
    UserSetMessageBoxHook(nullptr);
    ListsTest::TearDown();
  }
  HWND Child(LPCSTR cls, DWORD style, int id) {
    return ::CreateWindow(cls, "", WS_CHILD | WS_VISIBLE | style, 10, 10 + (id - 100) * 60, 200, 120,
                          parent.m_hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  }
  static std::vector<std::string> Texts(HWND h) {
    char cls[32] = "";
    ::GetClassName(h, cls, sizeof cls);
    const bool isCombo = std::string(cls) == "COMBOBOX";
    const int n = static_cast<int>(::SendMessage(h, isCombo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
      char buf[256] = "";
      ::SendMessage(h, isCombo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i),
                    reinterpret_cast<LPARAM>(buf));
      out.emplace_back(buf);
    }
    return out;
  }
  static LONG Data(HWND h, int i) {
    return static_cast<LONG>(::SendMessage(h, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
  }
  void Add(HWND h, const char* text, LONG data) {
    const LRESULT i = ::SendMessage(h, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    ::SendMessage(h, LB_SETITEMDATA, static_cast<WPARAM>(i), data);
  }
  void TwoTables() {
    doc.tables = {{"Customers", 0, {FakeDocument::Make(1, 1, "Name"), FakeDocument::Make(1, 2, "City")}},
                  {"Orders", 0, {FakeDocument::Make(2, 1, "Amount", 0)}}};
  }

  FakeDocument doc;
  HWND list = nullptr, combo = nullptr, edit = nullptr;
};

TEST_F(ListHelpersTest, MessageSetsByClassName) {
  UINT add = 0, data = 0, reset = 0, top = 0;
  EXPECT_EQ(GetListControlMessages(list, &add, &data, &reset, &top), 0);
  EXPECT_EQ(add, static_cast<UINT>(LB_ADDSTRING));
  EXPECT_EQ(top, static_cast<UINT>(LB_SETTOPINDEX));
  top = 0;
  EXPECT_EQ(GetListControlMessages(combo, &add, &data, &reset, &top), 0);
  EXPECT_EQ(add, static_cast<UINT>(CB_ADDSTRING));
  EXPECT_EQ(reset, static_cast<UINT>(CB_RESETCONTENT));
  EXPECT_EQ(top, 0u);
  EXPECT_EQ(GetListControlMessages(edit, &add, &data, &reset, &top), kListOtherClass);
  EXPECT_EQ(GetSelectedItemData(edit), kListOtherClass);
  EXPECT_EQ(FindListItemByData(edit, 1), kListOtherClass);
  EXPECT_EQ(GetLongestItemTextLength(edit), kListOtherClass);
  EXPECT_EQ(SelectListItemByData(edit, 1), 1);
}

TEST_F(ListHelpersTest, SelectionAndSearchByData) {
  EXPECT_EQ(FindListItemByData(list, 5), kListNoMatch);
  EXPECT_EQ(GetLongestItemTextLength(list), 1);
  Add(list, "minus", -1);
  EXPECT_EQ(GetSelectedItemData(list), -1);  // nothing selected
  Add(list, "seven", 7);
  Add(list, "longest text", 9);
  Add(list, "again seven", 7);
  EXPECT_EQ(GetLongestItemTextLength(list), 13);
  EXPECT_EQ(FindListItemByData(list, 9), 2);
  EXPECT_EQ(FindListItemByData(list, 4), kListNoMatch);
  Add(list, "last", -1);
  EXPECT_EQ(FindListItemByData(list, 4), -1);  // the last item's data read back as -1
  EXPECT_EQ(SelectListItemByData(list, 4), 1);
  EXPECT_EQ(::SendMessage(list, LB_GETCURSEL, 0, 0), 0);
  SelectListItemByData(list, 7);
  EXPECT_EQ(::SendMessage(list, LB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(GetSelectedItemData(list), 7);
  CListBox box;
  box.Attach(list);
  CListBox* pList = &box;
  SelectListBoxItemByData(-1, pList);
  EXPECT_EQ(::SendMessage(list, LB_GETCURSEL, 0, 0), -1);
  SelectListBoxItemByData(9, pList);
  EXPECT_EQ(::SendMessage(list, LB_GETCURSEL, 0, 0), 2);
  box.Detach();
}

TEST_F(ListHelpersTest, ComboSelectionKeepsOrClears) {
  for (LONG d : {3, 4, 5})
    ::SendMessage(combo, CB_SETITEMDATA, ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x")),
                  d);
  CComboBox box;
  box.Attach(combo);
  CComboBox* pCombo = &box;
  SelectComboItemByData(5, FALSE, pCombo);
  EXPECT_EQ(pCombo->GetCurSel(), 2);
  SelectComboItemByData(-1, TRUE, pCombo);
  EXPECT_EQ(pCombo->GetCurSel(), 2);
  SelectComboItemByData(-1, FALSE, pCombo);
  EXPECT_EQ(pCombo->GetCurSel(), -1);
  EXPECT_EQ(GetSelectedItemData(combo), -1);
  box.Detach();
}

TEST_F(ListHelpersTest, StringIdListsCarryTheirIds) {
  EXPECT_EQ(FillListFromStringIds(list, 160, 161), 0);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{" All", "(None)"}));
  EXPECT_EQ(Data(list, 1), 161);
  EXPECT_EQ(FillListFromStringIds(list, 161, 162), -1);  // 162 is missing
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"(None)"}));
  EXPECT_EQ(FillListFromStringIds(edit, 160, 161), kListOtherClass);
}

TEST_F(ListHelpersTest, TabBoxesTakeTheListBoxMessagesAndFreeTheirTabs) {
  ASSERT_TRUE(RegisterTabBoxClass());
  HWND tab = Child(kTabBoxClass, 0, 104);
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(FillListFromStringIds(tab, 160, 161), 0);
  EXPECT_EQ(::SendMessage(tab, LB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(Data(tab, 0), 160);
  EXPECT_EQ(FindListItemByData(tab, 161), 1);
  EXPECT_EQ(FillListFromStringIds(tab, 161, 161), 0);
  EXPECT_EQ(::SendMessage(tab, LB_GETCOUNT, 0, 0), 1);
  ::DestroyWindow(tab);
}

TEST_F(ListHelpersTest, TableListsShowRepeatsOnceWithFlagTwo) {
  doc.tables = {{"Customers", 0, {}}, {"Parts:1", 2, {}}, {"Parts:2", 2, {}}, {"Notes:x:3", 4, {}}};
  EXPECT_EQ(FillTableList(nullptr, list, kTableListAll | kTableListFirstRepeat), 0);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{" All", "Customers", "Parts", "Notes:x"}));
  EXPECT_EQ(Data(list, 0), 0);
  EXPECT_EQ(Data(list, 2), MAKELONG(0, 2));
  EXPECT_EQ(FillTableList(nullptr, combo, 0), 0);
  EXPECT_EQ(Texts(combo), (std::vector<std::string>{"Customers", "Parts:1", "Parts:2", "Notes:x:3"}));
  EXPECT_EQ(FillTableList(nullptr, edit, 0), kListOtherClass);
}

TEST_F(ListHelpersTest, FieldNamesArePrefixedOnlyWithSeveralTables) {
  doc.tables = {{"Customers", 0, {FakeDocument::Make(1, 1, "Name"), FakeDocument::Make(1, 2, "City")}}};
  EXPECT_EQ(FillFieldList(nullptr, 0, parent.m_hWnd, 101, 0), 0);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"Name", "City"}));
}

TEST_F(ListHelpersTest, FieldListFlags) {
  TwoTables();
  doc.tables[0].fields.push_back(FakeDocument::Make(1, 3, "Photo", 6));
  FieldNameEntry hidden = FakeDocument::Make(1, 4, "Secret");
  hidden.hidden = TRUE;
  doc.tables[0].fields.push_back(hidden);
  FieldNameEntry linked = FakeDocument::Make(1, 5, "Link");
  linked.linked = TRUE;
  doc.tables[0].fields.push_back(linked);
  doc.tables[0].fields.push_back(FakeDocument::Make(1, 6, ""));
  doc.second = {FakeDocument::Make(kSecondTable, 1, "Counter", 0)};
  FieldNameEntry total = FakeDocument::Make(kCalcTable, 1, "Total", 0);
  total.hasFormula = TRUE;
  total.boundTable = 2;
  FieldNameEntry sum = FakeDocument::Make(kCalcTable, 2, "Sum", 0);
  sum.hasFormula = TRUE;
  sum.summary = TRUE;
  FieldNameEntry var = FakeDocument::Make(kCalcTable, 3, "Var", 0);
  doc.calc = {total, sum, var};
  doc.sortable = total.fieldId;
  doc.onPanel = sum.fieldId;

  using V = std::vector<std::string>;
  struct Case {
    WORD table;
    DWORD flags;
    V texts;
  } cases[] = {
      {0,
       0,
       {"Customers.Name", "Customers.City", "Customers.Photo", "Customers.Link", "Orders.Amount", "Counter",
        "Total", "Sum", "Var"}},
      {1, kFieldListNoPicture | kFieldListNoCalculated, {"Name", "City", "Link", "Counter"}},
      {1,
       kFieldListPrefix | kFieldListNoLinked | kFieldListNoSecondTable | kFieldListNoCalculated,
       {"Customers.Name", "Customers.City", "Customers.Photo"}},
      {2, kFieldListNone | kFieldListNoSecondTable | kFieldListNonSummary, {"(None)", "Amount", "Total"}},
      {2, kFieldListNoSecondTable | kFieldListTableBound, {"Amount", "Total"}},
      {1, kFieldListNoSecondTable | kFieldListTableBound, {"Name", "City", "Photo", "Link"}},
      {1, kFieldListSortable, {"Total", "Sum"}},
      {kCalcTable, 0, {"Counter", "Total", "Sum", "Var"}},
      {2, kFieldListTypeName | kFieldListNoSecondTable | kFieldListNoCalculated, {"Amount\tNumber 20.0"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FillFieldList(nullptr, c.table, parent.m_hWnd, 101, c.flags), 0);
    EXPECT_EQ(Texts(list), c.texts) << c.table << " " << std::hex << c.flags;
  }
  FillFieldList(nullptr, 2, parent.m_hWnd, 101, kFieldListNone);
  EXPECT_EQ(Data(list, 0), -1);
  EXPECT_EQ(Data(list, 1), static_cast<LONG>(MAKELONG(1, 2)));
  EXPECT_EQ(FillFieldList(nullptr, 1, parent.m_hWnd, 103, 0), kListOtherClass);
}

TEST_F(ListHelpersTest, AFieldListThatCannotBeBuiltReportsMemory) {
  TwoTables();
  doc.failBuild = true;
  const int before = GetMemoryMessageCount();
  EXPECT_EQ(FillFieldList(nullptr, 0, parent.m_hWnd, 101, 0), 0);
  EXPECT_EQ(GetMemoryMessageCount(), before + 1);
  EXPECT_TRUE(Texts(list).empty());
}

TEST_F(ListHelpersTest, MacroAndStyleLists) {
  CListBox box;
  box.Attach(list);
  FakeMacros macros;
  Add(list, "kept", 99);
  EXPECT_EQ(FillMacroList(&box, &macros), 4);  // the list is not emptied first
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"kept", "Print all\tF2", "Archive", "Mail\tF12"}));
  EXPECT_EQ(Data(list, 2), 2);
  FakeStyles styles;
  EXPECT_EQ(FillListWithArrayNames(&box, &styles), 2);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"Heading", "Body"}));
  EXPECT_EQ(Data(list, 1), static_cast<LONG>(MAKELONG(2, 770)));
  box.Detach();
}

TEST_F(ListHelpersTest, SelectMacroEntryRefillsAndReselects) {
  FakeMacros macros;
  doc.macros = &macros;
  HWND multi = Child("LISTBOX", LBS_MULTIPLESEL | LBS_NOTIFY, 560);
  SelectMacroEntry(parent.m_hWnd, 3);
  EXPECT_EQ(Texts(multi), (std::vector<std::string>{"Print all\tF2", "Archive", "Mail\tF12"}));
  EXPECT_EQ(::SendMessage(multi, LB_GETSEL, 2, 0), 1);
  UserPumpUntilIdle();
  EXPECT_EQ(parent.CountOf(kMacroListId, LBN_SELCHANGE), 1);
  macros.names[0] = "Renamed";
  SelectMacroEntry(parent.m_hWnd, -1);  // keeps the macro selected before
  EXPECT_EQ(Texts(multi)[0], "Renamed\tF2");
  EXPECT_EQ(::SendMessage(multi, LB_GETSEL, 2, 0), 1);
  EXPECT_EQ(::SendMessage(multi, LB_GETSELCOUNT, 0, 0), 1);
}

TEST_F(ListHelpersTest, ComboOfTablesFromAnIdArray) {
  TwoTables();
  RTableIDArray ids;
  AddTableId(2, &ids);
  AddTableId(1, &ids);
  CComboBox box;
  box.Attach(combo);
  EXPECT_EQ(FillComboWithTables(&ids, nullptr, &box), 2);
  EXPECT_EQ(Texts(combo), (std::vector<std::string>{"Orders", "Customers"}));
  EXPECT_EQ(box.GetItemData(0), static_cast<DWORD_PTR>(MAKELONG(0, 2)));
  box.Detach();
}

// One list item drawn into a memory bitmap by the field-list painter, or dimmed (italic or not);
// answers its pixels.
enum class Painter { kFieldList, kDimmed, kDimmedItalic };
std::vector<COLORREF> DrawItem(HWND hList, DWORD data, UINT state, Painter painter = Painter::kFieldList) {
  liststest::ItemCanvas canvas;
  HGDIOBJ oldFont = ::SelectObject(canvas.dc, ::GetStockObject(ANSI_VAR_FONT));
  const DRAWITEMSTRUCT dis =
      liststest::Record(ODT_LISTBOX, hList, canvas.dc, ODA_DRAWENTIRE, state, {0, 0, 120, 20}, data);
  if (painter == Painter::kFieldList)
    DrawFieldListItem(nullptr, &dis);
  else
    DimFieldListItem(nullptr, &dis, painter == Painter::kDimmedItalic ? TRUE : FALSE);
  std::vector<COLORREF> px;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 120; ++x) px.push_back(::GetPixel(canvas.dc, x, y));
  ::SelectObject(canvas.dc, oldFont);
  return px;
}

TEST_F(ListHelpersTest, CalculatedFieldsAreItalicAndDisabledItemsGrey) {
  Add(list, "Total", 0);
  const auto plain = DrawItem(list, MAKELONG(1, 1), 0);
  const auto calc = DrawItem(list, MAKELONG(1, kCalcTable), 0);
  const auto second = DrawItem(list, MAKELONG(1, kSecondTable), 0);
  EXPECT_NE(plain, calc);
  EXPECT_EQ(calc, second);
  const auto selected = DrawItem(list, MAKELONG(1, 1), ODS_SELECTED);
  EXPECT_EQ(selected[119], ::GetSysColor(COLOR_HIGHLIGHT));
  const auto disabled = DrawItem(list, MAKELONG(1, 1), ODS_DISABLED);
  // Grey text: some pixels differ from the background, none is darker than the grey.
  const COLORREF grey = GrayTextColorFor(::GetSysColor(COLOR_WINDOW));
  const COLORREF back = ::GetSysColor(COLOR_WINDOW);
  int marked = 0, darker = 0;
  for (COLORREF c : disabled) {
    marked += c != back;
    darker += GetRValue(c) + 8 < GetRValue(grey);
  }
  EXPECT_GT(marked, 5);
  EXPECT_EQ(darker, 0);
}

TEST_F(ListHelpersTest, AFieldThatCannotBeChosenIsDrawnGreyOnTheHighlightOrWindowColour) {
  Add(list, "Total", 0);
  const COLORREF window = ::GetSysColor(COLOR_WINDOW);
  const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
  const struct {
    UINT state;
    COLORREF background;
  } cases[] = {{0, window}, {ODS_SELECTED, highlight}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    const auto dimmed = DrawItem(list, MAKELONG(1, 1), c.state, Painter::kDimmed);
    const COLORREF grey = GrayTextColorFor(c.background);
    // The text's pixels lie between the background and the grey, channel by channel (smoothed edges).
    int text = 0;
    int outside = 0;
    for (COLORREF px : dimmed) {
      text += px != c.background;
      const auto between = [](int v, int a, int b) {
        return v >= std::min(a, b) - 8 && v <= std::max(a, b) + 8;
      };
      outside += !between(GetRValue(px), GetRValue(grey), GetRValue(c.background)) ||
                 !between(GetGValue(px), GetGValue(grey), GetGValue(c.background)) ||
                 !between(GetBValue(px), GetBValue(grey), GetBValue(c.background));
    }
    EXPECT_EQ(dimmed[119], c.background);
    EXPECT_GT(text, 5) << "the text is drawn";
    EXPECT_EQ(outside, 0) << "in grey, never in the text colour";
  }
  // Italic is another picture of the same text.
  EXPECT_NE(DrawItem(list, MAKELONG(1, 1), 0, Painter::kDimmed),
            DrawItem(list, MAKELONG(1, 1), 0, Painter::kDimmedItalic));
}

TEST_F(ListHelpersTest, ItemHeightFromTheDialogFont) {
  HFONT font = static_cast<HFONT>(::GetStockObject(ANSI_VAR_FONT));
  ::SendMessage(parent.m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  MEASUREITEMSTRUCT mis{};
  mis.CtlID = 101;
  SetListItemHeightFromFont(parent.m_hWnd, &mis);
  HDC dc = ::GetDC(list);
  HGDIOBJ old = ::SelectObject(dc, font);
  TEXTMETRIC tm{};
  ::GetTextMetrics(dc, &tm);
  ::SelectObject(dc, old);
  ::ReleaseDC(list, dc);
  EXPECT_EQ(mis.itemHeight, static_cast<UINT>(tm.tmHeight));
  RECT rc;
  ::GetClientRect(list, &rc);
  EXPECT_EQ(GetVisibleItemCount(list), (rc.bottom + 2) / GetListItemHeight(list));
  EXPECT_TRUE(MayFreezeListRedraw(list, 10000));
}

TEST(PanelListTest, BlockLayoutAndSizes) {
  BYTE buffer[200];
  std::memset(buffer, 0xEE, sizeof buffer);
  PropQuery q{1, sizeof buffer, 0, buffer};
  const LPCSTR texts[] = {"Ab", "Cde"};
  EXPECT_EQ(AnswerPanelListFromStrings(&q, 2, texts), 0);
  EXPECT_EQ(q.status, kQueryAnswered);
  EXPECT_EQ(ReadLE32(buffer + 0), 0u);
  EXPECT_EQ(ReadLE32(buffer + 8), 2u);
  EXPECT_EQ(ReadLE32(buffer + 12), 1u);
  EXPECT_EQ(ReadLE16(buffer + 24), 0u);
  EXPECT_EQ(ReadLE32(buffer + 28), 2u);
  EXPECT_STREQ(reinterpret_cast<char*>(buffer + 32), "Ab");
  EXPECT_EQ(ReadLE32(buffer + 35), 0u);  // value = index 0
  EXPECT_EQ(ReadLE32(buffer + 39), 0u);
  EXPECT_STREQ(reinterpret_cast<char*>(buffer + 32 + 2 + 17), "Cde");
  EXPECT_EQ(ReadLE32(buffer + 32 + 19 + 4), 1u);
  // Written: 32 + (2 + 17) + (3 + 17) bytes; the rest untouched.
  EXPECT_EQ(buffer[32 + 19 + 20], 0xEE);

  // Asked: one byte more per item than written.
  PropQuery small{1, 72, 0, buffer};
  AnswerPanelListFromStrings(&small, 2, texts);
  EXPECT_EQ(small.status, kQueryTooSmall);
  EXPECT_EQ(small.length, 32 + 20 + 21);
  PropQuery none{1, 0, 0, nullptr};
  AnswerPanelListFromStrings(&none, 2, texts);
  EXPECT_EQ(none.status, kQueryNoBuffer);
  EXPECT_EQ(none.length, 73);
  PropQuery empty{1, sizeof buffer, 0, buffer};
  AnswerPanelListFromStrings(&empty, 0, texts);
  EXPECT_EQ(empty.status, kQueryAnswered);
  EXPECT_EQ(empty.length, 0);
  EXPECT_EQ(empty.value, nullptr);
}

TEST_F(ListHelpersTest, PanelListsFromControlsAndStringIds) {
  Add(list, "One", 11);
  Add(list, "Two", 22);
  BYTE buffer[200];
  PropQuery q{1, sizeof buffer, 0, buffer};
  AnswerPanelListFromControl(&q, list, TRUE);
  EXPECT_EQ(q.status, kQueryAnswered);
  EXPECT_EQ(ReadLE32(buffer + 32 + 4), 11u);
  PropQuery byIndex{1, sizeof buffer, 0, buffer};
  AnswerPanelListFromControl(&byIndex, list, FALSE);
  EXPECT_EQ(ReadLE32(buffer + 32 + 20 + 4), 1u);
  PropQuery other{1, sizeof buffer, 0, buffer};
  AnswerPanelListFromControl(&other, edit, TRUE);
  EXPECT_EQ(other.length, 0);
  EXPECT_EQ(other.status, kQueryAnswered);

  const UINT ids[] = {9100, 160, 0, 0};
  const WORD values[] = {2, 16, 5, 6};
  const LONG_PTR args[] = {reinterpret_cast<LONG_PTR>("View"), 0, reinterpret_cast<LONG_PTR>("Raw"), 0};
  PropQuery s{1, sizeof buffer, 0, buffer};
  AnswerPanelListFromStringIds(&s, 4, ids, values, args);
  EXPECT_EQ(s.status, kQueryAnswered);
  EXPECT_EQ(ReadLE32(buffer + 8), 4u);
  EXPECT_STREQ(reinterpret_cast<char*>(buffer + 32), " View ");
  EXPECT_EQ(ReadLE32(buffer + 32 + 7), 2u);
  EXPECT_STREQ(GetPanelCaption(), " View ");
  const BYTE* p = buffer + 32 + 7 + 16;
  EXPECT_STREQ(reinterpret_cast<const char*>(p), " All");
  p += 5 + 16;
  EXPECT_STREQ(reinterpret_cast<const char*>(p), "Raw");
  p += 4 + 16;
  EXPECT_STREQ(reinterpret_cast<const char*>(p), "");
  EXPECT_EQ(ReadLE32(p + 1), 6u);
}

}  // namespace
