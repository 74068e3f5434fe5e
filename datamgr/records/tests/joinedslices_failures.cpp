// A joined table that cannot be read: through a test driver module standing in for ORDERS, the
// failure is reported once, the slice settles on no record without passing for
// the end of the customer's orders, and a busy table read again on Retry delivers.
#include <dlfcn.h>

#include <filesystem>

#include "datamgr/builtin/recordlistitems.h"
#include "datamgr/engine/resource_ids.h"
#include "datamgr/engine/tests/driver_module/testdriver.h"
#include "datamgr/enginestatus.h"
#include "datamgr/records/tableaccess.h"
#include "datamgr/records/tests/joinedslices_fixture.h"
#include "utils/message.h"

using namespace slicetest;
namespace fs = std::filesystem;

namespace {

// The engine's test driver modules are built beside this program's folder.
fs::path TestDriverDir() {
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "engine" / "test_drivers";
}

class JoinedFailures : public JoinedTables {
 protected:
  void SetUp() override {
    JoinedTables::SetUp();
    fs::copy_file(TestDriverDir() / "dbtest.so", root_ / "bin" / "dbtest.so");
    handle_ = dlopen((root_ / "bin" / "dbtest.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr);
    auto get = reinterpret_cast<TestDriverStateProc>(dlsym(handle_, "GetTestDriverState"));
    ASSERT_NE(get, nullptr);
    driver_ = get();
    FreeDatabaseTypes();
    DatabaseType* types = nullptr;
    WORD count = 0;
    ASSERT_EQ(BuildDatabaseTypeTable(GetModuleHandle(nullptr), &types, &count), 0);
    ASSERT_TRUE(FindDatabaseType(&type_, 50, 0));
    BYTE options[12] = {0x01};
    ASSERT_EQ(OpenTableThroughDriver(type_, 0, "C:\\DATA\\orders.tst", &failing_, options), 0);
    Open();
    OnCustomer(1);
    ResetShownMessages();
  }
  void TearDown() override {
    if (doc_ && real_) {
      doc_->tables[kOrders - 1].openTable = real_;
      doc_->tables[kOrders - 1].typeIndex = 0;
    }
    if (failing_) CallCloseTable(failing_);
    JoinedTables::TearDown();
    if (handle_) dlclose(handle_);
  }

  // ORDERS now answers through the module.
  void OrdersFail(SHORT status, int busyAnswers = 0) {
    TableDescriptor* td = &doc_->tables[kOrders - 1];
    if (!real_) real_ = td->openTable;
    td->openTable = failing_;
    td->typeIndex = type_;
    driver_->status = status;
    driver_->busyAnswers = busyAnswers;
  }

  void* handle_ = nullptr;
  TestDriverState* driver_ = nullptr;
  WORD type_ = 0;
  OpenTableHead* failing_ = nullptr;
  OpenTableHead* real_ = nullptr;
};

TEST_F(JoinedFailures, AFailedFirstReadIsReportedOnceAndLeavesNoOrder) {
  OrdersFail(kEngineSeekFailed);
  EXPECT_EQ(ReadJoinedSlice(record_.data(), kOrders), 0);
  EXPECT_EQ(Status(kOrders), kSliceNoRecord);
  EXPECT_EQ(GetShownMessageCount(), 1);
  // The failure marked no end: the list under the customer is still unknown.
  BOOL delivered = TRUE;
  Slice(kOrders)[0] = kSliceNotRead;
  EXPECT_EQ(StepCachedRow(record_.data(), kOrders, kStepFirst, TRUE, &delivered), 0);
}

TEST_F(JoinedFailures, AFailedNextReadLeavesTheOrderWhereItWas) {
  ASSERT_EQ(ReadJoinedSlice(record_.data(), kOrders), 1);
  ASSERT_EQ(RecordNumber(kOrders), 1);
  OrdersFail(kRecordGone);
  EXPECT_EQ(FetchTableRecord(record_.data(), kOrders, 0), 0);
  EXPECT_EQ(RecordNumber(kOrders), 1);
  EXPECT_EQ(GetShownMessageCount(), 1);
  // Not taken for the end of the orders: a cancelled busy question later stays silent.
  ResetShownMessages();
  OrdersFail(kEngineOk, 1);
  ShowMessageAnswer(kAnswerCancel);
  EXPECT_EQ(FetchTableRecord(record_.data(), kOrders, 0), 0);
  EXPECT_EQ(RecordNumber(kOrders), 1);
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_RECORD_BUSY});
}

TEST_F(JoinedFailures, AFailedReadWhileARunIsBuiltStoresNoRunAndMarksNoEnd) {
  // The view's set: the customers with their runs not built, an empty open list of ORDERS.
  RecordSet* set = CreateRecordSet(0);
  ASSERT_NE(set, nullptr);
  state_.recordSet = set;
  const WORD customerItem =
      static_cast<WORD>(doc_->tables[kCustomer - 1].sliceLength + 4u * doc_->tableCount);
  RecordSetEntry* customers = GetRecordSetEntry(set, kCustomer);
  customers->recordList = CreateEmptyRecordList(customerItem);
  ASSERT_NE(customers->recordList, nullptr);
  std::vector<BYTE> item(customerItem, 0);
  item[0] = kSlicePresent;
  item[1] = 1;
  DWORD n = 0;
  ASSERT_EQ(AppendRecordListItem(customers->recordList, &n, item.data()), 0);
  customers->items = n;
  customers->flags = kSetEntryInSet;
  record_[RecordPositionOffset(kCustomer)] = 1;
  RecordSetEntry* orders = GetRecordSetEntry(set, kOrders);
  orders->recordList = CreateEmptyRecordList(GetCompositeRecordSize(0));
  ASSERT_NE(orders->recordList, nullptr);
  orders->flags = kSetEntryInSet | kSetEntryOpenList;
  auto runOfCustomer = [&]() {
    EXPECT_EQ(ReadRecordListItem(customers->recordList, 1, item.data()), 0);
    return GetChildItemPosition(item.data(), kCustomer, kOrders);
  };

  OrdersFail(kEngineSeekFailed);
  EXPECT_EQ(ReadJoinedSlice(record_.data(), kOrders), 0);
  EXPECT_EQ(GetShownMessageCount(), 1);
  // A failed read is not a customer without orders: no run of no record stands for it, no end is known.
  EXPECT_EQ(orders->items, 0u);
  EXPECT_EQ(runOfCustomer(), 0u);
  BOOL delivered = TRUE;
  Slice(kOrders)[0] = kSliceNotRead;
  EXPECT_EQ(StepCachedRow(record_.data(), kOrders, kStepFirst, TRUE, &delivered), 0);
  // Once the table answers again the run is built.
  doc_->tables[kOrders - 1].openTable = real_;
  doc_->tables[kOrders - 1].typeIndex = 0;
  ResetShownMessages();
  ASSERT_EQ(ReadJoinedSlice(record_.data(), kOrders), 1);
  EXPECT_EQ(RecordNumber(kOrders), 1);
  EXPECT_EQ(orders->items, 50u);
  EXPECT_EQ(runOfCustomer(), 1u);
  EXPECT_EQ(GetShownMessageCount(), 0);
}

}  // namespace
