// Reading joined slices over CUSTOMER, ORDERS and ITEMS: the first and next related records in record
// order, parents without related records, grandchildren, nested-order fetches across parents, the
// pending new record as the last related record, and the slices marked unread below a table.
#include <string>
#include <vector>

#include "datamgr/records/tableaccess.h"
#include "datamgr/records/tests/joinedslices_fixture.h"
#include "platform/include/testing/outsidetools.h"

using namespace slicetest;

namespace {

class JoinedReads : public JoinedTables {
 protected:
  void SetUp() override {
    JoinedTables::SetUp();
    Open();
  }

  // The ORDERS records of the current customer: the first, then every next one.
  std::vector<long> ReadAllOrders() {
    std::vector<long> seen;
    if (ReadJoinedSlice(record_.data(), kOrders) != 1 || Status(kOrders) != kSlicePresent) return seen;
    seen.push_back(RecordNumber(kOrders));
    while (FetchTableRecord(record_.data(), kOrders, 0) == 1 && Status(kOrders) == kSlicePresent)
      seen.push_back(RecordNumber(kOrders));
    return seen;
  }

  // An edit under way of a new order of the record's current customer.
  void PendingNewOrder() {
    BYTE* slice = nullptr;
    BYTE* pending = nullptr;
    BYTE* flag = nullptr;
    ASSERT_EQ(GetEditBufferSlice(kOrders, &slice, &pending, &flag), 1);
    BYTE* edit = GetPendingEditRecord();
    ASSERT_NE(edit, nullptr);
    CopyRecordSlice(GetCurrentRecordSlice(edit, kCustomer), Slice(kCustomer), kCustomer);
    slice[0] = kSlicePendingNew;
    GetCurrentRecordSlice(edit, kItems)[0] = kSliceNoRecord;
  }
};

TEST_F(JoinedReads, TheTablesReadBackInAnotherReader) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread is not installed");
  const std::string program =
      "import collections, dbfread\n"
      "c = [(int(r['CUSTNO']), r['NAME']) for r in dbfread.DBF('" +
      PathOf(kCustomer) +
      "')]\n"
      "o = collections.Counter(int(r['CUSTNO']) for r in dbfread.DBF('" +
      PathOf(kOrders) +
      "'))\n"
      "i = [(int(r['ORDNO']), r['ITEM']) for r in dbfread.DBF('" +
      PathOf(kItems) +
      "')]\n"
      "print(c, o[10], o[20], o[30], i)\n";
  const std::string file = (root_ / "check.py").string();
  dbftest::WriteAll(file, program);
  EXPECT_EQ(dbftest::RunCommand("/usr/bin/python3 " + file + " 2>&1"),
            "[(10, 'ADAMS'), (20, 'BAKER'), (30, 'CLARK')] 120 0 3 "
            "[(1001, 'BOLT'), (1064, 'NUT'), (1001, 'GEAR'), (1002, 'PIN')]\n");
}

TEST_F(JoinedReads, ACustomersOrdersComeFirstAndNextInRecordOrder) {
  for (int customer : {1, 3}) {
    SCOPED_TRACE(customer);
    OnCustomer(customer);
    EXPECT_EQ(ReadAllOrders(), OrdersOfCustomer(customer == 1 ? 10 : 30));
    // The last order stays where it was, and its end is known: a second next is decided at once.
    const long last = RecordNumber(kOrders);
    EXPECT_EQ(FetchTableRecord(record_.data(), kOrders, 0), 0);
    EXPECT_EQ(RecordNumber(kOrders), last);
  }
  // Back on the first customer, its orders come from the cursor in the same order.
  OnCustomer(1);
  EXPECT_EQ(ReadAllOrders(), OrdersOfCustomer(10));
}

TEST_F(JoinedReads, AFreshRecordStandsOnTheFirstCustomerAndItsFirstOrder) {
  EXPECT_EQ(ReadJoinedSlice(record_.data(), kOrders), 1);
  EXPECT_EQ(RecordNumber(kCustomer), 1);
  EXPECT_EQ(Order(), 1001);
  EXPECT_EQ(Status(kItems), kSliceNotRead);
  EXPECT_EQ(GetCurrentRecordSlice(record_.data(), kPseudoTableId)[0], kSlicePresent);
}

