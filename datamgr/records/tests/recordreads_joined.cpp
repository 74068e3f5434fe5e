// Field values of joined dBASE tables: a joined table's slice that was not read yet is read on the
// first request for one of its fields, a customer without orders gives no value for them, and a
// calculated field over the joined table follows the view's record, reading its table's slice.
#include "datamgr/fields/formulas.h"
#include "datamgr/fields/tests/formulastest.h"
#include "datamgr/records/recordreads.h"
#include "datamgr/records/tests/joinedslices_fixture.h"

using namespace slicetest;

namespace {

double Number(const BYTE* slot) {
  double value = 0;
  std::memcpy(&value, slot + 1, 8);
  return value;
}

class JoinedValues : public JoinedTables {
 protected:
  void SetUp() override {
    JoinedTables::SetUp();
    ASSERT_NE(formulatest::StartFormulaLibrary(), nullptr);
    Open();
    // One calculated field over ORDERS.
    TableDescriptor* calc = doc_->calcTable;
    auto* fields = static_cast<FieldDescriptor*>(AllocGlobalBlock(sizeof(FieldDescriptor)));
    std::memset(fields, 0, sizeof(FieldDescriptor));
    fields[0].type = EXPR_NUMBER;
    fields[0].length = 10;
    fields[0].valueSize = 8;
    fields[0].fieldId = MakeFieldId(kCalcTableId, 1);
    std::strcpy(fields[0].name, "NEXTORDER");
    if (calc->fields) FreeGlobalBlock(calc->fields);
    calc->fields = fields;
    calc->fieldCount = 1;
    ASSERT_TRUE(LayoutTableRecord(calc));
    ASSERT_EQ(CompileFormula("ORDERS.ORDNO + 1", doc_, 0, kDocumentReferences, &fields[0].formula), 0);
  }
};

TEST_F(JoinedValues, AnUnreadJoinedSliceIsReadOnTheFirstRequestAndNoMatchGivesNoValue) {
  // The joined rows are read into their cursor without a use of the record's: the row cache logs that
  // as a caller's fault but serves the values.
  const BOOL oldBreak = SetCallerErrorBreak(FALSE);
  OnCustomer(1);
  for (WORD t : {kOrders, kItems}) Slice(t)[0] = kSliceNotRead;
  const BYTE* order = LocateFieldValue(MakeFieldId(kOrders, 1), record_.data());
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(Status(kOrders), kSlicePresent) << "read on the first request";
  EXPECT_EQ(order[0] & 0x80, 0);
  const double first = Number(order);
  EXPECT_EQ(first, static_cast<double>(Order()));
  EXPECT_EQ(Number(LocateFieldValue(MakeFieldId(kOrders, 2), record_.data())), 10.0) << "its customer";
  const BYTE* next = LocateFieldValue(MakeFieldId(kCalcTableId, 1), record_.data());
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(Number(next), first + 1);

  OnCustomer(2);  // BAKER has no orders
  for (WORD t : {kOrders, kItems}) Slice(t)[0] = kSliceNotRead;
  EXPECT_EQ(LocateFieldValue(MakeFieldId(kOrders, 1), record_.data()), nullptr);
  EXPECT_EQ(Status(kOrders), kSliceNoRecord);
  EXPECT_EQ(LocateFieldValue(MakeFieldId(kItems, 2), record_.data()), nullptr) << "nor for the table below";
  const BYTE* none = LocateFieldValue(MakeFieldId(kCalcTableId, 1), record_.data());
  EXPECT_NE(none, nullptr) << "a calculated field over no record is evaluated all the same";

  OnCustomer(3);
  for (WORD t : {kOrders, kItems}) Slice(t)[0] = kSliceNotRead;
  next = LocateFieldValue(MakeFieldId(kCalcTableId, 1), record_.data());
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(Status(kOrders), kSlicePresent) << "the calculated field read its table's slice";
  EXPECT_EQ(Number(next), static_cast<double>(1000 + OrdersOf30().front() + 1));
  SetCallerErrorBreak(oldBreak);
}

}  // namespace
