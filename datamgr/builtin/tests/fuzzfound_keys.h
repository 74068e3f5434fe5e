// The expression key lists of the engine's tests, made as the formula library makes them.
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

// One part of a key list: its formula, value type, key length and order.
struct KeyPart {
  LPCSTR formula;
  WORD type;
  WORD length = 8;
  WORD ascending = 1;
};

// The list of the parts' keys over their formula texts (field names resolved by lookup): null when a
// text does not parse. The caller frees it with EXPRDELS.
inline ExprList* ParseKeyParts(const std::vector<KeyPart>& parts, FieldLookupProc lookup) {
  ExprList* keys = nullptr;
  if (EXPRCREATES(&keys) != 0) return nullptr;
  for (const KeyPart& p : parts) {
    std::vector<BYTE> code(200);
    WORD size = static_cast<WORD>(code.size());
    WORD span = 0;
    if (EXPRPARSE(p.formula, &size, code.data(), lookup, nullptr, &span, 0) != 0 ||
        EXPRADDS(code.data(), size, p.type, p.length, p.ascending, &keys) != 0) {
      EXPRDELS(keys);
      return nullptr;
    }
  }
  return keys;
}

// The list of one ascending key over the formula text.
inline ExprList* ParseKeyList(LPCSTR text, FieldLookupProc lookup, WORD type, WORD length) {
  return ParseKeyParts({{text, type, length, 1}}, lookup);
}

}  // namespace fuzzfound
