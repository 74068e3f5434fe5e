// The running object table: objects registered under monikers, each with the time of its last change.
//
// The table holds a reference to each object and moniker; releases run after the entry is off the
// table, since a Release may register or revoke again.
#include <sys/time.h>

#include <algorithm>
#include <new>
#include <vector>

#include "ole/compobj.h"
#include "ole/moniker.h"

namespace {

// File times count 100-nanosecond intervals from 1601; the system clock seconds from 1970.
constexpr std::uint64_t kFileTimeAt1970 = 116444736000000000ull;
constexpr std::uint64_t kFileTicksPerSecond = 10000000ull;

// Copying an entry does not touch the reference counts. Register adds one reference to the object
// and one to the moniker, and whoever takes the entry off the table must release both.
struct RunningEntry {
  IUnknown* object;
  IMoniker* name;
  DWORD cookie;
  FILETIME changed;
};

// Kept in order of registration, so a lookup by name finds the oldest entry when several share a
// moniker.
std::vector<RunningEntry> g_running;
DWORD g_nextRunningCookie = 1;

// The name must not be null: the callers test for that before they come here.
std::vector<RunningEntry>::iterator FindByName(IMoniker* name) {
  return std::find_if(g_running.begin(), g_running.end(),
                      [&](const RunningEntry& e) { return e.name->IsEqual(name) == S_OK; });
}

class RunningObjectTable final : public IRunningObjectTable {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_INVALIDARG;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IRunningObjectTable)) return E_NOINTERFACE;
    *object = static_cast<IRunningObjectTable*>(this);
    return S_OK;
  }
  // The table lives as long as the task: references are not counted.
  ULONG AddRef() override { return 1; }
  // The table is a static object and must not be deleted, so the count given back is a constant
  // that never reaches 0.
  ULONG Release() override { return 1; }

  HRESULT Register(DWORD, IUnknown* object, IMoniker* name, DWORD* cookie) override {
    if (cookie) *cookie = 0;
    if (!object || !name || !cookie) return E_INVALIDARG;
    if (!OleIsInitialized()) return CO_E_NOTINITIALIZED;
    // A name already in use is no obstacle: the new entry is added and the result is a different
    // success code. GetObject goes on giving the older object until that entry is revoked.
    const bool already = FindByName(name) != g_running.end();
    // 0 is what a failed Register leaves in the cookie, so it is skipped when the counter wraps:
    // 0xFFFFFFFF is followed by 1.
    if (g_nextRunningCookie == 0) g_nextRunningCookie = 1;
    const DWORD next = g_nextRunningCookie++;
    try {
      // The entry goes in before the references are added, so running out of memory leaves nothing
      // to undo.
      g_running.push_back(RunningEntry{object, name, next, CurrentFileTime()});
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    object->AddRef();
    name->AddRef();
    *cookie = next;
    return already ? MK_S_MONIKERALREADYREGISTERED : S_OK;
  }
  HRESULT Revoke(DWORD cookie) override {
    auto it = std::find_if(g_running.begin(), g_running.end(),
                           [&](const RunningEntry& e) { return e.cookie == cookie; });
    if (it == g_running.end()) return E_INVALIDARG;
    // The copy keeps both pointers after erase has made the iterator invalid.
    const RunningEntry entry = *it;
    g_running.erase(it);
    entry.name->Release();
    entry.object->Release();
    return S_OK;
  }
  HRESULT IsRunning(IMoniker* name) override {
    return name && FindByName(name) != g_running.end() ? S_OK : S_FALSE;
  }
  HRESULT GetObject(IMoniker* name, IUnknown** object) override {
    if (!object) return E_INVALIDARG;
    *object = nullptr;
    auto it = name ? FindByName(name) : g_running.end();
    if (it == g_running.end()) return MK_E_UNAVAILABLE;
    // The reference is added for the caller, who must release it; the table keeps its own.
    it->object->AddRef();
    *object = it->object;
    return S_OK;
  }
  HRESULT NoteChangeTime(DWORD cookie, const FILETIME* time) override {
    if (!time) return E_INVALIDARG;
    // Goes by cookie, not by name, so of several entries under one moniker just the one meant is
    // changed.
    for (RunningEntry& entry : g_running) {
      if (entry.cookie != cookie) continue;
      entry.changed = *time;
      return S_OK;
    }
    return E_INVALIDARG;
  }
  HRESULT GetTimeOfLastChange(IMoniker* name, FILETIME* time) override {
    if (!time) return E_INVALIDARG;
    auto it = name ? FindByName(name) : g_running.end();
    if (it == g_running.end()) return MK_E_UNAVAILABLE;
    *time = it->changed;
    return S_OK;
  }
};

RunningObjectTable g_table;

}  // namespace

// The table is handed out only while OLE is initialized, and the caller's Release on it has no
// effect.
HRESULT GetRunningObjectTable(DWORD, IRunningObjectTable** table) {
  if (!table) return E_INVALIDARG;
  *table = nullptr;
  if (!OleIsInitialized()) return CO_E_NOTINITIALIZED;
  *table = &g_table;
  return S_OK;
}

std::vector<std::string> RunningMonikerNames() {
  std::vector<std::string> names;
  names.reserve(g_running.size());
  for (const RunningEntry& entry : g_running) names.push_back(MonikerDisplayName(entry.name));
  return names;
}

FILETIME CurrentFileTime() {
  timeval now{};
  gettimeofday(&now, nullptr);
  // Microseconds are ten ticks each: 1.5 seconds after the start of 1970 adds 10000000 + 500000 *
  // 10 = 15000000 ticks. The sum needs 64 bits and is then split into the low and high half.
  const std::uint64_t ticks = kFileTimeAt1970 + static_cast<std::uint64_t>(now.tv_sec) * kFileTicksPerSecond +
                              static_cast<std::uint64_t>(now.tv_usec) * 10u;
  return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

void RevokeAllRunningMonikers() {
  std::vector<RunningEntry> held;
  // The entries move to a local list first. A Release that revokes one of these cookies then gets
  // E_INVALIDARG instead of releasing twice, and one that registers again adds to the emptied
  // table without disturbing this loop.
  held.swap(g_running);
  for (const RunningEntry& entry : held) {
    entry.name->Release();
    entry.object->Release();
  }
}
