// Zeroing a record of a few hundred bytes with plain stores.
#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>

// The record's bytes from kFrom (within it) on zeroed, 64 bytes at a time: GCC writes one memset of more than
// 80 bytes as `rep stos`, whose start costs more than the stores of a record this size.
template <std::size_t kFrom, class T>
inline void ClearRecordFrom(T* record) {
  static_assert(std::is_trivially_copyable_v<T>);
  constexpr std::size_t kPiece = 64;
  auto* bytes = reinterpret_cast<unsigned char*>(record);
  std::size_t at = kFrom;
  for (; at + kPiece <= sizeof(T); at += kPiece) std::memset(bytes + at, 0, kPiece);
  std::memset(bytes + at, 0, sizeof(T) - at);
}

// Every byte of the record zeroed.
template <class T>
inline void ClearRecord(T* record) {
  ClearRecordFrom<0>(record);
}