TEST_F(JoinedReads, ACustomerWithoutOrdersHasNoOrderAndItsItemsAreNotRead) {
  OnCustomer(2);
  EXPECT_EQ(ReadJoinedSlice(record_.data(), kOrders), 1);
  EXPECT_EQ(Status(kOrders), kSliceNoRecord);
  EXPECT_EQ(FetchTableRecord(record_.data(), kOrders, 0), 0);
  EXPECT_EQ(ReadJoinedSlice(record_.data(), kItems), 1);
  EXPECT_EQ(Status(kItems), kSliceNoRecord);
  // Nothing was read from ITEMS: its cursor took no row besides its edit row.
  const TableCursor* items = GetTableCursor(kItems);
  int rows = 0;
  for (CursorRow* r = items->newestRow; IsRealRow(r); r = r->older) rows += r != items->editRow ? 1 : 0;
  EXPECT_EQ(rows, 0);
  // A missing next record accepted settles the slice on no record.
  OnCustomer(3);
  ASSERT_EQ(ReadJoinedSlice(record_.data(), kOrders), 1);
  while (FetchTableRecord(record_.data(), kOrders, 0)) {
  }
  EXPECT_EQ(FetchTableRecord(record_.data(), kOrders, kJoinedAcceptMissing), 1);
  EXPECT_EQ(Status(kOrders), kSliceNoRecord);
}

TEST_F(JoinedReads, AnItemFollowsItsOrderAndAnOrdersStepMarksItsItemsUnread) {
  OnCustomer(1);
  ASSERT_EQ(ReadJoinedSlice(record_.data(), kItems), 1);
  EXPECT_EQ(Order(), 1001);
  EXPECT_EQ(RecordNumber(kItems), 1);
  ASSERT_EQ(FetchTableRecord(record_.data(), kItems, 0), 1);
  EXPECT_EQ(RecordNumber(kItems), 3);
  EXPECT_EQ(FetchTableRecord(record_.data(), kItems, 0), 0);
  ASSERT_EQ(FetchTableRecord(record_.data(), kOrders, 0), 1);
  EXPECT_EQ(Order(), 1002);
  EXPECT_EQ(Status(kItems), kSliceNotRead);
  ASSERT_EQ(ReadJoinedSlice(record_.data(), kItems), 1);
  EXPECT_EQ(RecordNumber(kItems), 4);
  ASSERT_EQ(FetchTableRecord(record_.data(), kOrders, 0), 1);
  ASSERT_EQ(ReadJoinedSlice(record_.data(), kItems), 1);
  EXPECT_EQ(Status(kItems), kSliceNoRecord);
}

TEST_F(JoinedReads, ANestedFetchMovesOnToTheNextCustomersFirstOrder) {
  OnCustomer(1);
  ASSERT_EQ(ReadAllOrders().size(), 120u);
  // Customer 20 has no orders: the fetch passes over it to customer 30's first.
  ASSERT_EQ(FetchJoinedRecord(record_.data(), 0, kOrders, 0), 1);
  EXPECT_EQ(RecordNumber(kCustomer), 3);
  EXPECT_EQ(Order(), 1007);
  ASSERT_EQ(FetchJoinedRecord(record_.data(), 0, kOrders, 0), 1);
  ASSERT_EQ(FetchJoinedRecord(record_.data(), 0, kOrders, 0), 1);
  EXPECT_EQ(Order(), 1123);
  // Past the last order of the last customer nothing moves.
  EXPECT_EQ(FetchJoinedRecord(record_.data(), 0, kOrders, 0), 0);
  EXPECT_EQ(RecordNumber(kCustomer), 3);
  EXPECT_EQ(Order(), 1123);
  // Below the main table the fetch keeps to the current customer.
  OnCustomer(1);
  ASSERT_EQ(ReadAllOrders().size(), 120u);
  EXPECT_EQ(FetchJoinedRecord(record_.data(), kCustomer, kOrders, 0), 0);
  EXPECT_EQ(RecordNumber(kCustomer), 1);
  // Accepting a parent without records stops on customer 20; the next fetch reads on from there.
  ASSERT_EQ(ReadOrFetchJoined(record_.data(), 0, 0, kOrders, 1), 1);
  EXPECT_EQ(RecordNumber(kCustomer), 2);
  EXPECT_EQ(Status(kOrders), kSliceNoRecord);
  ASSERT_EQ(ReadOrFetchJoined(record_.data(), 0, 0, kOrders, 1), 1);
  EXPECT_EQ(Order(), 1007);
}

TEST_F(JoinedReads, ARelatedRowBelowTheCustomerStepsThroughOrdersWithoutItems) {
  OnCustomer(3);
  // Customer 30's first order (1007) has no items; the second (1064) has one.
  EXPECT_EQ(ReadRelatedRow(record_.data(), kCustomer, kItems, 0), 1);
  EXPECT_EQ(Order(), 1064);
  EXPECT_EQ(RecordNumber(kItems), 2);
  // Customer 20 has none anywhere below: only accepting a missing record succeeds.
  OnCustomer(2);
  EXPECT_EQ(ReadRelatedRow(record_.data(), kCustomer, kItems, 0), 0);
  EXPECT_EQ(ReadRelatedRow(record_.data(), kCustomer, kItems, kJoinedAcceptMissing), 1);
  EXPECT_EQ(Status(kItems), kSliceNoRecord);
}

