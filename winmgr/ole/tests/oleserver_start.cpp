// OLE's start and end for the program, the class factories, and the shutdown check of a program
// started for OLE.
#include <gtest/gtest.h>

#include <string>

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/documentparts.h"
#include "heap.h"
#include "ole.h"
#include "shell.h"
#include "user.h"
#include "winmgr/commands/documentparts.h"
#include "winmgr/commands/openfiles.h"
#include "winmgr/frame/tests/testhome.h"
#include "winmgr/ole/applicationobject.h"
#include "winmgr/ole/classfactories.h"
#include "winmgr/ole/oleregistration.h"
#include "winmgr/ole/oleserver.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/program/starttrace.h"

namespace {

// Starts and stops the program's OLE server and checks what each step leaves in the OLE library,
// in the registration database and in the program's own globals. The fixture only sets the globals
// to known values; a test that needs the server starts it itself, after setting any build version
// or failing step. TearDown stops the server again and calls ExpectNothingLeft, so a registration
// or running object that a test leaves behind fails that same test. ServerObjectCount,
// ServerLockCount and UserControl are shared by the whole program and decide whether a release or
// an unlock posts WM_CLOSE to MainFrameWindow.
constexpr IID kRandomIid = {0x6D1F2A44, 0x93B1, 0x4C07, {0x8E, 0x21, 0x5A, 0x0B, 0x77, 0x3C, 0xD4, 0x19}};

// Packs the major number into the high word and the minor into the low: Version(23, 639) is 23 *
// 65536 + 639 = 1507967. The cast comes before the shift so that the shift is done unsigned and
// not in int.
DWORD Version(WORD major, WORD minor) {
  return (static_cast<DWORD>(major) << 16) | minor;
}

// Nothing of OLE is left: no registration, no running object, OLE ended.
void ExpectNothingLeft() {
  // The first three checks ask the OLE library, the other four the program's globals, so a cookie
  // that still holds a value after its registration was revoked fails too.
  EXPECT_EQ(CoRegisteredClassObjectCount(), 0u);
  EXPECT_EQ(RunningObjectCount(), 0u);
  EXPECT_FALSE(OleIsInitialized());
  EXPECT_EQ(OleStarted, 0);
  EXPECT_EQ(ApplicationObject, nullptr);
  EXPECT_EQ(ApplicationFactoryCookie, 0u);
  EXPECT_EQ(ActiveObjectCookie, 0u);
}

class OleServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallWindowDocumentParts();
    ServerObjectCount = 0;
    ServerLockCount = 0;
    UserControl = 1;
  }
  // The stop also runs after tests that never started the server or already stopped it, so
  // StopOleServer has to accept both. The failing step and the build version are cleared here
  // because they would otherwise carry over into the next test's start.
  void TearDown() override {
    StopOleServer();
    SetFailingStartupStep(nullptr);
    SetOleBuildVersionForTest(0);
    SetDocumentParts(nullptr);
    if (MainFrameWindow) DestroyWindow(MainFrameWindow);
    // Without this the next TearDown would call DestroyWindow on a handle that is already gone.
    MainFrameWindow = nullptr;
    UserControl = 1;
    EmbeddingMode = 0;
    ExpectNothingLeft();
  }

  // A plain window that stands for the frame, and whether WM_CLOSE was posted to it.
  void MakeFrame() {
    MainFrameWindow =
        CreateWindow("STATIC", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(MainFrameWindow, nullptr);
  }
  // Takes the messages out of the queue without dispatching them: the window stays alive, and a
  // second call answers false unless WM_CLOSE was posted again. The tests rely on this to ask once
  // per step.
  bool ClosePosted() {
    MSG msg;
    bool posted = false;
    while (PeekMessage(&msg, MainFrameWindow, WM_CLOSE, WM_CLOSE, PM_REMOVE)) posted = true;
    return posted;
  }
};

TEST_F(OleServerTest, TheBuildVersionIsCheckedBeforeOleStarts) {
  struct Case {
    DWORD version;
    HRESULT status;
  };
  // The major number has to be exactly 23 and the minor at least 639. Comparing the packed values
  // alone would not do: 24.700 is larger than 23.639 and is still refused.
  const Case cases[] = {{Version(23, 638), E_FAIL},
                        {Version(23, 639), S_OK},
                        {Version(23, 700), S_OK},
                        {Version(24, 700), E_FAIL},
                        {Version(22, 900), E_FAIL}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    SetOleBuildVersionForTest(c.version);
    EXPECT_EQ(StartOleServer(), c.status);
    EXPECT_EQ(OleIsInitialized(), c.status == S_OK) << "a refused version initialises nothing";
    StopOleServer();
    ExpectNothingLeft();
  }
}

