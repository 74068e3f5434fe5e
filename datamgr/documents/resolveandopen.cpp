// A name turned into an open file: a document opened deny-write, a database file through its type's
// driver, each answer of the engine sorted for the callers.
#include <cstring>
#include <string>

#include "datamgr/documents/docopen.h"
#include "datamgr/documents/openfilehandle.h"
#include "datamgr/engine/connections.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/enginestatus.h"
#include "indexstatus.h"
#include "kernel.h"
#include "storage.h"
#include "user.h"
#include "utils/errreport.h"
#include "utils/message.h"
#include "utils/resource_ids.h"
#include "utils/status.h"

namespace {

constexpr int kPathNotUsable = 3;
constexpr UINT kDosFileNotFound = 2;
constexpr UINT kDosPathNotFound = 3;
// Browse bits of a type whose driver takes the table's name alone.
constexpr WORD kBrowseByNameOnly = 0x01 | 0x04 | 0x08;

bool HasDrive(LPCSTR name) {
  return name[0] != '\0' && name[1] == ':';
}

bool IsRooted(LPCSTR name) {
  return name[0] == '\\' || name[0] == '/' || HasDrive(name);
}

// Joins a relative name to the current directory; 3 when the directory cannot be read.
int FullFileName(LPCSTR name, std::string* full) {
  if (IsRooted(name)) {
    *full = name;
    return 0;
  }
  const UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS);
  char directory[260] = {};
  const UINT status = DosGetCurrentDirectory(directory, sizeof directory);
  SetErrorMode(mode);
  if (status != 0) return kPathNotUsable;
  *full = directory;
  if (full->empty() || (full->back() != '\\' && full->back() != '/')) *full += '\\';
  *full += name;
  return 0;
}

// A server name: category "\\" table, the category asked of or opened through the driver.
int FullServerName(int typeIndex, ServerConnection* connection, LPCSTR name, std::string* full) {
  std::string text = name;
  const std::size_t slash = text.rfind('\\');
  char category[260] = {};
  if (slash == std::string::npos) {
    if (CallGetCurrentCat(typeIndex, connection->handle, category, sizeof category) != 0)
      return kPathNotUsable;
  } else {
    lstrcpyn(category, text.substr(0, slash).c_str(), sizeof category);
    if (CallOpenCategory(typeIndex, connection->handle, category, sizeof category) != 0)
      return kPathNotUsable;
    text = text.substr(slash + 1);
  }
  *full = std::string(category) + "\\" + text;
  return 0;
}

void ReportCouldNotOpen(LPCSTR path, int code) {
  ErrorInfo info{};
  info.code = static_cast<int16_t>(code);
  info.name = path;
  ReportError(&info);
}

int OpenDocument(const std::string& path, OpenRequest* request, DWORD flags) {
  lstrcpyn(request->fileName, path.c_str(), sizeof request->fileName);
  OFSTRUCT record{};
  const UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS);
  const WORD openFlags = (flags & kResolveDocumentShare) ? kOpenDocumentPriority : 0;
  HRESULT storageResult = S_OK;
  OpenDocumentFileHandle(request, &record, OF_READ | OF_SHARE_DENY_WRITE, openFlags, &storageResult);
  SetErrorMode(mode);
  if (request->storage == nullptr && request->fileHandle == HFILE_ERROR) {
    request->fileHandle = 0;
    if (record.nErrCode == kDosFileNotFound) return kFileNotFound;
    if (record.nErrCode == kDosPathNotFound) return kPathNotUsable;
    // A compound file cut or damaged is the document reader's case: its one message.
    if (IsDamagedStorageResult(storageResult)) {
      ShowMessage(IDS_ERR_DOCUMENT_READ, kMessageOk | kMessageIconHand);
      return kOpenReported;
    }
    ReportCouldNotOpen(path.c_str(),
                       record.nErrCode ? -static_cast<int>(record.nErrCode) : kEngineOpenFailed);
    return kOpenReported;
  }
  request->typeIndex = -1;
  request->readOnly = (flags & kResolveReadOnly) ? TRUE : FALSE;
  return kOpenedFile;
}

