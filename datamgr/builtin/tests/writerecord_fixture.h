// Shared pieces of the tests of writing, memo files, record buffers and searching: tables made
// empty (with their memo file), memory records filled field by field, and whole records read back.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/builtin/dbffile.h"
#include "datamgr/builtin/indextree.h"
#include "datamgr/builtin/memofile.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/readrecord.h"
#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/builtin/writerecord.h"
#include "expr/velqexpr.h"
#include "kernel/filefault.h"

namespace writetest {

// A memory record of a table, filled field by field.
class Record {
 public:
  // The buffer starts zeroed, so the position in its first four bytes is 0, and each field is then
  // flagged blank. A test need only fill the fields it cares about. The table pointer is kept and
  // not owned, and its field entries are read again on later calls, so the table must stay open
  // while the record is used.
  explicit Record(const OpenTableRecord* t) : t_(t), bytes_(t->memoryRecordLength, 0) {
    for (WORD i = 0; i < t->fieldCount; ++i) Blank(i);
  }
  FieldEntry Field(WORD i) const {
    FieldEntry f;
    LoadFieldEntry(t_->fieldEntries + static_cast<std::size_t>(i) * kFieldEntrySize, &f);
    return f;
  }
  // Points at the field's flag byte; the value starts one byte further on. The index is not
  // checked, so it must be below the table's field count.
  BYTE* Slot(WORD i) { return bytes_.data() + Field(i).memoryOffset; }
  // Only the flag changes. Value bytes from an earlier fill stay, but EncodeField tests the flag
  // first and ignores them.
  Record& Blank(WORD i) {
    Slot(i)[0] = 0x80;
    return *this;
  }
  Record& Number(WORD i, double v) {
    BYTE* s = Slot(i);
    s[0] = 0;
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    // Low half first, the order in which GetDouble puts the value together. For 1.0, whose bits
    // are 0x3FF0000000000000, four zero bytes go to s + 1 and 0x3FF00000 to s + 5.
    WriteLE32(s + 1, static_cast<DWORD>(bits));
    WriteLE32(s + 5, static_cast<DWORD>(bits >> 32));
    return *this;
  }
  Record& Text(WORD i, const std::string& v) {
    BYTE* s = Slot(i);
    s[0] = v.empty() ? 0x80 : 0;
    // Clears the whole width and the terminator, so a shorter text leaves no tail of a longer one.
    // With width 5, "ABCDEFG" is cut to "ABCDE" and its zero lands at s + 6.
    std::memset(s + 1, 0, Field(i).width + 1u);
    const std::string cut = v.substr(0, Field(i).width);
    std::memcpy(s + 1, cut.c_str(), cut.size() + 1);
    return *this;
  }
  Record& Long(WORD i, LONG v) {
    BYTE* s = Slot(i);
    s[0] = 0;
    WriteLE32(s + 1, static_cast<DWORD>(v));
    return *this;
  }
  Record& Date(WORD i, WORD y, WORD m, WORD d) { return Long(i, TODATE(y, m, d)); }
  Record& Bool(WORD i, WORD v) {
    BYTE* s = Slot(i);
    s[0] = 0;
    WriteLE16(s + 1, v);
    return *this;
  }
  // BuiltinInsertRecord stores the new position in these four bytes, and BuiltinModifyRecord takes
  // from them the record to rewrite.
  DWORD Position() const { return ReadLE32(bytes_.data()); }
  void SetPosition(DWORD p) { WriteLE32(bytes_.data(), p); }
  BYTE* data() { return bytes_.data(); }

