// A document of one table whose fields are given by the test, to be created as a file through its
// database type.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <strings.h>

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/tests/docmemory.h"
#include "datamgr/engine/dispatch.h"
#include "kernel/memory.h"

namespace creationtest {

struct Field {
  WORD type;
  WORD length;
  WORD decimals;
  const char* name;
};

// Gives table 1 of the document the file, the type and the fields (the array is the document's).
inline bool SetUpTable(DocumentData* d, const std::string& path, int typeIndex,
                       const std::vector<Field>& fields) {
  if (!vlqtest::SetTableCount(d, 1) || !vlqtest::NameTable(d, 1, path, "T", typeIndex)) return false;
  TableDescriptor& t = d->tables[0];
  const size_t bytes = (fields.empty() ? 1 : fields.size()) * sizeof(FieldDescriptor);
  auto* array = static_cast<FieldDescriptor*>(AllocGlobalBlock(static_cast<DWORD>(bytes)));
  if (array == nullptr) return false;
  std::memset(array, 0, bytes);
  for (size_t i = 0; i < fields.size(); ++i) {
    FieldDescriptor& f = array[i];
    f.type = fields[i].type;
    f.length = fields[i].length;
    f.decimals = fields[i].decimals;
    f.valueSize = FieldValueSize(f.type, f.length);
    f.fieldId = MakeFieldId(1, static_cast<WORD>(i + 1));
    f.driverFieldNumber = static_cast<WORD>(i);
    std::snprintf(f.name, sizeof f.name, "%s", fields[i].name);
  }
  t.fields = array;
  t.fieldCount = static_cast<WORD>(fields.size());
  t.recordCount = -1;
  return true;
}

// The names of the table's fields, each followed by a blank.
inline std::string FieldNames(const TableDescriptor& t) {
  std::string out;
  for (WORD i = 0; i < t.fieldCount; ++i) out += std::string(t.fields[i].name) + " ";
  return out;
}

// The file of that name in the folder, whatever case the engine gave it; empty when there is none.
inline std::string FindFileNoCase(const std::filesystem::path& folder, const std::string& name) {
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (strcasecmp(e.path().filename().c_str(), name.c_str()) == 0) return e.path().string();
  return std::string();
}

inline void CloseCreatedTable(TableDescriptor* t) {
  if (t->openTable != nullptr && !IsPseudoTable(*t)) CallCloseTable(t->openTable);
  t->openTable = nullptr;
}

}  // namespace creationtest
