// Copying every record of a table written by python3-dbf into tables of other layouts through field
// maps, read back by python3-dbfread; what the user is asked about unconvertible records, duplicate
// keys and memo values the memo file refuses, and what a failing write does to the copy; the changed
// flag of a record mapped over an existing one, and the defaults of fields nothing feeds.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/tests/enginehome.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/engine/driver.h"
#include "datamgr/engine/resource_ids.h"
#include "datamgr/enginestatus.h"
#include "datamgr/fields/dataentry.h"
#include "datamgr/records/cursors.h"
#include "datamgr/records/fielddefaults.h"
#include "datamgr/records/recordlists.h"
#include "datamgr/records/recordreads.h"
#include "datamgr/records/recordservices.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/rowmarks.h"
#include "datamgr/records/tableaccess.h"
#include "datamgr/records/viewstate.h"
#include "datamgr/tables/copying/copyrecords.h"
#include "datamgr/tables/copying/mappedrecord.h"
#include "kernel/filefault.h"
#include "testing/outsidetools.h"
#include "utils/message.h"
#include "utils/submem.h"

namespace {

// Composite records made past the first allowed ones fail while a test asks (-1: never).
int g_recordsAllowed = -1;

}  // namespace

// Takes the place of the engine's function of the same name, so it has to stay outside the unnamed
// namespace with exactly this signature. The real one is found by its mangled name as the next
// definition in load order; a change of the parameters needs a change of that string too.
BYTE* AllocEmptyRecord(const DocumentData* document, WORD kind) {
  using Real = BYTE* (*)(const DocumentData*, WORD);
  static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "_Z16AllocEmptyRecordPK12DocumentDatat"));
  // The test for zero comes before the countdown. With 2 allowed, two calls pass and the third and
  // later ones get null; at -1 neither branch is taken and every call passes.
  if (g_recordsAllowed == 0) return nullptr;
  if (g_recordsAllowed > 0) --g_recordsAllowed;
  return real(document, kind);
}

namespace {

// Positions in the engine's list of database types, which OpenDocument uses both to open or create
// the files and as the descriptors' type index.
constexpr WORD kDbase3 = 0;
constexpr WORD kDbase4 = 1;
constexpr WORD kFoxPro = 2;

// The source's fields, in this order, as python3-dbf writes them.
constexpr const char* kSourceFields = "NAME C(12); CODE C(6); QTY N(8,2); BORN D; OK L; NOTES M";

// Record i: NAME "n<i>" ("dup<i>" every dupEvery-th), CODE 3i ("none" every badEvery-th), QTY i/4,
// BORN 1 Jan 2000 + i days, OK for even i, NOTES "note <i>" of varying length (a long one every 50th,
// none every 7th).
constexpr const char* kMakeSource = R"(import dbf, sys, datetime
path, kind, n, dupEvery, badEvery = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
t = dbf.Table(path, sys.argv[6], dbf_type=kind)
t.open(dbf.READ_WRITE)
for i in range(n):
    name = ('dup%d' % i) if dupEvery and i % dupEvery == 0 else ('n%d' % i)
    code = 'none' if badEvery and i % badEvery == 0 else str(3 * i)
    note = '' if i % 7 == 0 else ('note %d ' % i) * (90 if i % 50 == 0 else 1 + i % 5)
    t.append((name, code, i / 4.0, datetime.date(2000, 1, 1) + datetime.timedelta(days=i), i % 2 == 0, note.strip()))
t.close()
)";

// Compares the copy with its source field by field as the plan of the main map says: the first
// mismatch, or "ok <records>".
constexpr const char* kCheckCopy = R"(import dbfread, sys
src = list(dbfread.DBF(sys.argv[1], encoding='latin-1'))
dst = list(dbfread.DBF(sys.argv[2], encoding='latin-1'))
if len(src) != len(dst):
    print('count %d %d' % (len(src), len(dst))); sys.exit()
def close(a, b): return a is not None and b is not None and abs(float(a) - float(b)) < 1e-6
# A dBASE III+ memo keeps long lines wrapped with soft line breaks.
def soft(text): return text.replace('\x8d\n', '')
for i, (s, d) in enumerate(zip(src, dst)):
    checks = [('NAME', s['NAME'] == d['NAME']), ('CODE', close(s['CODE'], d['CODE'])),
              ('QTY', close(s['QTY'], d['QTY'])), ('BORN', s['BORN'] == d['BORN']), ('OK', s['OK'] == d['OK']),
              ('NOTES', (s['NOTES'] or '') == soft(d['NOTES'] or '')),
              ('LABEL', s['CODE'].strip() == (d['LABEL'] or '').strip())]
    for name, good in checks:
        if not good:
            print('record %d %s: %r %r' % (i, name, dict(s), dict(d))); sys.exit()
print('ok %d' % len(dst))
)";

// The NAME and NOTES of every record of a table: "NAME|NOTES". dBASE memos keep long lines wrapped
// with soft line breaks, and python3-dbfread reads a dBASE IV memo's length as that of its text.
constexpr const char* kNamesAndNotes = R"(import dbfread, sys
for r in dbfread.DBF(sys.argv[1], encoding='latin-1'):
    print('%s|%s' % (r['NAME'].strip(), (r.get('NOTES') or '').replace('\x8d\n', '').rstrip('\0')))
)";

// Splits the output of a script at its newlines. A final newline adds no empty line, so "a\nb\n"
// gives two lines and an empty output gives none, which lets the tests count records by counting
// lines. Empty lines in between are kept.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// The driver's own functions, taken from its entry table in SetUp before a test replaces any of
// them. The replacements below pass their calls on through these pointers, and TearDown writes
// them back.
SHORT (*g_realInsert)(OpenTableHead*, BYTE*) = nullptr;
SHORT (*g_realEndInsert)(OpenTableHead*) = nullptr;
SHORT (*g_realCopyRecords)(OpenTableHead*, OpenTableHead*, DWORD*, DWORD*) = nullptr;
// Counted by the replacement inserts only, so it stays 0 in tests that leave the real insert in
// place.
int g_inserts = 0;
DWORD g_storedAppended = 0;

// The engine's copy of stored records, counting the records it appends.
SHORT CopyRecordsCounted(OpenTableHead* target, OpenTableHead* source, DWORD* next, DWORD* count) {
  // The count is read after the real call, so what is added is the number that call left there.
  const SHORT status = g_realCopyRecords(target, source, next, count);
  g_storedAppended += *count;
  return status;
}

// The engine's insert, refusing records whose NAME begins with "dup" as duplicate keys.
SHORT InsertRefusingDuplicates(OpenTableHead* table, BYTE* record) {
  // Refused records are counted too, since the count is raised before the name is looked at.
  ++g_inserts;
  // The NAME slot of the target layout: flag byte after the 4-byte record id.
  if (std::strncmp(reinterpret_cast<const char*>(record + 5), "dup", 3) == 0) return kKeyNotUnique;
  return g_realInsert(table, record);
}

// The end of the insert whose flush of the buffered records cannot write.
SHORT EndInsertFailingFlush(OpenTableHead* table) {
  // The fault is switched on just around the real call and off again before returning, so the
  // copy's earlier writes and the later closing of the files are not touched by it.
  SetFileFault(1, true);
  const SHORT status = g_realEndInsert(table);
  SetFileFault(0, false);
  return status;
}

// Gives the tests a document whose table 1 is a file written by an outside tool and whose table 2
// is made by the engine. A test calls MakeSource, then OpenDocument, then Copy, and closes the
// target before an outside tool reads it back. Driver functions are replaced in the engine's live
// entry table, which is why setup and teardown save and restore them.
class CopyFiles : public EngineHome {
 protected:
  void SetUp() override {
    EngineHome::SetUp();
    // This is the driver's live table and not a copy: a function written into it is what the
    // engine calls from then on.
    entries_ = GetBuiltinEntryTable()->entries;
    g_realInsert = reinterpret_cast<SHORT (*)(OpenTableHead*, BYTE*)>(entries_[kEntryInsertRecord]);
    g_realEndInsert = reinterpret_cast<SHORT (*)(OpenTableHead*)>(entries_[kEntryEndInsert]);
    g_realCopyRecords = reinterpret_cast<SHORT (*)(OpenTableHead*, OpenTableHead*, DWORD*, DWORD*)>(
        entries_[kEntryCopyRecords]);
    g_inserts = 0;
    g_storedAppended = 0;
  }
  void TearDown() override {
    // The real functions go back before the document is freed, so that closing the tables no
    // longer runs through a test's replacement.
    entries_[kEntryInsertRecord] = reinterpret_cast<DriverProc>(g_realInsert);
    entries_[kEntryEndInsert] = reinterpret_cast<DriverProc>(g_realEndInsert);
    entries_[kEntryCopyRecords] = reinterpret_cast<DriverProc>(g_realCopyRecords);
    // Still null when a test ended before it opened a document, for instance because the Python
    // modules are missing.
    if (doc_) {
      FreeDocumentData(doc_, TRUE);
      SetCurrentDocument(nullptr);
    }
    EngineHome::TearDown();
  }

