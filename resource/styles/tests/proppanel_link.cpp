// The properties panel link against a stand-in of the component that records the commands it gets
// and sends the requests a panel would: page sets, slot properties, the text-buffer rule, reloads
// after a set, a chart suspending the panel, the preconditions, the settings file and the panel data.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "datamgr/documents/objectmessages.h"
#include "datamgr/records/viewstate.h"
#include "resource/styles/captionlist.h"
#include "resource/styles/propertyids.h"
#include "resource/styles/proppanel.h"
#include "resource/styles/proppanelslots.h"
#include "resource/styles/proppanelvalueslots.h"
#include "resource/styles/propselection.h"
#include "user.h"
#include "utils/components.h"

namespace {

constexpr char kPanelFile[] = "orxibx02.dll";
// Any value but -1 would do, because Register takes -1 to mean that there is no client yet.
constexpr LRESULT kDoubleClient = 7;

struct Command {
  WORD command;
  LPARAM argument;
};
// An argument may be the address of a request on the caller's stack, so it must not be followed
// once the call has returned. The tests count the commands and look at the windows made instead.
std::vector<Command> g_commands;
// Set at registration and not cleared between tests, so it can still hold the callback from an
// earlier one. That does no harm, because Register hands over the same HandlePropPanelQuery each
// time.
PanelHostCallback g_callback = nullptr;
// SetUp does not empty this list; a test that indexes it has to clear it first.
std::vector<HWND> g_controls;

// Records the command before acting on it, so a command answered with 0 is counted too.
LRESULT DoubleEntry(WORD command, LPARAM argument) {
  g_commands.push_back({command, argument});
  switch (command) {
    case kPanelRegister:
      // Copies the callback out at once: the registration is a local of Register and is gone after
      // the call.
      g_callback = reinterpret_cast<const PanelRegistration*>(argument)->callback;
      return kDoubleClient;
    case kPanelOpen:
      return 1;
    case kPanelMakeControl: {
      const auto* request = reinterpret_cast<const PanelControlRequest*>(argument);
      // Makes a real child window, so that a test can read back the size the link asked for.
      HWND control = CreateWindow("STATIC", "", WS_CHILD, request->x, request->y, request->width,
                                  request->height, request->parent, nullptr, nullptr, nullptr);
      g_controls.push_back(control);
      return reinterpret_cast<LRESULT>(control);
    }
    case kPanelRemoveControl:
      DestroyWindow(reinterpret_cast<HWND>(argument));
      return 1;
    default:
      return 0;
  }
}

// Offers the entry under ordinal 1 and nothing under any other, which a caller sees as a null
// entry.
ComponentEntry DoubleLookup(WORD ordinal) {
  return ordinal == 1 ? reinterpret_cast<ComponentEntry>(&DoubleEntry) : nullptr;
}

int CountOf(WORD command) {
  int n = 0;
  for (const Command& c : g_commands) n += c.command == command ? 1 : 0;
  return n;
}

// What the link asked of the view windows.
struct HostLog {
  int closed = 0;
  int updates = 0;
  BOOL lastKeepUndo = FALSE;
  int objectChanges = 0;
  int viewChanges = 0;
  // This and the frame are inputs rather than records: a test sets them to choose what the host
  // functions answer.
  BOOL designAccess = TRUE;
  HWND frame = nullptr;
} g_log;

// Several selected objects take this setter: it doubles the panel state as a line-width change does.
int DoublingSetter(WORD, PropQuery* query) {
  // The doubled state is what tells the link that the panel must be reloaded. A setter that leaves
  // the state alone causes no reload, as the end of ASetInStateTwoReloadsThePanelOnce shows.
  GetPropPanelLink().state *= 2;
  query->status = kQueryAnswered;
  return 0;
}

// The objects of the page: a rectangle, a chart and a text object.
std::vector<std::pair<WORD, LPARAM>> g_chartMessages;
LRESULT RectangleHandler(ViewObjectEntry*, WORD message, DWORD, LPARAM) {
  return message == kObjectGetKind ? kObjectKindRectangle : 0;
}
LRESULT ChartHandler(ViewObjectEntry*, WORD message, DWORD, LPARAM parameter) {
  if (message == kObjectGetKind) return kObjectKindChart;
  // The question about the kind is answered above and not recorded, so a test can count what the
  // link sends the chart beyond it.
  g_chartMessages.emplace_back(message, parameter);
  return 0;
}
LRESULT TextHandler(ViewObjectEntry*, WORD message, DWORD, LPARAM parameter) {
  if (message == kObjectGetKind) return kObjectKindText;
  // Agrees to this one command, which lets browse text in the third object take the panel. The
  // rectangle answers 0 to the same question and is refused.
  return message == kObjectCommandState && parameter == 5056 ? 1 : 0;
}

// The link, the host, the slots and the current view are global to the program, so SetUp installs
// them and TearDown puts them back. The two must stay a matching pair that can run more than once,
// because the test of the preconditions calls them again for each of its cases.
class PanelLink : public ::testing::Test {
 public:
  void SetUp() override {
    g_commands.clear();
    g_chartMessages.clear();
    g_log = HostLog{};
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "VelqPanelLinkFrame";
    // The result is not looked at: from the second SetUp on the class already exists, the call
    // fails, and the window is made from the class registered first.
    RegisterClass(&wc);
    frame_ = CreateWindow("VelqPanelLinkFrame", "", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                          nullptr, nullptr);
    g_log.frame = frame_;
    // The hiding comes before the registration. Hiding the name afterwards takes the double away
    // as well, which WithoutTheComponentEverySlotCallAnswersNothing relies on.
    SetBuiltinComponentHidden(kPanelFile, true);
    RegisterBuiltinComponent(kPanelFile, DoubleLookup, nullptr, false);

    PropPanelHost host;
    // These lambdas capture nothing, so whatever they report or answer goes through g_log or the
    // link itself.
    host.mainFrame = [] { return g_log.frame; };
    host.registerPanel = [] { return Register(); };
    host.closePanel = [] {
      ++g_log.closed;
      // The state is closed as soon as this returns. A link that suspends the panel for a chart
      // therefore has to set kPanelSuspended after calling it.
      GetPropPanelLink().state = kPanelClosed;
    };
    // Records the call and leaves the state alone, so a state found back at kPanelOpenState was
    // put there by the link.
    host.updateSelection = [](BOOL, BOOL keepUndo) {
      ++g_log.updates;
      g_log.lastKeepUndo = keepUndo;
    };
    host.designAccess = [](HWND) { return g_log.designAccess; };
    host.objectChanged = [] { ++g_log.objectChanges; };
    host.viewChanged = [](int) { ++g_log.viewChanges; };
    SetPropPanelHost(&host);
    InstallPropPanelFrontEnds();

    // Selections count objects from 1: index 1 is the rectangle in entries_[0], 2 the chart and 3
    // the text. Index 4 is the first one past the table.
    entries_[0].handler = RectangleHandler;
    entries_[1].handler = ChartHandler;
    entries_[2].handler = TextHandler;
    page_.entries = entries_;
    page_.capacity = page_.count = 3;
    view_ = std::make_unique<ViewRecord>();
    view_->kindFlags = kViewForm;
    view_->pages = &page_;
    view_->pageCount = 1;
    view_->currentPage = 1;
    state_ = std::make_unique<ViewState>();
    state_->modeWord = kViewModeDesign;
    // The records current before the test are kept, so that TearDown can put them back before
    // view_ and state_ are destroyed.
    previousView_ = SetCurrentViewRecord(view_.get());
    previousState_ = SetCurrentViewState(state_.get());
    Select(kPropSelView, 0);
  }

