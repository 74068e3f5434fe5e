// Field lists on the data side: what each filter word lists and counts in each field order mode,
// when the order lists are rebuilt, a custom order from the document or a grid, memory failures,
// and the type and kind names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>

#include "datamgr/fields/fieldlists.h"
#include "datamgr/fields/tests/fieldlistsfixture.h"
#include "heap.h"
#include "utils/status.h"

namespace {

using namespace fieldlisttest;

// Each test runs on a fresh FieldListDocument, because gtest constructs a new fixture object per
// test. Tests may therefore rename fields, change the order mode or replace order lists without
// undoing it; global state such as the grid row reader still has to be put back by hand.
class FieldListsTest : public ::testing::Test {
 protected:
  // EXPECT is used because a gtest ASSERT cannot stand in a function that returns a value. After a
  // failed status the caller still compares whatever ids were filled in.
  std::vector<DWORD> List(WORD table, DWORD filter) {
    std::vector<DWORD> ids;
    EXPECT_EQ(ListMatchingFields(doc_.doc, table, filter, &ids), 0);
    return ids;
  }
  FieldListDocument doc_;
};

TEST_F(FieldListsTest, FiltersInDefinitionOrder) {
  for (const FilterCase& c : DefinitionOrderCases()) {
    EXPECT_EQ(List(c.table, c.filter), c.ids) << c.table << " " << std::hex << c.filter;
    // The count comes from a separate entry point and has to agree with the list for the same
    // table word and filter.
    EXPECT_EQ(CountMatchingFields(doc_.doc, c.table, c.filter), static_cast<int>(c.ids.size()));
  }
}

TEST_F(FieldListsTest, EachOrderMode) {
  // Four ids go into a zeroed block of eleven slots (ten fields and the end), so the zero after
  // kName ends the list. Fields left out of a custom order are not listed at all, as the custom
  // case for table 1 shows.
  doc_.SetCustomOrder({kArea, kPhoto, kZip, kName});
  struct Case {
    WORD mode;
    WORD table;
    std::vector<DWORD> ids;
  } cases[] = {
      {kFieldOrderByName, 1, {kActive, kArea, kCalled, kName, kNotes, kPhoto, kSince, kZip}},
      {kFieldOrderByName, kFieldListCalculatedOnly, {kAvg, kCount, kRemark, kSum, kTotal}},
      {kFieldOrderByType, 1, {kZip, kArea, kName, kSince, kCalled, kNotes, kActive, kPhoto}},
      {kFieldOrderByType, 2, {kAmount, kItem}},
      // The pseudo-tables list by name in the by-type mode.
      {kFieldOrderByType, kFieldListCalculatedOnly, {kAvg, kCount, kRemark, kSum, kTotal}},
      {kFieldOrderCustom, 1, {kArea, kPhoto, kZip, kName}},
      // Without a custom order of its own a table is seeded in definition order.
      {kFieldOrderCustom, 2, {kItem, kAmount}},
      {kFieldOrderDefinition, 1, {kZip, kName, kSince, kCalled, kNotes, kActive, kPhoto, kArea}},
  };
  for (const Case& c : cases) {
    doc_.SetOrderMode(c.mode);
    // The variables are filtered out so the cases show table order alone. The flag against
    // calculated fields is left off for the calculated pseudo-table, whose own fields are the
    // expected result.
    const DWORD filter =
        kFieldListNoSecondTable | (c.table == kFieldListCalculatedOnly ? 0 : kFieldListNoCalculated);
    EXPECT_EQ(List(c.table, filter), c.ids) << c.mode << " " << c.table;
  }
  // The variables follow the table fields in every mode.
  doc_.SetOrderMode(kFieldOrderByName);
  const std::vector<DWORD> all = List(2, kFieldListNoCalculated);
  EXPECT_EQ(all, (std::vector<DWORD>{kAmount, kItem, kRate}));
}

TEST_F(FieldListsTest, ListsAreRebuiltOnlyWhenTheModeChanges) {
  doc_.SetOrderMode(kFieldOrderByName);
  const DWORD filter = kFieldListNoSecondTable | kFieldListNoCalculated;
  EXPECT_EQ(List(2, filter), (std::vector<DWORD>{kAmount, kItem}));
  // The name is changed directly in the descriptor, which leaves the order list already built as
  // it was. The next listing thus shows whether the order is computed again.
  std::strcpy(GetFieldDescriptor(doc_.doc, kAmount)->name, "Quantity");
  EXPECT_EQ(List(2, filter), (std::vector<DWORD>{kAmount, kItem}));  // built in this mode already
  doc_.SetOrderMode(kFieldOrderDefinition);
  // This listing matters beyond its result: SetOrderMode writes just the document flags, so
  // without a listing in between, going to definition order and back would leave nothing to
  // notice.
  EXPECT_EQ(List(2, filter), (std::vector<DWORD>{kItem, kAmount}));
  doc_.SetOrderMode(kFieldOrderByName);
  EXPECT_EQ(List(2, filter), (std::vector<DWORD>{kItem, kAmount}));  // "Item" < "Quantity"
}

TEST_F(FieldListsTest, ACustomOrderFromTheDocumentSurvivesAndAWrongSizedOneIsReseeded) {
  doc_.SetOrderMode(kFieldOrderCustom);
  doc_.SetCustomOrder({kPhoto, kZip});
  const DWORD filter = kFieldListNoSecondTable | kFieldListNoCalculated;
  EXPECT_EQ(List(1, filter), (std::vector<DWORD>{kPhoto, kZip}));
  doc_.SetOrderMode(kFieldOrderByName);
  // The result is dropped on purpose. Listing by name makes the mode change take effect, so the
  // return to custom order really tests whether the document's own order was kept.
  List(1, filter);
  doc_.SetOrderMode(kFieldOrderCustom);
  EXPECT_EQ(List(1, filter), (std::vector<DWORD>{kPhoto, kZip}));

  TableDescriptor& t = doc_.doc->tables[0];
  FreeSubmem(t.lists[1]);
  // Three slots, 12 bytes, where a table of ten fields needs eleven, 44 bytes. The content, kArea
  // and then zeros, would be a valid short order, so the size alone causes the reseeding.
  t.lists[1] = static_cast<DWORD*>(AllocSubmem(GMEM_ZEROINIT, 3 * sizeof(DWORD), doc_.doc->pool));
  t.lists[1][0] = kArea;
  doc_.SetOrderMode(kFieldOrderByName);
  List(1, filter);
  doc_.SetOrderMode(kFieldOrderCustom);
  EXPECT_EQ(List(1, filter),
            (std::vector<DWORD>{kZip, kName, kSince, kCalled, kNotes, kActive, kPhoto, kArea}));
  // The reseeded block has a slot for each of the ten fields, hidden and deleted ones included,
  // and one for the closing zero, although eight fields are listed.
  EXPECT_EQ(GetSubmemSize(t.lists[1]), (t.fieldCount + 1u) * sizeof(DWORD));
}

// The rows are global because the reader is a plain function pointer with no argument for test
// data.
std::vector<DWORD> g_rows;
BOOL ReadRow(HWND, int row, DWORD* data) {
  // A row outside the vector answers FALSE and leaves *data alone. The negative test comes first,
  // since the index is cast to an unsigned type below.
  if (row < 0 || row >= static_cast<int>(g_rows.size())) return FALSE;
  *data = g_rows[static_cast<size_t>(row)];
  return TRUE;
}

TEST_F(FieldListsTest, ACustomOrderOfStrangeIdsListsTheFieldsTheirNumbersName) {
  doc_.SetOrderMode(kFieldOrderCustom);
  // Ids of another table word, a number past the fields and a repeated field, as a file may hold.
  doc_.SetCustomOrder({0x80000002, MakeFieldId(1, 99), MakeFieldId(7, 1), kName});
  const DWORD filter = kFieldListNoSecondTable | kFieldListNoCalculated;
  // The low word of an id picks the field and the table word is ignored: 0x80000002 gives field 2,
  // kName, and MakeFieldId(7, 1) gives field 1, kZip. Number 99 is past the ten fields and is
  // skipped, while the repeated kName stays.
  EXPECT_EQ(List(1, filter), (std::vector<DWORD>{kName, kZip, kName}));
  // Position 1 holds the id with number 99. It answers 0 but does not end the list, since kZip
  // behind it is still listed; position 10 is the closing zero.
  EXPECT_EQ(GetListedField(&doc_.doc->tables[0], 1, 1), 0u);
  EXPECT_EQ(GetListedField(&doc_.doc->tables[0], 1, 10), 0u);
}

TEST_F(FieldListsTest, TheCustomOrderIsTakenFromTheGridsRowsOfTheTable) {
  // The reader is shared by the whole process, so the former one is kept here and put back at the
  // end of the test.
  const FieldGridRowReader before = SetFieldGridRowReader(&ReadRow);
  g_rows = {kCalled, kName, kAmount, kArea, 0};
  doc_.SetOrderMode(kFieldOrderCustom);
  HWND grid = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1234));
  // Without the flag the grid is not read.
  EXPECT_EQ(BuildFieldNameList(grid, doc_.doc, 1, 0), 0);
  const DWORD filter = kFieldListNoSecondTable | kFieldListNoCalculated;
  // Eight of the ten fields show; the hidden one and the deleted one do not. This also builds the
  // custom list, so the call with the flag has to replace an existing order.
  EXPECT_EQ(List(1, filter).size(), 8u);
  EXPECT_EQ(BuildFieldNameList(grid, doc_.doc, 1, kFieldOrderFromGrid), 0);
  // kAmount belongs to table 2 and is skipped without ending the read, so kArea after it is still
  // taken.
  EXPECT_EQ(List(1, filter), (std::vector<DWORD>{kCalled, kName, kArea}));
  const DWORD* custom = doc_.doc->tables[0].lists[1];
  EXPECT_EQ(custom[3], 0u);
  SetFieldGridRowReader(before);
}

