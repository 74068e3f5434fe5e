// OLE's start and end, the registered class objects, the running object table and external locks.
//
// Each table holds a reference to what it lists; the last OleUninitialize empties all three, so a task
// that ends OLE leaves nothing registered and holds nothing. Releases run after an entry is taken off
// its table: a Release may register or revoke again.
#include <algorithm>
#include <vector>

#include "ole/compobj.h"
#include "ole/moniker.h"
#include "storage/com.h"

namespace {

// Keeps the process-wide state of an OLE session: a nesting count opened and closed by
// OleInitialize and OleUninitialize, plus separate tables for class objects, active objects and
// external locks. Registration needs a positive count and hands back a cookie that later names the
// entry to revoke; lookups by class id return the caller its own reference. CoCreateInstance
// reaches a registered factory through CoGetClassObject. Locks have no cookie and are counted per
// object, and disconnecting an object drops all its locks at once.
constexpr DWORD kLibraryBuildVersion = (23u << 16) | 700u;

struct ClassEntry {
  CLSID clsid;
  IUnknown* object;
  DWORD context;
  DWORD flags;
  DWORD cookie;
};

struct ActiveEntry {
  CLSID clsid;
  IUnknown* object;
  // A weak entry owns no reference, so whoever registered it must revoke it before the object goes
  // away.
  bool strong;
  DWORD cookie;
};

struct LockEntry {
  IUnknown* object;
  // Each lock owns one reference to the object, so this is also the number of Release calls the
  // entry still owes.
  ULONG locks;
};

DWORD g_buildVersionOverride = 0;
int g_initCount = 0;
DWORD g_nextCookie = 1;
std::vector<ClassEntry> g_classes;
std::vector<ActiveEntry> g_active;
std::vector<LockEntry> g_locks;
DisconnectHandler g_disconnectHandler = nullptr;

// Both registration tables draw from this one counter. Zero is skipped when the counter wraps,
// because the registering functions store 0 in the caller's cookie to mean that nothing was
// registered.
DWORD NextCookie() {
  if (g_nextCookie == 0) g_nextCookie = 1;
  return g_nextCookie++;
}

// Compares whole values, so a combination of contexts is refused. CoGetClassObject relies on this
// when it tests an entry's context for equality.
bool KnownContext(DWORD context) {
  return context == CLSCTX_INPROC_SERVER || context == CLSCTX_INPROC_HANDLER ||
         context == CLSCTX_LOCAL_SERVER;
}

}  // namespace

DWORD OleBuildVersion() {
  return g_buildVersionOverride != 0 ? g_buildVersionOverride : kLibraryBuildVersion;
}

void SetOleBuildVersionForTest(DWORD version) {
  g_buildVersionOverride = version;
}

HRESULT OleInitialize(LPVOID taskAllocator) {
  if (taskAllocator) return E_INVALIDARG;
  // Only the call that raises the count from 0 gets S_OK; a nested one gets S_FALSE, which is
  // still a success and needs its own OleUninitialize.
  return g_initCount++ == 0 ? S_OK : S_FALSE;
}

void OleUninitialize() {
  if (g_initCount == 0 || --g_initCount > 0) return;
  RevokeAllRunningMonikers();
  // Collects one pointer for each reference owed: an object with a class entry and three locks
  // appears four times. Weak active entries are left out because they took no reference.
  std::vector<IUnknown*> held;
  held.reserve(g_classes.size() + g_active.size());
  for (const ClassEntry& entry : g_classes) held.push_back(entry.object);
  for (const ActiveEntry& entry : g_active)
    if (entry.strong) held.push_back(entry.object);
  for (const LockEntry& entry : g_locks)
    for (ULONG i = 0; i < entry.locks; ++i) held.push_back(entry.object);
  g_classes.clear();
  g_active.clear();
  g_locks.clear();
  for (IUnknown* object : held) object->Release();
}

BOOL OleIsInitialized() {
  return g_initCount > 0;
}

