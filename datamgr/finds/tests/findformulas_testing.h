// The find formula tests' helpers over the evaluation tests' ITEMS document: a find built into a
// condition set, its formula compiled for ITEMS, and the formula evaluated over a row as a driver
// does it, its references being (table word 0, field index).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "datamgr/finds/findformulas.h"
#include "findevaluation_testing.h"

namespace formulatestfind {

using namespace evaltest;

// A driver's field callback over a Row: the reference's low word is the 0-based field index; any
// reference with a table word counts as a fault.
inline int g_tableReferences = 0;
inline SHORT LocalRowValue(DWORD fieldId, LPVOID destination, WORD* blank, ExprContext context) {
  if (FieldTable(fieldId) != 0) {
    ++g_tableReferences;
    *blank = 1;
    return 0;
  }
  return RowValue(MakeFieldId(1, static_cast<WORD>(FieldNumber(fieldId) + 1)), destination, blank, context);
}

// The list's one expression over the row: 1 selected, 0 not, -1 when the evaluation fails.
inline int Selects(const ExprList* list, const Row& row) {
  const auto* code = reinterpret_cast<const FormulaCode*>(list) + list->entries[0].codeOffset;
  EvalResult result{};
  if (EXPREVAL(code, &result, &LocalRowValue, nullptr, reinterpret_cast<ExprContext>(&row)) != 0) return -1;
  if (result.type != EXPR_BOOLEAN) return -1;
  return !result.blank && *static_cast<const WORD*>(result.address) != 0 ? 1 : 0;
}

// The set's conditions for a table (ITEMS unless told) as formula text (status out), and as a compiled list.
class FormulaOfSet {
 public:
  FormulaOfSet(DocumentData* d, HGLOBAL set, BOOL oneRequest = FALSE, WORD request = 0, WORD table = 1)
      : d_(d), set_(set), oneRequest_(oneRequest), request_(request), table_(table) {}

  std::string Text(SHORT* status, DWORD room = 4096) {
    std::string buffer(room, '\x7F');
    LockedConditionSet s(set_);
    LPSTR cursor = buffer.data();
    DWORD left = room;
    *status = BuildRequestFormulaText(s.get(), GetConditionEntry(s.get(), request_, table_), &cursor, &left,
                                      oneRequest_, d_);
    if (*status != 0) return std::string();
    EXPECT_EQ(left, room - static_cast<DWORD>(cursor - buffer.data()));
    return std::string(buffer.c_str());
  }
  ExprList* Compile() {
    LockedConditionSet s(set_);
    return CompileGeneratedFormula(s.get(), GetConditionEntry(s.get(), request_, table_), table_, oneRequest_,
                                   d_);
  }

 private:
  DocumentData* d_;
  HGLOBAL set_;
  BOOL oneRequest_;
  WORD request_;
  WORD table_;
};

}  // namespace formulatestfind
