// Reading records of built-in tables: the decoding rules of every field type, deleted records, record
// order and index order with the 100-record batches and their continuation point, a stale index
// rebuilt once, ReadRecord's checks, short files, and the foreign fixtures read as python3-dbfread
// reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "datamgr/builtin/companion.h"
#include "datamgr/builtin/indexbuild.h"
#include "datamgr/builtin/indexcursor.h"
#include "datamgr/builtin/indextree.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/readrecord.h"
#include "datamgr/builtin/tablelock.h"
#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/enginestatus.h"
#include "expr/velqexpr.h"
#include "testing/outsidetools.h"
#include "utils/dosfile.h"

using namespace dbftest;
namespace fs = std::filesystem;

namespace {

// Gets the value of a numeric slot. Byte 0 of a slot holds its flags and the double follows in
// bytes 1 to 8, low DWORD first. The memcpy keeps the bit pattern as it is; a cast would convert
// the integer's value, and a pointer cast would read from an unaligned address.
double Number(const BYTE* slot) {
  std::uint64_t bits = ReadLE32(slot + 1) | (std::uint64_t{ReadLE32(slot + 5)} << 32);
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}

struct Decoded {
  WORD type;
  std::string raw;  // the field's characters in the file
  BOOL blank;
  double number;  // numbers; dates, times, memos and booleans as their integer
  std::string text;
};

// Fixture for tests that read through an open table. Make builds a dBASE III file, opens it and
// hands it to opened_, so a test need not close it. A memory record starts with its 4-byte
// position, followed by one slot per field at the field's memoryOffset.
class ReadTest : public EngineDir {
 protected:
  // The current index is cleared before the tables are closed because it can point into a table's
  // indexEntries. The base class comes last, after the tables are closed.
  void TearDown() override {
    SetCurrentIndex(nullptr);
    for (OpenTableRecord* t : opened_) CloseTable(t);
    EngineDir::TearDown();
  }
  // Returns null when the open gave no table. The failure is recorded with EXPECT only, so callers
  // check the pointer with ASSERT_NE before using it.
  OpenTableRecord* Make(const std::string& name, const std::vector<Field>& fields,
                        const std::vector<std::string>& rows) {
    std::string path = Path(name);
    MakeTable(path, fields, kTableDbase3, rows);
    OpenTableRecord* t = nullptr;
    EXPECT_EQ(Open(path, &t), 0);
    if (t != nullptr) opened_.push_back(t);
    return t;
  }
  // Reads one field of every record in record order.
  std::vector<const BYTE*> Slots(OpenTableRecord* t, WORD field, std::vector<BYTE>* buffer, WORD want = 500) {
    // The returned pointers point into this buffer, so the caller must keep it alive and unchanged
    // for as long as it uses them. Records beyond the wanted number are not delivered.
    buffer->assign(static_cast<size_t>(want) * t->memoryRecordLength, 0);
    // The count goes both ways: on entry it is the room in the buffer in records, on return the
    // number delivered.
    WORD count = want;
    EXPECT_EQ(BuiltinReadFirst(t, 0, &count, buffer->data()), 0);
    FieldEntry f;
    LoadFieldEntry(t->fieldEntries + static_cast<std::size_t>(field) * kFieldEntrySize, &f);
    std::vector<const BYTE*> out;
    for (WORD i = 0; i < count; ++i)
      out.push_back(buffer->data() + static_cast<std::ptrdiff_t>(i) * t->memoryRecordLength + f.memoryOffset);
    return out;
  }
  // The first four bytes of a memory record hold its record number in the file, counted from 1, so
  // this shows which records were delivered and in what order.
  static std::vector<DWORD> Positions(OpenTableRecord* t, const BYTE* buffer, WORD count) {
    std::vector<DWORD> p;
    for (WORD i = 0; i < count; ++i)
      p.push_back(ReadLE32(buffer + static_cast<std::ptrdiff_t>(i) * t->memoryRecordLength));
    return p;
  }
  // Tables that TearDown closes. A test that closes its table itself must clear this list, or the
  // table would be closed twice.
  std::vector<OpenTableRecord*> opened_;
};

TEST_F(ReadTest, EveryFieldTypeDecodesByItsRules) {
  // N6.2 (file width 9), C8, D8, L1, M10, time (C8 named ..TM9), N4.
  std::vector<Field> fields = {{kValueNumber, 6, 2, "PRICE"}, {kValueText, 8, 0, "NAME"},
                               {kValueDate, 8, 0, "BORN"},    {kValueBoolean, 1, 0, "OK"},
                               {kValueMemo, 10, 0, "NOTES"},  {kValueTime, 8, 0, "AT"},
                               {kValueNumber, 4, 0, "QTY"}};
  // One file record as raw characters, followed by what its slots must hold. The strings have
  // exactly the width of their fields, since they are joined without separators; one character too
  // few would shift the fields after it.
  struct Row {
    const char* price;
    const char* name;
    const char* date;
    char flag;
    const char* memo;
    const char* time;
    const char* qty;
    BOOL priceBlank;
    // Decimals beyond the field's two are dropped, not rounded: "   -3.257" must give -3.25. It is
    // compared only when priceBlank is false.
    double price_;
    // Trailing blanks are cut and leading ones kept, so "  Ann   " becomes "  Ann". An empty
    // string here also means that the slot must be flagged blank.
    const char* text;
    // An impossible date counts as blank: 19901317 has month 13 and 20010229 lies in a year
    // without a leap day, while 20000229 is valid.
    BOOL dateBlank;
    // '?' and a space are blank, whereas 'F' and 'n' are a real false. A blank and a false both
    // store 0, so only the flag tells them apart.
    BOOL flagBlank;
    WORD flagValue;
    // The memo's block number, where 0 stands for no memo and must be flagged blank. Other
    // characters around the digits are passed over: "abc    7  " gives block 7.
    DWORD block;
    // Time of day in hundredths of a second, -1 when blank. "13450150" is 13:45:01.50, so 4680000
    // + 270000 + 100 + 50 = 4950150. "00000000" is midnight and gives 0, not blank; the incomplete
    // "12      " gives -1.
    LONG hundredths;
  } rows[] = {
      {"    12.50", "  Ann   ", "19900517", 'T', "        12", "13450150", "  42", FALSE, 12.5, "  Ann",
       FALSE, FALSE, 1, 12, 13 * 360000 + 45 * 6000 + 1 * 100 + 50},
      {"         ", "        ", "19901317", '?', "          ", "        ", "    ", TRUE, 0, "", TRUE, TRUE, 0,
       0, -1},
      {"     0.00", "x       ", "        ", 'F', "0000000000", "00000000", "   0", FALSE, 0, "x", TRUE, FALSE,
       0, 0, 0},
      {"   -3.257", "Zed     ", "20000229", ' ', "abc    7  ", "23595999", "  -1", FALSE, -3.25, "Zed", FALSE,
       TRUE, 0, 7, 23 * 360000 + 59 * 6000 + 59 * 100 + 99},
      {"  .5     ", "y       ", "20010229", 'n', "          ", "12      ", "12ab", FALSE, 0.5, "y", TRUE,
       FALSE, 0, 0, -1},
  };
  std::vector<std::string> records;
  for (const Row& r : rows) {
    // The leading space is the deletion flag of a live record; a deleted one would carry '*'.
    std::string s = " ";
    s += r.price;
    s += r.name;
    s += r.date;
    s += r.flag;
    s += r.memo;
    s += r.time;
    s += r.qty;
    records.push_back(s);
  }
  OpenTableRecord* t = Make("TYPES.DBF", fields, records);
  ASSERT_NE(t, nullptr);
  std::vector<BYTE> buffer;
  std::vector<std::vector<const BYTE*>> slots;
  // One buffer per field, held until the end of the test because the pointers in slots lead into
  // them. slots is indexed by field first and by record second.
  std::vector<std::vector<BYTE>> buffers(fields.size());
  for (std::size_t f = 0; f < fields.size(); ++f)
    slots.push_back(Slots(t, static_cast<WORD>(f), &buffers[f]));
  ASSERT_EQ(slots[0].size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    SCOPED_TRACE("record " + std::to_string(i + 1));
    // Bit 0x80 of a slot's first byte is the blank flag, for every field type tested here.
    EXPECT_EQ((slots[0][i][0] & 0x80) != 0, r.priceBlank);
    if (!r.priceBlank) {
      EXPECT_DOUBLE_EQ(Number(slots[0][i]), r.price_);
    }
    EXPECT_STREQ(reinterpret_cast<const char*>(slots[1][i] + 1), r.text);
    EXPECT_EQ((slots[1][i][0] & 0x80) != 0, r.text[0] == 0);
    EXPECT_EQ((slots[2][i][0] & 0x80) != 0, r.dateBlank);
    if (!r.dateBlank) {
      WORD y, m, d;
      // The slot stores the date as one integer. Converting it back and printing it as eight
      // digits must give the characters in the file, which checks the value without fixing its day
      // count here.
      ASSERT_EQ(CONVDATE(static_cast<LONG>(ReadLE32(slots[2][i] + 1)), &y, &m, &d), 0);
      char text[24];
      std::snprintf(text, sizeof text, "%04u%02u%02u", y, m, d);
      EXPECT_EQ(std::string(text), r.date);
    }
    EXPECT_EQ((slots[3][i][0] & 0x80) != 0, r.flagBlank);
    EXPECT_EQ(ReadLE16(slots[3][i] + 1), r.flagValue);
    EXPECT_EQ(ReadLE32(slots[4][i] + 1), r.block);
    EXPECT_EQ((slots[4][i][0] & 0x80) != 0, r.block == 0);
    // The cast to LONG matters: ReadLE32 is compared with -1 for a blank time, and the unsigned
    // value would be 4294967295.
    EXPECT_EQ(static_cast<LONG>(ReadLE32(slots[5][i] + 1)), r.hundredths);
    EXPECT_EQ((slots[5][i][0] & 0x80) != 0, r.hundredths == -1);
  }
  // QTY: "  42", blanks, "   0", "  -1", "12ab" (digits up to the first other character).
  EXPECT_DOUBLE_EQ(Number(slots[6][0]), 42);
  EXPECT_TRUE(slots[6][1][0] & 0x80);
  // Written zeros are a value. Only the field made up of blanks, in the record before, is blank.
  EXPECT_FALSE(slots[6][2][0] & 0x80);
  EXPECT_DOUBLE_EQ(Number(slots[6][3]), -1);
  EXPECT_DOUBLE_EQ(Number(slots[6][4]), 12);
}

// A binary double has no blank characters, so eight FF bytes stand for blank. The second record is
// 3FF8000000000000 stored low byte first, which is 1.5; its string is built with an explicit
// length because the leading zero bytes would otherwise end it.
TEST_F(ReadTest, DoubleOfAllOnesIsBlank) {
  OpenTableRecord* t = Make("DBL.DBF", {{kValueDouble, 8, 0, "V"}},
                            {" " + std::string(8, '\xFF'), " " + std::string("\0\0\0\0\0\0\xF8\x3F", 8)});
  ASSERT_NE(t, nullptr);
  std::vector<BYTE> buffer;
  std::vector<const BYTE*> s = Slots(t, 0, &buffer);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_TRUE(s[0][0] & 0x80);
  EXPECT_FALSE(s[1][0] & 0x80);
  EXPECT_DOUBLE_EQ(Number(s[1]), 1.5);
}

// Record i gets the key (i * 37) % 101, so record 4 has 148 % 101 = 47. Keys run from 0 to 100 and
// come back after 101 records: records 1, 102 and 203 share key 37. With deletedEvery = 4 records
// 4, 8, 12 and so on are marked deleted; 0 deletes none.
std::vector<std::string> NumberedRows(int n, int deletedEvery = 0) {
  return dbftest::KeyedRows(n, deletedEvery, "R", 6, 1000);
}

// KEY comes first on purpose of the offsets used below: its characters start at byte 1 of the file
// record, after the deletion flag, and its 9-byte slot starts at byte 4 of the memory record,
// after the position.
const std::vector<Field> kNumbered = {{kValueNumber, 6, 0, "KEY"}, {kValueText, 6, 0, "NAME"}};

TEST_F(ReadTest, RecordOrderSkipsDeletedAndDeliversAsManyAsAsked) {
  OpenTableRecord* t = Make("ORDER.DBF", kNumbered, NumberedRows(400, 4));
  ASSERT_NE(t, nullptr);
  std::vector<BYTE> buffer(std::size_t{300} * t->memoryRecordLength);
  // Of 400 records 300 are live. The request for 250 is met in one call, as the limit of 100
  // applies to reads in index order only.
  WORD count = 250;
  ASSERT_EQ(BuiltinReadFirst(t, 0, &count, buffer.data()), 0);
  ASSERT_EQ(count, 250);
  std::vector<DWORD> p = Positions(t, buffer.data(), count);
  for (DWORD q : p) EXPECT_NE(q % 4, 0u);
  EXPECT_EQ(p.front(), 1u);
  // ReadNext goes on after the last delivered; past the end it delivers nothing.
  DWORD last = p.back();
  count = 250;
  // The first call ended at record 333: 83 groups of three live records reach 332, and 333 is the
  // 250th. The 50 live records from 334 to 399 are left, and the count comes back reduced to that.
  ASSERT_EQ(BuiltinReadNext(t, 0, nullptr, &last, &count, buffer.data()), 0);
  EXPECT_EQ(count, 300 - 250);
  DWORD end = 400;
  count = 5;
  // Running out of records is not an error. The status stays 0 and a count of 0 tells the caller
  // to stop.
  EXPECT_EQ(BuiltinReadNext(t, 0, nullptr, &end, &count, buffer.data()), 0);
  EXPECT_EQ(count, 0);
  // Backwards from the end.
  count = 3;
  ASSERT_EQ(BuiltinReadLast(t, 0, &count, buffer.data()), 0);
  // Record 400 is deleted, so the last live one is 399. Backward reads fill the buffer in reading
  // order, highest position first.
  EXPECT_EQ(Positions(t, buffer.data(), count), (std::vector<DWORD>{399, 398, 397}));
  DWORD from = 3;
  count = 10;
  // The starting record itself is not delivered, so from 3 only 2 and 1 remain although ten were
  // asked for.
  ASSERT_EQ(BuiltinReadPrev(t, 0, nullptr, &from, &count, buffer.data()), 0);
  EXPECT_EQ(Positions(t, buffer.data(), count), (std::vector<DWORD>{2, 1}));
}

TEST_F(ReadTest, AllDeletedGivesNothing) {
  // With deletedEvery = 1 every record is deleted.
  OpenTableRecord* t = Make("GONE.DBF", kNumbered, NumberedRows(8, 1));
  ASSERT_NE(t, nullptr);
  std::vector<BYTE> buffer(std::size_t{10} * t->memoryRecordLength);
  WORD count = 10;
  EXPECT_EQ(BuiltinReadFirst(t, 0, &count, buffer.data()), 0);
  EXPECT_EQ(count, 0);
}

TEST_F(ReadTest, ReadRecordChecksItsArguments) {
  OpenTableRecord* t = Make("ONE.DBF", kNumbered, NumberedRows(10, 5));
  ASSERT_NE(t, nullptr);
  std::vector<BYTE> buffer(std::size_t{2} * t->memoryRecordLength);
  // The count is checked as well as the position: only a count of 1 can be served. Positions 0 and
  // 11 lie outside the ten records and 5 is deleted, and these give the same status, kRecordGone.
  struct Case {
    WORD count;
    DWORD position;
    SHORT status;
  } cases[] = {{2, 1, kEngineCannotServe}, {0, 1, kEngineCannotServe}, {1, 0, kRecordGone},
               {1, 11, kRecordGone},       {1, 5, kRecordGone},        {1, 4, 0}};
  for (const Case& c : cases) {
    WORD count = c.count;
    EXPECT_EQ(BuiltinReadRecord(t, &count, &c.position, buffer.data(), 0), c.status) << c.position;
  }
  WORD one = 1;
  DWORD four = 4;
  // The last argument is the lock flag. The record that comes back carries its own position, then
  // the KEY slot, here 47.
  ASSERT_EQ(BuiltinReadRecord(t, &one, &four, buffer.data(), 1), 0);
  EXPECT_EQ(ReadLE32(buffer.data()), 4u);
  EXPECT_DOUBLE_EQ(Number(buffer.data() + 4), (4 * 37) % 101);
}

TEST_F(ReadTest, ShortFileReadsWhatItHolds) {
  std::string path = Path("SHORT.DBF");
  MakeTable(path, kNumbered, kTableDbase3, NumberedRows(20));
  // Claim 30 records in the header while 20 are there: the count is taken from the file, so cut the
  // file in the middle of the last record instead.
  std::string bytes = ReadAll(path);
  // Six bytes are removed, fewer than the 13 of a record (flag, six for KEY, six for NAME), so
  // record 20 is cut short and not removed as a whole.
  bytes.resize(bytes.size() - 1 - 5);
  WriteAll(path, bytes);
  OpenTableRecord* t = nullptr;
  ASSERT_EQ(Open(path, &t), 0);
  opened_.push_back(t);
  // Sets the count back to 20 so that the read goes on into the incomplete record, whatever Open
  // worked out from the file's length.
  t->recordCount = 20;
  std::vector<BYTE> buffer(std::size_t{40} * t->memoryRecordLength);
  WORD count = 40;
  SHORT status = BuiltinReadFirst(t, 0, &count, buffer.data());
  // Both outcomes are accepted: the cut record may be delivered or left out, but the 19 complete
  // ones must come.
  EXPECT_TRUE(status == 0 || status == kEngineNothingDone);
  EXPECT_LE(count, 20);
  EXPECT_GE(count, 19);
}

// Adds an index on one field and the order it must deliver. The expected order is computed from
// the key formula, without reading the table or the index, so it checks them independently.
class IndexReadTest : public ReadTest {
 protected:
  OpenTableRecord* Indexed(int records, int deletedEvery, WORD field, WORD mode, WORD* number) {
    OpenTableRecord* t = Make("IDX.DBF", kNumbered, NumberedRows(records, deletedEvery));
    if (t == nullptr) return nullptr;
    // BuildIndex takes no table argument and works on the selected one, so this has to come first.
    // The table stays selected for later calls such as ReadFileRecord.
    SelectTable(t);
    // BuildIndex returns the entry's place in indexEntries, counted from 0. The read functions
    // take a number counted from 1, because 0 means record order; hence position + 1 in the
    // caller's number and number - 1 when a test looks at the entry.
    WORD position = 0;
    EXPECT_EQ(BuildIndex(static_cast<SHORT>(field), nullptr, mode, &position, nullptr), 0);
    *number = static_cast<WORD>(position + 1);
    return t;
  }
  // The expected index order: by key, then by position, deleted records left out.
  static std::vector<DWORD> SortedByKey(int records, int deletedEvery) {
    // Pairs compare by key and then by position, which is the order the index must give for equal
    // keys: for key 37 first record 1, then 102, then 203.
    std::vector<std::pair<int, DWORD>> keyed;
    for (int i = 1; i <= records; ++i)
      if (!(deletedEvery && i % deletedEvery == 0)) keyed.push_back({(i * 37) % 101, static_cast<DWORD>(i)});
    std::sort(keyed.begin(), keyed.end());
    std::vector<DWORD> out;
    out.reserve(keyed.size());
    for (auto& k : keyed) out.push_back(k.second);
    return out;
  }
  // Walks the whole index, passing the key and position of the last record delivered to the next
  // call. calls counts the batches that held records, not the final empty one. It relies on KEY
  // being the first field.
  std::vector<DWORD> ReadAllInIndexOrder(OpenTableRecord* t, WORD number, BOOL backwards, int* calls) {
    std::vector<BYTE> buffer(std::size_t{260} * t->memoryRecordLength);
    std::vector<DWORD> all;
    WORD count = 250;
    SHORT status = backwards ? BuiltinReadLast(t, number, &count, buffer.data())
                             : BuiltinReadFirst(t, number, &count, buffer.data());
    *calls = 0;
    // The bound on calls ends the test even if the reads went round in a circle and never came
    // back empty.
    while (status == 0 && count > 0 && *calls < 1000) {
      ++*calls;
      EXPECT_LE(count, kMaxIndexBatch);
      std::vector<DWORD> p = Positions(t, buffer.data(), count);
      all.insert(all.end(), p.begin(), p.end());
      const BYTE* lastRecord =
          buffer.data() + static_cast<std::ptrdiff_t>((count - 1)) * t->memoryRecordLength;
      DWORD last = ReadLE32(lastRecord);
      // The key slot lies right after the 4-byte position and is 9 bytes long, flag and double. It
      // is copied because the next call fills the same buffer.
      std::vector<BYTE> key(lastRecord + 4, lastRecord + 4 + 9);
      count = 250;
      status = backwards ? BuiltinReadPrev(t, number, key.data(), &last, &count, buffer.data())
                         : BuiltinReadNext(t, number, key.data(), &last, &count, buffer.data());
    }
    EXPECT_EQ(status, 0);
    return all;
  }
};

// Of 1234 records 176 are deleted, leaving 1058. These must come in ten full batches and one of
// 58, so (1058 + 99) / 100 = 11 calls. The backward walk must give the same list reversed.
TEST_F(IndexReadTest, IndexOrderEqualsSortOfKeysInBatchesOf100) {
  WORD number = 0;
  OpenTableRecord* t = Indexed(1234, 7, 0, 1, &number);
  ASSERT_NE(t, nullptr);
  int calls = 0;
  std::vector<DWORD> forward = ReadAllInIndexOrder(t, number, FALSE, &calls);
  std::vector<DWORD> expected = SortedByKey(1234, 7);
  EXPECT_EQ(forward, expected);
  EXPECT_EQ(calls, static_cast<int>((expected.size() + 99) / 100));
  std::vector<DWORD> backward = ReadAllInIndexOrder(t, number, TRUE, &calls);
  std::reverse(backward.begin(), backward.end());
  EXPECT_EQ(backward, expected);
}

TEST_F(IndexReadTest, ReadNextSeeksWithoutContinuationAndStopsAfterTheEnd) {
  WORD number = 0;
  OpenTableRecord* t = Indexed(350, 0, 0, 1, &number);
  ASSERT_NE(t, nullptr);
  std::vector<DWORD> expected = SortedByKey(350, 0);
  std::vector<BYTE> buffer(std::size_t{110} * t->memoryRecordLength);
  // From a key and position given cold (no continuation point of this call's making).
  t->continuation.position = 0;
  // expected counts from 0, so this is the 42nd entry in index order. Reading on from it must
  // start with expected[42].
  DWORD from = expected[41];
  // Builds the key as a slot holds it, the reverse of Number: a flag byte of 0, then the double
  // with its low DWORD first.
  std::vector<BYTE> key(9, 0);
  double value = (from * 37) % 101;
  std::uint64_t bits;
  std::memcpy(&bits, &value, 8);
  WriteLE32(key.data() + 1, static_cast<DWORD>(bits));
  WriteLE32(key.data() + 5, static_cast<DWORD>(bits >> 32));
  WORD count = 5;
  ASSERT_EQ(BuiltinReadNext(t, number, key.data(), &from, &count, buffer.data()), 0);
  EXPECT_EQ(Positions(t, buffer.data(), count),
            std::vector<DWORD>(expected.begin() + 42, expected.begin() + 47));
  count = 5;
  // The ReadNext before has set the continuation point, so it is cleared again to make the
  // backward read find its place from the key and position too.
  t->continuation.position = 0;
  ASSERT_EQ(BuiltinReadPrev(t, number, key.data(), &from, &count, buffer.data()), 0);
  // The five entries before number 41 are 36 to 40, delivered from 40 downwards.
  std::vector<DWORD> back(expected.begin() + 36, expected.begin() + 41);
  std::reverse(back.begin(), back.end());
  EXPECT_EQ(Positions(t, buffer.data(), count), back);
  // A read that reached the end: the next call delivers nothing.
  count = 100;
  ASSERT_EQ(BuiltinReadLast(t, number, &count, buffer.data()), 0);
  count = 100;
  ASSERT_EQ(BuiltinReadFirst(t, number, &count, buffer.data()), 0);
  DWORD last = 0;
  // The 350 entries come as 100, 100, 100 and 50. The loop stops at the first batch that is not
  // full, which is the one that reached the end.
  for (int guard = 0; guard < 10 && count == 100; ++guard) {
    last = ReadLE32(buffer.data() + std::ptrdiff_t{99} * t->memoryRecordLength);
    std::vector<BYTE> k(buffer.data() + std::ptrdiff_t{99} * t->memoryRecordLength + 4,
                        buffer.data() + std::ptrdiff_t{99} * t->memoryRecordLength + 13);
    count = 100;
    ASSERT_EQ(BuiltinReadNext(t, number, k.data(), &last, &count, buffer.data()), 0);
  }
  ASSERT_GT(count, 0);
  // An entry of -1 in the continuation point records that the last read ran to the end. The call
  // below goes on from that state and must return status 0 with no records.
  EXPECT_EQ(t->continuation.entry, -1);
  last = ReadLE32(buffer.data() + static_cast<std::ptrdiff_t>((count - 1)) * t->memoryRecordLength);
  std::vector<BYTE> k(buffer.data() + static_cast<std::ptrdiff_t>((count - 1)) * t->memoryRecordLength + 4,
                      buffer.data() + static_cast<std::ptrdiff_t>((count - 1)) * t->memoryRecordLength + 13);
  count = 100;
  EXPECT_EQ(BuiltinReadNext(t, number, k.data(), &last, &count, buffer.data()), 0);
  EXPECT_EQ(count, 0);
}

TEST_F(IndexReadTest, StaleIndexIsRebuiltOnceOrRefused) {
  // The mode decides what happens to a stale index: with 1 the read rebuilds it and succeeds, with
  // 3 it refuses with kNoSuchIndex.
  for (WORD mode : {WORD{1}, WORD{3}}) {
    SCOPED_TRACE(mode);
    WORD number = 0;
    OpenTableRecord* t = Indexed(50, 0, 0, mode, &number);
    ASSERT_NE(t, nullptr);
    // Another program deletes record 10 without touching the index.
    std::string path = Path("IDX.DBF");
    std::string bytes = ReadAll(path);
    // Record n starts at headerLength + (n - 1) * fileRecordLength, and its first byte is the
    // deletion flag. The index still holds the entry for record 10.
    bytes[t->headerLength + 9 * t->fileRecordLength] = '*';
    WriteAll(path, bytes);
    std::vector<BYTE> buffer(std::size_t{110} * t->memoryRecordLength);
    WORD count = 100;
    SHORT status = BuiltinReadFirst(t, number, &count, buffer.data());
    if (mode == 1) {
      EXPECT_EQ(status, 0);
      std::vector<DWORD> p = Positions(t, buffer.data(), count);
      // The 50 records less the one deleted. Fifty here would mean that the old index entries were
      // still in use.
      EXPECT_EQ(p.size(), 49u);
      EXPECT_EQ(std::count(p.begin(), p.end(), 10u), 0);
    } else {
      EXPECT_EQ(status, kNoSuchIndex);
    }
    // The next round creates files of the same names, so the table is closed before they are
    // removed, and opened_ is emptied so that TearDown does not close it again.
    CloseTable(t);
    opened_.clear();
    fs::remove(Path("IDX.DBF"));
    fs::remove(Path("IDX.VDX"));
  }
}

TEST_F(IndexReadTest, RelativeReadLandsOnTheNthEntry) {
  WORD number = 0;
  OpenTableRecord* t = Indexed(120, 0, 0, 1, &number);
  ASSERT_NE(t, nullptr);
  std::vector<DWORD> expected = SortedByKey(120, 0);
  std::vector<BYTE> buffer(std::size_t{110} * t->memoryRecordLength);
  for (WORD want : {WORD{1}, WORD{3}}) {
    // Without a key or position the count starts at the first entry: skipping 10 lands on
    // expected[10], the eleventh. The value is passed by address and set anew for each call.
    DWORD skip = 10;
    WORD count = want;
    ASSERT_EQ(BuiltinRelativeRead(t, number, nullptr, nullptr, &skip, &count, buffer.data()), 0);
    EXPECT_EQ(Positions(t, buffer.data(), count),
              std::vector<DWORD>(expected.begin() + 10, expected.begin() + 10 + want));
  }
  DWORD skip = 5;
  WORD count = 2;
  DWORD start = 3;
  // In record order the skip is added to the given position: 3 + 5 = 8, then 9 follows.
  ASSERT_EQ(BuiltinRelativeRead(t, 0, nullptr, &start, &skip, &count, buffer.data()), 0);
  EXPECT_EQ(Positions(t, buffer.data(), count), (std::vector<DWORD>{8, 9}));
}

TEST_F(IndexReadTest, ListGivesDistinctKeysInOrder) {
  WORD number = 0;
  OpenTableRecord* t = Indexed(300, 0, 0, 1, &number);
  ASSERT_NE(t, nullptr);
  std::vector<BYTE> keys(std::size_t{200} * 9);
  WORD count = 200;
  ASSERT_EQ(BuiltinList(t, number, nullptr, &count, keys.data()), 0);
  // 300 records cover the keys 0 to 100 about three times, but a list names each key once. The
  // room for 200 is more than enough, so the count shows where the list ended, and key i stands in
  // slot i.
  EXPECT_EQ(count, 101);
  for (WORD i = 0; i < count; ++i)
    EXPECT_DOUBLE_EQ(Number(keys.data() + static_cast<std::ptrdiff_t>(i) * 9), i);
  count = 5;
  // Slot 49 holds key 49, so the list goes on with 50. The start key lies in the buffer that
  // receives the result, but beyond the five slots that are filled.
  ASSERT_EQ(BuiltinListNext(t, number, keys.data() + std::ptrdiff_t{49} * 9, nullptr, &count, keys.data()),
            0);
  ASSERT_EQ(count, 5);
  EXPECT_DOUBLE_EQ(Number(keys.data()), 50);
}

// The foreign fixtures read by the engine and by python3-dbfread give the same values.
class FixtureReadTest : public ReadTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FixtureReadTest, RecordsEqualWhatDbfreadReads) {
  VELQ_REQUIRE_TOOL(HavePythonModule("dbfread"), "python3-dbfread is not installed");
  std::string name = GetParam();
  if (!fs::exists(FixturePath((name + ".DBF").c_str()))) GTEST_SKIP() << "fixture missing";
  // The memo file goes along under either spelling of its extension, as file names may be
  // case-sensitive. The engine and the script then read the same copies.
  for (const char* ext : {".DBF", ".DBT", ".FPT", ".dbt", ".fpt"}) {
    std::string from = FixturePath((name + ext).c_str());
    if (fs::exists(from)) fs::copy_file(from, Path(name + ext));
  }
  std::string dbf = Path(name + ".DBF");
  // Prints a line per record with the fields joined by '|', in the form the loop below builds.
  // Memos appear only as a word, so their contents are not compared; None becomes an empty field,
  // and numbers are printed with %.10g on both sides so that they agree as text.
  std::string script =
      "import sys, dbfread\n"
      "t = dbfread.DBF(sys.argv[1], load=True, ignore_missing_memofile=True, char_decode_errors='replace')\n"
      "for r in t.records:\n"
      "  out = []\n"
      "  for f in t.fields:\n"
      "    v = r[f.name]\n"
      "    if f.type == 'M': out.append('memo')\n"
      "    elif v is None: out.append('')\n"
      "    elif isinstance(v, bool): out.append('T' if v else 'F')\n"
      "    elif f.type == 'D': out.append(v.strftime('%Y%m%d'))\n"
      "    elif f.type in 'NFBIY': out.append('%.10g' % float(v))\n"
      "    else: out.append(str(v).rstrip())\n"
      "  print('|'.join(out))\n";
  WriteAll(Path("dump.py"), script);
  std::string expected = RunCommand("/usr/bin/python3 " + Path("dump.py") + " " + dbf);
  // An empty output means that the script failed or found no records, and comparing against it
  // would prove nothing.
  ASSERT_FALSE(expected.empty());
  OpenTableRecord* t = nullptr;
  WORD type = name == "PYFOX" ? kTableFoxPro : kTableDbase3;
  ASSERT_EQ(Open(dbf, &t, 0, type), 0);
  opened_.push_back(t);
  std::vector<BYTE> buffer(std::size_t{50} * t->memoryRecordLength);
  WORD count = 50;
  ASSERT_EQ(BuiltinReadFirst(t, 0, &count, buffer.data()), 0);
  std::string ours;
  for (WORD r = 0; r < count; ++r) {
    const BYTE* record = buffer.data() + static_cast<std::ptrdiff_t>(r) * t->memoryRecordLength;
    for (WORD i = 0; i < t->fieldCount; ++i) {
      FieldEntry f;
      LoadFieldEntry(t->fieldEntries + static_cast<std::size_t>(i) * kFieldEntrySize, &f);
      const BYTE* slot = record + f.memoryOffset;
      BOOL blank = (slot[0] & 0x80) != 0;
      char text[64] = "";
      // Memos are tested before the blank flag because the script prints the word for an empty
      // memo as well.
      if (f.type == kValueMemo || f.type == kValuePicture) {
        std::snprintf(text, sizeof text, "memo");
      } else if (blank) {
      } else if (f.type == kValueNumber) {
        std::snprintf(text, sizeof text, "%.10g", Number(slot));
      } else if (f.type == kValueBoolean) {
        std::snprintf(text, sizeof text, "%s", ReadLE16(slot + 1) ? "T" : "F");
      } else if (f.type == kValueDate) {
        WORD y, m, d;
        CONVDATE(static_cast<LONG>(ReadLE32(slot + 1)), &y, &m, &d);
        std::snprintf(text, sizeof text, "%04u%02u%02u", y, m, d);
      } else {
        std::snprintf(text, sizeof text, "%s", reinterpret_cast<const char*>(slot + 1));
      }
      ours += (i ? "|" : "");
      ours += text;
    }
    ours += "\n";
  }
  EXPECT_EQ(ours, expected);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureReadTest,
                         ::testing::Values("PYDB3", "PYFOX", "PLXBASE", "GDALPTS"));

}  // namespace