  void TearDown() override {
    // Goes over every slot, used or not, since releasing a free one just answers 0. This comes
    // first, while the library is still loaded and the frame that owns the controls still exists.
    for (int slot = 0; slot < kPropPanelSlots; ++slot) ReleasePropPanelSlot(slot);
    for (int slot = 0; slot < kPropPanelExtraSlots; ++slot) ReleasePropPanelExtraSlot(slot);
    PropPanelLink& link = GetPropPanelLink();
    // The library handle is in the link, so it must be freed before the next line resets the link.
    FreeComponentLibrary(link.library);
    link = PropPanelLink{};
    FreePropPanelData();
    SetPropPanelHost(nullptr);
    SetPropPanelSlots(nullptr);
    SetCaptionListPanel(nullptr);
    TrackedPropSelection() = PropPanelSelection{};
    SetCurrentViewRecord(previousView_);
    SetCurrentViewState(previousState_);
    SetBuiltinComponentHidden(kPanelFile, false);
    // The frame goes last, as the slot controls and the hidden lists are its children.
    DestroyWindow(frame_);
  }

  // The view windows' registration, as far as the link needs it: the component loaded and told
  // command 0.
  static BOOL Register() {
    // May be called again at any time: a loaded library is not loaded twice, and a client other
    // than -1 is not registered twice.
    PropPanelLink& link = GetPropPanelLink();
    if (!IsLoadedModule(link.library)) link.library = LoadComponentLibrary(kComponentPropTile);
    if (!IsLoadedModule(link.library)) return FALSE;
    if (link.client == -1) {
      PanelRegistration registration{g_log.frame, HandlePropPanelQuery, {}};
      link.client = SendPropPanelCommand(kPanelRegister, reinterpret_cast<LPARAM>(&registration));
      InitPropPanelData();
    }
    return link.client != -1;
  }

