// Table files written behind the engine's own header writer, shared by the engine's tests, its fuzz
// targets and the benchmarks: the field entries of a list of fields, and the end of a table whose
// records were written after its header.
#pragma once

#include <cstring>
#include <vector>

#include "datamgr/builtin/dbffile.h"
#include "kernel/file.h"

namespace tablefiles {

struct Field {
  WORD type;
  WORD width;
  WORD decimals;
  const char* name;
};

// The field entries of the fields, one after the other.
inline std::vector<BYTE> FieldEntries(const Field* fields, size_t count) {
  std::vector<BYTE> entries(count * kFieldEntrySize);
  for (size_t i = 0; i < count; ++i) {
    FieldEntry e{};
    e.type = fields[i].type;
    e.width = fields[i].width;
    e.decimals = fields[i].decimals;
    std::strncpy(e.name, fields[i].name, kFieldNameSize - 1);
    StoreFieldEntry(e, entries.data() + i * kFieldEntrySize);
  }
  return entries;
}

inline std::vector<BYTE> FieldEntries(const std::vector<Field>& fields) {
  return FieldEntries(fields.data(), fields.size());
}

// Ends the records with the end mark, puts their count into the header and closes the file.
inline void FinishTable(HFILE file, DWORD records) {
  BYTE mark = kDbfEndOfFile;
  _lwrite(file, &mark, 1);
  BYTE count[4];
  WriteLE32(count, records);
  _llseek(file, 4, FILE_BEGIN);
  _lwrite(file, count, 4);
  _lclose(file);
}

}  // namespace tablefiles