TEST_F(OleServerTest, AStartRegistersTheApplicationAndItsSixteenFactories) {
  ASSERT_EQ(StartOleServer(), S_OK);
  ASSERT_NE(ApplicationObject, nullptr);
  EXPECT_EQ(OleStarted, 1);
  EXPECT_NE(ApplicationFactoryCookie, 0u);
  EXPECT_NE(ActiveObjectCookie, 0u);
  for (const FactoryRegistration& pair : ApplicationObject->pairs) {
    EXPECT_NE(pair.cookie, 0u);
    EXPECT_NE(pair.factory, nullptr);
  }
  // One registration for the application factory and sixteen for the pairs.
  EXPECT_EQ(CoRegisteredClassObjectCount(), 17u);
  IUnknown* active = nullptr;
  ASSERT_EQ(GetActiveObject(CLSID_VelquistApplication, nullptr, &active), S_OK);
  EXPECT_EQ(active, static_cast<IUnknown*>(static_cast<AutomationObject*>(ApplicationObject)));
  // Only the reference is given back. The pointer is compared once more below, which works because
  // the started server keeps the application object alive.
  active->Release();
  // The in-process registrations follow the local ones, each class in order.
  for (int i = 0; i < kServedViewKindCount; ++i) {
    IClassFactory* found = nullptr;
    ASSERT_EQ(CoGetClassObject(ServedViewClassId(i), CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(&found)),
              S_OK);
    // Pair 8 is the in-process document factory, so the view kinds begin at 9: kind 0 is pair 9
    // and kind 6 is pair 15, the last one.
    EXPECT_EQ(found, ApplicationObject->pairs[9 + i].factory);
    found->Release();
  }
  IUnknown* application = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_VelquistApplication, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&application)),
            S_OK);
  EXPECT_EQ(application, active) << "the application factory hands out the running application";
  application->Release();
}

TEST_F(OleServerTest, TheRegistrationDatabaseNamesTheNineClassesAlsoAfterAnEarlierRegistration) {
  const char* braced[kServerClassCount] = {
      "{00028700-0000-0000-C000-000000000046}", "{00028701-0000-0000-D000-000000000046}",
      "{00028702-0000-0000-C000-000000000046}", "{00028703-0000-0000-C000-000000000046}",
      "{00028704-0000-0000-C000-000000000046}", "{00028705-0000-0000-C000-000000000046}",
      "{00028706-0000-0000-C000-000000000046}", "{00028707-0000-0000-C000-000000000046}",
      "{00028708-0000-0000-C000-000000000046}"};
  // This first call writes the keys that are deleted next; the deletions assert success and so
  // prove that they were there. The second call then finds the document type present and must
  // still write the classes.
  ASSERT_TRUE(RegisterDocumentFileType());
  // An earlier program registered the document type but none of the classes.
  ASSERT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "CLSID"), ERROR_SUCCESS);
  for (const char* progId : kServerProgramIds)
    ASSERT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, progId), ERROR_SUCCESS);
  ASSERT_TRUE(RegisterDocumentFileType());
  for (int i = 0; i < kServerClassCount; ++i) {
    SCOPED_TRACE(braced[i]);
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(kServerProgramIds[i], &clsid), S_OK);
    char text[kGuidTextSize];
    StringFromGUID2(clsid, text, sizeof text);
    EXPECT_STREQ(text, braced[i]);
    LPSTR progId = nullptr;
    ASSERT_EQ(ProgIDFromCLSID(clsid, &progId), S_OK);
    EXPECT_STREQ(progId, kServerProgramIds[i]);
    CoTaskMemFree(progId);
    char command[1024];
    // Goes in as the buffer's capacity and comes back as the length of the value, so it is set
    // anew for each class.
    LONG size = sizeof command;
    const std::string key = std::string("CLSID\\") + braced[i] + "\\LocalServer";
    ASSERT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, key.c_str(), command, &size), ERROR_SUCCESS);
    const std::string expected = i == 0 ? " -Automation" : " -Embedding";
    // Only the tail is compared, since the program's path in front of the switch depends on where
    // the test runs.
    EXPECT_EQ(std::string(command).substr(std::string(command).size() - expected.size()), expected);
  }
}

