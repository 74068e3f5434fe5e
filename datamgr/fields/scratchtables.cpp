#include "datamgr/fields/scratchtables.h"

#include "datamgr/documents/documentdata.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/fields/tablecreation.h"
#include "datamgr/tables/temptable.h"
#include "kernel/codepage.h"

namespace {

// The name the scratch table's search writes, handed to the descriptor once the table is made one of
// the program's own files.
char g_path[kTablePathBuffer] = {};

TableDescriptor* TableOf(WORD tableId) {
  DocumentData* d = GetCurrentDocumentData();
  return d != nullptr && tableId >= 1 && tableId <= d->tableCount ? &d->tables[tableId - 1] : nullptr;
}

LPSTR TablePath(WORD tableId) {
  const TableDescriptor* t = TableOf(tableId);
  if (t == nullptr) return nullptr;
  const LPCSTR name = GetTableFileName(t);
  lstrcpyn(g_path, name != nullptr ? name : "", kTablePathBuffer);
  return g_path;
}

void SetFileTable(WORD tableId) {
  TableDescriptor* t = TableOf(tableId);
  WORD index = 0;
  if (t == nullptr || !FindDatabaseType(&index, kTypeDbase4, 0)) return;
  t->typeIndex = index;
  GetDatabaseTypeId(&t->typeId, index);
  t->connection = nullptr;
  t->connectionNumber = 0;
  SetTableFileName(GetCurrentDocumentData(), t, g_path);
}

SHORT CreateFile(WORD tableId) {
  if (TableOf(tableId) == nullptr) return kEngineNoTable;
  return CreateTableFile(GetCurrentDocumentData(), tableId, nullptr, FALSE, nullptr);
}

void SetModified() {
  if (DocumentData* d = GetCurrentDocumentData()) d->modified = 1;
}

const ScratchTableServices kServices{&TablePath, &SetFileTable, &CreateFile, &SetModified};

}  // namespace

void InstallScratchTableServices() {
  SetScratchTableServices(&kServices);
}