  bool HaveTools() { return dbftest::HavePythonModule("dbf") && dbftest::HavePythonModule("dbfread"); }

  // Writes a script into the test's own folder and returns its path. The stream is a temporary
  // that closes at the end of its statement, so the file is complete before a command runs it.
  std::string Script(const char* name, const char* text) {
    std::string path = (root_ / name).string();
    std::ofstream(path) << text;
    return path;
  }

  // The source table written by python3-dbf.
  std::string MakeSource(const char* kind, int records, int dupEvery = 0, int badEvery = 0,
                         const char* fields = kSourceFields) {
    sourcePath_ = (root_ / "SOURCE.DBF").string();
    // The field list stands in single quotes because its semicolons, blanks and parentheses would
    // otherwise be read by the shell.
    const std::string command = "/usr/bin/python3 " + Script("make.py", kMakeSource) + " " + sourcePath_ +
                                " " + kind + " " + std::to_string(records) + " " + std::to_string(dupEvery) +
                                " " + std::to_string(badEvery) + " '" + fields + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return sourcePath_;
  }

  // The document: table 1 the source, table 2 a new table of the fields (made through the engine).
  void OpenDocument(WORD sourceType, WORD targetType, const std::vector<tablefiles::Field>& targetFields) {
    // Every step needs the one before it: the file is opened or created first, then its fields are
    // loaded through the open table, then the record is laid out from those fields. The slices of
    // the composite record come last, once both tables and the calculated and pseudo tables have
    // their layouts. The source file must already exist.
    doc_ = NewDocumentData((root_ / "copy.vlq").c_str(), 0);
    ASSERT_NE(doc_, nullptr);
    SetCurrentDocument(doc_);
    // The array the document came with is replaced by two zeroed descriptors from its pool, so
    // they go away with the document.
    FreeSubmem(doc_->tables);
    doc_->tables =
        static_cast<TableDescriptor*>(AllocSubmem(GMEM_ZEROINIT, 2 * sizeof(TableDescriptor), doc_->pool));
    doc_->tableCount = 2;
    targetPath_ = (root_ / "TARGET.DBF").string();
    const std::vector<BYTE> entries = dbftest::Entries(targetFields);
    for (WORD n = 1; n <= 2; ++n) {
      TableDescriptor* t = &doc_->tables[n - 1];
      t->tableId = n;
      const std::string& path = n == 1 ? sourcePath_ : targetPath_;
      const WORD type = n == 1 ? sourceType : targetType;
      ASSERT_EQ(SetTableFileName(doc_, t, path.c_str()), 0);
      std::snprintf(t->name, sizeof t->name, n == 1 ? "SOURCE" : "TARGET");
      GetDatabaseTypeId(&t->typeId, type);
      t->typeIndex = type;
      BYTE options[12] = {0x08};
      // Only the first table is opened from an existing file. The second is created from the
      // packed field entries, so a target file left by an earlier run has to be removed
      // beforehand.
      if (n == 1) {
        ASSERT_EQ(OpenTableThroughDriver(type, 0, path.c_str(), &t->openTable, options), 0);
      } else {
        ASSERT_EQ(CreateTableThroughDriver(type, 0, path.c_str(), static_cast<WORD>(targetFields.size()),
                                           entries.data(), &t->openTable, options),
                  0);
      }
      ASSERT_TRUE(LoadTableFields(t, FALSE));
      ASSERT_TRUE(LayoutTableRecord(t));
      // The descriptor keeps its own record count, which the tests compare after a copy; here it
      // starts from what the driver reports, 0 for the new target.
      DWORD count = 0;
      ASSERT_EQ(GetTableRecordCount(t->openTable, &count, 0), 0);
      t->recordCount = static_cast<LONG>(count);
    }
    ASSERT_TRUE(LayoutTableRecord(doc_->calcTable));
    ASSERT_TRUE(LayoutTableRecord(doc_->pseudoTable));
    ASSERT_NE(LayoutRecordSlices(), nullptr);
  }

  // Pairs of source and target field numbers.
  int Copy(const std::vector<std::pair<WORD, WORD>>& pairs, BOOL interactive = TRUE) {
    std::vector<FieldPair> map;
    map.reserve(pairs.size());
    for (auto [from, to] : pairs) map.push_back({kMapEntryUsed, 0, MakeFieldId(1, from), MakeFieldId(2, to)});
    return CopyTableRecords(doc_, 2, doc_, 1, 1, TRUE, interactive,
                            {static_cast<WORD>(map.size()), map.data()});
  }

  // Closes the target so that others read it whole.
  void CloseTarget() {
    CallCloseTable(doc_->tables[1].openTable);
    // Cleared so that teardown does not find a pointer to a table that is already closed.
    doc_->tables[1].openTable = nullptr;
  }

  std::string Check() {
    return dbftest::RunCommand("/usr/bin/python3 " + Script("check.py", kCheckCopy) + " " + sourcePath_ +
                               " " + targetPath_);
  }
  std::vector<std::string> NamesAndNotes(const std::string& path) {
    return Lines(dbftest::RunCommand("/usr/bin/python3 " + Script("names.py", kNamesAndNotes) + " " + path));
  }

  DriverProc* entries_ = nullptr;
  DocumentData* doc_ = nullptr;
  std::string sourcePath_;
  std::string targetPath_;
};

using tablefiles::Field;
// The target is wider than the source in QTY and of another type in CODE, a number fed from a
// text. LABEL is a memo that takes the text of CODE a second time, so the map of the large copy
// has seven pairs for six source fields.
const std::vector<Field> kMainTarget = {{kValueText, 12, 0, "NAME"},  {kValueNumber, 8, 0, "CODE"},
                                        {kValueNumber, 12, 2, "QTY"}, {kValueDate, 8, 0, "BORN"},
                                        {kValueBoolean, 1, 0, "OK"},  {kValueMemo, 10, 0, "NOTES"},
                                        {kValueMemo, 10, 0, "LABEL"}};

// Runs the conversions of the main map over many records and lets an outside reader compare each
// target field with its source. It also fixes that progress is reported once per record, that
// nothing is shown to the user and that the descriptor's count is raised along with the file.
TEST_F(CopyFiles, TenThousandRecordsArriveConvertedAsTheirPlanSays) {
  VELQ_REQUIRE_TOOL(HaveTools(), "python3-dbf and python3-dbfread are not installed");
  MakeSource("db3", 10000);
  OpenDocument(kDbase3, kDbase3, kMainTarget);
  int steps = 0;
  // The progress callback is a lambda without captures, so it reaches the test's counter through a
  // static pointer, which is set anew on every run.
  static int* counter = nullptr;
  counter = &steps;
  SetCopyProgress([](DWORD done, DWORD total) -> BOOL {
    ++*counter;
    return done <= total ? TRUE : FALSE;
  });
  // A text into a number, a number widened, a memo into a memo, a text into a memo.
  EXPECT_NE(Copy({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {2, 7}}), 0);
  SetCopyProgress(nullptr);
  EXPECT_EQ(steps, 10000);
  EXPECT_EQ(GetShownMessageCount(), 0);
  EXPECT_EQ(doc_->tables[1].recordCount, 10000);
  CloseTarget();
  EXPECT_EQ(Check(), "ok 10000\n");
}

