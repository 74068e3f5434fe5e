// Whether a field may be edited, rule by rule, over three joined tables the engine made (CUSTOMER with
// ORDERS joined to it and ITEMS to ORDERS, a view on CUSTOMER); the start of a new or duplicated
// record; and the rollback of a change whose second table is locked by another process, seen in the
// kernel's lock table.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/tablelock.h"
#include "datamgr/documents/documents_ids.h"
#include "datamgr/documents/opendocumenttable.h"
#include "datamgr/records/editbuffer.h"
#include "datamgr/records/entering.h"
#include "datamgr/records/joinedslices.h"
#include "datamgr/records/memovalues.h"
#include "datamgr/records/tableaccess.h"
#include "datamgr/records/tests/joinedslices_fixture.h"
#include "utils/message.h"
#include "utils/resource_ids.h"
#include "winmgr/views/fieldedits.h"
#include "winmgr/views/fieldedits_ids.h"
#include "winmgr/views/fieldpermissions.h"

namespace {

using namespace slicetest;

constexpr DWORD kCustomerNumber = MakeFieldId(kCustomer, 1);
constexpr DWORD kCustomerName = MakeFieldId(kCustomer, 2);
constexpr DWORD kOrderNumber = MakeFieldId(kOrders, 1);
constexpr DWORD kCalculated = MakeFieldId(kCalcTableId, 1);
constexpr DWORD kVariable = MakeFieldId(kVariableTableId, 2);
constexpr DWORD kPseudoVariable = MakeFieldId(kPseudoTableId, 1);
constexpr UINT kAllowed = 0;

class FieldRules : public JoinedTables {
 protected:
  void SetUp() override {
    JoinedTables::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Open();
    // Two calculated fields (the second standing for a variable of table 32765), each with a formula.
    TableDescriptor* calc = doc_->calcTable;
    auto* fields = static_cast<FieldDescriptor*>(AllocGlobalBlock(sizeof(FieldDescriptor) * 2));
    std::memset(fields, 0, sizeof(FieldDescriptor) * 2);
    FreeGlobalBlock(calc->fields);
    calc->fields = fields;
    calc->fieldCount = 2;
    for (WORD i = 0; i < 2; ++i) {
      fields[i].fieldId = MakeFieldId(kCalcTableId, static_cast<WORD>(i + 1));
      fields[i].type = 1;
      fields[i].formula = &formula_;
    }
  }
  void TearDown() override {
    if (doc_ && doc_->calcTable && doc_->calcTable->fields)
      for (WORD i = 0; i < doc_->calcTable->fieldCount; ++i) doc_->calcTable->fields[i].formula = nullptr;
    JoinedTables::TearDown();
  }

 public:
  // What the cases arrange.
  DocumentData* Doc() { return doc_; }
  void FindMode() { state_.modeWord = kViewModeFind; }
  JoinSide* OrdersSide() {
    JoinSide* customer = nullptr;
    JoinSide* orders = nullptr;
    FindJoin(doc_, kCustomer, kOrders, nullptr, &customer, &orders);
    return orders;
  }

  FormulaRecordHead formula_{};
};

struct RuleCase {
  const char* name;
  std::function<void(FieldRules&)> arrange;
  DWORD field;
  int customer;  // the record's customer (1 to 3), 0 for no record
  DWORD objectReadOnly;
  UINT message;  // kAllowed when the field may be edited
};

class Rules : public FieldRules, public ::testing::WithParamInterface<RuleCase> {};

void FindMode(FieldRules& f) {
  f.FindMode();
}

TEST_P(Rules, TheFirstRuleThatAppliesDecidesAndSaysWhy) {
  const RuleCase& c = GetParam();
  BYTE* record = nullptr;
  if (c.customer) {
    OnCustomer(c.customer);
    ReadJoinedSlice(record_.data(), kOrders);
    record = record_.data();
  }
  if (c.arrange) c.arrange(*this);
  ResetShownMessages();
  // Without a view window the first two refusals in a row only beep; the third says why.
  ResetBeepCount(nullptr);
  BOOL allowed = FALSE;
  for (int i = 0; i < 3; ++i) allowed = CanEditField(c.field, record, TRUE, c.objectReadOnly);
  if (c.message == kAllowed) {
    EXPECT_TRUE(allowed);
    EXPECT_TRUE(GetShownMessageIds().empty());
  } else {
    EXPECT_FALSE(allowed);
    EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{c.message});
  }
  // Without the message asked for nothing is shown, and the answer is the same.
  ResetShownMessages();
  EXPECT_EQ(CanEditField(c.field, record, FALSE, c.objectReadOnly), allowed);
  EXPECT_TRUE(GetShownMessageIds().empty());
}

