// The value stack, conversions between cells and the comparison of two cells.
#include <cmath>
#include <cstring>
#include <string>

#include "expr/valuestack.h"

namespace exprlib {

namespace {

constexpr double kEqualTolerance = 1e-13;
constexpr double kLargestDate = 2000000;
constexpr LONG kLargestTime = 8639999;
constexpr WORD kNumberTextRoom = 129;

// A cell's text as a zero-terminated string: in place when the cell holds pool bytes (the byte behind
// it is saved and put back), otherwise copied aside, so that neither code nor host data changes.
class TerminatedText {
 public:
  explicit TerminatedText(const ValueCell& cell) {
    const ValueText& t = cell.value.text;
    if (HoldsPoolText(cell)) {
      end_ = t.chars + t.length;
      saved_ = *end_;
      *end_ = '\0';
      text_ = t.chars;
    } else {
      copy_.assign(t.chars ? t.chars : "", t.chars ? t.length : 0);
      text_ = copy_.c_str();
    }
  }
  ~TerminatedText() {
    if (end_) *end_ = saved_;
  }
  TerminatedText(const TerminatedText&) = delete;
  TerminatedText& operator=(const TerminatedText&) = delete;
  LPCSTR get() const { return text_; }

 private:
  LPSTR end_ = nullptr;
  char saved_ = 0;
  std::string copy_;
  LPCSTR text_;
};

LONG TruncateToLong(double value, double largest) {
  if (std::isnan(value)) return -1;
  value = std::min(value, largest);
  return value < -2147483648.0 ? LONG{-2147483647 - 1} : static_cast<LONG>(value);
}

// Replaces a text cell's value with what read makes of its text; the text is released.
template <typename Read>
void FromText(ValueCell& cell, Read read) {
  FreeTextSlot(cell.value.text.slot);
  cell.value.text.slot = -1;
  TerminatedText text(cell);
  read(text.get());
}

bool IsZero(double value) {
  return std::fabs(value) <= kEqualTolerance;
}

}  // namespace

void CellToNumber(ValueCell& cell) {
  const WORD from = cell.type;
  cell.type = EXPR_NUMBER;
  if (cell.blank) return;
  switch (from) {
    case EXPR_TEXT:
      FromText(cell, [&](LPCSTR text) {
        WORD status = 0;
        const double value = ATODOUBLE(text, 32, 32, &status);
        cell.value.number = value;
        cell.blank = status ? 1 : 0;
      });
      break;
    case EXPR_DATE:
    case EXPR_TIME:
      cell.value.number = cell.value.day;
      break;
    case EXPR_BOOLEAN:
      cell.value.number = cell.value.flag ? 1 : 0;
      break;
    default:
      break;
  }
}

void CellToText(ValueCell& cell) {
  const WORD from = cell.type;
  if (from == EXPR_TEXT) return;
  cell.type = EXPR_TEXT;
  if (cell.blank) return;
  ExprState& s = Expr();
  char buffer[32];
  switch (from) {
    case EXPR_NUMBER: {
      const double value = cell.value.number;
      // Into up to 129 bytes at the pool's end; into what is left when it cannot give them.
      DWORD room = kNumberTextRoom;
      if (TextPoolReserve(room) != 0) {
        room = s.textPoolSize - s.textPoolUsed;
        if (room < 2) {
          s.status = EXPR_ERR_NOROOM;
          SetBlank(cell, EXPR_TEXT);
          return;
        }
      }
      const SHORT slot = AllocTextSlot();
      if (slot < 0) {
        s.status = EXPR_ERR_NOROOM;
        SetBlank(cell, EXPR_TEXT);
        return;
      }
      LPSTR to = s.textSlots[slot];
      DOUBLETOA(value, static_cast<WORD>(room), to);
      const auto length = static_cast<WORD>(strnlen(to, room - 1));
      to[length] = '\0';
      s.textPoolUsed += length + 1u;
      cell.value.text = {to, length, slot};
      return;
    }
    case EXPR_DATE: {
      WORD status = 0;
      DATETOA(cell.value.day, sizeof buffer, buffer, &status);
      if (status) buffer[0] = '\0';
      break;
    }
    case EXPR_TIME: {
      WORD status = 0;
      TIMETOA(cell.value.day, sizeof buffer, 3, buffer, &status);
      if (status) buffer[0] = '\0';
      break;
    }
    case EXPR_BOOLEAN: {
      const ExprSettings& settings = Settings();
      std::strcpy(buffer, cell.value.flag ? settings.trueWord : settings.falseWord);
      break;
    }
    default:
      buffer[0] = '\0';
      break;
  }
  SetCellText(cell, buffer, static_cast<WORD>(std::strlen(buffer)));
}

// To a date or a time: both are 32-bit values, with their own largest value from a number.
void CellToDay(ValueCell& cell, WORD type) {
  const WORD from = cell.type;
  cell.type = type;
  if (cell.blank) return;
  switch (from) {
    case EXPR_NUMBER:
      cell.value.day = TruncateToLong(cell.value.number, type == EXPR_DATE ? kLargestDate : kLargestTime);
      break;
    case EXPR_TEXT:
      FromText(cell, [&](LPCSTR text) {
        WORD status = 0;
        cell.value.day = type == EXPR_DATE ? ATODATE(text, &status) : ATOTIME(text, &status);
      });
      break;
    case EXPR_DATE:
      if (type == EXPR_TIME) cell.value.day = std::min(cell.value.day, kLargestTime);
      break;
    case EXPR_BOOLEAN:
      cell.value.day = cell.value.flag ? 1 : 0;
      break;
    default:
      break;
  }
}

void CellToDate(ValueCell& cell) {
  CellToDay(cell, EXPR_DATE);
}

void CellToTime(ValueCell& cell) {
  CellToDay(cell, EXPR_TIME);
}

void CellToBoolean(ValueCell& cell) {
  const WORD from = cell.type;
  cell.type = EXPR_BOOLEAN;
  if (cell.blank) return;
  switch (from) {
    case EXPR_NUMBER:
      cell.value.flag = IsZero(cell.value.number) ? 0 : 1;
      break;
    case EXPR_TEXT:
      FromText(cell, [&](LPCSTR text) { cell.value.flag = ATOBOOL(text) ? 1 : 0; });
      break;
    case EXPR_DATE:
    case EXPR_TIME:
      cell.value.flag = cell.value.day != 0 ? 1 : 0;
      break;
    default:
      cell.value.flag = cell.value.flag ? 1 : 0;
      break;
  }
}

void ConvertCell(ValueCell& cell, WORD type) {
  if (cell.type == type) return;
  switch (type) {
    case EXPR_NUMBER:
      CellToNumber(cell);
      break;
    case EXPR_TEXT:
      CellToText(cell);
      break;
    case EXPR_DATE:
      CellToDate(cell);
      break;
    case EXPR_TIME:
      CellToTime(cell);
      break;
    case EXPR_BOOLEAN:
      CellToBoolean(cell);
      break;
    default:
      break;
  }
}

namespace {

// Case-respecting order: both texts in the OEM character set, byte by byte over the shorter length,
// then the shorter first.
int CompareRespectingCase(const ValueText& a, const ValueText& b) {
  std::string left(a.chars ? a.chars : "", a.chars ? a.length : 0);
  std::string right(b.chars ? b.chars : "", b.chars ? b.length : 0);
  AnsiToOemBuff(left.data(), left.data(), static_cast<UINT>(left.size()));
  AnsiToOemBuff(right.data(), right.data(), static_cast<UINT>(right.size()));
  const std::size_t n = std::min(left.size(), right.size());
  const int c = std::memcmp(left.data(), right.data(), n);
  if (c) return c;
  return left.size() < right.size() ? -1 : left.size() > right.size() ? 1 : 0;
}

int Sign(double difference) {
  if (IsZero(difference)) return 0;
  return difference < 0 ? -1 : 1;
}

int CompareLong(LONG a, LONG b) {
  return a < b ? -1 : a > b ? 1 : 0;
}

}  // namespace

int CompareTopCells() {
  ExprState& s = Expr();
  // Both cells stay on the stack while they are converted, so that moving texts updates them.
  ValueCell& left = s.stack[s.stackDepth - 2];
  ValueCell& right = s.stack[s.stackDepth - 1];
  const WORD lt = left.type;
  const WORD rt = right.type;
  if (lt == EXPR_TEXT || rt == EXPR_TEXT) {
    if (lt == EXPR_DATE || lt == EXPR_TIME) {
      ConvertCell(right, lt);
    } else if (rt == EXPR_DATE || rt == EXPR_TIME) {
      ConvertCell(left, rt);
    } else {
      CellToText(left);
      CellToText(right);
    }
  } else if (!((lt == EXPR_DATE || lt == EXPR_TIME || lt == EXPR_BOOLEAN) && lt == rt)) {
    CellToNumber(left);
    CellToNumber(right);
  }
  int c = 0;
  if (left.blank || right.blank) {
    c = left.blank && right.blank ? 0 : left.blank ? -1 : 1;
  } else {
    switch (left.type) {
      case EXPR_TEXT:
        if (s.caseSensitive) {
          c = CompareRespectingCase(left.value.text, right.value.text);
        } else {
          TerminatedText a(left);
          TerminatedText b(right);
          c = lstrcmpi(a.get(), b.get());
        }
        break;
      case EXPR_DATE:
      case EXPR_TIME:
        c = CompareLong(left.value.day, right.value.day);
        break;
      case EXPR_BOOLEAN:
        c = (left.value.flag ? 1 : 0) - (right.value.flag ? 1 : 0);
        break;
      default:
        c = Sign(left.value.number - right.value.number);
        break;
    }
  }
  ReleaseCellText(left);
  ReleaseCellText(right);
  PopCell();
  return c;
}

}  // namespace exprlib
