// Committing records of a view over real tables through the engine: a changed record and a new one
// are written where python3-dbfread finds them, a new record of a found set is an added row shown
// after the set and is in the set's list, a new record whose memo cannot be written leaves no record
// behind, and a table the commit is told has failed writes nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/recordlistitems.h"
#include "datamgr/documents/docblocks.h"
#include "datamgr/documents/documentparts.h"
#include "datamgr/engine/driver.h"
#include "datamgr/engine/resource_ids.h"
#include "datamgr/fields/joins.h"
#include "datamgr/records/committing.h"
#include "datamgr/records/entering.h"
#include "datamgr/records/memovalues.h"
#include "datamgr/records/recordlists.h"
#include "datamgr/records/recordservices.h"
#include "datamgr/records/rowmarks.h"
#include "datamgr/records/tablewrites.h"
#include "datamgr/records/tests/navigation_fixture.h"
#include "datamgr/records/tests/tablewrites_testing.h"
#include "kernel/memory.h"
#include "testing/outsidetools.h"
#include "utils/message.h"
#include "utils/resource_ids.h"

namespace {

using writetest::DbfreadRows;

DriverWriteMemoProc g_realWriteMemo = nullptr;

SHORT FailingWriteMemo(OpenTableHead*, const DWORD*, WORD, BYTE*, DWORD, const BYTE*) {
  return kMemoWriteFailed;
}

class TableWrites : public writetest::EditedTable {
 protected:
  void SetUp() override {
    EditedTable::SetUp();
    g_realWriteMemo = reinterpret_cast<DriverWriteMemoProc>(GetBuiltinEntryTable()->entries[kEntryWriteMemo]);
  }
  void TearDown() override {
    GetBuiltinEntryTable()->entries[kEntryWriteMemo] = reinterpret_cast<DriverProc>(g_realWriteMemo);
    EditedTable::TearDown();
  }
};

TEST_F(TableWrites, AChangedFieldOfTheThirdRecordIsWrittenWhereDbfreadFindsIt) {
  Open(5);
  ASSERT_EQ(StepTo(3), 1);
  BeginEdit();
  TypeText(1, "CHANGED");
  WORD flags = 0xFFFF;
  ASSERT_EQ(WriteEditedRecord(&flags), 1);
  EXPECT_EQ(flags, 0);
  EXPECT_EQ(GetShownMessageCount(), 0);
  // The cursor keeps the values written; the edit is over.
  EXPECT_EQ(CachedName(), "CHANGED");
  EXPECT_EQ(CachedQty(), 30.0);
  EXPECT_EQ(GetPendingEditRecord() ? GetEditTableFlags()[0] : 0, 0);
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread is not installed");
  EXPECT_EQ(DbfreadRows(path_), (std::vector<std::string>{"N1 10", "N2 20", "CHANGED 30", "N4 40", "N5 50"}));
}

TEST_F(TableWrites, ANewRecordOfAFoundSetIsAnAddedRowAfterTheSetAndInItsList) {
  Open(10);
  MakeSet({3, 7});
  ASSERT_EQ(Step(kStepFirst), 1);
  Slice()[0] = kSliceNoRecord;
  doc_->tables[0].recordCount = 10;
  BeginEdit();
  TypeText(1, "NEW");
  TypeNumber(2, 999);
  ASSERT_EQ(WriteEditedRecord(nullptr), 1);
  EXPECT_EQ(GetShownMessageCount(), 0);
  EXPECT_EQ(doc_->tables[0].recordCount, 11);
  // In the set's list as its third item, counted, and an added row.
  RecordSetEntry* e = GetRecordSetEntry(set_, 1);
  ASSERT_EQ(e->items, 3u);
  EXPECT_EQ(set_->rowCount, 3);
  std::vector<BYTE> item(SetItemLength(), 0);
  ASSERT_EQ(ReadRecordListItem(e->recordList, 3, item.data()), 0);
  EXPECT_EQ(item[0], kSlicePresent);
  EXPECT_EQ(item[1], 11);
  ASSERT_EQ(StepAddedRow(record_.data(), 1, kAddedFirst), 1);
  EXPECT_EQ(Current(), 11);
  EXPECT_EQ(GetRowMark(record_.data(), 1), kRowMarkAdded);
  EXPECT_EQ(CachedName(), "NEW");
  EXPECT_EQ(CachedQty(), 999.0);
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread is not installed");
  const std::vector<std::string> rows = DbfreadRows(path_);
  ASSERT_EQ(rows.size(), 11u);
  EXPECT_EQ(rows.back(), "NEW 999");
}

TEST_F(TableWrites, ANewRecordWhoseMemoCannotBeWrittenLeavesNoRecordAndKeepsWhatWasTyped) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbf"), "python3-dbf is not installed");
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread is not installed");
  OpenOn(writetest::MakeMemoTable(root_, {"first"}), 0);
  TableDescriptor* t = &doc_->tables[0];
  std::vector<BYTE> lastAdded(t->recordLength, 0xEE);
  t->previousRecord = lastAdded.data();
  Slice()[0] = kSliceNoRecord;
  BeginEdit();
  TypeText(1, "HALF");
  TypeMemo(2, "a note that stays");
  GetBuiltinEntryTable()->entries[kEntryWriteMemo] = reinterpret_cast<DriverProc>(&FailingWriteMemo);
  ASSERT_EQ(WriteEditedRecord(nullptr), 0);
  // Reported once (the reporter words a memo file that takes nothing its own way).
  EXPECT_EQ(GetShownMessageCount(), 1);
  EXPECT_EQ(writetest::DbfreadMemoRows(path_), (std::vector<std::string>{"r0|first"}));
  // The record is a new one again, with what was typed, and nothing was kept as the last added.
  BYTE* pending = GetEditPendingArea(1);
  ASSERT_NE(pending, nullptr);
  EXPECT_EQ(pending[0], kSlicePendingNew);
  EXPECT_EQ(PendingName(), "HALF");
  EXPECT_EQ(GetEditTableFlags()[0], kEditTablePending | kEditTableChanged);
  EXPECT_EQ(lastAdded[t->fields[0].valueOffset], 0xEE);