TEST_F(CopyFiles, AFoxProMemoArrivesInADbase4MemoFile) {
  VELQ_REQUIRE_TOOL(HaveTools(), "python3-dbf and python3-dbfread are not installed");
  // The 120 records cover empty and long memos. Record 0 has none because 0 is a multiple of 7,
  // and record 50 holds its note ninety times over, 719 characters after trimming.
  MakeSource("fp", 120);
  OpenDocument(kFoxPro, kDbase4, {{kValueText, 12, 0, "NAME"}, {kValueMemo, 10, 0, "NOTES"}});
  EXPECT_NE(Copy({{1, 1}, {6, 2}}), 0);
  CloseTarget();
  const std::vector<std::string> source = NamesAndNotes(sourcePath_);
  ASSERT_EQ(source.size(), 120u);
  const std::vector<std::string> copied = NamesAndNotes(targetPath_);
  ASSERT_EQ(copied.size(), source.size());
  for (size_t i = 0; i < source.size(); ++i) EXPECT_EQ(copied[i], source[i]) << "record " << i;
  // A dBASE IV table with its memo file.
  EXPECT_EQ(dbftest::RunCommand("/usr/bin/python3 -c \"import "
                                "dbfread,sys\nprint(hex(dbfread.DBF(sys.argv[1]).header.dbversion))\" " +
                                targetPath_),
            "0x8b\n");
}

// A source of the plain fields, every 13th record deleted and every odd-th with a value python3-dbf
// stores otherwise than the engine would (a number without its decimals).
constexpr const char* kMakePlainSource = R"(import dbf, sys, datetime
path, n, odd = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
t = dbf.Table(path, 'NAME C(12); CODE C(6); QTY N(8,2); BORN D; OK L', dbf_type='db3')
t.open(dbf.READ_WRITE)
for i in range(n):
    t.append(('n%d' % i, str(3 * i), i / 4.0, datetime.date(1990, 1, 1) + datetime.timedelta(days=i), i % 2 == 0))
for i in range(0, n, 13):
    dbf.delete(t[i])
t.close()
data = bytearray(open(path, 'rb').read())
start, length = int.from_bytes(data[8:10], 'little'), int.from_bytes(data[10:12], 'little')
for i in range(4, n, odd):
    at = start + i * length + 1 + 12 + 6
    data[at:at + 8] = ('%-8d' % i).encode()
open(path, 'wb').write(bytes(data))
)";

// The plain source's fields as the engine makes them.
const std::vector<Field> kPlainFields = {{kValueText, 12, 0, "NAME"},
                                         {kValueText, 6, 0, "CODE"},
                                         {kValueNumber, 5, 2, "QTY"},
                                         {kValueDate, 8, 0, "BORN"},
                                         {kValueBoolean, 1, 0, "OK"}};

// Both tables' records as python3-dbfread reads them: "same <count>" or the first difference.
constexpr const char* kSameRecords = R"(import dbfread, sys
a = [dict(r) for r in dbfread.DBF(sys.argv[1])]
b = [dict(r) for r in dbfread.DBF(sys.argv[2])]
print('same %d' % len(a) if a == b else 'differ %d %d' % (len(a), len(b)))
)";

// Copies the same source twice, once with the driver's entry for copying stored records and once
// without it, and requires the two target files to be equal in every byte. The stored bytes are
// then compared with the source by an outside reader, so the two ways cannot agree on a wrong
// result.
TEST_F(CopyFiles, ACopyIntoTheSameFieldsIsByteForByteTheFieldByFieldCopy) {
  VELQ_REQUIRE_TOOL(HaveTools(), "python3-dbf and python3-dbfread are not installed");
  struct Case {
    int oddEvery;
    DWORD leastStored;  // records appended as they are stored
    DWORD mostStored;
  };
  // Few odd records: most go over as stored. Many: after a few short runs the rest goes field by field.
  const Case cases[] = {{97, 2000, 2768}, {3, 1, 40}};
  const std::vector<std::pair<WORD, WORD>> map = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}};
  // The engine makes the table with the extension of its own spelling.
  const auto made = [&] {
    // The names are compared without regard to case because the file system may tell TARGET.DBF
    // from target.dbf. Without a match the path given to the engine is returned.
    for (const auto& entry : std::filesystem::directory_iterator(root_))
      if (strcasecmp(entry.path().filename().c_str(), "TARGET.DBF") == 0) return entry.path().string();
    return targetPath_;
  };
  // Clearing doc_ keeps TearDown, or the next call of this helper, from freeing the same document
  // again.
  const auto closeDocument = [&] {
    if (doc_) FreeDocumentData(doc_, TRUE);
    SetCurrentDocument(nullptr);
    doc_ = nullptr;
  };
  // Makes one complete copy with the given driver entry and returns the bytes of the target. The
  // target is closed before it is read and removed afterwards, so the next run can create it anew.
  const auto copyOnce = [&](DriverProc entry) {
    closeDocument();
    OpenDocument(kDbase3, kDbase3, kPlainFields);
    entries_[kEntryCopyRecords] = entry;
    EXPECT_NE(Copy(map, FALSE), 0);
    // Every 13th record from 0 on is deleted: 0, 13, up to 2990, which makes 231 of the 3000.
    // Deleted records are not copied, so 2769 remain.
    EXPECT_EQ(doc_->tables[1].recordCount, 3000 - 231);
    CloseTarget();
    std::string file = dbftest::ReadAll(made());
    std::filesystem::remove(made());
    return file;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("odd every " + std::to_string(c.oddEvery));
    // A fresh folder's worth of tables: nothing open, no companion of the last case's files.
    closeDocument();
    // The paths are collected first and removed in a second loop, because a directory changed
    // while it is being walked may or may not show the change to the iterator.
    std::vector<std::filesystem::path> old;
    for (const auto& entry : std::filesystem::directory_iterator(root_))
      if (entry.path().stem() == "SOURCE" || entry.path().stem() == "TARGET") old.push_back(entry.path());
    for (const auto& path : old) std::filesystem::remove(path);
    sourcePath_ = (root_ / "SOURCE.DBF").string();
    ASSERT_EQ(std::system(("/usr/bin/python3 " + Script("plain.py", kMakePlainSource) + " " + sourcePath_ +
                           " 3000 " + std::to_string(c.oddEvery))
                              .c_str()),
              0);
    // Started again for each case, since both cases run within one SetUp.
    g_storedAppended = 0;
    const std::string stored = copyOnce(reinterpret_cast<DriverProc>(&CopyRecordsCounted));
    EXPECT_GE(g_storedAppended, c.leastStored);
    EXPECT_LE(g_storedAppended, c.mostStored);
    // An empty entry leaves the engine no driver function for stored records, so this copy goes
    // field by field throughout.
    const std::string byField = copyOnce(nullptr);
    ASSERT_FALSE(byField.empty());
    // Compared as a condition, so a difference does not print two whole files into the test's
    // output.
    EXPECT_TRUE(stored == byField);
    // The target itself was removed after it was read, so its bytes are written out again under
    // another name for the outside reader.
    const std::string copy = (root_ / "COPY.DBF").string();
    dbftest::WriteAll(copy, stored);
    EXPECT_EQ(dbftest::RunCommand("/usr/bin/python3 " + Script("same.py", kSameRecords) + " " + sourcePath_ +
                                  " " + copy),
              "same 2769\n");
  }
}

// An empty source counts as a finished copy and not as a failure: the result is nonzero, no
// message appears and the target is a readable table without records.
TEST_F(CopyFiles, ASourceWithoutRecordsCopiesNothingAndSucceeds) {
  VELQ_REQUIRE_TOOL(HaveTools(), "python3-dbf and python3-dbfread are not installed");
  MakeSource("db3", 0);
  OpenDocument(kDbase3, kDbase3, kMainTarget);
  EXPECT_NE(Copy({{1, 1}, {6, 6}}), 0);
  EXPECT_EQ(GetShownMessageCount(), 0);
  CloseTarget();
  EXPECT_TRUE(NamesAndNotes(targetPath_).empty());
}

// What the user is asked about records the target refuses as duplicates, and what is left out.
struct DuplicateCase {
  const char* name;
  BOOL interactive;
  std::vector<int> answers;
  // Compared only as zero or nonzero.
  int result;
  std::vector<UINT> asked;
  int copied;  // records of the 12 in the target: 8 are not duplicates (0, 3, 6, 9 are)
};

class CopyDuplicates : public CopyFiles, public ::testing::WithParamInterface<DuplicateCase> {};

// The replacement insert refuses names beginning with "dup" whatever the table holds, so the test
// needs no index. The answers are queued before the copy starts, and the ids of the messages shown
// must match the expected list exactly, in order and number.
TEST_P(CopyDuplicates, AskAndLeaveOutAsChosen) {
  VELQ_REQUIRE_TOOL(HaveTools(), "python3-dbf and python3-dbfread are not installed");
  const DuplicateCase& c = GetParam();
  // Twelve records with every third named as a duplicate.
  MakeSource("db3", 12, 3);
  OpenDocument(kDbase3, kDbase3, kMainTarget);
  entries_[kEntryInsertRecord] = reinterpret_cast<DriverProc>(&InsertRefusingDuplicates);
  for (int answer : c.answers) ShowMessageAnswer(answer);
  EXPECT_EQ(Copy({{1, 1}, {6, 6}}, c.interactive) != 0, c.result != 0);
  EXPECT_EQ(GetShownMessageIds(), c.asked);
  CloseTarget();
  EXPECT_EQ(NamesAndNotes(targetPath_).size(), static_cast<size_t>(c.copied));
}

