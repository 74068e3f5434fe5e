// Memo files of built-in tables: the three layouts as created and written, soft line breaks, the
// picture header, the dBASE IV free chain, ReadMemo's two calls, damaged files refused without
// harm to the table, the caller's text left alone, and memo files of python3-dbf read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datamgr/builtin/tests/writerecord_fixture.h"
#include "datamgr/enginestatus.h"
#include "kernel/codepage.h"
#include "testing/outsidetools.h"

using namespace dbftest;
using namespace writetest;

namespace {

// The tests use these positions as field numbers: 0 for the name, 1 for the memo, 2 for the
// picture. In the file a record is a deletion flag, six characters of NAME and then ten of NOTES,
// so the block number of the memo stands at offset 7, which is where the tests cut their ten
// characters.
const std::vector<Field> kMemoTable = {
    {kValueText, 6, 0, "NAME"}, {kValueMemo, 10, 0, "NOTES"}, {kValuePicture, 10, 0, "PHOTO"}};

// The name depends on the table type as well as on the table's path, so a test must pass the type
// it created the table with.
std::string MemoPath(const std::string& table, WORD type) {
  char name[kDosMaxPath + 8];
  MemoFileName(type, table.c_str(), name);
  return name;
}

// The five-byte slots handed around here hold a flag byte and a little-endian block number. 0x80
// in the flag means no value, with block number 0; flag 0 means the value starts at that block of
// the memo file.
class MemoTest : public WriteTest {
 protected:
  // A table of the type with n blank records.
  OpenTableRecord* Table(const std::string& name, WORD type, int records = 1) {
    // A failed Make comes back as nullptr, which is why the tests assert on the result before
    // using it.
    OpenTableRecord* t = Make(name, kMemoTable, type);
    if (t == nullptr) return nullptr;
    for (int i = 0; i < records; ++i) {
      Record r(t);
      r.Text(0, "r" + std::to_string(i + 1));
      EXPECT_EQ(BuiltinInsertRecord(t, r.data()), 0);
    }
    return t;
  }
  // Writes to field 2 of record p from a slot without value, so the engine must allocate new
  // blocks. The returned slot carries the block number it chose, which callers need to find the
  // picture in the file.
  std::vector<BYTE> PutPicture(OpenTableRecord* t, DWORD p, const std::vector<BYTE>& data) {
    std::vector<BYTE> slot(5, 0);
    slot[0] = 0x80;
    EXPECT_EQ(BuiltinWriteMemo(t, &p, 2, slot.data(), static_cast<DWORD>(data.size()), data.data()), 0);
    return slot;
  }
};

TEST_F(MemoTest, NewDbtFileAndFirstValue) {
  OpenTableRecord* t = Table("NEW.DBF", kTableDbase3);
  ASSERT_NE(t, nullptr);
  std::string memo = MemoPath(Path("NEW.DBF"), kTableDbase3);
  std::string header = ReadAll(memo);
  ASSERT_EQ(header.size(), kDbtHeaderSize);
  EXPECT_EQ(ReadLE32(header.data()), 1u);
  // The length 4 is given so that the string keeps its zero byte; built from the literal alone it
  // would stop after three characters and the terminator of the name would go unchecked.
  EXPECT_EQ(header.substr(8, 4), std::string("NEW\0", 4));
  EXPECT_EQ(ReadLE16(header.data() + 20), 512);
  std::string text(600, 'a');
  // Line ends at 50, 101, 152 and so on keep every line at 50 characters or fewer, short enough
  // that no soft break is put in and the stored bytes equal the text.
  for (size_t i = 50; i < text.size(); i += 51) text[i] = '\n';
  std::vector<BYTE> slot = PutMemo(t, 1, 1, text);
  EXPECT_EQ(slot[0], 0);
  EXPECT_EQ(ReadLE32(slot.data() + 1), 1u);
  std::string file = ReadAll(memo);
  EXPECT_EQ(file.substr(512, 50), std::string(50, 'a'));
  EXPECT_EQ(ReadLE32(file.data()), 1u + 2u);  // 600 bytes and the end marks take two blocks
  EXPECT_EQ(FileRecord(t, Path("NEW.DBF"), 1).substr(7, 10), "         1");
  EXPECT_EQ(GetMemo(t, 1, 1, slot.data()), text);
}

TEST_F(MemoTest, LongLinesGetSoftBreaksAndReadBackWhole) {
  // Three ways a line can go. 70 characters without a blank are broken after the 65th. With a
  // blank at the 61st, the break follows that blank, although "tail" would end exactly on the
  // 65th. Lines that are short already keep their own line ends and gain nothing.
  struct Case {
    std::string text;
    std::string stored;  // what the file holds from the value's start
  } cases[] = {
      {std::string(70, 'x'), std::string(65, 'x') + "\x8D\n" + std::string(5, 'x')},
      {std::string(60, 'w') + " tail words here", std::string(60, 'w') + " \x8D\ntail words here"},
      {"short\r\nlines\r\n", "short\r\nlines\r\n"},
  };
  for (WORD type : {kTableDbase3, kTableDbase4}) {
    std::string name = type == kTableDbase3 ? "SOFT3.DBF" : "SOFT4.DBF";
    OpenTableRecord* t = Table(name, type, 3);
    ASSERT_NE(t, nullptr);
    // Raised before each write, so the three cases land in records 1 to 3 of the same table and
    // later values must not disturb the layout of earlier ones.
    DWORD p = 0;
    for (const Case& c : cases) {
      std::vector<BYTE> slot = PutMemo(t, ++p, 1, c.text);
      std::string file = ReadAll(MemoPath(Path(name), type));
      DWORD block = ReadLE32(slot.data() + 1);
      // A dBASE IV value starts with an 8-byte block header, while a dBASE III text begins right
      // at the block. For block 1 that gives 520 and 512.
      size_t at = block * 512 + (type == kTableDbase4 ? 8 : 0);
      EXPECT_EQ(file.substr(at, c.stored.size()), c.stored) << name;
      // The reading takes out the 0x8D line feed pairs again but must leave the real line ends of
      // the third case in place.
      EXPECT_EQ(GetMemo(t, p, 1, slot.data()), c.text) << name;
    }
  }
}

TEST_F(MemoTest, ReadMemoTwoCallsAndEmptyValues) {
  for (WORD type : {kTableDbase3, kTableDbase4, kTableFoxPro}) {
    std::string name = "TWO" + std::to_string(type) + ".DBF";
    OpenTableRecord* t = Table(name, type, 2);
    ASSERT_NE(t, nullptr);
    std::vector<BYTE> slot = PutMemo(t, 1, 1, std::string(100, 'q'));
    DWORD p = 1;
    // Ten bytes are too few for the value, so the first call copies nothing, sets count to 0 and
    // reports the size needed: 100 characters and the terminator, 101. The caller then allocates
    // that much and asks again.
    DWORD count = 10;
    DWORD total = 0;
    BYTE small[10];
    BYTE state[kMemoStateSize];
    ASSERT_EQ(BuiltinReadMemo(t, &p, 1, slot.data(), &count, small, &total, state), 0);
    EXPECT_EQ(count, 0u) << name;
    EXPECT_EQ(total, 101u) << name;
    std::vector<BYTE> whole(total);
    count = total;
    ASSERT_EQ(BuiltinReadMemo(t, &p, 1, slot.data(), &count, whole.data(), &total, state), 0);
    EXPECT_EQ(count, 101u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(whole.data())), std::string(100, 'q'));
    // The state is the digest of the stored bytes, soft line breaks included.
    BYTE digest[kMemoStateSize] = {};
    // FoxPro memos are stored without soft breaks, so the digest runs over 100 bytes there and
    // over 65 + 2 + 35 = 102 bytes in the dBASE types.
    std::string q =
        type == kTableFoxPro ? std::string(100, 'q') : std::string(65, 'q') + "\x8D\n" + std::string(35, 'q');
    MemoDigest(digest, reinterpret_cast<const BYTE*>(q.data()), static_cast<DWORD>(q.size()));
    EXPECT_EQ(std::memcmp(state, digest, kMemoStateSize), 0);
    // A field without value: nothing, total 0.
    std::vector<BYTE> none = {0x80, 0, 0, 0, 0};
    // Record 2 never got a memo. The buffer size is set to 10 again so that the zero found
    // afterwards comes from this call.
    p = 2;
    count = 10;
    ASSERT_EQ(BuiltinReadMemo(t, &p, 1, none.data(), &count, small, &total, state), 0);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(total, 0u);
    // Count 0 leaves the field without value.
    p = 1;
    ASSERT_EQ(BuiltinWriteMemo(t, &p, 1, slot.data(), 0, nullptr), 0);
    EXPECT_EQ(slot[0], 0x80);
    EXPECT_EQ(ReadLE32(slot.data() + 1), 0u);
    // The field in the table file must go blank too, or the record would still point at the old
    // block.
    EXPECT_EQ(FileRecord(t, Path(name), 1).substr(7, 10), std::string(10, ' '));
  }
}

