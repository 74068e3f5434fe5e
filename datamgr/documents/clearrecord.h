// Zeroing a record of a few hundred bytes with plain stores.
#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>

// Every byte of the record zeroed, 64 bytes at a time: GCC writes one memset of more than 80 bytes
// as `rep stos`, whose start costs more than the stores of a record this size.
template <class T>
inline void ClearRecord(T* record) {
  static_assert(std::is_trivially_copyable_v<T>);
  constexpr std::size_t kPiece = 64;
  auto* bytes = reinterpret_cast<unsigned char*>(record);
  std::size_t at = 0;
  for (; at + kPiece <= sizeof(T); at += kPiece) std::memset(bytes + at, 0, kPiece);
  std::memset(bytes + at, 0, sizeof(T) - at);
}