 private:
  const OpenTableRecord* t_;
  std::vector<BYTE> bytes_;
};

// Tables opened through Make or OpenPath are listed in opened_ and closed at teardown; a test that
// closes one earlier must use Close, which takes it off the list.
class WriteTest : public dbftest::EngineDir {
 protected:
  void TearDown() override {
    // The fault goes first, so that a test which stopped with one set does not make the closing of
    // its tables fail.
    SetFileFault(0, false);
    SetCurrentIndex(nullptr);
    for (OpenTableRecord* t : opened_) CloseTable(t);
    opened_.clear();
    dbftest::EngineDir::TearDown();
  }
  // An empty table (with its memo file when a field needs one), opened.
  OpenTableRecord* Make(const std::string& name, const std::vector<dbftest::Field>& fields,
                        WORD type = kTableDbase3, const std::vector<std::string>& rows = {}) {
    std::string path = Path(name);
    dbftest::MakeTable(path, fields, type, rows);
    for (const dbftest::Field& f : fields) {
      if (f.type == kValueMemo || f.type == kValuePicture) {
        EXPECT_EQ(CreateMemoFile(type, path.c_str()), 0);
        // One memo file serves all the memo and picture fields of the table.
        break;
      }
    }
    return OpenPath(path, type);
  }
  OpenTableRecord* OpenPath(const std::string& path, WORD type = kTableDbase3) {
    OpenTableRecord* t = nullptr;
    EXPECT_EQ(Open(path, &t, 0, type), 0);
    if (t != nullptr) opened_.push_back(t);
    return t;
  }
  void Close(OpenTableRecord* t) {
    for (auto it = opened_.begin(); it != opened_.end(); ++it) {
      if (*it == t) {
        opened_.erase(it);
        break;
      }
    }
    CloseTable(t);
  }
  // Every live record, as memory records.
  static std::vector<std::vector<BYTE>> LiveRecords(OpenTableRecord* t) {
    std::vector<std::vector<BYTE>> out;
    std::vector<BYTE> buffer(static_cast<size_t>(t->memoryRecordLength) * 500);
    // Passed in as the room in the buffer and used afterwards as the number of records read, so a
    // table of more than 500 is not returned whole.
    WORD count = 500;
    EXPECT_EQ(BuiltinReadFirst(t, 0, &count, buffer.data()), 0);
    for (WORD i = 0; i < count; ++i)
      out.emplace_back(buffer.begin() + static_cast<std::ptrdiff_t>(i) * t->memoryRecordLength,
                       buffer.begin() + static_cast<std::ptrdiff_t>((i + 1)) * t->memoryRecordLength);
    return out;
  }
  // The file record p as the table file holds it.
  std::string FileRecord(const OpenTableRecord* t, const std::string& path, DWORD p) {
    std::string all = dbftest::ReadAll(path);
    // Positions count from 1: with a header of 97 bytes and records of 8, record 3 starts at 97 +
    // 2 * 8 = 113. A record not wholly inside the file gives an empty string.
    size_t at = t->headerLength + (p - 1) * size_t{t->fileRecordLength};
    return at + t->fileRecordLength <= all.size() ? all.substr(at, t->fileRecordLength) : std::string();
  }
  // A text memo value written through the entry, answering the field slot.
  std::vector<BYTE> PutMemo(OpenTableRecord* t, DWORD p, WORD field, const std::string& text) {
    std::vector<BYTE> slot(5, 0);
    slot[0] = 0x80;
    // The length includes the terminating zero, which GetMemo takes off again.
    EXPECT_EQ(BuiltinWriteMemo(t, &p, field, slot.data(), static_cast<DWORD>(text.size() + 1),
                               reinterpret_cast<const BYTE*>(text.c_str())),
              0);
    return slot;
  }
  std::string GetMemo(OpenTableRecord* t, DWORD p, WORD field, BYTE* slot, SHORT* status = nullptr) {
    DWORD count = 0;
    DWORD total = 0;
    BYTE state[kMemoStateSize];
    // The first call has no buffer and only learns the total size; the second fetches the value
    // with the same state block. The caller's status is that of the last call made.
    SHORT s = BuiltinReadMemo(t, &p, field, slot, &count, nullptr, &total, state);
    if (status != nullptr) *status = s;
    if (s != 0 || total == 0) return std::string();
    std::vector<BYTE> buffer(total);
    count = total;
    s = BuiltinReadMemo(t, &p, field, slot, &count, buffer.data(), &total, state);
    if (status != nullptr) *status = s;
    if (s != 0 || count == 0) return std::string();
    return std::string(reinterpret_cast<char*>(buffer.data()), count - 1);
  }
  std::vector<OpenTableRecord*> opened_;
};

// A text of n characters in lines short enough to need no soft line breaks.
inline std::string ShortLines(size_t n, char c) {
  std::string s(n, c);
  // Newlines replace characters at 40, 81, 122 and so on, so the length stays n. For n = 100 the
  // lines hold 40, 40 and 18 characters.
  for (size_t i = 40; i < n; i += 41) s[i] = '\n';
  return s;
}

// The search key of a number field: flag byte and the 8-byte value.
inline std::vector<BYTE> NumberKey(double v) {
  std::vector<BYTE> key(kMaxKeyLength, 0);
  std::uint64_t bits = 0;
  std::memcpy(&bits, &v, 8);
  WriteLE32(key.data() + 1, static_cast<DWORD>(bits));
  WriteLE32(key.data() + 5, static_cast<DWORD>(bits >> 32));
  return key;
}

// Reverses Record::Number without looking at the flag byte, so a blank field yields whatever its
// value bytes hold.
inline double NumberOf(const BYTE* slot) {
  std::uint64_t bits = ReadLE32(slot + 1) | (std::uint64_t{ReadLE32(slot + 5)} << 32);
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}

}  // namespace writetest