TEST_F(OleServerTest, AStartFailedAtEachStepLeavesNothingRegistered) {
  struct Case {
    const char* step;
    HRESULT status;
  };
  // Factories 0, 7, 8 and 15 are the first and last of the local and of the in-process group. A
  // status of S_OK does not prove that OLE runs: in the ApplicationFactory case OleStarted is 0
  // all the same.
  const Case cases[] = {
      {"StartOleServer Initialize", E_OUTOFMEMORY},
      {"StartOleServer ApplicationFactory", S_OK},  // the program runs on without OLE
      {"StartOleServer RegisterApplicationFactory", E_OUTOFMEMORY},
      {"StartOleServer ApplicationObject", E_OUTOFMEMORY},
      {"StartOleServer Factory 0", E_OUTOFMEMORY},
      {"StartOleServer Factory 7", E_OUTOFMEMORY},
      {"StartOleServer Factory 8", E_OUTOFMEMORY},
      {"StartOleServer Factory 15", E_OUTOFMEMORY},
      {"StartOleServer RegisterActiveObject", E_OUTOFMEMORY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    SetFailingStartupStep(c.step);
    EXPECT_EQ(StartOleServer(), c.status);
    // Checked before the stop, so it is the failed start itself that has to take back what it had
    // registered.
    ExpectNothingLeft();
    EXPECT_EQ(StopOleServer(), S_OK) << "a second stop is harmless";
    ExpectNothingLeft();
  }
}

TEST_F(OleServerTest, EveryFactoryAnswersItsOwnTwoInterfacesOnly) {
  ASSERT_EQ(StartOleServer(), S_OK);
  IClassFactory* application = nullptr;
  ASSERT_EQ(CoGetClassObject(CLSID_VelquistApplication, CLSCTX_LOCAL_SERVER, nullptr, IID_IClassFactory,
                             reinterpret_cast<void**>(&application)),
            S_OK);
  IClassFactory* factories[] = {application, ApplicationObject->pairs[0].factory,
                                ApplicationObject->pairs[4].factory, ApplicationObject->pairs[8].factory,
                                ApplicationObject->pairs[15].factory};
  struct Case {
    const IID* iid;
    HRESULT status;
  };
  const Case cases[] = {{&IID_IUnknown, S_OK},
                        {&IID_IClassFactory, S_OK},
                        {&IID_IDispatch, E_NOINTERFACE},
                        {&kRandomIid, E_NOINTERFACE}};
  for (IClassFactory* factory : factories) {
    for (const Case& c : cases) {
      // A non-null start value shows that a refusing factory really writes null to the answer.
      void* answer = reinterpret_cast<void*>(1);
      EXPECT_EQ(factory->QueryInterface(*c.iid, &answer), c.status);
      if (c.status == S_OK) {
        EXPECT_EQ(answer, static_cast<void*>(factory));
        // Each factory has two references before the query, the query makes three and this release
        // returns to two. For the application factory one of the two is the reference from
        // CoGetClassObject, so it may be released only after the loop.
        EXPECT_EQ(factory->Release(), 2u) << "a reference was added for the answer";
      } else {
        EXPECT_EQ(answer, nullptr);
      }
    }
  }
  application->Release();
}

TEST_F(OleServerTest, LockingThenUnlockingKeepsBothCountsAndRunsTheShutdownCheck) {
  ASSERT_EQ(StartOleServer(), S_OK);
  MakeFrame();
  UserControl = 0;
  ServerObjectCount = 1;
  IClassFactory* factory = ApplicationObject->pairs[0].factory;
  ASSERT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(ServerLockCount, 1);
  ASSERT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_EQ(ServerLockCount, 0);
  EXPECT_EQ(ServerObjectCount, 1);
  EXPECT_FALSE(ClosePosted()) << "a server object is still there";
  // Setting the count by hand runs no check, so another lock and unlock is needed to trigger it.
  // Now both counts reach 0 with UserControl 0, and the close is posted.
  ServerObjectCount = 0;
  ASSERT_EQ(factory->LockServer(TRUE), S_OK);
  ASSERT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_TRUE(ClosePosted());
}

TEST_F(OleServerTest, TheLastReleaseClosesAProgramStartedForOleOnly) {
  MakeFrame();
  EmbeddingMode = 1;
  struct Case {
    WORD userControl;
    bool closes;
  };
  // Both rounds bring the counts to 0; UserControl alone decides whether the program closes.
  for (const Case c : {Case{0, true}, Case{1, false}}) {
    SCOPED_TRACE(c.userControl);
    UserControl = c.userControl;
    ServerObjectCount = 1;
    ServerLockCount = 0;
    ServerObjectReleased();
    EXPECT_EQ(ClosePosted(), c.closes);
  }
  UserControl = 0;
  ServerObjectCount = 0;
  // The release would take the object count from 0 to -1 and finds the lock count at -2. Both are
  // brought up to 0, and the check then sees a program with nothing left to serve.
  ServerLockCount = -2;
  ServerObjectReleased();
  EXPECT_EQ(ServerObjectCount, 0) << "never negative";
  EXPECT_EQ(ServerLockCount, 0);
  EXPECT_TRUE(ClosePosted());
}

TEST_F(OleServerTest, AnInProcessViewFactoryOfAnUnknownKindFails) {
  ASSERT_EQ(StartOleServer(), S_OK);
  // The factory itself can be made for any of these kinds; the unknown one is noticed only when an
  // object is asked for.
  IClassFactory* factory = NewViewFactory(0x99, true);
  ASSERT_NE(factory, nullptr);
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, &object), E_FAIL);
  EXPECT_EQ(object, nullptr);
  factory->Release();
  // Clears ApplicationObject, which a document factory needs in CreateInstance but not when it is
  // made.
  StopOleServer();
  IClassFactory* orphan = NewDocumentFactory(false);
  EXPECT_EQ(orphan->CreateInstance(nullptr, IID_IUnknown, &object), E_FAIL) << "no application object";
  orphan->Release();
}

