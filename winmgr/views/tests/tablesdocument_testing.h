// A document of the program's own over dBASE tables that a test wrote: each table opened through
// the dBASE driver, optionally two of them joined on a pair of fields, written beside the tables.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/docblocks.h"
#include "datamgr/documents/docfile.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/fields/joins.h"
#include "utils/submem.h"

namespace tablesdocument {

namespace fs = std::filesystem;

// A join of the document: the field of one table paired with the field of the other.
struct JoinedFields {
  DWORD parentField;
  DWORD childField;
};

// The document at path over the tables NAME.DBF of its folder (table n the n-th name), with the
// join when given: false when any step failed.
inline bool MakeTablesDocument(const fs::path& path, const std::vector<std::string>& names,
                               const JoinedFields* join) {
  DocumentData* d = NewDocumentData(path.string().c_str(), 0);
  if (!d) return false;
  DocumentData* previous = SetCurrentDocument(d);
  const auto count = static_cast<WORD>(names.size());
  FreeSubmem(d->tables);
  d->tables = static_cast<TableDescriptor*>(
      AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(count * sizeof(TableDescriptor)), d->pool));
  bool ok = d->tables != nullptr;
  if (ok) d->tableCount = count;
  for (WORD id = 1; ok && id <= count; ++id) {
    TableDescriptor* t = &d->tables[id - 1];
    const std::string file = (path.parent_path() / (names[id - 1] + ".DBF")).string();
    t->tableId = id;
    std::snprintf(t->name, sizeof t->name, "%s", names[id - 1].c_str());
    GetDatabaseTypeId(&t->typeId, 0);
    t->typeIndex = 0;
    BYTE options[12] = {0x08};
    ok = SetTableFileName(d, t, file.c_str()) == 0 &&
         OpenTableThroughDriver(0, 0, file.c_str(), &t->openTable, options) == 0 &&
         LoadTableFields(t, FALSE) && LayoutTableRecord(t);
    DWORD records = 0;
    if (ok && GetTableRecordCount(t->openTable, &records, 0) == 0)
      t->recordCount = static_cast<LONG>(records);
  }
  ok = ok && LayoutTableRecord(d->calcTable) && LayoutTableRecord(d->pseudoTable) && LayoutRecordSlices();
  if (ok && join) {
    const WORD made = AddJoin(d);
    ok = made &&
         SetJoinSides(d, made, FieldTable(join->parentField), 0, FieldTable(join->childField), 0) == 0 &&
         AddJoinPair(d, made, join->parentField, join->childField) == 0;
  }
  ok = ok && BuildJoinPathMatrix(d) && WriteDocumentStorage(nullptr) == 0;
  FreeDocumentData(d, TRUE);
  SetCurrentDocument(previous);
  return ok;
}

}  // namespace tablesdocument
