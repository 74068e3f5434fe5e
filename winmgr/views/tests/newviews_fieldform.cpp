// The default form on real data: a table python3-dbf wrote (a number, a text, a date, a logical and
// a memo field), opened as a document, gets "Form 1" with one field object per field in the order
// of the table, flowed in rows on the design grid, each showing the first record's value as
// python3-dbfread reads it; painted headless in browse and in design against reference pictures.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "datamgr/builtin/tests/tablework_fixture.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/records/recordreads.h"
#include "resource/small/speller.h"
#include "resource/styles/fieldobjectproperties.h"
#include "resource/views/fldval_ids.h"
#include "resource/views/tests/fldval_testing.h"
#include "testing/outsidetools.h"
#include "testing/picturecompare.h"
#include "user/input.h"
#include "user/testing.h"
#include "utils/fieldservices.h"
#include "winmgr/objects/fieldobject.h"
#include "winmgr/objects/objectkinds.h"
#include "winmgr/objects/textobject.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/fieldflow.h"
#include "winmgr/views/newviews.h"
#include "winmgr/views/printersetup.h"
#include "winmgr/views/printview.h"
#include "winmgr/views/recordcommits.h"
#include "winmgr/views/tests/viewwindow_testing.h"
#include "winmgr/views/viewclose.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewswitching.h"