// In the interactive cases answer 1 stops, 2 skips the one record and 3 skips all later ones too.
// Stopping at the second question leaves two records: record 0 is skipped, 1 and 2 are added, and
// record 3 brings up the question that ends the copy. Cancelling the announcement leaves none,
// because record 0 is already a duplicate.
INSTANTIATE_TEST_SUITE_P(
    Keys, CopyDuplicates,
    ::testing::Values(
        DuplicateCase{"SkipAllAtTheFirstLeavesOutEveryLaterOneWithoutAsking",
                      TRUE,
                      {3},
                      1,
                      {IDS_COPY_DUPLICATE_KEY},
                      8},
        DuplicateCase{
            "SkipIsAskedAgainAtEachDuplicate",
            TRUE,
            {2, 2, 2, 2},
            1,
            {IDS_COPY_DUPLICATE_KEY, IDS_COPY_DUPLICATE_KEY, IDS_COPY_DUPLICATE_KEY, IDS_COPY_DUPLICATE_KEY},
            8},
        DuplicateCase{"StopAtTheSecondEndsTheCopy",
                      TRUE,
                      {2, 1},
                      0,
                      {IDS_COPY_DUPLICATE_KEY, IDS_COPY_DUPLICATE_KEY},
                      2},
        DuplicateCase{
            "WithoutQuestionsTheyAreAnnouncedOnce", FALSE, {kAnswerOk}, 1, {IDS_COPY_DUPLICATES_LEFT_OUT}, 8},
        DuplicateCase{
            "CancelOfTheAnnouncementStops", FALSE, {kAnswerCancel}, 0, {IDS_COPY_DUPLICATES_LEFT_OUT}, 0}),
    [](const ::testing::TestParamInfo<DuplicateCase>& param) { return std::string(param.param.name); });

// The inserts themselves use the driver's real function, so the failure shows up only when the
// insert is ended. The copy still has to return 0, and the user hears of it exactly once.
TEST_F(CopyFiles, AnEndOfTheInsertThatCannotWriteIsReportedAndTheCopyFails) {
  VELQ_REQUIRE_TOOL(HaveTools(), "python3-dbf and python3-dbfread are not installed");
  MakeSource("db3", 40);
  OpenDocument(kDbase3, kDbase3, kMainTarget);
  entries_[kEntryEndInsert] = reinterpret_cast<DriverProc>(&EndInsertFailingFlush);
  EXPECT_EQ(Copy({{1, 1}}), 0);
  // One report; the reporter words a write the disk refused its own way.
  EXPECT_EQ(GetShownMessageCount(), 1);
}

// The engine's insert, failing at the fifth record with a status that has no message of its own.
SHORT InsertFailingFifth(OpenTableHead* table, BYTE* record) {
  // The count goes up on every call, and only the fifth is refused; a sixth call would reach the
  // real insert again. That is how the test can tell a copy that stops from one that carries on.
  return ++g_inserts == 5 ? kEngineMissingEntry : g_realInsert(table, record);
}

// The copy must not try again or go on after the failure, so exactly five inserts are seen and the
// four records added before it remain. The message has to name the target table.
TEST_F(CopyFiles, AFailingInsertIsReportedWithTheTableAndEndsTheCopy) {
  VELQ_REQUIRE_TOOL(HaveTools(), "python3-dbf and python3-dbfread are not installed");
  MakeSource("db3", 40);
  OpenDocument(kDbase3, kDbase3, kMainTarget);
  entries_[kEntryInsertRecord] = reinterpret_cast<DriverProc>(&InsertFailingFifth);
  EXPECT_EQ(Copy({{1, 1}}), 0);
  ASSERT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_RECORD_ADD_FAILED});
  EXPECT_NE(std::string(GetShownMessageText(0)).find("TARGET"), std::string::npos) << GetShownMessageText(0);
  EXPECT_EQ(g_inserts, 5);
  CloseTarget();
  EXPECT_EQ(NamesAndNotes(targetPath_).size(), 4u);
}

// Without questions, a record whose code is not a number is still added. All 30 records arrive,
// and one message at the end gives the number of those affected.
TEST_F(CopyFiles, UnconvertibleRecordsAreAddedAndCountedInOneMessage) {
  VELQ_REQUIRE_TOOL(HaveTools(), "python3-dbf and python3-dbfread are not installed");
  MakeSource("db3", 30, 0, 4);  // codes of records 0, 4, ..., 28 are no numbers
  OpenDocument(kDbase3, kDbase3, kMainTarget);
  EXPECT_NE(Copy({{1, 1}, {2, 2}}, FALSE), 0);
  ASSERT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_COPY_UNCONVERTED_COUNT});
  EXPECT_NE(std::string(GetShownMessageText(0)).find("8 records"), std::string::npos)
      << GetShownMessageText(0);
  CloseTarget();
  EXPECT_EQ(NamesAndNotes(targetPath_).size(), 30u);
}

// The answer given at record 0 also covers the other seven records without a numeric code, so 30 -
// 8 = 22 are left and only one question is asked.
TEST_F(CopyFiles, SkipAllOfUnconvertibleRecordsLeavesThemOutAskingOnce) {
  VELQ_REQUIRE_TOOL(HaveTools(), "python3-dbf and python3-dbfread are not installed");
  MakeSource("db3", 30, 0, 4);
  OpenDocument(kDbase3, kDbase3, kMainTarget);
  ShowMessageAnswer(3);
  EXPECT_NE(Copy({{1, 1}, {2, 2}}), 0);
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_COPY_UNCONVERTIBLE});
  CloseTarget();
  EXPECT_EQ(NamesAndNotes(targetPath_).size(), 22u);
}

// The same six fields in the same order as the outside tool writes them, for tests that copy whole
// records without a field map.
const std::vector<Field> kSourceLayout = {{kValueText, 12, 0, "NAME"}, {kValueText, 6, 0, "CODE"},
                                          {kValueNumber, 8, 2, "QTY"}, {kValueDate, 8, 0, "BORN"},
                                          {kValueBoolean, 1, 0, "OK"}, {kValueMemo, 10, 0, "NOTES"}};

// Reads record n of the source into its work record.
void ReadSourceRecord(TableDescriptor* t, DWORD n) {
  // Goes in as the number of records wanted and comes back as the number read.
  WORD count = 1;
  // The driver fills the buffer from byte 1 on. Byte 0 is the status of the slice, which the read
  // does not set, so it is marked present by hand below.
  ASSERT_EQ(CallReadRecord(t->openTable, &count, &n, t->workRecord + 1, 0), 0);
  ASSERT_EQ(count, 1);
  t->workRecord[0] = kSlicePresent;
}

TEST_F(CopyFiles, ARecordCopyGetsAnIdOfItsOwnAndItsMemoAndLeavesAnUnknownCountUnknown) {
  VELQ_REQUIRE_TOOL(HaveTools(), "python3-dbf and python3-dbfread are not installed");
  MakeSource("db3", 12);
  OpenDocument(kDbase3, kDbase3, kSourceLayout);
  TableDescriptor* source = &doc_->tables[0];
  TableDescriptor* target = &doc_->tables[1];
  // -1 stands for a count that is not known. Adding records must not turn it into a number, which
  // would be wrong by everything that was there before.
  target->recordCount = -1;
  // Record 4 is copied twice on purpose: the second copy has to become a record of its own and not
  // replace the first.
  for (DWORD n : {4u, 9u, 4u}) {
    ReadSourceRecord(source, n);
    ASSERT_EQ(InsertRecordCopy(1, source, source->workRecord, nullptr, target, target->workRecord), 0);
  }
  EXPECT_EQ(target->recordCount, -1);
  // The third copy is a record of its own: record 3 of the target.
  DWORD id = 0;
  // The id starts at byte 1 and so is not aligned for a DWORD, which is why it is copied out byte
  // by byte.
  std::memcpy(&id, target->workRecord + 1, sizeof id);
  EXPECT_EQ(id, 3u);
  CloseTarget();
  const std::vector<std::string> all = NamesAndNotes(sourcePath_);
  EXPECT_EQ(NamesAndNotes(targetPath_), (std::vector<std::string>{all[3], all[8], all[3]}));
}

