// Table headers that contradict themselves: a header length that cuts the field descriptors short,
// fields without bytes and a record length shorter than the fields are refused as damaged; what
// other programs write and read (longer records, long text fields with the high byte of their
// length in the decimals byte, padding behind the descriptors) reads as python3-dbfread reads it,
// and a long text field is indexed only within the engine's key length.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/builtin/indexbuild.h"
#include "datamgr/builtin/indextree.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/readrecord.h"
#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/enginestatus.h"
#include "testing/outsidetools.h"

using namespace dbftest;

namespace {

struct Descriptor {
  const char* name;
  char letter;
  BYTE length;
  BYTE decimals;
};

// How a header departs from the sound one.
struct Damage {
  int headerLength = 0;    // added to the sound header length
  int recordLength = 0;    // added to the sound record length
  bool terminator = true;  // the 0x0D behind the descriptors
  int padding = 0;         // zero bytes behind the terminator, counted in the header length
  BYTE version = 0x03;
  std::string inPadding = "";  // the first bytes of the padding
};

// The file: a dBASE III header with the descriptors, then the records (each the values of the
// fields back to back, a blank deletion flag in front, and as many filler bytes as the record
// length has beyond them).
std::string TableBytes(const std::vector<Descriptor>& fields, const std::vector<std::string>& records,
                       const Damage& damage) {
  std::string descriptors;
  UINT fieldBytes = 0;
  for (const Descriptor& f : fields) {
    std::string d(32, '\0');
    std::memcpy(d.data(), f.name, std::strlen(f.name));
    d[11] = f.letter;
    d[16] = static_cast<char>(f.length);
    d[17] = static_cast<char>(f.decimals);
    descriptors += d;
    fieldBytes += f.letter == 'C' ? f.length + 256u * f.decimals : f.length;
  }
  if (damage.terminator) descriptors += '\x0D';
  std::string padding(static_cast<size_t>(damage.padding), '\0');
  padding.replace(0, damage.inPadding.size(), damage.inPadding);
  descriptors += padding;
  std::string h(32, '\0');
  h[0] = static_cast<char>(damage.version);
  h[1] = 124;
  h[2] = 1;
  h[3] = 1;
  WriteLE32(reinterpret_cast<BYTE*>(h.data()) + 4, static_cast<DWORD>(records.size()));
  int recordLength = static_cast<int>(fieldBytes) + 1 + damage.recordLength;
  WriteLE16(reinterpret_cast<BYTE*>(h.data()) + 8,
            static_cast<WORD>(32 + descriptors.size() + damage.headerLength));
  WriteLE16(reinterpret_cast<BYTE*>(h.data()) + 10, static_cast<WORD>(recordLength));
  std::string file = h + descriptors;
  for (const std::string& r : records) {
    std::string record = " " + r;
    record.resize(static_cast<size_t>(recordLength), '#');
    file += record;
  }
  return file + '\x1A';
}

class DamagedHeaderTest : public EngineDir {
 protected:
  // Opens the file and reads every record in record order: the open's status, and each record's
  // field values as text joined by "|".
  SHORT OpenAndRead(const std::string& bytes, std::vector<std::string>* values) {
    std::string path = Path("T.DBF");
    WriteAll(path, bytes);
    OpenTableRecord* t = nullptr;
    SHORT status = Open(path, &t);
    if (status != 0) return status;
    std::vector<BYTE> buffer(20 * static_cast<size_t>(t->memoryRecordLength));
    WORD count = 20;
    EXPECT_EQ(BuiltinReadFirst(t, 0, &count, buffer.data()), 0);
    for (WORD r = 0; r < count; ++r) {
      const BYTE* record = buffer.data() + static_cast<std::ptrdiff_t>(r) * t->memoryRecordLength;
      std::string line;
      for (WORD i = 0; i < t->fieldCount; ++i) {
        FieldEntry f;
        LoadFieldEntry(t->fieldEntries + static_cast<std::size_t>(i) * kFieldEntrySize, &f);
        const BYTE* slot = record + f.memoryOffset;
        if (i > 0) line += "|";
        if (slot[0] & 0x80) continue;
        if (f.type == kValueText) {
          line += reinterpret_cast<const char*>(slot + 1);
        } else if (f.type == kValueNumber) {
          std::uint64_t bits = ReadLE32(slot + 1) | (std::uint64_t{ReadLE32(slot + 5)} << 32);
          double v;
          std::memcpy(&v, &bits, 8);
          line += std::to_string(static_cast<long>(v));
        } else if (f.type == kValueBoolean) {
          line += ReadLE16(slot + 1) ? "T" : "F";
        }
      }
      values->push_back(line);
    }
    CloseTable(t);
    return 0;
  }
};

const std::vector<Descriptor> kFields = {{"NAME", 'C', 5, 0}, {"QTY", 'N', 4, 0}, {"OK", 'L', 1, 0}};
const std::vector<std::string> kRecords = {"Ann    12T", "Bob  -345F"};
const std::vector<std::string> kValues = {"Ann|12|T", "Bob|-345|F"};
// Records enough for the file to reach past any header length of one byte.
const std::vector<std::string> kMany(30, "Ann    12T");

TEST_F(DamagedHeaderTest, RefusedOrReadByTheRuleOthersUse) {
  std::string wide(300, 'w');
  wide.replace(0, 5, "Start");
  struct Case {
    const char* what;
    std::vector<Descriptor> fields;
    std::vector<std::string> records;
    Damage damage;
    SHORT status;
    std::vector<std::string> values;
  } cases[] = {
      {"sound", kFields, kRecords, {}, 0, kValues},
      // The header length leaves out the terminator: the records would start with it.
      {"header one short", kFields, kRecords, {-1}, kEngineDamaged, {}},
      // It ends inside the last descriptor, or where the last one begins.
      {"header cuts a descriptor", kFields, kRecords, {-20}, kEngineDamaged, {}},
      {"header leaves out a descriptor", kFields, kRecords, {-33}, kEngineDamaged, {}},
      {"header leaves out every descriptor", kFields, kRecords, {-97}, kEngineDamaged, {}},
      {"text of width 0",
       {{"NAME", 'C', 5, 0}, {"GAP", 'C', 0, 0}, {"QTY", 'N', 4, 0}},
       {"Ann    12"},
       {},
       kEngineDamaged,
       {}},
      {"number of width 0",
       {{"NAME", 'C', 5, 0}, {"GAP", 'N', 0, 0}, {"QTY", 'N', 4, 0}},
       {"Ann    12"},
       {},
       kEngineDamaged,
       {}},
      {"record shorter than its fields", kFields, kRecords, {0, -1}, kEngineDamaged, {}},
      {"record shorter by a whole field", kFields, kRecords, {0, -5}, kEngineDamaged, {}},
      // No program writes a record longer than its fields (python3-dbf refuses one): the records
      // would be read from the wrong places, or not at all.
      {"record longer than its fields refused rather than read shifted",
       kFields,
       kRecords,
       {0, 7},
       kEngineDamaged,
       {}},
      {"record length 0xFF refused rather than read as no records",
       kFields,
       kMany,
       {0, 0xFF - 11},
       kEngineDamaged,
       {}},
      // A header length past the terminator would read the records from inside the first ones.
      {"header length 0xFF refused rather than read shifted",
       kFields,
       kMany,
       {0xFF - 129},
       kEngineDamaged,
       {}},
      {"header a descriptor long", kFields, kMany, {32}, kEngineDamaged, {}},
      {"header one long", kFields, kMany, {1}, kEngineDamaged, {}},
      {"text behind the terminator of a dBASE table",
       kFields,
       kRecords,
       {0, 0, true, 263, 0x03, "SALES.DBC"},
       kEngineDamaged,
       {}},
      // Text of more than 255 characters: the decimals byte holds the high byte of the length.
      {"text of 300", {{"LONG", 'C', 44, 1}, {"QTY", 'N', 4, 0}}, {wide + "  12"}, {}, 0, {wide + "|12"}},
      {"padding behind the terminator", kFields, kRecords, {0, 0, true, 263}, 0, kValues},
      {"a zero behind the terminator", kFields, kRecords, {0, 0, true, 1}, 0, kValues},
      {"end mark behind the terminator", kFields, kRecords, {0, 0, true, 1, 0x03, "\x1A"}, 0, kValues},
      {"FoxPro padding", kFields, kRecords, {0, 0, true, 263, 0xF5}, 0, kValues},
      // Visual FoxPro's backlink names the table's database; zeros may follow it.
      {"Visual FoxPro backlink",
       kFields,
       kRecords,
       {0, 0, true, 263, 0x30, "..\\DATA\\SALES.DBC"},
       0,
       kValues},
      {"Visual FoxPro backlink and more padding",
       kFields,
       kRecords,
       {0, 0, true, 300, 0x30, "SALES.DBC"},
       0,
       kValues},
      {"no terminator", kFields, kRecords, {0, 0, false}, 0, kValues},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> values;
    EXPECT_EQ(OpenAndRead(TableBytes(c.fields, c.records, c.damage), &values), c.status);
    EXPECT_EQ(values, c.values);
  }
}

// Tables python3-dbf writes (dBASE III, Clipper, FoxPro with its memo file and padding, Visual
// FoxPro with its backlink) are not taken for damaged: their records read as python3-dbfread reads
// them.
TEST_F(DamagedHeaderTest, TablesOtherProgramsWriteReadAsDbfreadReadsThem) {
  VELQ_REQUIRE_TOOL(HavePythonModule("dbf") && HavePythonModule("dbfread"),
                    "python3-dbf or python3-dbfread is not installed");
  struct Kind {
    const char* type;
    const char* fields;
  } kinds[] = {{"db3", "NAME C(5); QTY N(4,0); OK L"},
               {"clp", "NAME C(5); QTY N(4,0); OK L"},
               {"fp", "NAME C(5); QTY N(4,0); OK L; NOTE M"},
               {"vfp", "NAME C(5); QTY N(4,0); OK L"}};
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.type);
    const std::string path = Path(std::string("K") + kind.type + ".dbf");
    const std::string made =
        RunCommand("/usr/bin/python3 -c \"import dbf; t = dbf.Table('" + path + "', '" + kind.fields +
                   "', dbf_type='" + kind.type +
                   "'); t.open(dbf.READ_WRITE); t.append(('Ann', 12, True)); t.append(('Bob', -345, False)); "
                   "t.close()\" 2>&1");
    ASSERT_EQ(made, "");
    const std::string read =
        RunCommand("/usr/bin/python3 -c \"import dbfread\nfor r in dbfread.DBF('" + path +
                   "'): print('%s|%d|%s' % (r['NAME'], r['QTY'], 'T' if r['OK'] else 'F'))\"");
    ASSERT_EQ(read, "Ann|12|T\nBob|-345|F\n");
    OpenTableRecord* t = nullptr;
    ASSERT_EQ(Open(path, &t, 0, kTableDbase3), 0);
    std::vector<BYTE> buffer(4 * static_cast<size_t>(t->memoryRecordLength));
    WORD count = 4;
    ASSERT_EQ(BuiltinReadFirst(t, 0, &count, buffer.data()), 0);
    ASSERT_EQ(count, 2);
    for (WORD r = 0; r < count; ++r) {
      const BYTE* record = buffer.data() + static_cast<std::ptrdiff_t>(r) * t->memoryRecordLength;
      FieldEntry name;
      LoadFieldEntry(t->fieldEntries, &name);
      EXPECT_STREQ(reinterpret_cast<const char*>(record + name.memoryOffset + 1), r == 0 ? "Ann" : "Bob");
    }
    CloseTable(t);
  }
}

