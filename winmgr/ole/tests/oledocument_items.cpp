// The served documents and views on headless document records, played from the container's side:
// their lives and counts, their interfaces, their names in the running object table, what the
// container is told and when, their extents, and everything answering 0 while OLE does not run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/documentparts.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "kernel.h"
#include "ole.h"
#include "platform/components/velqstui/velqstui.h"
#include "user.h"
#include "utils/handlelist.h"
#include "winmgr/commands/documentparts.h"
#include "winmgr/frame/tests/testhome.h"
#include "winmgr/ole/applicationobject.h"
#include "winmgr/ole/oledocument.h"
#include "winmgr/ole/oleserver.h"
#include "winmgr/ole/viewobjects.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/servedviewmeasure.h"

namespace {

// The saved byte of a document read from, or written to, a file of its own.
constexpr BYTE kSavedOwnFile = 1;
// An interface id that the query test expects documents and views alike to refuse.
constexpr IID kRandomIid = {0x6D1F2A44, 0x93B1, 0x4C07, {0x8E, 0x21, 0x5A, 0x0B, 0x77, 0x3C, 0xD4, 0x19}};

// What the container side saw, one word per event, in order.
std::vector<std::string> g_events;

// The container's client site and advise sink in one: each call noted.
class Container final : public IOleClientSite, public IAdviseSink {
 public:
  // The name goes in front of each noted word, so several containers can share g_events: "form"
  // notes "form hidden", an empty name just "hidden".
  explicit Container(std::string name) : m_name(std::move(name)) {}
  // No further interface is offered, so an item has to work with the site and sink pointers it was
  // handed.
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // Counting is all these two do. The containers live on the test's stack, and a count back at 1
  // shows that the items have let go of everything they held.
  ULONG AddRef() override { return ++count; }
  ULONG Release() override { return --count; }
  HRESULT SaveObject() override { return Note("save"); }
  HRESULT GetMoniker(DWORD, DWORD, IMoniker** moniker) override {
    *moniker = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetContainer(IUnknown** container) override {
    *container = nullptr;
    return E_NOTIMPL;
  }
  HRESULT ShowObject() override { return Note("show object"); }
  HRESULT OnShowWindow(BOOL shown) override { return Note(shown ? "shown" : "hidden"); }
  HRESULT RequestNewObjectLayout() override { return E_NOTIMPL; }
  void OnDataChange(const FORMATETC*, const STGMEDIUM*) override { Note("data"); }
  // Leaves no word, so the expected event lists say nothing about view changes.
  void OnViewChange(DWORD, LONG) override {}
  void OnRename(IMoniker* moniker) override { Note("rename " + MonikerDisplayName(moniker)); }
  void OnSave() override { Note("saved"); }
  void OnClose() override { Note("closed"); }

  ULONG count = 1;

 private:
  // Answers S_OK so the methods above can return it directly; the sink methods, which return
  // nothing, drop it.
  HRESULT Note(const std::string& what) {
    g_events.push_back(m_name.empty() ? what : m_name + " " + what);
    return S_OK;
  }
  std::string m_name;
};

// Asks an object for an interface and hands the caller the reference that came with it, to be
// released by the caller. Interface must be the type that iid stands for, since the cast from
// void* checks nothing. A refused query fails the test but still returns, with whatever the object
// left in answer.
template <class Interface>
Interface* Ask(IUnknown* object, REFIID iid) {
  void* answer = nullptr;
  EXPECT_EQ(object->QueryInterface(iid, &answer), S_OK);
  return static_cast<Interface*>(answer);
}

// A zeroed view record of the kind and name, as a view window's would be.
HANDLE NewViewRecord(WORD kind, const char* name) {
  // The block belongs to the caller. Attach puts it in views_, which TearDown frees.
  HANDLE block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(ViewRecord));
  ViewRecord* record = LockViewRecord(block);
  record->kindFlags = kind;
  // Cuts a long name to the field, its closing zero included.
  lstrcpyn(record->name, name, sizeof record->name);
  UnlockViewRecord(block);
  return block;
}

// Starts the OLE server for each test and takes it down again, checking that no served object and
// no running name is left. Documents and view records made through Open and Attach are freed by
// the fixture; a test that closes a document itself must do so through Close.
class OleDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallWindowDocumentParts();
    // Starts from 0 so the tests can compare the count with exact numbers.
    ServerObjectCount = 0;
    g_events.clear();
    ASSERT_EQ(StartOleServer(), S_OK);
  }
  void TearDown() override {
    // Documents go before the view records, because freeing a document closes its view objects,
    // which still refer to those records. Both go while the server still runs.
    for (DocumentData* d : documents_) FreeDocumentData(d, TRUE);
    for (HANDLE view : views_) GlobalFree(view);
    // This and the next line put back what single tests change, so a test that stops early at a
    // failed ASSERT does not pass its setting on to the next one.
    SetFailingServerPartForTest(-1);
    SetServedViewMeasure(&MeasureServedView);
    StopOleServer();
    SetOleBuildVersionForTest(0);
    SetDocumentParts(nullptr);
    // An item reference that a test forgot to release shows up here, as the object would still be
    // counted.
    EXPECT_EQ(ServerObjectCount, 0);
    EXPECT_TRUE(RunningMonikerNames().empty());
  }
  // A document record as the reader leaves it: from its own file (saved) or untitled.
  DocumentData* Open(const char* path, bool ownFile = true) {
    // With the server running, this also makes the document's OLE object; its name enters the
    // running object table only with the saved notice below.
    DocumentData* d = NewDocumentData(path, 0);
    EXPECT_NE(d, nullptr);
    documents_.push_back(d);
    if (ownFile) {
      d->saved = kSavedOwnFile;
      NotifyOleDocSaved(d);
    }
    return d;
  }
  void Close(DocumentData* d) {
    // Taken off the list first, so TearDown does not free the same record again.
    std::erase(documents_, d);
    FreeDocumentData(d, TRUE);
  }
  // A view record attached to the document as a view window's is.
  HANDLE Attach(DocumentData* d, WORD kind, const char* name) {
    HANDLE view = NewViewRecord(kind, name);
    // Noted before attaching, so the block is freed even if the attach fails. It also outlives
    // Close, which frees only the document.
    views_.push_back(view);
    EXPECT_EQ(AttachOleView(d, view), 0);
    return view;
  }
  // Finds the document's OLE object in the application's list. The pointer carries no reference of
  // its own, so it must not be released and is good only while the object lives; the same goes for
  // Layout.
  static OleDocument* File(DocumentData* d) { return FindOleDocument(d, GetOleDocList(ApplicationObject)); }
  static ViewObject* Layout(DocumentData* d, HANDLE view) { return File(d)->FindLayout(view); }
  // The item's OLE-object part, with the container as its site and advise sink on both holders.
  static IOleObject* Connect(IUnknown* item, Container* container, DWORD dataAdvf) {
    // This reference is what Connect returns, and the caller has to release it.
    auto* object = Ask<IOleObject>(item, IID_IOleObject);
    EXPECT_EQ(object->SetClientSite(container), S_OK);
    // The connection numbers are dropped and nothing is unadvised later: the tests rely on the
    // item letting the container go when it closes.
    DWORD connection = 0;
    EXPECT_EQ(object->Advise(container, &connection), S_OK);
    auto* data = Ask<IDataObject>(item, IID_IDataObject);
    FORMATETC format{0, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    // ADVF_NODATA asks for the notice without the data, which is all the container notes. A caller
    // adds ADVF_DATAONSTOP through dataAdvf to be told of the final change as well.
    EXPECT_EQ(data->DAdvise(&format, dataAdvf | ADVF_NODATA, container, &connection), S_OK);
    data->Release();
    return object;
  }

  std::vector<DocumentData*> documents_;
  std::vector<HANDLE> views_;
};