// Builds a browse view by hand with a list of four records, hides one of them and copies the list
// through a copy context. Records 2, 5 and 11 must arrive, and the hidden 7 must not.
TEST_F(CopyFiles, TheViewsListOfRecordsIsCopiedIntoTheContextsTableWithoutMarkedRows) {
  VELQ_REQUIRE_TOOL(HaveTools(), "python3-dbf and python3-dbfread are not installed");
  MakeSource("db3", 12);
  OpenDocument(kDbase3, kDbase3, kSourceLayout);
  EXPECT_EQ(CopyRecordListIntoTable(1), 0);  // no copy context: nothing
  ViewState state{};
  state.document = doc_;
  state.mainTable = 1;
  state.modeWord = kViewModeBrowse;
  ViewState* previous = SetCurrentViewState(&state);
  RecordSet* set = CreateRecordSet(0);
  ASSERT_NE(set, nullptr);
  state.recordSet = set;
  TableDescriptor* source = &doc_->tables[0];
  // A list item is the source's slice followed by four bytes for every table of the document, here
  // eight.
  const WORD itemLength = static_cast<WORD>(source->sliceLength + 4u * doc_->tableCount);
  RecordSetEntry* e = GetRecordSetEntry(set, 1);
  e->recordList = CreateEmptyRecordList(itemLength);
  ASSERT_NE(e->recordList, nullptr);
  const std::vector<DWORD> records = {2, 5, 7, 11};
  for (DWORD r : records) {
    // An item starts with the status byte and the record id; the rest stays zero, so the field
    // values have to come from the table itself.
    std::vector<BYTE> item(itemLength, 0);
    item[0] = kSlicePresent;
    std::memcpy(item.data() + 1, &r, 4);
    ASSERT_EQ(AppendRecordListItem(e->recordList, &e->items, item.data()), 0);
  }
  e->flags = kSetEntryInSet;
  set->rowCount = static_cast<LONG>(records.size());
  // Record 7 is hidden in the view.
  std::vector<BYTE> marked(GetDocumentRecordSize(doc_, 0), 0);
  InitEmptyRecord(marked.data(), doc_, 0);
  BYTE* slice = GetRecordSlice(marked.data(), doc_, 1);
  slice[0] = kSlicePresent;
  const DWORD hidden = 7;
  std::memcpy(slice + 1, &hidden, 4);
  ASSERT_EQ(AddRowMark(marked.data(), 1, kRowMarkHidden), 1);

  // The copy's tables: the document's, the first one standing for the target.
  std::vector<TableDescriptor> tables(doc_->tables, doc_->tables + doc_->tableCount);
  // Table number 1 means the source in the document but the target in this array. The array is a
  // copy of the descriptors, so the document's own first table is left as it was.
  tables[0] = doc_->tables[1];
  CopyContext context{};
  context.tableId = 1;
  context.tables = tables.data();
  context.tableCount = doc_->tableCount;
  SetViewCopyContext(&context);
  const SHORT status = CopyRecordListIntoTable(1);
  SetViewCopyContext(nullptr);
  // The copy raised the count in the array's descriptor, so it is carried over to the document's
  // descriptor of the target.
  doc_->tables[1].recordCount = tables[0].recordCount;
  // The record set is taken out of the view state before it is freed, and the row marks are
  // cleared while that state is still the current one. The previous state comes back last, since
  // this one lives on the stack.
  state.recordSet = nullptr;
  ClearMarkedRows();
  FreeRecordSetCursors(set);
  SetCurrentViewState(previous);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(doc_->tables[1].recordCount, 3);
  CloseTarget();
  const std::vector<std::string> all = NamesAndNotes(sourcePath_);
  EXPECT_EQ(NamesAndNotes(targetPath_), (std::vector<std::string>{all[1], all[4], all[10]}));
}

// A default-value option of the kind in the document's pool, its data the long.
DefaultValueHead* MakeDefault(DocumentData* d, WORD kind, LONG value) {
  // The option's data lies directly behind its head, so both come from one allocation. There is
  // room for 8 bytes, of which the length claims the 4 of the value. The pool owns the block, so
  // it must not be freed on its own.
  auto* head =
      static_cast<DefaultValueHead*>(AllocSubmem(GMEM_ZEROINIT, sizeof(DefaultValueHead) + 8, d->pool));
  head->kind = kind;
  head->length = sizeof value;
  std::memcpy(head + 1, &value, sizeof value);
  return head;
}

// Preparing the field options stores the serial number's sequence in the table and takes off the
// two marks about the default. The mark for a changed value is a different matter and must
// survive.
TEST_F(CopyFiles, ASerialNumberOptionWritesItsSequenceAndTheChangeMarksAreCleared) {
  VELQ_REQUIRE_TOOL(HaveTools(), "python3-dbf and python3-dbfread are not installed");
  MakeSource("db3", 3);
  OpenDocument(kDbase3, kDbase3, {{kValueText, 12, 0, "NAME"}, {kValueNumber, 8, 0, "SERIAL"}});
  FieldDescriptor& serial = doc_->tables[1].fields[1];
  serial.defaultValue = MakeSerialNumberOption(doc_->pool, 500, 5);
  serial.marks = kMarkDefaultSerial | kMarkDefaultChanged | kMarkValueChanged;
  ASSERT_EQ(PrepareTableFieldOptions(doc_, 2), 1);
  EXPECT_EQ(serial.marks, kMarkValueChanged);
  LONG next = 0, upper = 0, lower = 0, increment = 0;
  WORD wrap = 0, exhausted = 0;
  // Read back through the driver, so this checks what the table holds and not the option in
  // memory.
  ASSERT_EQ(CallReadSequence(doc_->tables[1].openTable, serial.driverFieldNumber, &next, &upper, &lower,
                             &increment, &wrap, &exhausted),
            0);
  EXPECT_EQ(next, 500);
  // The option was given only a start and an increment; the limits are the widest symmetric range
  // of a LONG, from -2147483647 to 2147483647.
  EXPECT_EQ(upper, 0x7FFFFFFF);
  EXPECT_EQ(lower, static_cast<LONG>(0x80000001u));
  EXPECT_EQ(increment, 5);
}

// Defaults that write the field's number as text into a text field.
class NumberingDefaults : public RecordServices {
 public:
  // Writes a text slot the way the record image holds it: flag byte 0, then the text with its
  // terminator. The size passed to snprintf counts the terminator, so a field of length 6 never
  // takes more than 7 bytes after the flag. The low word of the field id is the field number,
  // which gives "D2" for field 2.
  WORD ApplyFieldDefault(TableDescriptor*, FieldDescriptor* field, BYTE* image, BYTE*) override {
    ++applied;
    BYTE* slot = image + field->valueOffset;
    slot[0] = 0;
    std::snprintf(reinterpret_cast<char*>(slot + 1), field->length + 1u, "D%u", field->fieldId & 0xFFFF);
    return 0;
  }
  int applied = 0;
};

// Copies the source's names into a target whose NOTES field, which nothing feeds, has a default.
class NotesDefaultCopy : public CopyFiles {
 protected:
  // The map feeds only NAME, which leaves NOTES to its default. The given services are installed
  // just for the copy and the previous ones put back, because the object passed in belongs to the
  // calling test.
  int CopyWith(int records, RecordServices* defaults) {
    MakeSource("db3", records);
    OpenDocument(kDbase3, kDbase3, {{kValueText, 12, 0, "NAME"}, {kValueText, 6, 0, "NOTES"}});
    FieldDescriptor& notes = doc_->tables[1].fields[1];
    notes.defaultValue = MakeDefault(doc_, 1, 0);
    notes.fieldId = MakeFieldId(2, 2);
    RecordServices* previous = SetRecordServices(defaults);
    const int copied = Copy({{1, 1}});
    SetRecordServices(previous);
    return copied;
  }
};

// The default is applied once per record, 25 times for 25 records, and its text has to reach the
// file beside the copied name.
TEST_F(NotesDefaultCopy, AnUnmappedFieldWithADefaultGetsItInEveryRecord) {
  VELQ_REQUIRE_TOOL(HaveTools(), "python3-dbf and python3-dbfread are not installed");
  NumberingDefaults defaults;
  EXPECT_NE(CopyWith(25, &defaults), 0);
  EXPECT_EQ(defaults.applied, 25);
  CloseTarget();
  const std::vector<std::string> rows = NamesAndNotes(targetPath_);
  ASSERT_EQ(rows.size(), 25u);
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], "n" + std::to_string(i) + "|D2");
}