  // Once the memo file takes it, the same edit commits whole; the last-added image has no memo.
  GetBuiltinEntryTable()->entries[kEntryWriteMemo] = reinterpret_cast<DriverProc>(g_realWriteMemo);
  ASSERT_EQ(WriteEditedRecord(nullptr), 1);
  EXPECT_EQ(writetest::DbfreadMemoRows(path_),
            (std::vector<std::string>{"r0|first", "HALF|a note that stays"}));
  const FieldDescriptor& notes = t->fields[1];
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(lastAdded.data() + t->fields[0].valueOffset + 1)),
            "HALF");
  EXPECT_EQ(lastAdded[notes.valueOffset], 0x80);
  for (WORD i = 1; i <= notes.valueSize; ++i) EXPECT_EQ(lastAdded[notes.valueOffset + i], 0) << i;
  t->previousRecord = nullptr;
}

TEST_F(TableWrites, ATableAfterAFailedOneWritesNothingAndTheFailedOneStopsTheWalk) {
  Open(5);
  ASSERT_EQ(StepTo(2), 1);
  BeginEdit();
  TypeText(1, "LATER");
  struct Case {
    WORD failedTable;
    int result;
  };
  for (const Case& c : {Case{2, 1}, Case{1, 0}}) {
    SCOPED_TRACE(c.failedTable);
    ErrorInfo error{};
    error.tableId = c.failedTable;
    EXPECT_EQ(WriteTableRecord(1, 0, &error), c.result);
    EXPECT_EQ(error.tableId, c.failedTable);
    EXPECT_EQ(GetEditTableFlags()[0], kEditTablePending | kEditTableChanged);
  }
  DiscardRecordChanges(nullptr, nullptr);
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread is not installed");
  EXPECT_EQ(DbfreadRows(path_)[1], "N2 20");
}

