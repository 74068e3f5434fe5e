// The document's tables are opened through their type's driver: where they were stored or beside a
// moved document, and when neither holds the file, wherever the user says it now is.
#include "datamgr/documents/opendocumenttable.h"

#include <cstring>
#include <string>

#include "datamgr/documents/docblocks.h"
#include "datamgr/documents/docfile.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/documents.h"
#include "datamgr/documents/opendialog.h"
#include "datamgr/documents/tablesetup.h"
#include "datamgr/engine/connections.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "indexstatus.h"
#include "kernel.h"
#include "utils/message.h"
#include "utils/resource_ids.h"

namespace {

// The Open dialog for database files alone.
constexpr DWORD kDatabaseFilesDialog = 0x0001;

std::string DirectoryOf(LPCSTR path) {
  std::string text = path ? path : "";
  const std::size_t separator = text.find_last_of("\\/");
  return separator == std::string::npos ? std::string() : text.substr(0, separator + 1);
}

std::string NameOf(LPCSTR path) {
  std::string text = path ? path : "";
  const std::size_t separator = text.find_last_of("\\/:");
  return separator == std::string::npos ? text : text.substr(separator + 1);
}

SHORT OpenAt(TableDescriptor* t, DWORD argument, const std::string& path, BYTE first, BYTE* parameters) {
  std::memset(parameters, 0, kOpenParameterSize);
  parameters[0] = first;
  SHORT status = OpenTableThroughDriver(t->typeIndex, argument, path.c_str(), &t->openTable, parameters);
  if (status != 0) t->openTable = nullptr;
  return status;
}

// Every other table of the alias group follows the one the user rebound.
void RebindAliasGroup(DocumentData* d, TableDescriptor* t) {
  const BYTE group = AliasGroup(*t);
  if (group == 0) return;
  for (WORD i = 0; i < d->tableCount; ++i) {
    TableDescriptor& other = d->tables[i];
    if (&other == t || AliasGroup(other) != group) continue;
    SetTableFileName(d, &other, GetTableFileName(t));
    other.typeId = t->typeId;
    other.typeIndex = t->typeIndex;
    other.connectionNumber = 0;
    if (other.connection) ReleaseConnection(other.connection);
    other.connection = t->connection;
    if (other.connection) AcquireConnection(other.connection);
    MakeUniqueTableName(d, &other);
  }
}

// Asks whether another database takes the missing one's place and opens the one chosen: 0 rebound
// (its open parameters in parameters), kTableSkipped when declined or cancelled.
int ReplaceMissingDatabase(DocumentData* d, TableDescriptor* t, BYTE* parameters) {
  if (ShowMessage(IDS_ERR_REPLACE_DATABASE, kMessageYesNo | kMessageIconQuestion, GetTableFileName(t)) !=
      kAnswerYes)
    return kTableSkipped;
  OpenRequest request{};
  ServerConnection* connection = nullptr;
  TextFormatOptions text{};
  if (!AskOpenDialog(GetDatabaseTypeCount(), GetDatabaseTypeTable(), kDatabaseFilesDialog, &request,
                     &connection, &text) ||
      request.typeIndex < 0 || !request.openTable) {
    CloseTableFile(&request);
    return kTableSkipped;
  }
  if (SetTableFileName(d, t, request.fileName) != 0) {
    CloseTableFile(&request);
    return kOutOfMemory;
  }
  t->typeIndex = static_cast<WORD>(request.typeIndex);
  GetDatabaseTypeId(&t->typeId, request.typeIndex);
  t->openTable = request.openTable;
  request.openTable = nullptr;
  t->connectionNumber = 0;
  t->connection = request.connection;
  request.connection = nullptr;
  std::memcpy(parameters, request.openParams, kOpenParameterSize);
  MakeUniqueTableName(d, t);
  RebindAliasGroup(d, t);
  d->modified = 1;
  return 0;
}

}  // namespace