INSTANTIATE_TEST_SUITE_P(
    EveryRule, Rules,
    ::testing::Values(
        RuleCase{"NoField", nullptr, kNoField, 1, 0, IDS_NO_FIELD_TO_EDIT},
        RuleCase{"FindOnACalculationWithoutFormula",
                 [](FieldRules& f) {
                   FindMode(f);
                   f.Doc()->calcTable->fields[0].formula = nullptr;
                 },
                 kCalculated, 1, 0, IDS_NO_FIELD_TO_EDIT},
        RuleCase{"FindOnASelfReferringCalculation",
                 [](FieldRules& f) {
                   FindMode(f);
                   f.formula_.flags = kFormulaUnderAnalysis;
                 },
                 kCalculated, 1, 0, IDS_FIND_ON_CIRCULAR_FORMULA},
        RuleCase{"FindOnACalculation", &FindMode, kCalculated, 1, 0, kAllowed},
        RuleCase{"FindOnAVariableWithAFormula", &FindMode, kVariable, 1, 0, kAllowed},
        RuleCase{"FindOnAVariableOfTable32766", &FindMode, kPseudoVariable, 1, 0, IDS_CANNOT_FIND_VARIABLE},
        RuleCase{"FindOnAReadOnlyField", &FindMode, kCustomerName, 1, 1, kAllowed},
        RuleCase{"TransferFile", [](FieldRules& f) { f.Doc()->flags |= kDocTransferFile; }, kCustomerName, 1,
                 0, IDS_ERR_TRANSFER_FILE_DESIGN},
        RuleCase{"CalculatedField", nullptr, kCalculated, 1, 0, IDS_CANNOT_CHANGE_CALCULATED},
        RuleCase{"Variable", nullptr, kVariable, 1, 0, IDS_CANNOT_CHANGE_CALCULATED},
        RuleCase{"ReadOnlyTable", [](FieldRules& f) { f.Doc()->tables[0].tableFlags |= kTableFlagReadOnly; },
                 kCustomerName, 1, 0, IDS_TABLE_READ_ONLY},
        RuleCase{"TableOpenedReadOnly",
                 [](FieldRules& f) { f.Doc()->tables[0].openFlags |= kTableOpenedReadOnly; }, kCustomerName,
                 1, 0, IDS_TABLE_READ_ONLY},
        RuleCase{"ReadOnlyObject", nullptr, kCustomerName, 1, 1, IDS_FIELD_READ_ONLY},
        RuleCase{"EntryOptions1", [](FieldRules& f) { f.Doc()->tables[0].fields[1].entryOptions = 1; },
                 kCustomerName, 1, 0, IDS_FIELD_READ_ONLY},
        RuleCase{"EntryOptions3", [](FieldRules& f) { f.Doc()->tables[0].fields[1].entryOptions = 3; },
                 kCustomerName, 1, 0, kAllowed},
        RuleCase{"MainTableWithoutRecord", nullptr, kCustomerName, 0, 0, kAllowed},
        RuleCase{"JoinedTableWithARecord", nullptr, kOrderNumber, 1, 0, kAllowed},
        RuleCase{"JoinWithoutInserts", nullptr, kOrderNumber, 2, 0, IDS_JOIN_ALLOWS_NO_INSERT},
        RuleCase{"JoinAllowingInserts", [](FieldRules& f) { f.OrdersSide()->options |= kJoinInsert; },
                 kOrderNumber, 2, 0, kAllowed},
        RuleCase{"JoinOnACalculatedField",
                 [](FieldRules& f) {
                   f.OrdersSide()->options |= kJoinInsert;
                   f.OrdersSide()->fieldIds[0] = kCalculated;
                 },
                 kOrderNumber, 2, 0, IDS_JOIN_ON_CALCULATED}),
    [](const ::testing::TestParamInfo<RuleCase>& param) { return std::string(param.param.name); });

