// OLE's start and end for the program, the application object's registrations, and the shutdown
// check of a program started for OLE.
//
// Every start step that fails after OLE was initialised takes down what the earlier steps made
// (StopOleServer), so a failed start leaves nothing registered, whichever step failed.
#include "winmgr/ole/oleserver.h"

#include <cstddef>
#include <new>
#include <string>

#include "ole.h"
#include "user.h"
#include "winmgr/ole/applicationobject.h"
#include "winmgr/ole/classfactories.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/program/starttrace.h"

// A cookie of 0 means nothing is registered under it; StopOleServer relies on this to undo only
// the steps that were reached.
WORD OleStarted = 0;
DWORD ApplicationFactoryCookie = 0;
DWORD ActiveObjectCookie = 0;
AutomationApplication* ApplicationObject = nullptr;
LONG ServerObjectCount = 0;
LONG ServerLockCount = 0;
WORD AutomationMode = 0;
WORD EmbeddingMode = 0;

namespace {

constexpr WORD kRequiredMajor = 23;
constexpr WORD kLowestMinor = 639;

// Answers the code of the step that failed, not the result of the clean-up.
HRESULT Abandon(HRESULT code) {
  StopOleServer();
  return code;
}

// Registers the factory of one class into its pair; false when it cannot be made or registered.
bool RegisterFactory(FactoryRegistration* pair, IClassFactory* factory, REFCLSID clsid, DWORD context,
                     int index) {
  // The pair takes the factory before any check, so it is still held there when a later step
  // answers false.
  pair->factory = factory;
  if (!factory) return false;
  const std::string step = "StartOleServer Factory " + std::to_string(index);
  if (StartupStepFails(step.c_str())) return false;
  return SUCCEEDED(CoRegisterClassObject(clsid, factory, context, REGCLS_MULTI_SEPARATE, &pair->cookie));
}

}  // namespace

// Only Data1 differs from the application's id: index 0 gives 0x00028702 and index 6 gives
// 0x00028708.
CLSID ServedViewClassId(int index) {
  CLSID clsid = CLSID_VelquistApplication;
  clsid.Data1 += static_cast<DWORD>(2 + index);
  return clsid;
}

// The match is exact, not by bits: 0x110 gives 2, while 0x100 gives -1.
int ServedViewKindIndex(WORD viewKind) {
  for (int i = 0; i < kServedViewKindCount; ++i)
    if (kServedViewKinds[i] == viewKind) return i;
  return -1;
}

AutomationApplication* CreateApplicationObject() {
  if (StartupStepFails("StartOleServer ApplicationObject")) return nullptr;
  auto* application = new (std::nothrow) AutomationApplication;
  if (!application) return nullptr;
  if (!FinishApplicationObject(application)) {
    application->Release();
    return nullptr;
  }
  for (int inProcess = 0; inProcess < 2; ++inProcess) {
    const DWORD context = inProcess ? CLSCTX_INPROC_SERVER : CLSCTX_LOCAL_SERVER;
    // Each context has eight pairs, the document's first and then the seven view kinds, so the
    // in-process ones begin at pairs[8].
    FactoryRegistration* pairs = application->pairs + static_cast<std::ptrdiff_t>(inProcess) * 8;
    bool ok = RegisterFactory(&pairs[0], NewDocumentFactory(inProcess != 0), CLSID_VelquistDocument, context,
                              inProcess * 8);
    // The first failure ends the loop. The last argument numbers the factory for the start trace:
    // in the second pass i = 6 gives 8 + 1 + 6 = 15.
    for (int i = 0; ok && i < kServedViewKindCount; ++i)
      ok = RegisterFactory(&pairs[1 + i], NewViewFactory(kServedViewKinds[i], inProcess != 0),
                           ServedViewClassId(i), context, inProcess * 8 + 1 + i);
    if (!ok) {
      application->Release();
      return nullptr;
    }
  }
  return application;
}

HRESULT StartOleServer() {
  const DWORD version = OleBuildVersion();
  // The major number must match exactly, while a higher minor number is accepted. This runs before
  // OleInitialize, so there is nothing to take down.
  if (HIWORD(version) != kRequiredMajor || LOWORD(version) < kLowestMinor) return E_FAIL;
  HRESULT hr = StartupStepFails("StartOleServer Initialize") ? E_OUTOFMEMORY : OleInitialize(nullptr);
  if (FAILED(hr)) return hr;
  // Set only once OleInitialize succeeded, so that StopOleServer balances it with exactly one
  // OleUninitialize.
  OleStarted = 1;
  IClassFactory* factory =
      StartupStepFails("StartOleServer ApplicationFactory") ? nullptr : NewApplicationFactory();
  if (!factory) {
    StopOleServer();
    return S_OK;
  }
  hr = StartupStepFails("StartOleServer RegisterApplicationFactory")
           ? E_OUTOFMEMORY
           : CoRegisterClassObject(CLSID_VelquistApplication, factory, CLSCTX_LOCAL_SERVER,
                                   REGCLS_MULTIPLEUSE, &ApplicationFactoryCookie);
  // A successful registration holds its own reference, so the local one goes either way; after a
  // failure nothing else would release the factory.
  factory->Release();
  if (FAILED(hr)) return Abandon(hr);
  ApplicationObject = CreateApplicationObject();
  if (!ApplicationObject) return Abandon(E_OUTOFMEMORY);
  hr = StartupStepFails("StartOleServer RegisterActiveObject")
           ? E_OUTOFMEMORY
           : RegisterActiveObject(static_cast<AutomationObject*>(ApplicationObject),
                                  CLSID_VelquistApplication, ACTIVEOBJECT_STRONG, &ActiveObjectCookie);
  if (FAILED(hr)) return Abandon(hr);
  return S_OK;
}

HRESULT StopOleServer() {
  HRESULT hr = OleFlushClipboard();
  // The registration is ACTIVEOBJECT_STRONG and so keeps a reference to the application object; it
  // must go before the object's own release below.
  if (ActiveObjectCookie) hr = RevokeActiveObject(ActiveObjectCookie, nullptr);
  ActiveObjectCookie = 0;
  if (ApplicationFactoryCookie) hr = CoRevokeClassObject(ApplicationFactoryCookie);
  ApplicationFactoryCookie = 0;
  if (ApplicationObject) {
    // Whatever outside holders kept of it is let go first, so that this release is the last.
    CoDisconnectObject(static_cast<AutomationObject*>(ApplicationObject), 0);
    if (ApplicationObject->Release() == 0) ApplicationObject = nullptr;
  }
  // Comes after the revokes and the release, which still need OLE running. Clearing OleStarted
  // keeps a second call from uninitialising again.
  if (OleStarted) OleUninitialize();
  OleStarted = 0;
  ApplicationObject = nullptr;
  return hr;
}

void ServerObjectReleased() {
  if (--ServerObjectCount < 0) ServerObjectCount = 0;
  if (ServerLockCount < 0) ServerLockCount = 0;
  // The message is posted, not sent, so the frame closes only after the release that led here has
  // returned to its caller.
  if (ServerObjectCount == 0 && ServerLockCount == 0 && MainFrameWindow && IsWindow(MainFrameWindow) &&
      UserControl == 0)
    PostMessage(MainFrameWindow, WM_CLOSE, 0, 0);
}
