// libFuzzer target: the input as an object stream from the clipboard, checked by ValidateObjectStream
// with one kind registered whose own data is a counted block (as the tests' objects write theirs).
// Whatever the bytes, a stream the check accepts has as many records as its count, each record's
// data within the bytes and after the one before, and each entry index once: a difference stops
// the run as a crash would. Build with clang (-DCMAKE_CXX_COMPILER=clang++), then, from the build
// folder:
//   winmgr/views/fuzz/winmgr_fuzz_objectstream -max_total_time=300 WORKDIR SOURCE/winmgr/views/fuzz/corpus
// Inputs it finds worth keeping go into the findings of winmgr/views/tests/objectstream_bytes.cpp.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewrecord.h"
#include "utils/docstream.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/views/objectstream.h"

namespace {

constexpr WORD kFuzzKind = 241;

void Check(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "object stream fuzz: %s\n", what);
    std::abort();
  }
}

LRESULT CountedBlockKind(ViewObjectEntry* object, WORD message, DWORD, LPARAM parameter) {
  switch (message) {
    case kObjectPaste: {
      auto* reader = reinterpret_cast<MemoryReader*>(parameter);
      BYTE count[4];
      if (!reader || !ReadMemoryStream(reader, count, 4)) return 0;
      const DWORD size = ReadLE32(count);
      if (size > reader->size - reader->position) return 0;
      object->data =
          new std::vector<BYTE>(reader->data + reader->position, reader->data + reader->position + size);
      reader->position += size;
      return 1;
    }
    case kObjectDestroy:
      delete static_cast<std::vector<BYTE>*>(object->data);
      object->data = nullptr;
      return 1;
    case kObjectGetKind:
      return kFuzzKind;
    default:
      return 0;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = (RegisterObjectKind(kFuzzKind, &CountedBlockKind), true);
  (void)registered;
  if (size > (1u << 20)) return 0;
  constexpr WORD kLimit = kObjectIndexLimit - 1;
  ObjectStreamHeader header{};
  std::vector<ObjectStreamRecord> records;
  if (!ValidateObjectStream(data, static_cast<DWORD>(size), kLimit, &header, &records)) return 0;
  Check(header.count == records.size() && header.count > 0, "the count and the records differ");
  std::set<WORD> indexes;
  DWORD end = 0;
  for (const ObjectStreamRecord& r : records) {
    Check(r.dataOffset >= end + kObjectRecordHeadSize, "a record overlaps the one before");
    Check(r.dataOffset + r.dataSize <= size, "a record's data lies past the bytes");
    Check(r.index >= 1 && r.index <= kLimit && indexes.insert(r.index).second,
          "an index out of bounds or twice");
    end = r.dataOffset + r.dataSize;
  }
  return 0;
}