TEST_F(MemoTest, PicturesCarryTheirHeaderAndShowTheSignatureToOthers) {
  std::vector<BYTE> data(5000);
  // Stepping by 7 runs through all 256 byte values, 0, 0x1A and 0x8D among them, so a picture
  // handled as text anywhere on the way would come back changed.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<BYTE>(i * 7);
  for (WORD type : {kTableDbase3, kTableDbase4, kTableFoxPro}) {
    std::string name = "PIC" + std::to_string(type) + ".DBF";
    OpenTableRecord* t = Table(name, type, 1);
    ASSERT_NE(t, nullptr);
    std::vector<BYTE> slot = PutPicture(t, 1, data);
    DWORD block = ReadLE32(slot.data() + 1);
    ASSERT_NE(block, 0u);
    std::string file = ReadAll(MemoPath(Path(name), type));
    WORD bs = t->memoBlockSize;
    // Start of the picture header within the file, past the 8-byte block header that dBASE IV and
    // FoxPro have. The header repeats its block number at offset 52, gives the data size at 56 and
    // holds the state at 64.
    size_t at = size_t{block} * bs + (type == kTableDbase3 ? 0 : 8);
    EXPECT_EQ(file.substr(at, 17), "Velquist Picture\x1A") << name;
    EXPECT_EQ(ReadLE32(file.data() + at + 52), block);
    EXPECT_EQ(ReadLE32(file.data() + at + 56), data.size());
    if (type == kTableDbase4) {
      // The dBASE IV length counts its own 8-byte header: 8 + 16 characters of signature. The 5000
      // picture bytes behind it are not declared, so other readers see a short text.
      EXPECT_EQ(ReadLE32(file.data() + static_cast<std::size_t>(block) * bs + 4), 24u);
    }
    if (type == kTableFoxPro) {
      // FoxPro stores the length big-endian and without the block header, so its lowest byte is at
      // offset 7 and is 16, not 24.
      EXPECT_EQ(static_cast<BYTE>(file[block * bs + 7]), 16);
    }
    DWORD p = 1;
    DWORD count = static_cast<DWORD>(data.size());
    DWORD total = 0;
    std::vector<BYTE> back(data.size());
    BYTE state[kMemoStateSize] = {};
    ASSERT_EQ(BuiltinReadMemo(t, &p, 2, slot.data(), &count, back.data(), &total, state), 0);
    EXPECT_EQ(total, data.size());
    EXPECT_EQ(back, data) << name;
    // For a picture the state comes from the stored header, unlike a text memo, where it is
    // computed from the bytes.
    EXPECT_EQ(std::memcmp(state, file.data() + at + 64, kMemoStateSize), 0);
    EXPECT_NE(ReadLE16(state), 0);  // the year
    // Another program reads the memo text the framing declares.
    if (type != kTableDbase3 && HavePythonModule("dbfread")) {
      // Index 2 is the PHOTO column. The script decodes the value if it arrives as bytes, and the
      // comparison stops at 16 characters because print adds a line end.
      std::string got = RunCommand(
          "/usr/bin/python3 -c \"import dbfread,sys\n"
          "r=next(iter(dbfread.DBF(sys.argv[1], raw=False, char_decode_errors='replace')))\n"
          "v=list(r.values())[2]\n"
          "print(v if isinstance(v, str) else v.decode('latin-1'))\" " +
          Path(name));
      EXPECT_EQ(got.substr(0, 16), "Velquist Picture") << name;
    }
  }
}

