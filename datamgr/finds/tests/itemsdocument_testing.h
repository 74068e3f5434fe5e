// The find tests' document: table 1 ITEMS with one field of every kind (NAME text 20, AMOUNT number,
// DUE date, PAID boolean, NOTE memo, AT time), tables 2.. with two fields each, the formula library
// started, and a program folder of the test's own whose WIN.INI the international settings come from.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "datamgr/documents/tests/enginehome.h"
#include "datamgr/fields/tests/formulastest.h"
#include "datamgr/records/tests/records_testing.h"
#include "kernel/profile.h"
#include "utils/intl.h"

namespace itemstest {

enum : WORD { kName = 1, kAmount = 2, kDue = 3, kPaid = 4, kNote = 5, kAt = 6 };
inline constexpr WORD kItemFields = 6;
inline constexpr WORD kItemTypes[kItemFields] = {EXPR_TEXT,    EXPR_NUMBER, EXPR_DATE,
                                                 EXPR_BOOLEAN, EXPR_MEMO,   EXPR_TIME};
inline constexpr WORD kItemLengths[kItemFields] = {20, 10, 10, 1, 10, 10};
inline constexpr WORD kItemRecordLength = 54;

inline DWORD Item(WORD field) {
  return MakeFieldId(1, field);
}

class ItemsDocument : public records_testing::RecordsDocument {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.Create()); }
  void TearDown() override {
    RecordsDocument::TearDown();
    folder_.Remove();
  }

  // A new current document of that many tables, the first one ITEMS.
  void MakeItemsDocument(WORD tables) {
    settings_ = formulatest::StartFormulaLibrary();
    ASSERT_NE(settings_, nullptr);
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
      f.driverFieldNumber = static_cast<WORD>(i + 1);
      offset = static_cast<WORD>(offset + f.valueSize + 1);
      f.fieldId = Item(static_cast<WORD>(i + 1));
      std::strcpy(f.name, names[i]);
    }
    ASSERT_EQ(offset, kItemRecordLength);
    FreeGlobalBlock(t->fields);
    t->fields = fields;
    t->fieldCount = kItemFields;
  }

  // The formula library and the program read [intl] again with the list separator (a changed country
  // makes the whole section read again).
  void UseListSeparator(const char* separator) {
    static int country = 100;
    SetIntlExprSettings(settings_);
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

}  // namespace itemstest
