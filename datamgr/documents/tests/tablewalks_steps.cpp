// Walking a real dBASE table into a composite record: in record order (alone and with rows read
// ahead, where the test driver module shows which steps reach a driver), through a record list, and
// the slice helpers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/tablewalks.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/engine/tests/driver_fixture.h"
#include "datamgr/records/recordlists.h"
#include "kernel/memory.h"
#include "utils/submem.h"

namespace {

// Records whose QTY is 10 times their record number.
std::vector<std::string> Rows(int records) {
  // The row order fixes the record numbers, which start at 1: rows[0] becomes record 1 with QTY
  // 10. The tests compare QTY with the record number, so the two must stay in step.
  std::vector<std::string> rows;
  for (int i = 1; i <= records; ++i) {
    char row[32];
    // The leading blank is dBASE's mark of a record that is not deleted. The widths 8 and 4 must
    // match the NAME and QTY fields that Open declares: record 7 gives a blank, "N7" padded to 8,
    // then "  70", 13 characters in all. Four digits hold QTY up to record 999.
    std::snprintf(row, sizeof row, " %-8s%4d", ("N" + std::to_string(i)).c_str(), 10 * i);
    rows.push_back(row);
  }
  return rows;
}

// Reads the record number a slice holds in bytes 1 to 4, low byte first; byte 0 is the slice's
// state. Each byte is widened to DWORD before its shift, so a high byte of 0x80 or more does not
// run into the sign bit of an int.
DWORD IdOf(const BYTE* slice) {
  return DWORD{slice[1]} | DWORD{slice[2]} << 8 | DWORD{slice[3]} << 16 | DWORD{slice[4]} << 24;
}

// A document of one table over a new dBASE III table of that many records, with the test driver
// module beside the built-in engine.
class TableWalk : public DriverFolder {
 protected:
  void SetUp() override {
    DriverFolder::SetUp();
    AddModule("dbtest");
    driver_ = StateOf("dbtest.so");
    ASSERT_NE(driver_, nullptr);
    ASSERT_EQ(Build(), 0);
  }

  // A test that stopped before Open made a document leaves doc_ null, and then there is nothing of
  // it to release. The table is closed while its descriptor still exists, and the pointer is
  // cleared so that freeing the document meets no closed table.
  void TearDown() override {
    if (doc_) {
      if (doc_->tables[0].openTable) CallCloseTable(doc_->tables[0].openTable);
      doc_->tables[0].openTable = nullptr;
      FreeDocumentData(doc_, TRUE);
      SetCurrentDocument(nullptr);
    }
    if (other_) CallCloseTable(other_);
    DriverFolder::TearDown();
  }

  // Builds everything a step needs, in an order that matters: the file before it is opened, the
  // open table before its fields are loaded, the fields before the record is laid out, and all
  // three table layouts before the slices. Each test calls it once, before it uses Table() or
  // Slice().
  void Open(int records) {
    path_ = (root_ / "WALK.DBF").string();
    dbftest::MakeTable(path_, {{kValueText, 8, 0, "NAME"}, {kValueNumber, 4, 0, "QTY"}}, kTableDbase3,
                       Rows(records));
    doc_ = NewDocumentData((root_ / "walk.vlq").c_str(), 0);
    ASSERT_NE(doc_, nullptr);
    SetCurrentDocument(doc_);
    // The new document's own table array is replaced by one zeroed descriptor from the document's
    // pool, so table id 1 is tables[0].
    FreeSubmem(doc_->tables);
    doc_->tables =
        static_cast<TableDescriptor*>(AllocSubmem(GMEM_ZEROINIT, sizeof(TableDescriptor), doc_->pool));
    doc_->tableCount = 1;
    TableDescriptor* t = &doc_->tables[0];
    t->tableId = 1;
    ASSERT_EQ(SetTableFileName(doc_, t, path_.c_str()), 0);
    std::snprintf(t->name, sizeof t->name, "WALK");
    GetDatabaseTypeId(&t->typeId, 0);
    BYTE options[12] = {0x08};
    ASSERT_EQ(OpenTableThroughDriver(0, 0, path_.c_str(), &t->openTable, options), 0);
    ASSERT_TRUE(LoadTableFields(t, FALSE));
    ASSERT_TRUE(LayoutTableRecord(t));
    ASSERT_TRUE(LayoutTableRecord(doc_->calcTable));
    ASSERT_TRUE(LayoutTableRecord(doc_->pseudoTable));
    ASSERT_NE(LayoutRecordSlices(), nullptr);
    // IdOf reads bytes 0 to 4 of a slice, so a shorter one would make it read past the slice.
    ASSERT_GE(t->sliceLength, 5);
    // The size is asked for only now because it depends on the slices just laid out.
    record_.assign(GetCompositeRecordSize(0), 0);
    InitCompositeRecord(record_.data(), 0);
  }

