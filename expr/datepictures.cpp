// Date pictures: the tokenizer, the conversion back to letters, and the formatter. The letters are
// the settings' format letters; a letter's position among them is its code.
#include <cstdio>
#include <cstring>

#include "expr/exprlib.h"
#include "expr/picturecodes.h"

namespace exprlib {

namespace {

// The letter of a code, 0 for none; code 8 without one of its own takes the quote letter.
char LetterOf(BYTE code) {
  const ExprSettings& s = Settings();
  // Code 0 would index before the first letter, and the doubled-quote marker has no letter of its
  // own, so both give 0.
  if (code < 1 || code > kDateLastCode || code == kDateDoubledQuote) return 0;
  const char letter = s.formatLetters[code - 1];
  if (!letter && code == kDateSecondQuote) return s.formatLetters[kDateQuote - 1];
  return letter;
}

// The code whose letter c is (ignoring case), 0 when none.
BYTE CodeOf(char c) {
  const ExprSettings& s = Settings();
  const char upper = AnsiUpperChar(c);
  for (BYTE code = 1; code <= kDateLastCode; ++code) {
    // The marker is skipped so that no typed character turns into it; TokenizeDatePicture writes
    // it itself, inside literal text.
    if (code == kDateDoubledQuote) continue;
    const char letter = s.formatLetters[code - 1];
    // A code with an empty letter matches nothing; where two codes share a letter, the lower code
    // wins.
    if (letter && AnsiUpperChar(letter) == upper) return code;
  }
  return 0;
}

bool IsQuoteCode(BYTE code) {
  return code == kDateQuote || code == kDateSecondQuote;
}

// A missing list or entry reads as empty text, so callers can measure and copy the result without
// a check.
const char* Name(LPSTR* list, unsigned index) {
  return list && list[index] ? list[index] : "";
}

}  // namespace

// Works in place and keeps the length, one byte for one. With ' as the quote letter, 'o''c'
// becomes the quote code, o, ', the marker, c, the quote code: the first quote of the pair stays
// as text.
SHORT TokenizeDatePicture(LPSTR picture, WORD length) {
  if (!picture) return 0;
  auto* p = reinterpret_cast<BYTE*>(picture);
  for (WORD i = 0; i < length; ++i) {
    const BYTE code = CodeOf(picture[i]);
    if (!code) continue;
    // Kept before the next line overwrites it, since p and picture are the same bytes. The closing
    // quote must be this exact character.
    const char quote = picture[i];
    p[i] = code;
    if (!IsQuoteCode(code)) continue;
    // Literal text up to the closing quote; of a doubled quote inside, the second becomes a marker.
    for (++i; i < length; ++i) {
      if (picture[i] != quote) continue;
      if (i + 1 < length && picture[i + 1] == quote) {
        p[++i] = kDateDoubledQuote;
        continue;
      }
      p[i] = code;
      break;
    }
  }
  return 0;
}

SHORT FormatDateWithPicture(LPCSTR picture, LONG date, LPSTR output, DWORD room) {
  BoundedText out(output, room);
  WORD year = 0;
  WORD month = 0;
  WORD day = 0;
  // Rejects day numbers below 1, so month is 1 to 12 and date is positive in everything that
  // follows.
  if (CONVDATE(date, &year, &month, &day) != 0) {
    out.Finish();
    return EXPR_ERR_MALFORMED;
  }
  const ExprSettings& s = Settings();
  const auto* p = reinterpret_cast<const BYTE*>(picture ? picture : "");
  SHORT status = 0;
  // Checks for reserve characters before copying; the first text that does not fit sets the
  // status, which ends the main loop.
  auto put = [&](const char* text, std::size_t reserve) {
    if (!out.Fits(reserve)) {
      status = EXPR_ERR_NOROOM;
      return;
    }
    out.Put(text, std::strlen(text));
  };
  for (std::size_t i = 0; p[i] && status == 0;) {
    const BYTE code = p[i];
    if (IsQuoteCode(code)) {
      // Literal text, copied without its quotes and markers.
      for (++i; p[i] && p[i] != code; ++i) {
        if (p[i] == kDateDoubledQuote) continue;
        const char c[2] = {static_cast<char>(p[i]), 0};
        put(c, 1);
        if (status) break;
      }
      // Steps over the closing quote; a literal without one ends at the picture's zero, which must
      // not be passed.
      if (p[i]) ++i;
      continue;
    }
    // The length of the run of one code chooses the form: number, padded number, short name or
    // full name.
    std::size_t run = 1;
    while (p[i + run] == code) ++run;
    char text[16];
    // These are indexes from 0: November gives 10 / 3 = 3, 10 / 4 = 2 and 10 / 6 = 1, the fourth
    // quarter, last third and second half.
    const unsigned quarter = (month - 1u) / 3;
    const unsigned third = (month - 1u) / 4;
    const unsigned half = (month - 1u) / 6;
    auto ordinal = [&](unsigned index) {
      if (run == 1) {
        std::snprintf(text, sizeof text, "%u", index + 1);
        // The index is at most 3, so the number is one digit and a reserve of 1 is enough.
        put(text, 1);
      } else {
        put(Name(run == 2 ? s.ordNumbers : s.ordWords, index),
            std::strlen(Name(run == 2 ? s.ordNumbers : s.ordWords, index)));
      }
    };
    switch (code) {
      case kDateMonth:
        if (run <= 2) {
          std::snprintf(text, sizeof text, run == 1 ? "%u" : "%02u", static_cast<unsigned>(month));
          put(text, std::strlen(text));
        } else {
          const char* name = Name(run == 3 ? s.monthShortNames : s.monthNames, month - 1u);
          put(name, std::strlen(name));
        }
        break;
      case kDateDay:
        if (run <= 2) {
          std::snprintf(text, sizeof text, run == 1 ? "%u" : "%02u", static_cast<unsigned>(day));
          put(text, std::strlen(text));
        } else {
          // Day 1, 1 January of year 1, is a Monday, so remainder 0 is Sunday and the name lists
          // must begin with it.
          const char* name = Name(run == 3 ? s.dayShortNames : s.dayNames, static_cast<unsigned>(date % 7));
          put(name, std::strlen(name));
        }
        break;
      case kDateYear:
        if (run == 2) {
          std::snprintf(text, sizeof text, "%02u", static_cast<unsigned>(year % 100));
          put(text, 2);
        } else {
          std::snprintf(text, sizeof text, run == 1 ? "%u" : "%04u", static_cast<unsigned>(year));
          put(text, std::strlen(text));
        }
        break;
      case kDateQuarter:
        ordinal(quarter);
        break;
      case kDateThird:
        ordinal(third);
        break;
      case kDateHalf:
        ordinal(half);
        break;
      default:
        // A code within the range but without a case above, such as a stray marker, shows nothing.
        if (code < 1 || code > kDateLastCode) {
          // Any other character shows itself, each of the run.
          for (std::size_t k = 0; k < run && status == 0; ++k) {
            const char c[2] = {static_cast<char>(code), 0};
            put(c, 1);
          }
        }
        break;
    }
    i += run;
  }
  out.Finish();
  return status;
}

}  // namespace exprlib

