// Field indexes on real tables: python3-dbf writes PEOPLE (NAME C(10), AMOUNT N(8,2), NOTES M) and
// python3-dbfread reads back the amounts the index order is checked against. A stand-in driver slot
// serves a table whose record count is unknown and whose index builds can be made to fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/tests/docmemory.h"
#include "datamgr/documents/tests/enginehome.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/engine/driver.h"
#include "datamgr/fields/fieldexpressions.h"
#include "datamgr/fields/fieldpasses.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/fields/joins.h"
#include "datamgr/fields/tests/formulastest.h"
#include "datamgr/finds/findprogress.h"
#include "datamgr/finds/tests/calcfield_testing.h"
#include "datamgr/records/fieldindexes.h"
#include "datamgr/records/sortkeys.h"
#include "expr/velqexpr.h"
#include "utils/memory.h"

namespace {

constexpr WORD kName = 1;
constexpr WORD kAmount = 2;
constexpr WORD kNotes = 3;
// The search mode that returns entries from the front of the index upwards. The batch test also
// uses mode 6, which reads downwards.
constexpr WORD kSearchAllForward = 5;

// What the progress window and the hourglass were asked.
struct Seen {
  int shows = 0;
  int ends = 0;
  // One pair of step count and stage for each announcement, so a test also sees how often one was
  // made.
  std::vector<std::pair<DWORD, WORD>> stages;
  int steps = 0;
  int hourglass = 0;  // on minus off
  // Tells a balanced on and off apart from no call at all, since both leave hourglass at 0.
  int hourglassCalls = 0;
};
Seen g_seen;

BOOL CountShow(WORD) {
  ++g_seen.shows;
  return TRUE;
}
void CountStage(DWORD steps, WORD stage) {
  g_seen.stages.emplace_back(steps, stage);
}
WORD CountStep() {
  ++g_seen.steps;
  // The builds in these tests run to their end with this answer.
  return 0;
}
void CountEnd() {
  ++g_seen.ends;
}
void CountHourglass(BOOL on) {
  g_seen.hourglass += on ? 1 : -1;
  ++g_seen.hourglassCalls;
}
const FindProgressHooks kCounting{&CountShow, &CountStage, &CountStep, &CountEnd};

// The stand-in driver: a record count it does not know, index builds answering as the test says.
struct StandIn {
  std::vector<WORD> modes;  // the option of every Index call
  SHORT failMode = 0;       // an Index call with this option fails (0: none fails)
  bool failAll = false;
};
StandIn g_standIn;

SHORT UnknownCount(OpenTableHead*, DWORD* count, WORD) {
  *count = 0xFFFFFFFF;
  // The call itself succeeds. That the count is unknown shows only in the value, 0xFFFFFFFF, so
  // the caller has to look at it and not just at the status.
  return 0;
}
SHORT StandInIndex(OpenTableHead*, const void*, WORD* index, WORD option, WORD, WORD) {
  // Noted before the answer is chosen, so that refused calls are in the list too.
  g_standIn.modes.push_back(option);
  if (g_standIn.failAll || option == g_standIn.failMode) return kNoSuchIndex;
  *index = 7;
  return 0;
}
SHORT NoIndexes(OpenTableHead* table, BYTE* kinds) {
  // One zero byte for each field: none of them is reported as indexed.
  std::memset(kinds, 0, table->fieldCount);
  return 0;
}

// Gives a test the engine's folder, the formula library, the counting hooks and a document that
// TearDown frees if it is still open.
class FieldIndexes : public EngineHome {
 protected:
  void SetUp() override {
    EngineHome::SetUp();
    ASSERT_NE(formulatest::StartFormulaLibrary(), nullptr);
    g_seen = Seen{};
    g_standIn = StandIn{};
    SetFindProgressHooks(&kCounting);
    SetFindHourglassHook(&CountHourglass);
  }
  void TearDown() override {
    // The hooks outlive a test object, so they are taken off here and do not count for whatever
    // runs next.
    SetFindProgressHooks(nullptr);
    SetFindHourglassHook(nullptr);
    // A test that frees its document itself must set document_ to null, or it would be freed a
    // second time here.
    if (document_) {
      FreeDocumentData(document_, TRUE);
      SetCurrentDocument(nullptr);
    }
    delete[] standInHead_.fieldEntries;
    EngineHome::TearDown();
  }

