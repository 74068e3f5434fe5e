// The number functions: arithmetic, trigonometry, rounding, random numbers and NumToText.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "expr/functions.h"

namespace exprlib::builtin {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 0.017453292519943295;
// A narrow band around half of pi. No double equals the pole exactly, so std::tan would answer a
// huge number there instead of failing.
constexpr double kTanPoleLow = 1.57075;
constexpr double kTanPoleHigh = 1.5708;
// Only has to lie above kFactorialLimit, so that a capped argument is still recognised as too
// large.
constexpr double kFactorialCap = 180;
constexpr double kFactorialLimit = 170;
constexpr double kDecimalsCap = 60;
constexpr double kRandomScale = 1.0 / 32767;
constexpr WORD kReseedAfter = 100;
// Beyond 2^53 a double has no fraction left to round.
constexpr double kWholeFrom = 9007199254740992.0;

// The random generator's state: the seed and the calls since it was last taken from the clock.
DWORD g_seed = 0;
// Starts above kReseedAfter, so the first call to Random takes a seed from the clock.
WORD g_calls = 0xFFFF;

// The first argument as a number, or null when it is blank.
const double* NumberArgument(WORD count, WORD i) {
  // The pointer leads into the stack cell itself, so a caller must read through it before writing
  // a result to that cell.
  ValueCell& cell = Argument(count, i);
  ConvertCell(cell, EXPR_NUMBER);
  return cell.blank ? nullptr : &cell.value.number;
}

// A one-argument function: blankValue for a blank argument (null: a blank result), else compute,
// whose NaN means blank.
template <typename Compute>
void Unary(WORD count, const double* blankValue, Compute compute) {
  // With a single argument the result already lies on top, so no arguments are dropped.
  ValueCell& cell = Argument(count, 0);
  const double* x = NumberArgument(count, 0);
  if (!x) {
    if (blankValue) {
      SetNumber(cell, *blankValue);
    } else {
      SetBlank(cell, EXPR_NUMBER);
    }
    return;
  }
  SetNumberOrBlank(cell, compute(*x));
}

// Named objects rather than literals, because Unary takes the address of the value for a blank
// argument.
constexpr double kZero = 0;
constexpr double kOne = 1;

// A value whose computation has no answer.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// The value comes as a copy, computed before the first cell is overwritten, so callers may build
// it from NumberArgument's pointers.
void Result(WORD count, double value) {
  SetNumberOrBlank(Argument(count, 0), value);
  DropArguments(count);
}

// Round and Trunc: the number at decimals places, or pushed blank without arguments.
template <typename Cut>
void Decimals(WORD count, Cut cut) {
  if (count == 0) {
    if (ValueCell* cell = ResultCell(0)) SetBlank(*cell, EXPR_NUMBER);
    return;
  }
  if (count > 2) {
    // Surplus arguments lie on top. With depth 10 and four arguments the stack goes back to 8, and
    // Argument(2, 0) then finds cell 6, the same first argument as before.
    UnwindStack(static_cast<WORD>(Expr().stackDepth - (count - 2)));
    count = 2;
  }
  const double* x = NumberArgument(count, 0);
  const double* decimals = count == 2 ? NumberArgument(count, 1) : nullptr;
  if (!x) return Result(count, 0);
  double f = 1;
  // Missing, blank or negative decimals keep none, and 2.7 counts as 2.
  if (decimals) f = std::pow(10.0, std::floor(std::clamp(*decimals, 0.0, kDecimalsCap)));
  // For 1.25 at one place this is 12.5: Round makes it 13 and answers 1.3, Trunc makes it 12 and
  // answers 1.2. A product that overflows to infinity returns the number unchanged.
  const double scaled = *x * f;
  // A value without digits below the kept place is already its own answer.
  if (!std::isfinite(scaled) || std::fabs(scaled) >= kWholeFrom) return Result(count, *x);
  Result(count, cut(scaled) / f);
}

}  // namespace

void Abs(WORD count, ExprContext) {
  Unary(count, &kZero, [](double x) { return std::fabs(x); });
}

void Sign(WORD count, ExprContext) {
  Unary(count, &kZero, [](double x) { return x > 0 ? 1.0 : x < 0 ? -1.0 : 0.0; });
}

void Sqrt(WORD count, ExprContext) {
  Unary(count, &kZero, [](double x) { return x < 0 ? kNone : std::sqrt(x); });
}

// A blank counts as 0, so the answer is 1; Cos, Acos and Factorial likewise give their value at 0.
void Exp(WORD count, ExprContext) {
  Unary(count, &kOne, [](double x) { return std::exp(x); });
}

// There is no logarithm of 0, so a blank stays blank here and in Log.
void Ln(WORD count, ExprContext) {
  Unary(count, nullptr, [](double x) { return x <= 0 ? kNone : std::log(x); });
}

void Log(WORD count, ExprContext) {
  Unary(count, nullptr, [](double x) { return x <= 0 ? kNone : std::log10(x); });
}

void Sin(WORD count, ExprContext) {
  Unary(count, &kZero, [](double x) { return std::sin(x); });
}

