// The views of the sample document brought in line with its tables: a view over a closed table goes
// (a default form first when it was the only one) and the window shows the first remaining view;
// band breaks, object fields and repeating panels that no longer hold are cleared or go; what a
// close would touch is named; and the road through the Join dialog, the file read back outside.
#include <cstdlib>

#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/builtin/tests/tablework_fixture.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/docblocks.h"
#include "datamgr/fields/reconcile.h"
#include "datamgr/fields/renumber.h"
#include "resource/joins/joincanvas.h"
#include "resource/joins/njoindlg.h"
#include "testing/outsidetools.h"
#include "winmgr/commands/joincommand.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/bands.h"
#include "winmgr/views/tests/viewwindow_testing.h"
#include "winmgr/views/viewrecords.h"
#include "winmgr/views/viewrepair.h"

#ifndef VELQ_VLQ_BLOCKS
#define VELQ_VLQ_BLOCKS ""
#endif

namespace {

using namespace viewtest;

// The sample's fields: CONTACTS (table 1) CONTACTNO, NAME, CITY, NOTES (a memo).
constexpr DWORD kCity = MakeFieldId(1, 3);
constexpr DWORD kNotes = MakeFieldId(1, 4);

// An object of the tests' own that shows a field: it answers its kind and field, takes a new field,
// and notes when it is freed.
struct FieldBox {
  WORD kind;
  DWORD field;
  bool freed;
};

LRESULT FieldBoxHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  auto* box = static_cast<FieldBox*>(object->data);
  switch (message) {
    case kObjectGetKind:
      return box->kind;
    case kObjectAttachedField:
      if (flags & kObjectSetFlag) box->field = static_cast<DWORD>(parameter);
      return static_cast<LRESULT>(box->field);
    case kObjectDestroy:
      box->freed = true;
      return 0;
    default:
      return 0;
  }
}

class ViewRepair : public SampleWindow {
 protected:
  // A form of the document over the table, named.
  HANDLE AddView(const char* name, WORD table) {
    HANDLE view = CreateViewRecord(Document(), kViewForm, nullptr);
    EXPECT_NE(view, nullptr);
    ViewRecord* v = LockViewRecord(view);
    lstrcpyn(v->name, name, sizeof v->name);
    v->mainLayout->tableId = table;
    UnlockViewRecord(view);
    return view;
  }
  void Show(HANDLE view) {
    SetViewWindowView(child_, view);
    SetCurrentView(child_);
  }
  // A box on the view's first page, placed in the layout (null: the page body).
  void Place(HANDLE view, FieldBox* box, BandLayout* layout) {
    ViewRecord* v = LockViewRecord(view);
    const WORD index = LinkNewViewObject(&v->pages[0]);
    ViewObjectEntry& entry = v->pages[0].entries[index - 1];
    entry.kind = box->kind;
    entry.handler = &FieldBoxHandler;
    entry.data = box;
    entry.placement = ObjectPlacement{layout ? kPlacementRepeatedBody : kPlacementBody, 0, layout};
    UnlockViewRecord(view);
  }
  // A repeating panel of the view's main layout over the table.
  BandLayout* AddPanel(HANDLE view, WORD table) {
    ViewRecord* v = LockViewRecord(view);
    const LongRect rect{0, 0, 20000, 8000};
    BandLayout* panel = CreateBandLayout(table, 4, v->mainLayout, &rect);
    UnlockViewRecord(view);
    EXPECT_NE(panel, nullptr);
    return panel;
  }
  // Table 2 closed as the Join dialog's OK closes it: its descriptor goes, then the tables that are
  // not open leave the document.
  int CloseSecondTable() {
    FreeTableDescriptor(&Document()->tables[1]);
    return RemoveDocumentTables(Document());
  }
  std::vector<std::string> ViewNames() {
    std::vector<std::string> names;
    for (const HandleListNode* node = Document()->views->head; node; node = node->next) {
      const ViewRecord* v = LockViewRecord(reinterpret_cast<HANDLE>(node->value));
      names.emplace_back(v->name);
      UnlockViewRecord(reinterpret_cast<HANDLE>(node->value));
    }
    return names;
  }
  static WORD MainTable(HANDLE view) {
    const ViewRecord* v = LockViewRecord(view);
    const WORD table = v->mainLayout->tableId;
    UnlockViewRecord(view);
    return table;
  }
};

