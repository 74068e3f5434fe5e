// What the field tests share: a document of made-up tables without files (number, text, date,
// boolean fields in turn), made current, and hand-built formula codes over field references.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/documentparts.h"
#include "datamgr/documents/tests/docmemory.h"
#include "utils/submem.h"

namespace fieldtest {

inline constexpr DWORD kWorkRecordSize = 64;
inline constexpr BYTE kNoCaseHeader = 25;
inline constexpr BYTE kOpField = 21;
inline constexpr BYTE kOpAdd = 10;

// One field reference: opcode, type byte, id, length.
inline void PutReference(std::vector<BYTE>& code, DWORD id, BYTE type = 0, WORD length = 10) {
  code.push_back(kOpField);
  code.push_back(type);
  for (int i = 0; i < 4; ++i) code.push_back(static_cast<BYTE>(id >> (8 * i)));
  code.push_back(static_cast<BYTE>(length));
  code.push_back(static_cast<BYTE>(length >> 8));
}

// The sum of the fields (one field alone, none: the header and the end byte only).
inline std::vector<BYTE> SumCode(const std::vector<DWORD>& ids) {
  std::vector<BYTE> code{kNoCaseHeader};
  for (size_t i = 0; i < ids.size(); ++i) {
    PutReference(code, ids[i]);
    if (i > 0) code.push_back(kOpAdd);
  }
  code.push_back(0);
  return code;
}

// The field ids a code refers to, in order.
inline std::vector<DWORD> ReferencedIds(const BYTE* code) {
  std::vector<DWORD> ids;
  for (const BYTE* p = code + 1; *p != 0;) {
    if (*p == kOpField) {
      DWORD id = 0;
      std::memcpy(&id, p + 2, 4);
      ids.push_back(id);
      p += 8;
    } else {
      ++p;
    }
  }
  return ids;
}

class FieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc_ = NewDocumentData("/tmp/FIELDS.VLQ", 0);
    ASSERT_NE(doc_, nullptr);
    previous_ = SetCurrentDocument(doc_);
  }
  void TearDown() override {
    SetCurrentDocument(previous_);
    FreeDocumentData(doc_, TRUE);
  }
  // n tables of the given field counts.
  void Tables(const std::vector<WORD>& counts) {
    ASSERT_TRUE(vlqtest::SetTableCount(doc_, static_cast<WORD>(counts.size())));
    for (size_t i = 0; i < counts.size(); ++i) {
      TableDescriptor& t = doc_->tables[i];
      std::snprintf(t.name, sizeof t.name, "T%zu", i + 1);
      ASSERT_TRUE(vlqtest::SetMemoryFields(&t, counts[i]));
      t.workRecord = static_cast<BYTE*>(AllocGlobalBlock(kWorkRecordSize));
      ASSERT_NE(t.workRecord, nullptr);
      // Open without a file: the mark the pseudo-tables carry.
      t.openTable = PseudoOpenTable();
    }
  }
  FieldDescriptor& Field(DWORD id) {
    FieldDescriptor* f = GetFieldDescriptor(doc_, id);
    EXPECT_NE(f, nullptr);
    return *f;
  }
  // A formula record of the document's pool holding the code.
  FormulaRecordHead* Formula(const std::vector<BYTE>& code) {
    auto* f = static_cast<FormulaRecordHead*>(
        AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(kFormulaHeadSize + code.size()), doc_->pool));
    f->codeLength = static_cast<WORD>(code.size());
    std::memcpy(Code(f), code.data(), code.size());
    return f;
  }
  static BYTE* Code(FormulaRecordHead* f) { return reinterpret_cast<BYTE*>(f) + kFormulaHeadSize; }
  // Calculated fields, each a number formula over the ids.
  void CalculatedFields(const std::vector<std::vector<DWORD>>& formulas) {
    TableDescriptor* t = doc_->calcTable;
    ASSERT_TRUE(vlqtest::SetMemoryFields(t, static_cast<WORD>(formulas.size())));
    for (size_t i = 0; i < formulas.size(); ++i) {
      t->fields[i].type = 0;
      t->fields[i].length = 10;
      std::snprintf(t->fields[i].name, sizeof t->fields[i].name, "CALC_%zu", i + 1);
      t->fields[i].formula = Formula(SumCode(formulas[i]));
    }
  }

  // The table's previous-record values of its first fields, typed as texts.
  static void SetPreviousValues(TableDescriptor& t, const std::vector<const char*>& texts) {
    for (std::size_t n = 0; n < texts.size(); ++n) {
      BOOL changed = FALSE;
      ASSERT_EQ(GetDocumentParts().SetFieldFromText(t.previousRecord + t.fields[n].valueOffset, texts[n],
                                                    &t.fields[n], &changed),
                0);
    }
  }

  // Summary keys 1, 2 ... naming the calculated fields.
  void SummaryKeys(const std::vector<DWORD>& fields) {
    doc_->variables =
        static_cast<VariableBlock*>(AllocSubmem(GMEM_ZEROINIT, sizeof(VariableBlock), doc_->pool));
    ASSERT_NE(doc_->variables, nullptr);
    doc_->variables->entries = static_cast<VariableEntry*>(
        AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(fields.size() * sizeof(VariableEntry)), doc_->pool));
    ASSERT_NE(doc_->variables->entries, nullptr);
    doc_->variables->count = static_cast<WORD>(fields.size());
    for (size_t i = 0; i < fields.size(); ++i) doc_->variables->entries[i].fieldId = fields[i];
  }

  DocumentData* doc_ = nullptr;
  DocumentData* previous_ = nullptr;
};

}  // namespace fieldtest