TEST_F(OleDocumentTest, FilesLayoutsAndTheServerObjectCountFollowEveryOpeningAndClosing) {
  DocumentData* first = Open("/data/A.VLQ");
  DocumentData* second = Open("/data/B.VLQ");
  FilesCollection* files = GetOleDocList(ApplicationObject);
  ASSERT_EQ(files->documents.size(), 2u);
  EXPECT_EQ(ServerObjectCount, 2);
  // The record keeps a pointer to the OleDocumentObject base, so the found object is converted to
  // that base before the two are compared.
  EXPECT_EQ(first->oleDocument, static_cast<OleDocumentObject*>(File(first)));
  HANDLE form = Attach(first, kViewForm, "Form 1");
  HANDLE report = Attach(first, kViewReport, "Report 1");
  EXPECT_EQ(File(first)->Layouts()->views.size(), 2u);
  // Two documents and two views make 4; the detached form brings it to 3.
  EXPECT_EQ(ServerObjectCount, 4);
  DetachOleView(first, form);
  EXPECT_EQ(File(first)->Layouts()->views.size(), 1u);
  EXPECT_EQ(Layout(first, form), nullptr);
  EXPECT_EQ(ServerObjectCount, 3);
  // A view object a container still holds outlives its window and answers as one without a view.
  ViewObject* held = Layout(first, report);
  // This extra reference is what keeps the view object alive through the Close below.
  held->AddRef();
  Close(first);
  EXPECT_EQ(files->documents.size(), 1u);
  // Of the three objects before the close only the first document's is gone; the second document
  // and the held view still count, until the release below leaves 1.
  EXPECT_EQ(ServerObjectCount, 2);
  EXPECT_EQ(held->View(), nullptr);
  EXPECT_EQ(held->Document(), nullptr);
  SIZEL size{};
  EXPECT_EQ(held->GetExtent(DVASPECT_CONTENT, &size), S_OK);
  // With its view gone the object still answers S_OK, with the fixed extent in place of a measured
  // one.
  EXPECT_EQ(size.cx, kViewlessExtent);
  held->Release();
  EXPECT_EQ(ServerObjectCount, 1);
  Close(second);
  EXPECT_TRUE(files->documents.empty());
  EXPECT_EQ(ServerObjectCount, 0);
}

TEST_F(OleDocumentTest, ClosingADocumentClosesEachViewObjectBeforeItself) {
  DocumentData* d = Open("/data/A.VLQ");
  HANDLE form = Attach(d, kViewForm, "Form 1");
  HANDLE letter = Attach(d, kViewFormLetter, "Letter 1");
  Container formSite("form");
  Container letterSite("letter");
  Container documentSite("document");
  // Each item gets a container of its own, so the names in the events tell which item spoke. Flags
  // of 0 mean that no final data change is asked for, which is why no "data" appears in the
  // expected order.
  IOleObject* parts[] = {Connect(Layout(d, form), &formSite, 0), Connect(Layout(d, letter), &letterSite, 0),
                         Connect(File(d), &documentSite, 0)};
  // The test's references go first, so that only the items' own parts are left for the close to
  // undo.
  for (IOleObject* part : parts) part->Release();
  g_events.clear();
  Close(d);
  const std::vector<std::string> expected = {"form hidden",   "form closed",     "letter hidden",
                                             "letter closed", "document hidden", "document closed"};
  EXPECT_EQ(g_events, expected);
  // The holders and sites were let go.
  EXPECT_EQ(formSite.count, 1u);
  // The 1 is the count a Container is built with, so both the site and the two sinks have been
  // released.
  EXPECT_EQ(documentSite.count, 1u);
}