using namespace exprlib;

// Rewrites a zero-terminated picture in place and returns how many bytes shorter it became. A byte
// read gives at most one byte written, so to does not overtake from.
EXPRAPI WORD CONVDATEFMTFRM(LPSTR picture) {
  if (!picture) return 0;
  auto* p = reinterpret_cast<BYTE*>(picture);
  std::size_t from = 0;
  std::size_t to = 0;
  while (p[from]) {
    const BYTE code = p[from];
    const char letter = LetterOf(code);
    if (IsQuoteCode(code) && letter) {
      p[to++] = static_cast<BYTE>(letter);
      for (++from; p[from] && p[from] != code; ++from) {
        if (p[from] == kDateDoubledQuote) {
          // The marker becomes a quote again only after a character equal to today's quote letter.
          // If the letter is now ", the tokens of 'o''c' come back as "o'c", with the marker
          // dropped and 1 returned.
          if (to && p[to - 1] == static_cast<BYTE>(letter)) p[to++] = static_cast<BYTE>(letter);
          continue;
        }
        p[to++] = p[from];
      }
      if (p[from]) {
        p[to++] = static_cast<BYTE>(letter);
        ++from;
      }
      continue;
    }
    if (code >= 1 && code <= kDateLastCode) {
      // A code without a letter (a stray marker among them) is dropped.
      if (letter) p[to++] = static_cast<BYTE>(letter);
    } else {
      p[to++] = code;
    }
    ++from;
  }
  p[to] = '\0';
  return static_cast<WORD>(from - to);
}

EXPRAPI SHORT DATEFORMAT(LPCSTR picture, LONG date, DWORD room, LPSTR output) {
  return FormatDateWithPicture(picture, date, output, room);
}
