// Global and local memory objects: a registry of handles over blocks of the heap manager's default pool.
#include "kernel/memory.h"

#include <cstring>
#include <iterator>
#include <map>
#include <memory_resource>
#include <mutex>
#include <new>
#include <vector>

#include "heap.h"
#include "pointermap.h"
#include "recyclednodes.h"
#include "spinlock.h"

namespace {

enum class Kind { Global, Local };

struct MemObject {
  Kind kind;
  bool moveable;
  bool discardable;
  bool shared;
  BYTE* data;  // null while discarded
  DWORD size;
  unsigned locks;
  void* handle;            // the record itself for a moveable object, the data for a fixed one
  std::size_t queued = 0;  // 1 + its place among the objects not yet in the ordered map, or 0
  bool started = false;    // its data is in the table of starts
  bool ordered = false;    // its data is in the ordered map (and so in the table of starts)
};

struct Registry {
  SpinLock lock;
  // An object and its node by address are recycled pieces (used under the lock only).
  RecycledNodes nodes;
  PointerMap<MemObject*> byHandle;
  // Objects with data, by the start of their data, and by start address for pointers into the
  // data. New data enters these only when a pointer is next looked up: most objects are made and
  // freed with none looked up between, and never enter.
  PointerMap<MemObject*> byStart;
  std::pmr::map<std::uintptr_t, MemObject*> byData{&nodes};
  // The objects with data not in the ordered map: first those in the table of starts, then those
  // in neither (from pending on).
  std::vector<MemObject*> queue;
  std::size_t pending = 0;
};

Registry& Objects() {
  static Registry* registry = new Registry;  // never destroyed: static objects may free after main
  return *registry;
}

using Guard = std::lock_guard<SpinLock>;

MemObject* NewObject(Registry& r, const MemObject& from) {
  try {
    return new (r.nodes.allocate(sizeof(MemObject), alignof(MemObject))) MemObject(from);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void DeleteObject(Registry& r, MemObject* obj) {
  obj->~MemObject();
  r.nodes.deallocate(obj, sizeof(MemObject), alignof(MemObject));
}

MemObject* Find(Registry& r, const void* handle, Kind kind) {
  MemObject* const* found = r.byHandle.Find(handle);
  if (found == nullptr || (*found)->kind != kind) return nullptr;
  return *found;
}

// Puts the object at a place of the queue.
void Place(Registry& r, MemObject* obj, std::size_t at) {
  r.queue[at] = obj;
  obj->queued = at + 1;
}

void Unqueue(Registry& r, MemObject* obj) {
  if (obj->queued == 0) return;
  std::size_t hole = obj->queued - 1;
  obj->queued = 0;
  // A started object's hole takes the last started one, whose hole takes the last of all.
  if (hole < r.pending) {
    --r.pending;
    if (hole != r.pending) Place(r, r.queue[r.pending], hole);
    hole = r.pending;
  }
  if (hole != r.queue.size() - 1) Place(r, r.queue.back(), hole);
  r.queue.pop_back();
}

// Enters the start of every queued object not yet in the table of starts; what finds no room
// stays where it was.
void Start(Registry& r) {
  for (; r.pending < r.queue.size(); ++r.pending) {
    MemObject* obj = r.queue[r.pending];
    if (!r.byStart.Put(obj->data, obj)) return;
    obj->started = true;
  }
}

// Enters the data of every started object not yet ordered; what finds no room stays where it was.
void Order(Registry& r) {
  while (r.pending > 0) {
    MemObject* obj = r.queue[r.pending - 1];
    try {
      r.byData.emplace(reinterpret_cast<std::uintptr_t>(obj->data), obj);
    } catch (const std::bad_alloc&) {
      return;
    }
    Unqueue(r, obj);
    obj->ordered = true;
  }
}

bool Holds(const MemObject* obj, std::uintptr_t address) {
  const DWORD extent = obj->size ? obj->size : 1;
  const auto start = reinterpret_cast<std::uintptr_t>(obj->data);
  return address >= start && address - start < extent;
}

MemObject* FindByPointer(Registry& r, const void* pointer, Kind kind) {
  MemObject* obj = nullptr;
  Start(r);
  if (MemObject* const* exact = r.byStart.Find(pointer)) {
    obj = *exact;
  } else {
    const auto address = reinterpret_cast<std::uintptr_t>(pointer);
    Order(r);
    auto it = r.byData.upper_bound(address);
    if (it != r.byData.begin() && Holds(std::prev(it)->second, address)) obj = std::prev(it)->second;
    // Those that found no room, in either table.
    for (std::size_t i = 0; obj == nullptr && i < r.queue.size(); ++i) {
      if (Holds(r.queue[i], address)) obj = r.queue[i];
    }
  }
  return obj != nullptr && obj->kind == kind ? obj : nullptr;
}

// Gives the object its data (or none); false (the object without data) without memory, which only
// an object that had no data can need: data replaced leaves its rooms to the new.
bool SetData(Registry& r, MemObject* obj, BYTE* data) {
  BYTE* old = obj->data;
  obj->data = data;
  if (old != nullptr && obj->started) r.byStart.Erase(old);
  if (data == nullptr) {
    Unqueue(r, obj);
    if (obj->ordered) r.byData.erase(reinterpret_cast<std::uintptr_t>(old));
    obj->started = false;
    obj->ordered = false;
    return true;
  }
  if (obj->started) r.byStart.Put(data, obj);
  if (obj->ordered) {
    // The node given back is the one taken again.
    r.byData.erase(reinterpret_cast<std::uintptr_t>(old));
    r.byData.emplace(reinterpret_cast<std::uintptr_t>(data), obj);
    return true;
  }
  if (obj->queued != 0) return true;
  try {
    r.queue.push_back(obj);
  } catch (const std::bad_alloc&) {
    obj->data = nullptr;
    return false;
  }
  obj->queued = r.queue.size();
  return true;
}

// False (the object without handle) without memory, which only an object's first handle can need:
// a handle replaced leaves its room to the next.
bool SetHandle(Registry& r, MemObject* obj, void* handle) {
  if (obj->handle) r.byHandle.Erase(obj->handle);
  obj->handle = handle;
  if (r.byHandle.Put(handle, obj)) return true;
  obj->handle = nullptr;
  return false;
}

void* Alloc(Kind kind, UINT flags, DWORD bytes) {
  Registry& r = Objects();
  Guard g(r.lock);
  MemObject* obj = NewObject(r, MemObject{kind, (flags & GMEM_MOVEABLE) != 0, false,
                                          (flags & GMEM_SHARE) != 0, nullptr, 0, 0, nullptr});
  if (obj == nullptr) return nullptr;
  obj->discardable = obj->moveable && (flags & (kind == Kind::Global ? GMEM_DISCARDABLE : LMEM_DISCARDABLE));
  if (!(obj->moveable && bytes == 0)) {
    auto* data = static_cast<BYTE*>(
        MemAllocPtr(MemDefaultPool(), bytes, (flags & GMEM_ZEROINIT) ? MEM_ZEROINIT : MEM_FIXED));
    if (data == nullptr || !SetData(r, obj, data)) {
      MemFreePtr(data);
      DeleteObject(r, obj);
      return nullptr;
    }
    obj->size = bytes;
  }
  if (!SetHandle(r, obj, obj->moveable ? static_cast<void*>(obj) : static_cast<void*>(obj->data))) {
    BYTE* data = obj->data;
    SetData(r, obj, nullptr);
    MemFreePtr(data);
    DeleteObject(r, obj);
    return nullptr;
  }
  return obj->handle;
}

void* Modify(Registry& r, MemObject* obj, UINT flags, Kind kind) {
  if ((flags & GMEM_MOVEABLE) && !obj->moveable) {
    obj->moveable = true;
    SetHandle(r, obj, obj);
  }
  if (obj->moveable)
    obj->discardable = (flags & (kind == Kind::Global ? GMEM_DISCARDABLE : LMEM_DISCARDABLE)) != 0;
  return obj->handle;
}

void* ReAlloc(Kind kind, void* handle, DWORD bytes, UINT flags) {
  Registry& r = Objects();
  Guard g(r.lock);
  MemObject* obj = Find(r, handle, kind);
  if (obj == nullptr) return nullptr;
  if (flags & GMEM_MODIFY) return Modify(r, obj, flags, kind);
  const unsigned fill = (flags & GMEM_ZEROINIT) ? MEM_ZEROINIT : MEM_FIXED;
  if (bytes == 0 && obj->moveable) {
    if (obj->locks > 0) return nullptr;
    BYTE* data = obj->data;
    SetData(r, obj, nullptr);
    MemFreePtr(data);
    obj->size = 0;
    return obj->handle;
  }
  if (obj->data == nullptr) {  // a discarded object gets new data
    auto* data = static_cast<BYTE*>(MemAllocPtr(MemDefaultPool(), bytes, fill));
    if (data == nullptr || !SetData(r, obj, data)) {
      MemFreePtr(data);
      return nullptr;
    }
    obj->size = bytes;
    return obj->handle;
  }
  if (bytes <= obj->size) {  // shrinking never moves
    obj->size = bytes;
    return obj->handle;
  }
  const bool mayMove = (obj->moveable && obj->locks == 0) || (flags & GMEM_MOVEABLE);
  if (!mayMove) return nullptr;
  auto* data = static_cast<BYTE*>(MemReAllocPtr(obj->data, bytes, MEM_FIXED));
  if (data == nullptr) return nullptr;
  // The old address is only a key now: SetData drops it from the maps without touching it.
  if (fill == MEM_ZEROINIT) std::memset(data + obj->size, 0, bytes - obj->size);
  SetData(r, obj, data);
  obj->size = bytes;
  if (!obj->moveable) SetHandle(r, obj, data);
  return obj->handle;
}

LPVOID Lock(Kind kind, void* handle) {
  Registry& r = Objects();
  Guard g(r.lock);
  MemObject* obj = Find(r, handle, kind);
  if (obj == nullptr || obj->data == nullptr) return nullptr;
  if (obj->moveable) ++obj->locks;
  return obj->data;
}

BOOL Unlock(Kind kind, void* handle) {
  Registry& r = Objects();
  Guard g(r.lock);
  MemObject* obj = Find(r, handle, kind);
  if (obj == nullptr || obj->locks == 0) return FALSE;
  --obj->locks;
  return obj->locks > 0 ? TRUE : FALSE;
}

void* Free(Kind kind, void* handle) {
  if (handle == nullptr) return nullptr;
  Registry& r = Objects();
  Guard g(r.lock);
  MemObject* obj = Find(r, handle, kind);
  if (obj == nullptr) return handle;
  BYTE* data = obj->data;
  SetData(r, obj, nullptr);
  r.byHandle.Erase(obj->handle);
  DeleteObject(r, obj);
  MemFreePtr(data);
  return nullptr;
}

void* HandleOf(Kind kind, LPCVOID pointer) {
  if (pointer == nullptr) return nullptr;
  Registry& r = Objects();
  Guard g(r.lock);
  MemObject* obj = FindByPointer(r, pointer, kind);
  return obj ? obj->handle : nullptr;
}

DWORD SizeOf(Kind kind, void* handle) {
  Registry& r = Objects();
  Guard g(r.lock);
  MemObject* obj = Find(r, handle, kind);
  return obj && obj->data ? obj->size : 0;
}

UINT FlagsOf(Kind kind, void* handle) {
  Registry& r = Objects();
  Guard g(r.lock);
  MemObject* obj = Find(r, handle, kind);
  if (obj == nullptr) return GMEM_INVALID_HANDLE;
  UINT flags = obj->locks > GMEM_LOCKCOUNT ? GMEM_LOCKCOUNT : obj->locks;
  if (obj->discardable) flags |= kind == Kind::Global ? GMEM_DISCARDABLE : LMEM_DISCARDABLE;
  if (obj->moveable && obj->data == nullptr) flags |= GMEM_DISCARDED;
  if (obj->shared && kind == Kind::Global) flags |= GMEM_DDESHARE;
  return flags;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
  return Alloc(Kind::Global, flags, bytes);
}
HGLOBAL GlobalReAlloc(HGLOBAL handle, DWORD bytes, UINT flags) {
  return ReAlloc(Kind::Global, handle, bytes, flags);
}
LPVOID GlobalLock(HGLOBAL handle) {
  return Lock(Kind::Global, handle);
}
BOOL GlobalUnlock(HGLOBAL handle) {
  return Unlock(Kind::Global, handle);
}
HGLOBAL GlobalFree(HGLOBAL handle) {
  return Free(Kind::Global, handle);
}
HGLOBAL GlobalHandle(LPCVOID pointer) {
  return HandleOf(Kind::Global, pointer);
}
DWORD GlobalSize(HGLOBAL handle) {
  return SizeOf(Kind::Global, handle);
}
UINT GlobalFlags(HGLOBAL handle) {
  return FlagsOf(Kind::Global, handle);
}

HLOCAL LocalAlloc(UINT flags, UINT bytes) {
  return Alloc(Kind::Local, flags, bytes);
}
HLOCAL LocalReAlloc(HLOCAL handle, UINT bytes, UINT flags) {
  return ReAlloc(Kind::Local, handle, bytes, flags);
}
LPVOID LocalLock(HLOCAL handle) {
  return Lock(Kind::Local, handle);
}
BOOL LocalUnlock(HLOCAL handle) {
  return Unlock(Kind::Local, handle);
}
HLOCAL LocalFree(HLOCAL handle) {
  return Free(Kind::Local, handle);
}
HLOCAL LocalHandle(LPCVOID pointer) {
  return HandleOf(Kind::Local, pointer);
}
UINT LocalSize(HLOCAL handle) {
  return SizeOf(Kind::Local, handle);
}
UINT LocalFlags(HLOCAL handle) {
  return FlagsOf(Kind::Local, handle);
}

DWORD GlobalDebugObjectCount() {
  Registry& r = Objects();
  Guard g(r.lock);
  return static_cast<DWORD>(r.byHandle.size());
}
