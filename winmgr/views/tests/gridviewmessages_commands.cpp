// The grid view's commands and messages on a grid without a window, every routine they call a test
// double that keeps its arguments: print commands bracketed by the preview command, import and export
// refused in preview, Cut taking away only what was copied, Copy asking for the range of a whole or
// empty selection, find operators typed into the editor (the list separator as [intl] sets it), the
// macros of the function keys, Go To, the design and browse switches and their refusals, Preview
// sending Esc over a pending find, the messages' own answers, and fields dropped on a column header.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/documentdata.h"
#include "datamgr/records/viewstate.h"
#include "kernel.h"
#include "utils/fieldservices.h"
#include "utils/intl.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/browsecommands.h"
#include "winmgr/views/browsecommands_ids.h"
#include "winmgr/views/gridmode.h"
#include "winmgr/views/gridprintsetup.h"
#include "winmgr/views/gridviewmessages.h"
#include "winmgr/views/tests/gridselection_testing.h"

namespace {

using gridtest::ColumnTitles;
using gridtest::GridSelection;

// One call a double saw: its name and its arguments as text.
std::vector<std::string> g_calls;
// The doubles are lambdas without captures, held as plain function pointers, so what they answer
// has to live in globals. Each global here is what one double returns, and the fixture's SetUp
// puts the ordinary answers back before every test.
int g_commitAnswer = 1;
int g_copyAnswer = 1;
// This serves twice: it is the window the editorWindow double answers, and its being non-null is
// what makes the editorKind double report g_editorKind instead of kNoCellEditor. The start-edit
// double fills it in.
HWND g_editor = nullptr;
int g_editorKind = kEditorEdit;
int g_endEditAnswer = 1;
int g_designAnswer = 1;
// The macro index found for key 1; -1 means the key has no macro. The double answers -1 for the
// other keys whatever this holds.
int g_functionKeyMacro = -1;
// The number chosen in the Go To dialog, where 0 stands for a cancelled dialog, so no "go to" call
// may follow it.
DWORD g_goToAnswer = 0;
LONG g_recordCount = -1;
BOOL g_clearEnabled = TRUE;
int g_duplicateAnswer = 1;
// The totals double names an axis by comparing its pointer with this one, writing 1 on a match and
// 2 for anything else. A test that swaps the grid's first axis has to point this at the new part
// before sending its command.
const DocPartBase* g_firstAxis = nullptr;
// The commands the command states say are disabled.
std::vector<UINT> g_disabled;

// Made-up handles that differ from one another; the doubles just compare them and write them down
// as words. They belong to no real window.
const HWND kEditorWindow = reinterpret_cast<HWND>(0x4242);
const HWND kGridWindow = reinterpret_cast<HWND>(0x4343);
const HWND kFrameWindow = reinterpret_cast<HWND>(0x4444);

// A handle that is none of the three becomes "?", so a message sent to an unexpected window shows
// up as a mismatch in the expected calls.
std::string Window(HWND window) {
  if (window == kEditorWindow) return "editor";
  if (window == kGridWindow) return "grid";
  if (window == kFrameWindow) return "frame";
  return "?";
}

// The tests mostly compare the whole list at once, so the order counts and one call too many fails
// as surely as a missing one.
void Saw(const std::string& call) {
  g_calls.push_back(call);
}

// The entries are matched to the members of GridViewCalls by position. Many neighbours share a
// signature, so two swapped entries would still compile and the tests would then see the wrong
// names; a new member needs its double at the same place in this list.
const GridViewCalls kDoubles{
    [](Grid*) {
      Saw("commit");
      return g_commitAnswer;
    },
    [](UINT id, UINT) {
      Saw("message " + std::to_string(id));
      return 1;
    },
    []() -> SHORT {
      // The answer 0 does not end the command: the import case still expects the relayout and the
      // record count after it.
      Saw("import");
      return 0;
    },
    []() -> SHORT {
      Saw("export");
      return 0;
    },
    []() { Saw("relayout"); },
    []() { Saw("record count"); },
    [](WORD kind, WORD range, Grid*) {
      // The first number is 1 for Cut and 0 for Copy; the second is 1 when the selection is copied
      // as it stands and 0 when the user is asked for the range.
      Saw("copy " + std::to_string(kind) + " " + std::to_string(range));
      return g_copyAnswer;
    },
    [](Grid*) { Saw("clear"); },
    [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
      std::string seen = "send " + Window(window) + " " + std::to_string(message);
      // What is written depends on the message: a command and a typed character add their wParam,
      // inserted text adds the string behind lParam, and the rest leave just their number. So Cut
      // to the editor reads "send editor 768", while a command to the frame reads "send frame 273
      // 941". The text is copied here, so the caller's buffer need not outlive the call.
      if (message == WM_COMMAND) seen += " " + std::to_string(wParam);
      if (message == kEditorInsertText) seen += " " + std::string(reinterpret_cast<LPCSTR>(lParam));
      if (message == WM_CHAR) seen += " " + std::to_string(wParam);
      Saw(seen);
      return 0;
    },
    [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> BOOL {
      // Unlike the send double, this one writes both parameters for each message, so a refresh
      // reads "post frame 273 1540 1", with lParam 1 at its end.
      Saw("post " + Window(window) + " " + std::to_string(message) + " " + std::to_string(wParam) + " " +
          std::to_string(lParam));
      return TRUE;
    },
    [](int index) {
      Saw("macro " + std::to_string(index));
      return 1;
    },
    [](WORD key) {
      Saw("key " + std::to_string(key));
      // Only key 1 can have a macro, which also checks that the command was turned into the right
      // key number: any other number would find nothing.
      return key == 1 ? g_functionKeyMacro : -1;
    },
    [](LONG highest) {
      Saw("go to dialog " + std::to_string(highest));
      return g_goToAnswer;
    },
    [](DWORD number, Grid*) {
      Saw("go to " + std::to_string(number));
      return 1;
    },
    []() { return g_recordCount; },
    [](UINT id) -> BOOL {
      // The list of disabled commands is asked first; Clear has a switch of its own besides, and
      // any other command counts as enabled.
      if (std::find(g_disabled.begin(), g_disabled.end(), id) != g_disabled.end()) return FALSE;
      return id == IDM_CLEAR ? g_clearEnabled : TRUE;
    },
    [](Grid*) {
      Saw("end edit");
      return g_endEditAnswer;
    },
    [](Grid*) {
      Saw("design access");
      return g_designAnswer;
    },
    [](Grid*) { return 1; },
    [](Grid*) {
      Saw("reload");
      return 1;
    },
    [](Grid*) {
      Saw("select all");
      return 1;
    },
    [](Grid*) {
      Saw("add column");
      return 1;
    },
    [](WORD command, Grid*) -> LONG {
      Saw("record command " + std::to_string(command));
      return 1;
    },
    [](Grid*) { return g_editor; },
    [](Grid*) { return g_editor != nullptr ? g_editorKind : kNoCellEditor; },
    [](GridPane*) {
      // From here on an editor is reported, which lets the caller go on and send its text to it.
      // That gives the pair "start edit", "send editor 1042 ;" when an operator is typed with no
      // editor open.
      Saw("start edit");
      g_editor = kEditorWindow;
    },
    [](WORD message, DWORD flags, LPARAM parameter) {
      Saw("object " + std::to_string(message) + " " + std::to_string(flags) + " " +
          std::to_string(parameter));
    },
    [](BOOL newDefault, HGLOBAL devMode, Grid*) {
      // A printer setting is written down as given or not, 1 or 0, since a handle's value would
      // differ from run to run.
      Saw("page setup " + std::to_string(newDefault) + " " + std::to_string(devMode != nullptr ? 1 : 0));
      return 1;
    },
    [](Grid*) {
      Saw("undo");
      return 1;
    },
    []() {
      Saw("paste from file");
      return 1;
    },
    []() {
      Saw("duplicate view");
      return g_duplicateAnswer;
    },
    [](Grid*) {
      Saw("refresh");
      return 1;
    },
    [](Grid*) {
      Saw("fill field");
      return 1;
    },
    [](WORD value, Grid*) {
      Saw("value " + std::to_string(value));
      return 1;
    },
    [](DocPartBase* axis, WORD kind) {
      Saw("totals " + std::to_string(axis == g_firstAxis ? 1 : 2) + " " + std::to_string(kind));
      return 1;
    },
    [](WORD command) {
      Saw("insert " + std::to_string(command));
      return 1;
    },
    [](Grid*) {
      Saw("start painter");
      return 1;
    },
    []() {
      Saw("end painter");
      return 1;
    },
    []() {
      Saw("pending macro");
      return 1;
    },
};

// A data pane that takes text.
class EditingPane : public DataPane {
 public:
  using DataPane::DataPane;
  // Find operators are typed only if the active pane answers TRUE here; with a column header as
  // the active pane the same kind of command is left to the view window.
  BOOL TakesEdits() const override { return TRUE; }
};

// Adds to the base fixture's grid everything a command consults outside it: the table of calls,
// the frame window, the view state and the document. Each is swapped in for one test and the
// former one kept, because all of them are shared by the whole program.
class GridCommands : public GridSelection {
 protected:
  // The base comes first because it makes grid_, whose window and first axis are needed below. The
  // calls are cleared after the swaps, so a test starts from an empty list.
  void SetUp() override {
    GridSelection::SetUp();
    grid_->window = kGridWindow;
    previousCalls_ = SetGridViewCalls(&kDoubles);
    previousFrame_ = MainFrameWindow;
    MainFrameWindow = kFrameWindow;
    state_.modeWord = kViewModeBrowse | kViewModeGrid;
    state_.document = &document_;
    previousState_ = SetCurrentViewState(&state_);
    previousDocument_ = SetCurrentDocument(&document_);
    g_calls.clear();
    g_commitAnswer = 1;
    g_copyAnswer = 1;
    g_editor = nullptr;
    g_editorKind = kEditorEdit;
    g_endEditAnswer = 1;
    g_designAnswer = 1;
    g_functionKeyMacro = -1;
    g_goToAnswer = 0;
    g_recordCount = -1;
    g_clearEnabled = TRUE;
    g_duplicateAnswer = 1;
    g_firstAxis = grid_->axisParts[0];
    g_disabled.clear();
  }
  void TearDown() override {
    // The window is a made-up handle, and the cell editor in these tests is a local object that is
    // gone by now, even when an ASSERT ended the test early. Both are taken off before the base
    // deletes the grid, so that its destruction meets neither.
    grid_->window = nullptr;
    grid_->cellEditor = nullptr;
    SetCurrentDocument(previousDocument_);
    SetCurrentViewState(previousState_);
    MainFrameWindow = previousFrame_;
    SetGridViewCalls(previousCalls_);
    GridSelection::TearDown();
  }
  // Hands the command straight to the grid, with no queue between. The answer 1 means the grid
  // dealt with it, a refusal included; 0 leaves it to the view window. The initialiser follows the
  // member order of WinMessage: lParam, wParam, message, window.
  LONG Command(WORD id) {
    WinMessage command{0, id, WM_COMMAND, kGridWindow};
    return grid_->WindowMessage(&command);
  }
  LONG Message(UINT message, WPARAM wParam, LPARAM lParam = 0) {
    WinMessage sent{lParam, wParam, message, kGridWindow};
    return grid_->WindowMessage(&sent);
  }
  // The grid's active pane takes text (the grid's first data pane is replaced by one that does).
  void MakeEditingPane() {
    // The new pane covers the same rectangle and shares the same headers as data_, which stays in
    // slot 0. Being the active pane is what makes it the one asked whether it takes edits.
    auto* pane = new EditingPane(grid_, RECT{30, 22, 280, 102}, columnHeader_, rowHeader_);
    grid_->dataPanes[1] = pane;
    grid_->activePane = pane;
  }
  void SelectColumns() {
    // One column is enough: the same position is the first and the last of the selected run.
    const PartPosition first = At(0, 0);
    SetAxisSelection(grid_->axisParts[0], &first, &first);
  }

  // These two are installed by address, so they are members and outlive the test body; TearDown
  // puts the former ones back while they still exist.
  ViewState state_{};
  DocumentData document_{};
  ViewState* previousState_ = nullptr;
  DocumentData* previousDocument_ = nullptr;
  const GridViewCalls* previousCalls_ = nullptr;
  HWND previousFrame_ = nullptr;
};

using Calls = std::vector<std::string>;

TEST_F(GridCommands, EachCommandReachesItsRoutineWithItsArguments) {
  // The print cases expect this same call before and after the command sent to the frame. The
  // number 273 is WM_COMMAND, and the command's id follows it.
  const std::string grid4324 = "send grid 273 " + std::to_string(IDM_PREVIEW);
  const struct {
    const char* name;
    WORD command;
    WORD mode;      // the view's mode word (with the grid bit)
    bool editor;    // a cell editor with a window
    bool block;     // a block of cells selected (else one cell)
    bool bothAxes;  // both axes selected besides
    int copyAnswer;
    int commitAnswer;
    Calls calls;
  } cases[] = {
      {"Print Current Page prints the preview form",
       IDM_PRINT_PAGE,
       kViewModeBrowse,
       false,
       false,
       false,
       1,
       1,
       {grid4324, "send frame 273 941", grid4324}},
      {"Print likewise",
       IDM_PRINT,
       kViewModeBrowse,
       false,
       false,
       false,
       1,
       1,
       {grid4324, "send frame 273 1011", grid4324}},
      {"Printing a file named on the command line likewise",
       IDM_PRINT_NO_DIALOG,
       kViewModeBrowse,
       false,
       false,
       false,
       1,
       1,
       {grid4324, "send frame 273 1017", grid4324}},
      {"Import in preview shows its refusal and calls nothing",
       IDM_IMPORT,
       kViewModePreview,
       false,
       false,
       false,
       1,
       1,
       {"commit", "message 55604"}},
      {"Export in preview shows the export text",
       IDM_EXPORT,
       kViewModePreview,
       false,
       false,
       false,
       1,
       1,
       {"commit", "message 55605"}},
      {"Import in browse",
       IDM_IMPORT,
       kViewModeBrowse,
       false,
       false,
       false,
       1,
       1,
       {"commit", "import", "relayout", "record count"}},
      {"Export with the commit refused", IDM_EXPORT, kViewModeBrowse, false, false, false, 1, 0, {"commit"}},
      {"Cut with an editor cuts the editor's text",
       IDM_CUT,
       kViewModeBrowse,
       true,
       true,
       false,
       1,
       1,
       {"send editor 768"}},
      {"Cut without one copies the selection and clears it",
       IDM_CUT,
       kViewModeBrowse,
       false,
       true,
       false,
       1,
       1,
       {"copy 1 1", "clear"}},
      {"Cut whose copy failed clears nothing",
       IDM_CUT,
       kViewModeBrowse,
       false,
       true,
       false,
       0,
       1,
       {"copy 1 1"}},
      {"Copy of a block copies the selection",
       IDM_COPY,
       kViewModeBrowse,
       false,
       true,
       false,
       1,
       1,
       {"copy 0 1"}},
      {"Copy of the whole grid (kind 31) asks",
       IDM_COPY,
       kViewModeBrowse,
       false,
       true,
       true,
       1,
       1,
       {"copy 0 0"}},
      {"Copy with an editor", IDM_COPY, kViewModeBrowse, true, false, false, 1, 1, {"send editor 769"}},
      {"Copy of a block with an editor copies the block",
       IDM_COPY,
       kViewModeBrowse,
       true,
       true,
       false,
       1,
       1,
       {"copy 0 1"}},
      {"Copy of the whole grid with an editor asks",
       IDM_COPY,
       kViewModeBrowse,
       true,
       true,
       true,
       1,
       1,
       {"copy 0 0"}},
      {"Paste with an editor", IDM_PASTE, kViewModeBrowse, true, false, false, 1, 1, {"send editor 770"}},
      {"Clear", IDM_CLEAR, kViewModeBrowse, false, true, false, 1, 1, {"clear"}},
      {"Select All", IDM_SELECT_ALL, kViewModeBrowse, false, false, false, 1, 1, {"select all"}},
      {"New Record", IDM_NEW_RECORD, kViewModeBrowse, false, false, false, 1, 1, {"record command 4405"}},
      {"Hide Record", IDM_HIDE_RECORD, kViewModeBrowse, false, false, false, 1, 1, {"record command 4407"}},
      {"Sort Descending",
       IDM_SORT_DESCENDING,
       kViewModeBrowse,
       false,
       false,
       false,
       1,
       1,
       {"record command 4399"}},
      {"Delete Found Set",
       IDM_DELETE_FOUND_SET,
       kViewModeBrowse,
       false,
       false,
       false,
       1,
       1,
       {"record command 4417"}},
      {"Add Column", IDM_ADD_COLUMN, kViewModeBrowse, false, false, false, 1, 1, {"add column"}},
      {"Insert Object goes to the current object",
       IDM_INSERT_OBJECT,
       kViewModeBrowse,
       false,
       false,
       false,
       1,
       1,
       {"object 24 4213 0"}},
      {"the properties panel refreshed",
       IDM_OBJECT_PROPERTIES,
       kViewModeBrowse,
       false,
       false,
       false,
       1,
       1,
       {"post frame 273 1540 0"}},
      {"Browse in find mode is Enter to the frame",
       IDM_BROWSE,
       kViewModeFind,
       false,
       false,
       false,
       1,
       1,
       {"send frame 273 3403"}},
      {"Browse in preview leaves the preview",
       IDM_BROWSE_ALT,
       kViewModePreview,
       false,
       false,
       false,
       1,
       1,
       {"send frame 273 4324"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_calls.clear();
    // The grid bit is added to each mode, as a view showing a grid carries it; the cast is needed
    // because the or of two words is an int.
    state_.modeWord = static_cast<WORD>(c.mode | kViewModeGrid);
    g_editor = c.editor ? kEditorWindow : nullptr;
    g_copyAnswer = c.copyAnswer;
    g_commitAnswer = c.commitAnswer;
    // All cases share one grid. Without this, the case that selects both axes would turn the block
    // copies after it from "copy 0 1" into "copy 0 0".
    for (DocPartBase* axis : grid_->axisParts) SetAxisSelection(axis, nullptr, nullptr);
    // A block here is two columns by two rows, from cell (0, 0) to (1, 1). The other branch
    // selects one cell, which is what lets Cut and Copy go to an open editor instead of the grid's
    // selection.
    if (c.block)
      SelectBlock(0, 0, 1, 1);
    else
      SelectBlock(0, 0, 0, 0);
    // Column 0 and row 0, selected on their axes on top of the block, are what the whole-grid
    // cases rest on: Copy then expects range 0, even with an editor open.
    if (c.bothAxes) {
      SelectColumns();
      const PartPosition row = At(1, 0);
      SetAxisSelection(grid_->axisParts[1], &row, &row);
    }
    // Commands that were refused, by the commit or by preview mode, answer 1 as well. What tells
    // them apart is the list of calls, which breaks off after the refusal.
    EXPECT_EQ(Command(c.command), 1);
    EXPECT_EQ(g_calls, c.calls);
  }
  // Copy with nothing selected at all asks too.
  g_calls.clear();
  // Null ends make the cell range empty. The axes are cleared too, since the last case of the loop
  // is not what should decide their state here.
  AssignItemRange(&grid_->dataPart->selection, nullptr, nullptr, nullptr, nullptr);
  for (DocPartBase* axis : grid_->axisParts) SetAxisSelection(axis, nullptr, nullptr);
  EXPECT_EQ(Command(IDM_COPY), 1);
  EXPECT_EQ(g_calls, (Calls{"copy 0 0"}));
  // A command the grid has no form of is the view window's.
  EXPECT_EQ(Command(IDM_SPELL_CHECK), 0);
}

TEST_F(GridCommands, PreviewCancelsAPendingFindFirstAndLeavesThePagesToTheViewWindow) {
  // 27 is the character of Esc. It is sent through the double, which just writes it down, so the
  // find is not really left and the mode word stays as the case set it.
  const std::string escape = "send grid " + std::to_string(WM_CHAR) + " 27";
  const struct {
    const char* name;
    WORD mode;
    Calls calls;
  } cases[] = {
      {"from browse nothing goes before", kViewModeBrowse, {}},
      {"over a pending find Esc goes to the grid's window first", kViewModeFind, {escape}},
      {"a find shown as pages is only left", kViewModeFind | kViewModePreview, {}},
      {"a preview is only left", kViewModeBrowse | kViewModePreview, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_calls.clear();
    state_.modeWord = static_cast<WORD>(c.mode | kViewModeGrid);
    EXPECT_EQ(Command(IDM_PREVIEW), 0) << "the view window lays the pages out";
    EXPECT_EQ(g_calls, c.calls);
  }
}

// A grid whose axes count as a crosstab's nested ones.
class NestedGrid {
 public:
  // Puts a composite part in the first axis's place and keeps the real one for later. The column
  // header goes on pointing at the real axis, which stays alive, so nothing has to be changed in
  // the panes.
  explicit NestedGrid(Grid* grid) : grid_(grid) {
    saved_ = grid->axisParts[0];
    nested_ = new CompositeAxisPart;
    grid->axisParts[0] = nested_;
  }
  // The real axis goes back before the nested one is deleted, so the grid does not keep a pointer
  // to a part that is gone.
  ~NestedGrid() {
    grid_->axisParts[0] = saved_;
    delete nested_;
  }
  // A copy would put the axis back and delete the nested part a second time.
  NestedGrid(const NestedGrid&) = delete;
  NestedGrid& operator=(const NestedGrid&) = delete;
  const DocPartBase* Axis() const { return nested_; }

 private:
  Grid* grid_;
  DocPartBase* saved_ = nullptr;
  CompositeAxisPart* nested_ = nullptr;
};

// Commands whose condition fails still answer 1 here: a disabled Fill Field, a summary function on
// a worksheet or Esc without a held painter is taken by the grid and simply calls nothing.
TEST_F(GridCommands, TheViewsOwnCommandsReachTheirRoutinesUnderTheirConditions) {
  const std::string refresh = "post frame 273 1540 1";
  const struct {
    const char* name;
    WORD command;
    bool crosstab;
    std::vector<UINT> disabled;
    bool painterHeld;
    int duplicateAnswer;
    // The summary functions pass their number counted from 0, which is why net present value, the
    // eighth, is expected as "value 7".
    Calls calls;
    bool marksChanged;
  } cases[] = {
      {"Print Setup runs the grid's page set-up",
       IDM_PRINT_SETUP,
       false,
       {},
       false,
       1,
       {"page setup 0 0"},
       false},
      {"Undo replays the grid's undo and refreshes the frame",
       IDM_UNDO,
       false,
       {},
       false,
       1,
       {"undo", refresh},
       false},
      {"Paste from File", IDM_PASTE_FROM_FILE, false, {}, false, 1, {"paste from file"}, false},
      {"Duplicate View marks the document changed",
       IDM_DUPLICATE_VIEW,
       false,
       {},
       false,
       1,
       {"duplicate view"},
       true},
      {"a Duplicate View that made nothing changes nothing",
       IDM_DUPLICATE_VIEW,
       false,
       {},
       false,
       0,
       {"duplicate view"},
       false},
      {"Refresh", IDM_REFRESH, false, {}, false, 1, {"refresh"}, false},
      {"Fill Field when enabled", IDM_FILL_FIELD, false, {}, false, 1, {"fill field"}, false},
      {"Fill Field disabled does nothing", IDM_FILL_FIELD, false, {IDM_FILL_FIELD}, false, 1, {}, false},
      {"a summary function on a crosstab", IDM_SUMMARY_SUM, true, {}, false, 1, {"value 2"}, false},
      {"net present value is the eighth",
       IDM_SUMMARY_NET_PRESENT_VALUE,
       true,
       {},
       false,
       1,
       {"value 7"},
       false},
      {"a summary function on a worksheet does nothing", IDM_SUMMARY_AVERAGE, false, {}, false, 1, {}, false},
      {"Summarize Rows on a crosstab totals the first axis",
       IDM_ADD_COLUMN,
       true,
       {},
       false,
       1,
       {"totals 1 2"},
       false},
      {"Summarize Columns totals the second",
       IDM_SUMMARIZE_COLUMNS,
       true,
       {},
       false,
       1,
       {"totals 2 2"},
       false},
      {"Summarize Columns on a worksheet adds nothing",
       IDM_SUMMARIZE_COLUMNS,
       false,
       {},
       false,
       1,
       {},
       false},
      {"Insert Date when enabled", IDM_INSERT_DATE, false, {}, false, 1, {"insert 4609"}, false},
      {"Insert Previous Value", IDM_INSERT_PREVIOUS_VALUE, false, {}, false, 1, {"insert 4613"}, false},
      {"Insert Time disabled", IDM_INSERT_TIME, false, {IDM_INSERT_TIME}, false, 1, {}, false},
      {"the style painter when enabled", IDM_FAST_FORMAT, false, {}, false, 1, {"start painter"}, false},
      {"the style painter disabled", IDM_FAST_FORMAT, false, {IDM_FAST_FORMAT}, false, 1, {}, false},
      {"Esc ends a held painter", IDM_END_FAST_FORMAT, false, {}, true, 1, {"end painter"}, false},
      {"Esc without one does nothing", IDM_END_FAST_FORMAT, false, {}, false, 1, {}, false},
      {"the waiting macro", kMoreMacrosCommand, false, {}, false, 1, {"pending macro"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_calls.clear();
    g_disabled = c.disabled;
    g_duplicateAnswer = c.duplicateAnswer;
    // Any value but 0 counts as a held painter; that is all Esc looks at to decide between "end
    // painter" and nothing.
    state_.fastFormatStyle = c.painterHeld ? 1 : 0;
    // Cleared in each round, so that the mark left by a successful Duplicate View cannot pass for
    // one made by the next case.
    document_.modified = 0;
    if (c.crosstab) {
      const NestedGrid nested(grid_);
      // The totals double knows the first axis by its pointer. Were it not told of the nested
      // part, Summarize Rows would be written as "totals 2 2" instead of "totals 1 2".
      g_firstAxis = nested.Axis();
      EXPECT_EQ(Command(c.command), 1);
      g_firstAxis = grid_->axisParts[0];
    } else {
      EXPECT_EQ(Command(c.command), 1);
    }
    EXPECT_EQ(g_calls, c.calls);
    EXPECT_EQ(document_.modified != 0, c.marksChanged);
  }
  state_.fastFormatStyle = 0;
}

TEST_F(GridCommands, UndoPutsTheGridsKeptStateBackOnceAndPrintSetupIsTheGridsOwn) {
  // Compared by address alone: the page set-up itself is not run, since it would reach for a
  // printer.
  EXPECT_EQ(DefaultGridViewCalls().pageSetup, &GridPrinterSetup);
  // A copy of the doubles in which undo alone is the program's own, so the real undo runs while
  // the refresh it is followed by is still written down.
  GridViewCalls calls = kDoubles;
  calls.undoGridAction = DefaultGridViewCalls().undoGridAction;
  SetGridViewCalls(&calls);
  // The first column is looked up afresh through the grid on each call, so the helper also works
  // after an Undo has put restored axes into the grid.
  auto rename = [&](LPCSTR title) {
    static_cast<TableColumn*>(static_cast<RTablePart*>(grid_->axisParts[0])->items.GetHead())->SetText(title);
  };
  const Calls refresh{"post frame 273 1540 1"};
  // Nothing kept: nothing changes, the frame is still refreshed.
  rename("Kept");
  EXPECT_EQ(Command(IDM_UNDO), 1);
  EXPECT_EQ(g_calls, refresh);
  EXPECT_EQ(ColumnTitles(*grid_), (std::vector<std::string>{"Kept", "City", "Phone"}));

  // The state to come back to is the title "Kept" with the words 3 and 4. It is kept, then
  // overwritten with "Changed", 9 and 9, so each value checked after the Undo differs from the one
  // just before it.
  grid_->layoutWords[0] = 3;
  grid_->layoutWords[1] = 4;
  ASSERT_EQ(KeepGridUndo(grid_), 1);
  rename("Changed");
  grid_->layoutWords[0] = 9;
  grid_->layoutWords[1] = 9;
  g_calls.clear();
  EXPECT_EQ(Command(IDM_UNDO), 1);
  EXPECT_EQ(g_calls, refresh);
  EXPECT_EQ(ColumnTitles(*grid_), (std::vector<std::string>{"Kept", "City", "Phone"}));
  EXPECT_EQ(grid_->layoutWords[0], 3);
  EXPECT_EQ(grid_->layoutWords[1], 4);
  EXPECT_EQ(grid_->undoSpec, nullptr) << "let go once put back";
  EXPECT_EQ(columnHeader_->axis, grid_->axisParts[0]) << "the panes show the restored axes";
  EXPECT_EQ(rowHeader_->axis, grid_->axisParts[1]);

  // A second Undo has nothing left to put back.
  rename("Again");
  EXPECT_EQ(Command(IDM_UNDO), 1);
  // "Again" stays: had the kept state survived the first Undo, the title would be "Kept" once
  // more.
  EXPECT_EQ(ColumnTitles(*grid_), (std::vector<std::string>{"Again", "City", "Phone"}));
  // A newer keep replaces the older one; a grid freed while holding one lets it go (the sanitizer
  // sees the leak otherwise).
  ASSERT_EQ(KeepGridUndo(grid_), 1);
  ASSERT_EQ(KeepGridUndo(grid_), 1);
  // Without a grid there is nothing to keep, and the answer is 0 instead of 1.
  EXPECT_EQ(KeepGridUndo(nullptr), 0);
}

TEST_F(GridCommands, HeaderOnlyGoesToTheWorksheetCommandsAndALabelEditSelectsItsColumn) {
  // Header Only is the worksheet's own command (its heading kept, its cells let go).
  const PartPosition second = At(0, 1);
  const PartPosition third = At(0, 2);
  // Columns 1 and 2 are selected, two of them on purpose: the label edit below has to narrow the
  // run to its first column, which a single selected column could not show.
  SetAxisSelection(grid_->axisParts[0], &second, &third);
  AssignItemRange(&grid_->dataPart->selection, nullptr, nullptr, nullptr, nullptr);
  g_calls.clear();
  EXPECT_EQ(Command(IDM_SELECT_HEADER), 1);
  EXPECT_EQ(g_calls, (Calls{"record command 4440"}));
  // Edit Column Label: the first selected column alone, its line selected.
  EXPECT_EQ(Command(IDM_EDIT_COLUMN_LABEL), 1);
  EXPECT_EQ(IndexOf(GetAxisSelection(*grid_->axisParts[0]).first), 1);
  EXPECT_EQ(IndexOf(GetAxisSelection(*grid_->axisParts[0]).second), 1);
  // The order is left, top, right, bottom: column 1 alone, from row 0 to row 3, so all four of its
  // cells.
  EXPECT_EQ(Selection(), (std::vector<int>{1, 0, 1, 3}));
}

TEST_F(GridCommands, FindOperatorsAreTypedIntoTheEditorWithTheListSeparatorOfIntl) {
  // Needed before any operator is sent, as the grid's usual data pane is not set up to take text.
  MakeEditingPane();
  const struct {
    const char* name;
    WORD command;
    const char* list;
    const char* country;
    bool editing;
    Calls calls;
  } cases[] = {
      {"the list separator as a comma", kListSeparatorOperator, ",", "1", true, {"send editor 1042 ,"}},
      {"as a semicolon", kListSeparatorOperator, ";", "49", true, {"send editor 1042 ;"}},
      {"no editor yet: one is started first",
       kListSeparatorOperator,
       ";",
       "49",
       false,
       {"start edit", "send editor 1042 ;"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The profile strings have to be written before LoadIntlSettings reads them. The decimal sign
    // stays a point throughout, so the cases differ in the list separator and the country.
    WriteProfileString("intl", "sList", c.list);
    WriteProfileString("intl", "sDecimal", ".");
    WriteProfileString("intl", "iCountry", c.country);
    LoadIntlSettings();
    g_calls.clear();
    g_editor = c.editing ? kEditorWindow : nullptr;
    // Takes away the mark that an operator was typed. Left over from the case before, it would
    // make the check at the end of this round pass by itself.
    grid_->options = kGridOptionAlways;
    EXPECT_EQ(Command(static_cast<WORD>(c.command)), 1);
    EXPECT_EQ(g_calls, c.calls);
    EXPECT_NE(grid_->options & kGridOptionFindTyped, 0);
  }
  // The profile is not among the things TearDown restores, so the comma and country 1 are put back
  // here and loaded again for the tests that follow.
  WriteProfileString("intl", "sList", ",");
  WriteProfileString("intl", "iCountry", "1");
  LoadIntlSettings();
  // A pane that takes no text types nothing: the view window is left to it.
  grid_->activePane = columnHeader_;
  g_calls.clear();
  EXPECT_EQ(Command(kFirstFindOperator), 0);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(GridCommands, FunctionKeysRunTheirMacroOutsideFindModeWhenTheKeyHasOne) {
  const struct {
    const char* name;
    // Function keys are counted from 1 and macros of the list from 0: kFirstFunctionKey is looked
    // up as key 1, while kFirstMacroCommand + 4 runs macro 4 directly, without a look-up.
    WORD command;
    WORD mode;
    int macro;
    Calls calls;
  } cases[] = {
      {"F1 with a macro", kFirstFunctionKey, kViewModeBrowse, 3, {"key 1", "macro 3"}},
      {"F1 without one", kFirstFunctionKey, kViewModeBrowse, -1, {"key 1"}},
      {"F1 in find mode", kFirstFunctionKey, kViewModeFind, 3, {}},
      {"a macro of the macro list", kFirstMacroCommand + 4, kViewModeBrowse, -1, {"macro 4"}},
      {"the macro list in find mode", kFirstMacroCommand + 4, kViewModeFind, -1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_calls.clear();
    state_.modeWord = static_cast<WORD>(c.mode | kViewModeGrid);
    g_functionKeyMacro = c.macro;
    // In find mode the answer is 1 too, although the key is not even looked up: the command is
    // swallowed, not passed on.
    EXPECT_EQ(Command(static_cast<WORD>(c.command)), 1);
    EXPECT_EQ(g_calls, c.calls);
  }
  // Without a document no function key is looked up.
  SetCurrentDocument(nullptr);
  g_calls.clear();
  EXPECT_EQ(Command(static_cast<WORD>(kFirstFunctionKey)), 1);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(GridCommands, GoToOffersTheRecordCountOnlyInAPlainViewOfRecords) {
  const struct {
    const char* name;
    WORD mode;
    // A count of -1 means it is not known; the dialog is still opened and is given that -1 as its
    // highest number.
    LONG count;
    DWORD chosen;
    Calls calls;
  } cases[] = {
      {"the count unknown", kViewModeBrowse, -1, 7, {"go to dialog -1", "go to 7"}},
      {"cancelled", kViewModeBrowse, 12, 0, {"go to dialog 12"}},
      {"in find mode", kViewModeFind, 12, 7, {}},
      {"in preview", kViewModePreview, 12, 7, {}},
      {"in design", kViewModeDesign | kViewModeBrowse, 12, 7, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_calls.clear();
    // The design case has the browse bit set as well, so it shows that browse alone does not allow
    // Go To: the design bit rules it out.
    state_.modeWord = static_cast<WORD>(c.mode | kViewModeGrid);
    g_recordCount = c.count;
    g_goToAnswer = c.chosen;
    EXPECT_EQ(Command(IDM_GO_TO), 1);
    EXPECT_EQ(g_calls, c.calls);
  }
  // A crosstab has no records to go to.
  state_.modeWord = kViewModeBrowse | kViewModeGrid;
  delete grid_->axisParts[0];
  grid_->axisParts[0] = new CompositeAxisPart;
  // The header pane still pointed at the axis just deleted, so it has to follow the grid to the
  // new one. That part is left in the grid for the rest of the test.
  columnHeader_->axis = grid_->axisParts[0];
  g_calls.clear();
  EXPECT_EQ(Command(IDM_GO_TO), 1);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(GridCommands, TheGridSwitchesToDesignAndBrowseUnlessTheEditorOrTheDesignRefuses) {
  // Only its presence counts: a non-null cell editor makes the grid ask for the edit to be ended,
  // and the double answers for it.
  mmBaseWin editor(RECT{});
  const struct {
    const char* name;
    WORD command;
    bool editing;
    int endEdit;
    int design;
    // The composite axis put in for this stays in the grid, so the cases that need it have to come
    // after the worksheet ones.
    bool crosstabDataHidden;
    WORD mode;  // afterwards, from browse
    bool reloaded;
  } cases[] = {
      {"to design", IDM_DESIGN, false, 1, 1, false, kViewModeDesign | kViewModeBrowse | kViewModeGrid, true},
      {"the editor will not let go", IDM_DESIGN, true, 0, 1, false, kViewModeBrowse | kViewModeGrid, false},
      {"the design password is not given", IDM_DESIGN_ALT, false, 1, 0, false,
       kViewModeBrowse | kViewModeGrid, false},
      {"a crosstab hiding its data in design", IDM_DESIGN, false, 1, 1, true, kViewModeDesign | kViewModeGrid,
       false},
      {"that crosstab back to browse", IDM_BROWSE, false, 1, 1, true, kViewModeBrowse | kViewModeGrid, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_calls.clear();
    state_.modeWord = kViewModeBrowse | kViewModeGrid;
    state_.displayFlags = c.crosstabDataHidden ? kViewNoDataInDesign : 0;
    // A value that can be told from 0: a switch to design scrolls back to the start, while a
    // refused one must leave the 40.
    state_.scrollOriginX = 40;
    // The second crosstab case finds the axis already composite and keeps it.
    if (c.crosstabDataHidden && !HasCompositeAxis(grid_)) {
      delete grid_->axisParts[0];
      grid_->axisParts[0] = new CompositeAxisPart;
      columnHeader_->axis = grid_->axisParts[0];
    }
    grid_->cellEditor = c.editing ? &editor : nullptr;
    g_endEditAnswer = c.endEdit;
    g_designAnswer = c.design;
    EXPECT_EQ(Command(c.command), 1);
    EXPECT_EQ(state_.modeWord, c.mode);
    // Looked for in the list instead of comparing it whole, because the edit and design-access
    // questions are written there too and are not what this test is about.
    const bool reloaded = std::find(g_calls.begin(), g_calls.end(), "reload") != g_calls.end();
    EXPECT_EQ(reloaded, c.reloaded);
    // The laid-out flag goes with the reload: design that hides a crosstab's data changes the mode
    // but neither reloads nor sets the flag.
    EXPECT_EQ((state_.displayFlags & kViewLaidOut) != 0, c.reloaded);
    // Each case starts in browse, so for the Browse command the mode afterwards equals the one
    // before and cannot show that a switch took place; that command is counted as one by its id.
    const bool switched = c.mode != (kViewModeBrowse | kViewModeGrid) || c.command == IDM_BROWSE;
    EXPECT_EQ(std::find(g_calls.begin(), g_calls.end(), "post frame 273 1540 1") != g_calls.end(), switched);
    if (c.command != IDM_BROWSE) {
      EXPECT_EQ(state_.scrollOriginX, switched ? 0 : 40);
    }
  }
  grid_->cellEditor = nullptr;
}

TEST_F(GridCommands, ShowDataTogglesTheDataAndInDesignTheBrowseBitAndACrosstabsPainting) {
  mmBaseWin editor(RECT{});
  grid_->window = nullptr;
  state_.modeWord = kViewModeDesign | kViewModeBrowse | kViewModeGrid;
  state_.displayFlags = 0;
  EXPECT_EQ(Command(IDM_SHOW_DATA), 1);
  EXPECT_EQ(state_.displayFlags & kViewNoDataInDesign, kViewNoDataInDesign);
  // Hiding the data in design drops the browse bit from the mode word, and showing it again brings
  // the bit back; the design and grid bits stay.
  EXPECT_EQ(state_.modeWord, kViewModeDesign | kViewModeGrid);
  EXPECT_EQ(grid_->flags & kGridPaintingSuspended, 0) << "a worksheet keeps painting";
  // A crosstab showing its data again paints again.
  delete grid_->axisParts[0];
  grid_->axisParts[0] = new CompositeAxisPart;
  columnHeader_->axis = grid_->axisParts[0];
  // Set by hand, since hiding the data of the worksheet above did not set it. Otherwise the next
  // command would have nothing to clear and the check would prove nothing.
  grid_->flags = static_cast<WORD>(grid_->flags | kGridPaintingSuspended);
  EXPECT_EQ(Command(IDM_SHOW_DATA_ALT), 1);
  EXPECT_EQ(state_.displayFlags & kViewNoDataInDesign, 0);
  EXPECT_EQ(state_.modeWord, kViewModeDesign | kViewModeBrowse | kViewModeGrid);
  EXPECT_EQ(grid_->flags & kGridPaintingSuspended, 0);
  EXPECT_EQ(Command(IDM_SHOW_DATA), 1);
  EXPECT_NE(grid_->flags & kGridPaintingSuspended, 0) << "its data hidden, it is not painted";
  // An edit that will not end changes nothing.
  grid_->cellEditor = &editor;
  g_endEditAnswer = 0;
  EXPECT_EQ(Command(IDM_SHOW_DATA), 1);
  // The flag is still set from the command before. Had this one gone through, the toggle would
  // have cleared it.
  EXPECT_EQ(state_.displayFlags & kViewNoDataInDesign, kViewNoDataInDesign);
  grid_->cellEditor = nullptr;
}

TEST_F(GridCommands, TheKeyboardGoesToTheCellsEditorUnlessItIsAListBox) {
  struct Case {
    const char* name;
    bool editing;
    int kind;
    bool editorHasWindow;
    // The window the keyboard should go to; null means the focus is not moved.
    HWND focus;
  };
  const Case cases[] = {
      {"no cell edited: the grid's window", false, kEditorEdit, false, kGridWindow},
      {"an edit control", true, kEditorEdit, true, kEditorWindow},
      {"a combo box", true, kEditorCombo, true, kEditorWindow},
      {"a popup list, which has no window", true, kEditorPopupList, false, nullptr},
      {"a list box keeps the focus where it is", true, kEditorListBox, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set even for an editor without a window, because the kind double reports no editor at all
    // while this is null.
    g_editor = c.editing ? kEditorWindow : nullptr;
    g_editorKind = c.kind;
    // An editor without a window of its own still counts as an edit.
    const GridViewCalls* kept = nullptr;
    // Declared outside the condition, so that it lives as long as it is installed, up to the end
    // of this round.
    GridViewCalls windowless = kDoubles;
    if (c.editing && !c.editorHasWindow) {
      // Now the window is null while the kind still says that a cell is edited, which is how a
      // popup list looks to the grid.
      windowless.editorWindow = [](Grid*) -> HWND { return nullptr; };
      kept = SetGridViewCalls(&windowless);
    }
    EXPECT_EQ(GridFocusTarget(grid_), c.focus);
    EXPECT_EQ(Message(WM_SETFOCUS, 0), 0) << "the view window goes on with it";
    if (kept != nullptr) SetGridViewCalls(kept);
  }
  g_editor = nullptr;
  // The program's own answer: the kind of the in-place editor over the cell, none without one.
  SetGridViewCalls(nullptr);
  EXPECT_EQ(DefaultGridViewCalls().editorKind(grid_), kNoCellEditor);
  // A plain child window, which is not an in-place editor and so has no kind to tell; the answer
  // falls back to an edit control.
  ChildWin other(nullptr, RECT{}, 0);
  grid_->cellEditor = &other;
  EXPECT_EQ(DefaultGridViewCalls().editorKind(grid_), kEditorEdit) << "an editor of no kind of its own";
  grid_->cellEditor = nullptr;
  SetGridViewCalls(&kDoubles);
}

TEST_F(GridCommands, TheMessagesAnswerAsTheirTableSays) {
  EXPECT_EQ(Message(WM_ERASEBKGND, 0), 1);
  // The edit window's colours only with a cell editor; its brush taken once by the window.
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(Message(WM_CTLCOLOR, reinterpret_cast<WPARAM>(dc)), 0);
  EXPECT_EQ(TakeGridEditorBrush(), nullptr);
  ChildWin editor(nullptr, RECT{}, 0);
  grid_->cellEditor = &editor;
  EXPECT_EQ(Message(WM_CTLCOLOR, reinterpret_cast<WPARAM>(dc)), 1);
  EXPECT_NE(TakeGridEditorBrush(), nullptr);
  // The first call took the brush away with it, so a second one finds none until the colours are
  // asked for again.
  EXPECT_EQ(TakeGridEditorBrush(), nullptr);
  grid_->cellEditor = nullptr;
  DeleteDC(dc);
  // A table change goes on to the current object.
  g_calls.clear();
  // The two parameters travel unchanged: 3 arrives as the flags and 9 as the last argument.
  EXPECT_EQ(Message(kGridTableChanged, 3, 9), 1);
  EXPECT_EQ(g_calls, (Calls{"object 60 3 9"}));
  // Delete only while Clear is enabled.
  g_clearEnabled = FALSE;
  EXPECT_EQ(Message(WM_KEYDOWN, VK_DELETE), 0);
  // Painting suspended and resumed (the view's own flag is its window's: none here).
  grid_->window = nullptr;
  // With this message 0 suspends the painting and 1 resumes it.
  EXPECT_EQ(Message(kGridSuspendPainting, 0), 1);
  EXPECT_NE(grid_->flags & kGridPaintingSuspended, 0);
  EXPECT_EQ(Message(kGridSuspendPainting, 1), 1);
  EXPECT_EQ(grid_->flags & kGridPaintingSuspended, 0);
  grid_->window = kGridWindow;
  // The selection-shown word and the grid's two further objects.
  grid_->ownedObjects[0] = new RTablePart;
  // 4 | 3 is 7: the two low bits are split off, which leaves 4 as the word. With both set the
  // further objects are kept. The next message is 1, which leaves the word 0 and, with one low bit
  // alone, empties the first slot.
  EXPECT_EQ(Message(kGridShowSelection, 4 | 3), 1);
  EXPECT_EQ(grid_->selectionShown, 4);
  EXPECT_NE(grid_->ownedObjects[0], nullptr) << "kept with both low bits";
  EXPECT_EQ(Message(kGridShowSelection, 1), 1);
  EXPECT_EQ(grid_->selectionShown, 0);
  EXPECT_EQ(grid_->ownedObjects[0], nullptr);
  // Tab and Enter move the current cell; Enter in find mode is the Enter command to the grid.
  const PartPosition column = At(0, 0);
  const PartPosition row = At(1, 0);
  // The move starts from the pane's own position, so it has to stand on a cell: from column 0, row
  // 0, Tab is expected to ask for column 1 in the same row.
  AssignItemPair(&data_->position, &column, &row);
  grid_->activePane = data_;
  grid_->moves.clear();
  EXPECT_EQ(Message(WM_CHAR, 9), 1);
  ASSERT_EQ(grid_->moves.size(), 1U);
  EXPECT_EQ(grid_->moves[0].column, 1);
  EXPECT_EQ(grid_->moves[0].row, 0);
  // Enter steps inside the selection: with only the current cell selected it stays.
  EXPECT_EQ(Message(WM_CHAR, 13), 1);
  EXPECT_EQ(grid_->moves.size(), 1U);
  state_.modeWord = kViewModeFind | kViewModeGrid;
  g_calls.clear();
  EXPECT_EQ(Message(WM_CHAR, 13), 1);
  // 273 is WM_COMMAND again, this time sent to the grid's own window and not to the frame, and no
  // cell move is added.
  EXPECT_EQ(g_calls, (Calls{"send grid 273 3403"}));
  EXPECT_EQ(grid_->moves.size(), 1U);
}

// Field names and measures of the drop's fields: 11 "Alpha", 12 "Beta"; 13 is no field.
class DropFieldNames : public NoFieldServices {
 public:
  // An empty text and the length 0 are how a field that does not exist is told from one that does,
  // which is what id 13 relies on.
  int FormatFieldReference(DocumentData*, DWORD fieldId, LPSTR out, WORD) override {
    const char* name = fieldId == 11 ? "Alpha" : fieldId == 12 ? "Beta" : "";
    std::strcpy(out, name);
    return static_cast<int>(std::strlen(name));
  }
};
// Fixed measures that make the widths easy to work out, whatever fonts the machine has: "Alpha" is
// 5 letters of 100 and 6 pixels of 15, so 590 twips, and "Beta" is 400 and 90, so 490.
class HundredTwipsALetter : public PartMeasures {
 public:
  int PixelTwips() override { return 15; }
  DWORD TextWidth(const RTextStyle&, LPCSTR text) override {
    return 100 * static_cast<DWORD>(std::strlen(text));
  }
};

TEST_F(GridCommands, FieldsDroppedOnAColumnHeaderBecomeColumnsOfTheirNamesWidth) {
  DropFieldNames names;
  HundredTwipsALetter measures;
  FieldServices* previousNames = SetFieldServices(&names);
  PartMeasures* previousMeasures = SetPartMeasures(&measures);
  state_.view = reinterpret_cast<HANDLE>(0x10);
  const auto columns = [&] {
    std::vector<std::string> out;
    const auto* part = static_cast<const RTablePart*>(grid_->axisParts[0]);
    for (POSITION at = part->items.GetHeadPosition(); at != nullptr;) {
      const auto* column = static_cast<const TableColumn*>(part->items.GetNext(at));
      out.push_back(std::string(column->title) + " " + std::to_string(column->Size()));
    }
    return out;
  };
  // ResetColumns takes its widths from the same Twips function, so the three old columns match at
  // any screen resolution.
  const std::string width = std::to_string(Twips(gridtest::kColumnPixels));
  const std::string name = "Name " + width;
  const std::string city = "City " + width;
  const std::string phone = "Phone " + width;
  const struct {
    const char* name;
    // The fields are taken from the last to the first, each landing before the one placed earlier:
    // 12 and then 11 give Alpha, Beta. With 13 between them the walk stops after 12, and 11 is not
    // reached.
    std::vector<DWORD> fields;
    WORD mode;
    WPARAM kind;
    LONG answer;
    std::vector<std::string> after;
  } cases[] = {
      {"two fields over City: before it, in their order, 6 pixels wider than their names",
       {11, 12},
       kViewModeBrowse,
       kFieldDropInsert,
       1,
       {name, "Alpha " + std::to_string(500 + 90), "Beta " + std::to_string(400 + 90), city, phone}},
      {"a field that is gone ends the walk (taken from the last)",
       {11, 13, 12},
       kViewModeBrowse,
       kFieldDropInsert,
       1,
       {name, "Beta " + std::to_string(400 + 90), city, phone}},
      {"in design nothing", {11, 12}, kViewModeDesign, kFieldDropInsert, 0, {name, city, phone}},
      {"another drop kind only shows the place", {11, 12}, kViewModeBrowse, 1, 1, {name, city, phone}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The columns a former case added go away here. The positions the header holds belong to the
    // items just deleted, so its first visible column is made anew and the remembered hit is
    // deleted and cleared.
    ResetColumns();
    ShowFrom(columnHeader_, 0);
    delete columnHeader_->hitItem;
    columnHeader_->hitItem = nullptr;
    state_.modeWord = static_cast<WORD>(c.mode | kViewModeGrid);
    // Over City's left third in the grid window: the header lies at x 30.
    const GridFieldDrop drop{kFieldDropRecord, c.fields.data(), static_cast<int>(c.fields.size()), {160, 11}};
    EXPECT_EQ(Message(kGridFieldsDropped, c.kind, reinterpret_cast<LPARAM>(&drop)), c.answer);
    EXPECT_EQ(columns(), c.after);
    // The drop state is back at 0 after each case, whether columns were added, the place was
    // merely shown or the drop was refused.
    EXPECT_EQ(grid_->dropState, 0);
  }
  // Without a current view nothing.
  SetCurrentViewState(nullptr);
  const DWORD field = 11;
  const GridFieldDrop drop{kFieldDropRecord, &field, 1, {160, 11}};
  EXPECT_EQ(Message(kGridFieldsDropped, kFieldDropInsert, reinterpret_cast<LPARAM>(&drop)), 0);
  SetCurrentViewState(&state_);
  state_.view = nullptr;
  // Both helpers are locals of this test and TearDown does not know of them, so they have to be
  // taken out before it returns.
  SetPartMeasures(previousMeasures);
  SetFieldServices(previousNames);
}

}  // namespace
