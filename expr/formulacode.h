// The byte layout of compiled formula code, shared by every part of the library that walks it.
#pragma once

#include <bit>
#include <cstdint>

#include "wintypes.h"

namespace exprlib {

enum Opcode : BYTE {
  kOpEnd = 0,
  kOpLess = 1,
  kOpGreater = 2,
  kOpLessEqual = 3,
  kOpGreaterEqual = 4,
  kOpNot = 5,
  kOpAnd = 6,
  kOpOr = 7,
  kOpEqual = 8,
  kOpNotEqual = 9,
  kOpAdd = 10,
  kOpSubtract = 11,
  kOpMultiply = 12,
  kOpDivide = 13,
  kOpNegate = 14,
  kOpCall = 15,
  kOpNumber = 16,
  kOpText = 17,
  kOpParens = 18,
  kOpArgSep = 19,
  kOpNoArgs = 20,
  kOpField = 21,
  kOpJump = 22,
  kOpNumberPicture = 23,
  kOpCaseHeader = 24,
  kOpNoCaseHeader = 25,
  kOpDatePicture = 26,
  kOpLast = kOpDatePicture,
};

inline constexpr WORD kCallSize = 5;
inline constexpr WORD kSummaryCallSize = 7;
inline constexpr WORD kNumberSize = 9;
inline constexpr WORD kFieldSize = 8;
inline constexpr WORD kJumpSize = 3;
inline constexpr int kFirstSummaryFunction = 61;
inline constexpr int kLastSummaryFunction = 68;

inline bool IsSummaryFunction(WORD index) {
  return index >= kFirstSummaryFunction && index <= kLastSummaryFunction;
}
// The operators that take two values and leave one.
inline bool IsBinaryOperator(BYTE op) {
  return (op >= kOpLess && op <= kOpGreaterEqual) || (op >= kOpAnd && op <= kOpDivide);
}
// The one-byte instructions that walkers other than the evaluator pass over: kept for display, and
// the headers.
inline bool IsMarker(BYTE op) {
  return op == kOpParens || op == kOpArgSep || op == kOpNoArgs || op == kOpCaseHeader ||
         op == kOpNoCaseHeader;
}
inline bool IsTextConstant(BYTE op) {
  return op == kOpText || op == kOpNumberPicture || op == kOpDatePicture;
}

// The number operand of opcode 16, stored little-endian.
inline double ReadCodeNumber(const BYTE* p) {
  const std::uint64_t bits = ReadLE32(p) | (static_cast<std::uint64_t>(ReadLE32(p + 4)) << 32);
  return std::bit_cast<double>(bits);
}
inline void WriteCodeNumber(BYTE* p, double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  WriteLE32(p, static_cast<DWORD>(bits));
  WriteLE32(p + 4, static_cast<DWORD>(bits >> 32));
}

// The size of the instruction at p. A jump counts as its 3 bytes (its summary arguments are walked)
// unless overArguments is set, as when evaluating.
inline DWORD InstructionSize(const BYTE* p, bool overArguments) {
  switch (p[0]) {
    case kOpCall:
      return IsSummaryFunction(ReadLE16(p + 1)) ? kSummaryCallSize : kCallSize;
    case kOpNumber:
      return kNumberSize;
    case kOpText:
    case kOpNumberPicture:
    case kOpDatePicture:
      return p[1] + 3u;
    case kOpField:
      return kFieldSize;
    case kOpJump:
      return overArguments ? ReadLE16(p + 1) + 3u : kJumpSize;
    default:
      return 1;
  }
}

}  // namespace exprlib
