// The expression key lists of the companion tests, made as the formula library makes them.
#pragma once

#include <cstring>
#include <vector>

#include "expr/velqexpr.h"

namespace fuzzfound {

// The lookup of the companion tests' tables: field 0, "KEY", a number.
inline SHORT LookupKeyField(LPCSTR, LPCSTR field, DWORD* fieldId, WORD* valueType, WORD* length,
                            WORD* caseSensitive, ExprContext) {
  if (std::strcmp(field, "KEY") != 0) return -1;
  *fieldId = 0;
  *valueType = EXPR_NUMBER;
  *length = 8;
  *caseSensitive = 0;
  return 0;
}

// The list of one key over the formula text (field names resolved by lookup): null when the text
// does not parse. The caller frees it with EXPRDELS.
inline ExprList* ParseKeyList(LPCSTR text, FieldLookupProc lookup, WORD type, WORD length) {
  std::vector<BYTE> code(200);
  WORD size = static_cast<WORD>(code.size());
  WORD span = 0;
  ExprList* keys = nullptr;
  if (EXPRPARSE(text, &size, code.data(), lookup, nullptr, &span, 0) != 0 || EXPRCREATES(&keys) != 0)
    return nullptr;
  if (EXPRADDS(code.data(), size, type, length, 1, &keys) != 0) {
    EXPRDELS(keys);
    return nullptr;
  }
  return keys;
}

}  // namespace fuzzfound