namespace {

using namespace viewtest;

// An empty string gives no parts and a separator at the very end adds none: "a||b" gives three
// parts, the middle one empty, but "a|b|" gives two. Callers that take the last line of a tool's
// output rely on this.
std::vector<std::string> Split(const std::string& line, char by) {
  std::vector<std::string> parts;
  std::stringstream in(line);
  for (std::string part; std::getline(in, part, by);) parts.push_back(part);
  return parts;
}

class FieldForm : public SampleWindow {
 protected:
  // Writes the table and opens it as a new document: its window, or null.
  HWND OpenPeople() {
    // The table is written afresh at each call, so a test may open it more than once and find the
    // same two records.
    const std::string path = (folder_ / "PEOPLE.DBF").string();
    tablework::Python(
        "import dbf, datetime\n"
        "t = dbf.Table('" +
        path +
        "', 'AMOUNT N(8,2); NAME C(20); JOINED D; ACTIVE L; NOTES M', dbf_type='db3')\n"
        "t.open(dbf.READ_WRITE)\n"
        "t.append((1234.5, 'Ada Lovelace', datetime.date(1990, 5, 17), True, "
        "'Wrote the first program for the engine, long before there was one to run it on.'))\n"
        "t.append((42.0, 'Alan Turing', datetime.date(2001, 1, 2), False, 'Short.'))\n"
        "t.close()\n");
    // A result other than 1 means that the file was not opened.
    if (OpenFileByName(kOpenFileMessage, 0, path.c_str()) != 1) return nullptr;
    UserPumpUntilIdle();
    // If the sample's own window is still the active one, no new document window came up, and that
    // counts as a failure.
    return ActiveViewWindow != child_ ? ActiveViewWindow : nullptr;
  }
  // A table of these dBASE fields, one record, opened as a new document: its form, or null.
  ViewRecord* OpenTableForm(const char* name, const char* fields, HWND* window) {
    // The field list is pasted into a single-quoted Python string, so it must not hold a single
    // quote itself.
    const std::string path = (folder_ / name).string();
    tablework::Python("import dbf\nt = dbf.Table('" + path + "', '" + fields +
                      "', dbf_type='db3')\nt.open(dbf.READ_WRITE)\nt.append()\nt.close()\n");
    if (OpenFileByName(kOpenFileMessage, 0, path.c_str()) != 1) return nullptr;
    UserPumpUntilIdle();
    *window = ActiveViewWindow != child_ ? ActiveViewWindow : nullptr;
    // Noted before the null check, so that TearDown can clear the new document's changed mark
    // however the test ends.
    people_ = *window;
    if (!*window) return nullptr;
    // CurrentViewRecord answers for the current view, so the new window has to be made current
    // first.
    SetCurrentView(*window);
    return CurrentViewRecord();
  }
  // The same, its form the current view: the form's record (null when it did not open); *window
  // gets its window.
  ViewRecord* OpenPeopleForm(HWND* window) {
    *window = OpenPeople();
    people_ = *window;
    if (!*window) return nullptr;
    SetCurrentView(*window);
    return CurrentViewRecord();
  }
  // The table's document closes without asking to be saved.
  void TearDown() override {
    // A new document counts as changed from the start. The window is asked for its document first,
    // since it may have none.
    if (people_ && GetViewWindowDocument(people_)) GetViewWindowDocument(people_)->modified = 0;
    SampleWindow::TearDown();
  }
  // The window of the second document, beside the sample's child_. A test that closes it must set
  // this back to null, or TearDown would use a closed window.
  HWND people_ = nullptr;
  // Takes the first output line and cuts it at '|', so it holds only while no value contains a
  // line break or a '|'. A memo with soft breaks needs the function below.
  std::vector<std::string> FirstRecordAsDbfreadReadsIt() {
    const std::string out = tablework::ReadWithDbfread((folder_ / "PEOPLE.DBF").string());
    return Split(Split(out, '\n').at(0), '|');
  }
  // The same, a memo's text without the soft line breaks (0x8D, line feed) the program's dBASE writer
  // puts into long lines, as other programs take them.
  std::vector<std::string> FirstRecordWithoutSoftBreaks() {
    // A soft break contains a line feed, which would end the line too early for Split. Reading as
    // latin-1 turns each byte into the character of the same number, so byte 0x8D is found as
    // chr(0x8d).
    const std::string out = tablework::Python(
        "import dbfread\n"
        "t = dbfread.DBF('" +
        (folder_ / "PEOPLE.DBF").string() +
        "', load=True, encoding='latin-1')\n"
        "r = t.records[0]\n"
        "print('|'.join(str(x).replace(chr(0x8d) + chr(10), '') for x in r.values()))\n");
    return Split(Split(out, '\n').at(0), '|');
  }
  // currentPage counts from 1 and the array from 0.
  static ViewObjectTable& Page(ViewRecord* v) { return v->pages[v->currentPage - 1]; }
  // The field objects of the page in drawing order (oldest first).
  static std::vector<ViewObjectEntry*> Objects(ViewRecord* v) {
    // The links are entry numbers counted from 1, with 0 ending the chain, hence the i - 1. Text
    // objects are left out, so the form's title does not shift the positions: objects[4] is the
    // fifth field. The pointers lead into the page's own entries, so changing one changes the
    // view.
    std::vector<ViewObjectEntry*> objects;
    ViewObjectTable& page = Page(v);
    for (WORD i = page.drawTail; i; i = page.entries[i - 1].previous)
      if (page.entries[i - 1].kind != kObjectKindText) objects.push_back(&page.entries[i - 1]);
    return objects;
  }
  void SavePicture(HWND window, const char* name) {
    const auto made = picturetest::PictureOutputDir("velq-fieldform") / name;
    // A failed ASSERT leaves only this function; the calling test runs on.
    ASSERT_TRUE(UserSaveWindowPNG(GetViewPane(window), made.c_str()));
    picturetest::ExpectSamePixels(made, picturetest::ReferenceDir("winmgr/views/tests/data", "fieldform"),
                                  name);
  }
};

TEST_F(FieldForm, ATableOpenedShowsFormOneWithOneFieldObjectPerFieldInFlowOrder) {
  VELQ_REQUIRE_TOOL(tablework::HaveDbfModules(), "python3-dbf or python3-dbfread is not installed");
  HWND people = nullptr;
  ViewRecord* v = OpenPeopleForm(&people);
  ASSERT_NE(v, nullptr);
  ASSERT_NE(v, nullptr);
  EXPECT_STREQ(v->name, "Form 1");
  const std::vector<ViewObjectEntry*> objects = Objects(v);
  ASSERT_EQ(objects.size(), 5u);
  // A spacing of 0 means there is no grid to measure by, and the remainder below would then divide
  // by zero.
  const LONG grid = GetCurrentViewState()->gridSpacingX;
  LongRect previous{};
  for (size_t i = 0; i < objects.size(); ++i) {
    SCOPED_TRACE(i);
    ViewObjectEntry* o = objects[i];
    EXPECT_EQ(SendObjectMessage(o, kObjectGetKind, 0, 0), kObjectKindField);
    // The objects come in table order: position 0 holds field 1, AMOUNT, and position 4 holds
    // field 5, NOTES.
    EXPECT_EQ(static_cast<DWORD>(SendObjectMessage(o, kObjectAttachedField, kObjectQueryFlag, 0)),
              MakeFieldId(1, static_cast<WORD>(i + 1)));
    const LongRect r = o->rect;
    if (grid > 0) {
      EXPECT_EQ((r.right - r.left) % grid, 0) << "whole grid units across";
    }
    if (i > 0) {
      // Either a new row has begun lower down, or the object stands in the same row wholly to the
      // right of the one before. Objects that overlap or run backwards fail both.
      EXPECT_TRUE(r.top > previous.top || (r.top == previous.top && r.left > previous.right))
          << "each after the one before, across and then down";
    }
    previous = r;
  }
  // The number is right-aligned, and the memo and the long text are thirty characters wide.
  EXPECT_EQ(objects[0]->attributes.font.flags & 0x0070, 0x0040);
  // NOTES flows at 30 characters and NAME at its declared 20, so the memo's box must be the wider
  // one.
  EXPECT_GT(objects[4]->rect.right - objects[4]->rect.left, objects[1]->rect.right - objects[1]->rect.left);
  EXPECT_EQ(FlowFieldCharacters(MakeFieldId(1, 5)), 30);
  EXPECT_EQ(FlowFieldCharacters(MakeFieldId(1, 2)), 20);
  // The body ends at the lowest object.
  LONG lowest = 0;
  // The objects' rectangles are measured from the top of the body, so the lowest bottom edge is
  // compared with the body's height and not with its own bottom coordinate.
  for (ViewObjectEntry* o : objects) lowest = std::max(lowest, o->rect.bottom);
  EXPECT_EQ(v->mainLayout->rect.bottom - v->mainLayout->rect.top, lowest);
}

// The default form's title is its name in one text object in the record body, above its fields,
// which start below it rather than at the body's top.
TEST_F(FieldForm, TheDefaultFormHasItsNameAsTitleAboveItsFields) {
  VELQ_REQUIRE_TOOL(tablework::HaveDbfModules(), "python3-dbf or python3-dbfread is not installed");
  HWND people = nullptr;
  ViewRecord* v = OpenPeopleForm(&people);
  ASSERT_NE(v, nullptr);
  ViewObjectTable& page = Page(v);
  std::vector<ViewObjectEntry*> titles;
  // The same walk as Objects with the test turned round, so that only text objects are kept.
  for (WORD i = page.drawTail; i; i = page.entries[i - 1].previous)
    if (page.entries[i - 1].kind == kObjectKindText) titles.push_back(&page.entries[i - 1]);
  ASSERT_EQ(titles.size(), 1u);
  ViewObjectEntry* title = titles[0];
  EXPECT_STREQ(TextObjectPlainText(title), "Form 1");
  EXPECT_EQ(title->placement.kind, kPlacementRepeatedBody);
  // The title must hang on the main layout itself; otherwise it would not move and repeat with the
  // record body.
  EXPECT_EQ(title->placement.layout, v->mainLayout);
  EXPECT_GT(title->rect.bottom, title->rect.top) << "the title has room for its line";
  // Every field is compared with the title's bottom edge, so a field beside the title would fail
  // as well as one above it.
  for (ViewObjectEntry* field : Objects(v)) EXPECT_GE(field->rect.top, title->rect.bottom);
}

// Fields too wide for one row flow on to a second: the memo that would pass the page's right edge
// starts a new row below the others, and no object runs past the body.
TEST_F(FieldForm, AFieldPastThePagesRightEdgeWrapsToANewRow) {
  VELQ_REQUIRE_TOOL(tablework::HaveDbfModules(), "python3-dbf or python3-dbfread is not installed");
  HWND window = nullptr;
  // The widths are chosen so that the first three fields share a row and the memo, at thirty
  // characters, no longer fits after them.
  ViewRecord* v = OpenTableForm("CONTACTS.DBF", "CONTACTNO N(5,0); NAME C(30); CITY C(29); NOTES M", &window);
  ASSERT_NE(v, nullptr);
  const std::vector<ViewObjectEntry*> objects = Objects(v);
  ASSERT_EQ(objects.size(), 4u);
  const LongRect body = v->mainLayout->rect;
  for (size_t i = 0; i < objects.size(); ++i) {
    SCOPED_TRACE(i);
    // An object's rectangle is relative to the body while the page frame is not, so the body's
    // left edge is added before comparing.
    EXPECT_LE(body.left + objects[i]->rect.right, v->pageRect.right) << "inside the page frame";
  }
  EXPECT_EQ(objects[2]->rect.top, objects[0]->rect.top);
  EXPECT_GT(objects[3]->rect.top, objects[0]->rect.bottom) << "the memo on a row of its own";
  EXPECT_EQ(objects[3]->rect.left, objects[0]->rect.left) << "the new row starts where the first did";
}

// Tab walks a new form's fields in the order they flow, and the order comes back with the saved
// document (each object written with its place in the order).
TEST_F(FieldForm, TheDefaultFormsTabOrderFollowsItsFieldsAndIsSavedWithIt) {
  SetCurrentView(child_);
  ASSERT_NE(FillNewView(kViewForm, 0, nullptr), nullptr);
  // Copied into a string, because the document is closed and read again below and the record does
  // not outlast that.
  const std::string name = CurrentViewRecord()->name;
  // Collects two lists of entry numbers, one along the tab links and one in drawing order. The
  // loop stops once it holds more numbers than the page has entries, so a chain that runs in a
  // circle ends and then differs from the flow.
  const auto chainAndFlow = [] {
    ViewRecord* v = CurrentViewRecord();
    const ViewObjectTable& page = Page(v);
    std::vector<WORD> chain;
    for (WORD i = page.tabHead; i != 0 && chain.size() <= page.count; i = page.entries[i - 1].nextTab)
      chain.push_back(i);
    std::vector<WORD> flow;
    // The distance from the first entry plus one gives the entry number that the links use.
    for (ViewObjectEntry* o : Objects(v)) flow.push_back(static_cast<WORD>(o - page.entries + 1));
    return std::make_pair(chain, flow);
  };
  const auto made = chainAndFlow();
  // With fewer than two fields any order would match.
  ASSERT_GE(made.second.size(), 2u);
  EXPECT_EQ(made.first, made.second);
  ASSERT_NE(SaveDocument(child_), 0);
  ASSERT_TRUE(ReopenSample());
  ASSERT_EQ(SwitchToNamedView(name.c_str()), 1);
  SetCurrentView(child_);
  const auto read = chainAndFlow();
  // The flow is compared before the tab order, so a failure tells whether the objects themselves
  // came back in another order or only their links.
  EXPECT_EQ(read.second, made.second);
  EXPECT_EQ(read.first, made.first) << "the tab order read back";
}

// A new form saved and opened again starts New Record in its first field with the keyboard there: a
// number typed, Tab, a name and Enter make the record python3-dbfread reads last.
TEST_F(FieldForm, NewRecordInASavedFormTypesIntoItsFirstFieldAndEnterCommits) {
  VELQ_REQUIRE_TOOL(tablework::HaveDbfModules(), "python3-dbf or python3-dbfread is not installed");
  SetCurrentView(child_);
  ASSERT_NE(FillNewView(kViewForm, 0, nullptr), nullptr);
  // The name is kept to find the form again in the reopened document, where its old record is
  // gone.
  const std::string name = CurrentViewRecord()->name;
  ASSERT_NE(SaveDocument(child_), 0);
  ASSERT_TRUE(ReopenSample());
  ASSERT_EQ(SwitchToNamedView(name.c_str()), 1);
  SetCurrentView(child_);
  const ViewObjectTable& page = Page(CurrentViewRecord());
  // Entry numbers start at 1, so a tabHead of 0 means an empty chain, and indexing with it would
  // reach before the table.
  ASSERT_NE(page.tabHead, 0) << "the tab order read back";
  // The expected field is read from the head of the tab chain, so the test checks that New Record
  // follows that order.
  const auto first = static_cast<DWORD>(
      SendObjectMessage(&page.entries[page.tabHead - 1], kObjectAttachedField, kObjectQueryFlag, 0));
  SendMessage(child_, WM_COMMAND, IDM_NEW_RECORD, 0);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  ASSERT_NE(State()->editWindow, nullptr) << "New Record opens an editor";
  EXPECT_EQ(State()->editedField, first);
  EXPECT_EQ(GetFocus(), State()->editWindow) << "the editor has the keyboard";
  // Characters and the closing key go in as keyboard input, not as messages to the editor, so they
  // land wherever the focus is. The view is made current again because State() is read after each
  // call.
  const auto type = [this](const std::string& text, UINT vk) {
    for (char c : text) UserInjectChar(static_cast<BYTE>(c));
    UserInjectKey(vk, true);
    UserInjectKey(vk, false);
    UserPumpUntilIdle();
    SetCurrentView(child_);
  };
  type("25", VK_TAB);
  ASSERT_NE(State()->editWindow, nullptr) << "Tab moves to the name";
  type("Zora", VK_RETURN);
  // A closed editor shows that Enter ended the editing; the file is read afterwards to see that
  // the record was stored too.
  EXPECT_EQ(State()->editWindow, nullptr);
  const std::vector<std::string> rows =
      Split(tablework::ReadWithDbfread((folder_ / "CONTACTS.dbf").string()), '\n');
  // The output's last line break leaves no empty part in Split, so rows.back() is the last record.
  ASSERT_FALSE(rows.empty());
  const std::vector<std::string> last = Split(rows.back(), '|');
  ASSERT_GE(last.size(), 2u) << rows.back();
  EXPECT_EQ(last[0], "25");
  EXPECT_EQ(last[1], "Zora");
}

// The Drop-Down List dialog driven as the user would, from its owner's idle notice.
std::function<void(HWND)> g_listScript;
// The frame's own window procedure, kept while the scripted one is in its place; every message is
// still passed on to it.
WNDPROC g_ownerProc = nullptr;
// While a modal dialog waits for input, its owner gets WM_ENTERIDLE with MSGF_DIALOGBOX and the
// dialog's handle in lParam. The script is taken out of the global before it runs, because its own
// messages may bring another idle notice. It therefore runs once, and an empty g_listScript
// afterwards tells the test that the dialog came up.
LRESULT CALLBACK ScriptedOwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX && g_listScript) {
    const auto script = std::move(g_listScript);
    g_listScript = nullptr;
    script(reinterpret_cast<HWND>(lParam));
  }
  return CallWindowProc(g_ownerProc, window, message, wParam, lParam);
}