  TableDescriptor& Table() { return doc_->tables[0]; }
  BYTE* Slice() { return GetRecordSlice(record_.data(), doc_, 1); }
  // The length of one row in a read-ahead buffer: the work record without its leading state byte.
  // Buffers are sized as capacity times this.
  WORD ImageLength() { return static_cast<WORD>(Table().recordLength - 1); }

  // The QTY of the record in the work record.
  double WorkQty() {
    // QTY is the second field that Open declares, hence index 1. The extra 1 in the offset steps
    // over the work record's state byte, and memcpy is used because the value need not be aligned
    // for a double.
    const FieldDescriptor& f = Table().fields[1];
    double v = 0;
    std::memcpy(&v, Table().workRecord + f.valueOffset + 1, sizeof v);
    return v;
  }

  // Ids of each step's record (0 when it read none) until a step reads nothing.
  std::vector<DWORD> WalkInOrder(ReadAheadRows* ahead) {
    std::vector<DWORD> ids;
    BOOL continuing = FALSE;
    // The first step starts the walk and the later ones continue it. The limit of 50 ends a walk
    // that would otherwise never finish, so tables walked here must stay below that many records.
    while (StepTableInRecordOrder(record_.data(), doc_, 1, continuing, ahead) == 1 && ids.size() < 50) {
      EXPECT_EQ(Slice()[0], kSlicePresent);
      EXPECT_EQ(Table().workRecord[0], kSlicePresent);
      // Ties the two results of a step together: the row decoded into the work record must belong
      // to the record the slice names, also when it came from the buffer.
      EXPECT_EQ(WorkQty(), 10.0 * IdOf(Slice()));
      ids.push_back(IdOf(Slice()));
      continuing = TRUE;
    }
    EXPECT_EQ(Slice()[0], kSliceNotRead);
    EXPECT_EQ(Table().workRecord[0], kSliceNotRead);
    return ids;
  }