TEST_F(ViewRepair, AViewOverAClosedTableGoesAndItsWindowShowsTheFirstRemainingView) {
  HANDLE contacts = AddView("Contacts", 1);
  HANDLE calls = AddView("Calls", 2);
  Show(calls);
  EXPECT_EQ(CloseSecondTable(), 1) << "the shown view was replaced";
  EXPECT_EQ(ViewNames(), std::vector<std::string>{"Contacts"});
  EXPECT_EQ(Document()->tableCount, 1);
  EXPECT_EQ(State()->view, contacts);
  EXPECT_EQ(CurrentViewHandle, contacts);
  EXPECT_NE(TextOf(child_).find("Contacts"), std::string::npos) << TextOf(child_);
  EXPECT_EQ(MainTable(contacts), 1);
}

TEST_F(ViewRepair, AWindowShowingAViewThatStaysIsNotReplaced) {
  HANDLE contacts = AddView("Contacts", 1);
  AddView("Calls", 2);
  Show(contacts);
  SetWindowText(child_, "kept");
  EXPECT_EQ(CloseSecondTable(), 0);
  EXPECT_EQ(ViewNames(), std::vector<std::string>{"Contacts"});
  EXPECT_EQ(State()->view, contacts);
  EXPECT_EQ(TextOf(child_), "kept") << "a view that stays keeps its window's title";
}

TEST_F(ViewRepair, ADocumentWhoseOnlyViewWentGetsADefaultFormFirst) {
  Show(AddView("Calls", 2));
  const WORD forms = Document()->viewNameCounters[0];
  EXPECT_EQ(CloseSecondTable(), 1);
  ASSERT_EQ(ViewNames(), std::vector<std::string>{"Form 1"});
  HANDLE form = reinterpret_cast<HANDLE>(Document()->views->head->value);
  EXPECT_EQ(State()->view, form);
  EXPECT_EQ(MainTable(form), 1);
  const ViewRecord* v = LockViewRecord(form);
  EXPECT_EQ(ViewKindOf(v->kindFlags), kViewForm);
  EXPECT_GT(v->panelCount, 0) << "the form has its panel table";
  UnlockViewRecord(form);
  EXPECT_EQ(Document()->viewNameCounters[0], forms + 2) << "the default form counts twice";
  EXPECT_NE(TextOf(child_).find("Form 1"), std::string::npos) << TextOf(child_);
}

TEST_F(ViewRepair, BandsCannotBreakOnAMemoAndKeepTheirOtherBreaks) {
  HANDLE view = AddView("Contacts", 1);
  Show(view);
  struct Case {
    WORD flags;
    DWORD group;
    DWORD after;
  } cases[] = {
      {kBandBreaksOnField | kBandAbove, kNotes, kNoField},
      {kBandBreaksOnField | kBandAbove, kCity, kCity},
      // Every five records: the group value is a count, not a field.
      {kBandEveryN | kBandBelow, 5, 5},
  };
  ViewRecord* v = LockViewRecord(view);
  for (const Case& c : cases) {
    PanelPlacement placement{0, v->mainLayout};
    BandEntry band{};
    band.size = 1000;
    band.summaryFlags = c.flags;
    band.groupValue = c.group;
    ASSERT_EQ(InsertLayoutBand(&placement, &band), 1);
  }
  UnlockViewRecord(view);
  EXPECT_EQ(CloseSecondTable(), 0);
  v = LockViewRecord(view);
  ASSERT_EQ(v->mainLayout->bandCount, 3);
  for (const Case& c : cases) {
    bool seen = false;
    for (WORD i = 0; i < v->mainLayout->bandCount; ++i) {
      const BandEntry& band = v->mainLayout->bands[i];
      if (band.summaryFlags != c.flags || (band.groupValue != c.after)) continue;
      seen = true;
    }
    EXPECT_TRUE(seen) << "band " << std::hex << c.flags << " on " << c.group;
  }
  UnlockViewRecord(view);
}

// The Field Definition dialog's OK: CITY made a memo in the table file, a band no longer breaks on it.
TEST_F(ViewRepair, ARestructureThatMakesAFieldAMemoClearsTheBandsBreakingOnIt) {
  VELQ_REQUIRE_TOOL(tablework::HaveDbfModules(), "python3-dbfread reads the restructured table");
  HANDLE view = AddView("Contacts", 1);
  Show(view);
  ViewRecord* v = LockViewRecord(view);
  PanelPlacement placement{0, v->mainLayout};
  BandEntry band{};
  band.size = 1000;
  band.summaryFlags = kBandBreaksOnField | kBandAbove;
  band.groupValue = kCity;
  ASSERT_EQ(InsertLayoutBand(&placement, &band), 1);
  UnlockViewRecord(view);
  DocumentData* copy = CopyDocumentData(Document(), 0, FALSE);
  ASSERT_NE(copy, nullptr);
  FieldDescriptor& city = copy->tables[0].fields[2];
  city.type = kMemoFieldType;
  city.length = 10;
  city.decimals = 0;
  ASSERT_EQ(ApplyRestructuredTables(Document(), copy), 1);
  ASSERT_EQ(GetFieldDescriptor(Document(), kCity)->type, kMemoFieldType);
  const std::string fields = tablework::FieldsWithDbfread((folder_ / "CONTACTS.dbf").string());
  EXPECT_NE(fields.find("CITY:M"), std::string::npos) << fields;
  EXPECT_EQ(ViewNames(), std::vector<std::string>{"Contacts"});
  v = LockViewRecord(view);
  EXPECT_EQ(v->mainLayout->bands[0].groupValue, kNoField);
  UnlockViewRecord(view);
}