TEST_F(JoinedReads, ThePendingNewOrderIsTheLastOrderOfItsCustomerOnly) {
  OnCustomer(3);
  PendingNewOrder();
  EXPECT_EQ(ReadJoinedRow(record_.data(), kOrders, kJoinedLast, 0), 1);
  EXPECT_EQ(Status(kOrders), kSlicePendingNew);
  // Stepping on from the customer's last order reaches it too.
  ASSERT_EQ(ReadJoinedSlice(record_.data(), kOrders), 1);
  while (Status(kOrders) == kSlicePresent && FetchTableRecord(record_.data(), kOrders, 0)) {
  }
  EXPECT_EQ(Status(kOrders), kSlicePendingNew);
  EXPECT_EQ(FetchTableRecord(record_.data(), kOrders, 0), 0);
  // Another customer's last order is not the pending one.
  OnCustomer(2);
  ASSERT_EQ(ReadJoinedSlice(record_.data(), kOrders), 1);
  EXPECT_EQ(Status(kOrders), kSliceNoRecord);
  EXPECT_EQ(ReadJoinedRow(record_.data(), kOrders, kJoinedLast, kJoinedAcceptMissing), 1);
  EXPECT_EQ(Status(kOrders), kSliceNoRecord);
}

TEST_F(JoinedReads, OrdersAreSteppedBackAndToTheLastWithoutARecordSet) {
  OnCustomer(3);
  ASSERT_EQ(ReadAllOrders(), OrdersOfCustomer(30));
  std::vector<long> back;
  while (ReadJoinedRow(record_.data(), kOrders, kJoinedPrevious, 0) == 1)
    back.push_back(RecordNumber(kOrders));
  EXPECT_EQ(back, (std::vector<long>{64, 7}));
  // The customer's last order, and across customers the last order of the one before with orders
  // (customer 10's never read so far: read through to its end).
  EXPECT_EQ(ReadLastRelatedRow(record_.data(), kCustomer, kOrders, 0), 1);
  EXPECT_EQ(RecordNumber(kOrders), 123);
  ASSERT_EQ(ReadJoinedSlice(record_.data(), kOrders), 1);
  ASSERT_EQ(FetchPreviousJoinedRecord(record_.data(), 0, kOrders, 0), 1);
  EXPECT_EQ(RecordNumber(kCustomer), 1);
  EXPECT_EQ(RecordNumber(kOrders), 122);
}