TEST_F(MemoTest, DbaseFourFreeChainGivesTailBlocksBack) {
  OpenTableRecord* t = Table("FREE.DBF", kTableDbase4, 2);
  ASSERT_NE(t, nullptr);
  std::string memo = MemoPath(Path("FREE.DBF"), kTableDbase4);
  std::vector<BYTE> slot = PutMemo(t, 1, 1, ShortLines(2000, 'a'));  // 2008 bytes: blocks 1 to 4
  EXPECT_EQ(ReadLE32(slot.data() + 1), 1u);
  EXPECT_EQ(ReadLE32(ReadAll(memo).data()), 5u);
  DWORD p = 1;
  std::string shorter = ShortLines(500, 'b');  // 508 bytes: one block
  // The count 501 includes the terminator, which is not stored: 500 characters and the 8-byte
  // header make the 508 bytes.
  ASSERT_EQ(BuiltinWriteMemo(t, &p, 1, slot.data(), 501, reinterpret_cast<const BYTE*>(shorter.c_str())), 0);
  EXPECT_EQ(ReadLE32(slot.data() + 1), 1u);
  std::string file = ReadAll(memo);
  EXPECT_EQ(ReadLE32(file.data()), 2u);  // blocks 2 to 4 head the chain
  // A free run describes itself in its first block: the next free block (5, the end of the file)
  // and then the number of blocks in the run (3, for blocks 2 to 4).
  EXPECT_EQ(ReadLE32(file.data() + std::ptrdiff_t{2} * 512), 5u);
  EXPECT_EQ(ReadLE32(file.data() + std::ptrdiff_t{2} * 512 + 4), 3u);
  // The next value of that size takes the run whole.
  std::vector<BYTE> second = PutMemo(t, 2, 1, ShortLines(1200, 'c'));
  // 1200 + 8 bytes need three blocks, exactly the free run, so the value starts at 2 and the head
  // of the chain moves on to 5.
  EXPECT_EQ(ReadLE32(second.data() + 1), 2u);
  EXPECT_EQ(ReadLE32(ReadAll(memo).data()), 5u);
  EXPECT_EQ(GetMemo(t, 1, 1, slot.data()), shorter);
  EXPECT_EQ(GetMemo(t, 2, 1, second.data()), ShortLines(1200, 'c'));
  // A longer value moves, and its old blocks are given back afterwards.
  p = 1;
  // 1508 bytes need three blocks, but this record owns just block 1 and its neighbours 2 to 4 are
  // taken by now. The value therefore goes to the end of the file at block 5, and block 1 becomes
  // the head of the chain.
  std::string longer = ShortLines(1500, 'd');
  ASSERT_EQ(BuiltinWriteMemo(t, &p, 1, slot.data(), 1501, reinterpret_cast<const BYTE*>(longer.c_str())), 0);
  EXPECT_EQ(ReadLE32(slot.data() + 1), 5u);
  EXPECT_EQ(ReadLE32(ReadAll(memo).data()), 1u);
  EXPECT_EQ(GetMemo(t, 1, 1, slot.data()), longer);
}

