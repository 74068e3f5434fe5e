// Field values of joined dBASE tables: a joined table's slice that was not read yet is read on the
// first request for one of its fields, a customer without orders gives no value for them, and a
// calculated field over the joined table follows the view's record, reading its table's slice; fields
// that summarise related records (a sum over a customer's orders, a count of the items of the order
// the record stands on) for a customer with many orders, one with none and one with a few.
#include <initializer_list>

#include "datamgr/fields/formulas.h"
#include "datamgr/fields/tests/formulastest.h"
#include "datamgr/records/formulaeval.h"
#include "datamgr/records/recordreads.h"
#include "datamgr/records/relatedwalks.h"
#include "datamgr/records/tests/joinedslices_fixture.h"

using namespace slicetest;

namespace {

double Number(const BYTE* slot) {
  double value = 0;
  std::memcpy(&value, slot + 1, 8);
  return value;
}

// The document's calculated fields: numbers of the given names, laid out in the calculated fields'
// buffer.
void MakeNumberFields(DocumentData* d, std::initializer_list<const char*> names) {
  TableDescriptor* calc = d->calcTable;
  const auto count = static_cast<WORD>(names.size());
  auto* fields = static_cast<FieldDescriptor*>(AllocGlobalBlock(DWORD{count} * sizeof(FieldDescriptor)));
  std::memset(fields, 0, std::size_t{count} * sizeof(FieldDescriptor));
  WORD i = 0;
  for (const char* name : names) {
    fields[i].type = EXPR_NUMBER;
    fields[i].length = 10;
    fields[i].valueSize = 8;
    fields[i].fieldId = MakeFieldId(kCalcTableId, static_cast<WORD>(i + 1));
    std::strcpy(fields[i].name, name);
    ++i;
  }
  if (calc->fields) FreeGlobalBlock(calc->fields);
  calc->fields = fields;
  calc->fieldCount = count;
  ASSERT_TRUE(LayoutTableRecord(calc));
}

class JoinedValues : public JoinedTables {
 protected:
  void SetUp() override {
    JoinedTables::SetUp();
    ASSERT_NE(formulatest::StartFormulaLibrary(), nullptr);
    Open();
    // One calculated field over ORDERS.
    MakeNumberFields(doc_, {"NEXTORDER"});
    ASSERT_EQ(
        CompileFormula("ORDERS.ORDNO + 1", doc_, 0, kDocumentReferences, &doc_->calcTable->fields[0].formula),
        0);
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

class JoinSummaries : public JoinedTables {
 protected:
  void SetUp() override {
    JoinedTables::SetUp();
    ASSERT_NE(formulatest::StartFormulaLibrary(), nullptr);
    Open();
    MakeNumberFields(doc_, {"ORDERSUM", "ITEMCOUNT"});
    Summarise(0, "SSum(ORDERS.ORDNO)", kOrders);
    Summarise(1, "SCount(ITEMS.ITEM)", kItems);
  }
  void TearDown() override {
    // The definitions are the test's own, not the document's pool blocks.
    if (doc_ && doc_->calcTable)
      for (WORD i = 0; i < doc_->calcTable->fieldCount; ++i) doc_->calcTable->fields[i].blockChain = nullptr;
    JoinedTables::TearDown();
  }

  // The calculated field summarises the formula over the related records of the table.
  void Summarise(WORD index, const char* text, WORD table) {
    FieldDescriptor& f = doc_->calcTable->fields[index];
    ASSERT_EQ(CompileFormula(text, doc_, 0, kDocumentReferences, &f.formula), 0) << text;
    ASSERT_NE(f.formula->summarySize, 0) << text;
    f.formula->flags |= kFormulaSummaries | kFormulaSimpleSummaries;
    summaries_[index] = SummaryDefinition{nullptr, 0, table, 0, nullptr};
    f.blockChain = &summaries_[index];
  }

  const BYTE* Value(WORD field) {
    for (WORD t : {kOrders, kItems}) Slice(t)[0] = kSliceNotRead;
    return LocateFieldValue(MakeFieldId(kCalcTableId, field), record_.data());
  }

  static double OrderSum(int customer) {
    double sum = 0;
    for (long r : OrdersOfCustomer(customer)) sum += static_cast<double>(1000 + r);
    return sum;
  }
  static double ItemCount(long order) {
    double count = 0;
    for (const ItemRow& item : ItemRows()) count += item.order == order ? 1 : 0;
    return count;
  }

  SummaryDefinition summaries_[2] = {};
};

TEST_F(JoinSummaries, EachCustomerSumsItsOwnOrdersAndCountsTheItemsBelowThem) {
  const struct {
    int position;
    int customer;
  } cases[] = {{1, 10}, {2, 20}, {3, 30}};
  // The view takes its record's joined rows into use; without a view the row cache logs reading them
  // as a caller's fault but serves the values. The walk's own rows are held while they are read.
  const BOOL oldBreak = SetCallerErrorBreak(FALSE);
  for (const auto& c : cases) {
    OnCustomer(c.position);
    const BYTE* sum = Value(1);
    ASSERT_NE(sum, nullptr) << c.customer;
    EXPECT_EQ(sum[0] & 0x80, 0) << c.customer;
    EXPECT_EQ(Number(sum), OrderSum(c.customer)) << "customer " << c.customer;
    // The items are those of the order the record stands on (the customer's first).
    const BYTE* count = Value(2);
    ASSERT_NE(count, nullptr) << c.customer;
    EXPECT_EQ(Number(count), ItemCount(Order())) << "customer " << c.customer << ", order " << Order();
    if (c.customer == 10) {
      EXPECT_EQ(Number(count), 2.0) << "order 1001 has two items";
    }
  }
  SetCallerErrorBreak(oldBreak);
  EXPECT_EQ(GetJoinSummaryTarget(), 0) << "the walk's target is put back";
}

TEST_F(JoinSummaries, TheWalkDescendsOnlyTowardTheTarget) {
  SetJoinSummaryTarget(kOrders);
  EXPECT_EQ(IsOnJoinPathToTarget(kOrders), 1);
  EXPECT_EQ(IsOnJoinPathToTarget(kCustomer), 1) << "above the target";
  EXPECT_EQ(IsOnJoinPathToTarget(kItems), 0) << "below the target";
  SetJoinSummaryTarget(0);
  EXPECT_EQ(IsOnJoinPathToTarget(kOrders), 0);
}

}  // namespace