// The long text field and the padded header as the independent reader sees them.
TEST_F(DamagedHeaderTest, LongTextReadsAsDbfreadReadsIt) {
  VELQ_REQUIRE_TOOL(HavePythonModule("dbfread"), "python3-dbfread is not installed");
  std::string wide(300, 'w');
  std::string path = Path("WIDE.DBF");
  WriteAll(path, TableBytes({{"LONG", 'C', 44, 1}, {"QTY", 'N', 4, 0}}, {wide + "  12"}, {0, 0, true, 263}));
  std::string out = RunCommand("/usr/bin/python3 -c \"import dbfread; t = dbfread.DBF('" + path +
                               "', load=True); print([(f.name, f.length) for f in t.fields]); "
                               "r = t.records[0]; print(len(r['LONG']), r['QTY'])\"");
  EXPECT_EQ(out, "[('LONG', 300), ('QTY', 4)]\n300 12\n");
  OpenTableRecord* t = nullptr;
  ASSERT_EQ(Open(path, &t), 0);
  FieldEntry f;
  LoadFieldEntry(t->fieldEntries, &f);
  EXPECT_EQ(f.width, 300);
  LoadFieldEntry(t->fieldEntries + kFieldEntrySize, &f);
  EXPECT_EQ(f.fileOffset, 301);
  CloseTable(t);
}