TEST_F(OleDocumentTest, ClosingAnEmbeddedItemAsksForASaveHidesSendsTheFinalDataOnceAndCloses) {
  DocumentData* d = Open("/data/A.VLQ");
  // A save request reaches the container only for a modified document; with 0 here the "save"
  // below would be missing.
  d->modified = 1;
  Container container("");
  Container other("other");
  // ADVF_DATAONSTOP is what brings the one "data" at the close.
  IOleObject* object = Connect(File(d), &container, ADVF_DATAONSTOP);
  // A second data sink that did not ask for the final change does not get it.
  auto* data = Ask<IDataObject>(File(d), IID_IDataObject);
  FORMATETC format{0, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  DWORD connection = 0;
  ASSERT_EQ(data->DAdvise(&format, ADVF_NODATA, &other, &connection), S_OK);
  data->Release();
  object->Release();
  File(d)->CloseItem();
  // The order matters to a container: it is asked to save while the item can still be stored, gets
  // the last data before the end, and hears "closed" last. No word begins with "other", since that
  // sink left out ADVF_DATAONSTOP.
  EXPECT_EQ(g_events, (std::vector<std::string>{"save", "hidden", "data", "closed"}));
  // A cookie of 0 means that the item is no longer entered in the running object table.
  EXPECT_EQ(File(d)->RunningCookie(), 0u);
  EXPECT_TRUE(RunningMonikerNames().empty());
  // A second close does nothing.
  g_events.clear();
  // The document record is still open here and is freed by TearDown, so its object has to bear
  // being closed more than once.
  File(d)->CloseItem();
  EXPECT_TRUE(g_events.empty());
  EXPECT_EQ(container.count, 1u);
  EXPECT_EQ(other.count, 1u);
}

TEST_F(OleDocumentTest, EachNotificationReachesItsHolderOrSiteAndAMissingOneDoesNothing) {
  DocumentData* d = Open("/data/A.VLQ");
  OleDocument* file = File(d);
  // Before any interface part is asked for, there is nobody to tell.
  for (WORD code = 0; code <= kNotifyFinalDataChange; ++code) SendOleNotification(code, file);
  // A null item is accepted and ignored.
  SendOleNotification(kNotifySaved, nullptr);
  EXPECT_TRUE(g_events.empty());
  Container container("");
  // Without ADVF_DATAONSTOP the kNotifyFinalDataChange case would note nothing.
  IOleObject* object = Connect(file, &container, ADVF_DATAONSTOP);
  struct Case {
    WORD code;
    BYTE modified;
    std::vector<std::string> seen;
  };
  // Only the save request looks at the modified byte, so it comes twice: with 1 it notes "save",
  // with 0 nothing. Code 9 belongs to no notice and is ignored.
  const Case cases[] = {
      {kNotifySaved, 0, {"saved"}},
      {kNotifyClosed, 0, {"closed"}},
      {kNotifyRenamed, 0, {"rename /data/A.VLQ"}},
      {kNotifySaveRequest, 1, {"save"}},
      {kNotifySaveRequest, 0, {}},
      {kNotifyDataChanged, 0, {"data"}},
      {kNotifyWindowShown, 0, {"shown"}},
      {kNotifyWindowHidden, 0, {"hidden"}},
      {kNotifyShowObject, 0, {"show object"}},
      {kNotifyFinalDataChange, 0, {"data"}},
      {9, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    d->modified = c.modified;
    g_events.clear();
    SendOleNotification(c.code, file);
    EXPECT_EQ(g_events, c.seen);
  }
  // A view shown inside the document tells the document's container.
  HANDLE form = Attach(d, kViewForm, "Form 1");
  // The form has no site of its own here. With the document as its outer item, its show request
  // goes to the document's container.
  Layout(d, form)->SetOuterItem(file);
  g_events.clear();
  SendOleNotification(kNotifyShowObject, Layout(d, form));
  EXPECT_EQ(g_events, (std::vector<std::string>{"show object"}));
  object->Release();
  // The container is let go of before it goes.
  Close(d);
  EXPECT_EQ(container.count, 1u);
}

TEST_F(OleDocumentTest, ChangesAreToldOnlyWhenNotBusyAndASaveNeededAsksOnlyForReceivedData) {
  DocumentData* d = Open("/data/A.VLQ");
  // Needed for the "save" case, since an unmodified document's save request is dropped.
  d->modified = 1;
  Container container("");
  IOleObject* object = Connect(File(d), &container, 0);
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*call)(DocumentData*);
    bool busy;
    bool received;
    std::vector<std::string> seen;
  };
  // Being busy holds back the changed and save needed notices but not the data changed one. A
  // FALSE flag also silences the changed notice. Save needed asks for a save only when the
  // document holds received data, and then the save comes before the data notice.
  const Case cases[] = {
      {"changed", [](DocumentData* x) { NotifyOleDocChanged(x, TRUE); }, false, false, {"data"}},
      {"changed, no flag", [](DocumentData* x) { NotifyOleDocChanged(x, FALSE); }, false, false, {}},
      {"changed, busy", [](DocumentData* x) { NotifyOleDocChanged(x, TRUE); }, true, false, {}},
      {"data changed, busy", [](DocumentData* x) { NotifyOleDocDataChanged(x); }, true, false, {"data"}},
      {"save needed", [](DocumentData* x) { NotifyOleDocSaveNeeded(x, TRUE); }, false, false, {"data"}},
      {"save needed, received",
       [](DocumentData* x) { NotifyOleDocSaveNeeded(x, TRUE); },
       false,
       true,
       {"save", "data"}},
      {"save needed, busy", [](DocumentData* x) { NotifyOleDocSaveNeeded(x, TRUE); }, true, true, {}},
  };
  // Only whether receivedData is null matters here, so the block's contents are left unset.
  HGLOBAL received = GlobalAlloc(GMEM_MOVEABLE, 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.busy) File(d)->SetStateFlags(kItemBusy);
    File(d)->receivedData = c.received ? received : nullptr;
    g_events.clear();
    c.call(d);
    EXPECT_EQ(g_events, c.seen);
    // A notice must leave the busy bit as it found it, set or clear. This is read before the next
    // line clears the bit for the following case.
    EXPECT_EQ((File(d)->StateFlags() & kItemBusy) != 0, c.busy) << "busy is as it was";
    File(d)->ClearStateFlags(kItemBusy);
  }
  // The block is the test's own, so the document has to forget the handle before it is freed.
  File(d)->receivedData = nullptr;
  GlobalFree(received);
  object->Release();
  Close(d);
  EXPECT_EQ(container.count, 1u);
}