TEST_F(MemoTest, FoxProValueOfAnotherTypeReadsEmpty) {
  OpenTableRecord* t = Table("TYPE.DBF", kTableFoxPro, 1);
  ASSERT_NE(t, nullptr);
  std::vector<BYTE> slot = PutMemo(t, 1, 1, "some text");
  DWORD block = ReadLE32(slot.data() + 1);
  Close(t);
  std::string memo = MemoPath(Path("TYPE.DBF"), kTableFoxPro);
  std::string file = ReadAll(memo);
  // Blocks are 64 bytes here and each value begins with a big-endian type number, 1 for text,
  // whose lowest byte is at offset 3.
  file[block * 64 + 3] = 0;  // type 0
  WriteAll(memo, file);
  t = OpenPath(Path("TYPE.DBF"), kTableFoxPro);
  ASSERT_NE(t, nullptr);
  // Starts at a value other than the expected one, so a GetMemo that never sets the status cannot
  // pass.
  SHORT status = 1;
  EXPECT_EQ(GetMemo(t, 1, 1, slot.data(), &status), "");
  EXPECT_EQ(status, 0);
}

TEST_F(MemoTest, DamagedFilesAreRefusedAndTheTableStaysUsable) {
  // Damage to the file header makes the whole memo file unusable, while a bad block header fails
  // the reading of that value. The dBASE III file cut at 520 bytes keeps 8 characters of its text;
  // that layout stores no length to contradict, so the reading succeeds with what is there.
  struct Case {
    WORD type;
    const char* what;
    void (*damage)(std::string* memo, DWORD block);
    SHORT expected;
  } cases[] = {
      {kTableFoxPro, "block size 0", [](std::string* m, DWORD) { (*m)[6] = (*m)[7] = 0; }, kMemoUnusable},
      {kTableFoxPro, "next free 0", [](std::string* m, DWORD) { std::memset(m->data(), 0, 4); },
       kMemoUnusable},
      {kTableDbase4, "short header", [](std::string* m, DWORD) { m->resize(10); }, kMemoUnusable},
      {kTableDbase4, "block header",
       [](std::string* m, DWORD b) { (*m)[static_cast<std::size_t>(b) * 512] = 0; }, kMemoReadFailed},
      {kTableDbase3, "cut short", [](std::string* m, DWORD) { m->resize(520); }, kEngineOk},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string name = "BAD" + std::to_string(n++) + ".DBF";
    OpenTableRecord* t = Table(name, c.type, 1);
    ASSERT_NE(t, nullptr);
    std::vector<BYTE> slot = PutMemo(t, 1, 1, std::string(1000, 'z'));
    // The table is closed before its memo file is rewritten and opened afresh afterwards, so the
    // engine meets the damage as it would in a file from elsewhere.
    Close(t);
    std::string memo = MemoPath(Path(name), c.type);
    std::string file = ReadAll(memo);
    c.damage(&file, ReadLE32(slot.data() + 1));
    WriteAll(memo, file);
    t = OpenPath(Path(name), c.type);
    // Opening has to succeed even with a bad memo file; the error belongs to the memo reading
    // below.
    ASSERT_NE(t, nullptr);
    SHORT status = 1;
    GetMemo(t, 1, 1, slot.data(), &status);
    EXPECT_EQ(status, c.expected) << c.what;
    // The other fields still read and write.
    auto records = LiveRecords(t);
    ASSERT_EQ(records.size(), 1u) << c.what;
    Record r(t);
    r.Text(0, "again");
    EXPECT_EQ(BuiltinInsertRecord(t, r.data()), 0) << c.what;
  }
}

