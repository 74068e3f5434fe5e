#include "datamgr/fields/newdatabase.h"

#include <cstdio>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/docopen.h"
#include "datamgr/documents/docsave.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/documents.h"
#include "datamgr/documents/tablesetup.h"
#include "datamgr/documents/viewwindowhost.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/enginestatus.h"
#include "datamgr/fields/databasetemplates.h"
#include "datamgr/fields/tablecreation.h"
#include "kernel.h"
#include "utils/message.h"
#include "utils/status.h"
#include "utils/submem.h"

namespace {

// Server refusals of a table's definition, which the user corrects in the dialog.
constexpr SHORT kServerDefinitionRefused = -5008;
constexpr SHORT kServerFieldRefused = -6050;

NewTableFieldsRunner g_fieldsRunner = nullptr;

bool DefineFields(DocumentData* d, WORD tableId) {
  if (!g_fieldsRunner || !g_fieldsRunner(d, tableId)) return false;
  const TableDescriptor* t = GetTableDescriptor(d, tableId);
  return t && t->fieldCount > 0;
}

// Closes what the request holds open (the dialog's check may have opened the existing file) but
// leaves the connection, which the new table takes.
void CloseRequestFile(OpenRequest* request) {
  ServerConnection* kept = request->connection;
  request->connection = nullptr;
  docopen::CloseTableFile(request);
  request->connection = kept;
}

// The descriptor of table tableId made for the new file: its name, type and an empty field array.
bool PrepareTable(DocumentData* d, WORD tableId, const OpenRequest* request, ServerConnection* connection) {
  if (tableId > d->tableCount) {
    const auto size = static_cast<WORD>(tableId * sizeof(TableDescriptor));
    auto* grown = static_cast<TableDescriptor*>(d->tables ? ReallocSubmem(d->tables, size, GMEM_ZEROINIT)
                                                          : AllocSubmem(GMEM_ZEROINIT, size, d->pool));
    if (!grown) return false;
    d->tables = grown;
    for (WORD i = d->tableCount; i < tableId; ++i) d->tables[i].tableId = static_cast<WORD>(i + 1);
    d->tableCount = tableId;
  }
  TableDescriptor* t = &d->tables[tableId - 1];
  t->tableId = tableId;
  t->typeIndex = static_cast<WORD>(request->typeIndex);
  GetDatabaseTypeId(&t->typeId, request->typeIndex);
  t->connection = connection;
  t->recordCount = 0;
  if (SetTableFileName(d, t, request->fileName) != 0) return false;
  MakeUniqueTableName(d, t);
  return InitFieldArray(d, tableId) != nullptr;
}

}  // namespace

NewTableFieldsRunner SetNewTableFieldsRunner(NewTableFieldsRunner runner) {
  const NewTableFieldsRunner previous = g_fieldsRunner;
  g_fieldsRunner = runner;
  return previous;
}

bool AsksFieldsAgain(SHORT status, bool withTemplate) {
  return status == kTooManyFields || status == kEngineRecordTooLong || status == kServerDefinitionRefused ||
         status == kServerFieldRefused || (status == kTableWithoutKey && !withTemplate);
}

SHORT CreateNewDatabase(DocumentData* d, WORD tableId, OpenRequest* request, ServerConnection* connection,
                        const DatabaseTemplate* entry) {
  if (!d || !request || request->fileName[0] == '\0') return -1;
  CloseRequestFile(request);
  // The existing file is not deleted: the new table is built under a work name and takes its place
  // only once whole. One someone else holds open is refused before anything is asked.
  if (const int status = CheckFileReplaceable(request->fileName); status != 0)
    return static_cast<SHORT>(status);
  CurrentDocumentScope current(d);
  if (!PrepareTable(d, tableId, request, connection)) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return kOutOfMemory;
  }
  TableDescriptor* t = &d->tables[tableId - 1];
  SHORT status = -1;
  bool define = true;
  if (entry) {
    if (!AddTemplateFields(d, tableId, entry)) {
      FreeTableDescriptor(t);
      return kOutOfMemory;
    }
    if (t->fieldCount > 0) {
      status = CreateTableFile(d, tableId, nullptr, FALSE, nullptr);
      define = AsksFieldsAgain(status, true);
    }
  }
  while (define) {
    if (!DefineFields(d, tableId)) {
      status = -1;
      break;
    }
    status = CreateTableFile(d, tableId, nullptr, FALSE, nullptr);
    define = AsksFieldsAgain(status, entry != nullptr);
  }
  if (status != 0) FreeTableDescriptor(t);
  return status;
}

HWND CreateDocumentForNewDatabase(LPCSTR documentPath, OpenRequest* request, ServerConnection* connection,
                                  BOOL createWindow, const DatabaseTemplate* entry) {
  ViewWindowHost* host = GetViewWindowHost();
  if (!host || !request) return nullptr;
  DocumentData* d = NewDocumentData(documentPath, 0);
  if (!d) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return nullptr;
  }
  DocumentData* previous = SetCurrentDocument(d);
  if (CreateNewDatabase(d, 1, request, connection, entry) != 0 || !LayoutTableRecord(d->calcTable) ||
      !LayoutTableRecord(d->pseudoTable) || !LayoutRecordSlices()) {
    FreeDocumentData(d, TRUE);
    SetCurrentDocument(previous == d ? nullptr : previous);
    return nullptr;
  }
  d->flags |= kDocBeingRead;
  HWND window = host->CreateViewWindow(createWindow, d);
  if (window) {
    host->BindView(window, nullptr);
    // A document that exists only in memory until its first save.
    d->modified = 1;
    host->DocumentOpened(window);
  }
  d->flags &= static_cast<WORD>(~kDocBeingRead);
  if (!window) {
    FreeDocumentData(d, TRUE);
    SetCurrentDocument(previous == d ? nullptr : previous);
    ShowMemoryMessage(kMemoryMessageFailed);
    return nullptr;
  }
  return window;
}
