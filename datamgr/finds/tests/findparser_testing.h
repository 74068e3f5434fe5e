// The find parser tests' document: the find tests' ITEMS document (its two calculated fields numeric)
// with "," as the list separator. Conditions are described as short texts to compare against a table.
#pragma once

#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/finds/conditionsets.h"
#include "itemsdocument_testing.h"
#include "utils/message.h"

namespace parsertest {

using namespace itemstest;

// An operand as text: N5, T'abc', M'abc', D<day>, H<time>, B1, F<result type>/<expected>, "-" for
// none; a blank value is the kind letter and "_".
inline std::string DescribeOperand(const BYTE* set, const ConditionOperand& o) {
  const bool blank = (o.flags & kOperandBlank) != 0;
  char text[96];
  switch (o.kind) {
    case kOperandNone:
      return "-";
    case kOperandNumber: {
      double n = 0;
      std::memcpy(&n, o.value, sizeof n);
      std::snprintf(text, sizeof text, "N%g", n);
      return blank ? "N_" : text;
    }
    case kOperandText:
    case kOperandMemo: {
      const char* chars = reinterpret_cast<const char*>(set + OperandOffset(o) + 1);
      const char letter = o.kind == kOperandText ? 'T' : 'M';
      // The value area's own flag byte must agree with the operand's.
      const bool areaBlank = (set[OperandOffset(o)] & kOperandBlank) != 0;
      if (blank || areaBlank) return std::string(1, letter) + (blank && areaBlank ? "_" : "?mixed");
      return std::string(1, letter) + "'" + chars + "'";
    }
    case kOperandDate:
    case kOperandTime: {
      LONG day = 0;
      std::memcpy(&day, o.value, sizeof day);
      std::snprintf(text, sizeof text, "%c%ld", o.kind == kOperandDate ? 'D' : 'H', static_cast<long>(day));
      return blank ? std::string(o.kind == kOperandDate ? "D_" : "H_") : text;
    }
    case kOperandBoolean: {
      WORD flag = 0;
      std::memcpy(&flag, o.value, sizeof flag);
      return blank ? "B_" : "B" + std::to_string(flag);
    }
    case kOperandFormula: {
      const BYTE* prefix = set + OperandOffset(o);
      WORD resultType = 0;
      WORD expected = 0;
      std::memcpy(&resultType, prefix + 2, 2);
      std::memcpy(&expected, prefix + 6, 2);
      return "F" + std::to_string(resultType) + "/" + std::to_string(expected);
    }
    default:
      return "K" + std::to_string(o.kind);
  }
}

// A condition as "type/link/case first second".
inline std::string DescribeCondition(const BYTE* set, WORD index) {
  const FindCondition* c = ConditionAt(set, index);
  return std::to_string(c->type) + "/" + std::to_string(c->link) + "/" + std::to_string(c->caseFlag) + " " +
         DescribeOperand(set, c->first) + " " + DescribeOperand(set, c->second);
}

inline std::vector<std::string> DescribeConditions(HGLOBAL handle, WORD from = 0) {
  std::vector<std::string> out;
  const auto* set = static_cast<const BYTE*>(GlobalLock(handle));
  for (WORD i = from; i < ConditionCount(set); ++i) out.push_back(DescribeCondition(set, i));
  GlobalUnlock(handle);
  return out;
}

class ParserDocument : public itemstest::ItemsDocument {
 protected:
  void SetUp() override {
    ItemsDocument::SetUp();
    MakeParserDocument(2);
  }
  void TearDown() override {
    ItemsDocument::TearDown();
    ResetShownMessages();
  }

  void MakeParserDocument(WORD tables) {
    MakeItemsDocument(tables);
    UseListSeparator(",");
  }
};

}  // namespace parsertest