// The list a field object keeps of its own, item by item.
std::vector<std::string> OwnListOf(ViewObjectEntry* object) {
  // The block begins with two words, the item count and the length of one item, followed by the
  // items at equal distances. With a length of 10, item 2 starts at byte 4 + 2 * 10 = 24. Each is
  // read up to its null. An object without a list gives an empty vector.
  std::vector<std::string> items;
  HGLOBAL list = FieldBlockOf(object)->ownList;
  const auto* p = list ? static_cast<const BYTE*>(GlobalLock(list)) : nullptr;
  if (!p) return items;
  const WORD count = ReadLE16(p), length = ReadLE16(p + 2);
  for (WORD i = 0; i < count; ++i)
    items.emplace_back(reinterpret_cast<const char*>(p + 4 + std::size_t{i} * length));
  GlobalUnlock(list);
  return items;
}

// Property 125 on a selected field object opens the Drop-Down List dialog over the object's list:
// Cancel leaves the object as it was, OK stores the typed items into it.
TEST_F(FieldForm, PropertyOneTwentyFiveOpensTheDropDownListDialogAndOkStoresItsList) {
  VELQ_REQUIRE_TOOL(tablework::HaveDbfModules(), "python3-dbf or python3-dbfread is not installed");
  HWND people = nullptr;
  ViewRecord* v = OpenPeopleForm(&people);
  ASSERT_NE(v, nullptr);
  ASSERT_NE(SetViewMode(kViewModeDesign, TRUE), 0);
  // The record is fetched again after the mode change, and the objects are taken from it only
  // then.
  v = CurrentViewRecord();
  ViewObjectEntry* name = Objects(v).at(1);
  ASSERT_EQ(static_cast<DWORD>(SendObjectMessage(name, kObjectAttachedField, kObjectQueryFlag, 0)),
            MakeFieldId(1, 2));
  // The object's mark and the view's count belong together, so both are set here and both cleared
  // at the end.
  name->selected = 1;
  v->selectionCount = 1;
  // The dialog's owner, the frame, hears its idle notices.
  HWND owner = MainFrameWindow;
  ASSERT_NE(owner, nullptr);
  // Replaced for the two dialogs only; the old procedure has to be put back before the test ends,
  // since the frame lives on.
  g_ownerProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ScriptedOwnerProc)));
  const FormatPropertyQuery query{kFieldPropDropDownList, 0, nullptr};

  g_listScript = [](HWND dialog) {
    fldvaltest::Type(GetDlgItem(dialog, IDC_DDL_GRID), 0, "Ignored");
    fldvaltest::Click(dialog, IDCANCEL);
  };
  // The call returns only after the dialog has closed: 0 after Cancel and 1 after OK.
  EXPECT_EQ(SetFieldObjectProperty(&query), 0);
  EXPECT_FALSE(static_cast<bool>(g_listScript)) << "the dialog ran";
  // "Ignored" was typed before Cancel, so an empty list shows that typing alone does not reach the
  // object.
  EXPECT_TRUE(OwnListOf(name).empty()) << "Cancel stores nothing";

  g_listScript = [](HWND dialog) {
    char title[80] = "";
    GetDlgItemText(dialog, IDC_DDL_TITLE, title, sizeof title);
    EXPECT_STREQ(title, "Define drop-down list for \"NAME\" field...");
    HWND grid = GetDlgItem(dialog, IDC_DDL_GRID);
    fldvaltest::Type(grid, 0, "Ada");
    fldvaltest::Type(grid, 1, "Alan");
    fldvaltest::Click(dialog, IDOK);
  };
  EXPECT_EQ(SetFieldObjectProperty(&query), 1);
  EXPECT_FALSE(static_cast<bool>(g_listScript)) << "the dialog ran";
  // Two rows were filled, and exactly two items are expected: empty rows of the grid must not be
  // stored.
  EXPECT_EQ(OwnListOf(name), (std::vector<std::string>{"Ada", "Alan"}));

  SetWindowLongPtr(owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_ownerProc));
  name->selected = 0;
  v->selectionCount = 0;
  SetViewMode(kViewModeBrowse, TRUE);
}