TEST_F(MemoTest, CallersTextIsNotConvertedInPlace) {
  OpenTableRecord* t = Table("OEM.DBF", kTableDbase3, 1);
  ASSERT_NE(t, nullptr);
  // With this flag off the table's text counts as DOS text, so the engine has to convert on the
  // way in and out. The two accented letters have different codes in the two sets.
  t->textIsAnsi = 0;
  std::string text = "caf\xe9 cr\xe8me";
  std::string copy = text;
  DWORD p = 1;
  std::vector<BYTE> slot = {0x80, 0, 0, 0, 0};
  ASSERT_EQ(BuiltinWriteMemo(t, &p, 1, slot.data(), static_cast<DWORD>(text.size() + 1),
                             reinterpret_cast<const BYTE*>(text.data())),
            0);
  EXPECT_EQ(text, copy);
  // Stored in the DOS set, read back in the Windows set.
  std::string file = ReadAll(MemoPath(Path("OEM.DBF"), kTableDbase3));
  char oem[32];
  AnsiToOem(text.c_str(), oem);
  EXPECT_EQ(file.substr(512, text.size()), std::string(oem));
  EXPECT_EQ(GetMemo(t, 1, 1, slot.data()), text);
}

TEST_F(MemoTest, WriteFailureLeavesTheOldValue) {
  OpenTableRecord* t = Table("FAIL.DBF", kTableDbase4, 1);
  ASSERT_NE(t, nullptr);
  std::vector<BYTE> slot = PutMemo(t, 1, 1, "old value");
  DWORD p = 1;
  std::string value(3000, 'n');
  // The fault is armed for this one write and cleared straight after, so that the checks below run
  // on working file calls.
  SetFileFault(1, true);
  SHORT status = BuiltinWriteMemo(t, &p, 1, slot.data(), 3001, reinterpret_cast<const BYTE*>(value.c_str()));
  SetFileFault(0, false);
  EXPECT_EQ(status, kMemoWriteFailed);
  // The same slot went through the failed call, so this also shows that it still names the old
  // block and that the block was not overwritten.
  EXPECT_EQ(GetMemo(t, 1, 1, slot.data()), "old value");
  Record r(t);
  r.Text(0, "after");
  EXPECT_EQ(BuiltinInsertRecord(t, r.data()), 0);
  // Record 2 is the one just inserted; a new value must still find room after the failure.
  EXPECT_EQ(PutMemo(t, 2, 1, "works")[0], 0);
}

TEST_F(MemoTest, RefusedWritesChangeNothing) {
  OpenTableRecord* t = Table("REF.DBF", kTableDbase3, 2);
  ASSERT_NE(t, nullptr);
  std::vector<BYTE> slot = PutMemo(t, 1, 1, "kept");
  DWORD p = 2;
  ASSERT_EQ(BuiltinDeleteRecord(t, 1, &p), 0);
  std::vector<BYTE> other = {0x80, 0, 0, 0, 0};
  // Record 2 was deleted just above, so the write is refused although the table is open for
  // writing.
  EXPECT_EQ(BuiltinWriteMemo(t, &p, 1, other.data(), 4, reinterpret_cast<const BYTE*>("new")), kRecordGone);
  Close(t);
  std::string memo = MemoPath(Path("REF.DBF"), kTableDbase3);
  // Taken once the writable table is closed, so the comparison below covers just what the
  // read-only table does.
  std::string before = ReadAll(memo);
  OpenTableRecord* ro = nullptr;
  ASSERT_EQ(Open(Path("REF.DBF"), &ro, kOpenReadOnly), 0);
  opened_.push_back(ro);
  p = 1;
  EXPECT_EQ(BuiltinWriteMemo(ro, &p, 1, slot.data(), 4, reinterpret_cast<const BYTE*>("new")),
            kEngineNoPermission);
  EXPECT_EQ(ReadAll(memo), before);
  EXPECT_EQ(GetMemo(ro, 1, 1, slot.data()), "kept");
}