TEST_F(ViewRepair, RepeatingPanelsOverAClosedOrTheMainTableGoWithTheirObjects) {
  // Nothing closed first: the document keeps both tables for the case that closes CALLS.
  struct Case {
    bool close;
    WORD panelsLeft;
    WORD objectsLeft;
  } cases[] = {{false, 1, 3}, {true, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.close);
    HANDLE view = AddView(c.close ? "Closed" : "Open", 1);
    Show(view);
    BandLayout* overCalls = AddPanel(view, 2);
    BandLayout* overContacts = AddPanel(view, 1);
    const LongRect rect{0, 0, 10000, 4000};
    BandLayout* belowCalls = CreateBandLayout(2, 2, overCalls, &rect);
    FieldBox inCalls{kObjectKindText, kNoField, false};
    FieldBox inCallsBelow{kObjectKindText, kNoField, false};
    FieldBox inContacts{kObjectKindText, kNoField, false};
    FieldBox onPage{kObjectKindText, kNoField, false};
    Place(view, &inCalls, overCalls);
    Place(view, &inCallsBelow, belowCalls);
    Place(view, &inContacts, overContacts);
    Place(view, &onPage, nullptr);
    std::vector<const BandLayout*> gone{overContacts};
    if (c.close) gone.insert(gone.end(), {overCalls, belowCalls});
    EXPECT_EQ(c.close ? CloseSecondTable() : RemoveDocumentTables(Document()), 0);
    ViewRecord* v = LockViewRecord(view);
    EXPECT_EQ(v->mainLayout->childCount, c.panelsLeft);
    EXPECT_EQ(inCalls.freed, c.close);
    EXPECT_EQ(inCallsBelow.freed, c.close) << "a panel inside one that goes goes with its objects";
    EXPECT_TRUE(inContacts.freed) << "a panel over the main table's own records goes";
    EXPECT_FALSE(onPage.freed);
    // The chain holds what is left, front to back, and agrees both ways.
    const ViewObjectTable& page = v->pages[0];
    WORD held = 0;
    for (WORD i = page.drawHead, inFront = 0; i; inFront = i, i = page.entries[i - 1].next, ++held)
      EXPECT_EQ(page.entries[i - 1].previous, inFront);
    EXPECT_EQ(held, c.objectsLeft);
    // The panel table names no panel that went.
    for (WORD i = 0; i < v->panelCount; ++i)
      for (const BandLayout* layout : gone) EXPECT_NE(v->panelTable[i].layout, layout);
    UnlockViewRecord(view);
    // The next case's view is its own.
    std::vector<TestBox> none;
    HANDLE spare = AddTestView(Document(), "Spare", &none);
    RemoveViewFromDocument(Document(), view);
    FreeViewRecord(view);
    RemoveViewFromDocument(Document(), spare);
    FreeViewRecord(spare);
  }
}

TEST_F(ViewRepair, AnObjectKeepsAFieldOnlyWhileItCanShowIt) {
  HANDLE view = AddView("Contacts", 1);
  FieldDescriptor* city = GetFieldDescriptor(Document(), kCity);
  ASSERT_NE(city, nullptr);
  struct Case {
    WORD kind;
    WORD cityType;
    DWORD after;
  } cases[] = {
      {kObjectKindPictureField, city->type, kNoField},
      {kObjectKindText, city->type, kCity},
      {kObjectKindPictureField, kPictureFieldType, kCity},
      {kObjectKindText, kPictureFieldType, kNoField},
  };
  const WORD type = city->type;
  for (const Case& c : cases) {
    FieldBox box{c.kind, kCity, false};
    Place(view, &box, nullptr);
    city->type = c.cityType;
    RepairViewsAfterTableChange(Document());
    city->type = type;
    EXPECT_EQ(box.field, c.after) << "kind " << c.kind << ", field type " << c.cityType;
    ViewRecord* v = LockViewRecord(view);
    v->pages[0].entries[v->pages[0].drawHead - 1].handler = nullptr;
    UnlockViewRecord(view);
  }
}