void Cos(WORD count, ExprContext) {
  Unary(count, &kOne, [](double x) { return std::cos(x); });
}

void Tan(WORD count, ExprContext) {
  Unary(count, nullptr, [](double x) {
    // The tangent repeats every pi and its poles lie symmetrically about 0, so one band catches
    // them on both sides.
    const double r = std::fmod(std::fabs(x), kPi);
    return r >= kTanPoleLow && r <= kTanPoleHigh ? kNone : std::tan(x);
  });
}

void Asin(WORD count, ExprContext) {
  Unary(count, &kZero, [](double x) { return x < -1 || x > 1 ? kNone : std::asin(x); });
}

void Acos(WORD count, ExprContext) {
  Unary(count, &kHalfPi, [](double x) { return x < -1 || x > 1 ? kNone : std::acos(x); });
}

void Atan(WORD count, ExprContext) {
  Unary(count, &kZero, [](double x) { return std::atan(x); });
}

void Degree(WORD count, ExprContext) {
  Unary(count, &kZero, [](double x) { return x * kDegreesPerRadian; });
}

void Radian(WORD count, ExprContext) {
  Unary(count, &kZero, [](double x) { return x * kRadiansPerDegree; });
}

void Factorial(WORD count, ExprContext) {
  Unary(count, &kOne, [](double x) {
    const double n = std::trunc(std::min(x, kFactorialCap));
    // 170! is the largest factorial a double can hold; the next would be infinity, which
    // SetNumberOrBlank does not turn into a blank.
    if (n > kFactorialLimit) return kNone;
    double product = 1;
    for (int i = 2; i <= n; ++i) product *= i;
    return product;
  });
}

void Mod(WORD count, ExprContext) {
  const double* x = NumberArgument(count, 0);
  const double* y = NumberArgument(count, 1);
  // Tested before the divisor, so a blank first argument gives 0 even when the second is blank or
  // 0. Otherwise the result takes the sign of the first: -7 and 3 give -1.
  if (!x) return Result(count, 0);
  if (!y || *y == 0) return Result(count, kNone);
  Result(count, std::fmod(*x, *y));
}

void Pow(WORD count, ExprContext) {
  const double* px = NumberArgument(count, 0);
  const double* py = NumberArgument(count, 1);
  const double x = px ? *px : 0;
  const double y = py ? *py : 0;
  // Blanks count as 0, so two blank arguments end here with a blank result.
  if (x == 0 && y <= 0) return Result(count, kNone);
  // A negative base has a real power only for whole exponents: -2 to the 3 is -8, while -8 to the
  // 0.5 is blank.
  if (x < 0 && y != std::trunc(y)) return Result(count, kNone);
  Result(count, std::pow(x, y));
}

// The ordinate comes first. For 0 and 0 std::atan2 would answer 0, but no angle is defined there,
// so the result is blank.
void Atan2(WORD count, ExprContext) {
  const double* py = NumberArgument(count, 0);
  const double* px = NumberArgument(count, 1);
  const double y = py ? *py : 0;
  const double x = px ? *px : 0;
  Result(count, x == 0 && y == 0 ? kNone : std::atan2(y, x));
}

void Pi(WORD count, ExprContext) {
  if (ValueCell* cell = ResultCell(count)) SetNumber(*cell, kPi);
}

void Random(WORD count, ExprContext) {
  // The call that reseeds sets the counter to 0 and the next 100 count up to the limit, so one
  // seed serves 101 numbers.
  if (g_calls >= kReseedAfter) {
    g_seed = ReadLocalClock().hundredths & 0xFFFF;
    g_calls = 0;
  } else {
    ++g_calls;
  }
  // The unsigned product wraps at 32 bits by design of this kind of generator. The result is taken
  // from the upper bits, which vary better than the lower ones, and runs from 0 to 1 with both
  // ends possible.
  g_seed = g_seed * 214013u + 2531011u;
  const DWORD r = (g_seed >> 16) & 0x7FFF;
  if (ValueCell* cell = ResultCell(count)) SetNumber(*cell, r * kRandomScale);
}

void Round(WORD count, ExprContext) {
  // Halves go up, toward plus infinity: 2.5 gives 3 and -2.5 gives -2.
  Decimals(count, [](double scaled) { return std::floor(scaled + 0.5); });
}

void Trunc(WORD count, ExprContext) {
  Decimals(count, [](double scaled) { return std::floor(scaled); });
}

void NumToText(WORD count, ExprContext) {
  FormatWithPicture(
      count, EXPR_NUMBER, [](const std::string& picture) { return NumberPictureRoom(picture.c_str()); },
      [](const std::string& picture, const ValueCell& number, LPSTR output, DWORD room) {
        const WORD written = FormatNumberWithPicture(picture.c_str(), number.value.number, output, room);
        // The formatter counts the zero, so 6 bytes written mean 5 characters. Nothing written
        // gives an empty text, not the blank that -1 would cause.
        return written ? static_cast<long>(written - 1) : 0L;
      });
}

}  // namespace exprlib::builtin
