// Global and local memory objects: a table of records and a registry of addresses over blocks of the
// heap manager's default pool, whose sizes the records keep (ownedblocks.h). A freed object's record
// holds its data back for the next object of the data's size class.
#include "kernel/memory.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <memory_resource>
#include <mutex>
#include <new>

#include <sanitizer/asan_interface.h>

#include "ownedblocks.h"
#include "pointermap.h"
#include "recyclednodes.h"
#include "spinlock.h"

namespace {

enum class Kind : BYTE { Global, Local };

// A moveable object's handle names its record in the table of records: a tag no address of the
// process carries (one for each kind, so that the tag alone tells a global object's handle from a
// local one's), the record's generation (so that a handle freed is no handle of the record's next
// object) and its index. Checking such a handle is two loads, without the registry's lock,
// which is what lets GlobalLock and GlobalUnlock (called far more often than anything else here)
// skip it. A fixed object's handle is its data, found in the registry by address.
using kernel_memory_detail::kChunkBits;
using kernel_memory_detail::kChunkRecords;
using kernel_memory_detail::kChunks;
using kernel_memory_detail::kGlobalTag;
using kernel_memory_detail::kIndexBits;
using kernel_memory_detail::kIndexMask;
using kernel_memory_detail::kTagShift;
// The tags of the kinds differ in their lowest bit only.
constexpr std::uintptr_t kLocalTag = 0xA4;
static_assert((kGlobalTag >> 1) == (kLocalTag >> 1) && kGlobalTag != kLocalTag);

bool IsTableHandle(std::uintptr_t handle) {
  return (handle >> (kTagShift + 1)) == (kGlobalTag >> 1);
}

constexpr std::uintptr_t TagOf(Kind kind) {
  return kind == Kind::Global ? kGlobalTag : kLocalTag;
}

// Records are never given back to the system: a look-up without the lock may read one that another
// thread is freeing, and must still read a record. One a cache line: a handle's record is found by
// a shift, and no two objects share a line.
// Its first words (handle, data, locks) are those GlobalLock and GlobalUnlock read in line.
struct alignas(kernel_memory_detail::kRecordBytes) MemObject : kernel_memory_detail::TableRecord {
  DWORD size = 0;
  DWORD room = 0;  // the bytes its data was made with: the heap keeps no record of them
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // of the record's next table handle
  std::uint32_t nextFree = 0;    // 1 + the index of the next free record, or 0
  Kind kind = Kind::Global;
  bool moveable = false;
  bool discardable = false;
  bool shared = false;
  bool started = false;    // its data is in the table of starts
  bool ordered = false;    // its data is in the ordered map (and so in the table of starts)
  std::size_t queued = 0;  // 1 + its place among the objects not yet in the ordered map, or 0
};
static_assert(sizeof(MemObject) == kernel_memory_detail::kRecordBytes);

// The objects with data not yet entered by address, in the order they came. Its own array, as a
// vector's push_back stays a call even after its room is checked, and every object with data
// enters the queue as it is made.
class ObjectQueue {
 public:
  ObjectQueue() = default;
  ObjectQueue(const ObjectQueue&) = delete;
  ObjectQueue& operator=(const ObjectQueue&) = delete;
  ~ObjectQueue() { delete[] items_; }

  std::size_t size() const { return size_; }
  MemObject*& operator[](std::size_t at) { return items_[at]; }
  MemObject* back() const { return items_[size_ - 1]; }
  void pop_back() { --size_; }
  bool HasRoom() const { return size_ != room_; }
  // Appends an object to a queue with room.
  void Append(MemObject* obj) { items_[size_++] = obj; }
  // Appends an object; false (the queue as it was) without memory.
  bool push_back(MemObject* obj) {
    if (size_ == room_ && !Grow()) return false;
    Append(obj);
    return true;
  }

 private:
  [[gnu::noinline]] bool Grow() {
    const std::size_t room = room_ != 0 ? room_ * 2 : 64;
    auto* items = new (std::nothrow) MemObject*[room];
    if (items == nullptr) return false;
    std::copy(items_, items_ + size_, items);
    delete[] items_;
    items_ = items;
    room_ = room;
    return true;
  }