std::vector<WPARAM> g_frameCommands;
// Swallows commands instead of running them, so a verb shows only which command it sent.
LRESULT CALLBACK CommandFrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND) {
    g_frameCommands.push_back(wParam);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST_F(OleDocumentTest, TheRecordVerbsSendTheirCommandsAndTellTheContainersOnce) {
  DocumentData* d = Open("/data/A.VLQ");
  HANDLE view = Attach(d, 0x10, "Form 1");
  Container container("view");
  // A word from this container would read "view data". The cases expect a plain "data", so they
  // also show that the notice goes to the document's container and not to the view's.
  IOleObject* object = Connect(Layout(d, view), &container, 0);
  // The changed data is told to the document's containers.
  Container fileContainer("");
  IOleObject* file = Connect(File(d), &fileContainer, 0);
  WNDCLASS wc{};
  wc.lpfnWndProc = CommandFrameProc;
  wc.lpszClassName = "VelqVerbFrame";
  RegisterClass(&wc);
  HWND frame =
      CreateWindow("VelqVerbFrame", "", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(frame, nullptr);
  // The main frame, the current document and the current view state are globals. Their old values
  // are kept here and put back at the end, because state lives only as long as this test.
  HWND savedFrame = MainFrameWindow;
  MainFrameWindow = frame;
  DocumentData* savedDocument = SetCurrentDocument(d);
  ViewState state{};
  state.document = d;
  state.view = view;
  ViewState* savedState = SetCurrentViewState(&state);
  struct Case {
    LONG verb;
    HRESULT answer;
    std::vector<WPARAM> commands;
  };
  // Verbs 1 to 4 send 4408 plus the verb, but 5 sends 4404, so the command cannot be computed from
  // the verb. 0x10001 has 1 in its low word and is still refused, which shows that the whole
  // number is compared. The negative verb gets a different error from the unknown positive ones.
  const Case cases[] = {{1, S_OK, {4409}},           {2, S_OK, {4410}},  {3, S_OK, {4411}},
                        {4, S_OK, {4412}},           {5, S_OK, {4404}},  {6, kInvalidVerb, {}},
                        {0x10001, kInvalidVerb, {}}, {-1, E_NOTIMPL, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.verb);
    g_frameCommands.clear();
    g_events.clear();
    // The command is looked for as soon as the call returns, with no message loop in between, so
    // the frame must have handled it by then.
    EXPECT_EQ(object->DoVerb(c.verb, nullptr, nullptr, 0, nullptr, nullptr), c.answer);
    EXPECT_EQ(g_frameCommands, c.commands);
    // Builds one "data" for a verb that sent a command, and an empty list for a refused one.
    EXPECT_EQ(g_events, std::vector<std::string>(c.commands.size(), "data")) << "one change told a verb";
  }
  g_frameCommands.clear();
  EXPECT_EQ(Layout(d, view)->DoObjectVerb(0), kInvalidVerb);
  EXPECT_TRUE(g_frameCommands.empty());
  // Any pointer other than null will do: the check below shows that the failed request cleared it.
  void* item = &state;
  EXPECT_EQ(Layout(d, view)->GetItemObject("Form 1", 0, IID_IUnknown, &item), E_FAIL);
  EXPECT_EQ(item, nullptr);
  // Puts the globals back before the window is destroyed and the document closed, so neither goes
  // while still current.
  SetCurrentViewState(savedState);
  SetCurrentDocument(savedDocument);
  MainFrameWindow = savedFrame;
  DestroyWindow(frame);
  file->Release();
  object->Release();
  Close(d);
}

// What the view objects asked of the view windows, one word per request, in order.
std::vector<std::string> g_viewRequests;
// What the fake assistant answers, and the document flags it saw while it ran.
BOOL g_assistantDone = FALSE;
// Copied during the assistant's run, because the reading mark is gone again by the time OpenObject
// returns.
WORD g_flagsWhileAssisting = 0;
ViewState* g_paneState = nullptr;

// Plays the assistant: notes the view kind it was started for and answers what the test set, TRUE
// for done and FALSE for cancelled.
BOOL FakeAssistant(DocumentData* document, WORD kind) {
  g_viewRequests.push_back("assistant " + std::to_string(kind));
  g_flagsWhileAssisting = document->flags;
  return g_assistantDone;
}
// The pane takes the view, as the view windows' switch does.
void FakeShowInPane(HANDLE view) {
  ViewRecord* record = LockViewRecord(view);
  g_viewRequests.push_back(std::string("pane ") + record->name);
  UnlockViewRecord(view);
  // Set only while a ViewObjectHostTest runs. Moving the state to the new view lets later calls
  // see it as the current one.
  if (g_paneState != nullptr) g_paneState->view = view;
}
// Only notes the name. Unlike the pane function it does not move the current view.
void FakeSwitch(LPCSTR name) {
  g_viewRequests.push_back(std::string("switch ") + name);
}

// Notes WM_CLOSE and answers it itself. DefWindowProc would destroy the window, which TearDown
// still has to do.
LRESULT CALLBACK ClosingViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CLOSE) {
    g_viewRequests.emplace_back("WM_CLOSE");
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// A document with two views, a view window current on the first, and the fake view windows.
class ViewObjectHostTest : public OleDocumentTest {
 protected:
  void SetUp() override {
    // The base comes first, because the documents and views opened below need the running server.
    OleDocumentTest::SetUp();
    OleViewHost host;
    host.runViewAssistant = &FakeAssistant;
    host.showInCurrentPane = &FakeShowInPane;
    host.switchToNamedView = &FakeSwitch;
    SetOleViewHost(host);
    // The globals outlive a test, so the requests and the assistant's answer are reset for each
    // one.
    g_viewRequests.clear();
    g_assistantDone = FALSE;
    d_ = Open("/data/A.VLQ");
    first_ = Attach(d_, 0x10, "Form 1");
    second_ = Attach(d_, 0x20, "Report 1");
    WNDCLASS wc{};
    wc.lpfnWndProc = ClosingViewProc;
    wc.lpszClassName = "VelqServedViewWindow";
    RegisterClass(&wc);
    window_ = CreateWindow("VelqServedViewWindow", "", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                           nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    state_.document = d_;
    state_.view = first_;
    state_.window = window_;
    // Points into this fixture, so TearDown has to clear it before the fixture goes.
    g_paneState = &state_;
    savedState_ = SetCurrentViewState(&state_);
    savedDocument_ = SetCurrentDocument(d_);
    savedPane_ = CurrentViewWindow;
    CurrentViewWindow = window_;
  }
  void TearDown() override {
    // The globals go back first, while the window and the document they refer to still exist. The
    // base then frees the document and the views.
    CurrentViewWindow = savedPane_;
    SetCurrentDocument(savedDocument_);
    SetCurrentViewState(savedState_);
    g_paneState = nullptr;
    DestroyWindow(window_);
    SetOleViewHost(OleViewHost{});
    OleDocumentTest::TearDown();
  }
  // The messages waiting for the window, dispatched.
  static void Pump() {
    // Takes every message waiting for this thread, not just the window's, and stops when the queue
    // is empty.
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  }

  DocumentData* d_ = nullptr;
  HANDLE first_ = nullptr;
  HANDLE second_ = nullptr;
  HWND window_ = nullptr;
  ViewState state_{};
  ViewState* savedState_ = nullptr;
  DocumentData* savedDocument_ = nullptr;
  HWND savedPane_ = nullptr;
};

TEST_F(ViewObjectHostTest, OpeningANewEmbeddedViewRunsItsAssistantAndDoneLeavesItLoaded) {
  ViewObject* layout = Layout(d_, second_);
  // Sets kItemLoadSucceeded on the document, so that the check below shows OpenObject taking it
  // off the document and putting it on the view.
  SetStateBit0(File(d_));
  g_assistantDone = TRUE;
  EXPECT_EQ(layout->OpenObject(), 1);
  // 32 is the 0x20 the second view was attached with: the assistant gets the view's kind.
  EXPECT_EQ(g_viewRequests, (std::vector<std::string>{"assistant 32"}));
  EXPECT_NE(g_flagsWhileAssisting & kDocBeingRead, 0) << "the document is marked while the assistant runs";
  EXPECT_EQ(d_->flags & kDocBeingRead, 0);
  EXPECT_EQ(layout->StateFlags() & (kItemLoadSucceeded | kItemLoaded | kItemInvalid),
            kItemLoadSucceeded | kItemLoaded);
  EXPECT_EQ(File(d_)->StateFlags() & kItemLoadSucceeded, 0);
  // A wrongly posted WM_CLOSE would still be waiting in the queue. Without this the count below
  // could not notice it.
  Pump();
  EXPECT_EQ(g_viewRequests.size(), 1u) << "nothing closed";
}

TEST_F(ViewObjectHostTest, ACancelledAssistantLeavesTheObjectInvalidAndClosesTheViewWindow) {
  ViewObject* layout = Layout(d_, first_);
  // Both load bits are set beforehand, so the cancelled run must actively clear them and leave
  // kItemInvalid alone of the three.
  SetStateBit0(layout);
  SetStateBit3(layout);
  EXPECT_EQ(layout->OpenObject(), 0);
  EXPECT_EQ(d_->flags & kDocBeingRead, 0);
  EXPECT_EQ(layout->StateFlags() & (kItemLoadSucceeded | kItemLoaded | kItemInvalid), kItemInvalid);
  EXPECT_EQ(g_viewRequests, (std::vector<std::string>{"assistant 16"})) << "posted, not sent";
  Pump();
  EXPECT_EQ(g_viewRequests, (std::vector<std::string>{"assistant 16", "WM_CLOSE"}));

  // Without a document object nothing is opened, nothing runs and nothing closes.
  g_viewRequests.clear();
  // A view object with neither Layouts nor document object: OpenObject fails before the assistant
  // would run, yet still marks the object invalid.
  ViewObject* alone = CreateViewObject(first_, nullptr, nullptr);
  ASSERT_NE(alone, nullptr);
  EXPECT_EQ(alone->OpenObject(), 0);
  EXPECT_EQ(alone->StateFlags() & kItemInvalid, kItemInvalid);
  Pump();
  EXPECT_TRUE(g_viewRequests.empty());
  alone->Release();
}

TEST_F(ViewObjectHostTest, ActivatingSwitchesThePaneOnlyToAnotherViewAndShowingKeepsItCurrent) {
  // The view already shown asks for nothing, another view asks for the pane, and without a current
  // view window even another view asks for nothing.
  const struct {
    HANDLE view;
    bool withPane;
    std::vector<std::string> requests;
  } cases[] = {
      {first_, true, {}},
      {second_, true, {"pane Report 1"}},
      {second_, false, {}},
  };
  for (const auto& c : cases) {
    g_viewRequests.clear();
    // The fake pane function moves the current view, so each case starts again from the first one.
    state_.view = first_;
    CurrentViewWindow = c.withPane ? window_ : nullptr;
    Layout(d_, c.view)->ActivateObject();
    EXPECT_EQ(g_viewRequests, c.requests);
  }
  CurrentViewWindow = window_;

  // The document object made current again, the view switched to, and back to it after the show.
  DocumentData* other = Open("/data/B.VLQ");
  SetCurrentDocument(other);
  g_viewRequests.clear();
  state_.view = first_;
  // Showing first makes the object's document current, then takes the pane to its view, then
  // switches to that view by name.
  Layout(d_, second_)->ShowObject();
  EXPECT_EQ(GetCurrentDocumentData(), d_);
  EXPECT_EQ(g_viewRequests, (std::vector<std::string>{"pane Report 1", "switch Report 1"}));

  // Without Layouts or document object neither does anything.
  g_viewRequests.clear();
  // The show above made d_ current. Setting the other document again lets the check below tell
  // that the lone object left it alone.
  SetCurrentDocument(other);
  ViewObject* alone = CreateViewObject(second_, nullptr, nullptr);
  ASSERT_NE(alone, nullptr);
  alone->ActivateObject();
  alone->ShowObject();
  EXPECT_TRUE(g_viewRequests.empty());
  EXPECT_EQ(GetCurrentDocumentData(), other);
  alone->Release();
  SetCurrentDocument(d_);
}

TEST_F(OleDocumentTest, AViewHandsTheDocumentsValuesOnAndWithoutADocumentAnswersUnexpected) {
  DocumentData* d = Open("/data/A.VLQ");
  HANDLE view = Attach(d, 0x10, "Form 1");
  ViewObject* layout = Layout(d, view);
  // The search starts with the object itself and goes on to its document; a class found in neither
  // gives null.
  EXPECT_EQ(layout->FindParentOfClass("layout"), layout);
  EXPECT_EQ(layout->FindParentOfClass("File"), static_cast<AutomationObject*>(File(d)));
  EXPECT_EQ(layout->FindParentOfClass("Chart"), nullptr);
  EXPECT_EQ(layout->SetDocumentLong(0x12345), S_OK);
  EXPECT_EQ(layout->GetDocumentLong(), 0x12345);
  // Read on the document object: 1 before the view's setter and 9 after it, so the value set
  // through the view has landed in the document.
  EXPECT_EQ(File(d)->DocumentWord(), 1);
  EXPECT_EQ(layout->SetDocumentWord(9), S_OK);
  EXPECT_EQ(File(d)->DocumentWord(), 9);
  EXPECT_EQ(layout->GetDocumentFlag(), 0);
  EXPECT_EQ(layout->SetDocumentFlag(3), S_OK);
  EXPECT_EQ(layout->GetDocumentFlag(), 3);
  // A view with a document passes on the document's own answer, here E_FAIL. The lone object's
  // E_UNEXPECTED further down therefore means that there was nobody to ask.
  EXPECT_EQ(layout->DocumentRequest(1, 2, 3), E_FAIL);
  EXPECT_EQ(layout->DocumentNotice(), S_OK);
  EXPECT_EQ(layout->DocumentQuery(), 0);

  // A view object without Layouts or document object: every operation handed on is refused.
  ViewObject* alone = CreateViewObject(view, nullptr, nullptr);
  ASSERT_NE(alone, nullptr);
  EXPECT_EQ(alone->SetDocumentLong(1), E_UNEXPECTED);
  // Values and errors come back through the same result, so a missing document shows only as
  // E_UNEXPECTED in place of the value.
  EXPECT_EQ(alone->GetDocumentLong(), E_UNEXPECTED);
  EXPECT_EQ(alone->SetDocumentWord(1), E_UNEXPECTED);
  EXPECT_EQ(alone->SetDocumentFlag(1), E_UNEXPECTED);
  EXPECT_EQ(alone->GetDocumentFlag(), E_UNEXPECTED);
  EXPECT_EQ(alone->DocumentRequest(1, 2, 3), E_UNEXPECTED);
  EXPECT_EQ(alone->DocumentNotice(), E_UNEXPECTED);
  EXPECT_EQ(alone->DocumentQuery(), E_UNEXPECTED);
  alone->Release();
  Close(d);
}

TEST_F(OleDocumentTest, QueryInterfaceGivesEachPartOnceAndRefusesWhatIsNotServed) {
  DocumentData* d = Open("/data/A.VLQ");
  HANDLE form = Attach(d, kViewForm, "Form 1");
  struct Case {
    const IID* iid;
    bool document;
    bool view;
  };
  // Documents and views share the first nine. The file, name parsing and container interfaces
  // belong to the document alone, and the last two ids to neither.
  const Case cases[] = {
      {&IID_IUnknown, true, true},
      {&IID_IDispatch, true, true},
      {&IID_IPersist, true, true},
      {&IID_IPersistStorage, true, true},
      {&IID_IDataObject, true, true},
      {&IID_IOleObject, true, true},
      {&IID_IOleWindow, true, true},
      {&IID_IOleInPlaceObject, true, true},
      {&IID_IOleInPlaceActiveObject, true, true},
      {&IID_IPersistFile, true, false},
      {&IID_IParseDisplayName, true, false},
      {&IID_IOleContainer, true, false},
      {&IID_IOleItemContainer, true, false},
      {&kRandomIid, false, false},
      {&IID_IClassFactory, false, false},
  };
  IUnknown* items[] = {File(d), Layout(d, form)};
  for (int which = 0; which < 2; ++which) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.iid->Data1);
      const bool served = which == 0 ? c.document : c.view;
      void* first = nullptr;
      void* second = nullptr;
      // Each interface is asked for twice, to compare the two pointers. Each successful query adds
      // a reference, which the end of the loop gives back.
      EXPECT_EQ(items[which]->QueryInterface(*c.iid, &first), served ? S_OK : E_NOINTERFACE);
      EXPECT_EQ(items[which]->QueryInterface(*c.iid, &second), served ? S_OK : E_NOINTERFACE);
      EXPECT_EQ(first, second) << "each part is made once and kept";
      EXPECT_EQ(first != nullptr, served);
      if (!served) continue;
      // Every part answers the item's own identity.
      auto* part = static_cast<IUnknown*>(first);
      IUnknown* identity = Ask<IUnknown>(part, IID_IUnknown);
      // COM tells objects apart by their IUnknown, so a part that answered with its own pointer
      // would look like a different object to a container.
      EXPECT_EQ(identity, items[which]);
      identity->Release();
      part->Release();
      static_cast<IUnknown*>(second)->Release();
    }
  }
  // The item container names the document's views by their names.
  auto* container = Ask<IOleItemContainer>(File(d), IID_IOleItemContainer);
  void* view = nullptr;
  // "form 1" finds the view named "Form 1", so case is ignored in item names.
  EXPECT_EQ(container->GetObject("form 1", 0, nullptr, IID_IUnknown, &view), S_OK);
  EXPECT_EQ(view, static_cast<IUnknown*>(Layout(d, form)));
  static_cast<IUnknown*>(view)->Release();
  EXPECT_EQ(container->GetObject("Form 2", 0, nullptr, IID_IUnknown, &view), E_FAIL);
  EXPECT_EQ(container->IsRunning("Form 1"), S_OK);
  container->Release();
}

