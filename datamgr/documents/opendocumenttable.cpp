// The document's tables are opened where they were stored, through their type's driver.
#include "datamgr/documents/opendocumenttable.h"

#include "datamgr/documents/docblocks.h"
#include "datamgr/documents/docfile.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/engine/connections.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "utils/resource_ids.h"

namespace {

// The open parameters: the first byte's input bits, the driver's report in the same byte.
constexpr int kOpenParameterSize = 12;
constexpr BYTE kOpenPlain = 8;
constexpr BYTE kOpenQuiet = 16;
constexpr BYTE kOpenReadOnly = 0x01;
constexpr BYTE kReportReadOnly = 0x01;
constexpr BYTE kReportMemoMissing = 0x02;
constexpr BYTE kReportFurtherState = 0x04;

}  // namespace

int OpenDocumentTable(WORD tableId, void* /*dialogState*/, BOOL /*besideDocumentFirst*/, WORD options,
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
    if (connection->handle == 0) {
      SHORT status = LoginConnection(connection);
      if (status != 0) return status;
    }
    argument = connection->handle;
  }
  BYTE parameters[kOpenParameterSize] = {};
  parameters[0] = static_cast<BYTE>(((options & kReadConvertWithoutAsking) ? kOpenQuiet : kOpenPlain) |
                                    (readOnly ? kOpenReadOnly : 0));
  SHORT status = OpenTableThroughDriver(typeIndex, argument, GetTableFileName(t), &t->openTable, parameters);
  if (status != 0) {
    t->openTable = nullptr;
    return status;
  }
  if (connection) {
    AcquireConnection(connection);
    t->connection = connection;
  }
  t->connectionNumber = 0;
  if (!LayoutTableRecord(t)) return kStreamNoMemory;
  const BYTE report = parameters[0];
  if ((report & kReportReadOnly) || readOnly) t->openFlags |= kTableOpenedReadOnly;
  if (report & kReportMemoMissing) t->openFlags |= kTableMemoFileMissing;
  if (report & kReportFurtherState) t->openFlags |= kTableDriverState;
  return 0;
}
