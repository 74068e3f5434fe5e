/*
 * Checks the in-memory document record: how it is created, laid out into record slices, searched
 * by table and field id, copied and freed. One fixture builds a three-table document by hand and
 * makes it current, because calls such as LayoutRecordSlices and AllocRecord take no document
 * argument. A second fixture also serves as the DocumentParts implementation, so renumbering of
 * display formats can be observed through plain lists of numbers. The ownership tests compare live
 * block counts before and after a call, and the out-of-memory tests move a forced allocation
 * failure one step further on each pass until the call succeeds.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/documentparts.h"
#include "expr/velqexpr.h"
#include "heap.h"
#include "kernel/memory.h"
#include "utils/memory.h"
#include "utils/submem.h"

namespace {

// One row of a field list as SetFields takes it. Value size, offset and field id are left out
// because SetFields derives them from the row's type, length and position.
struct FieldSpec {
  LPCSTR name;
  WORD type;
  WORD length;
  // 0xFFFF is stored as is and reads back as -1 through the SHORT that GetFieldDecimals is
  // compared with, as for Amount.
  WORD decimals;
};

// A small document: three tables (the third an alias of the first), calculated fields, variables and
// fields of pseudo-table 32766, built directly in the record.
class SmallDocument : public ::testing::Test {
 protected:
  void SetUp() override {
    // With the break left on, a debug build dies on a bad id (see BreakInDebugBuilds), so the
    // tests that pass bad ids on purpose need it off. The former setting is kept for TearDown.
    old_ = SetCallerErrorBreak(FALSE);
    doc_ = NewDocumentData("/tmp/small.vlq", 0);
    ASSERT_NE(doc_, nullptr);
    // A new document comes with one table. Its array is given back and replaced by a zeroed array
    // of three from the same pool, so that SetFields finds null field pointers and frees nothing.
    FreeSubmem(doc_->tables);
    doc_->tables =
        static_cast<TableDescriptor*>(AllocSubmem(GMEM_ZEROINIT, 3 * sizeof(TableDescriptor), doc_->pool));
    ASSERT_NE(doc_->tables, nullptr);
    doc_->tableCount = 3;
    SetTable(1, "People",
             {{"Name", 1, 20, 0},
              {"Amount", 0, 10, 0xFFFF},
              {"Born", 2, 8, 0},
              {"At", 3, 4, 0},
              {"Paid", 5, 1, 0},
              {"Notes", 4, 10, 0},
              {"Photo", 6, 10, 0}});
    SetTable(2, "Orders", {{"Velquist_key_name", 0, 10, 0}, {"Count", 0, 0, 0}, {"Total", 0, 8, 2}});
    SetTable(3, "People:2", {{"Name", 1, 20, 0}});
    // The first and third tables get the same flag word, and TableDescriptorsById expects
    // AliasGroup to give one value for both.
    doc_->tables[0].tableFlags = 0x0100;
    doc_->tables[2].tableFlags = 0x0100;
    SetFields(doc_->calcTable, kCalcTableId, {{"Total", 0, 12, 2}, {"Label", 1, 30, 0}});
    SetFields(doc_->pseudoTable, kPseudoTableId, {{"Rate", 0, 10, 2}, {"Title", 1, 10, 0}});
    doc_->variables =
        static_cast<VariableBlock*>(AllocSubmem(GMEM_ZEROINIT, sizeof(VariableBlock), doc_->pool));
    doc_->variables->entries =
        static_cast<VariableEntry*>(AllocSubmem(GMEM_ZEROINIT, 2 * sizeof(VariableEntry), doc_->pool));
    doc_->variables->count = 2;
    // The first variable stands for field 2 of table 1, which is why id (32765, 1) resolves to
    // Amount in the field tests. The second resolves to Label, field 2 of the calculated table.
    doc_->variables->entries[0].fieldId = MakeFieldId(1, 2);
    doc_->variables->entries[1].fieldId = MakeFieldId(kVariableTableId, 2);
    SetCurrentDocument(doc_);
    // The lengths are set by hand rather than worked out from the fields, which keeps the expected
    // offsets simple: three slices of 5 bytes make 15. They must be in place before
    // LayoutRecordSlices adds them up.
    for (WORD t = 1; t <= 3; ++t) doc_->tables[t - 1].sliceLength = 5;
    LayoutTableRecord(doc_->pseudoTable);
    ASSERT_NE(LayoutRecordSlices(), nullptr);
  }
  void TearDown() override {
    // The document stops being current before it is freed, so that no current pointer to a freed
    // record is left for the next test.
    SetCurrentDocument(nullptr);
    FreeDocumentData(doc_, TRUE);
    SetCallerErrorBreak(old_);
  }
  // Replaces a table's field array and numbers the new fields from 1 under the given id. The array
  // is a global block of its own, not part of the document's pool, so the old one is released with
  // FreeGlobalBlock.
  void SetFields(TableDescriptor* t, WORD id, const std::vector<FieldSpec>& fields) {
    t->tableId = id;
    if (t->fields) FreeGlobalBlock(t->fields);
    // An empty list still gets room for one descriptor, so fields is not null even when fieldCount
    // is 0. New pseudo-tables look the same.
    const size_t n = fields.empty() ? 1 : fields.size();
    t->fields =
        static_cast<FieldDescriptor*>(AllocGlobalBlock(static_cast<DWORD>(n * sizeof(FieldDescriptor))));
    std::memset(t->fields, 0, n * sizeof(FieldDescriptor));
    t->fieldCount = static_cast<WORD>(fields.size());
    // Values start at offset 1 because byte 0 of a slice is its status byte. Each field then takes
    // its value size plus one byte, so a first field with a 20-byte value would put the second at
    // 1 + 20 + 1 = 22.
    WORD offset = 1;
    for (size_t i = 0; i < fields.size(); ++i) {
      FieldDescriptor& f = t->fields[i];
      std::strcpy(f.name, fields[i].name);
      f.type = fields[i].type;
      f.length = fields[i].length;
      f.decimals = fields[i].decimals;
      f.valueSize = FieldValueSize(f.type, f.length);
      f.valueOffset = offset;
      offset = static_cast<WORD>(offset + f.valueSize + 1);
      f.fieldId = MakeFieldId(id, static_cast<WORD>(i + 1));
    }
  }
  // Table ids count from 1 and the array from 0. The array must already hold the element, and its
  // fields pointer must be null or a global block, since SetFields frees it.
  void SetTable(WORD id, LPCSTR name, const std::vector<FieldSpec>& fields) {
    TableDescriptor* t = &doc_->tables[id - 1];
    std::strcpy(t->name, name);
    SetFields(t, id, fields);
  }

  DocumentData* doc_ = nullptr;
  BOOL old_ = TRUE;
};

// Ids 0, 0xAAAA and 4 (one past the last table) give null. Both 0x7FFF and 32765 lead to the
// calculated table, so variables share its descriptor, while 32766 has its own.
TEST_F(SmallDocument, TableDescriptorsById) {
  struct Case {
    WORD id;
    const TableDescriptor* expected;
  } cases[] = {{0, nullptr},
               {0xAAAA, nullptr},
               {4, nullptr},
               {1, &doc_->tables[0]},
               {3, &doc_->tables[2]},
               {0x7FFF, doc_->calcTable},
               {32765, doc_->calcTable},
               {32766, doc_->pseudoTable}};
  for (const Case& c : cases) EXPECT_EQ(GetTableDescriptor(doc_, c.id), c.expected) << c.id;
  EXPECT_STREQ(GetTableName(doc_, 3), "People:2");
  EXPECT_EQ(AliasGroup(doc_->tables[0]), AliasGroup(doc_->tables[2]));
}

// Field numbers run from 1 to the field count: table 1 has seven fields, so 0 and 8 are both
// refused. Where there is no field, type and decimals are both -1, so a decimals value of -1 alone
// does not mean a missing field: Amount has it too.
TEST_F(SmallDocument, FieldDescriptorsTypesAndDecimals) {
  struct Case {
    DWORD id;
    LPCSTR name;  // null: none
    SHORT type;
    SHORT decimals;
  } cases[] = {
      {MakeFieldId(1, 0), nullptr, -1, -1},     {MakeFieldId(1, 8), nullptr, -1, -1},
      {MakeFieldId(1, 1), "Name", 1, 0},        {MakeFieldId(2, 3), "Total", 0, 2},
      {MakeFieldId(0x7FFF, 2), "Label", 1, 0},  {MakeFieldId(32766, 1), "Rate", 0, 2},
      {MakeFieldId(32765, 1), "Amount", 0, -1}, {MakeFieldId(32765, 2), "Label", 1, 0},
      {MakeFieldId(9, 1), nullptr, -1, -1},     {kNoField, nullptr, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const FieldDescriptor* f = GetFieldDescriptor(doc_, c.id);
    if (!c.name) {
      EXPECT_EQ(f, nullptr);
    } else {
      ASSERT_NE(f, nullptr);
      EXPECT_STREQ(f->name, c.name);
    }
    EXPECT_EQ(GetFieldType(doc_, c.id), c.type);
    EXPECT_EQ(GetFieldDecimals(doc_, c.id), c.decimals);
  }
}

// The width is not simply the stored length. Type 3 with length 4 shows in 11 columns, type 5 with
// length 1 in 3, a type 0 field of length 0 in 11, and Total with length 8 and 2 decimals in 10.
TEST_F(SmallDocument, DisplayWidthsByType) {
  struct Case {
    DWORD id;
    WORD width;
  } cases[] = {{MakeFieldId(1, 1), 20}, {MakeFieldId(1, 2), 10}, {MakeFieldId(1, 3), 8},
               {MakeFieldId(1, 4), 11}, {MakeFieldId(1, 5), 3},  {MakeFieldId(1, 6), 10},
               {MakeFieldId(1, 7), 10}, {MakeFieldId(2, 2), 11}, {MakeFieldId(2, 3), 10}};
  for (const Case& c : cases) {
    FieldInfo info{};
    ASSERT_EQ(GetFieldInfo(c.id, &info), 1) << c.id;
    EXPECT_EQ(info.width, c.width) << c.id;
    EXPECT_EQ(info.fieldId, c.id);
  }
  // A field number past the end returns 0 but still writes to the record: fieldId, zero before the
  // call, comes back as 7, which equals the number of fields in table 1. Callers must test the
  // result before they use fieldId as an id.
  FieldInfo info{};
  EXPECT_EQ(GetFieldInfo(MakeFieldId(1, 9), &info), 0);
  EXPECT_EQ(info.fieldId, 7u);
}

// An ordinary field's table comes from its id. A calculated field's table comes from its formula
// record, here 2, and is 0 when the field has no formula. Fields of pseudo-table 32766 give 0.
TEST_F(SmallDocument, FieldTableIndex) {
  doc_->calcTable->fields[0].formula =
      static_cast<FormulaRecordHead*>(AllocSubmem(GMEM_ZEROINIT, sizeof(FormulaRecordHead), doc_->pool));
  doc_->calcTable->fields[0].formula->table = 2;
  EXPECT_EQ(GetFieldTableIndex(doc_, MakeFieldId(3, 1)), 3);
  EXPECT_EQ(GetFieldTableIndex(doc_, MakeFieldId(0x7FFF, 1)), 2);
  EXPECT_EQ(GetFieldTableIndex(doc_, MakeFieldId(0x7FFF, 2)), 0);
  EXPECT_EQ(GetFieldTableIndex(doc_, MakeFieldId(32766, 1)), 0);
}

TEST_F(SmallDocument, FieldsByName) {
  // The quotes around the name are ignored and, as the next check shows, so is letter case. Orders
  // has a Total too, but only the calculated one is returned, so this search does not stop at real
  // tables.
  EXPECT_EQ(FindFieldByName(doc_, "\"Total\"", kBothPseudoTables), MakeFieldId(0x7FFF, 1));
  EXPECT_EQ(FindFieldByName(doc_, "title", kBothPseudoTables), MakeFieldId(32766, 2));
  // A name of 66 characters is answered with 0, the same result as for a name that no field has.
  EXPECT_EQ(FindFieldByName(doc_, std::string(66, 'a').c_str(), kBothPseudoTables), 0u);
  const DWORD errors = GetCallerErrorCount();
  // Rate belongs to 32766. Asking for it under 0x7FFF still finds it, but the call is counted as
  // one caller error, which would break in a debug build had the fixture not turned that off.
  EXPECT_EQ(FindFieldByName(doc_, "Rate", 0x7FFF), MakeFieldId(32766, 1));
  EXPECT_EQ(GetCallerErrorCount(), errors + 1);
  EXPECT_EQ(FindFieldByName(doc_, "Nothing", kBothPseudoTables), 0u);
}

TEST_F(SmallDocument, WalkOfTheDocumentsFieldsSkipsTheHiddenKey) {
  std::vector<DWORD> seen;
  FieldInfo info{};
  // The index counts from 1 and the walk ends at the first index that yields no field. It goes
  // through the real tables, then the calculated fields, then those of 32766.
  for (WORD n = 1; GetDocumentFieldByIndex(n, &info); ++n) seen.push_back(info.fieldId);
  // Orders has three fields but adds two, since its first, the key, is passed over: 7 + 2 + 1 + 2
  // + 2 = 14. Entry 7, counted from 0, is therefore field 2 of table 2.
  ASSERT_EQ(seen.size(), 7u + 2 + 1 + 2 + 2);
  EXPECT_EQ(seen[7], MakeFieldId(2, 2));
  for (DWORD id : seen) EXPECT_NE(id, MakeFieldId(2, 1));
  EXPECT_EQ(seen.back(), MakeFieldId(32766, 2));
}

// Types 1 and 5 can be sorted on, types 4 and 6 cannot. A field of pseudo-table 32766 and a field
// number that does not exist are refused as well.
TEST_F(SmallDocument, SortableFields) {
  EXPECT_TRUE(CanSortOnField(MakeFieldId(1, 1)));
  EXPECT_TRUE(CanSortOnField(MakeFieldId(1, 5)));
  EXPECT_FALSE(CanSortOnField(MakeFieldId(1, 6)));
  EXPECT_FALSE(CanSortOnField(MakeFieldId(1, 7)));
  EXPECT_FALSE(CanSortOnField(MakeFieldId(32766, 1)));
  EXPECT_FALSE(CanSortOnField(MakeFieldId(1, 99)));
}

TEST_F(SmallDocument, PseudoFieldsStartBlankAndConvertOnRequest) {
  BYTE out[300] = {};
  EXPECT_EQ(GetPseudoFieldValue(doc_, MakeFieldId(32766, 1), out, 0), 0);
  EXPECT_EQ(out[0], 0x80);
  // Clears the blank mark left by the first call; without this the last check would pass even if
  // the failing call wrote nothing.
  out[0] = 0;
  // An ordinary field is not a pseudo-field, so the call returns -1, yet the buffer is still
  // marked blank through its high bit.
  EXPECT_EQ(GetPseudoFieldValue(doc_, MakeFieldId(1, 1), out, 0), -1);
  EXPECT_EQ(out[0] & 0x80, 0x80);
}

// The kind byte and three 4-byte positions take 13 bytes, so slice 1 starts at 13 and slice 3 at
// 13 + 2 * 5 = 23. The pseudo-table's slice follows at 28, for a total of 29 bytes.
TEST_F(SmallDocument, CompositeRecordLayout) {
  // 1 kind byte, 3 positions, 3 slices of 5, the pseudo-table's status byte.
  EXPECT_EQ(GetDocumentRecordSize(doc_, 0), 1 + 12 + 15 + 1);
  // Kind 1 records are 6 bytes longer, here 35, with the same layout otherwise assumed by the copy
  // test below.
  EXPECT_EQ(GetDocumentRecordSize(doc_, 1), GetDocumentRecordSize(doc_, 0) + 6);
  BYTE* r = AllocRecord(0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(GetCurrentRecordSlice(r, 1), r + 13);
  EXPECT_EQ(GetCurrentRecordSlice(r, 3), r + 23);
  EXPECT_EQ(*GetCurrentRecordSlice(r, 32766), 1);
  EXPECT_EQ(GetCurrentRecordSlice(r, 4), nullptr);
  FreeRecord(r);
}

// Byte 0 is the slice's status and decides how the rest counts. Two slices of status 1 are
// compared byte by byte. Statuses 2 and 3 equal each other whatever follows, so {2, 0, ...} and
// {3, 9, ...} match. Statuses 0, 4 and 255 do not even equal themselves, and 2 does not equal 1.
TEST_F(SmallDocument, SliceComparisons) {
  struct Case {
    BYTE a[5];
    BYTE b[5];
    int equal;
  } cases[] = {
      {{1, 1, 2, 3, 4}, {1, 1, 2, 3, 4}, 1},     {{1, 1, 2, 3, 4}, {1, 1, 2, 3, 5}, 0},
      {{2, 0, 0, 0, 0}, {3, 9, 9, 9, 9}, 1},     {{3, 0, 0, 0, 0}, {2, 0, 0, 0, 0}, 1},
      {{255, 0, 0, 0, 0}, {255, 0, 0, 0, 0}, 0}, {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, 0},
      {{4, 0, 0, 0, 0}, {4, 0, 0, 0, 0}, 0},     {{2, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SlicesEqual(c.a, c.b, 1), c.equal) << int(c.a[0]) << "/" << int(c.b[0]);
}

TEST_F(SmallDocument, CopyingAPanelRecordKeepsTheDestinationsKind) {
  BYTE* panel = AllocRecord(1);
  BYTE* plain = AllocRecord(0);
  const WORD size1 = GetDocumentRecordSize(doc_, 1);
  // Fills everything but the kind byte, so that a copied byte can be told from an untouched one.
  std::memset(panel + 1, 0x5A, size1 - 1u);
  CopyRecordBody(plain, panel, doc_);
  EXPECT_EQ(plain[0], 0);
  // The plain record has 29 bytes and the panel record 35, so only bytes 1 to 28 have a place to
  // go. Byte 0 must stay 0, because the kind determines the size of the record.
  for (WORD i = 1; i < GetDocumentRecordSize(doc_, 0); ++i) EXPECT_EQ(plain[i], 0x5A);
  FreeRecord(panel);
  FreeRecord(plain);
}

// Pool argument 0 gives the copy a pool of its own, which is why it can be freed with TRUE without
// touching the source. Ids are rebuilt from positions in the copy: the first variable, which held
// the id of field 2 of table 1, now carries its own id (32765, 1).
TEST_F(SmallDocument, CopyRenumbersFieldsAndVariables) {
  DocumentData* copy = CopyDocumentData(doc_, 0, TRUE);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->pool, doc_->pool);
  EXPECT_EQ(copy->tableCount, 3);
  EXPECT_STREQ(copy->tables[1].name, "Orders");
  EXPECT_EQ(copy->tables[1].fields[2].fieldId, MakeFieldId(2, 3));
  EXPECT_EQ(copy->tables[1].fields[2].linkedField, MakeFieldId(2, 3));
  EXPECT_EQ(copy->pseudoTable->fields[1].fieldId, MakeFieldId(32766, 2));
  ASSERT_NE(copy->variables, nullptr);
  EXPECT_EQ(copy->variables->entries[0].fieldId, MakeFieldId(32765, 1));
  EXPECT_EQ(copy->variables->entries[1].linkedField, MakeFieldId(32765, 2));
  EXPECT_STREQ(GetTableFileName(&copy->tables[0]), "");
  FreeDocumentData(copy, TRUE);
}

// Lets n allocations pass and fails after them, for n = 0, 1, 2 and so on. A failed copy must
// return null with the live block count back where it was; the first n that the copy survives ends
// the loop.
TEST_F(SmallDocument, CopyThatRunsOutOfMemoryLeavesNothing) {
  for (long n = 0;; ++n) {
    const std::size_t before = MemDebugLiveBlocks();
    MemDebugFailAfter(n);
    DocumentData* copy = CopyDocumentData(doc_, 0, TRUE);
    // Failure is switched off before anything else runs, so that only the copy itself is put under
    // pressure.
    MemDebugFailAfter(-1);
    if (copy) {
      FreeDocumentData(copy, TRUE);
      break;
    }
    EXPECT_EQ(MemDebugLiveBlocks(), before) << "failing allocation " << n;
    // Stops a copy that never succeeds from looping for ever.
    ASSERT_LT(n, 1000);
  }
}

TEST_F(SmallDocument, AddingATableMovesThePseudoSliceAndMakesANewScratchRecord) {
  BYTE* scratch = doc_->scratchRecord;
  const WORD before = doc_->pseudoTable->sliceOffset;
  // The added element has to be zero because SetFields frees a non-null fields pointer, and the
  // new array must be stored in the document before SetTable, which reaches the table through it.
  auto* tables =
      static_cast<TableDescriptor*>(ReallocSubmem(doc_->tables, 4 * sizeof(TableDescriptor), GMEM_ZEROINIT));
  ASSERT_NE(tables, nullptr);
  doc_->tables = tables;
  doc_->tableCount = 4;
  SetTable(4, "Extra", {{"X", 1, 5, 0}});
  doc_->tables[3].sliceLength = 9;
  BYTE* fresh = LayoutRecordSlices();
  EXPECT_NE(fresh, nullptr);
  EXPECT_EQ(fresh, doc_->scratchRecord);
  // The new table takes over the offset the pseudo-table had, although the record also gains a
  // 4-byte position. Slice offsets therefore do not count the positions. The pseudo-table moves on
  // by the new slice's 9 bytes.
  EXPECT_EQ(doc_->tables[3].sliceOffset, before);
  EXPECT_EQ(doc_->pseudoTable->sliceOffset, before + 9);
  (void)scratch;
}

TEST(DocumentRecord, NoTablesPutsThePseudoSliceAtByteOne) {
  DocumentData* d = NewDocumentData("x.vlq", 0);
  ASSERT_NE(d, nullptr);
  d->tableCount = 0;
  CurrentDocumentScope scope(d);
  ASSERT_NE(LayoutRecordSlices(), nullptr);
  // With no tables there are no positions and no table slices: one kind byte plus the
  // pseudo-table's status byte, which then sits at offset 1.
  EXPECT_EQ(GetDocumentRecordSize(d, 0), 2);
  EXPECT_EQ(GetCurrentRecordSlice(d->scratchRecord, 32766), d->scratchRecord + 1);
  EXPECT_EQ(d->scratchRecord[1], 1);
  FreeDocumentData(d, TRUE);
}

TEST(DocumentRecord, NewMarksBothPseudoTablesAndKeepsLongPathsWhole) {
  // The path is 11 + 300 + 10 = 321 characters long, so a fixed buffer of 260 would cut it.
  const std::string path = "/home/user/" + std::string(300, 'd') + "/Sales.vlq";
  DocumentData* d = NewDocumentData(path.c_str(), 0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(path, d->path);
  EXPECT_EQ(d->tableCount, 1);
  for (const TableDescriptor* t : {d->calcTable, d->pseudoTable}) {
    EXPECT_EQ(t->typeId, 0x7F00u);
    EXPECT_EQ(t->openTable, PseudoOpenTable());
    // The field array exists even though the table has no fields yet.
    ASSERT_NE(t->fields, nullptr);
    EXPECT_EQ(t->fieldCount, 0);
  }
  // Default settings: view tabs shown, new fields added to views, no full record lock, download on preview.
  EXPECT_EQ(d->flags, kDocAddNewFieldsToView | kDocDownloadOnPreview);
  const std::string file = "/srv/" + std::string(200, 't') + "/ORDERS.DBF";
  ASSERT_EQ(SetTableFileName(d, &d->tables[0], file.c_str()), 0);
  EXPECT_EQ(file, GetTableFileName(&d->tables[0]));
  FreeDocumentData(d, TRUE);
}

TEST(DocumentRecord, NewThatRunsOutOfMemoryFreesItsPoolButNeverTheCallers) {
  // The pool belongs to the test. A document built in it may use it but must not destroy it,
  // whether creation fails or succeeds.
  const WORD callers = CreateSubmemPool(0, 1024);
  ASSERT_NE(callers, 0);
  for (long n = 0;; ++n) {
    const std::size_t before = MemDebugLiveBlocks();
    MemDebugFailAfter(n);
    DocumentData* d = NewDocumentData("a.vlq", 0);
    MemDebugFailAfter(-1);
    if (d) {
      FreeDocumentData(d, TRUE);
      break;
    }
    EXPECT_EQ(MemDebugLiveBlocks(), before) << "failing allocation " << n;
    ASSERT_LT(n, 1000);
  }
  // The same sweep with a borrowed pool. After each attempt the pool must still be listed with a
  // count of 1, and the finished document is freed with FALSE so that the pool outlives it.
  for (long n = 0;; ++n) {
    MemDebugFailAfter(n);
    DocumentData* d = NewDocumentData("a.vlq", callers);
    MemDebugFailAfter(-1);
    ASSERT_NE(GetSubmemPoolEntry(callers), nullptr);
    EXPECT_EQ(GetSubmemPoolEntry(callers)->poolCount, 1) << "caller's pool destroyed at " << n;
    if (d) {
      FreeDocumentData(d, FALSE);
      break;
    }
    ASSERT_LT(n, 1000);
  }
  DestroySubmemPool(callers);
}

// A freed table is left with every byte zero, its last bytes too, so that it can be used again.
TEST(DocumentRecord, AFreedTableKeepsNoByteOfWhatItWas) {
  TableDescriptor t;
  // Fills the whole struct, padding included, so that any byte the call fails to clear shows up as
  // 0xA5.
  std::memset(&t, 0xA5, sizeof t);
  // The pointers have to be null before the call, as FreeTableDescriptor would otherwise try to
  // free the address made of 0xA5 bytes. The field count stays at 0xA5A5, which does no harm while
  // fields is null.
  t.fileName = nullptr;
  t.connection = nullptr;
  t.openTable = nullptr;
  t.workRecord = nullptr;
  t.fields = nullptr;
  t.lists[0] = t.lists[1] = nullptr;
  t.previousRecord = nullptr;
  FreeTableDescriptor(&t);
  const auto* bytes = reinterpret_cast<const BYTE*>(&t);
  for (std::size_t i = 0; i < sizeof t; ++i) EXPECT_EQ(bytes[i], 0) << "byte " << i;
}

// A document whose pool goes leaves to the pool only the table paths made in it: a path of another
// pool (made there for this document's table, or come with a table moved from the other document, as
// saving a copy does) is freed into its own pool, and a document whose pool stays frees every path,
// and its code blocks with their list.
TEST(DocumentRecord, AFreedDocumentLeavesOnlyPathsOfItsOwnPoolToIt) {
  // Number of blocks allocated in a pool, which shows whether a path was given back to the pool it
  // came from.
  auto blocksOf = [](WORD pool) { return MemPoolCount(GetSubmemPoolEntry(pool)->pool); };
  for (const bool moved : {false, true}) {
    SCOPED_TRACE(moved ? "table moved in from the other document" : "path made in the other pool");
    DocumentData* going = NewDocumentData("/tmp/going.vlq", 0);
    DocumentData* other = NewDocumentData("/tmp/other.vlq", 0);
    ASSERT_NE(going, nullptr);
    ASSERT_NE(other, nullptr);
    const std::size_t before = blocksOf(other->pool);
    if (moved) {
      ASSERT_EQ(SetTableFileName(other, &other->tables[0], "/tmp/other.dbf"), 0);
      // The whole descriptor changes places, so the document about to go now holds a path that
      // lives in the other document's pool.
      std::swap(going->tables[0], other->tables[0]);
    } else {
      ASSERT_EQ(SetTableFileName(other, &going->tables[0], "/tmp/other.dbf"), 0);
    }
    ASSERT_EQ(blocksOf(other->pool), before + 1);
    ASSERT_STREQ(GetTableFileName(&going->tables[0]), "/tmp/other.dbf");
    FreeDocumentData(going, TRUE);
    // The other pool is back to its former count while its document is still alive, so the path
    // was freed singly and not with a pool.
    EXPECT_EQ(blocksOf(other->pool), before);
    FreeDocumentData(other, TRUE);
  }
  const WORD callers = CreateSubmemPool(0, 1024);
  ASSERT_NE(callers, 0);
  DocumentData* d = NewDocumentData("/tmp/kept.vlq", callers);
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(SetTableFileName(d, &d->tables[0], "/tmp/kept.dbf"), 0);
  ASSERT_EQ(SetTableFileName(d, d->calcTable, "/tmp/calc.dbf"), 0);
  // The first byte is the block's length, 6. The two blocks differ only in byte 4, which is enough
  // for each to get a number of its own.
  const BYTE first[] = {6, 0, 0xFF, 0xFF, 1, 0};
  const BYTE second[] = {6, 0, 0xFF, 0xFF, 2, 0};
  ASSERT_EQ(AddDisplayFormat(d, first), 1);
  ASSERT_EQ(AddDisplayFormat(d, second), 2);
  FreeDocumentData(d, FALSE);
  // The pool was empty before the document was made, so a count of 0 shows that the document took
  // back everything it had put there, paths and code blocks included.
  EXPECT_EQ(blocksOf(callers), 0u);
  DestroySubmemPool(callers);
}

// Freeing a field array frees what any of its fields owns, whichever record it is and wherever the
// field stands; the fields that own nothing (most of a table read from a file) are only passed over.
TEST(DocumentRecord, DocdataFreedFieldArrayKeepsNoRecordOfAnyField) {
  DocumentData* d = NewDocumentData("f.vlq", 0);
  ASSERT_NE(d, nullptr);
  auto block = [d](WORD size) { return AllocSubmem(GMEM_ZEROINIT, size, d->pool); };
  // Two linked blocks: the address of the second is copied into the first at the link offset. The
  // second is zero-filled, so its own link is null and ends the chain. Freeing just the head would
  // leave one block alive.
  auto chain = [&block]() {
    void* second = block(16);
    void* first = block(16);
    std::memcpy(static_cast<BYTE*>(first) + kSubmemChainLinkOffset, &second, sizeof second);
    return first;
  };
  auto keys = []() {
    ExprList* list = nullptr;
    // EXPECT is used because ASSERT returns without a value and cannot stand in a lambda that
    // returns a pointer.
    EXPECT_EQ(EXPRCREATES(&list), 0);
    return list;
  };
  struct Case {
    const char* name;
    std::function<void(FieldDescriptor&)> give;
  };
  // Each case gives one field a single kind of owned record, so a leak is reported under the name
  // of the pointer that was missed. The last gives nothing and covers the plain array.
  const std::vector<Case> cases = {
      {"formula", [&](FieldDescriptor& f) { f.formula = static_cast<FormulaRecordHead*>(block(20)); }},
      {"block chain", [&](FieldDescriptor& f) { f.blockChain = chain(); }},
      {"default", [&](FieldDescriptor& f) { f.defaultValue = static_cast<DefaultValueHead*>(block(12)); }},
      {"validation", [&](FieldDescriptor& f) { f.validation = block(14); }},
      {"picture", [&](FieldDescriptor& f) { f.pictureOptions = block(9); }},
      {"initial value", [&](FieldDescriptor& f) { f.initialValue = static_cast<BYTE*>(block(7)); }},
      {"first extra", [&](FieldDescriptor& f) { f.extraOptions[0] = block(5); }},
      {"second extra", [&](FieldDescriptor& f) { f.extraOptions[1] = block(6); }},
      {"key list", [&](FieldDescriptor& f) { f.indexRequest.keyList = keys(); }},
      {"nothing", [](FieldDescriptor&) {}},
  };
  constexpr WORD kFields = 5;
  for (const Case& c : cases) {
    // The owning field is tried at each of the five positions, so a walk that starts late, ends
    // early or stops at the first field owning nothing would leave a block behind.
    for (WORD at = 0; at < kFields; ++at) {
      for (bool throughTable : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(at) + (throughTable ? " in a table" : ""));
        const std::size_t before = MemDebugLiveBlocks();
        auto* fields = static_cast<FieldDescriptor*>(AllocGlobalBlock(kFields * sizeof(FieldDescriptor)));
        ASSERT_NE(fields, nullptr);
        c.give(fields[at]);
        // Holds for the "nothing" case too, because the array itself is a live block.
        EXPECT_GT(MemDebugLiveBlocks(), before);
        if (throughTable) {
          TableDescriptor t{};
          t.fields = fields;
          t.fieldCount = kFields;
          FreeTableDescriptor(&t);
          EXPECT_EQ(t.fields, nullptr);
        } else {
          FreeFieldArray(fields, kFields);
        }
        EXPECT_EQ(MemDebugLiveBlocks(), before);
      }
    }
  }
  FreeDocumentData(d, TRUE);
}

// Views that hold code-block references: each view is a list of numbers its objects hold.
class ViewsWithCodeBlocks : public ::testing::Test, public DocumentParts {
 protected:
  void SetUp() override {
    // Installed before the document is created, and put back in TearDown only after it is freed,
    // so that calls to the parts made during either reach this object.
    old_ = SetDocumentParts(this);
    doc_ = NewDocumentData("c.vlq", 0);
    ASSERT_NE(doc_, nullptr);
    SetCurrentDocument(doc_);
  }
  void TearDown() override {
    SetCurrentDocument(nullptr);
    FreeDocumentData(doc_, TRUE);
    SetDocumentParts(old_);
  }
  // Builds a display format: its length in byte 0, zero in byte 1 and the tag in the rest.
  // Block(3) is 6, 0, 3, 3, 3, 3, so byte 2 tells which block is being looked at.
  static std::vector<BYTE> Block(BYTE tag, WORD length = 6) {
    std::vector<BYTE> b(length, tag);
    b[0] = static_cast<BYTE>(length);
    b[1] = 0;
    return b;
  }
  // What the views' objects are sent (message 73).
  void RenumberViewObjects(HANDLE view, CodeBlockRenumberProc procedure) override {
    // A view handle is its place in views_ counted from 1, which keeps null free for "no view".
    // Each number is replaced by what the procedure returns, as a real view's objects would do.
    for (WORD& number : views_[reinterpret_cast<std::uintptr_t>(view) - 1]) number = procedure(number);
  }
  // The comma expression stores null and then returns 0, so creation is reported as successful
  // without any object to own. The other creators here work the same way.
  int CreateStyleSheet(DocumentData*, RStyleArray** out) override { return *out = nullptr, 0; }
  int CopyStyleSheet(const RStyleArray*, DocumentData*, RStyleArray** out) override {
    return *out = nullptr, 0;
  }
  void DeleteStyleSheet(RStyleArray*) override {}
  int CreateCustomMenus(DocumentData*, CustomMenuList** out) override { return *out = nullptr, 0; }
  void DeleteCustomMenus(DocumentData*) override {}
  int NewMacroArray(WORD, RMacroArray** out) override { return *out = nullptr, 0; }
  void DeleteMacroArray(RMacroArray*) override {}
  int NewRoutingSlip(WORD, RoutingSlip** out) override { return *out = nullptr, 0; }
  void DeleteRoutingSlip(RoutingSlip*) override {}
  int CreateOleDocument(DocumentData*, OleDocumentObject** out) override { return *out = nullptr, 0; }
  void ReleaseDocumentOleObjects(DocumentData*) override {}
  int AttachOleView(DocumentData*, HANDLE) override { return 0; }
  void DetachOleView(DocumentData*, HANDLE) override {}
  void NotifyOleDocSaved(DocumentData*) override {}
  void FreeViewRecord(HANDLE) override {}
  HANDLE CurrentView() override { return current_; }
  void MakeViewCurrent(HANDLE view) override { current_ = view; }
  WORD CurrentMainTable() override { return 1; }
  BOOL ComparesByPosition() override { return FALSE; }
  SavedTableDescriptors* SavedDescriptors() override { return nullptr; }
  BOOL FindFieldPanelInView(DWORD) override { return FALSE; }
  void FreeStoredFinds(DocumentData*) override {}
  void FreeOldMacros(DocumentData*) override {}
  WORD SetFieldFromText(BYTE*, LPCSTR, const FieldDescriptor*, BOOL*) override { return 1; }

  void AddView(std::vector<WORD> numbers) {
    views_.push_back(std::move(numbers));
    // The size after push_back is the new view's handle, while AddDocumentWindow returns an index
    // counted from 0: the first view has handle 1 and index 0.
    ASSERT_EQ(AddDocumentWindow(doc_, reinterpret_cast<HANDLE>(views_.size())),
              static_cast<int>(views_.size() - 1));
  }

  DocumentParts* old_ = nullptr;
  DocumentData* doc_ = nullptr;
  HANDLE current_ = nullptr;
  std::vector<std::vector<WORD>> views_;
};

TEST_F(ViewsWithCodeBlocks, AnEqualDisplayFormatIsReused) {
  const auto a = Block(1), b = Block(2);
  EXPECT_EQ(AddDisplayFormat(doc_, a.data()), 1);
  EXPECT_EQ(AddDisplayFormat(doc_, b.data()), 2);
  EXPECT_EQ(AddDisplayFormat(doc_, a.data()), 1);
  EXPECT_EQ(doc_->codeCount, 2);
}

TEST_F(ViewsWithCodeBlocks, OnlyTheThirdBlockUsedLeavesOneEntryHoldingIt) {
  // The vector is gone at the end of the statement and the block is read later, so the document
  // has to hold its own copy of the bytes.
  for (BYTE tag : {1, 2, 3}) AddDisplayFormat(doc_, Block(tag).data());
  AddView({3, 3});
  // Null means renumber within the current document. Blocks 1 and 2 are used by no view and are
  // dropped, block 3 becomes number 1, and both references in the view follow it.
  RenumberCodeBlocks(nullptr);
  ASSERT_EQ(doc_->codeCount, 1);
  EXPECT_EQ(doc_->codeBlocks[0].block[2], 3);
  EXPECT_EQ(views_[0], (std::vector<WORD>{1, 1}));
}

TEST_F(ViewsWithCodeBlocks, TwoObjectsOnEqualBlocksEndOnOneBlock) {
  AddDisplayFormat(doc_, Block(7).data());
  // A second, equal block, as the document reader may leave it.
  const WORD n = AddDisplayFormat(doc_, Block(8).data());
  // AddDisplayFormat reuses an equal block and so cannot produce a duplicate. A different block is
  // added and its four bytes after the length are then overwritten to match the first.
  std::memset(doc_->codeBlocks[n - 1].block + 2, 7, 4);
  AddView({1});
  AddView({2});
  // A handle that matches neither view, so the last check can tell that renumbering puts back
  // whichever view was current.
  const HANDLE before = reinterpret_cast<HANDLE>(std::uintptr_t{9});
  current_ = before;
  RenumberCodeBlocks(nullptr);
  EXPECT_EQ(doc_->codeCount, 1);
  EXPECT_EQ(views_[0][0], 1);
  EXPECT_EQ(views_[1][0], 1);
  EXPECT_EQ(current_, before);
}

TEST_F(ViewsWithCodeBlocks, RenumberingIntoAnotherDocumentAddsWhatItLacks) {
  DocumentData* target = NewDocumentData("t.vlq", 0);
  ASSERT_NE(target, nullptr);
  AddDisplayFormat(target, Block(5).data());
  AddDisplayFormat(doc_, Block(6).data());
  AddDisplayFormat(doc_, Block(5).data());
  // In the source, 1 is the block tagged 6 and 2 the one tagged 5, which the target already has as
  // its number 1. So 2 becomes 1, while 1 is added to the target as 2. 0 stays 0, and 9, beyond
  // the two blocks, becomes 0.
  AddView({1, 2, 0, 9});
  RenumberCodeBlocks(target);
  EXPECT_EQ(views_[0], (std::vector<WORD>{2, 1, 0, 0}));
  EXPECT_EQ(target->codeCount, 2);
  // The source's list keeps both blocks: with a target given, only the target's list and the
  // views' numbers change.
  EXPECT_EQ(doc_->codeCount, 2);
  FreeDocumentData(target, TRUE);
}

TEST(CallerErrors, BreakInDebugBuilds) {
#ifndef NDEBUG
  DocumentData* d = NewDocumentData("e.vlq", 0);
  ASSERT_NE(d, nullptr);
  // A new document has one table, so id 7 is a caller error. The break has to be on here, which
  // relies on the fixtures restoring the setting they changed. The call dies in a child process,
  // so the document is still there to be freed below.
  EXPECT_DEATH(GetTableDescriptor(d, 7), "caller error");
  FreeDocumentData(d, TRUE);
#else
  GTEST_SKIP() << "release build";
#endif
}

}  // namespace