TEST_F(OleDocumentTest, APartThatCannotBeMadeFailsTheRequestAndLeavesNothingHalfMade) {
  DocumentData* d = Open("/data/A.VLQ");
  HANDLE form = Attach(d, kViewForm, "Form 1");
  // The casts give both items one type, which the braced list needs.
  for (ServerItem* item : {static_cast<ServerItem*>(File(d)), static_cast<ServerItem*>(Layout(d, form))}) {
    // Lets each of the five parts fail in turn. Whichever it is, the request must fail as a whole
    // and the item must keep no parts, so that a later request can start afresh.
    for (int part = 0; part < 5; ++part) {
      SCOPED_TRACE(part);
      SetFailingServerPartForTest(part);
      // A junk value, there only so that the null check below proves something.
      void* answer = reinterpret_cast<void*>(1);
      EXPECT_EQ(item->QueryInterface(IID_IDataObject, &answer), E_OUTOFMEMORY);
      EXPECT_EQ(answer, nullptr);
      EXPECT_EQ(item->Interfaces(), nullptr);
    }
    // With -1 no part fails. The same item then serves the request, so the earlier failures left
    // no lasting mark.
    SetFailingServerPartForTest(-1);
    auto* object = Ask<IOleObject>(item, IID_IOleObject);
    EXPECT_NE(item->Interfaces(), nullptr);
    object->Release();
  }
}

