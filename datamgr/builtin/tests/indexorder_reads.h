// Reading a whole table in the order of one of its indexes through the read entries, as a program
// reads it: 100 records at most a call, each call going on from the last record handed out.
#pragma once

#include <cstddef>
#include <vector>

#include "datamgr/builtin/companion.h"
#include "datamgr/builtin/dbffile.h"
#include "datamgr/builtin/indexbuild.h"
#include "datamgr/builtin/indextree.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/readrecord.h"

namespace indexorder {

// The positions of the index's records (number from 1) in its order, at most `most` of them (a guard
// against a read that does not end); an empty list with *status when a read fails.
inline std::vector<DWORD> ReadInOrder(OpenTableRecord* t, WORD number, DWORD most, SHORT* status) {
  std::vector<DWORD> got;
  const WORD length = t->memoryRecordLength;
  std::vector<BYTE> buffer(static_cast<std::size_t>(kMaxIndexBatch + 10) * length);
  WORD count = kMaxIndexBatch;
  *status = BuiltinReadFirst(t, number, &count, buffer.data());
  while (*status == 0 && got.size() <= most) {
    for (WORD i = 0; i < count; ++i)
      got.push_back(ReadLE32(buffer.data() + static_cast<std::size_t>(i) * length));
    if (count < kMaxIndexBatch) return got;
    DWORD last = got.back();
    // The next call goes on from the last record's key: its field's for a single-field index, its
    // bytes for an expression index (whose key the engine takes from where the last read stopped).
    const BYTE* record = buffer.data() + static_cast<std::size_t>(count - 1) * length;
    std::vector<BYTE> key(record + 4, record + length);
    key.resize(kMaxKeyLength, 0);
    if (const SHORT field = t->indexEntries[number - 1].fieldIndex; field >= 0) {
      FieldEntry f;
      LoadFieldEntry(t->fieldEntries + static_cast<std::size_t>(field) * kFieldEntrySize, &f);
      FieldSlotToKey(f.type, FieldSlotSize(f), record + f.memoryOffset, key.data());
    }
    count = kMaxIndexBatch;
    *status = BuiltinReadNext(t, number, key.data(), &last, &count, buffer.data());
  }
  return got;
}

}  // namespace indexorder