// Defaults whose serial number the driver cannot give from the third record on.
class FailingSerials : public NumberingDefaults {
 public:
  WORD ApplyFieldDefault(TableDescriptor* table, FieldDescriptor* field, BYTE* image, BYTE* record) override {
    // A refused call does not reach the base class, so the count stays at 2 and every later call
    // is refused as well.
    if (applied >= 2) return kFieldDefaultSequenceFailed;
    return NumberingDefaults::ApplyFieldDefault(table, field, image, record);
  }
};

// A record whose default the driver cannot give is reported and stops the copy; the records before
// it stay, none is written without its default.
TEST_F(NotesDefaultCopy, ADefaultTheDriverCannotGiveIsReportedAndStopsTheCopy) {
  VELQ_REQUIRE_TOOL(HaveTools(), "python3-dbf and python3-dbfread are not installed");
  FailingSerials defaults;
  EXPECT_EQ(CopyWith(6, &defaults), 0);
  EXPECT_EQ(GetShownMessageCount(), 1);
  CloseTarget();
  EXPECT_EQ(NamesAndNotes(targetPath_), (std::vector<std::string>{"n0|D2", "n1|D2"}));
}

// The callback is asked before the record is added: it refuses at 100, so 99 records are in. The
// total is part of its condition, so a wrong total would end the copy at the first record and fail
// the counts below.
TEST_F(CopyFiles, CancelInTheProgressStopsTheCopyKeepingWhatWasCopied) {
  VELQ_REQUIRE_TOOL(HaveTools(), "python3-dbf and python3-dbfread are not installed");
  MakeSource("db3", 300);
  OpenDocument(kDbase3, kDbase3, kMainTarget);
  SetCopyProgress([](DWORD done, DWORD total) -> BOOL { return done < 100 && total == 300 ? TRUE : FALSE; });
  EXPECT_EQ(Copy({{1, 1}, {6, 6}}), 0);
  SetCopyProgress(nullptr);
  EXPECT_EQ(GetShownMessageCount(), 0);
  EXPECT_EQ(doc_->tables[1].recordCount, 99);
  CloseTarget();
  const std::vector<std::string> source = NamesAndNotes(sourcePath_);
  EXPECT_EQ(NamesAndNotes(targetPath_), std::vector<std::string>(source.begin(), source.begin() + 99));
}

// Stored records are appended in runs while progress is still asked record by record. A refusal at
// record 100 therefore leaves the whole current run in the target, more than the 99 records of a
// copy made field by field. The exact number is not fixed, only that it is bounded and that the
// target is an unbroken beginning of the source.
TEST_F(CopyFiles, CancelOfACopyOfStoredRecordsKeepsTheRunsAlreadyAppended) {
  VELQ_REQUIRE_TOOL(HaveTools(), "python3-dbf and python3-dbfread are not installed");
  sourcePath_ = (root_ / "SOURCE.DBF").string();
  ASSERT_EQ(std::system(
                ("/usr/bin/python3 " + Script("plain.py", kMakePlainSource) + " " + sourcePath_ + " 3000 97")
                    .c_str()),
            0);
  OpenDocument(kDbase3, kDbase3, kPlainFields);
  static int steps = 0;
  // A static is initialised only once, so it is set back here for tests that are repeated within
  // one process.
  steps = 0;
  SetCopyProgress([](DWORD done, DWORD) -> BOOL {
    ++steps;
    return done < 100 ? TRUE : FALSE;
  });
  EXPECT_EQ(Copy({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}), 0);
  SetCopyProgress(nullptr);
  // The progress is asked record by record; the records of the run under way are in already.
  EXPECT_EQ(steps, 100);
  const LONG copied = doc_->tables[1].recordCount;
  EXPECT_GE(copied, 99);
  EXPECT_LE(copied, 1024);
  CloseTarget();
  const std::string check = R"(import dbfread, sys
a = [dict(r) for r in dbfread.DBF(sys.argv[1])]
b = [dict(r) for r in dbfread.DBF(sys.argv[2])]
print('prefix %d' % len(b) if a[:len(b)] == b else 'differ')
)";
  EXPECT_EQ(dbftest::RunCommand("/usr/bin/python3 " + Script("prefix.py", check.c_str()) + " " + sourcePath_ +
                                " " + targetPath_),
            "prefix " + std::to_string(copied) + "\n");
}

// While an interactive copy runs, the current view state has the target as its main table and is
// in design mode. The callback looks at the state at every record, and afterwards the view must
// have its own table and mode back.
TEST_F(CopyFiles, AnInteractiveCopyMakesTheTargetTheViewsMainTableWhileItRuns) {
  VELQ_REQUIRE_TOOL(HaveTools(), "python3-dbf and python3-dbfread are not installed");
  MakeSource("db3", 5);
  OpenDocument(kDbase3, kDbase3, kMainTarget);
  ViewState state{};
  state.document = doc_;
  state.mainTable = 1;
  state.modeWord = kViewModeBrowse;
  ViewState* previous = SetCurrentViewState(&state);
  static std::vector<WORD> seen;
  seen.clear();
  SetCopyProgress([](DWORD, DWORD) -> BOOL {
    seen.push_back(GetCurrentViewState()->mainTable);
    seen.push_back(GetCurrentViewState()->modeWord);
    return TRUE;
  });
  EXPECT_NE(Copy({{1, 1}}), 0);
  SetCopyProgress(nullptr);
  EXPECT_EQ(state.mainTable, 1);
  EXPECT_EQ(state.modeWord, kViewModeBrowse);
  // The state is a local of this test, so the cursors the copy left in it are freed here before it
  // goes out of scope.
  FreeCursors(state.cursors, state.cursorCount);
  SetCurrentViewState(previous);
  // Two values are noted per record, so five records give ten.
  ASSERT_EQ(seen.size(), 10u);
  EXPECT_EQ(seen[0], 2);
  EXPECT_EQ(seen[1], kViewModeDesign);
}

}  // namespace

namespace {

// A source of names, amounts and notes written by python3-dbf, one row per argument "name|amount|note".
constexpr const char* kMakeRows = R"(import dbf, sys
t = dbf.Table(sys.argv[1], 'NAME C(10); AMOUNT N(8,2); NOTES M', dbf_type='db3')
t.open(dbf.READ_WRITE)
for row in sys.argv[2:]:
    name, amount, note = row.split('|')
    t.append((name, float(amount), note))
t.close()
)";

// Every record of a table as "field=value" pairs in field order, blanks as None.
constexpr const char* kRecords = R"(import dbfread, sys
for r in dbfread.DBF(sys.argv[1], encoding='latin-1'):
    print(' '.join('%s=%s' % (k, (v.strip() if isinstance(v, str) else v)) for k, v in r.items()))
)";

