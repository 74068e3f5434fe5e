// The built-in functions by index. The indexes are stored in compiled formulas, so each function keeps
// its place for good; the summary functions (61 to 68) have no body, their running values come from
// the summary area.
#include "expr/functions.h"

namespace exprlib {

namespace {

// Code from outside may carry another argument count than a fixed-count function takes: such a call
// is refused before the body reaches for cells that are not its arguments.
template <int Index, builtin::Body* Function>
void Checked(WORD count, ExprContext context) {
  const SHORT fixed = kArgCounts[Index];
  if (fixed >= 0 && count != static_cast<WORD>(fixed)) {
    Expr().status = EXPR_ERR_MALFORMED;
    return;
  }
  Function(count, context);
}

using namespace builtin;

}  // namespace

const BuiltinProc kBuiltinFunctions[EXPR_FUNCTION_COUNT] = {
    Checked<0, Abs>,
    Checked<1, Acos>,
    Checked<2, Asc>,
    Checked<3, Asin>,
    Checked<4, Atan>,
    Checked<5, Atan2>,
    Checked<6, Avg>,
    Checked<7, Blank>,
    Checked<8, Chr>,
    Checked<9, Combine>,
    Checked<10, Cos>,
    Checked<11, Date>,
    Checked<12, Day>,
    Checked<13, DayName>,
    Checked<14, DayOfWeek>,
    Checked<15, DayOfYear>,
    Checked<16, Degree>,
    Checked<17, DateToText>,
    Checked<18, Exp>,
    Checked<19, Factorial>,
    Checked<20, Fill>,
    Checked<21, Hour>,
    Checked<22, Hundreth>,
    Checked<23, If>,
    Checked<24, Isblank>,
    Checked<25, Left>,
    Checked<26, Length>,
    Checked<27, Like>,
    Checked<28, Ln>,
    Checked<29, Log>,
    Checked<30, Lower>,
    Checked<31, Middle>,
    Checked<32, Minute>,
    Checked<33, Mod>,
    Checked<34, Month>,
    Checked<35, MonthName>,
    Checked<36, Pi>,
    Checked<37, Position>,
    Checked<38, Pow>,
    Checked<39, Prefix>,
    Checked<40, Proper>,
    Checked<41, Radian>,
    Checked<42, Random>,
    Checked<43, Replace>,
    Checked<44, Right>,
    Checked<45, Round>,
    Checked<46, Second>,
    Checked<47, Sign>,
    Checked<48, Sin>,
    Checked<49, Span>,
    Checked<50, SpanUntil>,
    Checked<51, Sqrt>,
    Checked<52, Tan>,
    Checked<53, Time>,
    Checked<54, Today>,
    Checked<55, Translate>,
    Checked<56, Trim>,
    Checked<57, Trunc>,
    Checked<58, Upper>,
    Checked<59, WeekOfYear>,
    Checked<60, Year>,
    nullptr,  // 61 SAverage
    nullptr,  // 62 SCount
    nullptr,  // 63 SSum
    nullptr,  // 64 SMin
    nullptr,  // 65 SMax
    nullptr,  // 66 SStd
    nullptr,  // 67 SVar
    nullptr,  // 68 SNPV
    Checked<69, Exact>,
    Checked<70, SoundsLike>,
    Checked<71, Std>,
    Checked<72, Var>,
    Checked<73, Pmt>,
    Checked<74, PV>,
    Checked<75, FV>,
    Checked<76, NPeriods>,
    Checked<77, SLN>,
    Checked<78, CurrTime>,
    Checked<79, DateToTextDisplay>,
    Checked<80, TimeToTextDisplay>,
    Checked<81, TextToTime>,
    Checked<82, TextToDate>,
    Checked<83, TextToBool>,
    Checked<84, NumToText>,
    Checked<85, IsLastRecord>,
};

}  // namespace exprlib
