// Shared pieces of the engine's file fuzz targets: a private folder with the engine started, whole
// files written and read back, the small sound tables the memo and companion inputs are read beside,
// and the reads a program makes of an open table.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "datamgr/builtin/builtin.h"
#include "datamgr/builtin/companion.h"
#include "datamgr/builtin/dbffile.h"
#include "datamgr/builtin/indexbuild.h"
#include "datamgr/builtin/indextree.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/readrecord.h"
#include "datamgr/builtin/searchindex.h"
#include "datamgr/builtin/tests/tablefiles.h"
#include "kernel/file.h"

namespace fuzzfiles {

inline void Check(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "file fuzz: %s\n", what);
    std::abort();
  }
}

// The folder every input is written to, made once, with the engine started and sharing off.
inline const std::string& Folder(const char* tag) {
  static const std::string folder = [tag] {
    std::string pattern = std::string("/tmp/velq-") + tag + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    setenv("VELQUIST_HOME", pattern.c_str(), 1);
    setenv("TMPDIR", pattern.c_str(), 1);
    Check(BuiltinInitDB(nullptr) == 0, "engine start");
    *GetEngineSharing() = EngineSharing{0, 0, 0};
    SetTablePasswordPrompt(nullptr);
    return pattern + "/";
  }();
  return folder;
}