TEST_F(FieldRules, AJoinRefusalNamesTheJoinedTableTwice) {
  OnCustomer(2);
  ResetShownMessages();
  ResetBeepCount(nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(CanEditField(kOrderNumber, record_.data(), TRUE, 0));
  ASSERT_EQ(GetShownMessageCount(), 1);
  EXPECT_STREQ(
      GetShownMessageText(0),
      "Cannot insert a record into ORDERS.  Switch to a View based on ORDERS, or adjust the join options.");
}

TEST_F(FieldRules, ANewRecordOfTheMainTableAndADuplicateOfAJoinedRecordOpenTheirPendingEdits) {
  OnCustomer(1);
  BandLayout main{};
  main.tableId = kCustomer;
  WORD flags = 0;
  EXPECT_EQ(BeginNewRecordInTable(record_.data(), &main, FALSE, &flags), 1);
  EXPECT_EQ(Status(kCustomer), kSlicePendingNew);
  EXPECT_EQ(ReadRecordPosition(record_.data(), kCustomer), 0u);
  ASSERT_NE(GetPendingEditRecord(), nullptr);
  EXPECT_EQ(GetCurrentRecordSlice(GetPendingEditRecord(), kCustomer)[0], kSlicePendingNew);
  FreeEditBuffer();

  // A joined table's duplicate is a new record that starts with the values of the one it copies.
  BandLayout orders{};
  orders.tableId = kOrders;
  const FieldDescriptor& number = doc_->tables[kOrders - 1].fields[0];
  for (const BOOL duplicate : {TRUE, FALSE}) {
    SCOPED_TRACE(duplicate ? "duplicate" : "new");
    OnCustomer(1);
    ReadJoinedSlice(record_.data(), kOrders);
    ASSERT_EQ(Status(kOrders), kSlicePresent);
    EXPECT_EQ(BeginNewRecordInTable(record_.data(), &orders, duplicate, &flags), 1);
    EXPECT_EQ(Status(kOrders), kSlicePendingNew);
    const BYTE* pending = GetEditPendingArea(kOrders);
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ((pending[number.valueOffset] & 0x80) == 0, duplicate == TRUE) << "the order number is copied";
    FreeEditBuffer();
  }
}

TEST_F(FieldRules, ANewRecordOfAReadOnlyTableOrOneWithoutAnEditableFieldIsRefused) {
  OnCustomer(1);
  BandLayout main{};
  main.tableId = kCustomer;
  for (WORD i = 0; i < doc_->tables[0].fieldCount; ++i) doc_->tables[0].fields[i].entryOptions = 1;
  ResetShownMessages();
  EXPECT_EQ(BeginNewRecordInTable(record_.data(), &main, FALSE, nullptr), 0);
  EXPECT_TRUE(GetShownMessageIds().empty()) << "no field to start at is refused silently";
  EXPECT_EQ(GetPendingEditRecord(), nullptr);
  doc_->tables[0].tableFlags |= kTableFlagReadOnly;
  EXPECT_EQ(BeginNewRecordInTable(record_.data(), &main, FALSE, nullptr), 0);
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_TABLE_READ_ONLY});
  EXPECT_EQ(GetPendingEditRecord(), nullptr);
}

TEST_F(FieldRules, AnAliasTableGetsItsOwnCopyOfAStoredMemoValueMarkedChanged) {
  // ITEMS stands in for a second alias of the file: the value goes into its pending memo record.
  BYTE* slice = nullptr;
  BYTE* pending = nullptr;
  BYTE* flag = nullptr;
  ASSERT_TRUE(GetEditBufferSlice(kItems, &slice, &pending, &flag));
  const char text[] = "A memo stored once and seen twice";
  HGLOBAL value = GlobalAlloc(GMEM_MOVEABLE, sizeof text);
  std::memcpy(GlobalLock(value), text, sizeof text);
  GlobalUnlock(value);
  const BlobValue blob{value, sizeof text};
  const auto* bytes = reinterpret_cast<const BYTE*>(&blob);
  EXPECT_EQ(CopyBlobToAliasTable(kOrders, 2, kOrders, kMarksEntered, nullptr, bytes), 0);
  EXPECT_EQ(*flag & kEditTableChanged, 0) << "the field's own table is left alone";
  EXPECT_EQ(CopyBlobToAliasTable(kItems, 2, kOrders, kMarksEntered, nullptr, bytes), 0);
  EXPECT_NE(*flag & kEditTableChanged, 0);
  EXPECT_EQ(doc_->tables[kItems - 1].fields[1].marks & kMarksEntered, kMarksEntered);
  MemoValue stored{};
  LoadMemoRecord(GetEditMemoRecord(pending, &doc_->tables[kItems - 1], 1), &stored);
  ASSERT_NE(stored.handle, nullptr);
  EXPECT_NE(stored.handle, value) << "a copy of its own";
  EXPECT_EQ(stored.length, sizeof text);
  EXPECT_EQ(stored.mustWrite, 1);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(stored.handle)), text);
  GlobalUnlock(stored.handle);
  // A second value replaces the copy; no value leaves none.
  const BlobValue none{nullptr, 0};
  EXPECT_EQ(
      CopyBlobToAliasTable(kItems, 2, kOrders, kMarksEntered, nullptr, reinterpret_cast<const BYTE*>(&none)),
      0);
  LoadMemoRecord(GetEditMemoRecord(pending, &doc_->tables[kItems - 1], 1), &stored);
  EXPECT_EQ(stored.handle, nullptr);
  EXPECT_EQ(stored.length, 0u);
  GlobalFree(value);
  FreeEditBuffer();
}

