// The FoxPro module through the engine: a plain .IDX written by the Perl xbase library, and a
// compound .CDX and a compact .IDX written by a small independent writer, attached by SetExtIdx,
// kept over appends and changes, written back compressed at the close, and read back by the Perl
// reader (index_dump) and an independent decoder of the compact layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/components/kix3/tests/crash_fixture.h"
#include "platform/components/kix3/tests/upkeep_fixture.h"
#include "testing/outsidetools.h"

using namespace dbftest;
using upkeeptest::Keyed;

namespace {

const std::vector<Field> kFields = {{kValueText, 10, 0, "NAME"}, {kValueNumber, 8, 0, "AMOUNT"}};

std::string Row(int i) {
  char row[32];
  const char* name = i % 3 == 0 ? "Mixed" : "n";
  // Some names with a blank inside, which must not be taken for trailing blanks.
  std::string text = name + std::to_string((i * 37) % 101) + (i % 5 == 0 ? " x" : "");
  std::snprintf(row, sizeof row, " %-10s%8d", text.c_str(), (i * 13) % 50 - 20);
  return row;
}

// Compact files with every key stored whole (a valid, if uncompressed, use of the layout), and a
// decoder of the compact layout that prints "key|record" in file order.
const char* kCompact = R"PY(
import struct, sys
def leaves(entries, kl):
    per = 488 // (4 + kl)
    return [entries[i:i + per] for i in range(0, max(1, len(entries)), per)]
def tree(out, entries, kl, fill=True):
    level = []
    for chunk in leaves(entries, kl):
        node = bytearray(512); struct.pack_into('<HHii', node, 0, 2, len(chunk), -1, -1)
        node[14:24] = struct.pack('<IBBBBBB', 0xFFFFFF, 15, 15, 24, 4, 4, 4)
        end = 512
        for i, (k, r) in enumerate(chunk):
            kept = k.rstrip(b' ') if fill else k; trail = kl - len(kept)
            struct.pack_into('<I', node, 24 + 4 * i, r | (trail << 28)); end -= len(kept); node[end:end + len(kept)] = kept
        struct.pack_into('<H', node, 12, end - 24 - 4 * len(chunk))
        level.append((len(out), chunk[-1] if chunk else (b' ' * kl, 0))); out += node
    while len(level) > 1:
        per = 500 // (kl + 8); up = []
        for i in range(0, len(level), per):
            ch = level[i:i + per]; node = bytearray(512); struct.pack_into('<HHii', node, 0, 0, len(ch), -1, -1)
            for j, (off, (k, r)) in enumerate(ch):
                node[12 + j * (kl + 8):12 + j * (kl + 8) + kl] = k
                struct.pack_into('>II', node, 12 + j * (kl + 8) + kl, r, off)
            up.append((len(out), ch[-1][1])); out += node
        level = up
    struct.pack_into('<H', out, level[0][0], struct.unpack_from('<H', out, level[0][0])[0] | 1)
    return level[0][0]
def header(kl, expr):
    h = bytearray(1024); struct.pack_into('<iiiHBB', h, 0, 0, -1, 0, kl, 0x60, 1)
    struct.pack_into('<HHHHH', h, 502, 0, len(expr) + 2, 1, 0, len(expr) + 1)
    h[512:512 + len(expr)] = expr.encode(); return h
def tag(out, kl, expr, entries, fill=True):
    at = len(out); out += header(kl, expr); root = tree(out, entries, kl, fill); struct.pack_into('<i', out, at, root); return at
def num(v):
    b = bytearray(struct.pack('>d', float(v) + 0.0))
    return bytes(b[0:1] and (bytes(x ^ 0xFF for x in b) if b[0] & 0x80 else bytes([b[0] | 0x80]) + bytes(b[1:])))
def decode(path, at):
    d = open(path, 'rb').read(); kl = struct.unpack_from('<H', d, at + 12)[0]; out = []
    def walk(off):
        attr, n = struct.unpack_from('<HH', d, off)
        if attr & 2:
            rm, dm, tm, rb, db, tb, hold = struct.unpack_from('<IBBBBBB', d, off + 14)
            end = off + 512; prev = b''
            for i in range(n):
                item = int.from_bytes(d[off + 24 + i * hold:off + 24 + (i + 1) * hold], 'little')
                r = item & rm; dup = (item >> rb) & dm; trail = (item >> (rb + db)) & tm
                stored = kl - dup - trail; end -= stored
                key = prev[:dup] + d[end:end + stored] + b' ' * trail; prev = key
                out.append('%s|%d' % (key.decode('latin-1').rstrip(), r))
        else:
            for i in range(n):
                walk(struct.unpack_from('>I', d, off + 12 + i * (kl + 8) + kl + 4)[0])
    walk(struct.unpack_from('<I', d, at)[0]); print('\n'.join(out))
if sys.argv[1] == 'write':
    n = int(sys.argv[3]); rows = []
    for i in range(1, n + 1):
        name = ('Mixed' if i % 3 == 0 else 'n') + str((i * 37) % 101) + (' x' if i % 5 == 0 else '')
        rows.append((name, (i * 13) % 50 - 20, i))
    names = sorted((r[0].ljust(10).encode(), r[2]) for r in rows)
    amounts = sorted((num(r[1]), r[2]) for r in rows)
    cdx = bytearray(1024); sub = []
    sub.append((b'AMOUNT    ', tag(cdx, 8, 'AMOUNT', amounts, False)))
    sub.append((b'NAME      ', tag(cdx, 10, 'NAME', names)))
    root = tree(cdx, sub, 10); cdx[0:1024] = header(10, ''); struct.pack_into('<i', cdx, 0, root)
    open(sys.argv[2] + '/FOX.CDX', 'wb').write(cdx)
    upper = sorted((r[0].upper().ljust(10).encode(), r[2]) for r in rows)
    idx = bytearray(); tag(idx, 10, 'UPPER(NAME)', upper); idx[14] = 0x20
    open(sys.argv[2] + '/COMP.IDX', 'wb').write(idx)
else:
    decode(sys.argv[2], 0)
)PY";