namespace {

// Reading a table that is shared: the lock flag of ReadRecord, and no lock left after a failure.
class SharedReadTest : public IndexReadTest {
 protected:
  // The base class goes first, then the sharing mode, which has to be set before a table is
  // opened. TearDown puts the lock wait back to 100, because the setting outlives the test object.
  void SetUp() override {
    IndexReadTest::SetUp();
    // Opened shared, so that another open of the file is admitted beside the table's.
    *GetEngineSharing() = EngineSharing{0, 0, 1};
    SetLockWait(10);
  }
  void TearDown() override {
    SetLockWait(100);
    IndexReadTest::TearDown();
  }
  // Whether another open of the file can take the region now (and gives it back).
  static BOOL OtherCanLock(const std::string& path, LockRegion r) {
    HFILE other = _lopen(path.c_str(), OF_READWRITE | OF_SHARE_DENY_NONE);
    WORD error = DosLockRegion(other, r.offset, r.length);
    if (error == 0) DosUnlockRegion(other, r.offset, r.length);
    _lclose(other);
    return error == 0;
  }
};

TEST_F(SharedReadTest, LockFlagKeepsTheLockAndFailuresLeaveNone) {
  // The two sharing methods place their locks differently, so the whole sequence runs for both,
  // and the regions are computed with the same style as the table uses.
  for (WORD style : {WORD{0}, WORD{1}}) {
    SCOPED_TRACE(style);
    WORD number = 0;
    OpenTableRecord* t = Indexed(30, 10, 0, 3, &number);
    ASSERT_NE(t, nullptr);
    std::string path = Path("IDX.DBF");
    // Turns on locking and the method directly in the table record, before the first read that is
    // to take a lock.
    t->lockingActive = 1;
    t->sharingMethod = style;
    auto record = [&](DWORD p) { return RecordRegion(style, t->headerLength, t->fileRecordLength, p); };
    std::vector<BYTE> buffer(std::size_t{110} * t->memoryRecordLength);
    WORD one = 1;
    DWORD p = 4;
    ASSERT_EQ(BuiltinReadRecord(t, &one, &p, buffer.data(), 1), 0);
    EXPECT_FALSE(OtherCanLock(path, record(4)));
    one = 1;
    // Reading the same record again without the lock flag must leave it free, although the call
    // before had kept its lock.
    ASSERT_EQ(BuiltinReadRecord(t, &one, &p, buffer.data(), 0), 0);
    EXPECT_TRUE(OtherCanLock(path, record(4)));
    // A deleted record asked for with the lock flag: -1013 and the lock given back.
    DWORD deleted = 10;
    one = 1;
    EXPECT_EQ(BuiltinReadRecord(t, &one, &deleted, buffer.data(), 1), kRecordGone);
    EXPECT_TRUE(OtherCanLock(path, record(10)));
    // Busy: another program holds the record.
    HFILE other = _lopen(path.c_str(), OF_READWRITE | OF_SHARE_DENY_NONE);
    // The second handle holds the lock while the table asks for it, so the read must give up with
    // kEngineBusy once the wait is over.
    ASSERT_EQ(DosLockRegion(other, record(5).offset, record(5).length), 0);
    DWORD five = 5;
    one = 1;
    EXPECT_EQ(BuiltinReadRecord(t, &one, &five, buffer.data(), 1), kEngineBusy);
    DosUnlockRegion(other, record(5).offset, record(5).length);
    _lclose(other);
    // After the other handle has let go, the record must be free: the refused attempt may not have
    // left a lock of its own.
    EXPECT_TRUE(OtherCanLock(path, record(5)));
    // An index read that fails (a stale index that is not rebuilt) leaves the readers' marker and
    // the index's reader slots free.
    std::string bytes = ReadAll(path);
    // Marks record 3 as deleted, which makes the index stale. It was built with mode 3, so the
    // read refuses it instead of rebuilding.
    bytes[t->headerLength + 2 * t->fileRecordLength] = '*';
    WriteAll(path, bytes);
    WORD count = 50;
    EXPECT_EQ(BuiltinReadFirst(t, number, &count, buffer.data()), kNoSuchIndex);
    EXPECT_TRUE(OtherCanLock(path, MarkerRegion(style, kReadersMarker)));
    // The table's own bookkeeping must agree with the file. A bit left here would make later calls
    // believe that a marker is still held.
    EXPECT_EQ(t->markerBits, 0);
    EXPECT_EQ(t->indexEntries[number - 1].lockHeld, 0);
    CloseTable(t);
    opened_.clear();
    fs::remove(path);
    fs::remove(Path("IDX.VDX"));
  }
}

}  // namespace