TEST_F(TableWrites, AChangeWrittenThroughOneTableOfAFileIsSeenInTheOthersCursorAndEdit) {
  *GetEngineSharing() = EngineSharing{0, 0, 1};  // the file open twice
  Open(5, 0, 2);
  ASSERT_EQ(StepTo(3), 1);
  ASSERT_EQ(StepMainRecord(record_.data(), 2, kStepFirst), 1);
  while (GetCurrentRecordSlice(record_.data(), 2)[1] < 3)
    ASSERT_EQ(StepMainRecord(record_.data(), 2, kStepNext), 1);
  AdjustRowUseCount(record_.data(), 2, 1);
  BeginEdit();
  WORD flags = 0;
  TableEditContext context{record_.data(), &flags, 0};
  ASSERT_EQ(BeginTableEdit(2, 0, &context), 1);
  TypeText(1, "BOTH");
  ErrorInfo error{};
  ASSERT_EQ(WriteTableRecord(1, 0, &error), 1);
  EXPECT_EQ(error.tableId, 0);
  // The other table's pending edit and its cursor hold the values written, with nothing left to write.
  EXPECT_EQ(TextAt(GetEditPendingArea(2)), "BOTH");
  EXPECT_EQ(TextAt(GetEditStartImage(2)), "BOTH");
  EXPECT_EQ(GetEditTableFlags()[1] & kEditTableChanged, 0);
  std::vector<BYTE> values(doc_->tables[1].recordLength, 0);
  ASSERT_EQ(AccessRowCache(GetCurrentRecordSlice(record_.data(), 2), 2, values.data(), kRowCacheRead), 1);
  EXPECT_EQ(TextAt(values.data()), "BOTH");
  DiscardRecordChanges(nullptr, nullptr);
  ResetEngineSharing();
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread is not installed");
  EXPECT_EQ(DbfreadRows(path_)[2], "BOTH 30");
}

TEST_F(TableWrites, ARekeyedRecordRenamesItsItemInTheMainListAndEveryItemInAJoinedOne) {
  Open(10);
  MakeSet({3, 7, 3});
  ASSERT_EQ(Step(kStepLast), 1);
  ASSERT_EQ(Current(), 3);
  std::vector<BYTE> renamed(doc_->tables[0].sliceLength, 0);
  renamed[0] = kSlicePresent;
  renamed[1] = 9;
  struct Case {
    WORD mainTable;
    std::vector<BYTE> ids;
  };
  // The main table's record names one item, its own; a joined table's names each item it matches.
  for (const Case& c : {Case{1, {3, 7, 9}}, Case{2, {9, 7, 9}}}) {
    SCOPED_TRACE(c.mainTable);
    MakeSet({3, 7, 3});
    state_.mainTable = c.mainTable;
    EXPECT_EQ(RekeyRecordListItems(record_.data(), renamed.data(), 1, set_), 0);
    state_.mainTable = 1;
    std::vector<BYTE> item(SetItemLength(), 0);
    for (DWORD n = 1; n <= 3; ++n) {
      ASSERT_EQ(ReadRecordListItem(GetRecordSetEntry(set_, 1)->recordList, n, item.data()), 0);
      EXPECT_EQ(item[1], c.ids[n - 1]) << n;
    }
    state_.recordSet = nullptr;
    FreeRecordSetCursors(set_);
    set_ = nullptr;
  }
}

// Field checks answered by the test: the QTY value 13 is refused; each check is counted.
class CountingChecks : public RecordServices {
 public:
  WORD ValidateFieldValue(WORD fieldNumber, WORD, const BYTE* value, BYTE*, SHORT*) override {
    ++checks;
    double number = 0;
    std::memcpy(&number, value + 1, sizeof number);
    return fieldNumber == 2 && number == 13 ? kRefused : 0;
  }
  static constexpr WORD kRefused = 32987;
  int checks = 0;
};

