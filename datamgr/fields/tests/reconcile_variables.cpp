// Reconciling the calculated fields and variables: a calculated field left without a name leaves
// the array, the variable that stood for it leaves the list and the later ones move up, and every
// formula follows.
#include "datamgr/fields/reconcile.h"

#include "datamgr/fields/tests/fieldstest.h"

using namespace fieldtest;

namespace {

class ReconcileVariables : public FieldsTest {};

TEST_F(ReconcileVariables, AVanishedVariableGoesAndTheLaterOnesAreRenumbered) {
  Tables({2});
  // The table has no file to read again.
  doc_->tables[0].typeId = kPseudoTypeId;
  const DWORD v2 = MakeFieldId(kVariableTableId, 2);
  const DWORD v3 = MakeFieldId(kVariableTableId, 3);
  CalculatedFields({{MakeFieldId(1, 1)}, {MakeFieldId(1, 2)}, {MakeFieldId(1, 1)}, {v2, v3}});
  ASSERT_TRUE(vlqtest::SetVariables(doc_, {{MakeFieldId(kVariableTableId, 1), 0, 0, 0, 0, nullptr},
                                           {v2, 0, 0, 0, 0, nullptr},
                                           {v3, 0, 0, 0, 0, nullptr}}));
  doc_->calcTable->fields[1].name[0] = 0;
  ASSERT_NE(ReconcileDocumentTables(doc_), 0);
  ASSERT_EQ(doc_->calcTable->fieldCount, 3);
  EXPECT_STREQ(doc_->calcTable->fields[2].name, "CALC_4");
  ASSERT_NE(doc_->variables, nullptr);
  ASSERT_EQ(doc_->variables->count, 2);
  EXPECT_EQ(doc_->variables->entries[0].fieldId, MakeFieldId(kVariableTableId, 1));
  EXPECT_EQ(doc_->variables->entries[1].fieldId, v2) << "the third variable is now the second";
  EXPECT_EQ(ReferencedIds(Code(doc_->calcTable->fields[2].formula)), (std::vector<DWORD>{kNoField, v2}));
}

}  // namespace
