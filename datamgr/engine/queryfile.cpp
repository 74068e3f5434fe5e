#include "datamgr/engine/queryfile.h"

#include <cstring>
#include <string>

#include "datamgr/engine/connections.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/engine/servercopy.h"
#include "kernel/codepage.h"
#include "kernel/file.h"
#include "utils/memory.h"

namespace {

constexpr UINT kCopyBlock = 4096;
constexpr DWORD kStatementRoom = 10;

// The path with its extension (if any) replaced by ".QRY".
std::string QueryPathOf(LPCSTR path) {
  std::string name = path != nullptr ? path : "";
  const size_t folder = name.find_last_of("\\/");
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && (folder == std::string::npos || dot > folder)) name.resize(dot);
  return name + ".QRY";
}

SHORT OpenErrorStatus(UINT dosError) {
  switch (dosError) {
    case kDosFileNotFound:
    case kDosPathNotFound:
      return kEngineNotFound;
    case kDosTooManyOpenFiles:
      return kTooManyOpenFiles;
    case kDosSharingViolation:
      return kEngineInUse;
    default:
      return kEngineOpenFailed;
  }
}

void CloseAndDelete(HFILE file, const std::string& name) {
  _lclose(file);
  const UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS);
  DosDelete(name.c_str());
  SetErrorMode(mode);
}

}  // namespace

SHORT OpenQueryFileHandle(LPCSTR path, DWORD* size, HFILE* file) {
  *size = 0;
  *file = HFILE_ERROR;
  const std::string name = QueryPathOf(path);
  // One open: the existence, the size and the statement all come from the file actually opened.
  const HFILE opened = _lopen(name.c_str(), OF_READ | OF_SHARE_DENY_NONE);
  if (opened == HFILE_ERROR) return OpenErrorStatus(GetLastDosError());
  const LONG end = _llseek(opened, 0, FILE_END);
  if (end < 0 || _llseek(opened, 0, FILE_BEGIN) != 0) {
    _lclose(opened);
    return kEngineOpenFailed;
  }
  *size = static_cast<DWORD>(end);
  *file = opened;
  return 0;
}

SHORT ConnectForQuery(DWORD* connection, int typeIndex, LPCSTR server, LPCSTR user, BOOL userGiven,
                      LPCSTR password, BOOL passwordGiven) {
  *connection = 0;
  const DatabaseType* type = GetDatabaseType(typeIndex);
  if (type == nullptr) return kEngineCannotServe;
  const DWORD typeId = MAKELONG(type->typeCode, type->subtype);
  const bool serverGiven = server != nullptr && server[0] != '\0';
  if (userGiven && serverGiven) {
    ServerConnection* known = FindConnection(server, user, typeId);
    if (known != nullptr && known->handle != 0) {
      *connection = known->handle;
      return 0;
    }
    if (known != nullptr && passwordGiven) {
      lstrcpyn(known->password, password, sizeof known->password);
      const SHORT status = LoginConnection(known);
      if (status != 0) return status;
      *connection = AddConnection(known, 2)->handle;
      return 0;
    }
  }
  auto* record = static_cast<ServerConnection*>(AllocZeroMemory(sizeof(ServerConnection)));
  if (record == nullptr) return kOutOfMemory;
  record->typeId = typeId;
  lstrcpyn(record->server, server != nullptr ? server : "", sizeof record->server);
  lstrcpyn(record->user, user != nullptr ? user : "", sizeof record->user);
  if (passwordGiven) lstrcpyn(record->password, password, sizeof record->password);
  if (!userGiven || !passwordGiven || !serverGiven) {
    // The dialog works on its own copy and answers the record it logged in.
    ServerConnection* asked = record;
    const int answer = RunConnectDialog(&asked, typeIndex);
    WipeSecret(record->password, sizeof record->password);
    FreeMemory(record);
    if (answer == kConnectCancelled) return kCancelled;
    if (answer == kConnectNoDialog) return kOutOfMemory;
    if (answer != 0) return static_cast<SHORT>(answer);
    *connection = asked->handle;
    return 0;
  }
  const SHORT status = LoginConnection(record);
  if (status != 0) {
    WipeSecret(record->password, sizeof record->password);
    FreeMemory(record);
    return status;
  }
  *connection = AddConnection(record, 2)->handle;
  return 0;
}

SHORT ParseQueryHeader(HFILE file, DWORD* connection, int* typeIndex) {
  *connection = 0;
  *typeIndex = -1;
  QueryHeader header;
  SHORT status = ReadQueryHeader(file, &header);
  if (status == 0) {
    status = ConnectForQuery(connection, header.typeIndex, header.server, header.user, header.userGiven,
                             header.password, header.passwordGiven);
  }
  WipeSecret(header.password, sizeof header.password);
  if (status != 0) return status;
  *typeIndex = header.typeIndex;
  if (header.databaseGiven) {
    status = CallOpenCategory(header.typeIndex, *connection, header.database, sizeof header.database);
  }
  return status;
}

SHORT OpenQueryFile(LPCSTR path, OpenTableHead** record, BYTE* options) {
  *record = nullptr;
  DWORD size = 0;
  HFILE file = HFILE_ERROR;
  SHORT status = OpenQueryFileHandle(path, &size, &file);
  if (status != 0) return status;
  DWORD connection = 0;
  int typeIndex = -1;
  status = ParseQueryHeader(file, &connection, &typeIndex);
  const LONG at = status == 0 ? _llseek(file, 0, FILE_CURRENT) : -1;
  if (status == 0 && (at < 0 || static_cast<DWORD>(at) > size)) status = kQueryReadError;
  const DWORD length = status == 0 ? size - static_cast<DWORD>(at) : 0;
  if (status == 0 && length + kStatementRoom > kMaxQueryStatement) status = kQueryReadError;
  char* statement = nullptr;
  if (status == 0) {
    statement = static_cast<char*>(AllocZeroMemory(static_cast<WORD>(length + kStatementRoom)));
    if (statement == nullptr) status = kOutOfMemory;
  }
  if (status == 0 && _lread(file, statement, length) != length) status = kQueryReadError;
  _lclose(file);
  if (status != 0) {
    FreeMemory(statement);
    return status;
  }
  statement[length] = '\0';
  for (char* c = statement; *c != '\0'; ++c) {
    if (static_cast<BYTE>(*c) < ' ') *c = ' ';
  }
  status = DownloadServerTable(typeIndex, connection, record, statement, options);
  FreeMemory(statement);
  return status;
}

SHORT CopyQueryFile(LPCSTR source, LPCSTR target) {
  DWORD size = 0;
  HFILE from = HFILE_ERROR;
  SHORT status = OpenQueryFileHandle(source, &size, &from);
  if (status != 0) return status;
  const std::string name = QueryPathOf(target);
  const HFILE to = DosCreateFile(name.c_str(), OF_READWRITE | OF_SHARE_EXCLUSIVE);
  if (to == HFILE_ERROR) {
    _lclose(from);
    return kEngineCreateFailed;
  }
  BYTE block[kCopyBlock];
  for (;;) {
    const UINT got = _lread(from, block, kCopyBlock);
    if (got == 0) break;
    if (got == static_cast<UINT>(HFILE_ERROR) || _lwrite(to, block, got) != got) {
      _lclose(from);
      CloseAndDelete(to, name);
      return kEngineCreateFailed;
    }
  }
  _lclose(from);
  if (_lclose(to) != 0) {
    DosDelete(name.c_str());
    return kEngineCreateFailed;
  }
  return 0;
}