class FoxTest : public upkeeptest::UpkeepTest {
 protected:
  // The three layouts for a table of n records, attached to the open table: the compound and compact
  // files by the small writer, the plain one by the Perl library for the first 60 records (it writes
  // no more than a few nodes), which the module makes again for the whole table when attached.
  void AttachWritten(int n, std::vector<std::string>* rows) {
    for (int i = 1; i <= 60; ++i) rows->push_back(Row(i));
    MakeTable(Path("T.DBF"), kFields, kTableDbase3, *rows);
    ASSERT_EQ(std::system(("cd " + dir_ +
                           " && perl -MXBase -MXBase::Index -e 'XBase::idx->create(XBase->new(\"T.DBF\"), "
                           "\"PLAIN.IDX\", \"NAME\") or exit 1'")
                              .c_str()),
              0);
    for (int i = 61; i <= n; ++i) rows->push_back(Row(i));
    MakeTable(Path("T.DBF"), kFields, kTableDbase3, *rows);
    WriteAll(Path("compact.py"), kCompact);
    ASSERT_EQ(
        std::system(
            ("/usr/bin/python3 " + Path("compact.py") + " write " + dir_ + " " + std::to_string(n)).c_str()),
        0);
    ASSERT_EQ(Open(Path("T.DBF"), &table_), 0);
    ASSERT_EQ(BuiltinSetExtIdx(table_, 0, "PLAIN.IDX\0FOX.CDX\0COMP.IDX\0"), 0);
    EXPECT_EQ(StoredLength(), 27);
  }
  // The three files list the records' keys, as the Perl reader and the independent decoder read them.
  void ExpectKeys(const std::vector<std::string>& now) {
    Keyed names = SortedTexts(now, 1, 10);
    EXPECT_EQ(Dump("PLAIN.IDX", "NAME", "char"), names);
    EXPECT_EQ(Dump("FOX.CDX", "NAME", "char"), names);
    ExpectNumberOrder(Dump("FOX.CDX", "AMOUNT", "num"), now, 11, 8);
    EXPECT_EQ(Lines(RunCommand("/usr/bin/python3 " + Path("compact.py") + " read " + Path("COMP.IDX")), '|'),
              SortedTexts(now, 1, 10, TRUE));
  }
};

