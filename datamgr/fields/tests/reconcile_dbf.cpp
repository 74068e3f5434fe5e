// Reconciling a document whose table file changed behind its back: dBASE files written here byte by
// byte in the dBASE III layout, opened through the engine, rewritten with another structure and
// reconciled, the field-mapping dialog answered by a test double.
#include "datamgr/fields/reconcile.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "datamgr/builtin/tests/tablework_fixture.h"
#include "datamgr/documents/documentparts.h"
#include "datamgr/documents/opendocumenttable.h"
#include "datamgr/documents/tests/enginehome.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/engine/driver.h"
#include "datamgr/fields/matchtables.h"
#include "datamgr/fields/tests/fieldstest.h"
#include "heap.h"
#include "kernel.h"
#include "testing/outsidetools.h"

using namespace fieldtest;
namespace fs = std::filesystem;

namespace {

// One field of a test table. WriteDbf turns it into a 32-byte header descriptor, and length also
// adds to the record's size, so a changed list gives the file another structure under the same
// document.
struct DbfField {
  const char* name;
  char type;
  BYTE length;
  BYTE decimals;
};

// A dBASE III table of the fields and one record of blanks.
void WriteDbf(const fs::path& path, const std::vector<DbfField>& fields) {
  // Starts at 1 for the deletion mark that precedes the fields in a record: kStored gives 1 + 20 +
  // 5 + 10 = 36.
  WORD recordLength = 1;
  for (const DbfField& f : fields) recordLength = static_cast<WORD>(recordLength + f.length);
  // A 32-byte file header, 32 bytes per field and the closing 0x0D: three fields give 32 * 4 + 1 =
  // 129.
  const auto headerLength = static_cast<WORD>(32 * (fields.size() + 1) + 1);
  std::vector<BYTE> bytes(32, 0);
  // The version byte of a dBASE III table without a memo file. Bytes 1 to 3 are the date of the
  // last update, the year counted from 1900, and byte 4 is the low byte of the record count.
  bytes[0] = 0x03;
  bytes[1] = 126;
  bytes[2] = 12;
  bytes[3] = 27;
  bytes[4] = 1;
  // Both lengths are stored low byte first, whatever the byte order of the machine running the
  // test.
  bytes[8] = static_cast<BYTE>(headerLength);
  bytes[9] = static_cast<BYTE>(headerLength >> 8);
  bytes[10] = static_cast<BYTE>(recordLength);
  bytes[11] = static_cast<BYTE>(recordLength >> 8);
  for (const DbfField& f : fields) {
    std::vector<BYTE> d(32, 0);
    // The name has 11 bytes including its terminating zero, so a name over ten characters is cut.
    // The rest stays zero from the vector's fill.
    std::snprintf(reinterpret_cast<char*>(d.data()), 11, "%s", f.name);
    d[11] = static_cast<BYTE>(f.type);
    d[16] = f.length;
    d[17] = f.decimals;
    bytes.insert(bytes.end(), d.begin(), d.end());
  }
  // Ends the descriptors. The blank pushed next is the record's deletion mark, meaning not
  // deleted, so recordLength - 1 blanks are left for the fields.
  bytes.push_back(0x0D);
  bytes.push_back(' ');
  bytes.insert(bytes.end(), recordLength - 1u, ' ');
  // The end-of-file mark after the last record.
  bytes.push_back(0x1A);
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

enum class Answer { kCancel, kConfirm, kMapThirdField, kMapThirdToFirst };
Answer g_answer = Answer::kCancel;
int g_asked = 0;

// Answers as g_answer says and counts its calls in g_asked, so a test can tell whether the dialog
// came up. Zero means cancelled, and the reconcile then gives up with the old definitions in
// place.
int MappingDouble(DocumentData*, FieldMatchEntry* map, WORD count) {
  ++g_asked;
  if (g_answer == Answer::kCancel) return 0;
  for (WORD i = 0; i < count; ++i) {
    // second holds the document's old field and first the file's field it maps to. Old field 3 is
    // CITY in kStored.
    if (map[i].second != MakeFieldId(1, 3)) continue;
    if (g_answer == Answer::kMapThirdToFirst) map[i].first = MakeFieldId(1, 1);
    // Without this flag the old field counts as gone: after kConfirm, references to a renamed CITY
    // become kNoField.
    if (g_answer != Answer::kConfirm) map[i].flags |= kFieldMapMatched;
  }
  return 1;
}

// Holds a one-table document over T.DBF in a folder of its own. The usual order is OpenDocument,
// Restructure, ReconcileDocumentTables, CloseTable; a loop must close the table before its next
// pass writes the file again.
class ReconcileDbf : public FieldsTest {
 protected:
  void SetUp() override {
    FieldsTest::SetUp();
    ASSERT_TRUE(folder_.Create());
    root_ = folder_.root;
    // The mapping procedure is shared by the whole process, so the one replaced here is kept and
    // put back in TearDown.
    previousMapping_ = SetFieldMappingProc(&MappingDouble);
    g_asked = 0;
  }
  void TearDown() override {
    SetFieldMappingProc(previousMapping_);
    FieldsTest::TearDown();
    folder_.Remove();
  }
  // The document over T.DBF of the fields, with a calculated field over QTY and CITY.
  void OpenDocument(const std::vector<DbfField>& fields) {
    // Kept in a member because Restructure must write to the very path the document's table is
    // named by.
    path_ = root_ / "T.DBF";
    WriteDbf(path_, fields);
    ASSERT_TRUE(vlqtest::SetTableCount(doc_, 1));
    ASSERT_TRUE(vlqtest::NameTable(doc_, 1, path_.string(), "T", 0));
    ASSERT_TRUE(vlqtest::OpenNamedTable(1));
    CalculatedFields({{MakeFieldId(1, 2), MakeFieldId(1, 3)}});
  }
  // The file restructured behind the document's back, and the table opened again.
  void Restructure(const std::vector<DbfField>& fields) {
    // The table is closed before its file is overwritten. Opening it again leaves the document's
    // field definitions as they were, and that mismatch is what the reconcile has to resolve.
    CloseTable();
    WriteDbf(path_, fields);
    ASSERT_EQ(OpenDocumentTable(1, nullptr, FALSE, 0, FALSE), 0);
  }
  void CloseTable() {
    CallCloseTable(doc_->tables[0].openTable);
    // Cleared so that the descriptor does not keep a pointer to a closed table.
    doc_->tables[0].openTable = nullptr;
  }
  // A blank follows each name, the last one too, so the expected strings end in a blank.
  std::string Names() const {
    std::string out;
    const TableDescriptor& t = doc_->tables[0];
    for (WORD n = 0; n < t.fieldCount; ++n) out += std::string(t.fields[n].name) + " ";
    return out;
  }
  // The ids come in formula order, QTY's before CITY's, whatever the order of the fields in the
  // table.
  std::vector<DWORD> CalcReferences() { return ReferencedIds(Code(doc_->calcTable->fields[0].formula)); }

  ProgramFolder folder_;
  fs::path root_;
  fs::path path_;
  FieldMappingProc previousMapping_ = nullptr;
};

// The structure the document starts from: NAME, QTY and CITY are fields 1, 2 and 3 of table 1.
const std::vector<DbfField> kStored = {{"NAME", 'C', 20, 0}, {"QTY", 'N', 5, 0}, {"CITY", 'C', 10, 0}};

struct ReconcileCase {
  const char* what;
  std::vector<DbfField> file;
  Answer answer;
  // Compared merely as zero or not zero.
  int result;
  int asked;
  std::string names;
  std::vector<DWORD> references;  // of the calculated field over QTY and CITY
};

TEST_F(ReconcileDbf, TheDocumentFollowsItsFile) {
  // The dialog is expected once an old name is missing from the file. In the first three cases all
  // names are found, so kCancel there would show up as a failed reconcile if the dialog were
  // asked. Reordered, QTY moves from 2 to 3 and CITY from 3 to 1, hence references {3, 1}; with
  // QTY removed they are {none, 2}.
  const std::vector<ReconcileCase> cases = {
      {"reordered only",
       {{"CITY", 'C', 10, 0}, {"NAME", 'C', 20, 0}, {"QTY", 'N', 5, 0}},
       Answer::kCancel,
       1,
       0,
       "CITY NAME QTY ",
       {MakeFieldId(1, 3), MakeFieldId(1, 1)}},
      {"a field added",
       {{"NAME", 'C', 20, 0}, {"QTY", 'N', 5, 0}, {"CITY", 'C', 10, 0}, {"EXTRA", 'L', 1, 0}},
       Answer::kCancel,
       1,
       0,
       "NAME QTY CITY EXTRA ",
       {MakeFieldId(1, 2), MakeFieldId(1, 3)}},
      {"a width changed",
       {{"NAME", 'C', 20, 0}, {"QTY", 'N', 5, 0}, {"CITY", 'C', 15, 0}},
       Answer::kCancel,
       1,
       0,
       "NAME QTY CITY ",
       {MakeFieldId(1, 2), MakeFieldId(1, 3)}},
      {"renamed, the mapping cancelled",
       {{"NAME", 'C', 20, 0}, {"QTY", 'N', 5, 0}, {"TOWN", 'C', 10, 0}},
       Answer::kCancel,
       0,
       1,
       "NAME QTY CITY ",
       {MakeFieldId(1, 2), MakeFieldId(1, 3)}},
      {"renamed and mapped",
       {{"NAME", 'C', 20, 0}, {"QTY", 'N', 5, 0}, {"TOWN", 'C', 10, 0}},
       Answer::kMapThirdField,
       1,
       1,
       "NAME QTY TOWN ",
       {MakeFieldId(1, 2), MakeFieldId(1, 3)}},
      {"renamed, not mapped",
       {{"NAME", 'C', 20, 0}, {"QTY", 'N', 5, 0}, {"TOWN", 'C', 10, 0}},
       Answer::kConfirm,
       1,
       1,
       "NAME QTY TOWN ",
       {MakeFieldId(1, 2), kNoField}},
      {"a field removed",
       {{"NAME", 'C', 20, 0}, {"CITY", 'C', 10, 0}},
       Answer::kConfirm,
       1,
       1,
       "NAME CITY ",
       {kNoField, MakeFieldId(1, 2)}},
  };
  for (const ReconcileCase& c : cases) {
    SCOPED_TRACE(c.what);
    OpenDocument(kStored);
    Restructure(c.file);
    g_answer = c.answer;
    // SetUp clears the counter once per test, not per case.
    g_asked = 0;
    EXPECT_EQ(ReconcileDocumentTables(doc_) != 0, c.result != 0);
    EXPECT_EQ(g_asked, c.asked);
    EXPECT_EQ(Names(), c.names);
    EXPECT_EQ(CalcReferences(), c.references);
    const TableDescriptor& t = doc_->tables[0];
    // Ids follow position: the field at index n has number n + 1, whether the reconcile went
    // through or was cancelled.
    for (WORD n = 0; n < t.fieldCount; ++n) EXPECT_EQ(t.fields[n].fieldId, MakeFieldId(1, n + 1));
    CloseTable();
  }
}

// The previous record's values, held while the table's file changed under the open document: each
// follows its field, converted to the new type; a value the new field would change stays blank.
struct PreviousCase {
  const char* what;
  std::vector<DbfField> file;
  std::string expected;  // NAME|QTY|CITY|EXTRA of the previous record, blank as ""
};

TEST_F(ReconcileDbf, PreviousRecordValuesFollowTheirFields) {
  // A minus sign stands for a field the table lacks, nothing for a blank value. "Leeds" just fits
  // a width of 5 but not 4, and "Ada" does not fit 2: such texts go blank instead of being cut
  // short.
  const std::vector<PreviousCase> cases = {
      {"unchanged", kStored, "Ada|3|Leeds|-"},
      {"reordered", {{"CITY", 'C', 10, 0}, {"QTY", 'N', 5, 0}, {"NAME", 'C', 20, 0}}, "Ada|3|Leeds|-"},
      {"widths changed, a field added",
       {{"NAME", 'C', 30, 0}, {"QTY", 'N', 8, 2}, {"CITY", 'C', 5, 0}, {"EXTRA", 'L', 1, 0}},
       "Ada|3|Leeds|"},
      {"a text cut", {{"NAME", 'C', 2, 0}, {"QTY", 'N', 5, 0}, {"CITY", 'C', 4, 0}}, "|3||-"},
      {"a narrower number that holds the value",
       {{"NAME", 'C', 20, 0}, {"QTY", 'N', 1, 0}, {"CITY", 'C', 10, 0}},
       "Ada|3|Leeds|-"},
  };
  for (const PreviousCase& c : cases) {
    SCOPED_TRACE(c.what);
    OpenDocument(kStored);
    TableDescriptor& t = doc_->tables[0];
    SetPreviousValues(t, {"Ada", "3", "Leeds"});
    // The file changes while the document keeps its fields and their record layout.
    CloseTable();
    WriteDbf(path_, c.file);
    BYTE options[12] = {};
    // Opened through the driver, which is handed the table pointer but not the descriptor, so the
    // previous record stays laid out for the old fields until the reconcile converts it.
    ASSERT_EQ(OpenTableThroughDriver(t.typeIndex, 0, path_.c_str(), &t.openTable, options), 0);
    g_answer = Answer::kConfirm;
    ASSERT_NE(ReconcileDocumentTables(doc_), 0);
    std::string shown;
    for (const char* name : {"NAME", "QTY", "CITY", "EXTRA"}) {
      const FieldDescriptor* f = nullptr;
      for (WORD n = 0; n < t.fieldCount; ++n)
        if (std::string(t.fields[n].name) == name) f = &t.fields[n];
      // The test on the name is needed because a blank NAME leaves shown empty, yet QTY still
      // needs its separator: the cut text gives "|3||-".
      if (!shown.empty() || name != std::string("NAME")) shown += "|";
      if (!f) {
        shown += "-";
        continue;
      }
      const BYTE* slot = t.previousRecord + f->valueOffset;
      // The first byte of a slot holds flags, 0x80 meaning blank; the value starts one byte later.
      if (slot[0] & 0x80) continue;
      if (f->type == 0) {
        double number = 0;
        // Copied out because the number need not be aligned inside the record.
        std::memcpy(&number, slot + 1, sizeof number);
        shown += std::to_string(static_cast<int>(number));
      } else {
        shown += reinterpret_cast<const char*>(slot + 1);
      }
    }
    EXPECT_EQ(shown, c.expected);
    CloseTable();
  }
}

TEST_F(ReconcileDbf, OutOfMemoryBeforeTheSwapKeepsTheOldDefinitions) {
  // Lets one more allocation succeed on each pass and ends at the first reconcile that reports
  // success, so the number of allocations need not be known.
  for (long n = 0;; ++n) {
    SCOPED_TRACE(testing::Message() << "failing after " << n);
    OpenDocument(kStored);
    Restructure({{"CITY", 'C', 10, 0}, {"NAME", 'C', 20, 0}, {"QTY", 'N', 5, 0}});
    int result = 0;
    {
      // The inner block ends the guard right after the reconcile, so the checks, CloseTable and
      // the next OpenDocument run without forced failures.
      MemDebugFailureGuard guard;
      MemDebugFailAfter(n);
      result = ReconcileDocumentTables(doc_);
    }
    // Judged by the names, not the result: a failure after the swap may return 0 with the new
    // fields in place. Before the swap, the result, names and references must all be the old
    // state's.
    const bool done = Names() == "CITY NAME QTY ";
    if (!done) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(Names(), "NAME QTY CITY ");
      EXPECT_EQ(CalcReferences(), (std::vector<DWORD>{MakeFieldId(1, 2), MakeFieldId(1, 3)}));
    }
    CloseTable();
    if (result) break;
  }
}

// Running out of memory at any allocation of the reconcile: the table has either its old definitions
// or its new ones, laid out for the file's records, with the references following; never new fields
// over the old layout.
TEST_F(ReconcileDbf, OutOfMemoryAnywhereLeavesNoHalfSwappedTable) {
  // The added field makes the new record layout differ from the old one, so new fields over old
  // buffers would fail the size checks below.
  const std::vector<DbfField> file = {
      {"CITY", 'C', 10, 0}, {"NAME", 'C', 20, 0}, {"QTY", 'N', 5, 0}, {"EXTRA", 'L', 1, 0}};
  for (long n = 0;; ++n) {
    SCOPED_TRACE(testing::Message() << "failing after " << n);
    OpenDocument(kStored);
    Restructure(file);
    int result = 0;
    {
      MemDebugFailureGuard guard;
      MemDebugFailAfter(n);
      result = ReconcileDocumentTables(doc_);
    }
    const TableDescriptor& t = doc_->tables[0];
    if (Names() == "CITY NAME QTY EXTRA ") {
      WORD size = 0;
      ASSERT_EQ(CallRecordSize(t.openTable, &size), 0);
      // The document's record has one byte in front of the engine's record.
      EXPECT_EQ(t.recordLength, size + 1);
      // The work area takes 24 bytes per field besides the record: 96 + recordLength for these
      // four fields.
      EXPECT_EQ(t.workLength, 24 * t.fieldCount + t.recordLength);
      ASSERT_NE(t.previousRecord, nullptr);
      for (WORD k = 0; k < t.fieldCount; ++k) {
        EXPECT_EQ(t.fields[k].fieldId, MakeFieldId(1, k + 1));
        // A slot is its flag byte plus valueSize bytes, and must end within the record.
        EXPECT_LE(t.fields[k].valueOffset + t.fields[k].valueSize + 1u, t.recordLength) << t.fields[k].name;
      }
      EXPECT_EQ(CalcReferences(), (std::vector<DWORD>{MakeFieldId(1, 3), MakeFieldId(1, 1)}));
    } else {
      // Old names are acceptable only with a reported failure; success with the old definitions
      // would be an error.
      EXPECT_EQ(result, 0);
      EXPECT_EQ(Names(), "NAME QTY CITY ");
      EXPECT_EQ(CalcReferences(), (std::vector<DWORD>{MakeFieldId(1, 2), MakeFieldId(1, 3)}));
    }
    CloseTable();
    if (result) break;
  }
}

// Tables made and restructured by python3-dbf: the reconciled fields are the ones python3-dbfread
// reads, in its order, with the renamed field mapped and the removed one dropped from formulas.
TEST_F(ReconcileDbf, ATableRestructuredByAnotherProgram) {
  VELQ_REQUIRE_TOOL(tablework::HaveDbfModules(), "python3-dbf and python3-dbfread");
  path_ = root_ / "T.DBF";
  const std::string made = tablework::Python(
      "import dbf\n"
      "t = dbf.Table('" +
      path_.string() +
      "', 'NAME C(20); QTY N(5,0); CITY C(10)', dbf_type='db3')\n"
      "t.open(dbf.READ_WRITE)\n"
      "t.append(('Ada', 3, 'Leeds'))\n"
      "t.append(('Bo', 12, 'Hull'))\n"
      "t.close()\n");
  ASSERT_EQ(made, "");
  ASSERT_TRUE(vlqtest::SetTableCount(doc_, 1));
  ASSERT_TRUE(vlqtest::NameTable(doc_, 1, path_.string(), "T", 0));
  ASSERT_TRUE(vlqtest::OpenNamedTable(1));
  CalculatedFields({{MakeFieldId(1, 2), MakeFieldId(1, 3)}});
  // Closed before the other program replaces the file, then opened again below to see the new
  // structure.
  CloseTable();
  // A field added, one removed, one renamed, the order changed and a width changed.
  const fs::path next = root_ / "NEXT.DBF";
  // The new table is built beside the old one, whose records are still being read, and then takes
  // over its path. CITY's texts go to TOWN, QTY is dropped and EXTRA is set to true in both
  // records.
  const std::string restructured = tablework::Python(
      "import dbf, os\n"
      "old = dbf.Table('" +
      path_.string() +
      "')\n"
      "old.open()\n"
      "new = dbf.Table('" +
      next.string() +
      "', 'TOWN C(10); NAME C(30); EXTRA L', dbf_type='db3')\n"
      "new.open(dbf.READ_WRITE)\n"
      "for r in old:\n"
      "    new.append((r.city.strip(), r.name.strip(), True))\n"
      "old.close()\n"
      "new.close()\n"
      "os.replace('" +
      next.string() + "', '" + path_.string() + "')\n");
  ASSERT_EQ(restructured, "");
  ASSERT_EQ(OpenDocumentTable(1, nullptr, FALSE, 0, FALSE), 0);
  // The user maps CITY to TOWN.
  g_answer = Answer::kMapThirdToFirst;
  ASSERT_NE(ReconcileDocumentTables(doc_), 0);
  // QTY and CITY are both missing from the file, yet one call offers them together.
  EXPECT_EQ(g_asked, 1) << "the removed and the renamed field are offered";
  std::string fields;
  const TableDescriptor& t = doc_->tables[0];
  // Indexed by the field's type number: 0 gives N, 1 gives C, 5 gives L. The fields should read
  // "TOWN:C10.0 NAME:C30.0 EXTRA:L1.0".
  static const char kTypeLetters[] = "NCDTMLP";
  for (WORD n = 0; n < t.fieldCount; ++n) {
    const FieldDescriptor& f = t.fields[n];
    fields += std::string(n ? " " : "") + f.name + ":" + kTypeLetters[f.type] + std::to_string(f.length) +
              "." + std::to_string(f.decimals);
  }
  EXPECT_EQ(fields + "\n", tablework::FieldsWithDbfread(path_.string()));
  // QTY has no successor; CITY, old field 3, was mapped to TOWN, new field 1.
  EXPECT_EQ(CalcReferences(), (std::vector<DWORD>{kNoField, MakeFieldId(1, 1)}));
  // Each record read through the engine into the table's record, each value taken where the
  // reconciled field says: what python3-dbfread reads.
  std::string shown;
  // Record positions count from 1.
  for (DWORD position = 1; position <= 2; ++position) {
    std::vector<BYTE> image(t.recordLength, 0);
    WORD one = 1;
    // Read in one byte past the start, matching the extra leading byte that recordLength and the
    // value offsets include.
    ASSERT_EQ(CallReadRecord(t.openTable, &one, &position, image.data() + 1, 0), 0);
    for (WORD n = 0; n < t.fieldCount; ++n) {
      const FieldDescriptor& f = t.fields[n];
      const BYTE* slot = image.data() + f.valueOffset;
      shown += n ? "|" : "";
      // Written as Python prints a missing value, since the text is compared with
      // python3-dbfread's output. The first record should give "Leeds|Ada|True".
      if (slot[0] & 0x80)
        shown += "None";
      else if (f.type == 5)
        shown += ReadLE16(slot + 1) ? "True" : "False";
      else
        shown += reinterpret_cast<const char*>(slot + 1);
    }
    shown += "\n";
  }
  EXPECT_EQ(shown, tablework::ReadWithDbfread(path_.string()));
  CloseTable();
}

}  // namespace