TEST_F(JoinedReads, AViewPartReadsTheSliceItShows) {
  struct Case {
    const char* name;
    ViewPartSlice part;
    BYTE customer;  // the slices afterwards
    BYTE orders;
  };
  const Case cases[] = {
      {"a part on the main table below the root reads nothing",
       {kCustomer, FALSE, FALSE},
       kSliceNotRead,
       kSliceNotRead},
      {"the root part reads the main table", {kCustomer, FALSE, TRUE}, kSlicePresent, kSliceNotRead},
      {"a part on a joined table reads it", {kOrders, FALSE, FALSE}, kSlicePresent, kSlicePresent},
      {"a repeating part reads the first related row", {kOrders, TRUE, FALSE}, kSlicePresent, kSlicePresent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (WORD t = 1; t <= 3; ++t) Slice(t)[0] = kSliceNotRead;
    EXPECT_EQ(ReadObjectSlice(record_.data(), &c.part), 1);
    EXPECT_EQ(Status(kCustomer), c.customer);
    EXPECT_EQ(Status(kOrders), c.orders);
    if (c.orders == kSlicePresent) {
      EXPECT_EQ(Order(), 1001);
    }
  }
}

TEST_F(JoinedReads, InvalidatingMarksExactlyTheTablesBelow) {
  struct Case {
    WORD table;
    std::vector<BYTE> after;
  };
  const Case cases[] = {{kCustomer, {kSlicePresent, kSliceNotRead, kSliceNotRead}},
                        {kOrders, {kSlicePresent, kSlicePresent, kSliceNotRead}},
                        {kItems, {kSlicePresent, kSlicePresent, kSlicePresent}}};
  for (const Case& c : cases) {
    for (WORD t = 1; t <= 3; ++t) Slice(t)[0] = kSlicePresent;
    InvalidateJoinedSlices(record_.data(), c.table);
    EXPECT_EQ((std::vector<BYTE>{Status(1), Status(2), Status(3)}), c.after) << c.table;
  }
}

TEST_F(JoinedReads, BelowATableMeansTowardTheLeavesOfTheRootGiven) {
  struct Case {
    WORD root, table;
    std::vector<BYTE> after;
  };
  const Case cases[] = {{kCustomer, kOrders, {kSlicePresent, kSlicePresent, kSliceNotRead}},
                        {kItems, kOrders, {kSliceNotRead, kSlicePresent, kSlicePresent}},
                        {kItems, kItems, {kSliceNotRead, kSliceNotRead, kSlicePresent}}};
  for (const Case& c : cases) {
    for (WORD t = 1; t <= 3; ++t) Slice(t)[0] = kSlicePresent;
    MarkSlicesBelowUnread(record_.data(), doc_, c.root, c.table);
    EXPECT_EQ((std::vector<BYTE>{Status(1), Status(2), Status(3)}), c.after) << c.root << " " << c.table;
  }
}

TEST_F(JoinedReads, CopyingJoinedSlicesTakesThePathAboveThatBothRecordsRead) {
  OnCustomer(3);
  ASSERT_EQ(ReadJoinedSlice(record_.data(), kItems), 1);
  std::vector<BYTE> copy(record_.size(), 0);
  InitCompositeRecord(copy.data(), 0);
  for (WORD t = 1; t <= 3; ++t) GetCurrentRecordSlice(copy.data(), t)[0] = kSliceNotRead;
  // The copy has not read ORDERS: only the main table's slice and position come over.
  CopyJoinedSlices(copy.data(), record_.data(), kItems);
  EXPECT_EQ(GetCurrentRecordSlice(copy.data(), kCustomer)[1], 3);
  EXPECT_EQ(ReadRecordPosition(copy.data(), kCustomer), ReadRecordPosition(record_.data(), kCustomer));
  EXPECT_EQ(GetCurrentRecordSlice(copy.data(), kOrders)[0], kSliceNotRead);
  GetCurrentRecordSlice(copy.data(), kOrders)[0] = kSliceNoRecord;
  CopyJoinedSlices(copy.data(), record_.data(), kItems);
  EXPECT_EQ(GetCurrentRecordSlice(copy.data(), kOrders)[0], kSlicePresent);
  EXPECT_EQ(GetCurrentRecordSlice(copy.data(), kOrders)[1], 7);
  // The table's own slice stays.
  EXPECT_EQ(GetCurrentRecordSlice(copy.data(), kItems)[0], kSliceNotRead);
}

// Four tables joined 1-2, 1-3, 3-4, with no files: the join-tree questions of the current document.
class JoinTree : public testing::Test {
 protected:
  void SetUp() override {
    doc_ = NewDocumentData("/tmp/tree.vlq", 0);
    ASSERT_NE(doc_, nullptr);
    SetCurrentDocument(doc_);
    FreeSubmem(doc_->tables);
    doc_->tables =
        static_cast<TableDescriptor*>(AllocSubmem(GMEM_ZEROINIT, 4 * sizeof(TableDescriptor), doc_->pool));
    ASSERT_NE(doc_->tables, nullptr);
    doc_->tableCount = 4;
    for (WORD t = 1; t <= 4; ++t) doc_->tables[t - 1].tableId = t;
    for (auto [a, b] : {std::pair<WORD, WORD>{1, 2}, {1, 3}, {3, 4}}) {
      const WORD join = AddJoin(doc_);
      ASSERT_NE(join, 0);
      ASSERT_EQ(SetJoinSides(doc_, join, a, 0, b, 0), 0);
    }
    ASSERT_EQ(BuildJoinPathMatrix(doc_), 1);
  }
  void TearDown() override {
    if (doc_) FreeDocumentData(doc_, TRUE);
    SetCurrentDocument(nullptr);
  }
  DocumentData* doc_ = nullptr;
};

TEST_F(JoinTree, AnAncestorLiesOnThePathTowardTheRoot) {
  struct Case {
    WORD root, b, c;
    int answer;
  };
  const Case cases[] = {
      {1, 3, 4, 1}, {1, 1, 4, 1}, {1, 1, 2, 1},  // the parent, the root
      {1, 2, 4, 0}, {1, 4, 3, 0},                // a side branch, a table below
      {4, 3, 1, 1}, {4, 1, 2, 1}, {4, 2, 1, 0},  // another root turns the tree round
      {2, 1, 4, 1}, {2, 4, 2, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsJoinAncestor(c.root, c.b, c.c), c.answer) << c.root << " " << c.b << " " << c.c;
  for (WORD root = 1; root <= 4; ++root)
    for (WORD t = 1; t <= 4; ++t) EXPECT_EQ(IsJoinAncestor(root, t, t), 0) << root << " " << t;
}

TEST_F(JoinTree, WithoutAMatrixNoTableIsAnAncestor) {
  WORD* matrix = doc_->joinMatrix;
  doc_->joinMatrix = nullptr;
  EXPECT_EQ(IsJoinAncestor(1, 3, 4), 0);
  EXPECT_EQ(IsJoinAncestor(1, 1, 2), 0);
  doc_->joinMatrix = matrix;
}

}  // namespace