TEST_F(FoxTest, PlainCompactAndCompoundFilesAreKept) {
  VELQ_REQUIRE_TOOL(std::system("command -v index_dump >/dev/null 2>&1") == 0 &&
                        std::system("perl -MXBase -e 1 2>/dev/null") == 0,
                    "index_dump or the Perl xbase library is missing");
  std::vector<std::string> rows;
  for (int i = 1; i <= 60; ++i) rows.push_back(Row(i));
  MakeTable(Path("T.DBF"), kFields, kTableDbase3, rows);
  WriteAll(Path("compact.py"), kCompact);
  ASSERT_EQ(std::system(("/usr/bin/python3 " + Path("compact.py") + " write " + dir_ + " 60").c_str()), 0);
  ASSERT_EQ(std::system(("cd " + dir_ +
                         " && perl -MXBase -MXBase::Index -e 'XBase::idx->create(XBase->new(\"T.DBF\"), "
                         "\"PLAIN.IDX\", \"NAME\") or exit 1'")
                            .c_str()),
            0);
  ASSERT_EQ(Dump("PLAIN.IDX", "NAME", "char").size(), 60u);
  ASSERT_EQ(Dump("FOX.CDX", "AMOUNT", "num").size(), 60u);

  ASSERT_EQ(Open(Path("T.DBF"), &table_), 0);
  ASSERT_EQ(BuiltinSetExtIdx(table_, 0, "PLAIN.IDX\0FOX.CDX\0COMP.IDX\0"), 0);
  EXPECT_EQ(StoredLength(), 27);  // all three taken

  std::vector<std::string> now = AppendAndChange(rows, 700, [](DWORD p) { return Row(static_cast<int>(p)); },
                                                 {{4, Row(30)}, {33, Row(233)}, {512, Row(3586)}});
  CloseTable(table_);
  table_ = nullptr;

  Keyed names = SortedTexts(now, 1, 10);
  EXPECT_EQ(Dump("PLAIN.IDX", "NAME", "char"), names);
  EXPECT_EQ(Dump("FOX.CDX", "NAME", "char"), names);
  ExpectNumberOrder(Dump("FOX.CDX", "AMOUNT", "num"), now, 11, 8);
  EXPECT_EQ(Lines(RunCommand("/usr/bin/python3 " + Path("compact.py") + " read " + Path("COMP.IDX")), '|'),
            SortedTexts(now, 1, 10, TRUE));

  // The files written are taken again at the next open.
  ASSERT_EQ(Open(Path("T.DBF"), &table_), 0);
  EXPECT_EQ(ReadLE16(table_->outsideIndexState + 4), 1);
}

// One append and one change of large files write the nodes on the keys' paths, not the files.
TEST_F(FoxTest, AChangeWritesTheNodesOnItsPath) {
  VELQ_REQUIRE_TOOL(std::system("command -v index_dump >/dev/null 2>&1") == 0 &&
                        std::system("perl -MXBase -e 1 2>/dev/null") == 0,
                    "index_dump or the Perl xbase library is missing");
  std::vector<std::string> rows;
  ASSERT_NO_FATAL_FAILURE(AttachWritten(3000, &rows));
  std::vector<std::string> files = {"PLAIN.IDX", "FOX.CDX", "COMP.IDX"};
  std::vector<std::string> before;
  before.reserve(files.size());
  for (const std::string& f : files) before.push_back(ReadAll(Path(f)));
  EXPECT_EQ(Dump("PLAIN.IDX", "NAME", "char"), SortedTexts(rows, 1, 10));  // made again for 3000
  std::vector<std::string> now =
      AppendAndChange(rows, 3001, [](DWORD p) { return Row(static_cast<int>(p)); }, {{1500, Row(4077)}});
  for (size_t i = 0; i < files.size(); ++i) {
    EXPECT_GT(before[i].size() / 512, 80u) << files[i];
    EXPECT_LE(ChangedBlocks(before[i], ReadAll(Path(files[i])), 512), 20u) << files[i];
  }
  CloseTable(table_);
  table_ = nullptr;
  ExpectKeys(now);
}

// A program killed at random moments while it writes records: the next open finds each file holding
// exactly the keys of the table's records.
TEST_F(FoxTest, FilesHoldTheTableAfterEveryKill) {
  VELQ_REQUIRE_TOOL(std::system("command -v index_dump >/dev/null 2>&1") == 0 &&
                        std::system("perl -MXBase -e 1 2>/dev/null") == 0,
                    "index_dump or the Perl xbase library is missing");
  std::vector<std::string> rows;
  ASSERT_NO_FATAL_FAILURE(AttachWritten(260, &rows));
  crashtest::KillRounds(&table_, Path("T.DBF"), 30,
                        [this](const std::vector<std::string>& now) { ExpectKeys(now); });
}