int OpenDocumentTable(WORD tableId, void* /*dialogState*/, BOOL besideDocumentFirst, WORD options,
                      BOOL readOnly) {
  DocumentData* d = GetCurrentDocumentData();
  if (!d || tableId < 1 || tableId > d->tableCount) return kStreamInternal;
  TableDescriptor* t = &d->tables[tableId - 1];
  WORD typeIndex = 0;
  if (!FindDatabaseType(&typeIndex, LOWORD(t->typeId), HIWORD(t->typeId))) return IDS_ERR_NO_DRIVER_FOR_DB;
  t->typeIndex = typeIndex;
  DWORD argument = 0;
  ServerConnection* connection = nullptr;
  if (t->connectionNumber != 0) {
    if (!d->connections || t->connectionNumber > d->connectionCount) return kStreamInternal;
    connection = d->connections[t->connectionNumber - 1];
    if (connection->handle == 0 && LoginConnection(connection) != 0) {
      // The stored login no longer works: the person logs in again, and the document's other tables
      // of this connection go on with the new login.
      ServerConnection* chosen = connection;
      if (RunConnectDialog(&chosen, typeIndex) != 0 || !chosen) return kTableSkipped;
      d->connections[t->connectionNumber - 1] = chosen;
      connection = chosen;
    }
    argument = connection->handle;
  }
  const BYTE readOnlyBit = readOnly ? kOpenParamReadOnly : 0;
  const BYTE first = static_cast<BYTE>(
      ((options & kReadConvertWithoutAsking) ? kOpenParamQuiet : kOpenParamPlain) | readOnlyBit);
  BYTE parameters[kOpenParameterSize] = {};
  const std::string stored = GetTableFileName(t);
  SHORT status = 0;
  if (connection) {
    status = OpenAt(t, argument, stored, first, parameters);
  } else {
    const std::string beside = DirectoryOf(d->path) + NameOf(stored.c_str());
    const std::string& tryFirst = besideDocumentFirst ? beside : stored;
    const std::string& trySecond = besideDocumentFirst ? stored : beside;
    status = OpenAt(t, 0, tryFirst, first, parameters);
    std::string opened = tryFirst;
    if (status == kEngineNotFound && lstrcmpi(trySecond.c_str(), tryFirst.c_str()) != 0) {
      status = OpenAt(t, 0, trySecond, static_cast<BYTE>(kOpenParamPlain | readOnlyBit), parameters);
      if (status != kEngineNotFound) opened = trySecond;
    }
    if (lstrcmpi(opened.c_str(), stored.c_str()) != 0) {
      if (SetTableFileName(d, t, opened.c_str()) != 0) {
        if (t->openTable) CallCloseTable(t->openTable);
        t->openTable = nullptr;
        return kStreamNoMemory;
      }
      // Found elsewhere (beside a copied document): the document holds the new place, but finding
      // it is no change of the user's, and the next open finds it the same way.
    }
    if (status == kEngineNotFound && !(options & kReadIgnoreTableFailures)) {
      // The message names the file as it was stored.
      SetTableFileName(d, t, stored.c_str());
      int replaced = ReplaceMissingDatabase(d, t, parameters);
      if (replaced != 0) return replaced;
      status = 0;
    }
  }
  if (status != 0) return status;
  if (connection) {
    AcquireConnection(connection);
    t->connection = connection;
  }
  t->connectionNumber = 0;
  if (const DWORD reported = ReportedTypeId(parameters)) {
    WORD reportedIndex = 0;
    if (FindDatabaseType(&reportedIndex, LOWORD(reported), HIWORD(reported))) {
      t->typeId = reported;
      t->typeIndex = reportedIndex;
    }
  }
  if (const SHORT placed = PlaceStoredFields(t)) return placed;
  if (!LayoutTableRecord(t)) return kStreamNoMemory;
  const BYTE report = parameters[0];
  if ((report & kOpenReportReadOnly) || readOnly) t->openFlags |= kTableOpenedReadOnly;
  if (report & kOpenReportMemoMissing) t->openFlags |= kTableMemoFileMissing;
  if (report & kOpenReportFurtherState) t->openFlags |= kTableDriverState;
  return 0;
}
