// A calculated field for the find tests: the document's calculated-field table holds one field, CALC1,
// with the formula compiled over the document.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/fields/formulas.h"
#include "utils/memory.h"

namespace calctest {

inline void SetOnlyCalculatedField(DocumentData* d, const char* text) {
  TableDescriptor* calc = d->calcTable;
  auto* field = static_cast<FieldDescriptor*>(AllocGlobalBlock(sizeof(FieldDescriptor)));
  ASSERT_NE(field, nullptr);
  std::memset(field, 0, sizeof(FieldDescriptor));
  FreeGlobalBlock(calc->fields);
  calc->fields = field;
  calc->fieldCount = 1;
  std::strcpy(field->name, "CALC1");
  field->fieldId = MakeFieldId(kCalcTableId, 1);
  FormulaRecord* formula = nullptr;
  ASSERT_EQ(CompileFormula(text, d, 0, kDocumentReferences, &formula), 0) << text;
  field->type = formula->resultType;
  field->length = 10;
  field->valueSize = formula->resultLength;
  field->valueOffset = 1;
  field->formula = formula;
}

}  // namespace calctest