// Records appended in one batch through the record buffers are in the three files once the batch
// ends, the table still open, and after writers killed in the middle of such batches.
TEST_F(FoxTest, BulkInsertsKeepTheFiles) {
  VELQ_REQUIRE_TOOL(std::system("command -v index_dump >/dev/null 2>&1") == 0 &&
                        std::system("perl -MXBase -e 1 2>/dev/null") == 0,
                    "index_dump or the Perl xbase library is missing");
  std::vector<std::string> rows;
  ASSERT_NO_FATAL_FAILURE(AttachWritten(80, &rows));
  crashtest::BulkRounds(&table_, Path("T.DBF"), 81,
                        [this](const std::vector<std::string>& now) { ExpectKeys(now); });
}

// A compact tag names its collation sequence ahead of its expression lengths: character tags in any
// sequence but MACHINE hold sort weights, not characters, and refuse their file; a number tag does
// not depend on it.
TEST_F(FoxTest, CharacterTagsOfAnotherCollationAreRefused) {
  MakeTable(Path("T.DBF"), kFields, kTableDbase3, {Row(1), Row(2)});
  WriteAll(Path("compact.py"), kCompact);
  ASSERT_EQ(std::system(("/usr/bin/python3 " + Path("compact.py") + " write " + dir_ + " 2").c_str()), 0);
  std::string idx = ReadAll(Path("COMP.IDX"));
  std::string cdx = ReadAll(Path("FOX.CDX"));
  // A tag header of the compound file: 512 bytes before its expression.
  auto header = [&cdx](const char* expression) {
    for (size_t at = 1024; at + 512 < cdx.size(); at += 512)
      if (cdx.compare(at + 512, std::strlen(expression) + 1, std::string(expression) + '\0') == 0) return at;
    return std::string::npos;
  };
  size_t nameTag = header("NAME");
  size_t amountTag = header("AMOUNT");
  ASSERT_NE(nameTag, std::string::npos);
  ASSERT_NE(amountTag, std::string::npos);
  struct Case {
    const char* file;
    size_t tag;  // the tag header's offset
    size_t at;   // where the name goes in it
    const char* collation;
    WORD kept;
  } cases[] = {{"COMP.IDX", 0, 488, "MACHINE", 1},      {"COMP.IDX", 0, 488, "GENERAL", 0},
               {"COMP.IDX", 0, 494, "GENERAL", 0},      {"COMP.IDX", 0, 494, "MACHINE", 1},
               {"COMP.IDX", 0, 490, "SPANISH", 0},      {"FOX.CDX", nameTag, 488, "NORDAN", 0},
               {"FOX.CDX", nameTag, 488, "MACHINE", 1}, {"FOX.CDX", amountTag, 488, "GENERAL", 1}};
  for (const Case& c : cases) {
    std::string file = std::string(c.file) == "COMP.IDX" ? idx : cdx;
    file.replace(c.tag + c.at, std::strlen(c.collation), c.collation);
    WriteAll(Path(c.file), file);
    ASSERT_EQ(Open(Path("T.DBF"), &table_), 0);
    std::string list = std::string(c.file) + '\0';
    EXPECT_EQ(BuiltinSetExtIdx(table_, 0, list.c_str()), 0);
    EXPECT_EQ(ReadLE16(table_->outsideIndexState + 4), c.kept)
        << c.file << " " << c.collation << " at " << c.at;
    CloseTable(table_);
    table_ = nullptr;
  }
}