// Adds small tables with hand-written rows, and helpers that build a plan and map single records
// in the current-record buffers without running a whole copy.
class MappedRecords : public CopyFiles {
 protected:
  void TearDown() override {
    // Lifted before the base class tears down, so that a test which ended early does not leave
    // later allocations failing.
    g_recordsAllowed = -1;
    CopyFiles::TearDown();
  }
  void MakeRows(const std::vector<std::string>& rows) {
    sourcePath_ = (root_ / "SOURCE.DBF").string();
    std::string command = "/usr/bin/python3 " + Script("rows.py", kMakeRows) + " " + sourcePath_;
    // Each row is quoted because its bars would otherwise be pipes to the shell; a row must not
    // contain a single quote itself.
    for (const std::string& row : rows) command += " '" + row + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  std::vector<std::string> Records() {
    return Lines(
        dbftest::RunCommand("/usr/bin/python3 " + Script("records.py", kRecords) + " " + targetPath_));
  }
  // Reads record n of table t into its current-record buffer.
  void Read(WORD t, DWORD n) { ReadSourceRecord(&doc_->tables[t - 1], n); }
  // The value text of a text field of the target's current-record buffer.
  std::string TargetText(WORD field) {
    // Skips the flag byte and reads up to the terminator. The flag is not looked at, so this suits
    // fields known to hold a value.
    const FieldDescriptor& f = doc_->tables[1].fields[field - 1];
    return reinterpret_cast<const char*>(doc_->tables[1].workRecord + f.valueOffset + 1);
  }
  // Pairs of source and target field numbers; the first one a match field when asked.
  void Plan(const std::vector<std::pair<WORD, WORD>>& pairs, CopyPlans* plans, bool firstMatches = false) {
    std::vector<FieldPair> map;
    for (auto [from, to] : pairs) {
      // The map is empty only while the first pair is being added, so at most that one becomes a
      // match field.
      const BYTE flags = map.empty() && firstMatches ? kMapEntryUsed | kMapEntryMatch : kMapEntryUsed;
      map.push_back({flags, 0, MakeFieldId(1, from), MakeFieldId(2, to)});
    }
    ASSERT_EQ(
        BuildFieldCopyPlan({static_cast<WORD>(map.size()), map.data()}, &doc_->tables[1], doc_, plans, doc_),
        1);
  }
};

const std::vector<Field> kRowsLayout = {
    {kValueText, 10, 0, "NAME"}, {kValueNumber, 8, 2, "AMOUNT"}, {kValueMemo, 10, 0, "NOTES"}};

// A text of ten characters goes whole into a field of 20 and is cut to "Abcde" in a field of 5.
// The amount -5 gives no date, so WHEN stays blank, but the record is still added and counted in
// the message.
TEST_F(MappedRecords, TextsArriveWholeOrCutAndANumberThatIsNoDateLeavesItBlank) {
  VELQ_REQUIRE_TOOL(HaveTools(), "python3-dbf and python3-dbfread are not installed");
  MakeRows({"Abcdefghij|-5|", "Klm|3|"});
  OpenDocument(kDbase3, kDbase3,
               {{kValueText, 20, 0, "WIDE"}, {kValueText, 5, 0, "SHORT"}, {kValueDate, 8, 0, "WHEN"}});
  CopyPlans plans{};
  Plan({{1, 1}, {1, 2}, {2, 3}}, &plans);
  {
    // The lock lives in a block of its own so that the entries are unlocked before the plan is
    // freed.
    CopyPlanLock lock(&plans);
    // The wider text takes the bytes as they are, the narrower one a conversion.
    EXPECT_EQ(lock.value[1].kind, kPlanCopyBytes);
    EXPECT_EQ(lock.value[2].kind, kPlanConvert);
  }
  FreeFieldCopyPlan(&plans);
  // The record whose amount is no date is added with it blank and counted.
  EXPECT_NE(Copy({{1, 1}, {1, 2}, {2, 3}}, FALSE), 0);
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_COPY_UNCONVERTED_COUNT});
  CloseTarget();
  const std::vector<std::string> records = Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0], "WIDE=Abcdefghij SHORT=Abcde WHEN=None");
  // The first 19 characters end just before WHEN, so what the amount 3 becomes as a date is left
  // out of the comparison.
  EXPECT_EQ(records[1].substr(0, 19), "WIDE=Klm SHORT=Klm ");
}

// Maps source record 1 onto the target record it was copied to, four times. With equal memos
// nothing is written and the flag stays clear. When the target's memo was altered or emptied
// beforehand, exactly one memo is written and that alone sets the flag. Each step saves its
// result, so the third step finds the memo the second one restored.
TEST_F(MappedRecords, AnEqualRecordLeavesTheChangedFlagClearAndADifferentMemoAloneSetsIt) {
  VELQ_REQUIRE_TOOL(HaveTools(), "python3-dbf and python3-dbfread are not installed");
  MakeRows({"Abc|1|first note", "Def|2|"});
  OpenDocument(kDbase3, kDbase3, {{kValueText, 10, 0, "NAME"}, {kValueMemo, 10, 0, "NOTES"}});
  EXPECT_NE(Copy({{1, 1}, {3, 2}}), 0);
  CopyPlans plans{};
  Plan({{1, 1}, {3, 2}}, &plans);
  CopyPlanLock lock(&plans);
  TableDescriptor* source = &doc_->tables[0];
  TableDescriptor* target = &doc_->tables[1];
  struct Step {
    const char* name;
    const char* targetMemo;  // written into the target's record first; null: left
    BOOL changed;
    int written;
  };
  const Step steps[] = {{"the same values", nullptr, FALSE, 0},
                        {"another memo", "other note", TRUE, 1},
                        {"the memo written back", nullptr, FALSE, 0},
                        {"no memo in the target", "", TRUE, 1}};
  for (const Step& s : steps) {
    if (s.targetMemo) {
      // The record is read first because the memo write needs its id and works on the memo slot
      // inside the image. The changed image is then saved, so that the record refers to the new
      // memo.
      Read(2, 1);
      const FieldDescriptor& f = target->fields[1];
      const std::vector<DWORD> id = AlignedRecordId(target->workRecord, target);
      ASSERT_EQ(
          CallWriteMemo(target->openTable, id.data(), f.driverFieldNumber, target->workRecord + f.valueOffset,
                        static_cast<DWORD>(std::strlen(s.targetMemo)),
                        reinterpret_cast<const BYTE*>(s.targetMemo)),
          0)
          << s.name;
      ASSERT_EQ(CallModifyRecord(target->openTable, target->workRecord + 1), 0) << s.name;
    }
    Read(1, 1);
    Read(2, 1);
    BOOL changed = FALSE;
    // No composite source record is needed, since the source image is given and every mapped field
    // belongs to a table.
    ASSERT_EQ(BuildMappedRecord(nullptr, lock.value, plans.valueCount, FALSE, doc_, doc_, 2,
                                source->workRecord, target->workRecord, &changed),
              1);
    // Checked between the two calls: the name is equal, so if the flag is set later, the memo has
    // set it.
    EXPECT_FALSE(changed) << s.name;
    EXPECT_EQ(CopyMemoFields(nullptr, lock.memo, plans.memoCount, doc_, target, source->workRecord,
                             target->workRecord, &changed),
              s.written)
        << s.name;
    EXPECT_EQ(changed, s.changed) << s.name;
    ASSERT_EQ(CallModifyRecord(target->openTable, target->workRecord + 1), 0) << s.name;
  }
  CloseTarget();
  EXPECT_EQ(Records(), (std::vector<std::string>{"NAME=Abc NOTES=first note", "NAME=Def NOTES=None"}));
}

// The same plan is applied once over an existing record and once as a new one. Over record 1 the
// amount becomes 2 while the name stays "Abc", because its pair is the match field; as a new
// record it takes "Defgh" as well.
TEST_F(MappedRecords, AMatchFieldFillsANewRecordButIsNotWrittenIntoAnExistingOne) {
  VELQ_REQUIRE_TOOL(HaveTools(), "python3-dbf and python3-dbfread are not installed");
  MakeRows({"Abc|1|", "Defgh|2|"});
  OpenDocument(kDbase3, kDbase3, {{kValueText, 10, 0, "NAME"}, {kValueNumber, 8, 2, "AMOUNT"}});
  EXPECT_NE(Copy({{1, 1}, {2, 2}}), 0);
  CopyPlans plans{};
  Plan({{1, 1}, {2, 2}}, &plans, true);
  CopyPlanLock lock(&plans);
  TableDescriptor* target = &doc_->tables[1];
  // Source record 2 over target record 1: the amount is taken, the name stays.
  Read(1, 2);
  Read(2, 1);
  BOOL changed = FALSE;
  ASSERT_EQ(BuildMappedRecord(nullptr, lock.value, plans.valueCount, FALSE, doc_, doc_, 2,
                              doc_->tables[0].workRecord, target->workRecord, &changed),
            1);
  EXPECT_TRUE(changed);
  EXPECT_EQ(TargetText(1), "Abc");
  double amount = 0;
  // Copied out because a value behind its flag byte need not be aligned for a double.
  std::memcpy(&amount, target->workRecord + target->fields[1].valueOffset + 1, sizeof amount);
  EXPECT_EQ(amount, 2.0);
  // As a new record both are written.
  changed = FALSE;
  ASSERT_EQ(BuildMappedRecord(nullptr, lock.value, plans.valueCount, TRUE, doc_, doc_, 2,
                              doc_->tables[0].workRecord, target->workRecord, &changed),
            1);
  EXPECT_EQ(TargetText(1), "Defgh");
  EXPECT_EQ(target->workRecord[0], kSlicePresent);
}

