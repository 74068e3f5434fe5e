// Records read by position through the table file's mapping: a record another writer changed is read
// as the file holds it at the next batch, a file cut short under the open table ends a batch as a
// short read does (never a fault), a file grown beyond its mapping is mapped again, and a copy out of
// a page the file no longer reaches fails instead of faulting; the same for reads decoding some fields
// by position. A scan of some fields in record order (by positional reads) answers as whole records do.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/readrecord.h"
#include "datamgr/builtin/recordmap.h"
#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/enginestatus.h"

using namespace dbftest;

namespace {

const std::vector<Field> kFields = {{kValueNumber, 6, 0, "KEY"}, {kValueText, 12, 0, "NAME"}};
constexpr int kRecords = 3000;

std::vector<std::string> Rows() {
  std::vector<std::string> rows;
  for (int i = 1; i <= kRecords; ++i) {
    char row[32];
    std::snprintf(row, sizeof row, " %6d%-12s", i, ("name" + std::to_string(i)).c_str());
    rows.push_back(row);
  }
  return rows;
}

class SortedMappedReadTest : public EngineDir {
 protected:
  void SetUp() override {
    EngineDir::SetUp();
    path_ = Path("MAPPED.DBF");
    MakeTable(path_, kFields, kTableDbase3, Rows());
    ASSERT_EQ(Open(path_, &table_), 0);
  }
  void TearDown() override {
    if (table_ != nullptr) CloseTable(table_);
    EngineDir::TearDown();
  }
  // The positions read together: the status, and the record number and name of each record read.
  // With a list, those fields alone are decoded (and copied out of the mapping).
  SHORT Read(std::vector<DWORD> positions, std::vector<std::string>* got,
             const ReadFieldList* list = nullptr) {
    const size_t length = table_->memoryRecordLength;
    std::vector<BYTE> out(positions.size() * length, 0);
    WORD count = static_cast<WORD>(positions.size());
    const SHORT status = BuiltinReadRecords(table_, &count, positions.data(), out.data(), list);
    got->clear();
    FieldEntry name{};
    LoadFieldEntry(table_->fieldEntries + kFieldEntrySize, &name);
    for (WORD i = 0; i < count; ++i) {
      const BYTE* record = out.data() + i * length;
      got->push_back(std::to_string(ReadLE32(record)) + " " +
                     reinterpret_cast<const char*>(record + name.memoryOffset + 1));
    }
    return status;
  }
  // Bytes written into the file through a handle of its own, as another program writes them.
  void WriteAside(off_t at, const std::string& bytes) {
    const int fd = ::open(path_.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::pwrite(fd, bytes.data(), bytes.size(), at), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
  }
  off_t RecordOffset(DWORD p) const {
    return table_->headerLength + static_cast<off_t>(p - 1) * table_->fileRecordLength;
  }
  std::string path_;
  OpenTableRecord* table_ = nullptr;
};

TEST_F(SortedMappedReadTest, ARecordAnotherWriterChangedIsReadFreshAtTheNextBatch) {
  std::vector<std::string> got;
  ASSERT_EQ(Read({2500, 7, 1200}, &got), 0);
  EXPECT_EQ(got, (std::vector<std::string>{"2500 name2500", "7 name7", "1200 name1200"}));
  WriteAside(RecordOffset(1200) + 7, "changed     ");
  WriteAside(RecordOffset(7), "*");
  ASSERT_EQ(Read({2500, 7, 1200}, &got), 0);
  // The deleted record is left out, the changed one comes as the file holds it now.
  EXPECT_EQ(got, (std::vector<std::string>{"2500 name2500", "1200 changed"}));
}

TEST_F(SortedMappedReadTest, AFileCutShortUnderTheTableEndsTheBatchAsAShortReadDoes) {
  std::vector<std::string> got;
  ASSERT_EQ(Read({2999, 3}, &got), 0);
  ASSERT_EQ(got.size(), 2u);
  std::filesystem::resize_file(path_, static_cast<std::uintmax_t>(RecordOffset(2001)));
  // Records within the shorter file still come; the first one past its end ends the batch.
  EXPECT_EQ(Read({3, 2000, 2999, 10}, &got), kEngineNothingDone);
  EXPECT_EQ(got, (std::vector<std::string>{"3 name3", "2000 name2000"}));
  std::filesystem::resize_file(path_, 0);
  EXPECT_EQ(Read({3}, &got), kEngineNothingDone);
  EXPECT_TRUE(got.empty());
}

// A read of the NAME field alone copies only its bytes and the deletion flag out of the mapping: the
// same records, names and ends as whole records give, after another writer's change and a cut.
TEST_F(SortedMappedReadTest, SumstepAListedFieldComesOutOfTheMappingAsInTheWholeRecord) {
  const WORD nameOnly[] = {1};
  const ReadFieldList list{1, nameOnly};
  std::vector<std::string> got;
  std::vector<std::string> whole;
  ASSERT_EQ(Read({2500, 7, 1200, 7}, &got, &list), 0);
  ASSERT_EQ(Read({2500, 7, 1200, 7}, &whole), 0);
  EXPECT_EQ(got, whole);
  EXPECT_EQ(got, (std::vector<std::string>{"2500 name2500", "7 name7", "1200 name1200", "7 name7"}));
  WriteAside(RecordOffset(1200) + 7, "changed     ");
  WriteAside(RecordOffset(7), "*");
  ASSERT_EQ(Read({2500, 7, 1200}, &got, &list), 0);
  EXPECT_EQ(got, (std::vector<std::string>{"2500 name2500", "1200 changed"}));
  std::filesystem::resize_file(path_, static_cast<std::uintmax_t>(RecordOffset(2001)));
  EXPECT_EQ(Read({3, 2000, 2999, 10}, &got, &list), kEngineNothingDone);
  EXPECT_EQ(got, (std::vector<std::string>{"3 name3", "2000 name2000"}));
}

// A scan in record order decoding the NAME field alone reads as a scan of whole records does: the
// same records and names, in batches forward and back, another writer's change seen
// at the next batch, and a file cut short under the scan ending it at the first record it lacks.
TEST_F(SortedMappedReadTest, SumstepAScanOfAListedFieldReadsAsWholeRecordsDo) {
  const WORD nameOnly[] = {1};
  const ReadFieldList list{1, nameOnly};
  FieldEntry name{};
  LoadFieldEntry(table_->fieldEntries + kFieldEntrySize, &name);
  const size_t length = table_->memoryRecordLength;
  // Every record from the first (or the last) in batches of 700; the status of the last read.
  auto scan = [&](const ReadFieldList* fields, WORD first, WORD next, std::vector<std::string>* got) {
    got->clear();
    std::vector<BYTE> out(700 * length, 0);
    WORD count = 700;
    SHORT status = BuiltinReadFields(table_, 0, first, nullptr, nullptr, &count, out.data(), fields);
    for (;;) {
      for (WORD i = 0; i < count; ++i) {
        const BYTE* record = out.data() + i * length;
        got->push_back(std::to_string(ReadLE32(record)) + " " +
                       reinterpret_cast<const char*>(record + name.memoryOffset + 1));
      }
      if (status != 0 || count == 0) return status;
      DWORD last = ReadLE32(out.data() + (count - 1u) * length);
      count = 700;
      status = BuiltinReadFields(table_, 0, next, nullptr, &last, &count, out.data(), fields);
    }
  };
  std::vector<std::string> got;
  std::vector<std::string> whole;
  ASSERT_EQ(scan(&list, kReadFieldsFirst, kReadFieldsNext, &got), 0);
  ASSERT_EQ(scan(nullptr, kReadFieldsFirst, kReadFieldsNext, &whole), 0);
  ASSERT_EQ(got.size(), static_cast<size_t>(kRecords));
  EXPECT_EQ(got, whole);
  EXPECT_EQ(got[1499], "1500 name1500");
  WriteAside(RecordOffset(1500) + 7, "changed     ");
  WriteAside(RecordOffset(9), "*");
  ASSERT_EQ(scan(&list, kReadFieldsLast, kReadFieldsPrev, &got), 0);
  ASSERT_EQ(scan(nullptr, kReadFieldsLast, kReadFieldsPrev, &whole), 0);
  EXPECT_EQ(got, whole);
  ASSERT_EQ(got.size(), static_cast<size_t>(kRecords - 1));
  EXPECT_EQ(got[kRecords - 1500], "1500 changed");
  EXPECT_EQ(got.back(), "1 name1");
  std::filesystem::resize_file(path_, static_cast<std::uintmax_t>(RecordOffset(2001) + 5));
  EXPECT_EQ(scan(&list, kReadFieldsFirst, kReadFieldsNext, &got), kEngineNothingDone);
  EXPECT_EQ(scan(nullptr, kReadFieldsFirst, kReadFieldsNext, &whole), kEngineNothingDone);
  EXPECT_EQ(got, whole);
  ASSERT_EQ(got.size(), 1999u);
  EXPECT_EQ(got.back(), "2000 name2000");
}

// Pieces copied out of a mapping land at their own offsets and nowhere else; a page the file no
// longer reaches fails the copy.
TEST_F(SortedMappedReadTest, SumstepPiecesAreCopiedAtTheirOffsets) {
  DWORD length = 0;
  const BYTE* mapped = MapTableFile(table_, &length);
  ASSERT_NE(mapped, nullptr);
  const DWORD at = static_cast<DWORD>(RecordOffset(42));
  std::vector<BYTE> record(table_->fileRecordLength, '#');
  std::vector<BYTE> other(record);
  const MappedPiece pieces[] = {{0, 1}, {7, 6}};
  const MappedCopy copies[] = {{record.data(), mapped + at},
                               {other.data(), mapped + at + std::size_t{1000} * table_->fileRecordLength}};
  ASSERT_TRUE(CopyMappedPieces(copies, 2, pieces, 2));
  EXPECT_EQ(std::string(record.begin(), record.end()), " ######name42######");
  EXPECT_EQ(std::string(other.begin(), other.end()), " ######name10######");
  std::filesystem::resize_file(path_, 0);
  EXPECT_FALSE(CopyMappedPieces(copies, 1, pieces, 2));
}

// Pieces of every length a field's value takes (one byte to more than sixteen), each copied whole
// and nothing beside it, at the start, inside and at the end of a record.
TEST_F(SortedMappedReadTest, SumstepPiecesOfEveryLengthAreCopiedExactly) {
  DWORD length = 0;
  const BYTE* mapped = MapTableFile(table_, &length);
  ASSERT_NE(mapped, nullptr);
  const WORD recordLength = table_->fileRecordLength;
  const BYTE* from = mapped + RecordOffset(1234);
  for (WORD pieceLength = 1; pieceLength <= recordLength; ++pieceLength) {
    for (const WORD offset : {WORD{0}, WORD{1}, static_cast<WORD>(recordLength - pieceLength)}) {
      if (offset + pieceLength > recordLength) continue;
      SCOPED_TRACE("piece of " + std::to_string(pieceLength) + " at " + std::to_string(offset));
      std::vector<BYTE> record(recordLength, '#');
      const MappedPiece piece{offset, pieceLength};
      const MappedCopy copy{record.data(), from};
      ASSERT_TRUE(CopyMappedPieces(&copy, 1, &piece, 1));
      for (WORD k = 0; k < recordLength; ++k) {
        const bool inPiece = k >= offset && k < offset + pieceLength;
        ASSERT_EQ(record[k], inPiece ? from[k] : BYTE{'#'}) << "byte " << k;
      }
    }
  }
}

TEST_F(SortedMappedReadTest, AFileGrownBeyondItsMappingIsMappedAgain) {
  DWORD length = 0;
  const BYTE* first = MapTableFile(table_, &length);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(length, std::filesystem::file_size(path_));
  const off_t far = 9 << 20;
  WriteAside(far, "grown");
  const BYTE* again = MapTableFile(table_, &length);
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(length, static_cast<DWORD>(far + 5));
  char tail[6] = {};
  EXPECT_TRUE(CopyMappedBytes(tail, again + far, 5));
  EXPECT_STREQ(tail, "grown");
}

TEST_F(SortedMappedReadTest, ACopyFromAPageTheFileNoLongerReachesFails) {
  DWORD length = 0;
  const BYTE* mapped = MapTableFile(table_, &length);
  ASSERT_NE(mapped, nullptr);
  char bytes[8] = {};
  ASSERT_TRUE(CopyMappedBytes(bytes, mapped + length - sizeof bytes, sizeof bytes));
  std::filesystem::resize_file(path_, 0);
  EXPECT_FALSE(CopyMappedBytes(bytes, mapped + length - sizeof bytes, sizeof bytes));
  EXPECT_FALSE(CopyMappedBytes(bytes, mapped, sizeof bytes));
  // Mapped again at the next look, the empty file maps to nothing.
  EXPECT_EQ(MapTableFile(table_, &length), nullptr);
  EXPECT_EQ(length, 0u);
}

}  // namespace