TEST_F(TableWrites, ARelatedRecordWithABlankJoinFieldIsRefusedBeforeItsFieldsAreChecked) {
  Open(5, 0, 2);
  const WORD join = AddJoin(doc_);
  ASSERT_NE(join, 0);
  ASSERT_EQ(SetJoinSides(doc_, join, 1, 0, 2, 0), 0);
  ASSERT_EQ(AddJoinPair(doc_, join, MakeFieldId(1, 1), MakeFieldId(2, 1)), 0);
  int anyCheck = 1;
  doc_->tables[1].fields[1].validation = &anyCheck;
  CountingChecks checks;
  RecordServices* old = SetRecordServices(&checks);
  GetCurrentRecordSlice(record_.data(), 2)[0] = kSliceNoRecord;
  WORD flags = 0;
  TableEditContext context{record_.data(), &flags, 0};
  ASSERT_EQ(BeginTableEdit(2, 1, &context), 1);
  BYTE* pending = GetEditPendingArea(2);
  BYTE* flag = GetEditTableFlags() + 1;
  const FieldDescriptor& name = doc_->tables[1].fields[0];
  const FieldDescriptor& qty = doc_->tables[1].fields[1];
  struct Case {
    const char* name;  // null: blank
    double qty;
    BYTE flag;
    int result;
    WORD messageId;
    DWORD fieldId;
    int checks;
  };
  const Case cases[] = {
      {nullptr, 13, kEditTablePending, 1, 0, 0, 0},  // nothing to write: not checked
      {nullptr, 13, kEditTablePending | kEditTableChanged, 0, IDS_ERR_VALUE_REQUIRED, MakeFieldId(2, 1), 0},
      {"A", 13, kEditTablePending | kEditTableChanged, 0, CountingChecks::kRefused, MakeFieldId(2, 2), 1},
      {"A", 12, kEditTablePending | kEditTableChanged, 1, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "blank");
    std::memset(pending + name.valueOffset, 0, name.valueSize + 1u);
    pending[name.valueOffset] = c.name ? 0 : 0x80;
    if (c.name) std::strcpy(reinterpret_cast<char*>(pending + name.valueOffset + 1), c.name);
    pending[qty.valueOffset] = 0;
    std::memcpy(pending + qty.valueOffset + 1, &c.qty, sizeof c.qty);
    *flag = c.flag;
    checks.checks = 0;
    ErrorInfo error{};
    EXPECT_EQ(CheckTableBeforeWrite(2, 1, &error), c.result);
    EXPECT_EQ(error.messageId, c.messageId);
    EXPECT_EQ(error.fieldId, c.fieldId);
    EXPECT_EQ(error.tableId, c.result ? 0 : 2);
    EXPECT_EQ(checks.checks, c.checks);
  }
  SetRecordServices(old);
  doc_->tables[1].fields[1].validation = nullptr;
}

// The view's main table is table 1.
class MainTableOne : public BasicDocumentParts {
 public:
  WORD CurrentMainTable() override { return 1; }
};

// Table 2 over the same file joined below table 1 by NAME: each record has itself as its one related
// record.
class JoinedWrites : public TableWrites {
 protected:
  void SetUp() override {
    TableWrites::SetUp();
    oldParts_ = SetDocumentParts(&parts_);
  }
  void TearDown() override {
    TableWrites::TearDown();
    SetDocumentParts(oldParts_);
  }
  void OpenJoined(int records) {
    Open(records, 0, 2);
    for (WORD t = 0; t < 2; ++t) doc_->tables[t].tableFlags = 0;
    const WORD join = AddJoin(doc_);
    ASSERT_NE(join, 0);
    ASSERT_EQ(SetJoinSides(doc_, join, 1, 0, 2, 0), 0);
    ASSERT_EQ(AddJoinPair(doc_, join, MakeFieldId(1, 1), MakeFieldId(2, 1)), 0);
    ASSERT_EQ(BuildJoinPathMatrix(doc_), 1);
    ASSERT_EQ(BuildCursors(), 1);
    ASSERT_EQ(GetTableCursor(2)->parent, 1);
    InstallTableWrites();
  }

