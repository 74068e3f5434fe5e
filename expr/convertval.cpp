// Converting one value between the value types, as field editing, import and export need.
#include <cmath>
#include <cstring>

#include "expr/exprlib.h"

namespace exprlib {
namespace {

constexpr double kDateCap = 3000000;
constexpr double kTimeCap = 8639999;
constexpr double kBooleanZero = 1e-13;

// A number made a date or time: truncated, capped above; anything below day or time 0 is blank.
LONG NumberToDay(double number, double cap) {
  if (!(number >= 0)) return -1;
  return static_cast<LONG>(number < cap ? number : cap);
}

struct Source {
  WORD type;
  const void* value;
  double Number() const {
    double d;
    std::memcpy(&d, value, sizeof d);
    return d;
  }
  LONG Day() const {
    LONG l;
    std::memcpy(&l, value, sizeof l);
    return l;
  }
  WORD Flag() const {
    WORD w;
    std::memcpy(&w, value, sizeof w);
    return w;
  }
  LPCSTR Text() const { return static_cast<LPCSTR>(value); }
};

template <typename T>
void Put(LPVOID buffer, T v) {
  std::memcpy(buffer, &v, sizeof v);
}

// Each returns the status: 0, or 1 when the conversion failed.
WORD ToNumber(const Source& src, const ExprValueDesc& target, LPVOID out) {
  WORD status = 0;
  double d = 0;
  switch (src.type) {
    case EXPR_NUMBER:
      d = src.Number();
      break;
    case EXPR_DATE:
    case EXPR_TIME:
      d = src.Day();
      break;
    case EXPR_BOOLEAN:
      d = src.Flag() ? 1.0 : 0.0;
      break;
    default:
      d = ATODOUBLE(src.Text(), target.length, static_cast<SHORT>(target.decimals), &status);
      break;
  }
  Put(out, d);
  return status;
}

WORD ToDay(const Source& src, WORD targetType, LPVOID out) {
  WORD status = 0;
  LONG day = 0;
  switch (src.type) {
    case EXPR_NUMBER: {
      const double n = src.Number();
      if (std::isnan(n)) return 1;
      day = NumberToDay(n, targetType == EXPR_DATE ? kDateCap : kTimeCap);
      break;
    }
    case EXPR_DATE:
    case EXPR_TIME:
      day = src.Day();
      break;
    case EXPR_BOOLEAN:
      day = src.Flag() ? 1 : 0;
      break;
    default:
      day = targetType == EXPR_DATE ? ATODATE(src.Text(), &status) : ATOTIME(src.Text(), &status);
      break;
  }
  Put(out, day);
  return status;
}

WORD ToBoolean(const Source& src, LPVOID out) {
  WORD flag = 0;
  switch (src.type) {
    case EXPR_NUMBER:
      flag = std::fabs(src.Number()) >= kBooleanZero || std::isnan(src.Number());
      break;
    case EXPR_DATE:
    case EXPR_TIME:
      flag = src.Day() != 0;
      break;
    case EXPR_BOOLEAN:
      flag = src.Flag();
      break;
    default:
      flag = ATOBOOL(src.Text());
      break;
  }
  Put(out, flag);
  return 0;
}

// Text targets hold length characters and a zero.
WORD ToText(const Source& src, const ExprValueDesc& target, LPVOID out) {
  auto* text = static_cast<LPSTR>(out);
  const WORD room = target.length == 0xFFFF ? target.length : static_cast<WORD>(target.length + 1);
  WORD status = 0;
  switch (src.type) {
    case EXPR_NUMBER:
      DOUBLETOA(src.Number(), room, text);
      break;
    case EXPR_DATE:
      DATETOA(src.Day(), room, text, &status);
      break;
    case EXPR_TIME:
      TIMETOA(src.Day(), room, 3, text, &status);
      break;
    case EXPR_BOOLEAN:
      if (target.length == 0) return 1;
      BOOLTOA(src.Flag(), text, target.length);
      break;
    default: {
      const std::size_t n = strnlen(src.Text(), target.length);
      std::memcpy(text, src.Text(), n);
      text[n] = '\0';
      break;
    }
  }
  return status;
}

}  // namespace
}  // namespace exprlib

using namespace exprlib;

EXPRAPI SHORT CONVERTVAL(const ExprValueDesc* source, WORD blank, const void* value,
                         const ExprValueDesc* target, WORD* status, LPVOID buffer) {
  StatusOut result(status);
  if (!source || !target || !value || !buffer || blank) return 0;
  if (source->type > EXPR_BOOLEAN || target->type > EXPR_BOOLEAN) return 0;
  const Source src{source->type, value};
  switch (target->type) {
    case EXPR_NUMBER:
      result.Set(ToNumber(src, *target, buffer));
      break;
    case EXPR_DATE:
    case EXPR_TIME:
      result.Set(ToDay(src, target->type, buffer));
      break;
    case EXPR_BOOLEAN:
      result.Set(ToBoolean(src, buffer));
      break;
    default:
      result.Set(ToText(src, *target, buffer));
      break;
  }
  return 0;
}