int OpenDatabaseFile(int typeIndex, const std::string& path, ServerConnection* connection,
                     OpenParameters* parameters, OpenRequest* request, DWORD flags) {
  const DatabaseType* type = GetDatabaseType(typeIndex);
  OpenParameters local{};
  OpenParameters* p = parameters ? parameters : &local;
  if (!parameters) p->bytes[0] = kOpenParamPlain;
  request->typeIndex = static_cast<SHORT>(typeIndex);
  lstrcpyn(request->fileName, path.c_str(), sizeof request->fileName);
  if (flags & kResolveReadOnly) {
    request->readOnly = TRUE;
    p->bytes[0] |= kOpenParamReadOnly;
  }
  // A server table needs a connection that is logged in: the stored login is tried, then the type's
  // connect dialog.
  if (type->browseFlags != 0 && connection && connection->handle == 0 && LoginConnection(connection) != 0) {
    const int answer = RunConnectDialog(&connection, typeIndex);
    if (answer == kConnectCancelled) return kOpenReported;
    if (answer != 0 || !connection) {
      ReportCouldNotOpen(path.c_str(), kConnectionRefused);
      return kOpenReported;
    }
  }
  if (type->browseFlags != 0 && !connection) {
    ReportCouldNotOpen(path.c_str(), kConnectionRefused);
    return kOpenReported;
  }
  LPCSTR name = path.c_str();
  if (type->browseFlags & kBrowseByNameOnly) {
    LPCSTR slash = std::strrchr(name, '\\');
    if (slash) name = slash + 1;
  }
  const HCURSOR cursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  const DWORD argument = connection ? connection->handle : 0;
  const SHORT status = OpenTableThroughDriver(typeIndex, argument, name, &request->openTable, p->bytes);
  SetCursor(cursor);
  switch (status) {
    case kEngineOk:
      break;
    case kCancelled:
      request->openTable = nullptr;
      return kOpenReported;
    case kEngineNotFound:
    case kImportSourceMissing:
      request->openTable = nullptr;
      return kFileNotFound;
    case kTableWithoutKey:
    case kOldCompanionNeedsConvert:
    case kEngineInUse:
    case kEndOfIndex:
      request->openTable = nullptr;
      return status;
    default:
      request->openTable = nullptr;
      ShowMessage(IDS_ERR_COULDNT_OPEN_DB, kMessageOk | kMessageIconHand, path.c_str(), status);
      return kOpenReported;
  }
  std::memcpy(request->openParams, p->bytes, sizeof request->openParams);
  if (connection) {
    AcquireConnection(connection);
    request->connection = connection;
  }
  return kOpenedFile;
}

}  // namespace

DWORD ReportedTypeId(const BYTE* parameters) {
  return DWORD{parameters[4]} | DWORD{parameters[5]} << 8 | DWORD{parameters[6]} << 16 |
         DWORD{parameters[7]} << 24;
}

namespace docopen {

int ResolveAndOpenFile(LPCSTR name, int typeNumber, void* connectionArgument, OpenParameters* parameters,
                       OpenRequest* request, DWORD flags) {
  if (!name || !request) return kFileNotFound;
  const int typeIndex = typeNumber - 1;
  auto* connection = static_cast<ServerConnection*>(connectionArgument);
  const DatabaseType* type = typeIndex >= 0 ? GetDatabaseType(typeIndex) : nullptr;
  if (typeIndex >= 0 && !type) return kFileNotFound;
  std::string full;
  int status = 0;
  if (type && type->browseFlags != 0 && connection && connection->handle != 0)
    status = FullServerName(typeIndex, connection, name, &full);
  else if (type && type->browseFlags != 0)
    full = name;
  else
    status = FullFileName(name, &full);
  if (status != 0) return status;
  // Longer than the system opens: no such file, never another one under a cut name.
  if (full.size() >= sizeof request->fileName) return kFileNotFound;
  if (!type) return OpenDocument(full, request, flags);
  return OpenDatabaseFile(typeIndex, full, connection, parameters, request, flags);
}

void CloseTableFile(OpenRequest* request) {
  if (!request) return;
  if (request->openTable) CallCloseTable(request->openTable);
  request->openTable = nullptr;
  if (request->connection) ReleaseConnection(request->connection);
  request->connection = nullptr;
  if (request->storage) request->storage->Release();
  request->storage = nullptr;
  if (request->fileHandle != 0 && request->fileHandle != HFILE_ERROR) _lclose(request->fileHandle);
  request->fileHandle = 0;
}

}  // namespace docopen