TEST_F(OleDocumentTest, TheDocumentAndItsViewsRunUnderTheFilesNameAndMoveWithARename) {
  DocumentData* d = Open("/data/A.VLQ");
  EXPECT_EQ(RunningMonikerNames(), std::vector<std::string>{"/data/A.VLQ"});
  Attach(d, kViewForm, "Form 1");
  Attach(d, kViewReport, "Report 1");
  // A view runs under its file's name, an exclamation mark and its own name.
  EXPECT_EQ(RunningMonikerNames(),
            (std::vector<std::string>{"/data/A.VLQ", "/data/A.VLQ!Form 1", "/data/A.VLQ!Report 1"}));
  Container container("");
  IOleObject* object = Connect(File(d), &container, 0);
  // The running object table hands out the document under its file's name.
  IRunningObjectTable* table = nullptr;
  ASSERT_EQ(GetRunningObjectTable(0, &table), S_OK);
  IMoniker* name = nullptr;
  ASSERT_EQ(CreateFileMoniker("/data/A.VLQ", &name), S_OK);
  IUnknown* running = nullptr;
  // The table hands out a reference of its own, which is released after the comparison.
  ASSERT_EQ(table->GetObject(name, &running), S_OK);
  EXPECT_EQ(running, static_cast<IUnknown*>(File(d)));
  running->Release();
  name->Release();

  // The new path alone is not what is tested: the saved notice that follows moves the entries in
  // the running table, those of the attached views included.
  ASSERT_EQ(SetDocumentPath(d, "/data/B.VLQ"), 0);
  g_events.clear();
  NotifyOleDocSaved(d);
  EXPECT_EQ(RunningMonikerNames(),
            (std::vector<std::string>{"/data/B.VLQ", "/data/B.VLQ!Form 1", "/data/B.VLQ!Report 1"}));
  // The container hears of the new name before it hears of the save.
  EXPECT_EQ(g_events, (std::vector<std::string>{"rename /data/B.VLQ", "saved"}));
  // Saved again under the same name: only the saved notice.
  g_events.clear();
  NotifyOleDocSaved(d);
  EXPECT_EQ(g_events, std::vector<std::string>{"saved"});
  object->Release();
  Close(d);
  EXPECT_TRUE(RunningMonikerNames().empty());
}