TEST_F(FieldForm, EachFieldShowsTheFirstRecordsValueAsDbfreadReadsIt) {
  VELQ_REQUIRE_TOOL(tablework::HaveDbfModules(), "python3-dbf or python3-dbfread is not installed");
  HWND people = nullptr;
  ASSERT_NE(OpenPeopleForm(&people), nullptr);
  const std::vector<std::string> expected = FirstRecordAsDbfreadReadsIt();
  ASSERT_EQ(expected.size(), 5u);
  const ViewState* state = GetCurrentViewState();
  // The display texts below are read from this record, so it has to be there first.
  ASSERT_NE(state->currentRecord, nullptr);
  char shown[kObjectTextRoom] = "";
  GetFieldDisplayText(shown, kObjectTextRoom - 1, MakeFieldId(1, 1), 0, state->currentRecord);
  // Compared as numbers, since the two programs may write a different count of decimals for the
  // same value.
  EXPECT_DOUBLE_EQ(std::atof(shown), std::atof(expected[0].c_str())) << shown;
  GetFieldDisplayText(shown, kObjectTextRoom - 1, MakeFieldId(1, 2), 0, state->currentRecord);
  EXPECT_EQ(std::string(shown), expected[1]);
  // The date in the program's short form (month/day/year of two digits) of dbfread's ISO form.
  GetFieldDisplayText(shown, kObjectTextRoom - 1, MakeFieldId(1, 3), 0, state->currentRecord);
  const std::vector<std::string> iso = Split(expected[2], '-');
  ASSERT_EQ(iso.size(), 3u);
  // For 1990-05-17 this gives "5/17/90": atoi drops the leading zero of the month, and substr(2)
  // the century.
  const std::string date = std::to_string(std::atoi(iso[1].c_str())) + "/" +
                           std::to_string(std::atoi(iso[2].c_str())) + "/" + iso[0].substr(2);
  EXPECT_EQ(std::string(shown), date);
  GetFieldDisplayText(shown, kObjectTextRoom - 1, MakeFieldId(1, 4), 0, state->currentRecord);
  // Both sides are truth values, so "Yes" must stand for True, and any other text for False.
  EXPECT_EQ(std::string(shown) == "Yes", expected[3] == "True") << shown;
  SavePicture(people, "browse.png");
}

TEST_F(FieldForm, InDesignTheBoxesShowTheFieldNamesInADottedOutline) {
  VELQ_REQUIRE_TOOL(tablework::HaveDbfModules(), "python3-dbf or python3-dbfread is not installed");
  HWND people = nullptr;
  ASSERT_NE(OpenPeopleForm(&people), nullptr);
  // Design that shows the data shows it on its pages as printed; without the data the boxes show.
  GetCurrentViewState()->displayFlags |= kViewNoDataInDesign;
  ASSERT_NE(SetViewMode(kViewModeDesign, TRUE), 0);
  InvalidateRect(GetViewPane(people), nullptr, TRUE);
  UserPumpUntilIdle();
  SavePicture(people, "design.png");
  // The flag is taken back while the view is still in design, so the return to browse finds the
  // state as it was.
  GetCurrentViewState()->displayFlags &= static_cast<WORD>(~kViewNoDataInDesign);
  SetViewMode(kViewModeBrowse, TRUE);
}

// The object's field id mapped away: its list's source field is deleted.
DWORD g_goneField = 0;
// Handed to an object by address with kObjectFollowFields, which is why the field to lose is a
// global. Other ids come back unchanged, and kNoField says that the field is gone.
DWORD MapAwayGoneField(DWORD id) {
  return id == g_goneField ? kNoField : id;
}

TEST_F(FieldForm, ReadOnlyCountsOneUsePerObjectAndMarkersSkipReadOnlyObjects) {
  VELQ_REQUIRE_TOOL(tablework::HaveDbfModules(), "python3-dbf or python3-dbfread is not installed");
  HWND people = nullptr;
  ViewRecord* v = OpenPeopleForm(&people);
  ASSERT_NE(v, nullptr);
  ViewObjectEntry* name = Objects(v)[1];
  // The count of read-only uses lives in the document's field descriptor, not in the object, so it
  // can show whether one object was counted twice.
  FieldDescriptor* field = GetFieldDescriptor(GetCurrentDocumentData(), MakeFieldId(1, 2));
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(SendObjectMessage(name, kObjectTabMarker, 0, 0), 1) << "a field that may be edited has a marker";
  // The answer tells whether anything changed: 1 for the first setting, 0 for a repeat. The count
  // follows only real changes, so setting twice gives 1 and not 2.
  EXPECT_EQ(SendObjectMessage(name, kObjectReadOnly, kObjectSetFlag, 1), 1);
  EXPECT_EQ(SendObjectMessage(name, kObjectReadOnly, kObjectSetFlag, 1), 0) << "already read only";
  EXPECT_EQ(ReadOnlyUses(*field), 1);
  EXPECT_EQ(SendObjectMessage(name, kObjectReadOnly, kObjectQueryFlag, 0), 1);
  EXPECT_EQ(SendObjectMessage(name, kObjectTabMarker, 0, 0), 0) << "a read-only object gets no marker";
  EXPECT_EQ(SendObjectMessage(name, kObjectReadOnly, kObjectSetFlag, 0), 1);
  EXPECT_EQ(SendObjectMessage(name, kObjectReadOnly, kObjectSetFlag, 0), 0)
      << "clearing twice changes nothing";
  // If the second clearing were counted too, the number would fall below its start and not return
  // to 0.
  EXPECT_EQ(ReadOnlyUses(*field), 0);
}

