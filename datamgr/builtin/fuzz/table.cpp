// libFuzzer target: the input as a table file (.DBF). The first byte chooses the table type asked
// for and the open options, the second whether an index is built over a field and which; the rest
// is the file. The table is opened as the program opens it, its record count and field list read,
// every record read in order both ways and by position, and through the index when one was built;
// with the first byte's top bit a blank record is added, which must leave every other record as it
// read. Then it is closed. Reading must not change the file, and nothing may read or write past
// what the engine allocated.
#include "datamgr/builtin/fuzz/fuzzfiles.h"

#include <unistd.h>

#include "datamgr/builtin/indextree.h"
#include "datamgr/builtin/writerecord.h"

using namespace fuzzfiles;

namespace {

// Every live record in record order, as memory records one after the other (a table of a few
// thousand records at most: the input is small).
std::vector<BYTE> AllRecords(OpenTableRecord* t) {
  std::vector<BYTE> all;
  Records batch(t, 50);
  WORD count = batch.capacity();
  SHORT status = BuiltinReadFirst(t, 0, &count, batch.data());
  while (status == 0 && count > 0 && all.size() < (8u << 20)) {
    all.insert(all.end(), batch.data(), batch.data() + size_t{count} * t->memoryRecordLength);
    if (count < batch.capacity()) break;
    DWORD last = batch.Position(static_cast<WORD>(count - 1));
    count = batch.capacity();
    status = BuiltinReadNext(t, 0, nullptr, &last, &count, batch.data());
  }
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const BYTE* file = data + 2;
  const size_t fileSize = size - 2;
  const std::string& folder = Folder("tablefuzz");
  const std::string path = folder + "T.DBF";
  const WORD type = static_cast<WORD>(data[0] & 3);
  DWORD flags = 0;
  if (data[0] & 0x04) flags |= kOpenReadOnly;
  if (data[0] & 0x08) flags |= kOpenNoCompanion;
  WriteFile(path, file, fileSize);
  unlink((folder + "T.VDX").c_str());

  OpenTableRecord* t = nullptr;
  SHORT status = Open(path, &t, flags, type);
  if (status != 0) {
    Check(status < 0 && t == nullptr, "a failed open answered a table");
    Check(ReadFile(path) == std::string(reinterpret_cast<const char*>(file), fileSize),
          "a refused table was changed");
    return 0;
  }
  Check(t != nullptr && t->fieldCount > 0, "an open table without fields");
  CheckFieldList(t);
  if (data[0] & 0x10) BuiltinSetTableOptions(t, 1, 1);

  DWORD count = 0;
  if (BuiltinRecordCount(t, &count, 0) == 0)
    Check(count <= fileSize / t->fileRecordLength, "a count past the file");

  // A few batches in record order; the batch shrinks for long records.
  WORD batch = static_cast<WORD>(std::clamp<size_t>((1u << 20) / t->memoryRecordLength, 1, 64));
  ReadEveryWay(t, 0, batch, 4);
  DWORD skip = (data[0] >> 5) & 3;
  WORD n = batch;
  Records records(t, batch);
  BuiltinRelativeRead(t, 0, nullptr, nullptr, &skip, &n, records.data());
  Check(n <= batch, "RelativeRead delivered more than asked");

  // By position, the first ones and those around the ends of the count.
  DWORD counted = 0;
  CurrentRecordCount(t, &counted);
  const DWORD positions[] = {0, 1, 2, 3, counted - 1, counted, counted + 1, 0x7FFFFFFF, 0xFFFFFFFF};
  for (DWORD p : positions) {
    WORD one = 1;
    status = BuiltinReadRecord(t, &one, &p, records.data(), 0);
    Check(status == 0 ? one == 1 : one == 0, "ReadRecord's count");
  }

  if ((data[1] & 0x80) && !(flags & kOpenReadOnly)) {
    SelectTable(t);
    WORD index = 0;
    if (BuildIndex(static_cast<SHORT>((data[1] & 0x7F) % t->fieldCount), nullptr, 3, &index, nullptr) == 0) {
      ++index;
      ReadEveryWay(t, index, batch, 3);
      Records first(t, 1);
      WORD one = 1;
      if (BuiltinReadFirst(t, index, &one, first.data()) == 0 && one == 1) SearchEveryMode(t, index, first);
    }
  }
  const BOOL insert = (data[0] & 0x80) && !(flags & kOpenReadOnly);
  if (insert) {
    // A record added keeps every record read before as it was, and comes after them.
    const std::vector<BYTE> before = AllRecords(t);
    Records blank(t, 1);
    for (WORD i = 0; i < t->fieldCount; ++i) {
      FieldEntry f;
      LoadFieldEntry(t->fieldEntries + i * kFieldEntrySize, &f);
      blank.data()[f.memoryOffset] = 0x80;
    }
    if (BuiltinInsertRecord(t, blank.data()) == 0) {
      const std::vector<BYTE> after = AllRecords(t);
      Check(after.size() == before.size() + t->memoryRecordLength, "an insert lost or added other records");
      Check(std::equal(before.begin(), before.end(), after.begin()), "an insert changed other records");
    }
  }
  CloseTable(t);
  // Reading changes nothing stored; a table open for writing may have its date of change moved.
  std::string after = ReadFile(path);
  std::string before(reinterpret_cast<const char*>(file), fileSize);
  if (!(flags & kOpenReadOnly) && after.size() == before.size() && before.size() >= 4)
    for (size_t i = 1; i < 4; ++i) after[i] = before[i];
  Check(insert || after == before, "reading a table changed it");
  return 0;
}
