// Reads that decode only the fields the caller lists ("ReadFields"): the listed slots are those of a
// whole-record read in every kind of read and order, the other slots are left alone, no list reads
// whole records, and wrong lists and kinds are refused. Also number fields decoded exactly, long
// runs of digits included.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/builtin/indexbuild.h"
#include "datamgr/builtin/indextree.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/readrecord.h"
#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/enginestatus.h"

using namespace dbftest;

namespace {

// Output buffers are filled with this byte before a read, so any byte that still holds it
// afterwards counts as not written.
constexpr BYTE kUntouched = 0xCD;

// Field lists name fields by their zero-based place here, so {4, 1} means AMOUNT and NAME, and 5
// is the first number out of range. AMOUNT takes 10 characters in a row: 7 digits, the point and 2
// decimals.
const std::vector<Field> kFields = {{kValueNumber, 6, 0, "KEY"},
                                    {kValueText, 12, 0, "NAME"},
                                    {kValueDate, 8, 0, "BORN"},
                                    {kValueBoolean, 1, 0, "OK"},
                                    {kValueNumber, 7, 2, "AMOUNT"}};

// Record i: a key that repeats, a name, a date, a flag and an amount; every seventh is deleted.
std::vector<std::string> Rows(int n) {
  std::vector<std::string> rows;
  for (int i = 1; i <= n; ++i) {
    char row[64];
    // The pieces must match kFields in order and width: 1 + 6 + 12 + 8 + 1 + 10 = 38 characters,
    // the first being the deletion flag. Keys come round again after 101 records, so records 99
    // and 200 both hold 27. Days stop at 28, which keeps every date valid in any month.
    std::snprintf(row, sizeof row, "%c%6d%-12s%04d%02d%02d%c%10.2f", i % 7 == 0 ? '*' : ' ', (i * 37) % 101,
                  ("name" + std::to_string(i)).c_str(), 1950 + i % 50, 1 + i % 12, 1 + i % 28,
                  i % 2 ? 'T' : 'F', i * 1.25);
    rows.push_back(row);
  }
  return rows;
}

class ReadFieldsTest : public EngineDir {
 protected:
  void TearDown() override {
    SetCurrentIndex(nullptr);
    // The table is still null when a test failed before opening it.
    if (table_ != nullptr) CloseTable(table_);
    EngineDir::TearDown();
  }
  void MakeIndexed(int records) {
    std::string path = Path("FIELDS.DBF");
    MakeTable(path, kFields, kTableDbase3, Rows(records));
    ASSERT_EQ(Open(path, &table_), 0);
    // BuildIndex takes no table argument, so the table has to be selected first.
    SelectTable(table_);
    WORD position = 0;
    ASSERT_EQ(BuildIndex(0, nullptr, 3, &position, nullptr), 0);
    // BuildIndex reports a zero-based position, while reads number indexes from 1 because 0 asks
    // for record order.
    index_ = static_cast<WORD>(position + 1);
  }
  FieldEntry Entry(WORD i) const {
    FieldEntry f;
    LoadFieldEntry(table_->fieldEntries + std::size_t{i} * kFieldEntrySize, &f);
    return f;
  }
  // One read of a kind, through the plain entries (no list) or "ReadFields" (a list).
  SHORT Read(WORD index, WORD kind, const BYTE* key, DWORD position, WORD* count, BYTE* buffer,
             const ReadFieldList* list, bool plain) {
    // The position is this helper's own copy, so a null position can't be tested through here. The
    // count goes in as the room in the buffer and comes back as the records delivered.
    if (!plain) return BuiltinReadFields(table_, index, kind, key, &position, count, buffer, list);
    switch (kind) {
      case kReadFieldsFirst:
        return BuiltinReadFirst(table_, index, count, buffer);
      case kReadFieldsLast:
        return BuiltinReadLast(table_, index, count, buffer);
      case kReadFieldsNext:
        return BuiltinReadNext(table_, index, key, &position, count, buffer);
      default:
        return BuiltinReadPrev(table_, index, key, &position, count, buffer);
    }
  }
  OpenTableRecord* table_ = nullptr;
  WORD index_ = 0;
};

TEST_F(ReadFieldsTest, ListedSlotsAreThoseOfWholeRecordsAndTheRestIsLeftAlone) {
  MakeIndexed(400);
  // The list is out of field order and leaves out KEY, the very field the index is built on.
  const WORD wanted[] = {4, 1};
  const ReadFieldList list{2, wanted};
  const size_t length = table_->memoryRecordLength;
  for (WORD index : {WORD{0}, index_}) {
    for (WORD kind : {kReadFieldsFirst, kReadFieldsLast, kReadFieldsNext, kReadFieldsPrev}) {
      SCOPED_TRACE("index " + std::to_string(index) + " kind " + std::to_string(kind));
      // The steps start from record 200 (its key as the index holds it).
      std::vector<BYTE> key(kMaxKeyLength, 0);
      // A number key has the layout of a number slot: a flag byte, 0 for a value that isn't blank,
      // then the eight bytes of the double. Record 200 gives 7400 % 101 = 27; since other records
      // share that key, the position is passed along with it.
      key[0] = 0;
      double k = (200 * 37) % 101;
      std::memcpy(key.data() + 1, &k, 8);
      std::vector<BYTE> whole(150 * length, 0);
      std::vector<BYTE> part(150 * length, kUntouched);
      WORD wholeCount = 150;
      WORD partCount = 150;
      ASSERT_EQ(Read(index, kind, key.data(), 200, &wholeCount, whole.data(), nullptr, true), 0);
      ASSERT_EQ(Read(index, kind, key.data(), 200, &partCount, part.data(), &list, false), 0);
      ASSERT_EQ(partCount, wholeCount);
      ASSERT_GT(partCount, 0);
      for (WORD r = 0; r < partCount; ++r) {
        const BYTE* w = whole.data() + r * length;
        const BYTE* p = part.data() + r * length;
        ASSERT_EQ(ReadLE32(p), ReadLE32(w)) << r;
        std::vector<bool> listed(length, false);
        // The record number in the first four bytes is written whatever the list says.
        for (WORD i = 0; i < 4; ++i) listed[i] = true;
        for (WORD field : wanted) {
          FieldEntry f = Entry(field);
          // Size leaves out the flag byte that opens each slot: 8 for a number, the width plus a
          // terminator for a text.
          WORD size = f.type == kValueNumber ? 8 : f.width + 1;
          // A text's bytes after its terminator are not part of the value.
          UINT compared =
              f.type == kValueText
                  ? 2u + static_cast<UINT>(std::strlen(reinterpret_cast<const char*>(w + f.memoryOffset + 1)))
                  : size + 1u;
          EXPECT_EQ(std::memcmp(p + f.memoryOffset, w + f.memoryOffset, compared), 0) << r << " " << field;
          // The whole slot is exempt from the untouched check, flag byte included, and so are the
          // bytes after a text's terminator.
          for (WORD b = 0; b <= size; ++b) listed[f.memoryOffset + b] = true;
        }
        for (size_t b = 0; b < length; ++b) {
          if (!listed[b]) {
            ASSERT_EQ(p[b], kUntouched) << "record " << r << " byte " << b;
          }
        }
      }
    }
  }
}

TEST_F(ReadFieldsTest, NoListReadsWholeRecordsAndAnEmptyListOnlyPositions) {
  MakeIndexed(120);
  const size_t length = table_->memoryRecordLength;
  // There is room for 110 records but only 100 are asked for, so comparing the whole buffers also
  // covers the space behind the last record.
  std::vector<BYTE> plain(110 * length, kUntouched);
  std::vector<BYTE> fields(110 * length, kUntouched);
  WORD a = 100;
  WORD b = 100;
  ASSERT_EQ(BuiltinReadFirst(table_, index_, &a, plain.data()), 0);
  ASSERT_EQ(BuiltinReadFields(table_, index_, kReadFieldsFirst, nullptr, nullptr, &b, fields.data(), nullptr),
            0);
  ASSERT_EQ(a, b);
  EXPECT_EQ(plain, fields);

  // A list of zero fields is not the same as a null list, which asks for whole records.
  const ReadFieldList none{0, nullptr};
  std::vector<BYTE> positions(110 * length, kUntouched);
  WORD c = 110;
  ASSERT_EQ(BuiltinReadFields(table_, 0, kReadFieldsFirst, nullptr, nullptr, &c, positions.data(), &none), 0);
  ASSERT_EQ(c, 103);  // 120 records, every seventh deleted
  for (WORD r = 0; r < c; ++r) {
    const BYTE* p = positions.data() + r * length;
    // Each group of seven records has six live ones, so r / 6 counts the deleted records passed: r
    // = 5 gives record 6, r = 6 gives 8, and r = 102 gives 120.
    EXPECT_EQ(ReadLE32(p), r + 1u + r / 6u) << r;
    for (size_t k = 4; k < length; ++k) {
      ASSERT_EQ(p[k], kUntouched) << r;
    }
  }
}

TEST_F(ReadFieldsTest, WrongListsAndKindsAreRefused) {
  MakeIndexed(20);
  std::vector<BYTE> buffer(std::size_t{20} * table_->memoryRecordLength);
  // Field 1 exists and 5 does not; one bad number is enough to refuse the whole list.
  const WORD beyond[] = {1, 5};
  const ReadFieldList list{2, beyond};
  const DWORD position = 3;
  struct Case {
    WORD index;
    WORD kind;
    const DWORD* position;
    const ReadFieldList* list;
    SHORT status;
  } cases[] = {
      {0, kReadFieldsFirst, nullptr, &list, kFieldIndexInvalid},
      {index_, kReadFieldsNext, &position, &list, kFieldIndexInvalid},
      {0, 4, nullptr, nullptr, kEngineCannotServe},
      {0, kReadFieldsNext, nullptr, nullptr, kEngineCannotServe},
      {index_, kReadFieldsPrev, nullptr, nullptr, kEngineCannotServe},
  };
  for (const Case& c : cases) {
    // The call overwrites the count, so each case sets it again. A refusal must bring it back as
    // 0, so that a caller looping over the count touches no record.
    WORD count = 20;
    EXPECT_EQ(BuiltinReadFields(table_, c.index, c.kind, nullptr, c.position, &count, buffer.data(), c.list),
              c.status);
    EXPECT_EQ(count, 0);
  }
}

TEST_F(ReadFieldsTest, NumbersDecodeExactlyWhateverTheirDigits) {
  // N15.4: 20 characters in the file.
  const std::vector<Field> fields = {{kValueNumber, 15, 4, "BIG"}};
  // Decimals beyond the field's four are cut, not rounded: .56789 gives .5678. The point counts
  // where the text has it, blanks between sign and digits are skipped, and a blank after a digit
  // ends the number. A text without digits is blank.
  struct Case {
    const char* text;
    bool blank;
    double value;
  } cases[] = {
      {"             12.5000", false, 12.5},
      {"12345678901234.56789", false, 12345678901234.5678},
      {"1234567890123456.125", false, 1234567890123456.125},
      {"-00000000000042.1700", false, -42.17},
      {"            1.234567", false, 1.2345},
      {"  -  5", false, -5},
      {"              12 34", false, 12},
      {"             .0625", false, 0.0625},
      {"", true, 0},
      {"                -.", true, 0},
      {"99999999999999999999", false, 99999999999999999999.0},
  };
  std::vector<std::string> rows;
  for (const Case& c : cases) {
    // A longer text would be silently cut by the resize below, which pads the row on the right to
    // the deletion flag plus 20 characters.
    ASSERT_LE(std::strlen(c.text), 20u);
    std::string row = std::string(" ") + c.text;
    row.resize(21, ' ');
    rows.push_back(row);
  }
  std::string path = Path("NUMBERS.DBF");
  MakeTable(path, fields, kTableDbase3, rows);
  ASSERT_EQ(Open(path, &table_), 0);
  const WORD wanted[] = {0};
  const ReadFieldList list{1, wanted};
  std::vector<BYTE> buffer(std::size(cases) * table_->memoryRecordLength);
  WORD count = static_cast<WORD>(std::size(cases));
  ASSERT_EQ(BuiltinReadFields(table_, 0, kReadFieldsFirst, nullptr, nullptr, &count, buffer.data(), &list),
            0);
  ASSERT_EQ(count, std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].text);
    const BYTE* slot = buffer.data() + i * table_->memoryRecordLength + Entry(0).memoryOffset;
    EXPECT_EQ((slot[0] & 0x80) != 0, cases[i].blank);
    if (cases[i].blank) continue;
    // The double starts one byte into the slot, after the flag, so it is put together from two
    // little-endian halves instead of being read through a pointer.
    std::uint64_t bits = ReadLE32(slot + 1) | (std::uint64_t{ReadLE32(slot + 5)} << 32);
    double v;
    std::memcpy(&v, &bits, 8);
    // Equality is exact on purpose: a value off by its last bit fails.
    EXPECT_EQ(v, cases[i].value);
  }
}

}  // namespace
