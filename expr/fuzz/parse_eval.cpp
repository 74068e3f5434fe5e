// libFuzzer target for compiling and running formulas: the input's first byte picks the separator
// settings, the rest is formula text. Whatever compiles must pass the code check, type and run within
// its bytes; the same bytes taken as stored code must be refused or run safely.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "expr/velqexpr.h"
#include "kernel.h"

namespace {

ExprSettings* StartForParsing() {
  static BYTE bits[256];
  static ResourceItem item{10, nullptr, 26996, nullptr, bits, sizeof bits};
  static ExprSettings* settings = [] {
    HINSTANCE host = RegisterResourceTable("", &item, 1);
    ExprSettings* s = nullptr;
    EXPRINIT(host, &s, nullptr, 1);
    return s;
  }();
  return settings;
}

// Fields a to d, one of each kind; any other name is unknown.
SHORT FuzzLookup(LPCSTR, LPCSTR name, DWORD* id, WORD* type, WORD* length, WORD* caseSensitive, ExprContext) {
  if (!name[0] || name[1] || name[0] < 'a' || name[0] > 'f') return 1;
  const int n = name[0] - 'a';
  const WORD types[] = {EXPR_NUMBER, EXPR_TEXT, EXPR_DATE, EXPR_TIME, EXPR_BOOLEAN, EXPR_MEMO};
  *id = static_cast<DWORD>(n + 1);
  *type = types[n];
  *length = types[n] == EXPR_TEXT ? 12 : 8;
  *caseSensitive = n == 1;
  return 0;
}

// Answers by the reference's type as the fuzz lookup gave it; unknown ids are blank.
SHORT FuzzValues(DWORD id, LPVOID destination, WORD* blank, ExprContext) {
  *blank = 0;
  switch (id) {
    case 1: {
      const double v = 2.5;
      std::memcpy(*static_cast<void**>(destination), &v, 8);
      return 0;
    }
    case 2:
      std::memcpy(*static_cast<char**>(destination), "Fuzz text", 10);
      return 0;
    case 3:
    case 4: {
      const LONG v = id == 3 ? 730120 : 4000000;
      std::memcpy(*static_cast<void**>(destination), &v, 4);
      return 0;
    }
    case 5: {
      const WORD v = 1;
      std::memcpy(*static_cast<void**>(destination), &v, 2);
      return 0;
    }
    case 6: {
      static char memo[] = "a memo of the host";
      auto* m = static_cast<ExprMemoValue*>(destination);
      m->text = memo;
      m->length = sizeof memo;
      return 0;
    }
    default:
      *blank = 1;
      return 0;
  }
}

// The value procedure for code of unknown origin: every field blank.
SHORT BlankValues(DWORD, LPVOID, WORD* blank, ExprContext) {
  *blank = 1;
  return 0;
}

const char kDecimals[] = {'.', ',', ';', '.'};
const char kLists[] = {',', ';', '.', ','};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ExprSettings* s = StartForParsing();
  if (!s || size < 1) return 0;
  s->decimalSep = kDecimals[data[0] & 3];
  s->listSep = kLists[(data[0] >> 2) & 3];
  std::vector<char> text(data + 1, data + size);
  text.push_back('\0');

  std::vector<BYTE> code(data[0] & 0x80 ? 64 : 4096);
  WORD length = static_cast<WORD>(code.size());
  WORD summarySize = 0;
  WORD span = 0;
  if (EXPRPARSE(text.data(), &length, code.data(), FuzzLookup, &summarySize, &span, 0) == 0) {
    code.resize(length);
    if (ExprCheckCode(code.data(), length) != 0) __builtin_trap();
    WORD type = 0;
    WORD resultSize = 0;
    EXPRTYPE(code.data(), &type, &resultSize);
    std::vector<BYTE> area(summarySize + 1u);
    EvalResult result;
    EXPREVAL(code.data(), &result, FuzzValues, area.data(), 0);
  }

  // The bytes themselves as stored code, in a block of exactly their size.
  std::vector<BYTE> stored(data + 1, data + size);
  if (ExprCheckCode(stored.data(), static_cast<DWORD>(stored.size())) == 0) {
    WORD type = 0;
    WORD resultSize = 0;
    EXPRTYPE(stored.data(), &type, &resultSize);
    BYTE area[32] = {};
    EvalResult result;
    EXPREVAL(stored.data(), &result, BlankValues, area, 0);
  }
  return 0;
}
