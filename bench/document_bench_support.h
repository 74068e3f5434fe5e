// The benchmarks' documents: tables of made-up fields (named "F<table>_<field>", types in turn,
// width 10) held as the program holds them, without files.
#pragma once

#include <cstdio>
#include <cstring>

#include "datamgr/documents/documentdata.h"
#include "kernel/memory.h"
#include "utils/memory.h"
#include "utils/submem.h"

namespace bench {

inline DocumentData* NewTableDocument(WORD tables, WORD fields) {
  DocumentData* d = NewDocumentData("/tmp/bench.vlq", 0);
  FreeSubmem(d->tables);
  d->tables =
      static_cast<TableDescriptor*>(AllocSubmem(GMEM_ZEROINIT, tables * sizeof(TableDescriptor), d->pool));
  d->tableCount = tables;
  for (WORD t = 0; t < tables; ++t) {
    TableDescriptor& td = d->tables[t];
    td.tableId = static_cast<WORD>(t + 1);
    td.fields = static_cast<FieldDescriptor*>(AllocGlobalBlock(DWORD{fields} * sizeof(FieldDescriptor)));
    std::memset(td.fields, 0, DWORD{fields} * sizeof(FieldDescriptor));
    td.fieldCount = fields;
    for (WORD f = 0; f < fields; ++f) {
      std::snprintf(td.fields[f].name, sizeof td.fields[f].name, "F%u_%u", t + 1u, f + 1u);
      td.fields[f].type = f % 6;
      td.fields[f].length = 10;
    }
  }
  return d;
}

}  // namespace bench
