// A step whose read fails: through a test driver module that answers busy or fails, the failure is
// reported once in the table's name, a cancelled busy question stays silent, and the record stays
// where it was; Retry on a busy table reads again and delivers.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/engine/driver.h"
#include "datamgr/engine/resource_ids.h"
#include "datamgr/engine/tests/driver_module/testdriver.h"
#include "datamgr/enginestatus.h"
#include "datamgr/records/navigation.h"
#include "datamgr/records/tests/records_testing.h"
#include "kernel.h"
#include "utils/message.h"

namespace {

using namespace records_testing;
namespace fs = std::filesystem;

constexpr DWORD kStartId = 5;
constexpr DWORD kDeliveredId = 77;

class NavigationErrors : public RecordsDocument {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velq-navdrv-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "bin");
    setenv("VELQUIST_HOME", root_.c_str(), 1);
    SetDriverDirectoryForTests((root_ / "bin").c_str());
    fs::copy_file(fs::path(VELQ_TEST_DRIVER_DIR) / "dbtest.so", root_ / "bin" / "dbtest.so");
    handle_ = dlopen((root_ / "bin" / "dbtest.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr);
    auto get = reinterpret_cast<TestDriverStateProc>(dlsym(handle_, "GetTestDriverState"));
    ASSERT_NE(get, nullptr);
    driver_ = get();
    DatabaseType* types = nullptr;
    WORD count = 0;
    ASSERT_EQ(BuildDatabaseTypeTable(GetModuleHandle(nullptr), &types, &count), 0);
    WORD type = 0;
    ASSERT_TRUE(FindDatabaseType(&type, 50, 0));
    BYTE options[12] = {0x01};
    ASSERT_EQ(OpenTableThroughDriver(type, 0, "C:\\DATA\\orders.tst", &table_, options), 0);
    ASSERT_TRUE(AllocScratchBuffer());
    ResetShownMessages();
    RecordsDocument::SetUp();
    TableDescriptor* td = &doc_->tables[0];
    td->openTable = table_;
    td->typeIndex = type;
    std::snprintf(td->name, sizeof td->name, "ORDERS");
    // The main record stands on a cached row whose successor is not known yet.
    CursorRow* row = AddRow(1, kStartId);
    ASSERT_NE(row, nullptr);
    row->next = RowLinkUnknown();
    Cursor(1)->topLast = RowLinkUnknown();
    record_ = Record(1, Slice(kStartId));
    // What the module "reads": it fills no buffer, so the batch holds what the scratch buffer held.
    auto* scratch = static_cast<BYTE*>(GetScratchBuffer());
    std::memset(scratch, 0, GetScratchBufferSize());
    PutLong(scratch, kDeliveredId);
    ReleaseScratchBuffer();
  }

  void TearDown() override {
    // The document closes its table.
    RecordsDocument::TearDown();
    FreeScratchBuffer();
    FreeDatabaseTypes();
    if (handle_) dlclose(handle_);
    SetDriverDirectoryForTests(nullptr);
    ResetShownMessages();
    fs::remove_all(root_);
  }

  DWORD CurrentId() {
    const BYTE* s = GetCurrentRecordSlice(record_.data(), 1);
    return s[0] != kSlicePresent ? 0 : static_cast<DWORD>(s[1] | s[2] << 8 | s[3] << 16 | s[4] << 24);
  }

  fs::path root_;
  void* handle_ = nullptr;
  TestDriverState* driver_ = nullptr;
  OpenTableHead* table_ = nullptr;
  std::vector<BYTE> record_;
};

struct FailureCase {
  const char* name;
  int busyAnswers;
  std::vector<int> answers;  // to the busy question
  SHORT status;              // what the module answers after the busy answers
  int result;
  int reads;  // ReadNext calls the module saw
  std::vector<UINT> shown;
  DWORD landing;
};

class ReadFailures : public NavigationErrors, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ReadFailures, AreReportedOnceAndLeaveTheRecord) {
  const FailureCase& c = GetParam();
  driver_->busyAnswers = c.busyAnswers;
  driver_->status = c.status;
  for (int answer : c.answers) ShowMessageAnswer(answer);
  EXPECT_EQ(StepMainRecord(record_.data(), 1, kStepNext), c.result);
  EXPECT_EQ(driver_->countsSeenCount, c.reads);
  for (int i = 0; i < driver_->countsSeenCount && i < 16; ++i) EXPECT_EQ(driver_->countsSeen[i], 50) << i;
  EXPECT_EQ(CurrentId(), c.landing);
  ASSERT_EQ(GetShownMessageCount(), static_cast<int>(c.shown.size()));
  for (size_t i = 0; i < c.shown.size(); ++i) {
    if (c.shown[i] != 0) {
      EXPECT_EQ(GetShownMessageId(static_cast<int>(i)), c.shown[i]) << i;
    }
  }
  // A failed read marked no end: the next step asks the table again.
  if (c.result == 0) {
    BOOL delivered = TRUE;
    EXPECT_EQ(StepCachedRow(record_.data(), 1, kStepNext, FALSE, &delivered), 0);
  }
}

// A driver that cannot read by field list delivers whole records, and its rows keep them: reading a row
// again would cost it a read of its own.
TEST_F(NavigationErrors, SortorderRowsOfADriverWithoutFieldListsHoldTheirValues) {
  driver_->status = kEngineOk;
  ASSERT_EQ(StepMainRecord(record_.data(), 1, kStepNext), 1);
  ASSERT_EQ(CurrentId(), kDeliveredId);
  const CursorRow* row = FindCachedRow(Cursor(1), 1, GetCurrentRecordSlice(record_.data(), 1));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->valueState, kRowValuesInBlock);
}

// Shown 0: a message whose id the error reporter chooses.
INSTANTIATE_TEST_SUITE_P(
    Reads, ReadFailures,
    ::testing::Values(FailureCase{"FailingDisk", 0, {}, kEngineSeekFailed, 0, 1, {0}, kStartId},
                      FailureCase{"RecordGone", 0, {}, kRecordGone, 0, 1, {0}, kStartId},
                      FailureCase{"BusyTwiceThenRetried",
                                  2,
                                  {kAnswerRetry, kAnswerRetry},
                                  kEngineOk,
                                  1,
                                  3,
                                  {IDS_RECORD_BUSY, IDS_RECORD_BUSY},
                                  kDeliveredId},
                      FailureCase{
                          "BusyCancelled", 1, {kAnswerCancel}, kEngineOk, 0, 1, {IDS_RECORD_BUSY}, kStartId}),
    [](const ::testing::TestParamInfo<FailureCase>& p) { return p.param.name; });

}  // namespace
