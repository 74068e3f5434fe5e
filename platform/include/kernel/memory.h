// Global and local memory objects with handles.
//
// A moveable object's handle stays the same for the object's life, across reallocation; its data is
// reached by locking it. A fixed object's handle is its data pointer, as in the 32-bit interface, so
// that code may use LocalAlloc(LPTR, n) or GlobalAlloc(GPTR, n) directly as a pointer; reallocating a
// fixed object to a larger size may move it only when GMEM_MOVEABLE is passed, and the new handle is
// then answered.
//
// The data comes from the heap manager's default pool, so its failure hook reaches every object.
// A moveable object's handle names the object's record and its generation, a fixed object's handle is
// found by its address: a handle that is no live object (one freed, or forged) answers failure. A
// moveable handle is no pointer and is never read through.
// Global and local objects are kept apart: a local handle is no global handle and vice versa.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "wintypes.h"

#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_NOCOMPACT 0x0010u
#define GMEM_NODISCARD 0x0020u
#define GMEM_ZEROINIT 0x0040u
#define GMEM_MODIFY 0x0080u
#define GMEM_DISCARDABLE 0x0100u
#define GMEM_NOT_BANKED 0x1000u
#define GMEM_LOWER GMEM_NOT_BANKED
#define GMEM_SHARE 0x2000u
#define GMEM_DDESHARE 0x2000u
#define GMEM_NOTIFY 0x4000u
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

// GlobalFlags answers.
#define GMEM_DISCARDED 0x4000u
#define GMEM_LOCKCOUNT 0x00FFu
#define GMEM_INVALID_HANDLE 0x8000u

#define LMEM_FIXED 0x0000u
#define LMEM_MOVEABLE 0x0002u
#define LMEM_NOCOMPACT 0x0010u
#define LMEM_NODISCARD 0x0020u
#define LMEM_ZEROINIT 0x0040u
#define LMEM_MODIFY 0x0080u
#define LMEM_DISCARDABLE 0x0F00u
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
#define NONZEROLHND LMEM_MOVEABLE
#define NONZEROLPTR LMEM_FIXED

#define LMEM_DISCARDED 0x4000u
#define LMEM_LOCKCOUNT 0x00FFu
#define LMEM_INVALID_HANDLE 0x8000u

// A size of 0 makes a moveable object that is discarded (it has a handle but no data until it is
// reallocated); a fixed object of size 0 is a valid zero-length object. Null when memory is refused.
HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
// GlobalAlloc and then GlobalLock of the new object, in one call: the handle GlobalAlloc would
// answer, and in *locked the pointer GlobalLock would (null with no handle, or no data).
HGLOBAL GlobalAllocLocked(UINT flags, DWORD bytes, LPVOID* locked);
// Changes the size (bytes) or, with GMEM_MODIFY, only the moveable and discardable attributes.
// GMEM_ZEROINIT zero-fills the added bytes. Size 0 discards a moveable object that is not locked.
// A locked object, or a fixed one, that must move to grow moves only when GMEM_MOVEABLE is passed;
// pointers got from an earlier lock are then stale. Null on failure; the object is then unchanged.
HGLOBAL GlobalReAlloc(HGLOBAL handle, DWORD bytes, UINT flags);
// The data pointer; each lock of a moveable object counts. Null for a discarded or invalid object.
inline LPVOID GlobalLock(HGLOBAL handle);
// TRUE while the object stays locked after this unlock; FALSE when it is now unlocked, was not locked
// or is no object.
inline BOOL GlobalUnlock(HGLOBAL handle);
// Null when freed (whatever its lock count), the handle itself when it is no object.
HGLOBAL GlobalFree(HGLOBAL handle);
// The object holding the pointer, which may point anywhere inside its data; null when none does.
HGLOBAL GlobalHandle(LPCVOID pointer);
// The size in bytes; 0 for a discarded or invalid object.
DWORD GlobalSize(HGLOBAL handle);
// Lock count in the low byte, GMEM_DISCARDABLE, GMEM_DISCARDED, GMEM_DDESHARE; GMEM_INVALID_HANDLE
// for a handle that is no object.
UINT GlobalFlags(HGLOBAL handle);
#define GlobalDiscard(h) GlobalReAlloc((h), 0, GMEM_MOVEABLE)