  MemObject** items_ = nullptr;
  std::size_t size_ = 0;
  std::size_t room_ = 0;
};

// The records, kChunkRecords a chunk (kernel_memory_detail::g_tableChunks); apart from the
// registry, so that a look-up of a table handle reads nothing else.
MemObject* Chunk(std::size_t at, std::memory_order order) {
  return reinterpret_cast<MemObject*>(kernel_memory_detail::g_tableChunks[at].load(order));
}

struct Registry {
  SpinLock lock;
  std::uint32_t records = 0;   // records made so far
  std::uint32_t freeList = 0;  // 1 + the index of the first free record, or 0
  DWORD live = 0;
  // Fixed objects by their handle (their data).
  PointerMap<MemObject*> byHandle;
  // The ordered map's nodes are recycled pieces (used under the lock only).
  RecycledNodes nodes;
  // Objects with data, by the start of their data, and by start address for pointers into the
  // data. New data enters these only when a pointer is next looked up: most objects are made and
  // freed with none looked up between, and never enter.
  PointerMap<MemObject*> byStart;
  std::pmr::map<std::uintptr_t, MemObject*> byData{&nodes};
  // The objects with data not in the ordered map: first those in the table of starts, then those
  // in neither (from pending on).
  ObjectQueue queue;
  std::size_t pending = 0;
  // Records given back with their data held back from the heap (ownedblocks.h) for the next object
  // of the data's class: a list a class through nextFree (1 + the index of the first, or 0), of
  // heldRoom bytes in all. An object made and freed so costs no call of the heap, and no lock of it.
  std::uint32_t held[kOwnedClasses] = {};
  std::size_t heldRoom = 0;
  MemHeldBack* heldBack = &MemOwnedHeldBack();
};

// The room of the data held back with freed records at most.
constexpr std::size_t kMostHeldRoom = std::size_t{1024} * 1024;

std::atomic<Registry*> g_registry{nullptr};

[[gnu::noinline]] Registry& MakeObjects() {
  static Registry* registry = new Registry;  // never destroyed: static objects may free after main
  g_registry.store(registry, std::memory_order_release);
  return *registry;
}

// Inlined, as the helpers of Alloc and Free below are: their paths are a few dozen instructions,
// and a call apiece would be a good share of them. The registry is made out of line, so that a
// caller's path holds no more than the load.
[[gnu::always_inline]] inline Registry& Objects() {
  Registry* registry = g_registry.load(std::memory_order_acquire);
  return registry != nullptr ? *registry : MakeObjects();
}

using Guard = std::lock_guard<SpinLock>;

std::uintptr_t TableHandle(Kind kind, const MemObject* obj) {
  return (TagOf(kind) << kTagShift) | (std::uintptr_t{obj->generation} << kIndexBits) | obj->index;
}

std::uintptr_t TableHandle(const MemObject* obj) {
  return TableHandle(obj->kind, obj);
}

// The record a table handle names while it is live, else null. Needs no lock.
[[gnu::always_inline]] inline MemObject* TableObject(std::uintptr_t handle) {
  const std::uintptr_t index = handle & kIndexMask;
  MemObject* chunk = Chunk(index >> kChunkBits, std::memory_order_acquire);
  if (chunk == nullptr) return nullptr;
  MemObject* obj = &chunk[index & (kChunkRecords - 1)];
  return obj->handle.load(std::memory_order_acquire) == handle ? obj : nullptr;
}

BYTE* DataOf(const MemObject* obj) {
  return obj->data.load(std::memory_order_relaxed);
}

MemObject* RecordAt(std::uint32_t index) {
  return &Chunk(index >> kChunkBits, std::memory_order_relaxed)[index & (kChunkRecords - 1)];
}

// Sets up a record taken for a new object; a record given back is out of every table by address
// (started, ordered and queued are clear) and off the lists of records. Its data is the caller's.
[[gnu::always_inline]] inline void StartObject(Registry& r, MemObject* obj, Kind kind, UINT flags) {
  obj->locks.store(0, std::memory_order_relaxed);
  obj->kind = kind;
  obj->moveable = (flags & GMEM_MOVEABLE) != 0;
  obj->discardable = obj->moveable && (flags & (kind == Kind::Global ? GMEM_DISCARDABLE : LMEM_DISCARDABLE));
  obj->shared = (flags & GMEM_SHARE) != 0;
  ++r.live;
}

[[gnu::always_inline]] inline MemObject* NewObject(Registry& r, Kind kind, UINT flags) {
  MemObject* obj = nullptr;
  if (r.freeList != 0) {
    obj = RecordAt(r.freeList - 1);
    r.freeList = obj->nextFree;
  } else {
    if (r.records == kChunks * kChunkRecords) return nullptr;
    const std::size_t chunkAt = r.records >> kChunkBits;
    MemObject* chunk = Chunk(chunkAt, std::memory_order_relaxed);
    if (chunk == nullptr) {
      chunk = new (std::nothrow) MemObject[kChunkRecords];
      if (chunk == nullptr) return nullptr;
      kernel_memory_detail::g_tableChunks[chunkAt].store(reinterpret_cast<BYTE*>(chunk),
                                                         std::memory_order_release);
    }
    obj = &chunk[r.records & (kChunkRecords - 1)];
    obj->index = r.records++;
  }
  StartObject(r, obj, kind, flags);
  return obj;
}

// Takes the handle out of a record whose object is freed; with table, the caller knows the handle
// for a table handle.
template <bool table = false>
[[gnu::always_inline]] inline void EndObject(Registry& r, MemObject* obj) {
  const std::uintptr_t handle = obj->handle.load(std::memory_order_relaxed);
  if (!table && handle != 0 && !IsTableHandle(handle))
    r.byHandle.Erase(reinterpret_cast<const void*>(handle));
  obj->handle.store(0, std::memory_order_release);
  ++obj->generation;
  --r.live;
}

// A record given back with data of bytes' class held back, its data taken again for bytes (the
// heap counting it live again); null when there is none, or when the failure hook is to see the
// request.
[[gnu::always_inline]] inline MemObject* HeldObject(Registry& r, std::size_t ownedClass, DWORD bytes) {
  if (r.held[ownedClass] == 0 || r.heldBack->checked.load(std::memory_order_relaxed)) return nullptr;
  MemObject* obj = RecordAt(r.held[ownedClass] - 1);
  r.held[ownedClass] = obj->nextFree;
  r.heldRoom -= MemOwnedRoom(ownedClass);
  // Only the holder changes the counts, under its lock: plain loads and stores, no locked adds.
  MemHeldBack& back = *r.heldBack;
  back.blocks.store(back.blocks.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
  back.bytes.store(back.bytes.load(std::memory_order_relaxed) - bytes, std::memory_order_relaxed);
  // The heap makes an object of no bytes a block of one.
  ASAN_UNPOISON_MEMORY_REGION(DataOf(obj), bytes != 0 ? bytes : 1);
  return obj;
}

// The class data of room bytes is held back in when a freed object's record keeps it, when the
// data has a class and the room held back allows; kOwnedClasses when it is to go back to the heap.
[[gnu::always_inline]] inline std::size_t HoldingClass(const Registry& r, DWORD room) {
  const std::size_t ownedClass = MemOwnedClass(room);
  if (ownedClass == kOwnedClasses || r.heldRoom + MemOwnedRoom(ownedClass) > kMostHeldRoom)
    return kOwnedClasses;
  return ownedClass;
}

// Gives back the record of a freed object keeping its data of room bytes in their holding class.
template <bool table = false>
[[gnu::always_inline]] inline void HoldBackIn(Registry& r, MemObject* obj, BYTE* data, DWORD room,
                                              std::size_t ownedClass) {
  const std::size_t classRoom = MemOwnedRoom(ownedClass);
  EndObject<table>(r, obj);
  obj->data.store(data, std::memory_order_relaxed);
  obj->nextFree = r.held[ownedClass];
  r.held[ownedClass] = obj->index + 1;
  r.heldRoom += classRoom;
  MemHeldBack& back = *r.heldBack;
  back.blocks.store(back.blocks.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  back.bytes.store(back.bytes.load(std::memory_order_relaxed) + room, std::memory_order_relaxed);
  // Held back, it is no one's: a use of it after the free is caught where that is checked.
  ASAN_POISON_MEMORY_REGION(data, classRoom);
}

// Gives back the record of a freed object keeping its data when HoldingClass allows; false when the
// data is to go back to the heap.
[[gnu::always_inline]] inline bool HoldBack(Registry& r, MemObject* obj, BYTE* data, DWORD room) {
  const std::size_t ownedClass = HoldingClass(r, room);
  if (ownedClass == kOwnedClasses) return false;
  HoldBackIn(r, obj, data, room, ownedClass);
  return true;
}

// Takes the object's handle out and gives its record back; its data is the caller's.
[[gnu::always_inline]] inline void DeleteObject(Registry& r, MemObject* obj) {
  EndObject(r, obj);
  obj->nextFree = r.freeList;
  r.freeList = obj->index + 1;
}

[[gnu::always_inline]] inline MemObject* Find(Registry& r, const void* handle, Kind kind) {
  const auto value = reinterpret_cast<std::uintptr_t>(handle);
  MemObject* obj = nullptr;
  if (IsTableHandle(value)) {
    obj = TableObject(value);
  } else if (MemObject* const* found = r.byHandle.Find(handle)) {
    obj = *found;
  }
  return obj != nullptr && obj->kind == kind ? obj : nullptr;
}

// Puts the object at a place of the queue.
void Place(Registry& r, MemObject* obj, std::size_t at) {
  r.queue[at] = obj;
  obj->queued = at + 1;
}

[[gnu::always_inline]] inline void Unqueue(Registry& r, MemObject* obj) {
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
    if (!r.byStart.Put(DataOf(obj), obj)) return;
    obj->started = true;
  }
}

// Enters the data of every started object not yet ordered; what finds no room stays where it was.
void Order(Registry& r) {
  while (r.pending > 0) {
    MemObject* obj = r.queue[r.pending - 1];
    try {
      r.byData.emplace(reinterpret_cast<std::uintptr_t>(DataOf(obj)), obj);
    } catch (const std::bad_alloc&) {
      return;
    }
    Unqueue(r, obj);
    obj->ordered = true;
  }
}

bool Holds(const MemObject* obj, std::uintptr_t address) {
  const DWORD extent = obj->size ? obj->size : 1;
  const auto start = reinterpret_cast<std::uintptr_t>(DataOf(obj));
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

// Queues an object with data that is in none of the tables by address; false (the object without
// data) without memory.
[[gnu::always_inline]] inline bool Enqueue(Registry& r, MemObject* obj) {
  if (!r.queue.push_back(obj)) {
    obj->data.store(nullptr, std::memory_order_relaxed);
    return false;
  }
  obj->queued = r.queue.size();
  return true;
}

// Gives the object its data (or none); false (the object without data) without memory, which only
// an object that had no data can need: data replaced leaves its rooms to the new.
bool SetData(Registry& r, MemObject* obj, BYTE* data) {
  BYTE* old = DataOf(obj);
  obj->data.store(data, std::memory_order_release);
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
  return obj->queued != 0 || Enqueue(r, obj);
}

// Gives the object the handle its kind answers to: a moveable one its table handle, a fixed one
// its data. False (the object without handle) without memory, which only a fixed object's first
// handle can need: a handle replaced leaves its room to the next.
[[gnu::always_inline]] inline bool SetHandle(Registry& r, MemObject* obj) {
  const std::uintptr_t old = obj->handle.load(std::memory_order_relaxed);
  if (old != 0 && !IsTableHandle(old)) r.byHandle.Erase(reinterpret_cast<const void*>(old));
  if (obj->moveable) {
    obj->handle.store(TableHandle(obj), std::memory_order_release);
    return true;
  }
  BYTE* data = DataOf(obj);
  if (!r.byHandle.Put(data, obj)) {
    obj->handle.store(0, std::memory_order_relaxed);
    return false;
  }
  obj->handle.store(reinterpret_cast<std::uintptr_t>(data), std::memory_order_release);
  return true;
}

void* HandleValue(const MemObject* obj) {
  return reinterpret_cast<void*>(obj->handle.load(std::memory_order_relaxed));
}

// The handle of a new object with data, entered in the queue; null (the record given back, its
// data the caller's) without memory.
[[gnu::always_inline]] inline void* Enter(Registry& r, MemObject* obj, BYTE* data, DWORD bytes) {
  obj->data.store(data, std::memory_order_release);
  if (Enqueue(r, obj)) {
    obj->size = bytes;
    obj->room = bytes;
    // A record given back has no handle: a moveable one's is its table handle alone.
    if (obj->moveable) {
      const std::uintptr_t handle = TableHandle(obj);
      obj->handle.store(handle, std::memory_order_release);
      return reinterpret_cast<void*>(handle);
    }
    if (SetHandle(r, obj)) return HandleValue(obj);
    SetData(r, obj, nullptr);
  }
  DeleteObject(r, obj);
  return nullptr;
}

// Made for each kind, which then tests none of its flags at run time.
template <Kind kind>
[[gnu::noinline]] void* AllocAny(UINT flags, DWORD bytes) {
  Registry& r = Objects();
  const bool withData = !((flags & GMEM_MOVEABLE) && bytes == 0);
  BYTE* data = nullptr;
  // Most objects are made of data another object of the class held back.
  if (const std::size_t ownedClass = MemOwnedClass(bytes); withData && ownedClass != kOwnedClasses) {
    Guard g(r.lock);
    if (MemObject* obj = HeldObject(r, ownedClass, bytes)) {
      data = DataOf(obj);
      if (flags & GMEM_ZEROINIT) std::memset(data, 0, bytes);
      StartObject(r, obj, kind, flags);
      if (void* handle = Enter(r, obj, data, bytes)) return handle;
    }
  }
  if (data == nullptr) {
    if (withData) {
      // The heap has its own lock: its work needs none of the registry's.
      data = static_cast<BYTE*>(MemAllocOwned(bytes, (flags & GMEM_ZEROINIT) != 0));
      if (data == nullptr) return nullptr;
    }
    Guard g(r.lock);
    if (MemObject* obj = NewObject(r, kind, flags)) {
      if (data != nullptr) {
        if (void* handle = Enter(r, obj, data, bytes)) return handle;
      } else {
        obj->data.store(nullptr, std::memory_order_release);
        obj->size = 0;
        obj->room = 0;
        obj->handle.store(TableHandle(obj), std::memory_order_release);
        return HandleValue(obj);
      }
    }
  }
  // Without memory for a record, the queue or the table of handles: the data, taken again from
  // the held back or new, is the heap's again.
  MemFreeOwned(data, bytes);
  return nullptr;
}

template <Kind kind>
LPVOID Lock(void* handle);

// AllocAny, and when locked the new object's Lock in *lockedData.
template <Kind kind, bool locked>
[[gnu::always_inline]] inline void* AllocAnyLocked(UINT flags, DWORD bytes, LPVOID* lockedData) {
  if constexpr (!locked) return AllocAny<kind>(flags, bytes);
  void* handle = AllocAny<kind>(flags, bytes);
  *lockedData = handle != nullptr ? Lock<kind>(handle) : nullptr;
  return handle;
}

// Most objects made are moveable ones of data another object of the class held back, with room in
// the queue: made here in a few dozen instructions, the data zero-filled once it is out of the lock
// (no one else knows the object yet). Anything else takes AllocAny. When locked the object is
// locked once, as Lock would, and its data answered in *lockedData.
template <Kind kind, bool locked = false>
[[gnu::always_inline]] inline void* Alloc(UINT flags, DWORD bytes, LPVOID* lockedData = nullptr) {
  const std::size_t ownedClass = MemOwnedClass(bytes);
  if (!(flags & GMEM_MOVEABLE) || bytes == 0 || ownedClass == kOwnedClasses)
    return AllocAnyLocked<kind, locked>(flags, bytes, lockedData);
  // Nothing is called before the data is known: the path saves few registers. The registry not
  // yet made, or its lock not free at once, takes AllocAny.
  Registry* made = g_registry.load(std::memory_order_acquire);
  if (made == nullptr || !made->lock.try_lock())
    return AllocAnyLocked<kind, locked>(flags, bytes, lockedData);
  Registry& r = *made;
  MemObject* obj = r.queue.HasRoom() ? HeldObject(r, ownedClass, bytes) : nullptr;
  if (obj == nullptr) {
    r.lock.unlock();
    return AllocAnyLocked<kind, locked>(flags, bytes, lockedData);
  }
  StartObject(r, obj, kind, flags);
  BYTE* data = DataOf(obj);
  r.queue.Append(obj);
  obj->queued = r.queue.size();
  obj->size = bytes;
  obj->room = bytes;
  const std::uintptr_t handle = TableHandle(kind, obj);
  if constexpr (locked) obj->locks.store(1, std::memory_order_relaxed);
  obj->handle.store(handle, std::memory_order_release);
  r.lock.unlock();
  if (flags & GMEM_ZEROINIT) std::memset(data, 0, bytes);
  if constexpr (locked) *lockedData = data;
  return reinterpret_cast<void*>(handle);
}

[[gnu::noinline]] LPVOID LockFixed(Kind kind, void* handle) {
  Registry& r = Objects();
  Guard g(r.lock);
  MemObject* obj = Find(r, handle, kind);
  return obj != nullptr ? DataOf(obj) : nullptr;
}

void* Modify(Registry& r, MemObject* obj, UINT flags, Kind kind) {
  if ((flags & GMEM_MOVEABLE) && !obj->moveable) {
    obj->moveable = true;
    SetHandle(r, obj);
  }
  if (obj->moveable)
    obj->discardable = (flags & (kind == Kind::Global ? GMEM_DISCARDABLE : LMEM_DISCARDABLE)) != 0;
  return HandleValue(obj);
}

void* ReAlloc(Kind kind, void* handle, DWORD bytes, UINT flags) {
  Registry& r = Objects();
  Guard g(r.lock);
  MemObject* obj = Find(r, handle, kind);
  if (obj == nullptr) return nullptr;
  if (flags & GMEM_MODIFY) return Modify(r, obj, flags, kind);
  const bool zero = (flags & GMEM_ZEROINIT) != 0;
  const unsigned locks = obj->locks.load(std::memory_order_relaxed);
  BYTE* const old = DataOf(obj);
  if (bytes == 0 && obj->moveable) {
    if (locks > 0) return nullptr;
    SetData(r, obj, nullptr);
    MemFreeOwned(old, obj->room);
    obj->size = 0;
    obj->room = 0;
    return HandleValue(obj);
  }
  if (old == nullptr) {  // a discarded object gets new data
    auto* data = static_cast<BYTE*>(MemAllocOwned(bytes, zero));
    if (data == nullptr || !SetData(r, obj, data)) {
      MemFreeOwned(data, bytes);
      return nullptr;
    }
    obj->size = bytes;
    obj->room = bytes;
    return HandleValue(obj);
  }
  if (bytes <= obj->size) {  // shrinking never moves
    obj->size = bytes;
    return HandleValue(obj);
  }
  const bool mayMove = (obj->moveable && locks == 0) || (flags & GMEM_MOVEABLE);
  if (!mayMove) return nullptr;
  auto* data = static_cast<BYTE*>(MemReAllocOwned(old, obj->room, bytes));
  if (data == nullptr) return nullptr;
  // The old address is only a key now: SetData drops it from the maps without touching it.
  if (zero) std::memset(data + obj->size, 0, bytes - obj->size);
  SetData(r, obj, data);
  obj->size = bytes;
  obj->room = bytes;
  if (!obj->moveable) SetHandle(r, obj);
  return HandleValue(obj);
}

// A moveable object's lock and unlock take no lock of the registry: its record stays where it is
// and a handle is checked against the record's own. Its count is kept by plain loads and stores, as
// an object's locks are its own task's (the program's tasks never share an object); threads that
// do lock one object at once must agree between themselves. A fixed object counts no locks.
// A record live under a handle of the kind's tag is of the kind: its kind stays while it is live.
template <Kind kind>
LPVOID Lock(void* handle) {
  const auto value = reinterpret_cast<std::uintptr_t>(handle);
  if ((value >> kTagShift) != TagOf(kind)) return IsTableHandle(value) ? nullptr : LockFixed(kind, handle);
  MemObject* obj = TableObject(value);
  if (obj == nullptr) return nullptr;
  BYTE* data = obj->data.load(std::memory_order_acquire);
  if (data != nullptr)
    obj->locks.store(obj->locks.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  return data;
}

template <Kind kind>
BOOL Unlock(void* handle) {
  const auto value = reinterpret_cast<std::uintptr_t>(handle);
  if ((value >> kTagShift) != TagOf(kind)) return FALSE;
  MemObject* obj = TableObject(value);
  if (obj == nullptr) return FALSE;
  const unsigned locks = obj->locks.load(std::memory_order_relaxed);
  if (locks == 0) return FALSE;
  obj->locks.store(locks - 1, std::memory_order_relaxed);
  return locks > 1 ? TRUE : FALSE;
}

template <Kind kind>
[[gnu::noinline]] void* FreeAny(void* handle) {
  if (handle == nullptr) return nullptr;
  Registry& r = Objects();
  BYTE* data = nullptr;
  DWORD room = 0;
  {
    Guard g(r.lock);
    MemObject* obj = Find(r, handle, kind);
    if (obj == nullptr) return handle;
    data = DataOf(obj);
    room = obj->room;
    // Most objects go with their data in no table by address but the queue.
    if (obj->started || obj->ordered) {
      SetData(r, obj, nullptr);
    } else {
      Unqueue(r, obj);
    }
    if (data != nullptr && HoldBack(r, obj, data, room)) return nullptr;
    DeleteObject(r, obj);
  }
  MemFreeOwned(data, room);
  return nullptr;
}

// Most objects freed are live moveable ones with data of a class, in no table by address but the
// queue, whose data is held back: freed here. Anything else takes FreeAny.
template <Kind kind>
[[gnu::always_inline]] inline void* Free(void* handle) {
  const auto value = reinterpret_cast<std::uintptr_t>(handle);
  if ((value >> kTagShift) != TagOf(kind)) return FreeAny<kind>(handle);
  // Nothing is called on the way: the path saves few registers. The registry not yet made, or its
  // lock not free at once, takes FreeAny.
  Registry* made = g_registry.load(std::memory_order_acquire);
  if (made == nullptr || !made->lock.try_lock()) return FreeAny<kind>(handle);
  Registry& r = *made;
  MemObject* obj = TableObject(value);
  if (obj != nullptr && !obj->started && !obj->ordered) {
    BYTE* data = DataOf(obj);
    const DWORD room = obj->room;
    const std::size_t ownedClass = data != nullptr ? HoldingClass(r, room) : kOwnedClasses;
    if (ownedClass != kOwnedClasses) {
      Unqueue(r, obj);
      HoldBackIn<true>(r, obj, data, room, ownedClass);
      r.lock.unlock();
      return nullptr;
    }
  }
  r.lock.unlock();
  return FreeAny<kind>(handle);
}

void* HandleOf(Kind kind, LPCVOID pointer) {
  if (pointer == nullptr) return nullptr;
  Registry& r = Objects();
  Guard g(r.lock);
  MemObject* obj = FindByPointer(r, pointer, kind);
  return obj ? HandleValue(obj) : nullptr;
}

DWORD SizeOf(Kind kind, void* handle) {
  Registry& r = Objects();
  Guard g(r.lock);
  MemObject* obj = Find(r, handle, kind);
  return obj && DataOf(obj) ? obj->size : 0;
}

UINT FlagsOf(Kind kind, void* handle) {
  Registry& r = Objects();
  Guard g(r.lock);
  MemObject* obj = Find(r, handle, kind);
  if (obj == nullptr) return GMEM_INVALID_HANDLE;
  const unsigned locks = obj->locks.load(std::memory_order_relaxed);
  UINT flags = locks > GMEM_LOCKCOUNT ? GMEM_LOCKCOUNT : locks;
  if (obj->discardable) flags |= kind == Kind::Global ? GMEM_DISCARDABLE : LMEM_DISCARDABLE;
  if (obj->moveable && DataOf(obj) == nullptr) flags |= GMEM_DISCARDED;
  if (obj->shared && kind == Kind::Global) flags |= GMEM_DDESHARE;
  return flags;
}

}  // namespace

std::atomic<BYTE*> kernel_memory_detail::g_tableChunks[kernel_memory_detail::kChunks];

LPVOID kernel_memory_detail::LockOtherGlobal(HGLOBAL handle) {
  return Lock<Kind::Global>(handle);
}

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
  return Alloc<Kind::Global>(flags, bytes);
}
// locked is never null: every caller has the pointer to answer.
HGLOBAL GlobalAllocLocked(UINT flags, DWORD bytes, LPVOID* locked) {
  return Alloc<Kind::Global, true>(flags, bytes, locked);
}
HGLOBAL GlobalReAlloc(HGLOBAL handle, DWORD bytes, UINT flags) {
  return ReAlloc(Kind::Global, handle, bytes, flags);
}
HGLOBAL GlobalFree(HGLOBAL handle) {
  return Free<Kind::Global>(handle);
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
  return Alloc<Kind::Local>(flags, bytes);
}
HLOCAL LocalReAlloc(HLOCAL handle, UINT bytes, UINT flags) {
  return ReAlloc(Kind::Local, handle, bytes, flags);
}
LPVOID LocalLock(HLOCAL handle) {
  return Lock<Kind::Local>(handle);
}
BOOL LocalUnlock(HLOCAL handle) {
  return Unlock<Kind::Local>(handle);
}
HLOCAL LocalFree(HLOCAL handle) {
  return Free<Kind::Local>(handle);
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
  return r.live;
}
