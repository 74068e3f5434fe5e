// Monikers and the running object table kept under them.
//
// Three kinds: a file moniker names a file by its path, an item moniker an item inside what it is
// composed after (its display name is the delimiter and the item name, "!Form 1"), and a composite
// joins two monikers (its display name is theirs one after the other, "A.VLQ!Form 1"). The running
// object table holds each registered object and its moniker with a reference until the registration
// is revoked or the last OleUninitialize; a registration records the time of the object's last
// change.
#pragma once

#include <string>
#include <vector>

#include "storage/com.h"

inline constexpr IID IID_IMoniker = {0x0000000F, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IRunningObjectTable = {0x00000010, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

inline constexpr HRESULT MK_E_NOTBINDABLE = static_cast<HRESULT>(0x800401E8u);
inline constexpr HRESULT MK_E_NOOBJECT = static_cast<HRESULT>(0x800401E5u);
inline constexpr HRESULT MK_S_MONIKERALREADYREGISTERED = static_cast<HRESULT>(0x000401E7);

// IsSystemMoniker's kinds.
inline constexpr DWORD MKSYS_NONE = 0;
inline constexpr DWORD MKSYS_GENERICCOMPOSITE = 1;
inline constexpr DWORD MKSYS_FILEMONIKER = 2;
inline constexpr DWORD MKSYS_ITEMMONIKER = 4;

struct IMoniker : IUnknown {
  // The display name in task memory the caller frees (CoTaskMemFree).
  virtual HRESULT GetDisplayName(LPSTR* name) = 0;
  // S_OK when the other names the same thing (display names equal without regard to case), S_FALSE
  // otherwise.
  virtual HRESULT IsEqual(IMoniker* other) = 0;
  virtual HRESULT IsSystemMoniker(DWORD* kind) = 0;
  // A composite's first part with a reference; E_INVALIDARG for the other kinds.
  virtual HRESULT GetLeft(IMoniker** left) = 0;

 protected:
  ~IMoniker() = default;
};
using LPMONIKER = IMoniker*;

// Each makes a moniker with one reference: E_INVALIDARG for a null name or output, E_OUTOFMEMORY.
HRESULT CreateFileMoniker(LPCSTR path, IMoniker** moniker);
HRESULT CreateItemMoniker(LPCSTR delimiter, LPCSTR item, IMoniker** moniker);
// The composite holds a reference to both parts; a null part gives the other one back (with a
// reference).
HRESULT CreateGenericComposite(IMoniker* first, IMoniker* rest, IMoniker** composite);
// The display name as a text; empty for null or a failure.
std::string MonikerDisplayName(IMoniker* moniker);

// Register's flags: the registration holds the object (the only kind kept here).
inline constexpr DWORD ROTFLAGS_REGISTRATIONKEEPSALIVE = 1;

struct IRunningObjectTable : IUnknown {
  // The number is never 0; a second registration under an equal moniker answers
  // MK_S_MONIKERALREADYREGISTERED and is kept as well.
  virtual HRESULT Register(DWORD flags, IUnknown* object, IMoniker* name, DWORD* cookie) = 0;
  // E_INVALIDARG for a number not registered.
  virtual HRESULT Revoke(DWORD cookie) = 0;
  // S_OK or S_FALSE.
  virtual HRESULT IsRunning(IMoniker* name) = 0;
  // The object with a reference; MK_E_UNAVAILABLE when none is registered under the name.
  virtual HRESULT GetObject(IMoniker* name, IUnknown** object) = 0;
  virtual HRESULT NoteChangeTime(DWORD cookie, const FILETIME* time) = 0;
  virtual HRESULT GetTimeOfLastChange(IMoniker* name, FILETIME* time) = 0;

 protected:
  ~IRunningObjectTable() = default;
};
using LPRUNNINGOBJECTTABLE = IRunningObjectTable*;

// The task's table with a reference; CO_E_NOTINITIALIZED before OleInitialize.
HRESULT GetRunningObjectTable(DWORD reserved, IRunningObjectTable** table);
// The display names registered now, in the order registered (tests and the state listing).
std::vector<std::string> RunningMonikerNames();
// The current time as a file time.
FILETIME CurrentFileTime();
// Revokes every registration (the last OleUninitialize does).
void RevokeAllRunningMonikers();