inline void WriteFile(const std::string& path, const void* bytes, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  Check(f != nullptr, "write an input file");
  Check(size == 0 || std::fwrite(bytes, 1, size, f) == size, "write an input file");
  std::fclose(f);
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

using Field = tablefiles::Field;

// A table of the fields and file records (each deletion flag first), written by the engine's own
// header writer; the header count is the number of records.
inline void MakeTable(const std::string& path, const std::vector<Field>& fields, WORD tableType,
                      const std::vector<std::string>& records) {
  std::vector<BYTE> entries = tablefiles::FieldEntries(fields);
  HFILE file = _lcreat(path.c_str(), 0);
  Check(file != HFILE_ERROR, "create a table");
  WORD length = 0;
  Check(WriteDbfHeader(file, entries.data(), static_cast<WORD>(fields.size()), tableType, TRUE, &length) == 0,
        "write a table header");
  _llseek(file, -1, FILE_END);
  for (const std::string& r : records) {
    Check(r.size() == length, "a record of the table's length");
    _lwrite(file, r.data(), static_cast<UINT>(r.size()));
  }
  tablefiles::FinishTable(file, static_cast<DWORD>(records.size()));
}

inline SHORT Open(const std::string& path, OpenTableRecord** table, DWORD flags, WORD type) {
  TableOpenOptions options{};
  options.flags = flags;
  options.type = type;
  return OpenTable(0, path.c_str(), table, &options, nullptr);
}

// Memory records as the engine delivers them: a count asked for, never more delivered, each starting
// with its position.
class Records {
 public:
  explicit Records(const OpenTableRecord* t, WORD capacity)
      : length_(t->memoryRecordLength), capacity_(capacity), bytes_(size_t{length_} * capacity + 1) {}
  BYTE* data() { return bytes_.data(); }
  WORD capacity() const { return capacity_; }
  DWORD Position(WORD i) const { return ReadLE32(bytes_.data() + size_t{i} * length_); }
  const BYTE* Record(WORD i) const { return bytes_.data() + size_t{i} * length_; }

 private:
  WORD length_;
  WORD capacity_;
  std::vector<BYTE> bytes_;
};

// The field list as a program reads it: every field's value must lie inside the file record and its
// slot inside the memory record.
inline void CheckFieldList(const OpenTableRecord* t) {
  for (WORD i = 0; i < t->fieldCount; ++i) {
    FieldEntry f;
    LoadFieldEntry(t->fieldEntries + i * kFieldEntrySize, &f);
    Check(f.fieldNumber == i, "field numbers in order");
    Check(f.fileOffset >= 1 && f.fileOffset + FieldFileWidth(f) <= t->fileRecordLength,
          "a field past its record");
    Check(f.memoryOffset >= kRecordIdSize && f.memoryOffset < t->memoryRecordLength,
          "a slot past the record");
    Check(std::memchr(f.name, 0, kFieldNameSize) != nullptr, "an unterminated field name");
  }
}

// The key a program passes on to read on from record i of a batch read through index (from 1).
inline std::vector<BYTE> KeyOf(const OpenTableRecord* t, WORD index, const Records& records, WORD i) {
  std::vector<BYTE> key(kMaxKeyLength, 0);
  if (index == 0 || index > t->indexCount) return key;
  const IndexDescriptor& d = t->indexEntries[index - 1];
  if (d.fieldIndex < 0 || d.fieldIndex >= t->fieldCount) return key;
  FieldEntry f;
  LoadFieldEntry(t->fieldEntries + d.fieldIndex * kFieldEntrySize, &f);
  FieldSlotToKey(d.keyKind, d.keyLength, records.Record(i) + f.memoryOffset, key.data());
  return key;
}

// Reads records of index (0: record order) forwards from the first and backwards from the last, a
// few batches each way; every delivered count stays within the count asked.
inline void ReadEveryWay(OpenTableRecord* t, WORD index, WORD batch, int batches) {
  Records records(t, batch);
  WORD count = batch;
  SHORT status = BuiltinReadFirst(t, index, &count, records.data());
  Check(count <= batch, "ReadFirst delivered more than asked");
  for (int round = 1; round < batches && (status == 0) && count == batch; ++round) {
    DWORD last = records.Position(static_cast<WORD>(count - 1));
    std::vector<BYTE> key = KeyOf(t, index, records, static_cast<WORD>(count - 1));
    count = batch;
    status = BuiltinReadNext(t, index, key.data(), &last, &count, records.data());
    Check(count <= batch, "ReadNext delivered more than asked");
  }
  count = batch;
  status = BuiltinReadLast(t, index, &count, records.data());
  Check(count <= batch, "ReadLast delivered more than asked");
  if (status == 0 && count > 0) {
    DWORD last = records.Position(static_cast<WORD>(count - 1));
    std::vector<BYTE> key = KeyOf(t, index, records, static_cast<WORD>(count - 1));
    count = batch;
    BuiltinReadPrev(t, index, key.data(), &last, &count, records.data());
    Check(count <= batch, "ReadPrev delivered more than asked");
  }
}

// Searches of every mode for the key of the first record the index delivers, then the keys listed.
inline void SearchEveryMode(OpenTableRecord* t, WORD index, const Records& first) {
  std::vector<BYTE> key = KeyOf(t, index, first, 0);
  const IndexDescriptor& d = t->indexEntries[index - 1];
  const WORD entry = static_cast<WORD>(4 + std::min<WORD>(d.keyLength, kMaxKeyLength));
  constexpr WORD kBatch = 8;
  std::vector<BYTE> buffer(size_t{kBatch} * std::max<WORD>(entry, t->memoryRecordLength) + 1);
  for (WORD mode : {0, 1, 2, 3, 4, 5, 6, 7, 18}) {
    WORD count = kBatch;
    SHORT status = BuiltinSearch(t, index, key.data(), mode, &count, buffer.data());
    Check(count <= kBatch, "Search delivered more than asked");
    if (status == 0 && count == kBatch) {
      DWORD last = ReadLE32(buffer.data() + size_t{kBatch - 1} * t->memoryRecordLength);
      count = kBatch;
      BuiltinSearchNext(t, index, key.data(), key.data(), &last, mode, &count, buffer.data());
      Check(count <= kBatch, "SearchNext delivered more than asked");
    }
    count = kBatch;
    BuiltinSearchIdx(t, index, key.data(), mode, &count, buffer.data());
    Check(count <= kBatch, "SearchIdx delivered more than asked");
  }
  WORD count = kBatch;
  BuiltinList(t, index, nullptr, &count, buffer.data());
  Check(count <= kBatch, "List delivered more than asked");
}

}  // namespace fuzzfiles
