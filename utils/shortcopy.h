// Copies of a few bytes (a field's value, a slot, a small record) in two loads that may overlap
// instead of a call: neither load reads outside the bytes copied.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The first and the last sizeof(Word) bytes, for a length from sizeof(Word) to twice that.
template <class Word>
inline void CopyHeadAndTail(unsigned char* to, const unsigned char* from, std::size_t length) {
  Word head{};
  Word tail{};
  std::memcpy(&head, from, sizeof(Word));
  std::memcpy(&tail, from + length - sizeof(Word), sizeof(Word));
  std::memcpy(to, &head, sizeof(Word));
  std::memcpy(to + length - sizeof(Word), &tail, sizeof(Word));
}

inline void CopyShortBytes(unsigned char* to, const unsigned char* from, std::size_t length) {
  if (length >= 8 && length <= 16)
    CopyHeadAndTail<std::uint64_t>(to, from, length);
  else if (length > 16 && length <= 32)
    CopyHeadAndTail<std::array<std::uint64_t, 2>>(to, from, length);
  else if (length >= 4 && length < 8)
    CopyHeadAndTail<std::uint32_t>(to, from, length);
  else if (length == 1)
    *to = *from;
  else
    std::memcpy(to, from, length);
}
