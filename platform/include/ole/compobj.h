// Class ids as braced texts and program ids, OLE's start and end, the table of registered class
// objects, the running object table, external locks and the embedding helper.
//
// Everything lives in this process: a class object registered here is found by CoGetClassObject in
// this process only. Another process reaches the program's objects through the automation socket
// (ole/remotecall.h), which plays the part that OLE's own inter-process calls played.
#pragma once

#include <cstddef>

#include "storage/com.h"

inline constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
inline constexpr HRESULT MK_E_UNAVAILABLE = static_cast<HRESULT>(0x800401E3u);
inline constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0u);
inline constexpr HRESULT CO_E_CLASSSTRING = static_cast<HRESULT>(0x800401F3u);
inline constexpr HRESULT CO_E_OBJNOTREG = static_cast<HRESULT>(0x800401FBu);

inline constexpr IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

struct IClassFactory : IUnknown {
  virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
  virtual HRESULT LockServer(BOOL lock) = 0;

 protected:
  ~IClassFactory() = default;
};
using LPCLASSFACTORY = IClassFactory*;

// --- Class ids as texts ---------------------------------------------------------------------------
// "{00028700-0000-0000-C000-000000000046}": 38 characters and the terminator.
inline constexpr int kGuidTextSize = 39;
// Writes the braced text; answers the characters written with the terminator, 0 when size is short.
int StringFromGUID2(REFGUID guid, LPSTR text, int size);
// Reads a braced text (hexadecimal digits in either case); CO_E_CLASSSTRING for anything else.
HRESULT CLSIDFromString(LPCSTR text, CLSID* clsid);
// The class id registered for a program id in the registration database ("<ProgId>\CLSID"), and the
// program id of a class ("CLSID\{...}\ProgID"); REGDB_E_CLASSNOTREG when none is written. The
// program id comes in task memory the caller frees (CoTaskMemFree).
HRESULT CLSIDFromProgID(LPCSTR progId, CLSID* clsid);
HRESULT ProgIDFromCLSID(REFCLSID clsid, LPSTR* progId);

// --- Start and end --------------------------------------------------------------------------------
// The library's build version: major in the high word, minor in the low word (23.700 here).
DWORD OleBuildVersion();
// Test hook: the version OleBuildVersion answers from now on; 0 gives back the library's own.
void SetOleBuildVersionForTest(DWORD version);
// Starts OLE for the task: S_OK the first time, S_FALSE for each further nested call. A task
// allocator of the caller's own is not taken (E_INVALIDARG when one is given).
HRESULT OleInitialize(LPVOID taskAllocator);
// Ends one OleInitialize; the last one revokes whatever is still registered (class objects, running
// objects, external locks), releasing their references.
void OleUninitialize();
// Whether OLE is started in this task.
BOOL OleIsInitialized();
// Hands the data the program placed on the OLE clipboard to the desktop clipboard. Nothing is placed
// there yet, so there is nothing to hand on.
HRESULT OleFlushClipboard();

// --- Class objects --------------------------------------------------------------------------------
inline constexpr DWORD CLSCTX_INPROC_SERVER = 1;
inline constexpr DWORD CLSCTX_INPROC_HANDLER = 2;
inline constexpr DWORD CLSCTX_LOCAL_SERVER = 4;
inline constexpr DWORD CLSCTX_ALL = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER;
inline constexpr DWORD REGCLS_SINGLEUSE = 0;
inline constexpr DWORD REGCLS_MULTIPLEUSE = 1;
inline constexpr DWORD REGCLS_MULTI_SEPARATE = 2;

// Registers the class object for the class in one context; the registration holds a reference until
// it is revoked. The cookie is never 0. CO_E_NOTINITIALIZED before OleInitialize, E_INVALIDARG for a
// null object or cookie or a context other than one of the three.
HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* object, DWORD context, DWORD flags, DWORD* cookie);
// CO_E_OBJNOTREG for a cookie that is not registered.
HRESULT CoRevokeClassObject(DWORD cookie);
// The registered class object of the class in one of the contexts (in-process first), queried for the
// interface; REGDB_E_CLASSNOTREG when none.
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, LPVOID reserved, REFIID iid, void** object);
// CoGetClassObject, then the factory's CreateInstance.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);
// The number of class objects registered now (tests see that nothing is left behind).
std::size_t CoRegisteredClassObjectCount();

// Locks the object for outside holders (a reference is held per lock), or gives one lock back. With
// lastUnlockReleases the last unlock also disconnects it from the outside (CoDisconnectObject).
HRESULT CoLockObjectExternal(IUnknown* object, BOOL lock, BOOL lastUnlockReleases);
// Drops every outside hold on the object: its external locks and whatever the outside connections
// hold (the procedure set with SetDisconnectHandler is told), so that outside clients see it gone.
HRESULT CoDisconnectObject(IUnknown* object, DWORD reserved);
// The layer above that keeps outside connections (the automation socket) is told of each
// CoDisconnectObject; null stops that.
using DisconnectHandler = void (*)(IUnknown* object);
void SetDisconnectHandler(DisconnectHandler handler);

// --- Running object table -------------------------------------------------------------------------
inline constexpr DWORD ACTIVEOBJECT_STRONG = 0;
inline constexpr DWORD ACTIVEOBJECT_WEAK = 1;
// Registers the object as the active object of its class; a strong registration holds a reference.
HRESULT RegisterActiveObject(IUnknown* object, REFCLSID clsid, DWORD flags, DWORD* cookie);
HRESULT RevokeActiveObject(DWORD cookie, LPVOID reserved);
// The active object of the class, with a reference added; MK_E_UNAVAILABLE when none.
HRESULT GetActiveObject(REFCLSID clsid, LPVOID reserved, IUnknown** object);
std::size_t RunningObjectCount();

// --- Embedding helper -----------------------------------------------------------------------------
inline constexpr DWORD EMBDHLP_INPROC_HANDLER = 0x0000;
inline constexpr DWORD EMBDHLP_INPROC_SERVER = 0x0001;
inline constexpr DWORD EMBDHLP_CREATENOW = 0x00000000;
inline constexpr DWORD EMBDHLP_DELAYCREATE = 0x00010000;
// An object that stands for an object of the class made by the factory: it answers IUnknown itself
// and hands every other request to the real object, made from the factory now or, with
// EMBDHLP_DELAYCREATE, at the first such request. The helper holds a reference to the factory and to
// the real object. The outer unknown, when one is given, is handed to the factory with each creation.
HRESULT OleCreateEmbeddingHelper(REFCLSID clsid, IUnknown* outer, DWORD flags, IClassFactory* factory,
                                 REFIID iid, void** object);