TEST_F(FieldForm, InsertCommandsFollowTheEntryStyleAndTheFieldsType) {
  VELQ_REQUIRE_TOOL(tablework::HaveDbfModules(), "python3-dbf or python3-dbfread is not installed");
  HWND people = nullptr;
  ViewRecord* v = OpenPeopleForm(&people);
  ASSERT_NE(v, nullptr);
  ViewState* state = GetCurrentViewState();
  const std::vector<ViewObjectEntry*> objects = Objects(v);
  // A bare edit control is enough: the object only has to find an editor in the view state when it
  // is asked about a command.
  HWND edit =
      CreateWindow("EDIT", "", WS_CHILD, 0, 0, 10, 10, GetViewPane(people), nullptr, nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  // Makes the object look as if it were being edited, asks whether the command is on, and clears
  // both fields again. The object number is counted from 1, and 0 means none. Resetting them keeps
  // the view from treating the bare control as its editor later.
  auto stateOf = [&](ViewObjectEntry* o, UINT command) {
    state->editWindow = edit;
    state->currentObject = static_cast<WORD>(o - Page(v).entries + 1);
    const LRESULT on = SendObjectMessage(o, kObjectCommandState, command, 0);
    state->editWindow = nullptr;
    state->currentObject = 0;
    return on;
  };
  ViewObjectEntry* name = objects[1];
  ViewObjectEntry* notes = objects[4];
  EXPECT_EQ(stateOf(name, 4609), 1) << "Insert Date in a plain field box";
  EXPECT_EQ(stateOf(name, 4613), 1) << "Insert Previous Value in a text field";
  EXPECT_EQ(stateOf(notes, 4613), 0) << "not in a memo field";
  // The same question as before, but without an editor in the state, so it must be answered with
  // 0.
  EXPECT_EQ(SendObjectMessage(name, kObjectCommandState, 4609, 0), 0)
      << "nothing is inserted while not editing";
  // A list of its own, shown as a drop-down list (the style a new field object takes): no date, no
  // undo, and the flag word shows the style.
  DWORD ids[4] = {MakeFieldId(1, 2), kNoField, kNoField, kNoField};
  // The object's own field serves as the source of its list; the other places are filled with
  // kNoField.
  SendObjectMessage(name, kObjectValueListFields, kObjectSetFlag | 0x40, reinterpret_cast<LPARAM>(ids));
  EXPECT_EQ(GetFieldValueListFlags(name), 0x0300);
  EXPECT_EQ(stateOf(name, 4609), 0) << "Insert Date off in a drop-down list";
  EXPECT_EQ(stateOf(name, 4201), 0) << "Undo off with a list";
  // The same two bits must show in the flag word that the object reports and in
  // GetFieldValueListFlags.
  EXPECT_EQ(SendObjectMessage(name, kObjectFlagWord, 0, 0) & 0x0300, 0x0300);
  // The list's source field deleted: the object is a plain field box again.
  g_goneField = MakeFieldId(1, 2);
  SendObjectMessage(name, kObjectFollowFields, 0, reinterpret_cast<LPARAM>(&MapAwayGoneField));
  EXPECT_EQ(GetFieldValueListFlags(name), 0);
  // The stored flag word is read directly here, so bits left behind in the entry would show up.
  EXPECT_EQ(name->flagWord & 0x0300, 0);
  SendObjectMessage(name, kObjectValueListFields, kObjectQueryFlag | 0x40, reinterpret_cast<LPARAM>(ids));
  // The query writes into the array that still holds the old field id, so kNoField can only have
  // come from the object.
  EXPECT_EQ(ids[0], kNoField);
  DestroyWindow(edit);
}

TEST_F(FieldForm, TheSpellerGetsAMemosWholeValueWhenItIsNotBeingEdited) {
  VELQ_REQUIRE_TOOL(tablework::HaveDbfModules(), "python3-dbf or python3-dbfread is not installed");
  HWND people = nullptr;
  ViewRecord* v = OpenPeopleForm(&people);
  ASSERT_NE(v, nullptr);
  SpellTextRequest request{};
  request.record = GetCurrentViewState()->currentRecord;
  // The object answers by putting a global memory block into the request; the caller unlocks it
  // and frees it.
  ASSERT_EQ(SendObjectMessage(Objects(v)[4], kObjectSpellText, 0, reinterpret_cast<LPARAM>(&request)), 1);
  ASSERT_NE(request.text, nullptr);
  const std::string text(static_cast<const char*>(GlobalLock(request.text)));
  GlobalUnlock(request.text);
  GlobalFree(request.text);
  EXPECT_EQ(text, FirstRecordAsDbfreadReadsIt().at(4));
  // The length counts the closing null as well, hence one more than the text.
  EXPECT_EQ(request.length, text.size() + 1);
}

// The field's own scroll bar: its window while one is shown, else null.
HWND ShownScrollBar(ViewObjectEntry* field) {
  // The handle may remain after its window is gone, so it is checked with IsWindow before it
  // counts as shown.
  HWND bar = FieldBlockOf(field)->prefix.window;
  return bar && IsWindow(bar) && IsWindowVisible(bar) ? bar : nullptr;
}

// NOTES made two lines high and a third as wide, which the first record's memo overflows; the bar
// it then shows.
HWND ShowTwoLinesOfNotes(HWND people, ViewObjectEntry* notes) {
  // The value box's height is measured first, and the object then grows by that much, which gives
  // room for one more line. The panel origin must be selected before the bounds are asked for, as
  // they depend on it. LayoutFieldLabel then works out the object's parts for the new rectangle.
  // The scroll bar is looked for only after the repaint has gone through.
  LongRect box{};
  SelectObjectPanelOrigin(&notes->placement);
  SendObjectMessage(notes, kObjectBounds, kFieldBoundsValueBox, reinterpret_cast<LPARAM>(&box));
  notes->rect.bottom += box.bottom - box.top;
  notes->rect.right = notes->rect.left + (notes->rect.right - notes->rect.left) / 3;
  LayoutFieldLabel(notes, TRUE);
  EXPECT_GT(FieldBlockOf(notes)->visibleLines, 1);
  InvalidateRect(GetViewPane(people), nullptr, TRUE);
  UserPumpUntilIdle();
  SetCurrentView(people);
  return ShownScrollBar(notes);
}

TEST_F(FieldForm, AMemoLongerThanItsBoxShowsItsOwnScrollBarWhileBrowsingOnly) {
  VELQ_REQUIRE_TOOL(tablework::HaveDbfModules(), "python3-dbf or python3-dbfread is not installed");
  HWND people = nullptr;
  ViewRecord* v = OpenPeopleForm(&people);
  ASSERT_NE(v, nullptr);
  ViewObjectEntry* notes = Objects(v)[4];
  EXPECT_EQ(ShownScrollBar(notes), nullptr) << "a box of one line has none";
  HWND bar = ShowTwoLinesOfNotes(people, notes);
  ASSERT_NE(bar, nullptr);
  char cls[16] = {};
  GetClassName(bar, cls, sizeof cls);
  EXPECT_STREQ(cls, "SCROLLBAR");
  // The bar is a child of the pane, which therefore gets its WM_VSCROLL messages; the next
  // scrolling test sends them there.
  EXPECT_EQ(GetParent(bar), GetViewPane(people));
  int low = 0;
  int high = 0;
  GetScrollRange(bar, SB_CTL, &low, &high);
  EXPECT_GT(high, 0) << "lines to scroll through";
  // Printed to the PDF printer: the page holds the memo's text, the print makes or hides no bar.
  VELQ_REQUIRE_TOOL(access("/usr/bin/pdftotext", X_OK) == 0, "pdftotext (poppler-utils)");
  const std::string pdf = (folder_ / "notes.pdf").string();
  // The default printer is read from the profile, so the entry must be written before
  // SetupDefaultPrinter.
  WriteProfileString("windows", "device", kPdfPrinterEntry);
  SetupDefaultPrinter(0, 1);
  SetPrintViewOutput(pdf.c_str());
  // Takes the place of the print dialog and answers as if OK had been pressed, so that the test
  // does not wait for a user.
  SetPrintDialogRunner([](PRINTDLG*) -> BOOL { return TRUE; });
  EXPECT_NE(PrintView(people, 0, nullptr), 0);
  // Both settings outlast the call, so they are cleared here and later prints are not affected.
  SetPrintDialogRunner(nullptr);
  SetPrintViewOutput(nullptr);
  SetCurrentView(people);
  // The same handle is expected, not just some visible bar: printing must neither hide the bar nor
  // make it anew.
  EXPECT_EQ(ShownScrollBar(notes), bar) << "the screen's bar stays as it was";
  const std::string printed =
      tablework::Python("import subprocess\nprint(subprocess.run(['/usr/bin/pdftotext', '" + pdf +
                        "', '-'], capture_output=True, text=True).stdout)\n");
  EXPECT_NE(printed.find("Wrote"), std::string::npos) << printed;
  // Kept beside the pictures the tests make, to be looked at.
  std::error_code ignored;
  fs::copy_file(pdf, picturetest::PictureOutputDir("velq-fieldform") / "notes.pdf",
                fs::copy_options::overwrite_existing, ignored);
  // Notes still overflows its box here, so a missing bar must come from the mode and not from the
  // text.
  ASSERT_NE(SetViewMode(kViewModeDesign, TRUE), 0);
  InvalidateRect(GetViewPane(people), nullptr, TRUE);
  UserPumpUntilIdle();
  SetCurrentView(people);
  EXPECT_EQ(ShownScrollBar(notes), nullptr) << "not in design";
  SetViewMode(kViewModeBrowse, TRUE);
}

// The pixels two saved pictures of one size differ in.
int DifferingPixels(const fs::path& a, const fs::path& b) {
  // Pictures that cannot be read or differ in size give -1, which fails both of the comparisons
  // made with it: more than 300, and equal to 0.
  const picturetest::Picture first(a);
  const picturetest::Picture second(b);
  if (!first.Ok() || !second.Ok() || first.Width() != second.Width() || first.Height() != second.Height())
    return -1;
  int differing = 0;
  for (int y = 0; y < first.Height(); ++y)
    for (int x = 0; x < first.Width(); ++x)
      if (first.At(x, y) != second.At(x, y)) ++differing;
  return differing;
}

TEST_F(FieldForm, AMemoBoxsOwnBarScrollsTheLinesItShows) {
  VELQ_REQUIRE_TOOL(tablework::HaveDbfModules(), "python3-dbf or python3-dbfread is not installed");
  HWND people = nullptr;
  ViewRecord* v = OpenPeopleForm(&people);
  ASSERT_NE(v, nullptr);
  ViewObjectEntry* notes = Objects(v)[4];
  HWND pane = GetViewPane(people);
  HWND bar = ShowTwoLinesOfNotes(people, notes);
  ASSERT_NE(bar, nullptr);
  int low = 0;
  int high = 0;
  GetScrollRange(bar, SB_CTL, &low, &high);
  // With at least two lines to scroll, the first step down to 1 cannot already be the end of the
  // range.
  ASSERT_GE(high, 2);
  // A page is one line less than the box shows, so one line stays in sight; a box of two lines
  // moves by 1. The lower limit keeps a page from being 0.
  const int page = std::max(1, FieldBlockOf(notes)->visibleLines - 1);
  const fs::path dir = picturetest::PictureOutputDir("velq-fieldform");
  // The messages are worked off before the picture is taken, so that a pending repaint is in it,
  // and the view is made current again afterwards.
  const auto snapshot = [&](const char* name) {
    UserPumpUntilIdle();
    fs::path path = dir / (std::string("memo-bar-") + name + ".png");
    EXPECT_TRUE(UserSaveWindowPNG(pane, path.string().c_str()));
    SetCurrentView(people);
    return path;
  };
  const fs::path top = snapshot("top");
  struct Step {
    int code;
    int position;
    int expected;
  };
  // The steps build on each other, each starting where the last one ended. With a range of 3 and a
  // page of 1 the positions are 1, 2, 3, 3, 2, 1, 0, 0: the fourth and the last step push against
  // an end and stay there. Only SB_THUMBPOSITION uses the given position.
  const Step steps[] = {{SB_LINEDOWN, 0, 1},      {SB_PAGEDOWN, 0, std::min(high, 1 + page)},
                        {SB_BOTTOM, 0, high},     {SB_LINEDOWN, 0, high},
                        {SB_LINEUP, 0, high - 1}, {SB_THUMBPOSITION, 1, 1},
                        {SB_TOP, 0, 0},           {SB_LINEUP, 0, 0}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.code);
    // Sent as the bar itself would send it: code in the low word, position in the high word, and
    // the bar's handle in lParam, which tells it apart from the window's own scroll bar.
    SendMessage(pane, WM_VSCROLL, MAKEWPARAM(step.code, step.position), reinterpret_cast<LPARAM>(bar));
    UserPumpUntilIdle();
    SetCurrentView(people);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), step.expected);
    EXPECT_EQ(GetViewStateHandle(people) ? GetCurrentViewState()->scrollPosition.y : 0, 0)
        << "the view itself stays";
    // Only the first step fits both conditions, because the later SB_LINEDOWN expects the end of
    // the range, which is at least 2.
    if (step.code == SB_LINEDOWN && step.expected == 1) {
      // More than the thumb's few pixels: the box's text moved up a line.
      EXPECT_GT(DifferingPixels(top, snapshot("line")), 300) << "the box shows its next lines";
    }
  }
  // No pixel may differ, so the bar's thumb must be back in its place as well as the text.
  EXPECT_EQ(DifferingPixels(top, snapshot("back")), 0) << "back at the top it shows what it showed";
}

