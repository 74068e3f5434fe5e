// Display-format blocks for tests: a format text over the placeholder "X" compiled as the Field Format
// dialog compiles it (the placeholder at the first field reference).
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "datamgr/fields/formatsample.h"
#include "expr/velqexpr.h"

namespace formattest {

inline SHORT AnyName(LPCSTR, LPCSTR, DWORD* fieldId, WORD* valueType, WORD* length, WORD* caseSensitive,
                     ExprContext) {
  *fieldId = 0;
  *valueType = EXPR_NUMBER;
  *length = 0;
  *caseSensitive = 0;
  return 0;
}

inline SHORT FirstReference(BYTE* reference, ExprContext context) {
  *reinterpret_cast<BYTE**>(context) = reference;
  return 1;
}

inline std::vector<BYTE> FormatBlock(const char* text) {
  std::vector<BYTE> block(1028, 0);
  WORD size = static_cast<WORD>(block.size() - kFormatBlockHeaderSize);
  WORD span = 0;
  BYTE* code = block.data() + kFormatBlockHeaderSize;
  EXPECT_EQ(EXPRPARSE(text, &size, code, AnyName, nullptr, &span, 0), 0) << text;
  BYTE* reference = nullptr;
  EXPRFINDFLD(code, FirstReference, reinterpret_cast<ExprContext>(&reference));
  WriteLE16(block.data() + 2,
            static_cast<WORD>(reference ? reference - 1 - code : kFormatWithoutPlaceholder));
  WriteLE16(block.data(), static_cast<WORD>(size + kFormatBlockHeaderSize));
  block.resize(size + kFormatBlockHeaderSize);
  return block;
}

}  // namespace formattest