  // Sets the open state by hand and sends no kPanelOpen, so the command list holds no open
  // command. The ASSERT leaves just this helper if registration fails; the test itself goes on.
  void Open() {
    ASSERT_TRUE(Register());
    GetPropPanelLink().state = kPanelOpenState;
    GetPropPanelLink().openHandle = 1;
  }

  void Select(WORD kind, WORD index) {
    PropPanelSelection& s = TrackedPropSelection();
    s.viewWindow = frame_;
    s.viewState = state_.get();
    // This is a copy. A test that changes modeWord later leaves the tracked mode as it was until
    // it calls Select again.
    s.viewMode = state_->modeWord;
    s.viewRecord = view_.get();
    s.kind = kind;
    s.index = index;
  }

  // Asks through the registered callback if there is one and directly otherwise; both ways end in
  // HandlePropPanelQuery. The two spare words are filled with known values to show that the answer
  // leaves them alone.
  static WORD LayoutKey() {
    PanelLayoutRequest request{};
    request.spare[0] = 0x1111;
    request.spare[1] = 0x2222;
    EXPECT_EQ(
        g_callback ? g_callback(0, 0, kPanelWhichLayout, &request) : HandlePropPanelQuery(0, 0, 7, &request),
        1);
    EXPECT_EQ(request.tableId, 32399);
    EXPECT_EQ(request.spare[0], 0x1111) << "words 2 and 3 stay as they are";
    EXPECT_EQ(request.spare[1], 0x2222);
    return request.key;
  }

  // The status passed in tells what is asked, for instance kQueryAsksList, and is overwritten with
  // the outcome. The query comes back by value so that a test can read its status, length and
  // number. The last member of the initialiser is the number, which a set uses for the new value.
  static PropQuery Get(WORD property, WORD status = 0, BYTE* buffer = nullptr, WORD length = 0) {
    PropQuery query{property, length, status, buffer, 0};
    EXPECT_EQ(HandlePropPanelQuery(0, 0, kPanelGetValue, &query), 1);
    return query;
  }

