// The document-file benchmarks' documents over real tables: a new current document whose tables
// "T01", "T02", ... are opened from files the benchmark makes, and the layout the reader makes last.
#pragma once

#include <cstdio>
#include <string>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/docfile.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/documents.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/engine/driver.h"
#include "kernel/memory.h"
#include "storage.h"
#include "utils/submem.h"

namespace bench {

// The path of table t (0-based) in the folder: "T01.DBF" on.
inline std::string DocumentTablePath(const std::string& folder, WORD t) {
  char name[16];
  std::snprintf(name, sizeof name, "T%02u.DBF", static_cast<unsigned>(t + 1));
  return folder + "/" + name;
}

// Lays out every table of the current document and its record slices, as the reader does last.
inline bool LayOutDocument(DocumentData* d) {
  for (WORD t = 0; t < d->tableCount; ++t)
    if (!LayoutTableRecord(&d->tables[t])) return false;
  return LayoutTableRecord(d->calcTable) && LayoutTableRecord(d->pseudoTable) &&
         LayoutRecordSlices() != nullptr;
}

// A new current document at path over tables dBASE tables of records records each, opened from the
// files of DocumentTablePath, each made first by make(path) (false when it could not be); not laid
// out. Null when something failed (the document freed).
template <typename MakeTable>
DocumentData* NewDocumentOverTables(const std::string& path, const std::string& folder, WORD tables,
                                    LONG records, MakeTable make) {
  DocumentData* d = NewDocumentData(path.c_str(), 0);
  if (d == nullptr) return nullptr;
  SetCurrentDocument(d);
  FreeSubmem(d->tables);
  d->tables =
      static_cast<TableDescriptor*>(AllocSubmem(GMEM_ZEROINIT, sizeof(TableDescriptor) * tables, d->pool));
  bool ok = d->tables != nullptr;
  d->tableCount = ok ? tables : 0;
  for (WORD t = 0; ok && t < tables; ++t) {
    TableDescriptor* table = &d->tables[t];
    table->tableId = static_cast<WORD>(t + 1);
    const std::string file = DocumentTablePath(folder, t);
    std::snprintf(table->name, sizeof table->name, "T%02u", static_cast<unsigned>(t + 1));
    BYTE options[12] = {0x08};
    ok = make(file) && SetTableFileName(d, table, file.c_str()) == 0 &&
         GetDatabaseTypeId(&table->typeId, 0) != 0 &&
         OpenTableThroughDriver(0, 0, file.c_str(), &table->openTable, options) == 0 &&
         LoadTableFields(table, FALSE);
    table->typeIndex = 0;
    table->recordCount = records;
  }
  if (ok) return d;
  FreeDocumentData(d, TRUE);
  SetCurrentDocument(nullptr);
  return nullptr;
}

// The document file read with the flags (0: as the program opens it) into a new current document;
// null when it could not be opened or read.
inline DocumentData* ReadDocumentFile(const std::string& path, WORD flags) {
  OpenRequest request{};
  std::snprintf(request.fileName, sizeof request.fileName, "%s", path.c_str());
  request.typeIndex = -1;
  if (StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0,
                     &request.storage) != S_OK) {
    return nullptr;
  }
  HANDLE first = nullptr;
  const bool ok = ReadDocumentStorage(&request, flags, &first, nullptr) != FALSE;
  DocumentData* read = GetCurrentDocumentData();
  if (ok || read == nullptr) return read;
  FreeDocumentData(read, TRUE);
  SetCurrentDocument(nullptr);
  return nullptr;
}

}  // namespace bench