  // PEOPLE of python3-dbf: record i (from 1) named "P<i>" with an amount that repeats and goes both
  // ways.
  std::string MakeTable(const std::string& file, int records) {
    std::string path = (root_ / file).string();
    // The amount is (i * 37) mod 23 - 9.5. Records 1, 2 and 3 get 14 - 9.5 = 4.5, 5 - 9.5 = -4.5
    // and 19 - 9.5 = 9.5. The remainders start over after 23 records, so a longer table has equal
    // keys, and record order differs from key order.
    const std::string script =
        "/usr/bin/python3 -c \"import dbf,sys\n"
        "t=dbf.Table(sys.argv[1], 'NAME C(10); AMOUNT N(8,2); NOTES M', dbf_type='db3'); "
        "t.open(dbf.READ_WRITE)\n"
        "for i in range(1, int(sys.argv[2]) + 1):\n"
        "  t.append(('P%d' % i, (i * 37) % 23 - 9.5, 'note %d' % i))\n"
        "t.close()\" " +
        path + " " + std::to_string(records);
    EXPECT_EQ(std::system(script.c_str()), 0);
    return path;
  }

  // What python3-dbfread reads of AMOUNT, by record position.
  std::map<DWORD, double> ReadAmounts(const std::string& path) {
    // Python writes lines of position and amount to a file that is read back below, since
    // std::system returns no more than a status. Positions count from 1, like those in the index
    // entries.
    const std::string out = (root_ / "amounts.txt").string();
    const std::string script =
        "/usr/bin/python3 -c \"import dbfread,sys\n"
        "f=open(sys.argv[2], 'w')\n"
        "for i, r in enumerate(dbfread.DBF(sys.argv[1])):\n"
        "  f.write('%d %r\\n' % (i + 1, r['AMOUNT']))\" " +
        path + " " + out;
    EXPECT_EQ(std::system(script.c_str()), 0);
    std::map<DWORD, double> amounts;
    std::ifstream in(out);
    DWORD position = 0;
    double amount = 0;
    while (in >> position >> amount) amounts[position] = amount;
    return amounts;
  }

  // A current document over the files as tables 1, 2, ...
  void OpenDocument(const std::vector<std::string>& paths) {
    document_ = NewDocumentData((root_ / "PEOPLE.VLQ").c_str(), 0);
    ASSERT_NE(document_, nullptr);
    // OpenNamedTable takes an id and no document, so the new document has to be the current one
    // before the loop opens its tables.
    SetCurrentDocument(document_);
    ASSERT_TRUE(vlqtest::SetTableCount(document_, static_cast<WORD>(paths.size())));
    for (std::size_t i = 0; i < paths.size(); ++i) {
      // Table ids count from 1 and the tables are named after them, so formulas can say T1.AMOUNT.
      const auto id = static_cast<WORD>(i + 1);
      const std::string name = "T" + std::to_string(id);
      ASSERT_TRUE(vlqtest::NameTable(document_, id, paths[i], name.c_str(), 0));
      ASSERT_TRUE(vlqtest::OpenNamedTable(id));
    }
  }

  TableDescriptor* Table(WORD id) { return &document_->tables[id - 1]; }
  FieldDescriptor* Field(WORD table, WORD number) {
    return GetFieldDescriptor(document_, MakeFieldId(table, number));
  }

  // The fields the table reports an index for (one byte per field, non-zero when indexed).
  std::vector<BYTE> ReportedIndexes(WORD table) {
    // The bytes are requested for the fields the open table has, with one to spare, and then cut
    // to the document's field count. The byte for a field is at its number less 1.
    std::vector<BYTE> kinds(Table(table)->openTable->fieldCount + 1u, 0);
    EXPECT_EQ(CallGetIndexes(Table(table)->openTable, kinds.data()), 0);
    kinds.resize(Table(table)->fieldCount);
    return kinds;
  }

