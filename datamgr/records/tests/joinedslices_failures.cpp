// A joined table that cannot be read: through a test driver module standing in for ORDERS, the
// failure is reported once, the slice settles on no record without passing for
// the end of the customer's orders, and a busy table read again on Retry delivers.
#include <dlfcn.h>

#include <filesystem>

#include "datamgr/engine/resource_ids.h"
#include "datamgr/engine/tests/driver_module/testdriver.h"
#include "datamgr/enginestatus.h"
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

}  // namespace
