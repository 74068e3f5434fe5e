// Finding a record's row in a view's record set, the sort producers over a record list and over a
// whole table, and the find-mode and backward steps, over a real table made through the engine.
#include <gtest/gtest.h>

#include <cstring>

#include "datamgr/builtin/recordlistitems.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/fields/tests/formulastest.h"
#include "datamgr/records/recordlists.h"
#include "datamgr/records/recordsethelpers.h"
#include "datamgr/records/rowmarks.h"
#include "datamgr/records/tableaccess.h"
#include "datamgr/records/tests/navigation_fixture.h"

namespace {

// Reads the record number behind the slice's status byte, low byte first. Each byte is widened to
// DWORD before its shift, so a top byte of 0x80 or more does not run into the sign bit of an int.
DWORD Id(const BYTE* slice) {
  return DWORD{slice[1]} | DWORD{slice[2]} << 8 | DWORD{slice[3]} << 16 | DWORD{slice[4]} << 24;
}

// Three places matter in these tests: the composite record in record_, whose bytes 1 to 4 hold the
// main table's position; the table's slice inside it, with status and record number; and the
// table's separate work record, into which the tested functions load the row.
class SetHelpers : public navtest::NavigationTable {
 protected:
  // The record on that record number with that main-table position.
  void PutOn(DWORD recordNumber, DWORD position) {
    BYTE* s = Slice();
    s[0] = kSlicePresent;
    // Both numbers are written low byte first: record 0x0102 becomes 02 01 00 00 after the slice's
    // status byte. The position goes into the composite record itself, not into the slice.
    for (int i = 0; i < 4; ++i) s[1 + i] = static_cast<BYTE>(recordNumber >> (8 * i));
    for (int i = 0; i < 4; ++i) record_[1 + i] = static_cast<BYTE>(position >> (8 * i));
  }

  DWORD Position() { return ReadRecordPosition(record_.data(), 1); }

  // The QTY the table's work record holds.
  double WorkQty() {
    const TableDescriptor& t = doc_->tables[0];
    double v = 0;
    // The extra 1 skips the flag byte in front of the value. The copy avoids reading a double from
    // an address that may not be aligned for it.
    std::memcpy(&v, t.workRecord + t.fields[1].valueOffset + 1, sizeof v);
    return v;
  }
};

struct RowCase {
  DWORD record;
  DWORD position;  // the position the record comes with
  int found;
  DWORD foundPosition;
};

TEST_F(SetHelpers, FindRowInAClosedSetSearchesFromTheFirstRowWhenThePositionMisses) {
  Open(10);
  // Rows 1 to 4 hold records 3, 7, 2 and 9. For the case {9, 1}, row 1 holds record 3, so the
  // position misses and the search from the first row ends at row 4.
  MakeSet({3, 7, 2, 9}, false);
  const std::vector<RowCase> cases = {
      {2, 3, 1, 3},  // the position names it
      {2, 0, 1, 3},  // no position
      {9, 1, 1, 4},  // a wrong position
      {3, 9, 1, 1},  // a position beyond the list
      {5, 2, 0, 2},  // not in the set: the position stays
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.record);
    PutOn(c.record, c.position);
    EXPECT_EQ(FindRowInRecordSet(record_.data()), c.found);
    EXPECT_EQ(Position(), c.foundPosition);
    // Finding a row also loads its record into the work record. QTY is ten times the record
    // number, so record 9 must show 90.
    if (c.found) {
      EXPECT_EQ(doc_->tables[0].workRecord[0], kSlicePresent);
      EXPECT_EQ(WorkQty(), 10.0 * c.record);
    }
  }
}

TEST_F(SetHelpers, FindRowInAnOpenSetReadsOnUntilTheRecordTurnsUp) {
  Open(10);
  // The set is open: records 3 and 4 are listed so far, and more are read from the table on
  // demand.
  MakeSet({3, 4}, true);
  PutOn(8, 0);
  ASSERT_EQ(FindRowInRecordSet(record_.data()), 1);
  EXPECT_EQ(Current(), 8);
  const DWORD n = Position();
  // Two items were listed before, so record 8 must come at 3 or later. The exact position is left
  // open and checked through the item it names.
  ASSERT_GE(n, 3u);
  std::vector<BYTE> item(SetItemLength(), 0);
  ASSERT_EQ(ReadRecordListItem(GetRecordSetEntry(set_, 1)->recordList, n, item.data()), 0);
  EXPECT_EQ(Id(item.data()), 8u) << "the position names the record's item";
  EXPECT_EQ(WorkQty(), 80.0);
}

