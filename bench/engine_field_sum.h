// The engine's one-field sum, shared by the benchmark that times it in its own process and the small
// program it starts to time the same sum as a whole process: every record in record order, decoding
// only the field summed (as the SQL sum reads one column).
#pragma once

#include <cstring>
#include <vector>

#include "bench/stopwatch.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/readrecord.h"
#include "kernel/file.h"

namespace bench {

inline constexpr WORD kRecordBatch = 1000;

inline FieldEntry Field(const OpenTableRecord* t, WORD index) {
  FieldEntry f;
  LoadFieldEntry(t->fieldEntries + static_cast<std::size_t>(index) * kFieldEntrySize, &f);
  return f;
}

inline double SlotNumber(const BYTE* record, const FieldEntry& f) {
  double v;
  std::memcpy(&v, record + f.memoryOffset + 1, 8);
  return (record[f.memoryOffset] & 0x80) ? 0 : v;
}

// The sum of the field over the records read (*delivered of them); the seconds it took.
inline double ScanEngine(OpenTableRecord* t, WORD field, double* sum, DWORD* delivered) {
  FieldEntry amount = Field(t, field);
  const WORD wanted[] = {field};
  const ReadFieldList fields{1, wanted};
  std::vector<BYTE> buffer(size_t{kRecordBatch} * t->memoryRecordLength);
  auto start = Clock::now();
  WORD count = kRecordBatch;
  SHORT status = BuiltinReadFields(t, 0, kReadFieldsFirst, nullptr, nullptr, &count, buffer.data(), &fields);
  *sum = 0;
  *delivered = 0;
  while (status == 0 && count > 0) {
    for (WORD k = 0; k < count; ++k)
      *sum += SlotNumber(buffer.data() + size_t{k} * t->memoryRecordLength, amount);
    *delivered += count;
    DWORD last = ReadLE32(buffer.data() + size_t{count - 1u} * t->memoryRecordLength);
    count = kRecordBatch;
    status = BuiltinReadFields(t, 0, kReadFieldsNext, nullptr, &last, &count, buffer.data(), &fields);
  }
  return Seconds(start);
}

}  // namespace bench
