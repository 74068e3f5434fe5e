// The built-in functions: the helpers their bodies share and the bodies the function table holds.
//
// A body finds its arguments as the top cells of the value stack, the first deepest, and leaves its
// one result where the first argument stood (a body without arguments pushes it). Texts that a body
// consumes are released on every path; a domain error gives a blank result of the function's type
// and the only status a body sets is -2000 for a full text pool.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "expr/valuestack.h"

namespace exprlib {

// Argument i (0 the first) of a call with count arguments.
inline ValueCell& Argument(WORD count, WORD i) {
  ExprState& s = Expr();
  return s.stack[s.stackDepth - count + i];
}

// The cell the result goes into: the first argument's, or for a call without arguments a new cell
// pushed above the top (null with status -2005 when the stack is full).
ValueCell* ResultCell(WORD count);
// Releases the texts of all arguments but the first and pops them, so that the result is on top.
void DropArguments(WORD count);
// Moves a cell's value into another; the source no longer owns its text.
void MoveCell(ValueCell& to, ValueCell& from);

// A number used as a count or a position: capped, truncated toward zero and taken as an unsigned
// 16-bit value, so that a negative count acts as a very large one.
WORD CountFrom(double value, double cap = 65534);

// The characters of a text cell (empty for a blank one). Read again after anything that may reserve
// pool room: the pool moves texts.
inline std::string_view CellText(const ValueCell& cell) {
  const ValueText& t = cell.value.text;
  return cell.blank || !t.chars ? std::string_view() : std::string_view(t.chars, t.length);
}

// A new text at the used end of the pool: room for length characters and a zero, under a new slot.
// Null with status -2000 when the pool or the slots cannot take it (or length exceeds a text's
// 65535 characters). Nothing may reserve pool room before EndText.
LPSTR BeginText(DWORD length, SHORT& slot);
// Terminates the text, counts it as used and makes the cell that text.
void EndText(ValueCell& cell, SHORT slot, WORD length);

// Makes sure the cell's characters are pool bytes under a slot of its own, copying a text of the
// code or of the host first; false (status -2000, blank text) when the pool cannot take the copy.
bool OwnText(ValueCell& cell);
// Narrows a text cell to length characters from offset, in place; an owned text gets its zero and
// its slot moves to the new start.
void NarrowText(ValueCell& cell, WORD offset, WORD length);

// A number result; a value that is not a number (NaN) gives a blank number.
void SetNumberOrBlank(ValueCell& cell, double value);

// DateToText and NumToText: the value converted to type and written with the picture text into room(picture)
// bytes of the pool, the zero included. format(picture, value, output, room) answers the text's length, or -1
// when it fails. A blank value or picture, a picture that is no text, or a failure gives a blank text.
template <typename Room, typename Format>
void FormatWithPicture(WORD count, WORD type, Room room, Format format) {
  ValueCell& value = Argument(count, 0);
  ValueCell& picture = Argument(count, 1);
  ConvertCell(value, type);
  if (picture.type == EXPR_TEXT && !value.blank && !picture.blank) {
    const std::string form(CellText(picture));
    const DWORD bytes = std::max<DWORD>(room(form), 1);
    SHORT slot;
    if (LPSTR to = BeginText(bytes - 1, slot)) {
      const long length = format(form, value, to, bytes);
      if (length >= 0) {
        EndText(value, slot, static_cast<WORD>(length));
        DropArguments(count);
        return;
      }
      FreeTextSlot(slot);
    }
  }
  SetBlank(value, EXPR_TEXT);
  DropArguments(count);
}

// The local clock: today's date parts and the time of day in hundredths of a second.
struct LocalClock {
  WORD year;
  WORD month;
  WORD day;
  DWORD hundredths;
};
LocalClock ReadLocalClock();

// The text services behind MAKESOUND, CMPLIKE and CMPPREFIX, over counted texts.
DWORD MakeSoundCode(std::string_view text, LPSTR code);  // bytes written, the zero included
bool MatchLike(std::string_view text, std::string_view pattern);
bool MatchPrefix(std::string_view first, bool firstBlank, std::string_view second, bool secondBlank,
                 bool caseSensitive);

namespace builtin {

using Body = void(WORD count, ExprContext context);

// Values and steering.
Body Blank, If, Isblank, TextToTime, TextToDate, TextToBool, IsLastRecord;
// Text.
Body Asc, Chr, Combine, Exact, Fill, Left, Length, Like, Lower, Middle, Position, Prefix, Proper, Replace,
    Right, SoundsLike, Span, SpanUntil, Translate, Trim, Upper;
// Date and time.
Body Date, Day, DayName, DayOfWeek, DayOfYear, DateToText, Hour, Hundreth, Minute, Month, MonthName, Second,
    Time, Today, WeekOfYear, Year, CurrTime, DateToTextDisplay, TimeToTextDisplay;
// Numbers.
Body Abs, Acos, Asin, Atan, Atan2, Cos, Degree, Exp, Factorial, Ln, Log, Mod, Pi, Pow, Radian, Random, Round,
    Sign, Sin, Sqrt, Tan, Trunc, NumToText;
// Statistics over the arguments.
Body Avg, Std, Var;
// Annuities and depreciation.
Body Pmt, PV, FV, NPeriods, SLN;

}  // namespace builtin

}  // namespace exprlib
