// The find parser tests' document: table 1 ITEMS with one field of every kind (NAME text, AMOUNT
// number, DUE date, PAID boolean, NOTE memo, AT time), tables 2.. with a text and a number, and two
// numeric calculated fields; the formula library started, the international settings read from a
// WIN.INI of the test's own. Conditions are described as short texts to compare against a table.
#pragma once

#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/tests/enginehome.h"
#include "datamgr/fields/tests/formulastest.h"
#include "datamgr/finds/conditionsets.h"
#include "kernel/profile.h"
#include "records_testing.h"
#include "utils/intl.h"
#include "utils/message.h"

namespace parsertest {

enum : WORD { kName = 1, kAmount = 2, kDue = 3, kPaid = 4, kNote = 5, kAt = 6 };
inline constexpr WORD kItemFields = 6;
inline constexpr WORD kItemTypes[kItemFields] = {EXPR_TEXT,    EXPR_NUMBER, EXPR_DATE,
                                                 EXPR_BOOLEAN, EXPR_MEMO,   EXPR_TIME};
inline constexpr WORD kItemLengths[kItemFields] = {20, 10, 10, 1, 10, 10};
inline constexpr WORD kItemRecordLength = 54;

inline DWORD Item(WORD field) {
  return MakeFieldId(1, field);
}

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

class ParserDocument : public records_testing::RecordsDocument {
 protected:
  void SetUp() override {
    // The program's database types: field names compare by their rules.
    ASSERT_TRUE(folder_.Create());
    MakeParserDocument(2);
  }
  void TearDown() override {
    RecordsDocument::TearDown();
    ResetShownMessages();
    folder_.Remove();
  }

  void MakeParserDocument(WORD tables) {
    settings_ = formulatest::StartFormulaLibrary();
    ASSERT_NE(settings_, nullptr);
    SetIntlExprSettings(settings_);
    UseListSeparator(",");
    MakeDocument(tables, kItemRecordLength);
    TableDescriptor* t = &doc_->tables[0];
    std::strcpy(t->name, "ITEMS");
    auto* fields = static_cast<FieldDescriptor*>(AllocGlobalBlock(sizeof(FieldDescriptor) * kItemFields));
    std::memset(fields, 0, sizeof(FieldDescriptor) * kItemFields);
    const char* names[kItemFields] = {"NAME", "AMOUNT", "DUE", "PAID", "NOTE", "AT"};
    WORD offset = records_testing::kSliceLength;
    for (WORD i = 0; i < kItemFields; ++i) {
      FieldDescriptor& f = fields[i];
      f.type = kItemTypes[i];
      f.length = kItemLengths[i];
      f.decimals = 0xFFFF;
      f.valueSize = FieldValueSize(f.type, f.length);
      f.valueOffset = offset;
      offset = static_cast<WORD>(offset + f.valueSize + 1);
      f.fieldId = Item(static_cast<WORD>(i + 1));
      std::strcpy(f.name, names[i]);
    }
    FreeGlobalBlock(t->fields);
    t->fields = fields;
    t->fieldCount = kItemFields;
  }

  // Reads [intl] again with the separator (a changed country makes the whole section read again).
  void UseListSeparator(const char* separator) {
    static int country = 100;
    WriteProfileString("intl", "sList", separator);
    WriteProfileString("intl", "sDecimal", ".");
    WriteProfileString("intl", "sThousand", ",");
    WriteProfileString("intl", "sShortDate", "M/d/yyyy");
    WriteProfileString("intl", "iCountry", std::to_string(++country).c_str());
    LoadIntlSettings();
    ASSERT_EQ(GetIntlSettings()->listSeparator, separator[0]);
  }

  ProgramFolder folder_;
  ExprSettings* settings_ = nullptr;
};

}  // namespace parsertest
