// The text functions: parts of a text, case, building texts, searching and comparing.
#include <algorithm>
#include <cstring>

#include "expr/functions.h"

namespace exprlib::builtin {

namespace {

// Converts the arguments from..to to texts; true when any of them is blank.
bool TextArguments(WORD count, WORD from, WORD to) {
  bool blank = false;
  for (WORD i = from; i <= to; ++i) {
    ValueCell& cell = Argument(count, i);
    // Conversion goes on after a blank was found, so every argument in the range is a text
    // afterwards.
    ConvertCell(cell, EXPR_TEXT);
    blank = blank || cell.blank;
  }
  return blank;
}

// True means blank. Callers join these tests with | instead of ||, because the right side must run
// even when the left is already true: it converts its argument.
bool NumberArgument(WORD count, WORD i) {
  ValueCell& cell = Argument(count, i);
  ConvertCell(cell, EXPR_NUMBER);
  return cell.blank != 0;
}

// Valid only after NumberArgument has converted the cell; before that the value may be of another
// kind.
double NumberOf(WORD count, WORD i) {
  return Argument(count, i).value.number;
}

// Ends a call whose result is a blank of the given type: every text argument released.
void BlankResult(WORD count, WORD type) {
  ValueCell& result = Argument(count, 0);
  // DropArguments leaves cell 0 on the stack, so its text has to be released here before the blank
  // replaces it.
  ReleaseCellText(result);
  SetBlank(result, type);
  DropArguments(count);
}

// Ends a call with a number or boolean result.
void NumberResult(WORD count, double value) {
  ValueCell& result = Argument(count, 0);
  ReleaseCellText(result);
  SetNumber(result, value);
  DropArguments(count);
}
void BooleanResult(WORD count, bool value) {
  ValueCell& result = Argument(count, 0);
  ReleaseCellText(result);
  SetBoolean(result, value);
  DropArguments(count);
}

// Ends a call whose result is a new text of length characters that write puts into the pool; on
// failure status -2000 and a blank text.
template <typename Write>
void NewTextResult(WORD count, DWORD length, Write write) {
  SHORT slot;
  LPSTR to = BeginText(length, slot);
  if (!to) {
    // BeginText has already set the status, so only the cells are left to settle.
    BlankResult(count, EXPR_TEXT);
    return;
  }
  // The arguments are read only now: making room may have moved them.
  write(to);
  // Releasing comes after write, which may still read the arguments, and before EndText, which
  // overwrites cell 0 and with it the reference to the old text.
  for (WORD i = 0; i < count; ++i) ReleaseCellText(Argument(count, i));
  EndText(Argument(count, 0), slot, static_cast<WORD>(length));
  DropArguments(count);
}

// Copies a text's characters and answers where the copy ends; an empty text may have no address.
LPSTR CopyChars(LPSTR to, std::string_view chars) {
  if (!chars.empty()) std::memcpy(to, chars.data(), chars.size());
  return to + chars.size();
}

// Only white space starts a word for Proper, so "o'neil" becomes "O'neil" and "a-b" becomes "A-b".
bool StartsWord(char previous) {
  return previous == ' ' || previous == '\t' || previous == '\n' || previous == '\r';
}

}  // namespace

void Left(WORD count, ExprContext) {
  const bool blank = TextArguments(count, 0, 0) | NumberArgument(count, 1);
  if (blank) return BlankResult(count, EXPR_TEXT);
  ValueCell& text = Argument(count, 0);
  const WORD n = CountFrom(NumberOf(count, 1));
  // A count at or above the length leaves the text whole: 5 characters of "abc" give "abc".
  if (n < text.value.text.length) NarrowText(text, 0, n);
  DropArguments(count);
}

void Right(WORD count, ExprContext) {
  const bool blank = TextArguments(count, 0, 0) | NumberArgument(count, 1);
  if (blank) return BlankResult(count, EXPR_TEXT);
  ValueCell& text = Argument(count, 0);
  const WORD n = CountFrom(NumberOf(count, 1));
  const WORD length = text.value.text.length;
  // For 3 characters of "formula" the offset is 7 - 3 = 4, which leaves "ula".
  if (n < length) NarrowText(text, static_cast<WORD>(length - n), n);
  DropArguments(count);
}

void Middle(WORD count, ExprContext) {
  const bool blank = TextArguments(count, 0, 0) | NumberArgument(count, 1) | NumberArgument(count, 2);
  if (blank) return BlankResult(count, EXPR_TEXT);
  ValueCell& text = Argument(count, 0);
  const WORD length = text.value.text.length;
  WORD start = CountFrom(NumberOf(count, 1));
  const WORD n = CountFrom(NumberOf(count, 2));
  // This test precedes the change of 0 to 1, so an empty text gives a blank for start 1 but an
  // empty text for start 0.
  if (start > length) return BlankResult(count, EXPR_TEXT);
  if (start == 0) start = 1;
  const WORD offset = static_cast<WORD>(start - 1);
  // The count is cut to what follows the offset: "formula" from 3 for 10 characters has offset 2
  // and keeps 5, "rmula".
  NarrowText(text, offset, std::min<WORD>(n, static_cast<WORD>(length - offset)));
  DropArguments(count);
}

void Trim(WORD count, ExprContext) {
  if (TextArguments(count, 0, 0)) return BlankResult(count, EXPR_TEXT);
  ValueCell& text = Argument(count, 0);
  const std::string_view chars = CellText(text);
  const std::size_t first = chars.find_first_not_of(' ');
  // A text of nothing but spaces, or of no characters, becomes blank rather than empty.
  if (first == std::string_view::npos) return BlankResult(count, EXPR_TEXT);
  const std::size_t last = chars.find_last_not_of(' ');
  // In "  ab " first is 2 and last is 3, so 2 characters remain. Other white space such as tabs is
  // kept.
  NarrowText(text, static_cast<WORD>(first), static_cast<WORD>(last + 1 - first));
}

void Length(WORD count, ExprContext) {
  // The blank answer is ignored on purpose of the result type: Length gives a number even for a
  // blank argument.
  TextArguments(count, 0, 0);
  NumberResult(count, static_cast<double>(CellText(Argument(count, 0)).size()));
}

void Asc(WORD count, ExprContext) {
  TextArguments(count, 0, 0);
  const std::string_view chars = CellText(Argument(count, 0));
  // The cast to BYTE keeps codes above 127 positive, in the range 128 to 255. An empty text gives
  // 0.
  NumberResult(count, chars.empty() ? 0 : static_cast<BYTE>(chars[0]));
}

void Chr(WORD count, ExprContext) {
  if (NumberArgument(count, 0)) return BlankResult(count, EXPR_TEXT);
  // Codes above 255 are capped, so 300 gives 255, while negative ones keep their low byte. The
  // code is taken before NewTextResult releases the arguments.
  const auto code = static_cast<char>(CountFrom(NumberOf(count, 0), 255) & 0xFF);
  NewTextResult(count, 1, [&](LPSTR to) { to[0] = code; });
}

namespace {

// Lower, Upper and Proper change a text of their own in the pool.
template <typename Change>
void ChangeCase(WORD count, Change change) {
  if (TextArguments(count, 0, 0)) return BlankResult(count, EXPR_TEXT);
  ValueCell& text = Argument(count, 0);
  // The change is made in place, so the characters must first be the cell's own copy in the pool.
  // The address is read after this call, since the copy lies elsewhere.
  if (!OwnText(text)) return;
  change(text.value.text.chars, text.value.text.length);
}

}  // namespace

void Lower(WORD count, ExprContext) {
  ChangeCase(count, [](LPSTR chars, WORD length) { AnsiLowerBuff(chars, length); });
}

void Upper(WORD count, ExprContext) {
  ChangeCase(count, [](LPSTR chars, WORD length) { AnsiUpperBuff(chars, length); });
}

void Proper(WORD count, ExprContext) {
  ChangeCase(count, [](LPSTR chars, WORD length) {
    // Everything is lowered first, so that only word starts are left to raise: "hELLO wORLD"
    // becomes "Hello World".
    AnsiLowerBuff(chars, length);
    for (WORD i = 0; i < length; ++i) {
      if (IsDBCSLeadByte(static_cast<BYTE>(chars[i]))) {
        // The second byte of a double-byte character is skipped too, as it could look like a
        // letter by itself.
        ++i;
        continue;
      }
      if ((i == 0 || StartsWord(chars[i - 1])) && IsCharAlpha(chars[i])) chars[i] = AnsiUpperChar(chars[i]);
    }
  });
}

void Combine(WORD count, ExprContext) {
  ExprState& s = Expr();
  ValueCell* result = ResultCell(count);
  if (!result) return;
  if (count == 0) {
    SetCellText(*result, "", 0);
    return;
  }
  // The first pass converts and measures, the second copies. A DWORD sum cannot wrap at 65536, so
  // 40000 + 30000 reaches BeginText as 70000 and is refused there.
  DWORD total = 0;
  for (WORD i = 0; i < count; ++i) {
    ValueCell& cell = Argument(count, i);
    ConvertCell(cell, EXPR_TEXT);
    total += static_cast<DWORD>(CellText(cell).size());
  }
  if (s.status == 0) {
    SHORT slot;
    if (LPSTR to = BeginText(total, slot)) {
      for (WORD i = 0; i < count; ++i) {
        // The texts are looked up again after BeginText, which may have moved them. The pointer
        // advances past each copy.
        to = CopyChars(to, CellText(Argument(count, i)));
      }
      // The result shares cell 0 with the first argument, so all the old texts go before EndText
      // fills that cell.
      for (WORD i = 0; i < count; ++i) ReleaseCellText(Argument(count, i));
      EndText(*result, slot, static_cast<WORD>(total));
      DropArguments(count);
      return;
    }
  }
  // No room: the empty text, and the status tells.
  for (WORD i = 0; i < count; ++i) ReleaseCellText(Argument(count, i));
  // This fallback needs no room in the pool. Slot -1 marks the text as lying outside it.
  static char empty[1] = {'\0'};
  result->value.text = {empty, 0, -1};
  result->type = EXPR_TEXT;
  result->blank = 0;
  DropArguments(count);
}

void Fill(WORD count, ExprContext) {
  const bool blank = TextArguments(count, 0, 0) | NumberArgument(count, 1);
  if (blank) return BlankResult(count, EXPR_TEXT);
  const auto length = static_cast<DWORD>(CellText(Argument(count, 0)).size());
  DWORD times = CountFrom(NumberOf(count, 1));
  // The repeat count is limited so that the result fits a WORD length: 3 characters 30000 times
  // are cut to 21845 times, 65535 characters. An empty text gives 0 and avoids the division.
  times = length ? std::min<DWORD>(times, 0xFFFF / length) : 0;
  NewTextResult(count, times * length, [&](LPSTR to) {
    const std::string_view text = CellText(Argument(count, 0));
    if (length == 1) {
      std::memset(to, text[0], times);
      return;
    }
    for (DWORD i = 0; i < times; ++i) to = CopyChars(to, text);
  });
}

void Replace(WORD count, ExprContext) {
  const bool blank = TextArguments(count, 0, 0) | NumberArgument(count, 1) | NumberArgument(count, 2) |
                     TextArguments(count, 3, 3);
  if (blank) return BlankResult(count, EXPR_TEXT);
  const auto length = static_cast<WORD>(CellText(Argument(count, 0)).size());
  // Raising the start to 1 before the conversion keeps negative starts from wrapping to large
  // counts.
  const WORD start = CountFrom(std::max(NumberOf(count, 1), 1.0));
  // A start beyond the end falls on the last character: start 9 in "abc" gives offset 2, so
  // replacing 1 character by "X" yields "abX".
  const WORD at = length ? static_cast<WORD>(std::min(start, length) - 1) : 0;
  // Never more than the characters from the offset on, so the length computed below cannot fall
  // under zero.
  const WORD removed = std::min<WORD>(CountFrom(NumberOf(count, 2)), static_cast<WORD>(length - at));
  const auto added = static_cast<DWORD>(CellText(Argument(count, 3)).size());
  // For "abcdef", start 3, 2 characters and "XY", the offset is 2 and the length 6 + 2 - 2 = 6:
  // "ab", "XY" and "ef".
  NewTextResult(count, length + added - removed, [&](LPSTR to) {
    const std::string_view text = CellText(Argument(count, 0));
    const std::string_view insert = CellText(Argument(count, 3));
    to = CopyChars(to, text.substr(0, at));
    to = CopyChars(to, insert);
    CopyChars(to, text.substr(at + removed));
  });
}

// Only the first characters of the second and third text count: "banana" with "a" and "o" gives
// "bonono", and with an empty third text "bnn".
void Translate(WORD count, ExprContext) {
  if (TextArguments(count, 0, 2)) return BlankResult(count, EXPR_TEXT);
  const std::string_view from = CellText(Argument(count, 1));
  const std::string_view to = CellText(Argument(count, 2));
  if (!from.empty()) {
    // Both characters are copied out before OwnText, which may move the pool and leave the two
    // views pointing at old places.
    const char find = from[0];
    const bool remove = to.empty();
    const char put = remove ? '\0' : to[0];
    ValueCell& text = Argument(count, 0);
    if (!OwnText(text)) return BlankResult(count, EXPR_TEXT);
    ValueText& t = text.value.text;
    WORD kept = 0;
    // The write position kept never passes i, so the text can be compacted in place.
    for (WORD i = 0; i < t.length; ++i) {
      if (t.chars[i] != find) {
        t.chars[kept++] = t.chars[i];
      } else if (!remove) {
        t.chars[kept++] = put;
      }
    }
    NarrowText(text, 0, kept);
  }
  DropArguments(count);
}

void Position(WORD count, ExprContext) {
  const bool blank = TextArguments(count, 0, 1) | NumberArgument(count, 2);
  if (blank) return BlankResult(count, EXPR_NUMBER);
  const std::string_view text = CellText(Argument(count, 0));
  const std::string_view search = CellText(Argument(count, 1));
  // The start counts from 1 and is raised to at least 1 before the subtraction. For "an" in
  // "banana" from 3 the offset is 2, the match lies at 3 and the answer is 4.
  const WORD offset = CountFrom(std::max(NumberOf(count, 2), 1.0) - 1);
  std::size_t found = std::string_view::npos;
  // A start past the end finds nothing, not even an empty search text, and the answer is 0.
  if (offset < text.size()) found = text.find(search, offset);
  NumberResult(count, found == std::string_view::npos ? 0 : static_cast<double>(found + 1));
}

void Span(WORD count, ExprContext) {
  if (TextArguments(count, 0, 1)) return BlankResult(count, EXPR_NUMBER);
  const std::string_view text = CellText(Argument(count, 0));
  // Counts the leading characters that occur in the second text: "aabc" with "ab" gives 3. When
  // none falls outside the set, the whole length is the answer.
  const std::size_t n = text.find_first_not_of(CellText(Argument(count, 1)));
  NumberResult(count, static_cast<double>(n == std::string_view::npos ? text.size() : n));
}

void SpanUntil(WORD count, ExprContext) {
  if (TextArguments(count, 0, 1)) return BlankResult(count, EXPR_NUMBER);
  const std::string_view text = CellText(Argument(count, 0));
  // The counterpart of Span stops at the first character that is in the set: "abc;d" with ";,"
  // gives 3.
  const std::size_t n = text.find_first_of(CellText(Argument(count, 1)));
  NumberResult(count, static_cast<double>(n == std::string_view::npos ? text.size() : n));
}

void Exact(WORD count, ExprContext) {
  TextArguments(count, 0, 1);
  const ValueCell& a = Argument(count, 0);
  const ValueCell& b = Argument(count, 1);
  // Two blanks are equal, and a blank differs from any text, even an empty one. The result itself
  // is never blank.
  const bool equal = a.blank || b.blank ? a.blank && b.blank : CellText(a) == CellText(b);
  BooleanResult(count, equal);
}

void Like(WORD count, ExprContext) {
  TextArguments(count, 0, 1);
  BooleanResult(count, MatchLike(CellText(Argument(count, 0)), CellText(Argument(count, 1))));
}

void Prefix(WORD count, ExprContext) {
  TextArguments(count, 0, 1);
  const ValueCell& a = Argument(count, 0);
  const ValueCell& b = Argument(count, 1);
  // The blank flags go to the matcher, so blanks are decided there and do not make the result
  // blank.
  BooleanResult(count, MatchPrefix(CellText(a), a.blank, CellText(b), b.blank, Expr().caseSensitive != 0));
}

void SoundsLike(WORD count, ExprContext) {
  if (TextArguments(count, 0, 1)) return BlankResult(count, EXPR_BOOLEAN);
  ExprState& s = Expr();
  // Both codes are built behind the used end of the pool, each at most twice its text plus one.
  const DWORD room = 2 * static_cast<DWORD>(CellText(Argument(count, 0)).size()) +
                     2 * static_cast<DWORD>(CellText(Argument(count, 1)).size()) + 2;
  if (TextPoolReserve(room) != 0) {
    s.status = EXPR_ERR_NOROOM;
    return BlankResult(count, EXPR_BOOLEAN);
  }
  // The address is taken after the reserve, which may move the pool. The used end is not advanced,
  // so the codes are scratch data that the next new text may overwrite.
  LPSTR first = s.textPool + s.textPoolUsed;
  const DWORD firstLength = MakeSoundCode(CellText(Argument(count, 0)), first);
  LPSTR second = first + firstLength;
  const DWORD secondLength = MakeSoundCode(CellText(Argument(count, 1)), second);
  // Equal lengths are required first, so memcmp stays within both codes. The comparison is
  // finished before BooleanResult releases anything.
  BooleanResult(count, firstLength == secondLength && std::memcmp(first, second, firstLength) == 0);
}

}  // namespace exprlib::builtin