namespace {

TEST_F(IndexReadTest, KeyUpkeepMovesChangedKeysAndResetsWhenThePairIsMissing) {
  WORD number = 0;
  OpenTableRecord* t = Indexed(40, 0, 0, 1, &number);
  ASSERT_NE(t, nullptr);
  std::vector<BYTE> buffer(std::size_t{110} * t->memoryRecordLength);
  // Record 7 changes its key to 200 (the largest): the old image in the first buffer, the new one
  // in the second, as the write code leaves them.
  ASSERT_EQ(ReadFileRecord(7, FALSE, TRUE), 0);
  std::memcpy(t->recordImage2, t->recordImage, t->fileRecordLength);
  // KEY's six characters start at byte 1 of the image, after the deletion flag.
  std::memcpy(t->recordImage2 + 1, "   200", 6);
  // Compares the keys in the two images and moves the index entry where they differ. It changes
  // the index only, so the test writes the new record into the table file itself.
  ASSERT_EQ(UpdateRecordKeys(7), 0);
  std::string path = Path("IDX.DBF");
  std::string bytes = ReadAll(path);
  std::memcpy(&bytes[t->headerLength + 6 * t->fileRecordLength], t->recordImage2, t->fileRecordLength);
  WriteAll(path, bytes);
  WORD count = 100;
  ASSERT_EQ(BuiltinReadFirst(t, number, &count, buffer.data()), 0);
  ASSERT_EQ(count, 40);
  // 200 is above the highest key of the others, which is at most 100, so record 7 must now be the
  // last of the 40.
  EXPECT_EQ(ReadLE32(buffer.data() + std::ptrdiff_t{39} * t->memoryRecordLength), 7u);
  // An unchanged key is skipped; a changed key whose old pair is not there resets the index area.
  ASSERT_EQ(ReadFileRecord(8, FALSE, TRUE), 0);
  std::memcpy(t->recordImage2, t->recordImage, t->fileRecordLength);
  // Both images are the same, so there is nothing to move and the index stays usable.
  ASSERT_EQ(UpdateRecordKeys(8), 0);
  EXPECT_EQ(t->indexEntries[number - 1].state, kIndexUsable);
  // Record 8 is indexed under 296 % 101 = 94. With 99 given as its old key the pair to remove
  // cannot be found, so the index no longer matches the table and is marked stale, with its slot
  // given up as -1.
  std::memcpy(t->recordImage + 1, "    99", 6);  // an old key the index never had
  std::memcpy(t->recordImage2 + 1, "    98", 6);
  ASSERT_EQ(UpdateRecordKeys(8), 0);
  EXPECT_EQ(t->indexEntries[number - 1].state, kIndexStale);
  EXPECT_EQ(t->indexEntries[number - 1].slot, -1);
}

TEST_F(IndexReadTest, DamagedIndexPageGivesAnErrorNotACrash) {
  WORD number = 0;
  // Mode 3 keeps a read from rebuilding the index, so the damaged pages are not replaced along the
  // way. 2000 entries make 20 full batches.
  OpenTableRecord* t = Indexed(2000, 0, 0, 3, &number);
  ASSERT_NE(t, nullptr);
  std::string companion = Path("IDX.VDX");
  std::string good = ReadAll(companion);
  DWORD root = t->indexEntries[number - 1].rootPage;
  std::vector<BYTE> buffer(std::size_t{110} * t->memoryRecordLength);
  // The fixed seed gives the same damage on each run, so a failing round can be repeated.
  std::mt19937 random(3);
  for (int round = 0; round < 40; ++round) {
    // Starts from the good copy again, so damage does not add up from round to round.
    std::string bad = good;
    // Scribble over a few bytes of the tree's pages, from the root onwards.
    size_t from = static_cast<size_t>(root) * 1024 - (round % 2 ? 0 : 4096 * (random() % 4));
    // Changes up to eight bytes within 4096 bytes of the chosen start. The min keeps the offset
    // inside the file when the range reaches past its end.
    for (int k = 0; k < 8; ++k)
      bad[std::min(bad.size() - 1, from + random() % 4096)] = static_cast<char>(random());
    WriteAll(companion, bad);
    WORD count = 100;
    SHORT status = BuiltinReadFirst(t, number, &count, buffer.data());
    // Damaged page links could lead in a circle, so the number of calls is bounded. An undamaged
    // index needs far fewer than 100.
    for (int calls = 0; status == 0 && count == 100 && calls < 100; ++calls) {
      const BYTE* last = buffer.data() + std::ptrdiff_t{99} * t->memoryRecordLength;
      DWORD position = ReadLE32(last);
      count = 100;
      status = BuiltinReadNext(t, number, last + 4, &position, &count, buffer.data());
    }
    // Wrong records are not checked, since a changed byte may still form a readable page. What
    // counts is that the read ends with one of these statuses and has given its markers back.
    EXPECT_TRUE(status == 0 || status == kIndexPageBad || status == kEndOfIndex || status == kNoSuchIndex)
        << status;
    EXPECT_EQ(t->markerBits, 0);
  }
  // Puts the good index back before TearDown closes the table.
  WriteAll(companion, good);
}

}  // namespace