// The region the engine locks for one record of a table file, read from the file's own header.
LockRegion RegionOfRecord(int fd, DWORD recordId) {
  BYTE head[12] = {};
  if (pread(fd, head, sizeof head, 0) != static_cast<ssize_t>(sizeof head)) return {};
  const auto headerLength = static_cast<WORD>(head[8] | head[9] << 8);
  const auto recordLength = static_cast<WORD>(head[10] | head[11] << 8);
  return RecordRegion(0, headerLength, recordLength, recordId);
}

// Whether anyone, this process included, holds a lock over the record's region: asked through an
// open file description of its own, which conflicts with this process's locks too. Counting the
// file's lines in /proc/locks instead also saw locks of other regions taken meanwhile.
bool RecordLockHeld(const std::string& path, DWORD recordId) {
  const int fd = open(path.c_str(), O_RDWR);
  if (fd < 0) return false;
  const LockRegion region = RegionOfRecord(fd, recordId);
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = static_cast<off_t>(region.offset);
  probe.l_len = static_cast<off_t>(region.length);
  const bool held = fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
  close(fd);
  return held;
}

TEST_F(FieldRules, AChangeWhoseJoinedRecordIsLockedElsewhereGivesBackTheLocksItTookAndItsPendingEdit) {
  // The tables are opened shared, as on a network drive, and records are locked whole while they
  // are edited.
  EngineSharing* sharing = GetEngineSharing();
  const EngineSharing savedSharing = *sharing;
  sharing->method = 0;
  sharing->shareLocal = 1;
  CloseDocument();
  Open();
  doc_->flags |= kDocFullRecordLock;
  DatabaseType* type = GetDatabaseType(doc_->tables[0].typeIndex);
  ASSERT_NE(type, nullptr);
  const WORD wholeRecordLock = type->wholeRecordLock;
  type->wholeRecordLock = 1;
  OnCustomer(1);
  ReadJoinedSlice(record_.data(), kOrders);
  ASSERT_EQ(Status(kOrders), kSlicePresent);
  const std::vector<DWORD> orderId = AlignedRecordId(Slice(kOrders), &doc_->tables[kOrders - 1]);
  const std::vector<DWORD> customerId = AlignedRecordId(Slice(kCustomer), &doc_->tables[kCustomer - 1]);
  const std::string customerFile = PathOf(kCustomer);
  ASSERT_FALSE(RecordLockHeld(customerFile, customerId[0]));

  // A second program locks the order the way the engine locks records.
  int locked[2];
  int release[2];
  ASSERT_EQ(pipe(locked), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Its own open of the file, and the order's record locked the way the engine locks records.
    char answer = 'n';
    const int fd = open(PathOf(kOrders).c_str(), O_RDWR);
    if (fd >= 0) {
      const LockRegion region = RegionOfRecord(fd, orderId[0]);
      struct flock lock {};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      lock.l_start = static_cast<off_t>(region.offset);
      lock.l_len = static_cast<off_t>(region.length);
      if (fcntl(fd, F_OFD_SETLK, &lock) == 0) answer = 'y';
    }
    (void)!write(locked[1], &answer, 1);
    (void)!read(release[0], &answer, 1);
    _exit(0);
  }
  char answer = 0;
  ASSERT_EQ(read(locked[0], &answer, 1), 1);
  ASSERT_EQ(answer, 'y') << "the other process holds the order's lock";

  const DWORD lockWait = GetLockWait();
  SetLockWait(1);
  ShowMessageAnswer(kAnswerCancel);
  ResetShownMessages();
  WORD flags = 0;
  EXPECT_EQ(ApplyFieldChange(record_.data(), kOrderNumber, FALSE, &flags), 0);
  EXPECT_FALSE(GetShownMessageIds().empty()) << "the failed lock was reported";
  EXPECT_EQ(GetPendingEditRecord(), nullptr) << "the pending edit this change made is gone";
  EXPECT_FALSE(RecordLockHeld(customerFile, customerId[0])) << "the customer's record lock was released";

  SetLockWait(lockWait);
  (void)!write(release[1], &answer, 1);
  int status = 0;
  waitpid(child, &status, 0);
  for (int fd : {locked[0], locked[1], release[0], release[1]}) close(fd);

  // Once the other process is gone the same change loads both records and holds the customer's lock.
  ResetShownMessages();
  EXPECT_EQ(ApplyFieldChange(record_.data(), kOrderNumber, FALSE, &flags), 1);
  EXPECT_NE(GetPendingEditRecord(), nullptr);
  EXPECT_TRUE(RecordLockHeld(customerFile, customerId[0]));
  ClearAllPendingTables();
  FreeEditBuffer();
  type->wholeRecordLock = wholeRecordLock;
  *sharing = savedSharing;
}

}  // namespace