TEST_F(OleDocumentTest, AnUntitledDocumentRunsUnderNoNameUntilItHasAFileOfItsOwn) {
  // A table opened alone carries the name it would be saved under.
  DocumentData* untitled = Open("/data/ORDERS.VLQ", false);
  Attach(untitled, kViewForm, "Form 1");
  // The record has a path but not the saved byte, so even a saved notice must not enter it in the
  // running table.
  NotifyOleDocSaved(untitled);
  EXPECT_TRUE(RunningMonikerNames().empty());
  EXPECT_EQ(File(untitled)->Moniker(), nullptr);
  ASSERT_EQ(SetDocumentPath(untitled, "/data/C.VLQ"), 0);
  // The byte has to be set before the notice, which now enters both the document and the view
  // attached earlier.
  untitled->saved = kSavedOwnFile;
  NotifyOleDocSaved(untitled);
  EXPECT_EQ(RunningMonikerNames(), (std::vector<std::string>{"/data/C.VLQ", "/data/C.VLQ!Form 1"}));
}

TEST_F(OleDocumentTest, TheClassOfAViewFollowsItsKindWord) {
  DocumentData* d = Open("/data/A.VLQ");
  struct Case {
    WORD kindFlags;
    DWORD classWord;
  };
  // The title page flag changes nothing, and mailing labels win over report when both bits are
  // set. A word without any kind bit, such as 0 or 0x0100, gets the form's class.
  const Case cases[] = {{kViewForm, 0x28702},
                        {kViewForm | kViewHasTitlePage, 0x28702},
                        {kViewReport, 0x28703},
                        {kViewFormLetter, 0x28704},
                        {kViewMailingLabels, 0x28705},
                        {kViewMailingLabels | kViewReport, 0x28705},
                        {kViewWorksheet, 0x28706},
                        {kViewCrosstab, 0x28707},
                        {kViewChart, 0x28708},
                        {0, 0x28702},
                        {0x0100, 0x28702}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kindFlags);
    HANDLE view = Attach(d, c.kindFlags, "View");
    ViewObject* layout = Layout(d, view);
    EXPECT_EQ(layout->ClassId().Data1, c.classWord);
    auto* persist = Ask<IPersist>(layout, IID_IPersist);
    CLSID clsid{};
    EXPECT_EQ(persist->GetClassID(&clsid), S_OK);
    // The class words run on from 0x28702, so the difference is the index: mailing labels,
    // 0x28705, are class 3. This checks that the interface and ClassId agree.
    EXPECT_TRUE(IsEqualCLSID(clsid, ServedViewClassId(static_cast<int>(c.classWord - 0x28702))));
    persist->Release();
    EXPECT_EQ(layout->IgnoredViewRequest(1, 2, 3), 0);
    // Each view is detached before the next is attached under the same name.
    DetachOleView(d, view);
  }
  EXPECT_EQ(File(d)->ClassId().Data1, 0x28701u);
}

TEST_F(OleDocumentTest, ExtentsAreTheViewsSizeInHimetricWithTheScrollBarsAndOnlyForTheContent) {
  DocumentData* d = Open("/data/A.VLQ");
  HANDLE report = Attach(d, kViewReport, "Report 1");
  // The report's area: two inches by one.
  ViewRecord* record = LockViewRecord(report);
  // The record counts 23040 units to the inch. The width is 3 - 1 = 2 inches, or 5080 hundredths
  // of a millimetre, and the height 2 - 1 = 1 inch, or 2540.
  record->bodyRect = LongRect{23040, 23040, 3 * 23040, 2 * 23040};
  UnlockViewRecord(report);
  const LONG barWidth = XFORMWIDTHINPIXELSTOHIMETRIC(nullptr, GetSystemMetrics(SM_CXVSCROLL));
  const LONG barHeight = XFORMHEIGHTINPIXELSTOHIMETRIC(nullptr, GetSystemMetrics(SM_CYHSCROLL));
  // With a bar width of 0 the checks below could not tell whether the scroll bars were added.
  ASSERT_GT(barWidth, 0);
  SIZEL size{};
  auto* object = Ask<IOleObject>(Layout(d, report), IID_IOleObject);
  ASSERT_EQ(object->GetExtent(DVASPECT_CONTENT, &size), S_OK);
  // One unit either way is allowed for rounding in the conversion.
  EXPECT_NEAR(size.cx, 5080 + barWidth, 1);
  EXPECT_NEAR(size.cy, 2540 + barHeight, 1);
  for (DWORD aspect : {DVASPECT_THUMBNAIL, DVASPECT_ICON, DVASPECT_DOCPRINT})
    EXPECT_EQ(object->GetExtent(aspect, &size), E_FAIL);
  object->Release();
  // A form measures its objects: one with none has no size of its own.
  HANDLE form = Attach(d, kViewForm, "Form 1");
  ASSERT_EQ(Layout(d, form)->GetExtent(DVASPECT_CONTENT, &size), S_OK);
  EXPECT_EQ(size.cx, kViewlessExtent);
  EXPECT_EQ(size.cy, kViewlessExtent);
  // The document answers for its current view; without one 100 x 100.
  ASSERT_EQ(File(d)->GetExtent(DVASPECT_CONTENT, &size), S_OK);
  // No view is current yet, so the document answers with the fixed extent although it has two
  // views.
  EXPECT_EQ(size.cx, kViewlessExtent);
  // From here on the document must answer with the report's size.
  GetDocumentParts().MakeViewCurrent(report);
  ASSERT_EQ(File(d)->GetExtent(DVASPECT_CONTENT, &size), S_OK);
  EXPECT_NEAR(size.cx, 5080 + barWidth, 1);
  EXPECT_EQ(File(d)->GetExtent(DVASPECT_ICON, &size), E_FAIL);
  // Undone here because the view record is freed in TearDown.
  GetDocumentParts().MakeViewCurrent(nullptr);
  // Without the view windows' measure a view answers as one without a view.
  SetServedViewMeasure(nullptr);
  // The record still has its area, but without the measure it is not used. TearDown installs the
  // measure again.
  ASSERT_EQ(Layout(d, report)->GetExtent(DVASPECT_CONTENT, &size), S_OK);
  EXPECT_EQ(size.cx, kViewlessExtent);
  EXPECT_EQ(size.cy, kViewlessExtent);
}