namespace {

// Text keys are packed from the end of branch pages with their own lengths: enough long keys to
// split branch pages, varying lengths, and blanks that sort first.
TEST_F(ReadTest, TextIndexOrderEqualsSortedTexts) {
  std::vector<std::string> rows;
  std::vector<std::pair<std::string, DWORD>> expected;
  // Packed leaves hold about 100 of these keys and a branch page about 28: 6000 split the branch.
  for (DWORD i = 1; i <= 6000; ++i) {
    // The longest name is 5 + 30 + 4 = 39 characters and fits the field of 40. Record 1 gives
    // "name-", 13 times x and 7919 % 1800 = 719. Digits sort before x, so a name with fewer x
    // comes before a longer one whatever its number.
    std::string name =
        i % 97 == 0 ? "" : "name-" + std::string(12 + i % 19, 'x') + std::to_string((i * 7919) % 1800);
    char row[64];
    // The first space is the deletion flag, and %-40s pads the name to the width of the field.
    std::snprintf(row, sizeof row, " %-40s", name.c_str());
    rows.push_back(row);
    expected.push_back({name, i});
  }
  // Sorts by text and then by position, so the blank names of records 97, 194 and so on come
  // first, in record order.
  std::sort(expected.begin(), expected.end());
  OpenTableRecord* t = Make("TEXT.DBF", {{kValueText, 40, 0, "NAME"}}, rows);
  ASSERT_NE(t, nullptr);
  SelectTable(t);
  WORD position = 0;
  ASSERT_EQ(BuildIndex(0, nullptr, 1, &position, nullptr), 0);
  WORD number = static_cast<WORD>(position + 1);
  // The key has the form of a text slot: the flag byte, 40 characters and the closing zero byte.
  EXPECT_EQ(t->indexEntries[position].keyLength, 42);
  std::vector<BYTE> buffer(std::size_t{110} * t->memoryRecordLength);
  for (BOOL backwards : {FALSE, TRUE}) {
    std::vector<DWORD> got;
    WORD count = 100;
    SHORT status = backwards ? BuiltinReadLast(t, number, &count, buffer.data())
                             : BuiltinReadFirst(t, number, &count, buffer.data());
    for (int calls = 0; status == 0 && count > 0 && calls < 100; ++calls) {
      for (WORD i = 0; i < count; ++i)
        got.push_back(ReadLE32(buffer.data() + static_cast<std::ptrdiff_t>(i) * t->memoryRecordLength));
      const BYTE* last = buffer.data() + static_cast<std::ptrdiff_t>((count - 1)) * t->memoryRecordLength;
      DWORD at = ReadLE32(last);
      count = 100;
      // The key is passed straight from the buffer that receives the next batch, so the call must
      // be done with it before it overwrites that record.
      status = backwards ? BuiltinReadPrev(t, number, last + 4, &at, &count, buffer.data())
                         : BuiltinReadNext(t, number, last + 4, &at, &count, buffer.data());
    }
    EXPECT_EQ(status, 0);
    if (backwards) std::reverse(got.begin(), got.end());
    // The sizes are compared first with ASSERT, so that the loop below cannot index past the end
    // of expected.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], expected[i].second) << i;
  }
  // ReadBranchPage takes only a page number and reads from the current index, so that has to be
  // set first. TearDown clears it again.
  SetCurrentIndex(&t->indexEntries[position]);
  BranchPage root;
  ASSERT_EQ(ReadBranchPage(t->indexEntries[position].rootPage, &root), 0);
  EXPECT_FALSE(root.leafChildren);  // the branch level split at least once
}

}  // namespace
