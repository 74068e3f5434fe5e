// The Field Definition dialog's lists: the template combo from the program's template list or an
// installed loader, the controls shown for a new database, and the field grid built for the table,
// the calculated fields and the pseudo-table in that order, each failure reported and passed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datamgr/documents/documentdata.h"
#include "kernel.h"
#include "resource/fielddefinition/fielddefinitionlists.h"
#include "resource/framework/docaccess.h"
#include "user/testing.h"
#include "utils/message.h"

namespace {

// Records each list built and fails the ones asked for.
class RecordingAccess : public DocumentAccess {
 public:
  // None of these overrides looks inside the document pointer; they answer with constants or just
  // record it. This is what lets a test pass an address with no document behind it.
  int TableCount(DocumentData*) override { return 0; }
  LPCSTR TableName(DocumentData*, WORD) override { return nullptr; }
  WORD RepeatNumber(DocumentData*, WORD) override { return 0; }
  // The call is recorded before the failure is decided, so a list that fails still counts in
  // built. The tests expect the answer -1000 to be reported as a lack of memory.
  int BuildFieldNameList(HWND hWnd, DocumentData* pDoc, WORD table, WORD flags) override {
    built.push_back({hWnd, pDoc, table, flags});
    for (WORD t : failing)
      if (t == table) return -1000;
    return 0;
  }
  int FieldCount(DocumentData*, WORD) override { return 0; }
  const FieldNameEntry* Field(DocumentData*, WORD, int) override { return nullptr; }
  BOOL CanSortOnField(DWORD) override { return TRUE; }
  BOOL FindNextPanelWithField(DWORD) override { return FALSE; }
  const MacroListSource* DialogMacros(HWND) override { return nullptr; }

  struct Call {
    HWND grid;
    DocumentData* doc;
    WORD table;
    WORD flags;
  };
  std::vector<Call> built;
  // Table ids whose list is to fail; while it is empty, each list succeeds.
  std::vector<WORD> failing;
};

// CB_GETLBTEXT is given no buffer size, so an entry has to fit in 99 characters and its
// terminator.
std::vector<std::string> ComboItems(HWND combo) {
  std::vector<std::string> items;
  const auto n = static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[100] = {};
    SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    items.emplace_back(text);
  }
  return items;
}

// A template list of two entries: the first without fields, the second with one text field.
const BYTE kTwoTemplates[] = {'C', 'o', 'n', 't', 'a', 'c', 't', 's', 0,   0,   0x6A, 0x6B, 0,    0,
                              'S', 't', 'o', 'c', 'k', 0,   'S', 't', 'o', 'c', 'k',  0,    0x6A, 0x6B,
                              'C', 'o', 'd', 'e', 0,   145, 0,   10,  0,   0,   0,    0,    0,    0};

// templatesEnd points one past the last byte. The array has static storage, so the pointers stay
// good after the loader returns.
BOOL LoadTwo(FieldDefinitionState* state) {
  state->templates = kTwoTemplates;
  state->templatesEnd = kTwoTemplates + sizeof kTwoTemplates;
  return TRUE;
}

// Reports failure and leaves the state as it was.
BOOL LoadNone(FieldDefinitionState*) {
  return FALSE;
}

class FieldDefinitionLists : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetDocumentAccess(&access_);
    // Answers message boxes at once, so that a reported failure does not wait for a user.
    UserSetMessageBoxHook([](HWND, LPCSTR, LPCSTR, UINT) { return IDOK; });
    // A plain window takes the dialog's place; what matters is that its children carry the
    // dialog's control ids.
    dialog_ = CreateWindow("STATIC", "Field Definition", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                           nullptr, nullptr, nullptr);
    ASSERT_NE(dialog_, nullptr);
    database_ = CreateWindow("COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 0, 0, 100, 80, dialog_,
                             reinterpret_cast<HMENU>(IDC_FIELD_DEFINITION_DATABASE), nullptr, nullptr);
    label_ = CreateWindow("STATIC", "&Database:", WS_CHILD | WS_VISIBLE, 0, 0, 60, 10, dialog_,
                          reinterpret_cast<HMENU>(IDC_FIELD_DEFINITION_DATABASE_LABEL), nullptr, nullptr);
    // Created without WS_VISIBLE, unlike the database combo and its label, so a test can tell that
    // it was shown.
    templates_ = CreateWindow("COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 100, 80, dialog_,
                              reinterpret_cast<HMENU>(IDC_FIELD_DEFINITION_TEMPLATES), nullptr, nullptr);
  }
  // The loader, the hook and the access object are global settings, so they are put back for the
  // next test. access_ is a member of the fixture and must not stay installed after it is gone.
  // Destroying dialog_ destroys its three child windows too.
  void TearDown() override {
    SetDatabaseTemplateLoader(nullptr);
    DestroyWindow(dialog_);
    UserSetMessageBoxHook(nullptr);
    SetDocumentAccess(previous_);
  }
  RecordingAccess access_;
  DocumentAccess* previous_ = nullptr;
  HWND dialog_ = nullptr;
  HWND database_ = nullptr;
  HWND label_ = nullptr;
  HWND templates_ = nullptr;
};

