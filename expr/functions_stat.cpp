// Statistics over a function's arguments: Avg, Std and Var, blanks skipped.
#include <algorithm>
#include <cmath>

#include "expr/functions.h"

namespace exprlib::builtin {

namespace {

// Converts every argument and gives the mean, the population variance or the standard deviation of
// the values that are not blank; a blank number when there are none.
template <typename Compute>
void OverArguments(WORD count, Compute compute) {
  ValueCell* result = ResultCell(count);
  if (!result) return;
  double n = 0;
  double sum = 0;
  double squares = 0;
  for (WORD i = 0; i < count; ++i) {
    ValueCell& cell = Argument(count, i);
    ConvertCell(cell, EXPR_NUMBER);
    if (cell.blank) continue;
    const double x = cell.value.number;
    n += 1;
    sum += x;
    squares += x * x;
  }
  if (n == 0) {
    SetBlank(*result, EXPR_NUMBER);
  } else {
    SetNumberOrBlank(*result, compute(n, sum, squares));
  }
  DropArguments(count);
}

// n·q - s·s, which rounding can carry just below 0 for values that are all alike.
double Spread(double n, double sum, double squares) {
  return std::max(0.0, n * squares - sum * sum);
}

}  // namespace

void Avg(WORD count, ExprContext) {
  OverArguments(count, [](double n, double sum, double) { return sum / n; });
}

void Var(WORD count, ExprContext) {
  OverArguments(count,
                [](double n, double sum, double squares) { return Spread(n, sum, squares) / (n * n); });
}

void Std(WORD count, ExprContext) {
  OverArguments(count,
                [](double n, double sum, double squares) { return std::sqrt(Spread(n, sum, squares)) / n; });
}

}  // namespace exprlib::builtin