  // Every position of the index in its order, each entry a position and a key of keyLength bytes.
  std::vector<DWORD> IndexOrder(WORD table, WORD index, WORD keyLength, WORD records) {
    // An entry is a 4-byte position and the key. For 80 records with a 9-byte key this is 80 * 13
    // + 64 = 1104 bytes.
    std::vector<BYTE> buffer(std::size_t{records} * (4u + keyLength) + 64, 0);
    // Goes in as the number of entries wanted and comes back as the number delivered.
    WORD count = records;
    std::vector<BYTE> key(keyLength + 1u, 0);
    EXPECT_EQ(
        CallSearchIdx(Table(table)->openTable, index, key.data(), kSearchAllForward, &count, buffer.data()),
        0);
    std::vector<DWORD> positions;
    for (WORD i = 0; i < count; ++i) {
      const BYTE* e = buffer.data() + std::size_t{i} * (4u + keyLength);
      // The position is stored low byte first.
      positions.push_back(DWORD{e[0]} | DWORD{e[1]} << 8 | DWORD{e[2]} << 16 | DWORD{e[3]} << 24);
    }
    return positions;
  }

  // A calculated field CALC1 over the document, its home table worked out.
  FieldDescriptor* SetCalculatedField(const char* text) {
    calctest::SetOnlyCalculatedField(document_, text);
    FieldDescriptor* field = &document_->calcTable->fields[0];
    // The home table decides where the index is made: it is 0 for a formula such as 2 * 3 that
    // reads no table, and 1 for one that reads T1.
    if (field->formula) field->formula->table = FormulaHomeTable(document_, field->formula);
    return field;
  }

  // A stand-in open table of two fields served by the stand-in driver's slot.
  OpenTableHead* StandInTable() {
    SHORT slot = -1;
    EXPECT_EQ(AllocDriverSlot(&slot), 0);
    DriverEntryTable* entries = GetDriverEntryTable(slot);
    EXPECT_NE(entries, nullptr);
    if (!entries) return nullptr;
    // Three entries of the new slot are set by hand; driverSlot in the head below sends the calls
    // for this table to them.
    entries->entries[kEntryRecordCount] = reinterpret_cast<DriverProc>(&UnknownCount);
    entries->entries[kEntryIndex] = reinterpret_cast<DriverProc>(&StandInIndex);
    entries->entries[kEntryGetIndexes] = reinterpret_cast<DriverProc>(&NoIndexes);
    delete[] standInHead_.fieldEntries;
    standInHead_ = OpenTableHead{};
    standInHead_.driverSlot = slot;
    standInHead_.fieldCount = 2;
    standInHead_.fieldEntries = new BYTE[std::size_t{2} * 51]();
    std::strcpy(standInHead_.path, "STANDIN");
    return &standInHead_;
  }

