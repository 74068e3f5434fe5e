// Builders for expected formula code in tests.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "wintypes.h"

namespace codebytes {

using Code = std::vector<BYTE>;

inline Code Cat(std::initializer_list<Code> parts) {
  Code all;
  for (const Code& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}
inline Code Op(BYTE op) {
  return {op};
}
// Opcode 16, then the eight bytes of the double, lowest first whatever the byte order of the
// machine.
inline Code Num(double value) {
  Code c{16};
  const auto bits = std::bit_cast<std::uint64_t>(value);
  for (int i = 0; i < 8; ++i) c.push_back(static_cast<BYTE>(bits >> (8 * i)));
  return c;
}
// Opcode, length byte, characters, closing zero. The length byte holds at most 255, so longer text
// would get a wrong length.
inline Code Text(const std::string& text, BYTE op = 17) {
  // The three extra bytes are opcode, length and closing zero; the zero fill already supplies the
  // last.
  Code c(text.size() + 3, 0);
  c[0] = op;
  c[1] = static_cast<BYTE>(text.size());
  std::copy(text.begin(), text.end(), c.begin() + 2);
  return c;
}
// Eight bytes in all, which is why tests put Jump(8) before a single field.
inline Code Field(DWORD id, BYTE type, WORD length) {
  return {21,
          type,
          static_cast<BYTE>(id),
          static_cast<BYTE>(id >> 8),
          static_cast<BYTE>(id >> 16),
          static_cast<BYTE>(id >> 24),
          static_cast<BYTE>(length),
          static_cast<BYTE>(length >> 8)};
}
inline Code Call(WORD index, WORD count) {
  return {15, static_cast<BYTE>(index), static_cast<BYTE>(index >> 8), static_cast<BYTE>(count),
          static_cast<BYTE>(count >> 8)};
}
inline Code SummaryCall(WORD index, WORD count, WORD offset) {
  Code c = Call(index, count);
  c.push_back(static_cast<BYTE>(offset));
  c.push_back(static_cast<BYTE>(offset >> 8));
  return c;
}
// The length counts the bytes between this instruction and the summary call it lands on, not its
// own three bytes.
inline Code Jump(WORD length) {
  return {22, static_cast<BYTE>(length), static_cast<BYTE>(length >> 8)};
}
// A whole formula: the header, the body and the end byte.
inline Code Formula(const Code& body, BYTE header = 25) {
  return Cat({Op(header), body, Op(0)});
}

}  // namespace codebytes