TEST_F(OleDocumentTest, ReleasingAViewAFactoryMadeReleasesTheDocumentMadeForIt) {
  IUnknown* view = nullptr;
  // Class 1 is the report. The factory makes a document along with the view, since a view cannot
  // stand alone.
  ASSERT_EQ(CoCreateInstance(ServedViewClassId(1), nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&view)),
            S_OK);
  FilesCollection* files = GetOleDocList(ApplicationObject);
  ASSERT_EQ(files->documents.size(), 1u);
  OleDocument* file = files->documents[0];
  DocumentData* d = file->Document();
  // The factory's document is handed to the fixture, which frees it in TearDown.
  documents_.push_back(d);
  // Goes down from IUnknown through AutomationObject to ViewObject. No step is checked, so this
  // holds only because the class asked for is a view's.
  auto* layout = static_cast<ViewObject*>(static_cast<AutomationObject*>(view));
  EXPECT_EQ(layout->ViewKind(), kViewReport);
  EXPECT_EQ(file->OuterItem(), layout);
  EXPECT_EQ(file->Layouts()->views.size(), 1u);
  EXPECT_EQ(d->views->count, 1u);
  EXPECT_EQ(ServerObjectCount, 2);
  // AddRef answers the new count, so taking 1 off gives the count as it stood; the Release
  // restores it.
  const ULONG before = file->AddRef() - 1;
  file->Release();
  // The caller's reference was the last one, so being listed in Layouts does not keep a view
  // alive.
  EXPECT_EQ(view->Release(), 0u);
  EXPECT_EQ(ServerObjectCount, 1);
  EXPECT_TRUE(file->Layouts()->views.empty());
  // If the document stood at n before, giving up the view's hold leaves n - 1, and this AddRef
  // answers n again.
  EXPECT_EQ(file->AddRef(), before) << "the view's hold on its document went with it";
  file->Release();
}

TEST_F(OleDocumentTest, TheContainersNameAndTheLinksAnswerForAnEmbeddedDocumentOnly) {
  DocumentData* d = Open("/data/A.VLQ");
  // Null means that the document is not embedded; an empty string means that it is, but the
  // container has not given a name yet.
  EXPECT_EQ(GetContainerObjectName(d), nullptr);
  d->flags |= kDocEmbedded;
  EXPECT_STREQ(GetContainerObjectName(d), "");
  auto* object = Ask<IOleObject>(File(d), IID_IOleObject);
  // Of the two names the second, that of the container's document, is the one kept for the caller.
  ASSERT_EQ(object->SetHostNames("Writer", "Letter to Bergen"), S_OK);
  object->Release();
  EXPECT_STREQ(GetContainerObjectName(d), "Letter to Bergen");
  SetCurrentDocument(d);
  EXPECT_FALSE(DocumentHasOleLinks());
  // The links are counted by an installed function. Without one the answer is no links.
  SetOleLinkCounter([](OleDocument*) { return 1; });
  EXPECT_TRUE(DocumentHasOleLinks());
  SetOleLinkCounter(nullptr);
  SetCurrentDocument(nullptr);
  d->flags &= static_cast<WORD>(~kDocEmbedded);
}

TEST_F(OleDocumentTest, MakingTheDocumentCurrentSwitchesToItOnlyWhenAnotherIsCurrent) {
  DocumentData* first = Open("/data/A.VLQ");
  DocumentData* second = Open("/data/B.VLQ");
  SetCurrentDocument(first);
  MakeOleDocCurrent(File(second));
  EXPECT_EQ(GetCurrentDocumentData(), second);
  // Asked again for the document that is already current, it leaves things as they are; the null
  // below does the same.
  MakeOleDocCurrent(File(second));
  EXPECT_EQ(GetCurrentDocumentData(), second);
  MakeOleDocCurrent(nullptr);
  EXPECT_EQ(GetCurrentDocumentData(), second);
  SetCurrentDocument(nullptr);
}

TEST_F(OleDocumentTest, TheStateWordSettersChangeOnlyTheirBits) {
  DocumentData* d = Open("/data/A.VLQ");
  OleDocument* file = File(d);
  d->modified = 1;
  EXPECT_TRUE(file->IsModified());
  MarkOleDocInvalid(file);
  // Compared with the whole word, so a fresh document has no other state bit set and marking it
  // adds only this one.
  EXPECT_EQ(file->StateFlags(), kItemInvalid);
  EXPECT_FALSE(file->IsModified()) << "an invalid document answers unmodified";
  SetStateBit3(file);
  SetStateBit0(file);
  // Both bits are added without touching the invalid mark, and the two clears below then leave
  // only kItemLoaded.
  EXPECT_EQ(file->StateFlags(), kItemInvalid | kItemLoaded | kItemLoadSucceeded);
  ClearOleDocInvalid(file);
  ClearStateBit0(file);
  EXPECT_EQ(file->StateFlags(), kItemLoaded);
  MarkOleDocInvalid(nullptr);
  d->modified = 0;
}

TEST(OleRefused, WithoutOleEveryProcedureAnswersNothingAndDocumentsStillLive) {
  // This is a plain test without the fixture, so it does its own setup and its own cleanup at the
  // end.
  InstallWindowDocumentParts();
  ServerObjectCount = 0;
  // Makes the server see an OLE build with 22 in the high word and 900 in the low one, which
  // StartOleServer refuses.
  SetOleBuildVersionForTest((22u << 16) | 900u);
  ASSERT_NE(StartOleServer(), S_OK);
  ASSERT_EQ(ApplicationObject, nullptr);
  DocumentData* d = NewDocumentData("/data/A.VLQ", 0);
  ASSERT_NE(d, nullptr);
  // The record is made all the same, only without an OLE object. The calls below must bear that
  // null.
  EXPECT_EQ(d->oleDocument, nullptr);
  HANDLE view = NewViewRecord(kViewForm, "Form 1");
  // The same 0 as with OLE running, so a view window cannot tell from it that no view object was
  // made.
  EXPECT_EQ(AttachOleView(d, view), 0);
  DetachOleView(d, view);
  NotifyOleDocSaved(d);
  NotifyOleDocChanged(d, TRUE);
  NotifyOleDocDataChanged(d);
  NotifyOleDocSaveNeeded(d, TRUE);
  d->flags |= kDocEmbedded;
  // While OLE runs, an embedded document without a name gives an empty string; here the answer is
  // null despite the flag.
  EXPECT_EQ(GetContainerObjectName(d), nullptr);
  EXPECT_FALSE(DocumentHasOleLinks());
  EXPECT_EQ(GetOleDocList(ApplicationObject), nullptr);
  EXPECT_EQ(FindOleDocument(d, nullptr), nullptr);
  EXPECT_EQ(ServerObjectCount, 0);
  EXPECT_TRUE(RunningMonikerNames().empty());
  EXPECT_EQ(FreeDocumentData(d, TRUE), 1);
  // No fixture holds this view record, so the test frees it itself.
  GlobalFree(view);
  StopOleServer();
  SetOleBuildVersionForTest(0);
  SetDocumentParts(nullptr);
}

}  // namespace