HRESULT OleFlushClipboard() {
  return S_OK;
}

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* object, DWORD context, DWORD flags, DWORD* cookie) {
  if (cookie) *cookie = 0;
  if (g_initCount == 0) return CO_E_NOTINITIALIZED;
  if (!object || !cookie || !KnownContext(context)) return E_INVALIDARG;
  object->AddRef();
  const DWORD next = NextCookie();
  g_classes.push_back(ClassEntry{clsid, object, context, flags, next});
  *cookie = next;
  return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie) {
  auto it = std::find_if(g_classes.begin(), g_classes.end(),
                         [&](const ClassEntry& e) { return e.cookie == cookie; });
  if (it == g_classes.end()) return CO_E_OBJNOTREG;
  IUnknown* object = it->object;
  g_classes.erase(it);
  object->Release();
  return S_OK;
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, LPVOID, REFIID iid, void** object) {
  if (!object) return E_INVALIDARG;
  *object = nullptr;
  if (g_initCount == 0) return CO_E_NOTINITIALIZED;
  // This order decides which server wins, not the order of registration: if the caller allows
  // both, an in-process server is found before a local one registered earlier.
  for (DWORD wanted : {CLSCTX_INPROC_SERVER, CLSCTX_INPROC_HANDLER, CLSCTX_LOCAL_SERVER}) {
    if ((context & wanted) == 0) continue;
    // The first matching entry settles the call, so a QueryInterface failure is returned without
    // trying later entries or contexts.
    for (const ClassEntry& entry : g_classes)
      if (entry.context == wanted && IsEqualCLSID(entry.clsid, clsid))
        return entry.object->QueryInterface(iid, object);
  }
  return REGDB_E_CLASSNOTREG;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object) {
  if (!object) return E_INVALIDARG;
  *object = nullptr;
  IClassFactory* factory = nullptr;
  HRESULT hr =
      CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  hr = factory->CreateInstance(outer, iid, object);
  // The factory was needed only for this call, so its reference goes back whether or not
  // CreateInstance succeeded.
  factory->Release();
  return hr;
}

std::size_t CoRegisteredClassObjectCount() {
  return g_classes.size();
}

HRESULT CoLockObjectExternal(IUnknown* object, BOOL lock, BOOL lastUnlockReleases) {
  if (!object) return E_INVALIDARG;
  auto it =
      std::find_if(g_locks.begin(), g_locks.end(), [&](const LockEntry& e) { return e.object == object; });
  if (lock) {
    object->AddRef();
    if (it == g_locks.end())
      g_locks.push_back(LockEntry{object, 1});
    else
      ++it->locks;
    return S_OK;
  }
  // Unlocking an object that has no lock succeeds without a Release, since no lock's reference is
  // there to give back.
  if (it == g_locks.end()) return S_OK;
  const bool last = --it->locks == 0;
  // The entry goes before CoDisconnectObject runs, so that call finds no locks and does not
  // release this lock's reference, which is given back below.
  if (last) g_locks.erase(it);
  // The caller's own reference keeps the object through its disconnection.
  if (last && lastUnlockReleases) {
    object->AddRef();
    CoDisconnectObject(object, 0);
    object->Release();
  }
  object->Release();
  return S_OK;
}

HRESULT CoDisconnectObject(IUnknown* object, DWORD) {
  if (!object) return E_INVALIDARG;
  ULONG locks = 0;
  auto it =
      std::find_if(g_locks.begin(), g_locks.end(), [&](const LockEntry& e) { return e.object == object; });
  if (it != g_locks.end()) {
    // The count is saved and the entry erased before the handler runs, so locks taken by the
    // handler start a new entry and are not released here.
    locks = it->locks;
    g_locks.erase(it);
  }
  if (g_disconnectHandler) g_disconnectHandler(object);
  for (ULONG i = 0; i < locks; ++i) object->Release();
  return S_OK;
}

void SetDisconnectHandler(DisconnectHandler handler) {
  g_disconnectHandler = handler;
}

HRESULT RegisterActiveObject(IUnknown* object, REFCLSID clsid, DWORD flags, DWORD* cookie) {
  if (cookie) *cookie = 0;
  if (g_initCount == 0) return CO_E_NOTINITIALIZED;
  if (!object || !cookie) return E_INVALIDARG;
  const bool strong = (flags & ACTIVEOBJECT_WEAK) == 0;
  if (strong) object->AddRef();
  const DWORD next = NextCookie();
  g_active.push_back(ActiveEntry{clsid, object, strong, next});
  *cookie = next;
  return S_OK;
}

HRESULT RevokeActiveObject(DWORD cookie, LPVOID) {
  auto it = std::find_if(g_active.begin(), g_active.end(),
                         [&](const ActiveEntry& e) { return e.cookie == cookie; });
  if (it == g_active.end()) return CO_E_OBJNOTREG;
  // Copied because erasing the entry invalidates the iterator, while the Release has to come last.
  const ActiveEntry entry = *it;
  g_active.erase(it);
  if (entry.strong) entry.object->Release();
  return S_OK;
}

HRESULT GetActiveObject(REFCLSID clsid, LPVOID, IUnknown** object) {
  if (!object) return E_INVALIDARG;
  *object = nullptr;
  for (const ActiveEntry& entry : g_active) {
    if (IsEqualCLSID(entry.clsid, clsid)) {
      entry.object->AddRef();
      *object = entry.object;
      return S_OK;
    }
  }
  return MK_E_UNAVAILABLE;
}

std::size_t RunningObjectCount() {
  return g_active.size();
}
