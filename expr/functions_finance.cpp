// Annuities and depreciation: Pmt, PV, FV, NPeriods and SLN. Any blank argument, and any value the
// formula has no answer for, gives a blank number.
#include <cmath>

#include "expr/functions.h"

namespace exprlib::builtin {

namespace {

// The three arguments as numbers; compute answers NaN where the formula has no value.
template <typename Compute>
void ThreeNumbers(WORD count, Compute compute) {
  bool blank = false;
  for (WORD i = 0; i < 3; ++i) {
    ValueCell& cell = Argument(count, i);
    ConvertCell(cell, EXPR_NUMBER);
    blank = blank || cell.blank;
  }
  ValueCell& result = Argument(count, 0);
  if (blank) {
    SetBlank(result, EXPR_NUMBER);
  } else {
    SetNumberOrBlank(result, compute(result.value.number, Argument(count, 1).value.number,
                                     Argument(count, 2).value.number));
  }
  DropArguments(count);
}

constexpr double kNone = NAN;

// The growth factor over the periods.
double Growth(double rate, double periods) {
  return std::pow(1 + rate, periods);
}

}  // namespace

void Pmt(WORD count, ExprContext) {
  ThreeNumbers(count, [](double principal, double rate, double periods) {
    const double d = Growth(rate, periods);
    return d == 1 ? kNone : principal * rate * d / (d - 1);
  });
}

void PV(WORD count, ExprContext) {
  ThreeNumbers(count, [](double payment, double rate, double periods) {
    const double d = Growth(rate, periods);
    return rate == 0 || d == 0 ? kNone : payment * (d - 1) / (rate * d);
  });
}

void FV(WORD count, ExprContext) {
  ThreeNumbers(count, [](double payment, double rate, double periods) {
    return rate == 0 ? kNone : payment * (Growth(rate, periods) - 1) / rate;
  });
}

// A payment of 0 never pays anything off: no logarithm of 0 is taken.
void NPeriods(WORD count, ExprContext) {
  ThreeNumbers(count, [](double rate, double principal, double payment) {
    if (rate == 0 || rate * principal >= payment || payment <= 0 || rate <= -1) return kNone;
    return std::ceil(std::log10(payment / (payment - rate * principal)) / std::log10(1 + rate));
  });
}

void SLN(WORD count, ExprContext) {
  ThreeNumbers(count, [](double cost, double salvage, double life) {
    return life == 0 ? kNone : (cost - salvage) / life;
  });
}

}  // namespace exprlib::builtin