// Files made on an empty table may hold their header alone: the Perl library's plain .IDX (its root
// naming the header) and a compact one whose root names no node. Each is taken, not dropped: the
// records appended later are in it, as the Perl reader and the independent decoder read it, and
// the next open takes it again as it stands.
TEST_F(FoxTest, FilesMadeOnAnEmptyTableAreTakenRatherThanDropped) {
  VELQ_REQUIRE_TOOL(std::system("command -v index_dump >/dev/null 2>&1") == 0 &&
                        std::system("perl -MXBase -e 1 2>/dev/null") == 0,
                    "index_dump or the Perl xbase library is missing");
  MakeTable(Path("T.DBF"), kFields, kTableDbase3, {});
  ASSERT_EQ(std::system(("cd " + dir_ +
                         " && perl -MXBase -MXBase::Index -e 'XBase::idx->create(XBase->new(\"T.DBF\"), "
                         "\"PLAIN.IDX\", \"NAME\") or exit 1'")
                            .c_str()),
            0);
  ASSERT_EQ(ReadAll(Path("PLAIN.IDX")).size(), 512u);
  WriteAll(Path("compact.py"), kCompact);
  ASSERT_EQ(std::system(("/usr/bin/python3 " + Path("compact.py") + " write " + dir_ + " 0").c_str()), 0);
  std::string compact = ReadAll(Path("COMP.IDX")).substr(0, 1024);
  WriteLE32(reinterpret_cast<BYTE*>(compact.data()), 0xFFFFFFFF);
  WriteAll(Path("COMP.IDX"), compact);

  ASSERT_EQ(Open(Path("T.DBF"), &table_), 0);
  ASSERT_EQ(BuiltinSetExtIdx(table_, 0, "PLAIN.IDX\0COMP.IDX\0"), 0);
  EXPECT_EQ(StoredLength(), 19);
  EXPECT_EQ(ReadLE16(table_->outsideIndexState + 4), 1);
  std::vector<std::string> now =
      AppendAndChange({}, 300, [](DWORD p) { return Row(static_cast<int>(p)); }, {{7, Row(1234)}});
  CloseTable(table_);
  table_ = nullptr;
  EXPECT_EQ(Dump("PLAIN.IDX", "NAME", "char"), SortedTexts(now, 1, 10));
  EXPECT_EQ(Lines(RunCommand("/usr/bin/python3 " + Path("compact.py") + " read " + Path("COMP.IDX")), '|'),
            SortedTexts(now, 1, 10, TRUE));

  const std::string plain = ReadAll(Path("PLAIN.IDX"));
  compact = ReadAll(Path("COMP.IDX"));
  ASSERT_EQ(Open(Path("T.DBF"), &table_), 0);
  EXPECT_EQ(StoredLength(), 19);
  EXPECT_EQ(ReadLE16(table_->outsideIndexState + 4), 1);
  // Each holds every record of the table: nothing is made again.
  EXPECT_EQ(ReadAll(Path("PLAIN.IDX")), plain);
  EXPECT_EQ(ReadAll(Path("COMP.IDX")), compact);
}

TEST_F(FoxTest, FilesThatCannotBeKeptAreRefused) {
  MakeTable(Path("T.DBF"), kFields, kTableDbase3, {Row(1)});
  // A unique compact index, one with a FOR condition, one on an unknown field, and a damaged one.
  std::vector<BYTE> header(1024 + 512, 0);
  WriteLE32(header.data(), 1024);
  WriteLE32(header.data() + 4, 0xFFFFFFFF);
  WriteLE16(header.data() + 12, 10);
  std::memcpy(header.data() + 512, "NAME", 4);
  WriteLE16(header.data() + 1024, 3);
  struct Case {
    const char* name;
    BYTE options;
    const char* expression;
    BOOL truncate;
  } cases[] = {{"UNIQUE.IDX", 0x21, "NAME", FALSE},
               {"FOR.IDX", 0x28, "NAME", FALSE},
               {"OTHER.IDX", 0x20, "NOSUCH", FALSE},
               {"SHORT.IDX", 0x20, "NAME", TRUE}};
  for (const Case& c : cases) {
    std::vector<BYTE> file = header;
    file[14] = c.options;
    std::memset(file.data() + 512, 0, 16);
    std::memcpy(file.data() + 512, c.expression, std::strlen(c.expression));
    if (c.truncate) file.resize(1100);
    WriteAll(Path(c.name), std::string(file.begin(), file.end()));
  }
  ASSERT_EQ(Open(Path("T.DBF"), &table_), 0);
  ASSERT_EQ(BuiltinSetExtIdx(table_, 0, "UNIQUE.IDX\0FOR.IDX\0OTHER.IDX\0SHORT.IDX\0MISSING.CDX\0"), 0);
  EXPECT_EQ(StoredLength(), 0);
  EXPECT_EQ(ReadLE16(table_->outsideIndexState + 4), 0);
}

}  // namespace
