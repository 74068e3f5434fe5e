#include "datamgr/documents/tablesetup.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "datamgr/documents/documents.h"
#include "datamgr/documents/opendocumenttable.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "kernel.h"
#include "utils/status.h"

namespace {

std::string BaseName(LPCSTR path) {
  std::string name = path ? path : "";
  const std::size_t separator = name.find_last_of("\\/:");
  if (separator != std::string::npos) name = name.substr(separator + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
  return name;
}

bool NameTaken(const DocumentData* d, const TableDescriptor* table, const std::string& name) {
  for (WORD i = 0; i < d->tableCount; ++i) {
    const TableDescriptor& other = d->tables[i];
    if (&other != table && lstrcmpi(other.name, name.c_str()) == 0) return true;
  }
  return false;
}

TableNamer g_namer = nullptr;

}  // namespace

TableNamer SetTableNamer(TableNamer namer) {
  const TableNamer previous = g_namer;
  g_namer = namer;
  return previous;
}

void MakeUniqueTableName(DocumentData* document, TableDescriptor* table) {
  const bool inDocument = table >= document->tables && table < document->tables + document->tableCount;
  if (g_namer && inDocument) {
    const LPCSTR named = g_namer(document, static_cast<WORD>(table - document->tables + 1));
    if (named && named[0]) return;
  }
  std::string base = BaseName(GetTableFileName(table));
  if (base.empty()) base = "TABLE";
  if (base.size() > kTableNameSize - 8) base.resize(kTableNameSize - 8);
  std::string name = base;
  for (unsigned n = 2; NameTaken(document, table, name); ++n) name = base + std::to_string(n);
  lstrcpyn(table->name, name.c_str(), kTableNameSize);
}

int SetUpOpenedTable(DocumentData* document, TableDescriptor* table, OpenRequest* request) {
  table->typeIndex = static_cast<WORD>(request->typeIndex);
  GetDatabaseTypeId(&table->typeId, request->typeIndex);
  table->connection = request->connection;
  request->connection = nullptr;
  table->connectionNumber = 0;
  table->openTable = request->openTable;
  request->openTable = nullptr;
  if (SetTableFileName(document, table, request->fileName) != 0) return kOutOfMemory;
  if (request->readOnly || (request->openParams[0] & kOpenReportReadOnly))
    table->openFlags |= kTableOpenedReadOnly;
  MakeUniqueTableName(document, table);
  if (!LoadTableFields(table, FALSE)) return kOutOfMemory;
  DWORD count = 0;
  table->recordCount = GetTableRecordCount(table->openTable, &count, 0) == 0 ? static_cast<LONG>(count) : -1;
  return LayoutTableRecord(table) ? 0 : kOutOfMemory;
}
