// A sort of a whole table reads the table in batches of many records. The test opens one document
// (ORDERS, 3,000 records that python3-dbf writes), sorts it, closes it and opens the next: on the
// second document of the process too the record buffers must hold records as the driver delivers
// them, and the sort must end with every record in SQLite's order. Without that the batch's rows are
// read at the wrong stride, the next read starts from a record id of 0 and the pass never ends (the
// test's timeout then fails it).
#include <cstring>
#include <vector>

#include "datamgr/builtin/recordlistitems.h"
#include "datamgr/finds/finddriver.h"
#include "datamgr/finds/tablescan.h"
#include "datamgr/finds/tests/ordersfind_fixture.h"

using namespace orderstest;

namespace {

class WholeTableSort : public OrdersAgainstSqlite {
 protected:
  // The item of a record: its position, which leads the record as the driver delivers it.
  static SHORT PositionItem(const BYTE* record, BYTE** item, void* context) {
    auto* out = static_cast<BYTE*>(context);
    std::memcpy(out, record, sizeof(DWORD));
    *item = out;
    return 0;
  }

  void SortsLikeSqlite() {
    OpenTableHead* table = doc_->tables[kOrders - 1].openTable;
    ASSERT_NE(table, nullptr);
    RecordBufferList* buffers = nullptr;
    const WORD one = 1;
    ASSERT_EQ(AddRecordBuffer(&buffers, kOrders, &one), 0);
    EXPECT_EQ(buffers->entries[0].length, table->memoryRecordLength);
    FreeRecordBufferList(buffers);

    const std::vector<Key> keyFields = {{Orders(kCity), true}, {Orders(kAmount), false}};
    ExprList* keys = Keys(keyFields);
    BYTE item[4] = {};
    FindScanState* state = nullptr;
    HGLOBAL list = nullptr;
    ASSERT_EQ(RunFindDriver(nullptr, &state, &WholeTableSort::PositionItem, item, 4, &list, keys), 0);
    ASSERT_NE(state, nullptr);
    // The sort reads the index as its records are asked for: all of them, then the scan is done.
    SHORT scanned = kScanMore;
    while (state->kind != kScanStateFinished && scanned == kScanMore)
      scanned = ScanRecordsForFind(state, &WholeTableSort::PositionItem, item, nullptr, nullptr);
    EXPECT_EQ(state->kind, kScanStateFinished);
    EXPECT_EQ(ListedRecords(list), Sqlite("", keyFields));
    EXPECT_EQ(state->delivered, RowCount());
    FreeScanState(state);
    CloseEngineWorkFile(list, 1);
    EXPRDELS(keys);
    EXPECT_EQ(TempFiles(), 0);
  }
};

TEST_F(WholeTableSort, SecondDocumentOfTheProcessSortsLikeTheFirst) {
  SortsLikeSqlite();
  if (HasFatalFailure()) return;
  // The first document is closed and the next one opened as the fixture does it.
  TearDown();
  SetUp();
  if (HasFatalFailure() || IsSkipped()) return;
  SortsLikeSqlite();
}

}  // namespace