TEST_F(ViewRepair, ACloseNamesTheViewsItDeletesAndThoseItStrips) {
  AddView("Contacts", 1);
  AddPanel(AddView("Contacts and calls", 1), 2);
  AddView("Calls", 2);
  std::vector<std::string> deleted;
  std::vector<std::string> stripped;
  ListViewsOfTable(Document(), 2, &deleted, &stripped);
  EXPECT_EQ(deleted, std::vector<std::string>{"Calls"});
  EXPECT_EQ(stripped, std::vector<std::string>{"Contacts and calls"});
  deleted.clear();
  stripped.clear();
  ListViewsOfTable(Document(), 1, &deleted, &stripped);
  EXPECT_EQ(deleted, (std::vector<std::string>{"Contacts", "Contacts and calls"}));
  EXPECT_TRUE(stripped.empty());
}

// The road a user takes: views over both tables saved, the document opened again, CALLS closed in
// the Join dialog; the window shows the remaining view and the saved file holds one view block.
TEST_F(ViewRepair, ClosingATableInTheJoinDialogLeavesOneViewInTheSavedFile) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("olefile"), "python3-olefile reads the document");
  AddView("Contacts", 1);
  Show(AddView("Calls", 2));
  Document()->modified = 1;
  SendMessage(MainFrameWindow, WM_COMMAND, IDM_SAVE, 0);
  UserPumpUntilIdle();
  SendMessage(child_, WM_CLOSE, 0, 0);
  UserPumpUntilIdle();
  ASSERT_EQ(OpenFileByName(kOpenFileMessage, 0, (folder_ / "SAMPLE.VLQ").string().c_str()), 1);
  UserPumpUntilIdle();
  child_ = ActiveViewWindow;
  ASSERT_NE(child_, nullptr);
  ASSERT_EQ(ViewNames(), (std::vector<std::string>{"Contacts", "Calls"}));
  SetCurrentView(child_);
  ASSERT_EQ(SwitchView(2, 0, FALSE), 1);

  InstallJoinDialogServices();
  ASSERT_EQ(BuildJoinPathMatrix(Document()), 1);
  JoinDialogRequest request{Document(), 1, FALSE, 0};
  HWND dialog = CreateDialogParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDD_JOIN), nullptr, JoinDlgProc,
                                  reinterpret_cast<LPARAM>(&request));
  ASSERT_NE(dialog, nullptr);
  ShowWindow(dialog, SW_SHOW);
  UserPumpUntilIdle();
  // CALLS can be closed once it is joined to nothing.
  HWND canvas = GetDlgItem(dialog, IDC_JOIN_CANVAS);
  SendMessage(canvas, kJoinCanvasSelectJoin, 0, 1);
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_JOIN_UNJOIN, BN_CLICKED), 0);
  UserPumpUntilIdle();
  HWND list = GetJoinCanvasForest(canvas)->entries[2].list;
  RECT item{};
  SendMessage(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
  const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
  SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessage(list, WM_LBUTTONUP, 0, at);
  UserPumpUntilIdle();
  ASSERT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_JOIN_CLOSE)));
  ResetShownMessages();
  ShowMessageAnswer(kAnswerYes);
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_JOIN_CLOSE, BN_CLICKED), 0);
  UserPumpUntilIdle();
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_CLOSE_DELETES_VIEW}) << "the close names the view";
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  UserPumpUntilIdle();
  if (IsWindow(dialog)) DestroyWindow(dialog);

  EXPECT_EQ(request.viewDeleted, 1);
  EXPECT_EQ(Document()->tableCount, 1);
  EXPECT_EQ(ViewNames(), std::vector<std::string>{"Contacts"});
  EXPECT_NE(TextOf(child_).find("Contacts"), std::string::npos) << TextOf(child_);
  SendMessage(MainFrameWindow, WM_COMMAND, IDM_SAVE, 0);
  UserPumpUntilIdle();
  const std::string views = dbftest::RunCommand(
      "/usr/bin/python3 " + std::string(VELQ_VLQ_BLOCKS) + " " + (folder_ / "SAMPLE.VLQ").string() +
      " | /usr/bin/python3 -c 'import json,sys; print(sum(b[\"tag\"] == 3 for b in json.load(sys.stdin)))'");
  EXPECT_EQ(views, "1\n");
}

}  // namespace