TEST_F(FieldListsTest, ATableWithoutFieldsKeepsItsListsUntouched) {
  TableDescriptor& t = doc_.doc->tables[1];
  const WORD count = t.fieldCount;
  t.fieldCount = 0;
  doc_.SetOrderMode(kFieldOrderByName);
  EXPECT_EQ(BuildFieldNameList(nullptr, doc_.doc, 2, 0), 0);
  EXPECT_EQ(t.lists[0], nullptr);
  EXPECT_EQ(t.lists[1], nullptr);
  // The real count returns before the fixture's destructor frees the document.
  t.fieldCount = count;
}

TEST_F(FieldListsTest, AMemoryFailureAnywhereGivesOutOfMemory) {
  doc_.SetOrderMode(kFieldOrderCustom);
  int failures = 0;
  for (long n = 0; n < 50; ++n) {
    // Odd and even rounds take different modes, so the failures strike both sorting by name and
    // seeding a custom order.
    doc_.SetOrderMode(n % 2 ? kFieldOrderByName : kFieldOrderCustom);
    for (WORD t = 1; t <= 2; ++t) {
      FreeSubmem(doc_.doc->tables[t - 1].lists[0]);
      FreeSubmem(doc_.doc->tables[t - 1].lists[1]);
      // With both lists gone, each round has to allocate them again; lists kept from an earlier
      // round would leave fewer allocations to fail.
      doc_.doc->tables[t - 1].lists[0] = doc_.doc->tables[t - 1].lists[1] = nullptr;
    }
    std::vector<DWORD> ids;
    int status = 0;
    {
      // The inner block limits the guard to the one call, so the checks and the next round's setup
      // run outside it.
      MemDebugFailureGuard guard;
      MemDebugFailAfter(n);
      status = ListMatchingFields(doc_.doc, 0, 0, &ids);
    }
    if (status == 0) break;
    EXPECT_EQ(status, kOutOfMemory) << n;
    ++failures;
  }
  // Without this check the test would pass even if the first round succeeded and no failure was
  // ever seen.
  EXPECT_GT(failures, 0);
  // The document still lists in full after the failures: 8 fields of Customers, 2 of Orders, 1
  // variable and 5 calculated fields make 16.
  EXPECT_EQ(CountMatchingFields(doc_.doc, 0, 0), 16);
}