TEST_F(MemoTest, DeleteKeepsTheMemoUntilCompaction) {
  OpenTableRecord* t = Table("DEL.DBF", kTableDbase4, 2);
  ASSERT_NE(t, nullptr);
  std::vector<BYTE> slot = PutMemo(t, 1, 1, ShortLines(1500, 'k'));
  std::string memo = MemoPath(Path("DEL.DBF"), kTableDbase4);
  // 1508 bytes fill blocks 1 to 3. A deletion that freed them would change this head of the chain.
  DWORD head = ReadLE32(ReadAll(memo).data());
  DWORD p = 1;
  ASSERT_EQ(BuiltinDeleteRecord(t, 1, &p), 0);
  std::string record = FileRecord(t, Path("DEL.DBF"), 1);
  EXPECT_EQ(record[0], '*');
  EXPECT_EQ(record.substr(7, 10), "         1");
  EXPECT_EQ(ReadLE32(ReadAll(memo).data()), head);  // no block went back to the chain
  EXPECT_EQ(GetMemo(t, 1, 1, slot.data()), ShortLines(1500, 'k'));
}

TEST_F(MemoTest, HelpersForTheTableLevel) {
  for (WORD type : {kTableDbase3, kTableDbase4, kTableFoxPro}) {
    std::string name = "SRC" + std::to_string(type) + ".DBF";
    OpenTableRecord* t = Table(name, type, 1);
    ASSERT_NE(t, nullptr);
    std::vector<BYTE> data(3000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<BYTE>(i * 13);
    // The returned slot is not needed: the block number is also in the table's record, and the
    // copying below works from that.
    PutPicture(t, 1, data);
    std::vector<BYTE> slot = PutMemo(t, 1, 1, std::string(90, 'm') + " end");
    // The first characters, soft breaks removed.
    char start[80];
    // A buffer of 70 gives 69 characters and a terminator. The soft break sits after the 65th
    // character in the dBASE types, so this length reaches past it and shows that it was removed.
    DWORD count = 70;
    ASSERT_EQ(ReadMemoStart(ReadLE32(slot.data() + 1), &count, start), 0);
    EXPECT_EQ(count, 69u);
    EXPECT_EQ(std::string(start), std::string(69, 'm'));
    // Compaction copies both values into a new memo file and renumbers them.
    std::string copyName = "CPY" + std::to_string(type) + ".DBF";
    ASSERT_EQ(CreateMemoFile(type, Path(copyName).c_str()), 0);
    // An existing memo file is refused instead of being emptied.
    EXPECT_EQ(CreateMemoFile(type, Path(copyName).c_str()), kMemoCreateFailed);
    HFILE memo = _lopen(MemoPath(Path(copyName), type).c_str(), OF_READWRITE);
    ASSERT_NE(memo, HFILE_ERROR);
    // The record calls that follow take no table argument; they work on the selected one.
    SelectTable(t);
    DWORD p = 1;
    ASSERT_EQ(ReadFileRecord(p, TRUE, TRUE), 0);
    // CopyRecordMemos writes new block numbers into the record it is given, so it gets a copy and
    // the buffer of the open table stays as it was.
    std::vector<BYTE> image(t->recordImage, t->recordImage + t->fileRecordLength);
    // First block behind the 512-byte file header: 512 / 64 = 8 for FoxPro, 1 with blocks of 512
    // bytes. The copying moves it on, and the finishing call needs its last value.
    DWORD next = type == kTableFoxPro ? 8 : 1;
    ASSERT_EQ(CopyRecordMemos(image.data(), memo, &next), 0);
    ASSERT_EQ(FinishCopiedMemoFile(memo, next), 0);
    _lclose(memo);
    std::string table = ReadAll(Path(name));
    // Puts the renumbered record over the first one in the table's bytes. Without this the copy
    // would carry the block numbers of the source's memo file.
    table.replace(t->headerLength, image.size(), reinterpret_cast<char*>(image.data()), image.size());
    WriteAll(Path(copyName), table);
    OpenTableRecord* copy = OpenPath(Path(copyName), type);
    ASSERT_NE(copy, nullptr);
    auto records = LiveRecords(copy);
    ASSERT_EQ(records.size(), 1u);
    Record r(copy);
    std::memcpy(r.data(), records[0].data(), records[0].size());
    EXPECT_EQ(GetMemo(copy, 1, 1, r.Slot(1)), std::string(90, 'm') + " end") << name;
    DWORD total = 0;
    count = static_cast<DWORD>(data.size());
    std::vector<BYTE> back(data.size());
    BYTE state[kMemoStateSize];
    ASSERT_EQ(BuiltinReadMemo(copy, &p, 2, r.Slot(2), &count, back.data(), &total, state), 0);
    EXPECT_EQ(back, data) << name;
    // Closed first, as the rename below works on the memo file this table holds open.
    Close(copy);
    // Renaming takes the memo file along (and rewrites a .DBT's name field).
    ASSERT_EQ(RenameMemoFile(type, Path(copyName).c_str(), Path("MOVED.DBF").c_str()), 0);
    std::string moved = ReadAll(MemoPath(Path("MOVED.DBF"), type));
    ASSERT_FALSE(moved.empty());
    if (type != kTableFoxPro) {
      EXPECT_EQ(moved.substr(8, 6), std::string("MOVED\0", 6));
    }
    // The first rename took the file away from the old name, so a second one finds nothing to
    // move.
    EXPECT_EQ(RenameMemoFile(type, Path(copyName).c_str(), Path("OTHER.DBF").c_str()), kEngineRenameFailed);
    DeleteMemoFile(type, Path("MOVED.DBF").c_str());
    EXPECT_TRUE(ReadAll(MemoPath(Path("MOVED.DBF"), type)).empty());
  }
}

TEST_F(MemoTest, MemoFilesOfPythonDbfReadBack) {
  VELQ_REQUIRE_TOOL(HavePythonModule("dbf"), "python3-dbf is not installed");
  for (const char* kind : {"db3", "fp"}) {
    std::string path = Path(std::string("PY") + kind + ".DBF");
    std::string script =
        "/usr/bin/python3 -c \"import dbf,sys\n"
        "t=dbf.Table(sys.argv[1], 'NAME C(8); NOTES M', dbf_type=sys.argv[2]); t.open(dbf.READ_WRITE)\n"
        "t.append(('one', 'first memo'))\n"
        "t.append(('two', 'x'*1500))\n"
        "t.append(('three', ''))\n"
        "t.close()\" " +
        path + " " + kind;
    ASSERT_EQ(std::system(script.c_str()), 0);
    WORD type = kind[0] == 'f' ? kTableFoxPro : kTableDbase3;
    OpenTableRecord* t = OpenPath(path, type);
    ASSERT_NE(t, nullptr);
    auto records = LiveRecords(t);
    ASSERT_EQ(records.size(), 3u);
    Record r(t);
    // The blank record serves to learn where the memo slot lies within a record in memory, which
    // is not the offset it has in the file.
    WORD memoOffset = r.Field(1).memoryOffset;
    std::vector<std::string> expected = {"first memo", std::string(1500, 'x'), ""};
    for (DWORD i = 0; i < 3; ++i) {
      BYTE* slot = records[i].data() + memoOffset;
      EXPECT_EQ(GetMemo(t, i + 1, 1, slot), expected[i]) << kind << " " << i;
    }
    // And a value the program writes into their file reads back there too.
    PutMemo(t, 3, 1, "added here");
    // Closing comes before the script starts, so that Python reads a finished file.
    Close(t);
    // Python counts records from 0, so t[2] is record 3, which got the new value, and t[0] shows
    // that an older one survived the write.
    std::string got = RunCommand(
        "/usr/bin/python3 -c \"import dbf,sys\nt=dbf.Table(sys.argv[1]); t.open()\n"
        "print(t[2].notes.strip()); print(t[0].notes.strip())\" " +
        path);
    EXPECT_EQ(got, "added here\nfirst memo\n") << kind;
  }
}

// python3-dbf does not pad the last block of a .DBT: the last value there still takes a longer one.
TEST_F(MemoTest, TheLastValueOfAnUnpaddedMemoFileTakesALongerOne) {
  VELQ_REQUIRE_TOOL(HavePythonModule("dbf"), "python3-dbf is not installed");
  std::string path = Path("SHORT.DBF");
  std::string script =
      "/usr/bin/python3 -c \"import dbf,sys\n"
      "t=dbf.Table(sys.argv[1], 'NAME C(8); NOTES M', dbf_type='db3'); t.open(dbf.READ_WRITE)\n"
      "t.append(('one', 'one'))\n"
      "t.append(('two', 'two'))\n"
      "t.close()\" " +
      path;
  ASSERT_EQ(std::system(script.c_str()), 0);
  // Checks the premise: if the file ended on a block boundary, the test would pass without
  // touching the case it is for.
  ASSERT_NE(ReadAll(MemoPath(path, kTableDbase3)).size() % 512, 0u) << "the fixture's last block is padded";
  OpenTableRecord* t = OpenPath(path, kTableDbase3);
  ASSERT_NE(t, nullptr);
  auto records = LiveRecords(t);
  ASSERT_EQ(records.size(), 2u);
  const WORD memoOffset = Record(t).Field(1).memoryOffset;
  std::string longer;
  // 60 lines of 51 bytes make 3060, several blocks more than the old value had. At 49 characters
  // the lines need no soft breaks, and 60 * 49 gives the 2940 counted at the end.
  for (int line = 0; line < 60; ++line) longer += std::string(49, 'y') + "\r\n";
  std::vector<BYTE> slot(records[1].begin() + memoOffset, records[1].begin() + memoOffset + 5);
  DWORD p = 2;
  ASSERT_EQ(BuiltinWriteMemo(t, &p, 1, slot.data(), static_cast<DWORD>(longer.size() + 1),
                             reinterpret_cast<const BYTE*>(longer.c_str())),
            0);
  EXPECT_EQ(GetMemo(t, 2, 1, slot.data()), longer);
  Close(t);
  std::string got = RunCommand(
      "/usr/bin/python3 -c \"import dbf,sys\nt=dbf.Table(sys.argv[1]); t.open()\n"
      "print(t[0].notes.strip()); print(t[1].notes.count('y'))\" " +
      path);
  EXPECT_EQ(got, "one\n2940\n");
}

// A picture field python3-dbf filled with an empty text (two end marks at the end of its file, too
// short for a picture header) reads as an empty picture; a picture of ours cut inside its header
// still fails.
TEST_F(MemoTest, AnEmptyTextInAPictureFieldReadsAsAnEmptyPicture) {
  VELQ_REQUIRE_TOOL(HavePythonModule("dbf"), "python3-dbf is not installed");
  const std::string path = Path("PYPIC.DBF");
  const std::string script =
      "/usr/bin/python3 -c \"import dbf,sys\n"
      "t=dbf.Table(sys.argv[1], 'NAME C(8); PICPC9 M', dbf_type='db3'); t.open(dbf.READ_WRITE)\n"
      "t.append(('one', ''))\n"
      "t.close()\" " +
      path;
  ASSERT_EQ(std::system(script.c_str()), 0);
  OpenTableRecord* t = OpenPath(path, kTableDbase3);
  ASSERT_NE(t, nullptr);
  auto records = LiveRecords(t);
  ASSERT_EQ(records.size(), 1u);
  const Record r(t);
  // The column is an ordinary M field in the file. Unless the engine takes it for a picture, the
  // rest would merely test the reading of a text.
  ASSERT_EQ(r.Field(1).type, kValuePicture);
  BYTE* slot = records[0].data() + r.Field(1).memoryOffset;
  ASSERT_NE(ReadLE32(slot + 1), 0u) << "python3-dbf wrote no block for the empty text";
  SHORT status = 1;
  EXPECT_EQ(GetMemo(t, 1, 1, slot, &status), "");
  EXPECT_EQ(status, 0);
  Close(t);

  t = Table("CUTPIC.DBF", kTableDbase3, 1);
  ASSERT_NE(t, nullptr);
  std::vector<BYTE> picture = PutPicture(t, 1, std::vector<BYTE>(100, 7));
  Close(t);
  const std::string memo = MemoPath(Path("CUTPIC.DBF"), kTableDbase3);
  std::string file = ReadAll(memo);
  // Keeps 40 bytes of the picture's block: the signature is still there, but the block number at
  // 52 and the size at 56 are gone. This must fail, where the two end marks above count as empty.
  file.resize(std::size_t{ReadLE32(picture.data() + 1)} * 512 + 40);
  WriteAll(memo, file);
  t = OpenPath(Path("CUTPIC.DBF"), kTableDbase3);
  ASSERT_NE(t, nullptr);
  GetMemo(t, 1, 2, picture.data(), &status);
  EXPECT_EQ(status, kMemoReadFailed);
}

}  // namespace