struct SpellCorrection {
  size_t object;  // in flow order: 1 NAME, 4 NOTES
  const char* oldWord;
  const char* newWord;
};

TEST_F(FieldForm, ASpellCorrectionOfAFieldNotBeingEditedStoresItsWholeTextToTheFile) {
  VELQ_REQUIRE_TOOL(tablework::HaveDbfModules(), "python3-dbf or python3-dbfread is not installed");
  // One correction in a memo and one in a text field, whose values are stored in different files.
  const SpellCorrection corrections[] = {{4, "engine", "machine"}, {1, "Ada", "Augusta"}};
  for (const SpellCorrection& c : corrections) {
    SCOPED_TRACE(c.oldWord);
    HWND people = nullptr;
    ViewRecord* v = OpenPeopleForm(&people);
    ASSERT_NE(v, nullptr);
    // Read from the file before the change, without soft breaks, so that the same reading
    // afterwards can be compared with it whatever breaks the program puts into the memo.
    const std::vector<std::string> before = FirstRecordWithoutSoftBreaks();
    const size_t at = before.at(c.object).find(c.oldWord);
    ASSERT_NE(at, std::string::npos);
    const auto oldLength = static_cast<DWORD>(std::strlen(c.oldWord));
    SpellTextRequest request{};
    request.record = GetCurrentViewState()->currentRecord;
    request.newWord = c.newWord;
    request.newLength = static_cast<DWORD>(std::strlen(c.newWord));
    // The range is given in characters of the whole text, with the end just past the old word. For
    // "Ada" in "Ada Lovelace" it runs from 0 to 3, the new length is 7, and the text becomes
    // "Augusta Lovelace".
    request.oldStart = static_cast<DWORD>(at);
    request.oldEnd = request.oldStart + oldLength;
    request.oldLength = oldLength;
    ASSERT_EQ(
        SendObjectMessage(Objects(v)[c.object], kObjectSpellReplace, 0, reinterpret_cast<LPARAM>(&request)),
        1);
    std::string expected = before.at(c.object);
    expected.replace(at, oldLength, c.newWord);
    ASSERT_NE(request.text, nullptr);
    // The object returns the complete new text in a block that the test has to unlock and free, as
    // with kObjectSpellText.
    EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(request.text))), expected)
        << "the changed text back";
    GlobalUnlock(request.text);
    GlobalFree(request.text);
    // The correction changes the record in the program; the commit comes before the file is read
    // again.
    EXPECT_EQ(CommitRecord(0, 0), 1);
    std::vector<std::string> after = FirstRecordWithoutSoftBreaks();
    EXPECT_EQ(after.at(c.object), expected) << "the whole text on the file";
    // Putting the old value back in the corrected place lets one comparison cover all the other
    // fields.
    after.at(c.object) = before.at(c.object);
    EXPECT_EQ(after, before) << "the other fields as they were";
    // Closed within the loop, because the next round writes PEOPLE.DBF again and opens it as a new
    // document.
    ASSERT_NE(CloseViewWindow(people), 0);
    UserPumpUntilIdle();
    // TearDown would otherwise ask for the document of a window that no longer exists.
    people_ = nullptr;
  }
}