TEST_F(SetHelpers, FindRowWithoutASetClearsThePositionAndThePendingRecordNeedsAnEditBuffer) {
  Open(4);
  // Position 5 is a leftover that means nothing without a set. The call must replace it with 0 and
  // still succeed, because the record itself can be read.
  PutOn(2, 5);
  EXPECT_EQ(FindRowInRecordSet(record_.data()), 1);
  EXPECT_EQ(Position(), 0u);
  EXPECT_EQ(WorkQty(), 20.0);

  // Only the status changes here; the slice keeps record number 2. The same call fails, then
  // succeeds once EditBuffer has supplied the buffer.
  Slice()[0] = kSlicePendingNew;
  EXPECT_EQ(FindRowInRecordSet(record_.data()), 0) << "no edit buffer";
  ASSERT_EQ(EditBuffer(), 1);
  EXPECT_EQ(FindRowInRecordSet(record_.data()), 1);
  Slice()[0] = kSliceNoRecord;
  EXPECT_EQ(FindRowInRecordSet(record_.data()), 0);
}

TEST_F(SetHelpers, AHiddenRowIsNotFoundAndAnAddedOneHasNoPositionInTheSet) {
  Open(10);
  MakeSet({3, 7, 2, 9}, false);
  // Record 7 is row 2 of the list, so it is the hidden mark alone that makes the search fail.
  PutOn(7, 0);
  ASSERT_EQ(AddRowMark(record_.data(), 1, kRowMarkHidden), 1);
  EXPECT_EQ(FindRowInRecordSet(record_.data()), 0);
  for (DWORD added : {9u, 5u}) {  // in the set's list or only added to it
    SCOPED_TRACE(added);
    PutOn(added, 0);
    ASSERT_EQ(AddRowMark(record_.data(), 1, kRowMarkAdded), 1);
    EXPECT_EQ(FindRowInRecordSet(record_.data()), 1);
    // The added mark wins over the list: record 9 is row 4 of the set and still gets this value
    // instead of 4, just like record 5, which is not listed.
    EXPECT_EQ(Position(), 0xFFFFFFFFu);
    EXPECT_EQ(WorkQty(), 10.0 * added);
  }
  PutOn(6, 0);
  EXPECT_EQ(FindRowInRecordSet(record_.data()), 0) << "neither listed nor added";
  PutOn(2, 0);
  EXPECT_EQ(FindRowInRecordSet(record_.data()), 1) << "unmarked";
  EXPECT_EQ(Position(), 3u);
  // The marks belong to the view state, so the test drops them before the fixture takes the set
  // down.
  ClearMarkedRows();
}

TEST_F(SetHelpers, FindRowOfARecordThatWentFailsAndMarksTheWorkRecordUnread) {
  Open(4);
  // The table has four records, so number 40 cannot be read. The work record's status must then
  // say so, or the row loaded earlier could pass for this one.
  PutOn(40, 0);
  EXPECT_EQ(FindRowInRecordSet(record_.data()), 0);
  EXPECT_EQ(doc_->tables[0].workRecord[0], kSliceNotRead);
}

TEST_F(SetHelpers, RecordListKeysFollowTheListAndEndWithNoRecord) {
  Open(10);
  MakeSet({3, 7, 2}, false);
  std::vector<BYTE> row(SetItemLength()), slice(doc_->tables[0].sliceLength), key(4);
  // With no expressions and a key length of 0 the producer computes no sort key, and the rows come
  // in the list's own order.
  RecordListKeys c{doc_, 1,          nullptr,      0,          GetRecordSetEntry(set_, 1)->recordList,
                   1,    row.data(), slice.data(), key.data(), set_};
  const BYTE* k = nullptr;
  const BYTE* s = nullptr;
  for (DWORD expected : {3u, 7u, 2u}) {
    SCOPED_TRACE(expected);
    ASSERT_EQ(NextRecordListKey(&c, &k, &s), 0);
    // The producer hands back the caller's own buffer, which the next call fills again, so a row
    // has to be used or copied before then.
    EXPECT_EQ(s, slice.data());
    EXPECT_EQ(Id(s), expected);
    EXPECT_EQ(doc_->tables[0].workRecord[0], kSlicePresent);
    EXPECT_EQ(WorkQty(), 10.0 * expected);
  }
  // 0 means a row was delivered and 1 means the end. At the end the work record is marked as
  // holding no record, so the last row does not linger there.
  EXPECT_EQ(NextRecordListKey(&c, &k, &s), 1);
  EXPECT_EQ(doc_->tables[0].workRecord[0], kSliceNoRecord);
  EXPECT_EQ(NextRecordListKey(&c, &k, &s), 1) << "the end stays the end";
}