TEST_F(FieldDefinitionLists, TheGridTakesTheTableThenTheCalculatedFieldsThenThePseudoTable) {
  // An address that is only passed along and compared, never read through.
  auto* doc = reinterpret_cast<DocumentData*>(0x1000);
  FieldDefinitionState state;
  state.fieldGrid = dialog_;
  state.document = doc;
  state.tableId = 3;
  // The message counter is not reset here, so the tests compare it with its value before the call.
  const int before = GetMemoryMessageCount();
  FillFieldDefinitionList(&state, 0x0021);
  // Stops the test if a list is missing, since the loop below indexes three entries.
  ASSERT_EQ(access_.built.size(), 3u);
  const WORD order[] = {3, kCalcTableId, kPseudoTableId};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(access_.built[i].table, order[i]);
    EXPECT_EQ(access_.built[i].grid, dialog_);
    EXPECT_EQ(access_.built[i].doc, doc);
    EXPECT_EQ(access_.built[i].flags, 0x0021);
  }
  EXPECT_EQ(GetMemoryMessageCount(), before);
}

// Each failed list must cost exactly one message and must not stop the others. With table 3 and
// the pseudo-table failing, for example, three calls are recorded and the counter rises by 2.
TEST_F(FieldDefinitionLists, AListThatRunsOutOfMemoryIsReportedAndTheNextStillBuilt) {
  struct Case {
    std::vector<WORD> failing;
    int messages;
  } cases[] = {
      {{3}, 1}, {{kCalcTableId}, 1}, {{3, kPseudoTableId}, 2}, {{3, kCalcTableId, kPseudoTableId}, 3}};
  for (const Case& c : cases) {
    // access_ serves all the cases, so the calls of the case before are dropped first.
    access_.built.clear();
    access_.failing = c.failing;
    FieldDefinitionState state;
    state.tableId = 3;
    const int before = GetMemoryMessageCount();
    FillFieldDefinitionList(&state, 0);
    ASSERT_EQ(access_.built.size(), 3u);
    EXPECT_EQ(access_.built[2].table, kPseudoTableId);
    EXPECT_EQ(GetMemoryMessageCount(), before + c.messages);
  }
}

TEST_F(FieldDefinitionLists, TheProgramsTemplateListFillsTheCombo) {
  FieldDefinitionState state;
  // No loader is installed at this point, so the entries come from the program's own list, and the
  // state is left holding its resource.
  ASSERT_TRUE(FillTemplateCombo(templates_, &state));
  EXPECT_EQ(ComboItems(templates_), (std::vector<std::string>{"Blank Database", "Accounts", "Contacts",
                                                              "Inventory", "Recipes", "Workout Log"}));
  EXPECT_NE(state.templateResource, nullptr);
}

TEST_F(FieldDefinitionLists, AnInstalledLoaderListsItsEntriesInOrder) {
  SetDatabaseTemplateLoader(&LoadTwo);
  FieldDefinitionState state;
  ASSERT_TRUE(FillTemplateCombo(templates_, &state));
  EXPECT_EQ(ComboItems(templates_), (std::vector<std::string>{"Contacts", "Stock"}));
  SetDatabaseTemplateLoader(&LoadNone);
  // Emptied by hand, so that the check below sees only what the refused load added, which must be
  // nothing.
  SendMessage(templates_, CB_RESETCONTENT, 0, 0);
  EXPECT_FALSE(FillTemplateCombo(templates_, &state));
  EXPECT_TRUE(ComboItems(templates_).empty());
}

TEST_F(FieldDefinitionLists, ANewDatabaseShowsTheTemplatesUnderTheirLabel) {
  FieldDefinitionState state;
  EXPECT_TRUE(ShowTemplateChoice(dialog_, &state));
  char label[40] = {};
  GetWindowText(label_, label, sizeof label);
  EXPECT_STREQ(label, "&Template:");
  // The style bit is read because dialog_ itself is never shown: IsWindowVisible would answer
  // false for a child whatever its own state.
  EXPECT_FALSE(GetWindowLong(database_, GWL_STYLE) & WS_VISIBLE);
  EXPECT_TRUE(GetWindowLong(templates_, GWL_STYLE) & WS_VISIBLE);
  // Six entries, the same number as the program's list checked above.
  EXPECT_EQ(ComboItems(templates_).size(), 6u);

  SetDatabaseTemplateLoader(&LoadNone);
  // A refused load must make the call fail and raise one memory message.
  const int before = GetMemoryMessageCount();
  EXPECT_FALSE(ShowTemplateChoice(dialog_, &state));
  EXPECT_EQ(GetMemoryMessageCount(), before + 1);
}

}  // namespace