// Defaults that take the record's NAME, read through the composite record they are applied in.
class NameDefaults : public RecordServices {
 public:
  // Looks the name up in the composite record and not in the image it was handed. It therefore
  // finds the new name only if the image being built is that record's target slice; a missing or
  // blank name would give "?!".
  WORD ApplyFieldDefault(TableDescriptor*, FieldDescriptor* field, BYTE* image, BYTE* record) override {
    ++applied;
    const BYTE* name = LocateFieldValue(MakeFieldId(2, 1), record);
    BYTE* slot = image + field->valueOffset;
    slot[0] = 0;
    std::snprintf(reinterpret_cast<char*>(slot + 1), field->length + 1u, "%s!",
                  name && !(name[0] & 0x80) ? reinterpret_cast<const char*>(name + 1) : "?");
    return 0;
  }
  int applied = 0;
};

TEST_F(MappedRecords, DefaultsSeeTheRecordBeingBuiltAndCreationDefaultsOnlyNewRecords) {
  VELQ_REQUIRE_TOOL(HaveTools(), "python3-dbf and python3-dbfread are not installed");
  MakeRows({"Abc|1|", "Defgh|2|"});
  OpenDocument(kDbase3, kDbase3,
               {{kValueText, 10, 0, "NAME"}, {kValueText, 12, 0, "MADE"}, {kValueText, 12, 0, "CHANGED"}});
  constexpr WORD kCreationDate = 3;
  constexpr WORD kModificationDate = 7;
  doc_->tables[1].fields[1].defaultValue = MakeDefault(doc_, kCreationDate, 0);
  doc_->tables[1].fields[2].defaultValue = MakeDefault(doc_, kModificationDate, 0);
  NameDefaults defaults;
  RecordServices* previous = SetRecordServices(&defaults);
  EXPECT_NE(Copy({{1, 1}}), 0);
  // Two new records with two defaults each: a new record gets the creation and the modification
  // default.
  EXPECT_EQ(defaults.applied, 4);

  // An existing record mapped again with another name: only the modification default follows it.
  CopyPlans plans{};
  Plan({{1, 1}}, &plans);
  CopyPlanLock lock(&plans);
  // Source record 2 over target record 1, so the name changes from "Abc" to "Defgh". MADE keeps
  // "Abc!" from the creation, and CHANGED follows to "Defgh!".
  Read(1, 2);
  Read(2, 1);
  BOOL changed = FALSE;
  ASSERT_EQ(BuildMappedRecord(nullptr, lock.value, plans.valueCount, FALSE, doc_, doc_, 2,
                              doc_->tables[0].workRecord, doc_->tables[1].workRecord, &changed),
            1);
  EXPECT_TRUE(changed);
  EXPECT_EQ(TargetText(1), "Defgh");
  EXPECT_EQ(TargetText(2), "Abc!");
  EXPECT_EQ(TargetText(3), "Defgh!");
  // Unchanged, nothing is applied again.
  const int before = defaults.applied;
  changed = FALSE;
  ASSERT_EQ(BuildMappedRecord(nullptr, lock.value, plans.valueCount, FALSE, doc_, doc_, 2,
                              doc_->tables[0].workRecord, doc_->tables[1].workRecord, &changed),
            1);
  EXPECT_FALSE(changed);
  EXPECT_EQ(defaults.applied, before);
  SetRecordServices(previous);
  CloseTarget();
  // The images mapped above were never written back, so the file still holds what the copy put
  // there.
  EXPECT_EQ(Records(), (std::vector<std::string>{"NAME=Abc MADE=Abc! CHANGED=Abc!",
                                                 "NAME=Defgh MADE=Defgh! CHANGED=Defgh!"}));
}

// The third request for a composite record, the one for the defaults, is refused. The copy has to
// stop at its first record, without applying a default and without leaving a record that lacks one
// in the target.
TEST_F(MappedRecords, WithoutTheRecordForTheDefaultsTheCopyStopsWithTheLowMemoryMessage) {
  VELQ_REQUIRE_TOOL(HaveTools(), "python3-dbf and python3-dbfread are not installed");
  MakeRows({"Abc|1|", "Def|2|"});
  OpenDocument(kDbase3, kDbase3, {{kValueText, 10, 0, "NAME"}, {kValueText, 12, 0, "MADE"}});
  doc_->tables[1].fields[1].defaultValue = MakeDefault(doc_, 3, 0);
  NameDefaults defaults;
  RecordServices* previous = SetRecordServices(&defaults);
  ResetMemoryMessageCount();
  // The copy's own two records, then none.
  g_recordsAllowed = 2;
  EXPECT_EQ(Copy({{1, 1}}), 0);
  g_recordsAllowed = -1;
  SetRecordServices(previous);
  // Low-memory messages are counted apart from the ordinary ones, so one is expected here and none
  // in the other count.
  EXPECT_EQ(GetMemoryMessageCount(), 1);
  EXPECT_EQ(GetShownMessageCount(), 0);
  EXPECT_EQ(defaults.applied, 0);
  CloseTarget();
  EXPECT_TRUE(Records().empty());
}

// Saved and restored by the one test that replaces this entry, since the fixture's setup and
// teardown look after only the insert, end-of-insert and record-copy entries.
SHORT (*g_realWriteMemo)(OpenTableHead*, const DWORD*, WORD, BYTE*, DWORD, const BYTE*) = nullptr;
int g_memoWrites = 0;

// The engine's memo write, refusing every second one.
SHORT WriteMemoRefusingEverySecond(OpenTableHead* table, const DWORD* position, WORD field, BYTE* slot,
                                   DWORD count, const BYTE* data) {
  // The count goes up on refusals too, so of five writes the second and the fourth are refused.
  if (++g_memoWrites % 2 == 0) return kEngineNoPermission;
  return g_realWriteMemo(table, position, field, slot, count, data);
}

// One way of answering the question about memos that could not be written. The notes are those an
// outside reader finds in the target, where "None" is a record that was added but has no memo.
struct MemoFailureCase {
  const char* name;
  std::vector<int> answers;
  int result;
  size_t asked;
  std::vector<std::string> notes;  // of the records in the target
};

class MemoFailures : public MappedRecords, public ::testing::WithParamInterface<MemoFailureCase> {};

TEST_P(MemoFailures, AreAskedAboutAsTheUserChooses) {
  VELQ_REQUIRE_TOOL(HaveTools(), "python3-dbf and python3-dbfread are not installed");
  const MemoFailureCase& c = GetParam();
  MakeRows({"A|1|one", "B|2|two", "C|3|three", "D|4|four", "E|5|five"});
  OpenDocument(kDbase3, kDbase3, {{kValueText, 10, 0, "NAME"}, {kValueMemo, 10, 0, "NOTES"}});
  // Taken after the tables are open and before the replacement is installed, so it holds the
  // driver's own function.
  g_realWriteMemo = reinterpret_cast<decltype(g_realWriteMemo)>(entries_[kEntryWriteMemo]);
  g_memoWrites = 0;
  entries_[kEntryWriteMemo] = reinterpret_cast<DriverProc>(&WriteMemoRefusingEverySecond);
  for (int answer : c.answers) ShowMessageAnswer(answer);
  EXPECT_EQ(Copy({{1, 1}, {3, 2}}) != 0, c.result != 0);
  // Put back at once, before the checks and before the target is closed.
  entries_[kEntryWriteMemo] = reinterpret_cast<DriverProc>(g_realWriteMemo);
  // A list of as many equal ids as questions are expected: no other message may appear.
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>(c.asked, IDS_COPY_MEMO_NOT_WRITTEN));
  if (c.asked > 0) {
    EXPECT_NE(std::string(GetShownMessageText(0)).find("TARGET"), std::string::npos);
  }
  CloseTarget();
  std::vector<std::string> notes;
  // NOTES is the last field of the line, so everything behind its six-character label is the memo.
  for (const std::string& r : Records()) notes.push_back(r.substr(r.find("NOTES=") + 6));
  EXPECT_EQ(notes, c.notes);
}

// Each of the five records writes one memo, and those of B and D are refused. Skipping keeps both
// records without their memo, with one question or two depending on the answer. Stopping at B
// leaves A and B in the target, since the record is added before its memo is written.
INSTANTIATE_TEST_SUITE_P(
    Memos, MemoFailures,
    ::testing::Values(
        MemoFailureCase{
            "SkipAllAsksOnceAndKeepsTheRecords", {3}, 1, 1, {"one", "None", "three", "None", "five"}},
        MemoFailureCase{"SkipIsAskedAtEachRefusal", {2, 2}, 1, 2, {"one", "None", "three", "None", "five"}},
        MemoFailureCase{"StopEndsTheCopyAtTheRecord", {1}, 0, 1, {"one", "None"}}),
    [](const ::testing::TestParamInfo<MemoFailureCase>& param) { return std::string(param.param.name); });

}  // namespace