HLOCAL LocalAlloc(UINT flags, UINT bytes);
HLOCAL LocalReAlloc(HLOCAL handle, UINT bytes, UINT flags);
LPVOID LocalLock(HLOCAL handle);
BOOL LocalUnlock(HLOCAL handle);
HLOCAL LocalFree(HLOCAL handle);
HLOCAL LocalHandle(LPCVOID pointer);
UINT LocalSize(HLOCAL handle);
UINT LocalFlags(HLOCAL handle);
#define LocalDiscard(h) LocalReAlloc((h), 0, LMEM_MOVEABLE)

// Live global and local objects, for tests that check nothing was left behind.
DWORD GlobalDebugObjectCount();

// --- The inlined part of GlobalLock and GlobalUnlock -----------------------------------------------
//
// They are called far more often than anything else here, nearly always with a live moveable
// object's handle: that case is answered in line, without a call. A moveable object's handle names
// its record in the table of records (a tag, the record's generation and its index); the record is
// live under that handle only while its first word is the handle itself. Records are never given
// back, so reading one without a lock is safe. Every other handle takes the call.
namespace kernel_memory_detail {

// The first words of a record of the table.
struct TableRecord {
  std::atomic<std::uintptr_t> handle{0};  // 0 while the record is free
  std::atomic<BYTE*> data{nullptr};       // null while discarded
  std::atomic<unsigned> locks{0};
};

inline constexpr unsigned kIndexBits = 24;
inline constexpr std::uintptr_t kIndexMask = (std::uintptr_t{1} << kIndexBits) - 1;
inline constexpr unsigned kTagShift = 56;
inline constexpr std::uintptr_t kGlobalTag = 0xA5;
inline constexpr unsigned kChunkBits = 10;
inline constexpr std::size_t kChunkRecords = std::size_t{1} << kChunkBits;
inline constexpr std::size_t kChunks = std::size_t{1} << (kIndexBits - kChunkBits);
inline constexpr std::size_t kRecordBytes = 64;

// The records, kChunkRecords a chunk of kRecordBytes each; a chunk once published stays.
extern std::atomic<BYTE*> g_tableChunks[kChunks];

// GlobalLock of a handle that is no global table handle.
LPVOID LockOtherGlobal(HGLOBAL handle);

// The record a global table handle names while it is live, else null.
inline TableRecord* LiveGlobalRecord(std::uintptr_t handle) {
  const std::uintptr_t index = handle & kIndexMask;
  BYTE* chunk = g_tableChunks[index >> kChunkBits].load(std::memory_order_acquire);
  if (chunk == nullptr) return nullptr;
  auto* record = reinterpret_cast<TableRecord*>(chunk + (index & (kChunkRecords - 1)) * kRecordBytes);
  return record->handle.load(std::memory_order_acquire) == handle ? record : nullptr;
}

}  // namespace kernel_memory_detail

// A lock count is kept by plain loads and stores: an object's locks are its own task's (the
// program's tasks never share an object); threads that lock one object at once must agree between
// themselves.
inline LPVOID GlobalLock(HGLOBAL handle) {
  namespace d = kernel_memory_detail;
  const auto value = reinterpret_cast<std::uintptr_t>(handle);
  if ((value >> d::kTagShift) != d::kGlobalTag) return d::LockOtherGlobal(handle);
  d::TableRecord* record = d::LiveGlobalRecord(value);
  if (record == nullptr) return nullptr;
  BYTE* data = record->data.load(std::memory_order_acquire);
  if (data != nullptr)
    record->locks.store(record->locks.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  return data;
}

inline BOOL GlobalUnlock(HGLOBAL handle) {
  namespace d = kernel_memory_detail;
  const auto value = reinterpret_cast<std::uintptr_t>(handle);
  // A fixed object counts no locks.
  if ((value >> d::kTagShift) != d::kGlobalTag) return FALSE;
  d::TableRecord* record = d::LiveGlobalRecord(value);
  if (record == nullptr) return FALSE;
  const unsigned locks = record->locks.load(std::memory_order_relaxed);
  if (locks == 0) return FALSE;
  record->locks.store(locks - 1, std::memory_order_relaxed);
  return locks > 1 ? TRUE : FALSE;
}