TEST(FieldNames, TypeAndKindNames) {
  // The ids do not follow the type numbers throughout: 144 plus the type holds for 0 to 3, but 4
  // and 5 are swapped and 6 gives 151.
  const std::map<WORD, int> types{{0, 144}, {1, 145}, {2, 146}, {3, 147}, {4, 149}, {5, 148}, {6, 151}};
  for (const auto& [type, id] : types) EXPECT_EQ(GetFieldTypeNameId(type), id) << type;
  for (WORD other : {7, 8, 0xFFFF}) EXPECT_EQ(GetFieldTypeNameId(other), kNoTypeName);
  FieldDescriptor f{};
  f.type = 1;
  EXPECT_EQ(GetFieldKindNameId(&f), 145);
  BYTE initial[4] = {};
  f.initialValue = initial;
  EXPECT_EQ(GetFieldKindNameId(&f), 152);
  FormulaRecordHead formula{};
  f.formula = &formula;
  // The initial value is still set here, so a formula takes precedence over it, just as an initial
  // value takes precedence over the plain type.
  EXPECT_EQ(GetFieldKindNameId(&f), 150);
}

TEST_F(FieldListsTest, FieldCountAndLength) {
  // Hidden and deleted fields count too, so this is 10 where the lists show 8. C(11) below is the
  // first number past the end and has no length.
  EXPECT_EQ(GetFieldCount(doc_.doc, 1), 10);
  EXPECT_EQ(GetFieldCount(doc_.doc, kCalcTableId), 5);
  EXPECT_EQ(GetFieldLength(doc_.doc, kName), GetFieldDescriptor(doc_.doc, kName)->length);
  EXPECT_EQ(GetFieldLength(doc_.doc, C(11)), -1);
}

}  // namespace
