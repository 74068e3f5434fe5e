// libFuzzer target: the input as a memo file (.DBT of dBASE III+ or IV, .FPT of FoxPro) beside a
// small sound table with a memo and a picture field. The first byte chooses the layout and whether
// values are written too; the next 32 bytes are the block numbers of the table's four records (memo,
// picture); the rest is the memo file. Each value is read with the two calls a program makes, and
// the first characters as the memo-to-text conversion reads them. A value written must read back
// as written, and the table file must keep its other fields.
#include <unistd.h>

#include "datamgr/builtin/fuzz/fuzzfiles.h"
#include "datamgr/builtin/memofile.h"

using namespace fuzzfiles;

namespace {

constexpr int kRecords = 4;
constexpr size_t kPrefix = 1 + kRecords * 8;
const std::vector<Field> kFields = {
    {kValueText, 6, 0, "NAME"}, {kValueMemo, 10, 0, "NOTES"}, {kValuePicture, 10, 0, "PHOTO"}};

// Both calls of a read: the size, then the value; answers the value or the status.
SHORT ReadWhole(OpenTableRecord* t, DWORD p, WORD field, BYTE* slot, std::vector<BYTE>* value) {
  BYTE small[10];
  DWORD count = sizeof small;
  DWORD total = 0;
  BYTE state[kMemoStateSize];
  SHORT status = BuiltinReadMemo(t, &p, field, slot, &count, small, &total, state);
  if (status != 0) return status;
  Check(count <= sizeof small && (count == 0 || count == total), "ReadMemo's first count");
  Check(total <= (64u << 20), "a memo value larger than the engine reads");
  value->assign(total + 1, 0xEE);
  count = total;
  status = BuiltinReadMemo(t, &p, field, slot, &count, value->data(), &total, state);
  if (status != 0) return status;
  Check(count == total || count == 0, "ReadMemo's second count");
  Check((*value)[count == 0 ? 0 : total] == 0xEE, "ReadMemo wrote past the count");
  value->resize(count);
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kPrefix) return 0;
  const std::string& folder = Folder("memofuzz");
  const WORD type = static_cast<WORD>((data[0] & 3) % 3);
  const std::string table = folder + "M.DBF";
  char memo[kDosMaxPath + 8];
  MemoFileName(type, table.c_str(), memo);

  std::vector<std::string> rows;
  for (int i = 0; i < kRecords; ++i) {
    char row[40];
    std::snprintf(row, sizeof row, " rec%-3d%10u%10u", i + 1, ReadLE32(data + 1 + 8 * i),
                  ReadLE32(data + 5 + 8 * i));
    rows.push_back(row);
  }
  MakeTable(table, kFields, type, rows);
  WriteFile(memo, data + kPrefix, size - kPrefix);
  unlink((folder + "M.VDX").c_str());

  OpenTableRecord* t = nullptr;
  Check(Open(table, &t, kOpenNoCompanion, type) == 0, "the sound table opens");
  Check(t->hasMemoFields && t->fieldCount == 3, "the memo fields");
  Records records(t, 1);
  FieldEntry fields[3];
  for (WORD i = 0; i < 3; ++i) LoadFieldEntry(t->fieldEntries + i * kFieldEntrySize, &fields[i]);
  for (DWORD p = 1; p <= kRecords; ++p) {
    WORD one = 1;
    Check(BuiltinReadRecord(t, &one, &p, records.data(), 0) == 0, "a record of the sound table");
    for (WORD field = 1; field <= 2; ++field) {
      std::vector<BYTE> slot(records.Record(0) + fields[field].memoryOffset,
                             records.Record(0) + fields[field].memoryOffset + 5);
      std::vector<BYTE> value;
      SHORT status = ReadWhole(t, p, field, slot.data(), &value);
      Check(status == 0 || status == kMemoReadFailed || status == kMemoUnusable, "a memo read's status");
      if (field == 1 && !(slot[0] & 0x80)) {
        char start[40];
        DWORD count = sizeof start;
        SelectTable(t);
        if (ReadMemoStart(ReadLE32(slot.data() + 1), &count, start) == 0)
          Check(count < sizeof start && start[count] == 0, "the first characters");
      }
    }
  }

  // Values written over the first record's, a long one and a short one in the order the input
  // says, so that blocks are given back and taken again: each reads back as written, whatever the
  // file held.
  for (int write = 0; write < 2 && (data[0] & 4); ++write) {
    const WORD field = (data[0] & 8) ? 2 : 1;
    const BOOL longFirst = (data[0] & 0x10) != 0;
    const std::string text = std::string(longFirst == (write == 0) ? 1500 : 20, 'v') + "\r\nend";
    DWORD p = 1;
    WORD one = 1;
    Check(BuiltinReadRecord(t, &one, &p, records.data(), 0) == 0, "the first record");
    std::vector<BYTE> slot(records.Record(0) + fields[field].memoryOffset,
                           records.Record(0) + fields[field].memoryOffset + 5);
    const DWORD count = static_cast<DWORD>(text.size()) + (field == 1 ? 1 : 0);
    if (BuiltinWriteMemo(t, &p, field, slot.data(), count, reinterpret_cast<const BYTE*>(text.c_str())) != 0)
      break;
    std::vector<BYTE> value;
    Check(ReadWhole(t, p, field, slot.data(), &value) == 0, "a value just written reads");
    if (field == 1) value.pop_back();
    Check(value == std::vector<BYTE>(text.begin(), text.end()), "a value just written reads back other");
  }
  // The other fields stay as they were.
  for (DWORD p = 1; p <= kRecords; ++p) {
    WORD one = 1;
    Check(BuiltinReadRecord(t, &one, &p, records.data(), 0) == 0, "a record after the memo reads");
    std::string name = rows[p - 1].substr(1, 6);
    name.erase(name.find_last_not_of(' ') + 1);
    Check(name == reinterpret_cast<const char*>(records.Record(0) + fields[0].memoryOffset + 1),
          "a text field changed");
  }
  CloseTable(t);
  return 0;
}