TEST_F(SetHelpers, RecordListKeysReadAnOpenSetOnToTheTablesEnd) {
  Open(6);
  MakeSet({3, 4}, true);
  std::vector<BYTE> row(SetItemLength()), slice(doc_->tables[0].sliceLength), key(4);
  RecordListKeys c{doc_, 1,          nullptr,      0,          GetRecordSetEntry(set_, 1)->recordList,
                   1,    row.data(), slice.data(), key.data(), set_};
  const BYTE* k = nullptr;
  const BYTE* s = nullptr;
  std::vector<DWORD> seen;
  while (NextRecordListKey(&c, &k, &s) == 0) {
    seen.push_back(Id(s));
    // Six records can give at most six rows; the bound stops the loop if the producer should fail
    // to reach an end.
    ASSERT_LT(seen.size(), 20u);
  }
  // Records 3 and 4 come from the list, 5 and 6 from the table behind it.
  EXPECT_EQ(seen, (std::vector<DWORD>{3, 4, 5, 6}));
  EXPECT_EQ(doc_->tables[0].workRecord[0], kSliceNoRecord);
  EXPECT_FALSE(GetRecordSetEntry(set_, 1)->flags & kSetEntryOpenList) << "closed at the table's end";
}

TEST_F(SetHelpers, TableRecordKeysDeliverEveryLiveRecordInRecordOrder) {
  Open(7, 3);  // records 3 and 6 deleted
  std::vector<BYTE> slice(doc_->tables[0].sliceLength), key(4);
  TableRecordKeys c{doc_, 1, nullptr, 0, key.data(), slice.data(), 1};
  const BYTE* k = nullptr;
  const BYTE* s = nullptr;
  std::vector<DWORD> seen;
  while (NextTableRecordKey(&c, &k, &s) == 0) {
    ASSERT_EQ(s, slice.data());
    seen.push_back(Id(s));
    EXPECT_EQ(WorkQty(), 10.0 * seen.back());
    ASSERT_LT(seen.size(), 20u);
  }
  EXPECT_EQ(seen, (std::vector<DWORD>{1, 2, 4, 5, 7}));
  // The counter starts at 1 and grows by one for each delivered record: five of them make 6. The
  // two deleted records do not count.
  EXPECT_EQ(c.counter, 6u);
  EXPECT_EQ(doc_->tables[0].workRecord[0], kSliceNoRecord);
}

TEST_F(SetHelpers, TableRecordKeysOverAnEmptyTableEndAtTheFirstCall) {
  Open(0);
  std::vector<BYTE> slice(doc_->tables[0].sliceLength), key(4);
  TableRecordKeys c{doc_, 1, nullptr, 0, key.data(), slice.data(), 1};
  const BYTE* k = nullptr;
  const BYTE* s = nullptr;
  // Set to present beforehand, so that the change to no record can be seen even though no row is
  // ever loaded.
  doc_->tables[0].workRecord[0] = kSlicePresent;
  EXPECT_EQ(NextTableRecordKey(&c, &k, &s), 1);
  EXPECT_EQ(doc_->tables[0].workRecord[0], kSliceNoRecord);
  EXPECT_EQ(c.counter, 1u);
}

TEST_F(SetHelpers, TableRecordKeysFeedASortOfTheWholeTable) {
  // Records 2 and 4 are deleted, which leaves 1, 3 and 5. The key length of 0 keeps them in the
  // order delivered.
  Open(5, 2);
  std::vector<BYTE> slice(doc_->tables[0].sliceLength), key(4);
  TableRecordKeys c{doc_, 1, nullptr, 0, key.data(), slice.data(), 1};
  HGLOBAL list = nullptr;
  ASSERT_EQ(SortIntoTempIndex(&NextTableRecordKey, &c, 0, doc_->tables[0].sliceLength, &list, nullptr), 0);
  std::vector<DWORD> ids;
  std::vector<BYTE> item(doc_->tables[0].sliceLength);
  // Items are numbered from 1, and reading past the last one returns nonzero, which ends the loop.
  for (DWORD n = 1; ReadRecordListItem(list, n, item.data()) == 0; ++n) ids.push_back(Id(item.data()));
  EXPECT_EQ(ids, (std::vector<DWORD>{1, 3, 5}));
  GlobalFree(list);
}