  TestDriverState* driver_ = nullptr;
  std::string path_;
  DocumentData* doc_ = nullptr;
  // A second open table that a test may put in place of the real one; TearDown closes it
  // separately.
  OpenTableHead* other_ = nullptr;
  // Slice() points into this buffer, so it must not be resized while such a pointer is in use.
  std::vector<BYTE> record_;
};

TEST_F(TableWalk, AnEmptyTableGivesNothingAndMarksTheSliceNotRead) {
  Open(0);
  std::vector<BYTE> rows(std::size_t{3} * ImageLength());
  ReadAheadRows ahead{rows.data(), 3, 0, nullptr};
  for (ReadAheadRows* buffer : {static_cast<ReadAheadRows*>(nullptr), &ahead}) {
    // The slice is set to present before each step, so the mark checked below can only come from
    // that step.
    Slice()[0] = kSlicePresent;
    EXPECT_EQ(StepTableInRecordOrder(record_.data(), doc_, 1, FALSE, buffer), 0);
    EXPECT_EQ(Slice()[0], kSliceNotRead);
    EXPECT_EQ(Table().workRecord[0], kSliceNotRead);
  }
  EXPECT_EQ(ahead.rowsLeft, 0);
}

TEST_F(TableWalk, ARecordOrderWalkReadsEveryRecordOnceWithOrWithoutRowsAhead) {
  Open(7);
  const std::vector<DWORD> all{1, 2, 3, 4, 5, 6, 7};
  EXPECT_EQ(WalkInOrder(nullptr), all);
  // Against 7 records, 3 needs several fills with a short last one, 7 matches the table exactly
  // and 20 is more than the table can fill.
  for (WORD capacity : {1, 3, 7, 20}) {
    SCOPED_TRACE(capacity);
    std::vector<BYTE> rows(std::size_t{capacity} * ImageLength());
    ReadAheadRows ahead{rows.data(), capacity, 0, nullptr};
    EXPECT_EQ(WalkInOrder(&ahead), all);
    EXPECT_EQ(ahead.rowsLeft, 0);
  }
}

TEST_F(TableWalk, WithThreeRowsAheadTheSecondAndThirdStepsCallNoDriver) {
  Open(5);
  std::vector<BYTE> rows(std::size_t{3} * ImageLength());
  ReadAheadRows ahead{rows.data(), 3, 0, nullptr};
  ASSERT_EQ(StepTableInRecordOrder(record_.data(), doc_, 1, FALSE, &ahead), 1);
  EXPECT_EQ(IdOf(Slice()), 1u);
  EXPECT_EQ(ahead.rowsLeft, 2);

  // From here on every driver call reaches the test module, which counts its reads.
  BYTE options[12] = {0x01};
  ASSERT_EQ(OpenTableThroughDriver(IndexOfCode(50), 0, "C:\\DATA\\walk.tst", &other_, options), 0);
  // The real table is kept aside while the test module's table stands in its place. Any driver
  // call during the next steps then raises the module's count instead of reading the file.
  OpenTableHead* real = Table().openTable;
  Table().openTable = other_;
  const int before = driver_->countsSeenCount;
  for (DWORD id : {2u, 3u}) {
    ASSERT_EQ(StepTableInRecordOrder(record_.data(), doc_, 1, TRUE, &ahead), 1);
    EXPECT_EQ(IdOf(Slice()), id);
    EXPECT_EQ(WorkQty(), 10.0 * id);
  }
  EXPECT_EQ(driver_->countsSeenCount, before);
  EXPECT_EQ(ahead.rowsLeft, 0);

  // The fourth step reads on, asking for as many rows as the buffer holds.
  StepTableInRecordOrder(record_.data(), doc_, 1, TRUE, &ahead);
  // This must hold before the next line, which reads the entry that the new call added at index
  // before.
  ASSERT_EQ(driver_->countsSeenCount, before + 1);
  EXPECT_EQ(driver_->countsSeen[before], 3);
  Table().openTable = real;

  // Back on the table, the walk goes on after the slice's record.
  InitCompositeRecord(record_.data(), 0);
  // Rebuilds the position by hand: the slice names record 3, and rowsLeft of 0 drops whatever the
  // test module's read left in the buffer. The next step must therefore read from the file, and it
  // gives record 4.
  Slice()[0] = kSlicePresent;
  Slice()[1] = 3;
  ahead.rowsLeft = 0;
  ASSERT_EQ(StepTableInRecordOrder(record_.data(), doc_, 1, TRUE, &ahead), 1);
  EXPECT_EQ(IdOf(Slice()), 4u);
  ASSERT_EQ(StepTableInRecordOrder(record_.data(), doc_, 1, TRUE, &ahead), 1);
  EXPECT_EQ(IdOf(Slice()), 5u);
  EXPECT_EQ(StepTableInRecordOrder(record_.data(), doc_, 1, TRUE, &ahead), 0);
  EXPECT_EQ(Slice()[0], kSliceNotRead);
}

TEST_F(TableWalk, ARecordListWalkReadsTheRecordsItsItemsName) {
  Open(8);
  // An item is longer than the slice by 4 bytes for each table. The 0xCC filler stays in that
  // tail, where it would show if a step copied too much.
  const WORD itemLength = static_cast<WORD>(Table().sliceLength + 4u * doc_->tableCount);
  HGLOBAL list = CreateEmptyRecordList(itemLength);
  ASSERT_NE(list, nullptr);
  // Record 12 lies past the table's end: that item is a failed step, and the walk still goes on.
  for (DWORD id : {5u, 2u, 12u, 8u}) {
    std::vector<BYTE> item(itemLength, 0xCC);
    item[0] = kSlicePresent;
    for (int i = 0; i < 4; ++i) item[1 + i] = static_cast<BYTE>(id >> (8 * i));
    for (WORD i = 5; i < Table().sliceLength; ++i) item[i] = 0;
    DWORD n = 0;
    ASSERT_EQ(AppendRecordListItem(list, &n, item.data()), 0);
  }
  const BYTE before = record_.back();
  // Items 1, 2 and 4 are read, item 3 names no record, and the last two steps run past the four
  // items.
  const struct {
    int read;
    DWORD id;
  } steps[] = {{1, 5}, {1, 2}, {0, 0}, {1, 8}, {0, 0}, {0, 0}};
  BOOL continuing = FALSE;
  DWORD n = 1;
  for (const auto& step : steps) {
    SCOPED_TRACE(n);
    EXPECT_EQ(StepTableInRecordList(record_.data(), doc_, 1, continuing, list), step.read);
    EXPECT_EQ(Slice()[0], step.read ? kSlicePresent : kSliceNotRead);
    EXPECT_EQ(Table().workRecord[0], step.read ? kSlicePresent : kSliceNotRead);
    if (step.read) {
      EXPECT_EQ(IdOf(Slice()), step.id);
      EXPECT_EQ(WorkQty(), 10.0 * step.id);
    }
    // Bytes 1 and 2 of the composite record hold the number of the next item, low byte first. It
    // is 2 after the first step and 7 after the sixth, so it moves on after a failed step and past
    // the end too.
    const BYTE* position = record_.data() + 1;
    EXPECT_EQ(DWORD{position[0]} | DWORD{position[1]} << 8, ++n);
    continuing = TRUE;
  }
  EXPECT_EQ(record_.back(), before);  // only the slice was taken from the longer items

  // A new walk starts at item 1 again.
  EXPECT_EQ(StepTableInRecordList(record_.data(), doc_, 1, FALSE, list), 1);
  EXPECT_EQ(IdOf(Slice()), 5u);
  CloseEngineWorkFile(list, 0);
}

TEST_F(TableWalk, TheSliceHelpersServeTheTablesAndThePseudoTableOnly) {
  Open(1);
  // The ids below are wrong on purpose, so breaking on caller errors is turned off for them; the
  // earlier setting is put back afterwards.
  const BOOL breaking = SetCallerErrorBreak(FALSE);
  EXPECT_EQ(GetRecordSlice(record_.data(), doc_, 2), nullptr);
  EXPECT_EQ(GetRecordSlice(record_.data(), doc_, 32765), nullptr);
  EXPECT_NE(GetRecordSlice(record_.data(), doc_, kPseudoTableId), nullptr);
  SetCallerErrorBreak(breaking);

  std::vector<BYTE> source(64, 0x5A);
  const struct {
    WORD tableId;
    WORD copied;
  } cases[] = {
      {1, Table().sliceLength}, {kPseudoTableId, doc_->pseudoTable->sliceLength}, {2, 0}, {0, 0}, {32765, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tableId);
    std::vector<BYTE> target(64, 0);
    CopyTableSlice(target.data(), source.data(), doc_, c.tableId);
    // Checks the whole target, so a copy that is too long fails as well as one too short. For an
    // id without a slice, all 64 bytes must still be 0.
    for (std::size_t i = 0; i < target.size(); ++i) EXPECT_EQ(target[i], i < c.copied ? 0x5A : 0) << i;
  }
}

}  // namespace