// Text fields wider than 255 are read whole; one of them indexes within the engine's key length,
// and one beyond it is refused instead of overrunning the key buffers.
TEST_F(DamagedHeaderTest, LongTextFieldsAreIndexedOrRefused) {
  std::vector<std::string> rows;
  for (const char* name : {"pear", "apple", "fig"}) {
    std::string row = std::string(name) + std::string(300 - std::strlen(name), ' ');
    row += std::string(name) + std::string(700 - std::strlen(name), ' ');
    rows.push_back(row);
  }
  std::string path = Path("LONG.DBF");
  WriteAll(path, TableBytes({{"MID", 'C', 44, 1}, {"HUGE", 'C', 188, 2}}, rows, {}));
  OpenTableRecord* t = nullptr;
  ASSERT_EQ(Open(path, &t), 0);
  SelectTable(t);
  WORD position = 0;
  EXPECT_EQ(BuildIndex(1, nullptr, 1, &position, nullptr), kEngineCannotServe);
  ASSERT_EQ(BuildIndex(0, nullptr, 1, &position, nullptr), 0);
  std::vector<BYTE> buffer(4 * static_cast<size_t>(t->memoryRecordLength));
  WORD count = 4;
  ASSERT_EQ(BuiltinReadFirst(t, static_cast<WORD>(position + 1), &count, buffer.data()), 0);
  ASSERT_EQ(count, 3);
  std::vector<DWORD> order;
  for (WORD i = 0; i < count; ++i)
    order.push_back(ReadLE32(buffer.data() + static_cast<std::ptrdiff_t>(i) * t->memoryRecordLength));
  EXPECT_EQ(order, (std::vector<DWORD>{2, 3, 1}));
  FieldEntry f;
  LoadFieldEntry(t->fieldEntries + kFieldEntrySize, &f);
  EXPECT_EQ(f.width, 700);
  EXPECT_STREQ(reinterpret_cast<const char*>(buffer.data() + f.memoryOffset + 1), "apple");
  SetCurrentIndex(nullptr);
  CloseTable(t);
}

}  // namespace
