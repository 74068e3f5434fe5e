// Stream bytes assembled by hand, independently of the stream's writers: little-endian values and
// blocks {length counting the 6 header bytes, tag, payload}.
#pragma once

#include <string>

#include "wintypes.h"

inline std::string Le16(WORD v) {
  return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
inline std::string Le32(DWORD v) {
  return Le16(static_cast<WORD>(v & 0xFFFF)) + Le16(static_cast<WORD>(v >> 16));
}
inline std::string Block(WORD tag, const std::string& payload) {
  return Le32(static_cast<DWORD>(payload.size() + 6)) + Le16(tag) + payload;
}