  DocumentData* document_ = nullptr;
  OpenTableHead standInHead_{};
};

TEST_F(FieldIndexes, ABuildShowsOneStepForEachEightRecordsAndNoneWhenTheCountIsUnknown) {
  struct Case {
    int records;  // -1: the stand-in driver, which does not know its count
    int steps;
    bool progress;
  };
  // 80 records take 80 / 8 = 10 steps and 200 take 25, but 5 records take 5 steps and not 1, so a
  // small table is not divided by eight. An unknown count shows no window.
  const Case cases[] = {{80, 10, true}, {5, 5, true}, {200, 25, true}, {-1, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.records);
    g_seen = Seen{};
    OpenTableHead* table = nullptr;
    if (c.records >= 0) {
      OpenDocument({MakeTable("P" + std::to_string(c.records) + ".DBF", c.records)});
      table = Table(1)->openTable;
    } else {
      OpenDocument({MakeTable("PX.DBF", 3)});
      table = StandInTable();
    }
    IndexRequest request{};
    ASSERT_EQ(RunIndexRequest(table, &request, MakeFieldId(1, kAmount), kIndexWhenNeeded), 0);
    EXPECT_NE(request.indexNumber, 0);
    ASSERT_NE(request.keyList, nullptr);
    EXPECT_EQ(request.keySize, EXPRSIZES(request.keyList));
    EXPECT_EQ(g_seen.shows, c.progress ? 1 : 0);
    EXPECT_EQ(g_seen.ends, c.progress ? 1 : 0);
    if (c.progress) {
      ASSERT_EQ(g_seen.stages.size(), 1u);
      EXPECT_EQ(g_seen.stages[0], (std::pair<DWORD, WORD>{DWORD(c.steps), kStageCreatingIndex}));
    } else {
      EXPECT_TRUE(g_seen.stages.empty());
    }
    EXPECT_EQ(g_seen.steps, c.steps);
    EXPECT_EQ(g_seen.hourglass, 0);
    // Two calls that add up to 0 are one on and one off, and they are expected even where no
    // progress is shown.
    EXPECT_EQ(g_seen.hourglassCalls, 2);
    // The key list left in the request belongs to the caller, who deletes it.
    EXPRDELS(request.keyList);
    FreeDocumentData(document_, TRUE);
    SetCurrentDocument(nullptr);
    // Each case opens a document of its own; with the pointer cleared, TearDown does not free the
    // last one again.
    document_ = nullptr;
  }
}

TEST_F(FieldIndexes, AKeptIndexShowsNoProgressAndARequestWithoutKeyOrFieldIsRefused) {
  OpenDocument({MakeTable("PEOPLE.DBF", 80)});
  IndexRequest request{};
  // A table of 80 records took ten steps in the test above. Here the mode is another one, and the
  // window must stay closed for the same number of records.
  ASSERT_EQ(RunIndexRequest(Table(1)->openTable, &request, MakeFieldId(1, kName), kIndexDefaultSort), 0);
  EXPECT_NE(request.indexNumber, 0);
  EXPECT_EQ(g_seen.shows, 0);
  EXPECT_EQ(g_seen.steps, 0);
  EXPRDELS(request.keyList);

  // Both ways of naming no field are tried, on a request that brings no key list either.
  for (DWORD none : {DWORD{0}, kNoField}) {
    IndexRequest empty{nullptr, 0, 9};
    EXPECT_EQ(RunIndexRequest(Table(1)->openTable, &empty, none, kIndexWhenNeeded), kIndexKeyMissing);
    EXPECT_EQ(empty.keyList, nullptr);
  }
  // A field that does not compile makes no key.
  IndexRequest unknown{};
  EXPECT_EQ(RunIndexRequest(Table(1)->openTable, &unknown, MakeFieldId(1, 99), kIndexWhenNeeded),
            kIndexKeyMissing);
  EXPECT_EQ(unknown.keyList, nullptr);
}

TEST_F(FieldIndexes, ABuiltIndexServesTheTablesSearchesInKeyOrder) {
  const std::string path = MakeTable("PEOPLE.DBF", 80);
  OpenDocument({path});
  FieldDescriptor* amount = Field(1, kAmount);
  ASSERT_EQ(BuildFieldIndex(&amount->indexRequest, MakeFieldId(1, kAmount), kNoField, kIndexWhenNeeded), 0);
  EXPECT_NE(amount->marks & kMarkIndexBuilt, 0);
  ASSERT_NE(amount->indexRequest.indexNumber, 0);
  // AMOUNT gives a key of nine bytes, so the entries read here lie 13 bytes apart.
  const std::vector<DWORD> order = IndexOrder(1, amount->indexRequest.indexNumber, 9, 80);
  const std::map<DWORD, double> amounts = ReadAmounts(path);
  ASSERT_EQ(order.size(), 80u);
  ASSERT_EQ(amounts.size(), 80u);
  for (size_t i = 1; i < order.size(); ++i) {
    ASSERT_TRUE(amounts.count(order[i - 1]) && amounts.count(order[i])) << i;
    // Equal amounts may stand in either order, so only a fall in value is an error.
    EXPECT_LE(amounts.at(order[i - 1]), amounts.at(order[i]))
        << "positions " << order[i - 1] << ", " << order[i];
  }
  // Sorted, the positions must be exactly 1 to 80. This shows that no record is missing or listed
  // twice, which the order check alone would let through.
  std::vector<DWORD> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  for (DWORD p = 1; p <= 80; ++p) EXPECT_EQ(sorted[p - 1], p);
}

TEST_F(FieldIndexes, ABuiltIndexIsReadInBatchesEachWayWithoutLosingEqualKeys) {
  const std::string path = MakeTable("PEOPLE.DBF", 200);
  OpenDocument({path});
  FieldDescriptor* amount = Field(1, kAmount);
  ASSERT_EQ(BuildFieldIndex(&amount->indexRequest, MakeFieldId(1, kAmount), kNoField, kIndexWhenNeeded), 0);
  const WORD index = amount->indexRequest.indexNumber;
  constexpr WORD kKey = 9;
  constexpr WORD kEntry = 4 + kKey;
  const std::map<DWORD, double> amounts = ReadAmounts(path);
  // Mode 5 must give rising amounts and mode 6 falling ones.
  for (WORD mode : {WORD{5}, WORD{6}}) {
    SCOPED_TRACE(mode);
    // Batches of 7 break the runs of equal amounts (23 values over 200 records).
    std::vector<DWORD> order;
    std::vector<BYTE> batch(std::size_t{7} * kEntry);
    std::vector<BYTE> key(kKey + 1, 0);
    WORD count = 7;
    ASSERT_EQ(CallSearchIdx(Table(1)->openTable, index, key.data(), mode, &count, batch.data()), 0);
    // The bound on the size ends the loop if the search keeps returning the same entries; the size
    // check after the loop then fails instead of the test hanging.
    while (count > 0 && order.size() <= 200) {
      for (WORD i = 0; i < count; ++i) {
        DWORD p = 0;
        std::memcpy(&p, &batch[std::size_t{i} * kEntry], 4);
        order.push_back(p);
      }
      // The last entry is copied out because the next call reads its starting key while it writes
      // new entries into the same batch buffer.
      const std::vector<BYTE> last(batch.begin() + std::ptrdiff_t{count - 1} * kEntry,
                                   batch.begin() + std::ptrdiff_t{count} * kEntry);
      // Key and position together say where to go on. With 200 records over 23 values an amount
      // occurs 8 or 9 times, more than a batch of 7 holds, so the key alone could not tell which
      // of its records came last.
      DWORD position = 0;
      std::memcpy(&position, last.data(), 4);
      count = 7;
      const SHORT status = CallSearchNextIdx(Table(1)->openTable, index, key.data(), last.data() + 4,
                                             &position, mode, &count, batch.data());
      // An error ends the reading, and the size check below judges what was gathered by then.
      if (status != 0) break;
    }
    ASSERT_EQ(order.size(), 200u);
    for (size_t i = 1; i < order.size(); ++i) {
      if (mode == 5) {
        EXPECT_LE(amounts.at(order[i - 1]), amounts.at(order[i])) << i;
      } else {
        EXPECT_GE(amounts.at(order[i - 1]), amounts.at(order[i])) << i;
      }
    }
    // 200 positions without two alike mean that no record was read twice where two batches meet.
    std::vector<DWORD> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  }
}

TEST_F(FieldIndexes, FieldsThatCannotBeIndexedGiveMinusOneAndKeepTheirMarks) {
  // Unknown ids are a caller's fault the accessors report.
  const BOOL oldBreak = SetCallerErrorBreak(FALSE);
  OpenDocument({MakeTable("PEOPLE.DBF", 5)});
  // A calculated field over no table has no home table to hold its index.
  FieldDescriptor* loose = SetCalculatedField("2 * 3");
  ASSERT_EQ(loose->formula->table, 0);
  // A memo field, a field number the table does not have, a calculated field without a home table,
  // and no field at all.
  const DWORD cases[] = {MakeFieldId(1, kNotes), MakeFieldId(1, 40), MakeFieldId(kCalcTableId, 1), kNoField};
  for (DWORD id : cases) {
    SCOPED_TRACE(id);
    IndexRequest request{};
    // Two of the ids have no descriptor, so the marks can be compared only where there is a field.
    FieldDescriptor* f = GetFieldDescriptor(document_, id);
    const WORD marks = f ? f->marks : 0;
    EXPECT_EQ(BuildFieldIndex(&request, id, kNoField, kIndexWhenNeeded), -1);
    EXPECT_EQ(request.indexNumber, 0);
    EXPECT_EQ(request.keyList, nullptr);
    if (f) {
      EXPECT_EQ(f->marks, marks);
    }
  }
  SetCallerErrorBreak(oldBreak);
}

TEST_F(FieldIndexes, AFailedBuildIsTriedOnceMoreInTheKeptModeAndAFailureClearsTheNumber) {
  OpenDocument({MakeTable("PEOPLE.DBF", 5)});
  // The engine's table is kept aside and put back at the end, so that the document is freed with
  // the table it opened.
  OpenTableHead* engine = Table(1)->openTable;
  Table(1)->openTable = StandInTable();
  FieldDescriptor* name = Field(1, kName);
  g_standIn.failMode = kIndexWhenNeeded;
  EXPECT_EQ(BuildFieldIndex(&name->indexRequest, MakeFieldId(1, kName), kNoField, kIndexWhenNeeded), 0);
  EXPECT_EQ(g_standIn.modes, (std::vector<WORD>{kIndexWhenNeeded, kIndexDefaultSort}));
  EXPECT_EQ(name->indexRequest.indexNumber, 7);
  EXPECT_NE(name->marks & kMarkIndexBuilt, 0);

  FieldDescriptor* amount = Field(1, kAmount);
  g_standIn = StandIn{};
  g_standIn.failAll = true;
  // An old number is planted to show that a failure clears it; left in place, the field would go
  // on naming an index it does not have.
  amount->indexRequest.indexNumber = 3;
  EXPECT_EQ(BuildFieldIndex(&amount->indexRequest, MakeFieldId(1, kAmount), kNoField, kIndexWhenNeeded),
            kNoSuchIndex);
  EXPECT_EQ(amount->indexRequest.indexNumber, 0);
  EXPECT_EQ(amount->marks & kMarkIndexBuilt, 0);
  // Both modes were tried before the build gave up.
  EXPECT_EQ(g_standIn.modes.size(), 2u);
  Table(1)->openTable = engine;
}

TEST_F(FieldIndexes, RemovingAUniqueRuleDeletesTheIndexAtTheNextUpdate) {
  OpenDocument({MakeTable("PEOPLE.DBF", 30)});
  FieldDescriptor* name = Field(1, kName);
  // The unique rule is the need for which the update builds the index.
  name->marks |= kMarkUnique;
  ASSERT_EQ(UpdateFieldIndexes(Table(1), 1), 1);
  EXPECT_NE(name->indexRequest.indexNumber, 0);
  EXPECT_NE(name->marks & kMarkIndexed, 0);
  EXPECT_NE(ReportedIndexes(1)[kName - 1], 0);
  EXPECT_EQ(ReportedIndexes(1)[kAmount - 1], 0);

  // Without the changed mark the table's index stays and is taken up again.
  name->marks &= static_cast<WORD>(~kMarkUnique);
  ASSERT_EQ(UpdateFieldIndexes(Table(1), 1), 1);
  EXPECT_NE(name->indexRequest.indexNumber, 0);
  EXPECT_NE(ReportedIndexes(1)[kName - 1], 0);

  // The changed mark is what lets the update drop an index nothing needs any more. The update then
  // clears the mark, along with the number and the key list.
  name->marks |= kMarkValueChanged;
  ASSERT_EQ(UpdateFieldIndexes(Table(1), 1), 1);
  EXPECT_EQ(name->indexRequest.indexNumber, 0);
  EXPECT_EQ(name->indexRequest.keyList, nullptr);
  EXPECT_EQ(name->marks & (kMarkIndexed | kMarkValueChanged | kMarkTreatedIndexed), 0);
  EXPECT_EQ(ReportedIndexes(1)[kName - 1], 0);
}

TEST_F(FieldIndexes, EachNeedOfAFieldGetsItAnIndexAndOnlyRequiredOnesFailTheUpdate) {
  struct Case {
    WORD marks;
    WORD options;
    bool required;
  };
  // Each need is tried on its own. When the index cannot be built, the first four make the update
  // answer 0, whereas a field that is merely treated as indexed goes without and the update still
  // answers 1.
  const Case cases[] = {
      {kMarkUnique, 0, true},          {kMarkLookupField, 0, true},
      {kMarkIndexBuilt, 0, true},      {0, kOptionSingleFieldJoin, true},
      {kMarkTreatedIndexed, 0, false},
  };
  OpenDocument({MakeTable("PEOPLE.DBF", 12)});
  OpenTableHead* engine = Table(1)->openTable;
  for (const Case& c : cases) {
    // The options are shifted above the marks, so that one number in the trace tells which case
    // failed.
    SCOPED_TRACE(c.marks | c.options << 16);
    FieldDescriptor* amount = Field(1, kAmount);
    amount->marks = c.marks;
    amount->options = c.options;
    Table(1)->openTable = engine;
    ASSERT_EQ(UpdateFieldIndexes(Table(1), 1), 1);
    EXPECT_NE(amount->indexRequest.indexNumber, 0);
    EXPECT_NE(amount->marks & kMarkIndexed, 0);
    // Once there is a real index, the treated mark gives way to kMarkIndexed.
    EXPECT_EQ(amount->marks & kMarkTreatedIndexed, 0);

    // The same need on a table whose driver cannot build it.
    amount->marks = c.marks;
    g_standIn = StandIn{};
    g_standIn.failAll = true;
    // The same field is now asked for an index on a table whose driver refuses both modes.
    Table(1)->openTable = StandInTable();
    EXPECT_EQ(UpdateFieldIndexes(Table(1), 1), c.required ? 0 : 1);
    EXPECT_EQ(amount->indexRequest.indexNumber, 0);
    if (!c.required) {
      EXPECT_EQ(amount->marks & kMarkIndexed, 0);
    }
    // Back on the engine the need is met again; once it goes, the changed field loses the index and
    // its key list.
    Table(1)->openTable = engine;
    amount->marks = c.marks;
    ASSERT_EQ(UpdateFieldIndexes(Table(1), 1), 1);
    ASSERT_NE(amount->indexRequest.indexNumber, 0);
    // With the changed mark alone no need is left, so the index goes and the marks end at 0.
    amount->marks = kMarkValueChanged;
    amount->options = 0;
    ASSERT_EQ(UpdateFieldIndexes(Table(1), 1), 1);
    EXPECT_EQ(amount->indexRequest.keyList, nullptr);
    EXPECT_EQ(amount->marks, 0);
    EXPECT_EQ(ReportedIndexes(1)[kAmount - 1], 0);
  }
}

TEST_F(FieldIndexes, ACalculatedFieldThatIsTheOnlyKeyOfAJoinIsIndexedInItsHomeTable) {
  const std::string people = MakeTable("PEOPLE.DBF", 40);
  OpenDocument({people, MakeTable("OTHERS.DBF", 4)});
  FieldDescriptor* calc = SetCalculatedField("T1.AMOUNT * 2");
  ASSERT_EQ(calc->formula->table, 1);
  ASSERT_NE(vlqtest::AddJoin(document_, 1, 2, {{MakeFieldId(kCalcTableId, 1), MakeFieldId(2, kAmount)}}),
            nullptr);
  // Has to run before the update: it sets kOptionSingleFieldJoin on the calculated field, and that
  // option is the need the index is built for.
  RemapJoinPass(document_, 2);
  // The join's marking pass marks the calculated key, and through its formula the field it reads.
  EXPECT_NE(calc->options & kOptionSingleFieldJoin, 0);
  EXPECT_NE(Field(1, kAmount)->marks & kMarkJoinField, 0);
  EXPECT_EQ(Field(1, kName)->marks & kMarkJoinField, 0);

  // Calculated fields sit in a table of their own, so the update is called for that table although
  // the index is made in T1.
  ASSERT_EQ(UpdateFieldIndexes(document_->calcTable, kCalcTableId), 1);
  ASSERT_NE(calc->indexRequest.indexNumber, 0);
  ASSERT_NE(calc->indexRequest.keyList, nullptr);
  // An expression index: the table reports no field index for it.
  EXPECT_EQ(ReportedIndexes(1)[kAmount - 1], 0);
  // The key length comes from the request, as the key is that of the expression and not of a field
  // of T1.
  const std::vector<DWORD> order =
      IndexOrder(1, calc->indexRequest.indexNumber, calc->indexRequest.keySize, 40);
  // Doubling keeps the order, so the amounts themselves must rise along an index on twice the
  // amount.
  const std::map<DWORD, double> amounts = ReadAmounts(people);
  ASSERT_EQ(order.size(), 40u);
  for (size_t i = 1; i < order.size(); ++i) EXPECT_LE(amounts.at(order[i - 1]), amounts.at(order[i])) << i;
}

TEST_F(FieldIndexes, TheDocumentsKeysGiveEachSideOfALongerJoinItsIndex) {
  OpenDocument({MakeTable("PEOPLE.DBF", 20), MakeTable("OTHERS.DBF", 8)});
  JoinRecord* two = vlqtest::AddJoin(
      document_, 1, 2,
      {{MakeFieldId(1, kName), MakeFieldId(2, kName)}, {MakeFieldId(1, kAmount), MakeFieldId(2, kAmount)}});
  JoinRecord* one = vlqtest::AddJoin(document_, 2, 1, {{MakeFieldId(2, kName), MakeFieldId(1, kName)}});
  ASSERT_NE(two, nullptr);
  ASSERT_NE(one, nullptr);
  Field(1, kAmount)->marks |= kMarkUnique;
  ASSERT_EQ(PrepareDocumentKeys(document_), 1);
  // Both sides of the join on two fields get a list and an index over the pair, which no index of
  // a single field could serve.
  for (const JoinSide& side : two->sides) {
    ASSERT_NE(side.keyList, nullptr);
    EXPECT_EQ(side.keySize, EXPRSIZES(static_cast<ExprList*>(side.keyList)));
    EXPECT_NE(side.keyIndex, 0);
  }
  // The join on one field is left without key lists on its sides.
  for (const JoinSide& side : one->sides) EXPECT_EQ(side.keyList, nullptr);
  EXPECT_NE(Field(1, kAmount)->indexRequest.indexNumber, 0);
  // AMOUNT is indexed for its unique mark. NAME, which just takes part in the joins here, gets no
  // key list on the field.
  EXPECT_EQ(Field(1, kName)->indexRequest.keyList, nullptr);
}

TEST_F(FieldIndexes, ACopyOfTheDocumentHoldsNoIndexOfItsOwnAndFreesNothingOfTheOriginal) {
  OpenDocument({MakeTable("PEOPLE.DBF", 6)});
  FieldDescriptor* name = Field(1, kName);
  name->marks |= kMarkUnique;
  ASSERT_EQ(UpdateFieldIndexes(Table(1), 1), 1);
  ASSERT_NE(name->indexRequest.keyList, nullptr);
  DocumentData* copy = CopyDocumentData(document_, 0, TRUE);
  ASSERT_NE(copy, nullptr);
  const FieldDescriptor& copied = copy->tables[0].fields[kName - 1];
  // The copy keeps the unique rule but neither number nor key list. The list so has one owner, and
  // freeing the copy cannot free it under the original.
  EXPECT_EQ(copied.indexRequest.keyList, nullptr);
  EXPECT_EQ(copied.indexRequest.indexNumber, 0);
  EXPECT_NE(copied.marks & kMarkUnique, 0);
  FreeDocumentData(copy, TRUE);
  SetCurrentDocument(document_);
  // The original's list is whole: the index is found again through it.
  ASSERT_EQ(UpdateFieldIndexes(Table(1), 1), 1);
  EXPECT_NE(name->indexRequest.indexNumber, 0);
}

}  // namespace
