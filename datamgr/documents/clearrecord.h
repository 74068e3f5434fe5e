// Zeroing a record of a few hundred bytes with plain stores, and the fixed-size pieces that do it.
#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>

// 32 bytes as one value, at any address: one store where the code is compiled for 32-byte
// registers, two 16-byte stores elsewhere. A typedef, not an alias declaration: clang keeps the
// vector's own alignment of 32 for the latter and would store to unaligned records as if aligned.
typedef unsigned char RecordPiece __attribute__((vector_size(32), aligned(1), may_alias));
static_assert(alignof(RecordPiece) == 1);
inline constexpr std::size_t kRecordPiece = sizeof(RecordPiece);

inline void ZeroRecordPiece(void* at) {
  *static_cast<RecordPiece*>(at) = RecordPiece{};
}
inline void CopyRecordPiece(void* to, const void* from) {
  *static_cast<RecordPiece*>(to) = *static_cast<const RecordPiece*>(from);
}

// The record's bytes from kFrom (within it) on zeroed in pieces: GCC writes one memset of more than
// 80 bytes as `rep stos`, whose start costs more than the stores of a record this size.
template <std::size_t kFrom, class T>
inline void ClearRecordFrom(T* record) {
  static_assert(std::is_trivially_copyable_v<T>);
  auto* bytes = reinterpret_cast<unsigned char*>(record);
  std::size_t at = kFrom;
  for (; at + kRecordPiece <= sizeof(T); at += kRecordPiece) ZeroRecordPiece(bytes + at);
  std::memset(bytes + at, 0, sizeof(T) - at);
}

// Every byte of the record zeroed.
template <class T>
inline void ClearRecord(T* record) {
  ClearRecordFrom<0>(record);
}

// Every byte of the record zeroed in 16-byte pieces, each a store of its own: GCC joins the pieces of
// ClearRecord into one memset, written as `rep stos`, again in code built without 32-byte registers
// and for a whole record of 160 bytes or more even with them.
template <class T>
inline void ClearRecordInHalves(T* record) {
  static_assert(std::is_trivially_copyable_v<T>);
  typedef unsigned char Half __attribute__((vector_size(kRecordPiece / 2), aligned(1), may_alias));
  static_assert(alignof(Half) == 1);
  auto* bytes = reinterpret_cast<unsigned char*>(record);
  std::size_t at = 0;
#pragma GCC unroll 64
  for (; at + sizeof(Half) <= sizeof(T); at += sizeof(Half))
    *reinterpret_cast<volatile Half*>(bytes + at) = Half{};
  std::memset(bytes + at, 0, sizeof(T) - at);
}
