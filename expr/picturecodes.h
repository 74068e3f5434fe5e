// The stored forms of number and date pictures: the small codes that stand for the characters that
// carry meaning, and a writer that never passes the end of its buffer.
#pragma once

#include <cstddef>

#include "wintypes.h"

namespace exprlib {

// Number pictures.
enum NumberPictureCode : BYTE {
  kNumNegativePart = 1,
  kNumPercent = 2,
  kNumExponentUpper = 3,
  kNumExponentLower = 4,
  kNumGroup = 5,
  kNumPoint = 6,
  kNumPointFirst = 7,  // before any digit placeholder of its part
  kNumZero = 8,
  kNumZeroFirst = 9,
  kNumHash = 10,
  kNumHashFirst = 11,
  kNumQuote = 12,
  kNumExponentPlus = 13,
  kNumExponentMinus = 14,
  kNumIfDigits = 15,     // exactly n integer digits
  kNumIfFewer = 16,      // fewer than n integer digits
  kNumIfMore = 17,       // more than n integer digits
  kNumAlternative = 18,  // the next alternative begins
};

inline bool IsNumberCondition(BYTE c) {
  return c >= kNumIfDigits && c <= kNumIfMore;
}
inline bool IsDigitPlaceholder(BYTE c) {
  return c >= kNumZero && c <= kNumHashFirst;
}

// Turns a stored number picture back into characters in place, with the separators given; answers
// its terminating zero.
LPSTR UntokenizeNumberPicture(LPSTR picture, char thousands, char decimal);

// Date pictures: codes 1 to 13 are the positions of the settings' format letters.
enum DatePictureCode : BYTE {
  kDateMonth = 1,
  kDateDay = 2,
  kDateYear = 3,
  kDateQuarter = 4,
  kDateThird = 5,
  kDateHalf = 6,
  kDateQuote = 7,
  kDateSecondQuote = 8,
  kDateDoubledQuote = 9,  // inside a literal: the second of two quote characters
  kDateLastCode = 13,
};

// Appends to a buffer of room bytes, keeping one for the terminating zero; what does not fit is
// dropped and remembered.
class BoundedText {
 public:
  BoundedText(LPSTR out, DWORD room) : out_(out), cap_(out && room ? room - 1 : 0), room_(out ? room : 0) {}
  bool Fits(std::size_t n) const { return used_ + n <= cap_; }
  void Put(char c) {
    if (used_ < cap_) {
      out_[used_++] = c;
    } else {
      cut_ = true;
    }
  }
  void Put(const char* s, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) Put(s[i]);
  }
  bool Cut() const { return cut_; }
  DWORD Used() const { return used_; }
  // Zero-terminates; the bytes written with the zero (0 when there was no room at all).
  DWORD Finish() {
    if (!room_) return 0;
    out_[used_] = '\0';
    return used_ + 1;
  }

 private:
  LPSTR out_;
  DWORD cap_;
  DWORD room_;
  DWORD used_ = 0;
  bool cut_ = false;
};

}  // namespace exprlib