// The document stream of a saved document as python3-olefile reads it, in hexadecimal.
std::string DocumentStream(const fs::path& file) {
  // Printed in hexadecimal, so the bytes pass through the output as plain text, and a length or an
  // equality can be checked on strings.
  return tablework::Python("import olefile\nprint(olefile.OleFileIO('" + file.string() +
                           "').openstream('DOCUMENT').read().hex())\n");
}

TEST_F(FieldForm, ADocumentWithFieldsSavedAndReopenedSavesTheSameBytes) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("olefile"), "python3-olefile is not installed");
  SetCurrentView(child_);
  ASSERT_NE(FillNewView(kViewForm, 0, nullptr), nullptr);
  ASSERT_EQ(Objects(CurrentViewRecord()).size(), 4u) << "CONTACTS' four fields";
  ASSERT_NE(SaveDocument(child_), 0);
  const fs::path file = folder_ / "SAMPLE.VLQ";
  const std::string first = DocumentStream(file);
  // Guards the comparison at the end: two empty outputs would be equal too.
  ASSERT_GT(first.size(), 100u) << first;
  ASSERT_NE(CloseViewWindow(child_), 0);
  UserPumpUntilIdle();
  ASSERT_EQ(OpenFileByName(kOpenFileMessage, 0, file.string().c_str()), 1);
  UserPumpUntilIdle();
  // The reopened document has a new window, and the fixture's child_ must point to it for the rest
  // of the test and for TearDown.
  child_ = ActiveViewWindow;
  ASSERT_NE(child_, nullptr);
  SetCurrentView(child_);
  const std::vector<ViewObjectEntry*> objects = Objects(CurrentViewRecord());
  ASSERT_EQ(objects.size(), 4u) << "the field objects read back";
  EXPECT_EQ(SendObjectMessage(objects[1], kObjectGetKind, 0, 0), kObjectKindField);
  // Marks the reopened document as changed, so that the second save has something to write and the
  // streams compared come from two separate saves.
  GetViewWindowDocument(child_)->modified = 1;
  ASSERT_NE(SaveDocument(child_), 0);
  EXPECT_EQ(DocumentStream(file), first);
}

// The field objects made by a flow after the ones the page held.
std::vector<ViewObjectEntry*> Added(ViewRecord* v, size_t before) {
  // Walks the page as Objects does and drops the first entries, of which the caller counted
  // "before" ahead of the flow. This relies on new objects coming last in drawing order; "before"
  // must not exceed the objects now on the page.
  std::vector<ViewObjectEntry*> all;
  ViewObjectTable& page = v->pages[v->currentPage - 1];
  for (WORD i = page.drawTail; i; i = page.entries[i - 1].previous)
    if (page.entries[i - 1].kind != kObjectKindText) all.push_back(&page.entries[i - 1]);
  return std::vector<ViewObjectEntry*>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
}

// Gives the box of the value alone, without the label. The origin of the object's own panel is
// selected first, because the bounds are given relative to it.
LongRect ValueBox(ViewObjectEntry* o) {
  LongRect box{};
  SelectObjectPanelOrigin(&o->placement);
  SendObjectMessage(o, kObjectBounds, 0x02, reinterpret_cast<LPARAM>(&box));
  return box;
}

TEST_F(FieldForm, FortyShortFieldsInColumnsStartTheNextColumnTwentyPointsPastTheWidest) {
  VELQ_REQUIRE_TOOL(tablework::HaveDbfModules(), "python3-dbf or python3-dbfread is not installed");
  HWND people = nullptr;
  ViewRecord* v = OpenPeopleForm(&people);
  ASSERT_NE(v, nullptr);
  const size_t before = Objects(v).size();
  FieldFlowRequest request;
  // Forty times the same logical field, so the objects are alike and the breaks between columns
  // depend on the area's height alone.
  request.fields.assign(40, MakeFieldId(1, 4));
  request.columnar = TRUE;
  // The request keeps only the address, so the rectangle must live until LayoutFieldFlow has
  // returned.
  const LongRect area{0, 0, 200000, 60000};
  request.area = &area;
  ASSERT_GT(LayoutFieldFlow(v, request), 0);
  const std::vector<ViewObjectEntry*> made = Added(v, before);
  ASSERT_GE(made.size(), 2u);
  // The first column: every value box at one left edge, each object below the one before.
  size_t column = 1;
  while (column < made.size() && made[column]->rect.top > made[column - 1]->rect.top) ++column;
  // The loop above stops at the first object that is not lower than the one before it, which is
  // where the second column begins. Running to the end would mean that everything went into one
  // column.
  ASSERT_LT(column, made.size()) << "the area holds fewer than forty in one column";
  LONG right = 0;
  for (size_t i = 0; i < column; ++i) {
    right = std::max(right, made[i]->rect.right);
    // The value boxes are compared and not the objects, since it is the boxes that share a left
    // edge in a column.
    EXPECT_EQ(ValueBox(made[i]).left, ValueBox(made[0]).left) << i;
    EXPECT_LE(made[i]->rect.bottom, area.bottom) << i;
  }
  const LONG grid = GetCurrentViewState()->gridSpacingX;
  LONG next = right + kFlowColumnGap;
  // Rounds to the nearest grid line: with a spacing of 100, 1230 becomes (50 + 1230) / 100 * 100 =
  // 1200, and 1250 becomes 1300. Without a grid the distance stands as it is.
  if (grid > 0) next = (grid / 2 + next) / grid * grid;
  EXPECT_EQ(made[column]->rect.left, next) << "twenty points past the widest, on the grid";
}