  MainTableOne parts_;
  DocumentParts* oldParts_ = nullptr;
  // The list of related rows under the record's row of table 1 is known: the same record alone,
  // which the record's slice of table 2 takes.
  void KnowRelatedRow() {
    std::vector<BYTE> image(doc_->tables[1].recordLength, 0);
    WORD count = 1;
    DWORD id = static_cast<DWORD>(Current());
    ASSERT_EQ(CallReadRecord(doc_->tables[1].openTable, &count, &id, image.data(), 0), 0);
    ASSERT_EQ(EnterBatchRows(image.data(), record_.data(), 2, 1), 1);
    std::memcpy(GetCurrentRecordSlice(record_.data(), 2), Slice(), doc_->tables[1].sliceLength);
    ASSERT_EQ(LocateCursorRow(record_.data(), 1, FALSE), 1);
    ASSERT_EQ(PlaceCachedRow(record_.data(), nullptr, 2, kStepFirst, FALSE), 1);
    MarkListEnd(record_.data(), 2, kListEndBack);
    ASSERT_EQ(MarkCursorRows(record_.data(), nullptr, 2, kMarkRowsSettle), 1);
    ASSERT_EQ(AdjustRowUseCount(record_.data(), 2, 1), 1);  // shown
    ASSERT_NE(ChildList(), nullptr);
  }
  // The text typed into a field of table 2.
  void TypeRelatedText(WORD field, const char* text) {
    BYTE* slice = nullptr;
    BYTE* pending = nullptr;
    BYTE* flag = nullptr;
    ASSERT_EQ(GetEditBufferSlice(2, &slice, &pending, &flag), 1);
    const FieldDescriptor& f = doc_->tables[1].fields[field - 1];
    std::memset(pending + f.valueOffset, 0, f.valueSize + 1u);
    std::strcpy(reinterpret_cast<char*>(pending + f.valueOffset + 1), text);
    *flag |= kEditTableChanged;
  }

  // The list of table 2's rows under table 1's row of the record.
  ChildRowLinks* ChildList() {
    TableCursor* c = GetTableCursor(1);
    CursorRow* row = FindCachedRow(c, 1, Slice());
    return row && row->childLinks ? &row->childLinks[0] : nullptr;
  }
};

TEST_F(JoinedWrites, ANewRelatedRecordIsWrittenAndItsParentsRelatedRowsAreReadAgain) {
  OpenJoined(5);
  ASSERT_EQ(StepTo(3), 1);
  KnowRelatedRow();
  ASSERT_TRUE(IsRealRow(ChildList()->first));
  GetCurrentRecordSlice(record_.data(), 2)[0] = kSliceNoRecord;
  BeginEdit();
  BYTE* slice = nullptr;
  BYTE* pending = nullptr;
  BYTE* flag = nullptr;
  ASSERT_EQ(GetEditBufferSlice(2, &slice, &pending, &flag), 1);
  ASSERT_EQ(pending[0], kSlicePendingNew);
  TypeRelatedText(1, "N3");
  const FieldDescriptor& qty = doc_->tables[1].fields[1];
  const double value = 77;
  pending[qty.valueOffset] = 0;
  std::memcpy(pending + qty.valueOffset + 1, &value, sizeof value);
  ASSERT_EQ(WriteEditedRecord(nullptr), 1);
  EXPECT_EQ(GetShownMessageCount(), 0);
  // The parent's list of related rows is to be read again, the new record among them.
  EXPECT_EQ(ChildList()->first, RowLinkUnknown());
  EXPECT_EQ(ChildList()->last, RowLinkUnknown());
  EXPECT_NE(doc_->tables[1].fields[0].marks & kMarkValueChanged, 0);
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread is not installed");
  const std::vector<std::string> rows = DbfreadRows(path_);
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows.back(), "N3 77");
}

TEST_F(JoinedWrites, ChangingTheJoinFieldOfARelatedRecordRereadsTheListsOfItsOldAndNewParents) {
  OpenJoined(5);
  ASSERT_EQ(StepTo(4), 1);
  KnowRelatedRow();
  ChildRowLinks* newParent = ChildList();
  ASSERT_EQ(StepTo(3), 1);
  KnowRelatedRow();
  ChildRowLinks* oldParent = ChildList();
  ASSERT_NE(oldParent, newParent);
  BeginEdit();
  TypeRelatedText(1, "N4");
  ASSERT_EQ(WriteEditedRecord(nullptr), 1);
  EXPECT_EQ(GetShownMessageCount(), 0);
  for (const ChildRowLinks* list : {oldParent, newParent}) {
    EXPECT_EQ(list->first, RowLinkUnknown());
    EXPECT_EQ(list->last, RowLinkUnknown());
  }
  EXPECT_NE(doc_->tables[1].fields[0].marks & kMarkValueChanged, 0);
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread is not installed");
  EXPECT_EQ(DbfreadRows(path_), (std::vector<std::string>{"N1 10", "N2 20", "N4 30", "N4 40", "N5 50"}));
}

}  // namespace