TEST_F(SetHelpers, TableRecordKeysSortTheTableByTheirKey) {
  Open(6, 4);
  ASSERT_NE(formulatest::StartFormulaLibrary(), nullptr);
  FormulaRecord* f = nullptr;
  ASSERT_EQ(CompileFormula("STEPS.QTY * 2", doc_, 0, kDocumentReferences, &f), 0);
  ExprList* keys = nullptr;
  ASSERT_EQ(EXPRCREATES(&keys), 0);
  ASSERT_EQ(EXPRADDS(FormulaCodeOf(f), f->codeLength, EXPR_NUMBER, 8, 0, &keys), 0);
  std::vector<BYTE> slice(doc_->tables[0].sliceLength), key(9);
  // The key buffer has nine bytes, one more than the eight-byte number the expression yields. The
  // same length and expression list must go to the sort below, which compares these keys.
  TableRecordKeys c{doc_, 1, keys, 9, key.data(), slice.data(), 1};
  HGLOBAL list = nullptr;
  ASSERT_EQ(SortIntoTempIndex(&NextTableRecordKey, &c, 9, doc_->tables[0].sliceLength, &list, keys), 0);
  std::vector<DWORD> ids;
  std::vector<BYTE> item(doc_->tables[0].sliceLength);
  for (DWORD n = 1; ReadRecordListItem(list, n, item.data()) == 0; ++n) ids.push_back(Id(item.data()));
  // The largest key comes first: record 6 has QTY 60 and key 120, record 1 has key 20. Record 4 is
  // deleted.
  EXPECT_EQ(ids, (std::vector<DWORD>{6, 5, 3, 2, 1}));
  GlobalFree(list);
  // The list was built from the formula's code, so it is released before the formula.
  EXPRDELS(keys);
  FreeSubmem(f);
}

struct FindStep {
  WORD step;
  int result;
  DWORD position;
};

TEST_F(SetHelpers, FindModeStepsStayWithinTheRequests) {
  Open(4);
  auto* find = static_cast<StoredFind*>(AllocSubmem(GMEM_ZEROINIT, sizeof(StoredFind), doc_->pool));
  ASSERT_NE(find, nullptr);
  // In find mode the position counts requests, so it may run from 1 to 3 here although the table
  // has four records.
  find->requestCount = 3;
  doc_->finds = find;
  doc_->findCount = 1;
  state_.findNumber = 1;
  state_.modeWord = kViewModeFind;
  PutOn(2, 1);
  // The steps run on from one another, starting at position 1. A step past either end returns 0
  // and leaves the position alone; the unknown step 7 returns 1 and leaves it at 3.
  const std::vector<FindStep> steps = {
      {kFindStepPrevious, 0, 1},
      {kFindStepNext, 1, 2},
      {kFindStepNext, 1, 3},
      {kFindStepNext, 0, 3},
      {kFindStepFirst, 1, 1},
      {kFindStepLast, 1, 3},
      {7, 1, 3},
      {kFindStepPrevious, 1, 2},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(FindModeStep(record_.data(), 1, steps[i].step), steps[i].result);
    EXPECT_EQ(Position(), steps[i].position);
  }
  EXPECT_EQ(Slice()[0], kSlicePresent);
  EXPECT_EQ(Id(Slice()), 0u) << "first and last empty the slices";
  EXPECT_EQ(FindModeStep(record_.data(), 2, kFindStepNext), 0) << "not the main table";

  WORD table = 1;
  PutOn(0, 1);
  EXPECT_EQ(StepToPreviousInTable(record_.data(), &table), 0);
  // The general step functions follow the mode as well: the last position is 3, the request count,
  // and not record 4.
  EXPECT_EQ(StepToLastInTable(record_.data(), &table), 1);
  EXPECT_EQ(Position(), 3u);
  EXPECT_EQ(StepToPreviousInTable(record_.data(), &table), 1);
  EXPECT_EQ(Position(), 2u);
  // The mode and the document's find list are put back before the block is freed, so nothing still
  // points to it at teardown.
  state_.modeWord = kViewModeBrowse;
  doc_->finds = nullptr;
  doc_->findCount = 0;
  FreeSubmem(find);
}

TEST_F(SetHelpers, StepsBackAndToTheLastOfTheMainTable) {
  Open(6);
  WORD table = 1;
  ASSERT_EQ(StepToLastInTable(record_.data(), &table), 1);
  EXPECT_EQ(Current(), 6);
  EXPECT_EQ(table, 1);
  ASSERT_EQ(StepToPreviousInTable(record_.data(), &table), 1);
  EXPECT_EQ(Current(), 5);
  // Table 9 is beyond the document's tables; the step must refuse it and leave the current record
  // as it was.
  table = 9;
  EXPECT_EQ(StepToPreviousInTable(record_.data(), &table), 0) << "no such table";
  EXPECT_EQ(Current(), 5);
}

}  // namespace