TEST_F(OleServerTest, ALocalDocumentFactoryDocumentIsFoundInFiles) {
  ASSERT_EQ(StartOleServer(), S_OK);
  IDispatch* dispatch = nullptr;
  ASSERT_EQ(ApplicationObject->pairs[0].factory->CreateInstance(nullptr, IID_IDispatch,
                                                                reinterpret_cast<void**>(&dispatch)),
            S_OK);
  FilesCollection* files = GetOleDocList(ApplicationObject);
  ASSERT_EQ(files->documents.size(), 1u);
  OleDocument* file = files->documents[0];
  DocumentData* document = file->Document();
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(FindOleDocument(document, files), file);
  EXPECT_EQ(ServerObjectCount, 1);
  // Giving back the interface does not end the document. FreeDocumentData does, and afterwards the
  // list is empty and the object count is 0 again.
  dispatch->Release();
  FreeDocumentData(document, TRUE);
  EXPECT_TRUE(files->documents.empty());
  EXPECT_EQ(ServerObjectCount, 0);
}

TEST_F(OleServerTest, AnInProcessDocumentIsMadeThroughTheEmbeddingHelperWhenFirstAskedFor) {
  ASSERT_EQ(StartOleServer(), S_OK);
  IUnknown* helper = nullptr;
  ASSERT_EQ(ApplicationObject->pairs[8].factory->CreateInstance(nullptr, IID_IUnknown,
                                                                reinterpret_cast<void**>(&helper)),
            S_OK);
  FilesCollection* files = GetOleDocList(ApplicationObject);
  EXPECT_TRUE(files->documents.empty()) << "made when first needed";
  IDispatch* dispatch = nullptr;
  // Asking the helper for IUnknown made no document; asking for IDispatch does. The document
  // outlives the helper and has to be freed by itself.
  ASSERT_EQ(helper->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
  ASSERT_EQ(files->documents.size(), 1u);
  dispatch->Release();
  helper->Release();
  FreeDocumentData(files->documents[0]->Document(), TRUE);
}

TEST_F(OleServerTest, AFailedDocumentRecordFreesEverythingAndAnswersOutOfMemory) {
  ASSERT_EQ(StartOleServer(), S_OK);
  FilesCollection* files = GetOleDocList(ApplicationObject);
  // The program-wide parts a first document makes (its style and menu templates) stay; a warm-up
  // makes them before the blocks are counted.
  void* warm = nullptr;
  ASSERT_EQ(ApplicationObject->pairs[0].factory->CreateInstance(nullptr, IID_IUnknown, &warm), S_OK);
  static_cast<IUnknown*>(warm)->Release();
  FreeDocumentData(files->documents.at(0)->Document(), TRUE);
  int failures = 0;
  // Each round lets one more allocation through before the failure, so every allocation on the way
  // to a document gets its turn to fail. The first round that succeeds ends the loop.
  for (long n = 0; n < 400; ++n) {
    SCOPED_TRACE(n);
    const std::size_t before = MemDebugLiveBlocks();
    void* object = nullptr;
    HRESULT hr = S_OK;
    {
      // The inner block ends the guard before the checks and the cleanup run, so that their own
      // allocations are not made to fail.
      MemDebugFailureGuard guard;
      MemDebugFailAfter(n);
      hr = ApplicationObject->pairs[0].factory->CreateInstance(nullptr, IID_IUnknown, &object);
    }
    if (SUCCEEDED(hr)) {
      static_cast<IUnknown*>(object)->Release();
      FreeDocumentData(files->documents.at(0)->Document(), TRUE);
      break;
    }
    ++failures;
    EXPECT_EQ(hr, E_OUTOFMEMORY) << n;
    EXPECT_EQ(object, nullptr);
    EXPECT_TRUE(files->documents.empty()) << n;
    EXPECT_EQ(ServerObjectCount, 0) << n;
    EXPECT_EQ(MemDebugLiveBlocks(), before) << n;
  }
  // If the first round had succeeded, no failure path would have been tried at all.
  EXPECT_GT(failures, 0);
}

}  // namespace