TEST_F(FieldForm, InRowsTheFirstFieldPastTheBottomStopsTheLayout) {
  VELQ_REQUIRE_TOOL(tablework::HaveDbfModules(), "python3-dbf or python3-dbfread is not installed");
  HWND people = nullptr;
  ViewRecord* v = OpenPeopleForm(&people);
  ASSERT_NE(v, nullptr);
  const size_t before = Objects(v).size();
  const ViewObjectEntry* memo = Objects(v)[4];
  // Height, width and style are taken from the form's own memo before the flow adds entries to the
  // same page.
  const LONG oneRow = memo->rect.bottom - memo->rect.top;
  const LONG wide = memo->rect.right - memo->rect.left;
  FieldFlowRequest request;
  request.fields.assign(12, MakeFieldId(1, 5));
  // In the style the form's memo was made in, so that a box is as high as the row.
  request.fieldStyle = memo->namedStyle;
  // Room for one row of memo boxes, thirty characters wide: two fit across.
  const LongRect area{0, 0, 3 * wide, oneRow};
  request.area = &area;
  const WORD placed = LayoutFieldFlow(v, request);
  const std::vector<ViewObjectEntry*> made = Added(v, before);
  // The number returned must match the objects really made, so a field counted but not placed
  // would show.
  EXPECT_EQ(made.size(), placed);
  EXPECT_GT(placed, 0);
  EXPECT_LT(placed, 12) << "the rest are left unplaced";
  for (ViewObjectEntry* o : made) {
    // If the flow went on past the first field that does not fit, an object would turn up with
    // another top edge.
    EXPECT_EQ(o->rect.top, made[0]->rect.top) << "all in the one row that fits";
    EXPECT_LE(o->rect.bottom, area.bottom);
  }
}

}  // namespace

namespace {

// A new view keeps the printer's own settings; saved, a stored setup whose sizes claim 2000 bytes in
// its block of 68 (python3-olefile writes it into the document) is read as it lies but printed with
// the printer's settings, never copied past its block.
TEST_F(FieldForm, AStoredPrinterSetupClaimingMoreThanItHoldsPrintsWithThePrintersOwn) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("olefile"), "python3-olefile is not installed");
  VELQ_REQUIRE_TOOL(access("/usr/bin/pdftotext", X_OK) == 0, "pdftotext (poppler-utils)");
  // The printer has to be set before the view is made, as the new view takes its settings from the
  // default printer.
  WriteProfileString("windows", "device", kPdfPrinterEntry);
  SetupDefaultPrinter(0, 1);
  SetCurrentView(child_);
  ASSERT_NE(FillNewView(kViewForm, 0, nullptr), nullptr);
  ViewRecord* made = CurrentViewRecord();
  const std::string name = made->name;
  DEVMODE mode{};
  ASSERT_TRUE(ReadDevModeBlock(made->printerSetup, &mode)) << "the new view holds the printer's settings";
  EXPECT_STREQ(mode.dmDeviceName, "Velquist PDF");
  ASSERT_NE(SaveDocument(child_), 0);
  ASSERT_NE(CloseViewWindow(child_), 0);
  UserPumpUntilIdle();
  const fs::path file = folder_ / "SAMPLE.VLQ";
  // The script looks for the device name padded to 32 bytes, as a DEVMODE begins. Its size stands
  // at byte 36 and the driver's extra bytes at 38. Where these are 68 and 0, the extra becomes
  // 1932, so the two add up to 2000 while the block stays at 68 bytes. The search goes on one byte
  // further, so each stored copy is changed. The stream keeps its length, which olefile needs to
  // write it back.
  const std::string patched = tablework::Python(
      "import olefile, struct\n"
      "o = olefile.OleFileIO('" +
      file.string() +
      "', write_mode=True)\n"
      "data = bytearray(o.openstream('DOCUMENT').read())\n"
      "name = b'Velquist PDF'.ljust(32, b'\\0')\n"
      "count = 0\n"
      "at = data.find(name)\n"
      "while at >= 0:\n"
      "    if struct.unpack_from('<HH', data, at + 36) == (68, 0):\n"
      "        struct.pack_into('<H', data, at + 38, 2000 - 68)\n"
      "        count += 1\n"
      "    at = data.find(name, at + 1)\n"
      "o.write_stream('DOCUMENT', bytes(data))\n"
      "o.close()\n"
      "print(count)\n");
  // Without at least one changed block the rest would only test an ordinary setup.
  ASSERT_GE(std::atoi(patched.c_str()), 1) << patched;
  ASSERT_EQ(OpenFileByName(kOpenFileMessage, 0, file.string().c_str()), 1);
  UserPumpUntilIdle();
  child_ = ActiveViewWindow;
  ASSERT_NE(child_, nullptr);
  SetCurrentView(child_);
  ASSERT_EQ(SwitchToNamedView(name.c_str()), 1);
  SetCurrentView(child_);
  ViewRecord* v = CurrentViewRecord();
  ASSERT_STREQ(v->name, name.c_str());
  ASSERT_NE(v->printerSetup, nullptr) << "the stored block is read";
  // The block read back has the size it was stored with, not the size its fields claim.
  EXPECT_EQ(GlobalSize(v->printerSetup), 68u);
  EXPECT_FALSE(ReadDevModeBlock(v->printerSetup, &mode)) << "its sizes claim more than it holds";
  const std::string pdf = (folder_ / "claimed.pdf").string();
  SetPrintViewOutput(pdf.c_str());
  // Besides accepting the dialog, this sets PD_SELECTION, so the print is asked for the selection
  // and not for the whole range.
  SetPrintDialogRunner([](PRINTDLG* pd) -> BOOL {
    pd->Flags |= PD_SELECTION;
    return TRUE;
  });
  EXPECT_NE(PrintView(child_, 0, nullptr), 0);
  SetPrintDialogRunner(nullptr);
  SetPrintViewOutput(nullptr);
  SetCurrentView(child_);
  // The record is fetched again after printing, because its printer setup is expected to be
  // another one now.
  v = CurrentViewRecord();
  ASSERT_TRUE(ReadDevModeBlock(v->printerSetup, &mode)) << "replaced by the printer's settings";
  EXPECT_STREQ(mode.dmDeviceName, "Velquist PDF");
  // The rule that the stored block broke: the size and the driver's extra bytes together must fit
  // into the memory that holds them.
  EXPECT_LE(static_cast<size_t>(mode.dmSize + mode.dmDriverExtra), GlobalSize(v->printerSetup));
  const std::string names = tablework::Python("import dbfread\nprint(next(iter(dbfread.DBF('" +
                                              (folder_ / "CONTACTS.dbf").string() + "')))['NAME'])\n");
  // Cuts off the line break that print adds, since the name is searched for in the PDF's text.
  const std::string first = names.substr(0, names.find('\n'));
  const std::string printed =
      tablework::Python("import subprocess\nprint(subprocess.run(['/usr/bin/pdftotext', '" + pdf +
                        "', '-'], capture_output=True, text=True).stdout)\n");
  // A name from the first record on the page shows that the view was really printed, not only that
  // PrintView reported success.
  EXPECT_NE(printed.find(first), std::string::npos) << first << " in:\n" << printed;
  std::error_code ignored;
  // A failed copy is ignored, because the file is only there to be looked at and decides nothing
  // in the test.
  fs::copy_file(pdf, picturetest::PictureOutputDir("velq-fieldform") / "claimed.pdf",
                fs::copy_options::overwrite_existing, ignored);
}

}  // namespace