  // The cases of the preconditions spoil these.
  HWND frame_ = nullptr;
  ViewObjectEntry entries_[3] = {};
  ViewObjectTable page_{};
  std::unique_ptr<ViewRecord> view_;
  std::unique_ptr<ViewState> state_;
  ViewRecord* previousView_ = nullptr;
  ViewState* previousState_ = nullptr;
};

TEST_F(PanelLink, TheLayoutAskedIsThePageSetOfTheSelection) {
  EXPECT_EQ(LayoutKey(), 100) << "nothing selected in a form in design";
  state_->modeWord = kViewModeBrowse;
  EXPECT_EQ(LayoutKey(), 10) << "a form in browse has no panel";
  state_->modeWord = kViewModeDesign;
  // The panel is not open here, so the chart just yields the key for no panel; the suspending is
  // tested with an open one.
  Select(kPropSelObject, 2);
  EXPECT_EQ(LayoutKey(), 10) << "a chart answers the page without a panel";
  view_->kindFlags = kViewReport;
  Select(kPropSelView, 0);
  EXPECT_EQ(LayoutKey(), 101);
}

TEST_F(PanelLink, NothingIsAnsweredUnlessEveryPreconditionHolds) {
  struct Case {
    const char* what;
    // A plain function pointer cannot carry a captured this, so each case gets the fixture as its
    // argument.
    void (*spoil)(PanelLink* t);
  } cases[] = {
      {"find mode", [](PanelLink* t) { t->state_->modeWord = kViewModeDesign | kViewModeFind; }},
      {"entry order", [](PanelLink* t) { t->state_->modeWord = kViewModeDesign | kViewModeEntryOrder; }},
      {"another view is current", [](PanelLink*) { SetCurrentViewRecord(nullptr); }},
      {"no current view state", [](PanelLink*) { SetCurrentViewState(nullptr); }},
      {"no tracked window", [](PanelLink*) { TrackedPropSelection().viewWindow = nullptr; }},
      {"an index past the table", [](PanelLink* t) { t->Select(kPropSelObject, 4); }},
      {"an entry without a handler",
       [](PanelLink* t) {
         t->entries_[0].handler = nullptr;
         t->Select(kPropSelObject, 1);
       }},
      {"the design is locked", [](PanelLink*) { g_log.designAccess = FALSE; }},
      {"browse text the object refuses",
       [](PanelLink* t) {
         t->state_->modeWord = kViewModeBrowse;
         t->Select(kPropSelText, 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case spoils one thing in a fresh fixture. Without this, the damage of one case would
    // make the next pass for the wrong reason.
    TearDown();
    SetUp();
    c.spoil(this);
    // The page set key is still answered when a precondition fails, with the key for no panel.
    // Other properties are reported as not applicable, with the number 0.
    const PropQuery key = Get(kPropPageSetKey);
    EXPECT_EQ(key.status, kQueryAnswered);
    EXPECT_EQ(key.number, kPageSetNoPanel);
    const PropQuery other = Get(770);
    EXPECT_EQ(other.status, kQueryNotApplicable);
    EXPECT_EQ(other.number, 0);
    // The set goes in marked as answered, so finding it not applicable afterwards shows that the
    // link refused it.
    PropQuery set{770, 0, kQueryAnswered, nullptr, 5};
    SetSelectionProperty(0, &set);
    EXPECT_EQ(set.status, kQueryNotApplicable);
    EXPECT_EQ(g_log.objectChanges + g_log.viewChanges, 0);
  }
  // Browse text that takes the panel is answered even with the design locked.
  state_->modeWord = kViewModeBrowse;
  g_log.designAccess = FALSE;
  Select(kPropSelText, 3);
  EXPECT_TRUE(PropPanelSelectionAnswers());
}

TEST_F(PanelLink, SlotPropertiesAnswerTheSlotsSignExtended) {
  ASSERT_TRUE(InitPropPanelData());
  // A slot holds 16 bits and the answer is wider: 0xFFF0 is 65520, which read as signed is 65520 -
  // 65536 = -16.
  GetPropPanelData()->slots.value[5] = 0xFFF0;
  GetPropPanelData()->extraSlots.value[2] = 3;
  // Properties from 2000 name the slots and those from 2100 the extra slots, so 2005 is slot 5 and
  // 2102 is extra slot 2.
  PropQuery q = Get(2005);
  EXPECT_EQ(q.status, kQueryAnswered);
  EXPECT_EQ(q.number, -16);
  q = Get(2010);
  EXPECT_EQ(q.status, kQueryAnswered);
  EXPECT_EQ(q.number, 0) << "slot 10 is never made";
  q = Get(2102);
  EXPECT_EQ(q.status, kQueryAnswered);
  EXPECT_EQ(q.number, 3);
  PropQuery fixed{8, 0, 0, nullptr, 0};
  HandlePropPanelQuery(0, 0, kPanelAskFixed, &fixed);
  EXPECT_EQ(fixed.number, 255);
}

TEST_F(PanelLink, ATextAnswerNeverRunsPastTheBufferGiven) {
  Open();
  Select(kPropSelSeveral, 2);
  // Asking without a buffer is how a caller learns the length it needs.
  PropQuery q = Get(kPropSettingsFor, kQueryAsksList);
  ASSERT_EQ(q.status, kQueryNoBuffer);
  const WORD needed = q.length;
  ASSERT_GT(needed, 2);
  // The 8 bytes past the needed length keep the value 0xCC unless something writes beyond the end.
  std::vector<BYTE> buffer(needed + 8, 0xCC);
  // One byte short is the closest length that must be refused, and it must be refused whole, not
  // cut off.
  q = Get(kPropSettingsFor, kQueryAsksList, buffer.data(), static_cast<WORD>(needed - 1));
  EXPECT_EQ(q.status, kQueryTooSmall);
  EXPECT_EQ(q.length, needed);
  EXPECT_EQ(buffer[0], 0xCC) << "nothing written into a buffer too small";
  q = Get(kPropSettingsFor, kQueryAsksList, buffer.data(), needed);
  EXPECT_EQ(q.status, kQueryAnswered);
  EXPECT_EQ(buffer[needed], 0xCC) << "nothing past the length given";
  EXPECT_STREQ(reinterpret_cast<const char*>(buffer.data() + kPanelListHeader), "Multiple objects");
}

TEST_F(PanelLink, ASetInStateTwoReloadsThePanelOnce) {
  Open();
  Select(kPropSelSeveral, 2);
  ASSERT_TRUE(InitPropPanelData());
  GetPropPanelData()->setter = DoublingSetter;
  PropQuery set{768, 0, kQueryAnswered, nullptr, 3};
  HandlePropPanelQuery(0, 0, kPanelSetValue, &set);
  EXPECT_EQ(GetPropPanelLink().state, kPanelOpenState);
  EXPECT_EQ(g_log.updates, 1);
  EXPECT_TRUE(g_log.lastKeepUndo) << "the undo copy is not taken again";
  EXPECT_EQ(g_log.objectChanges, 1) << "the set ends with its finish routine";
  // The first set put the state back to open, so the setter doubles it again and a second reload
  // follows.
  HandlePropPanelQuery(0, 0, kPanelSetValue, &set);
  EXPECT_EQ(g_log.updates, 2);
  // A set that changes nothing shown does not reload.
  GetPropPanelData()->setter = [](WORD, PropQuery* q) {
    q->status = kQueryAnswered;
    return 0;
  };
  HandlePropPanelQuery(0, 0, kPanelSetValue, &set);
  EXPECT_EQ(g_log.updates, 2);
}

TEST_F(PanelLink, AMixedSetAsksTheFrameToRedisplayFirst) {
  Open();
  Select(kPropSelObject, 1);
  PropQuery set{1025, 0, kQueryMixed, nullptr, 129};
  SetSelectionProperty(0, &set);
  MSG msg{};
  // PeekMessage finds the command because it was posted to the frame's queue; a sent message would
  // not be there.
  ASSERT_TRUE(PeekMessage(&msg, frame_, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 1540u);
  EXPECT_EQ(msg.lParam, 1);
  EXPECT_EQ(g_log.objectChanges, 1);
}

TEST_F(PanelLink, AChartSelectedWhileOpenSuspendsThePanelAndIsActivated) {
  Open();
  Select(kPropSelObject, 2);
  EXPECT_EQ(LayoutKey(), kPageSetNoPanel);
  EXPECT_EQ(g_log.closed, 1);
  EXPECT_EQ(GetPropPanelLink().state, kPanelSuspended);
  EXPECT_EQ(GetPropPanelLink().suspendedIndex, 2);
  EXPECT_EQ(GetPropPanelLink().suspendedView, view_.get());
  // One message besides the question about its kind: the click that activates the chart.
  ASSERT_EQ(g_chartMessages.size(), 1u);
  EXPECT_EQ(g_chartMessages[0].first, kObjectClick);
  EXPECT_EQ(g_chartMessages[0].second, 1);
  // Asked again while suspended: nothing more happens.
  LayoutKey();
  EXPECT_EQ(g_log.closed, 1);
  EXPECT_EQ(g_chartMessages.size(), 1u);
}

TEST_F(PanelLink, RequestsZeroToFourDoWhatTheHostPromises) {
  Open();
  HandlePropPanelQuery(0, 0, kPanelAsksClose, nullptr);
  EXPECT_EQ(g_log.closed, 1);
  // The close above left the state closed, so it is opened again to show that the drop closes it
  // by itself.
  GetPropPanelLink().state = kPanelOpenState;
  HandlePropPanelQuery(0, 0, kPanelDropped, nullptr);
  EXPECT_EQ(GetPropPanelLink().client, -1);
  EXPECT_EQ(GetPropPanelLink().openHandle, 0);
  EXPECT_EQ(GetPropPanelLink().state, kPanelClosed);
  // The settings file's name only into a buffer it fits.
  char small[12];
  std::memset(small, 'x', sizeof small);
  PanelTextRequest text{small, sizeof small};
  HandlePropPanelQuery(0, 0, kPanelAsksSettingsFile, &text);
  EXPECT_EQ(small[0], 'x');
  char room[13] = "";
  text = PanelTextRequest{room, sizeof room};
  HandlePropPanelQuery(0, 0, kPanelAsksSettingsFile, &text);
  EXPECT_STREQ(room, "VELQUIST.INI");
  // A request the link does not know is still answered with 1.
  EXPECT_EQ(HandlePropPanelQuery(0, 0, 9, nullptr), 1);
}

TEST_F(PanelLink, ValueSlotsTakeTenAndTheExtraSlotsFive) {
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(OpenPropPanelWindow(frame_, static_cast<WORD>(600 + i), {4, 4}, {40, 20}), i);
  EXPECT_EQ(OpenPropPanelWindow(frame_, 700, {4, 4}, {40, 20}), -1) << "ten in use";
  // Ten and not eleven: the refused call made no control.
  EXPECT_EQ(CountOf(kPanelMakeControl), 10);
  EXPECT_EQ(SetPropPanelSlotValue(3, 129), 129);
  EXPECT_EQ(GetPropPanelSlotValue(3), 129);
  PropQuery q = Get(2003);
  EXPECT_EQ(q.number, 129);
  // The panel's change of a slot reaches its owner.
  PropQuery set{2003, 0, kQueryAnswered, nullptr, 50};
  HandlePropPanelQuery(0, 0, kPanelSetValue, &set);
  EXPECT_EQ(GetPropPanelSlotValue(3), 50);
  MSG msg{};
  ASSERT_TRUE(PeekMessage(&msg, frame_, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 603u);
  EXPECT_EQ(ReleasePropPanelSlot(3), 1);
  EXPECT_EQ(GetPropPanelSlotValue(3), 0) << "a released slot reads 0";
  EXPECT_EQ(ReleasePropPanelSlot(3), 0);
  // The slot released above is handed out again, and not a new number after the last.
  EXPECT_EQ(OpenPropPanelWindow(frame_, 710, {4, 4}, {40, 20}), 3) << "the first free slot";

  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(OpenPropPanelChoiceWindow(frame_, static_cast<WORD>(800 + i), {0, 0}, {1, 1}), i);
  EXPECT_EQ(OpenPropPanelChoiceWindow(frame_, 805, {0, 0}, {1, 1}), -1) << "extra slot 5 is never made";
  EXPECT_EQ(GetPropPanelExtraSlotValue(5), 0);
  EXPECT_EQ(SetPropPanelExtraSlotValue(5, 2), 0);
  EXPECT_EQ(ReleasePropPanelExtraSlot(5), 0);
}

TEST_F(PanelLink, SlotControlsAreMadeFromTheirLayoutsAndTheExtraOnesAtTheirFixedSize) {
  // Controls from earlier tests may still be listed, and the indexes below count from the first
  // one made here.
  g_controls.clear();
  EXPECT_EQ(OpenPropPanelWindow(frame_, 600, {10, 12}, {40, 20}), 0);
  EXPECT_EQ(OpenPropPanelChoiceWindow(frame_, 601, {30, 32}, {1, 1}), 0);
  ASSERT_EQ(g_controls.size(), 2u);
  // The requests lived on the link's stack: what they asked is seen in the controls made.
  RECT r;
  GetClientRect(g_controls[0], &r);
  EXPECT_EQ(r.right, 40);
  EXPECT_EQ(r.bottom, 20);
  GetClientRect(g_controls[1], &r);
  // The size passed was 1 by 1; a control of an extra slot ignores it and is 80 by 18.
  EXPECT_EQ(r.right, 80);
  EXPECT_EQ(r.bottom, 18);
  // Each made control was shown and read right away.
  EXPECT_EQ(CountOf(kPanelShowControl), 2);
  EXPECT_EQ(CountOf(kPanelReadControl), 2);
}

TEST_F(PanelLink, WithoutTheComponentEverySlotCallAnswersNothing) {
  // The component and its stand-in both hidden.
  SetBuiltinComponentHidden(kPanelFile, true);
  // Answers any message box with OK, so that a report about the component that cannot be loaded
  // does not wait for a user.
  UserSetMessageBoxHook([](HWND, LPCSTR, LPCSTR, UINT) { return IDOK; });
  EXPECT_EQ(OpenPropPanelWindow(frame_, 600, {0, 0}, {10, 10}), -1);
  EXPECT_EQ(OpenPropPanelChoiceWindow(frame_, 600, {0, 0}, {10, 10}), -1);
  EXPECT_EQ(GetPropPanelSlotValue(0), 0);
  EXPECT_EQ(SetPropPanelSlotValue(0, 5), 0);
  EXPECT_EQ(ReleasePropPanelSlot(0), 0);
  // Starts as a value other than null, so that finding null shows the call cleared it.
  PanelEntryProc entry = reinterpret_cast<PanelEntryProc>(1);
  EXPECT_FALSE(GetPropPanelEntry(1, &entry));
  EXPECT_EQ(entry, nullptr);
  EXPECT_EQ(SendPropPanelCommand(kPanelOpen, 0), 0);
  EXPECT_TRUE(g_commands.empty()) << "nothing is called";
  // The hook is global and would answer the boxes of later tests too.
  UserSetMessageBoxHook(nullptr);
}

TEST_F(PanelLink, ThePanelDataIsMadePieceByPieceAndFreedOnce) {
  // Without a frame the hidden lists have no parent, so the first call makes the font and leaves
  // them out. The second call, with a frame, adds them to the same block.
  g_log.frame = nullptr;
  ASSERT_TRUE(InitPropPanelData());
  PropPanelData* data = GetPropPanelData();
  ASSERT_NE(data, nullptr);
  EXPECT_NE(data->font, nullptr);
  EXPECT_EQ(data->lists[0], nullptr) << "no frame yet: no hidden lists";
  g_log.frame = frame_;
  ASSERT_TRUE(InitPropPanelData());
  EXPECT_EQ(GetPropPanelData(), data) << "one block for the run";
  for (int i = 0; i < kPanelHiddenLists; ++i) {
    ASSERT_NE(data->lists[i], nullptr);
    EXPECT_EQ(GetParent(data->lists[i]), frame_);
    EXPECT_EQ(GetDlgCtrlID(data->lists[i]), kPanelListIds[i]);
    EXPECT_FALSE(IsWindowVisible(data->lists[i]));
  }
  LOGFONT font{};
  GetObject(data->font, sizeof font, &font);
  EXPECT_STREQ(font.lfFaceName, "Helv");
  FreePropPanelData();
  EXPECT_EQ(GetPropPanelData(), nullptr);
  // Freeing again with nothing there must change nothing, since TearDown frees once more after
  // this test.
  FreePropPanelData();
  EXPECT_EQ(GetPropPanelData(), nullptr);
}

}  // namespace
