#include "datamgr/engine/connections.h"

#include <cstdio>
#include <cstring>

#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/engine/driver.h"
#include "kernel/codepage.h"
#include "utils/errreport.h"
#include "utils/memory.h"
#include "utils/resource_ids.h"
#include "utils/settings.h"

namespace {

ServerConnection* g_list = nullptr;
char* const* g_commandLineUser = nullptr;
char* const* g_commandLinePassword = nullptr;
ConnectDialogRunner g_dialogRunner = nullptr;

// The list kept only logged-in unused records among its first three.
constexpr int kIdleKept = 3;

void Unlink(ServerConnection* record) {
  for (ServerConnection** link = &g_list; *link != nullptr; link = &(*link)->next) {
    if (*link == record) {
      *link = record->next;
      record->next = nullptr;
      return;
    }
  }
}

bool NameTaken(const ServerConnection* record) {
  for (const ServerConnection* other = g_list; other != nullptr; other = other->next) {
    if (other != record && std::strcmp(other->name, record->name) == 0) return true;
  }
  return false;
}

void FreeRecord(ServerConnection* record) {
  WipeSecret(record->password, sizeof record->password);
  FreeMemory(record);
}

// The dialog of a type. The four server kinds have their own; any other type reached through a
// connection (an ODBC data source, say) asks for server, user and password in the SQL Server dialog's
// layout under its own name.
UINT DialogOfType(const DatabaseType& type) {
  const UINT generic = type.usesConnection != 0 ? IDD_CONNECT_SQLSERVER : 0;
  if (type.subtype != 0) return generic;
  switch (type.typeCode) {
    case 3:
      return IDD_CONNECT_ORACLE;
    case 8:
      return IDD_CONNECT_SQLSERVER;
    case 11:
      return IDD_CONNECT_DB2MDI;
    case 15:
      return IDD_CONNECT_DB2DDCS;
    default:
      return generic;
  }
}

void CopyText(char* target, int size, LPCSTR text) {
  lstrcpyn(target, text != nullptr ? text : "", size);
}

}  // namespace

void WipeSecret(char* text, size_t size) {
  volatile char* p = text;
  for (size_t i = 0; i < size; ++i) p[i] = 0;
}

ServerConnection* GetConnectionList() {
  return g_list;
}

ServerConnection* FindConnection(LPCSTR server, LPCSTR user, DWORD typeId) {
  for (ServerConnection* record = g_list; record != nullptr; record = record->next) {
    if (record->typeId == typeId && lstrcmpi(record->server, server) == 0 &&
        lstrcmpi(record->user, user) == 0) {
      return record;
    }
  }
  return nullptr;
}

ServerConnection* FindConnectionByName(LPCSTR name) {
  for (ServerConnection* record = g_list; record != nullptr && name != nullptr; record = record->next) {
    if (lstrcmpi(record->name, name) == 0) return record;
  }
  return nullptr;
}

ServerConnection* AddConnection(ServerConnection* record, int mode) {
  Unlink(record);
  if (NameTaken(record)) {
    char original[kConnectionNameSize];
    std::memcpy(original, record->name, sizeof original);
    for (unsigned n = 1; NameTaken(record) && n != 0; ++n) {
      // "n." and as much of the old name as fits.
      char number[16];
      const int length = std::snprintf(number, sizeof number, "%u.", n);
      lstrcpyn(record->name, number, sizeof record->name);
      lstrcpyn(record->name + length, original, static_cast<int>(sizeof record->name) - length);
    }
  }
  ServerConnection** link = &g_list;
  if (mode != 1) {
    while (*link != nullptr && (*link)->useCount != 0) link = &(*link)->next;
  }
  record->next = *link;
  *link = record;
  WORD index = 0;
  if (FindDatabaseType(&index, LOWORD(record->typeId), HIWORD(record->typeId))) {
    GetDatabaseType(index)->connection = record;
  }
  return record;
}

void AcquireConnection(ServerConnection* record) {
  if (record != nullptr) {
    ++record->useCount;
    AddConnection(record, 1);
  }
  TrimConnectionList(kIdleKept);
}

void ReleaseConnection(ServerConnection* record) {
  if (record != nullptr && record->useCount > 0) {
    --record->useCount;
    if (record->useCount == 0) AddConnection(record, 2);
  }
  TrimConnectionList(kIdleKept);
}

void TrimConnectionList(int count) {
  int position = 0;
  for (ServerConnection* record = g_list; record != nullptr; record = record->next) {
    if (position++ >= count) DisconnectConnection(record);
  }
}

BOOL DisconnectConnection(ServerConnection* record) {
  if (record == nullptr || record->useCount != 0 || record->handle == 0) return FALSE;
  CallDBLogout(record->typeIndex, record->handle);
  record->handle = 0;
  return TRUE;
}

SHORT LoginConnection(ServerConnection* record) {
  if (record == nullptr || record->handle != 0) return kConnectionRefused;
  record->useCount = 0;
  WORD index = 0;
  if (!FindDatabaseType(&index, LOWORD(record->typeId), HIWORD(record->typeId))) return kConnectionNoType;
  record->typeIndex = index;
  // The hourglass shows while the server is asked (the window side shows it for a count above 0).
  const int previous = SetInstalledHourglassCount(1);
  SHORT status =
      CallDBLogin(index, reinterpret_cast<LPARAM>(record->user), reinterpret_cast<LPARAM>(record->password),
                  reinterpret_cast<LPARAM>(record->server), reinterpret_cast<LPARAM>(record->name),
                  reinterpret_cast<LPARAM>(&record->handle));
  if (status != 0) {
    record->handle = 0;
  } else {
    char login[kConnectionUserSize + kConnectionServerSize + 2];
    std::snprintf(login, sizeof login, "%s@%s", record->user, record->server);
    RememberConnection(record->typeId, login);
    record->loginFlag = 1;
    CallGetCurrentCat(index, record->handle, record->currentDatabase, sizeof record->currentDatabase);
    record->currentDatabase[sizeof record->currentDatabase - 1] = '\0';
  }
  SetInstalledHourglassCount(previous);
  return status;
}

SHORT OpenServerConnection(DWORD typeId, LPCSTR server, LPCSTR user, WORD loginFlag, LPCSTR password,
                           ServerConnection** out) {
  *out = nullptr;
  ServerConnection* record = FindConnection(server, user, typeId);
  const bool made = record == nullptr;
  if (made) {
    record = static_cast<ServerConnection*>(AllocZeroMemory(sizeof(ServerConnection)));
    if (record == nullptr) return kConnectNoDialog;
    record->typeId = typeId;
    CopyText(record->server, sizeof record->server, server);
    CopyText(record->user, sizeof record->user, user);
  }
  if (record->handle != 0) {
    *out = record;
    return 0;
  }
  record->loginFlag = loginFlag;
  CopyText(record->password, sizeof record->password, password);
  SHORT status = LoginConnection(record);
  if (status != 0) {
    if (made) FreeRecord(record);
    return status;
  }
  *out = AddConnection(record, 2);
  return 0;
}

int RunConnectDialog(ServerConnection** inout, int typeIndex) {
  const DatabaseType* type = GetDatabaseType(typeIndex);
  if (type == nullptr) return kConnectNoDialog;
  ServerConnection copy{};
  if (*inout != nullptr) {
    copy = **inout;
    copy.next = nullptr;
    WipeSecret(copy.password, sizeof copy.password);
    *inout = nullptr;
  }
  bool fromCommandLine = false;
  if (g_commandLineUser != nullptr && *g_commandLineUser != nullptr) {
    CopyText(copy.user, sizeof copy.user, *g_commandLineUser);
  }
  if (g_commandLinePassword != nullptr && *g_commandLinePassword != nullptr) {
    CopyText(copy.password, sizeof copy.password, *g_commandLinePassword);
  }
  fromCommandLine = copy.password[0] != '\0' && copy.user[0] != '\0' && copy.server[0] != '\0';
  const DWORD typeId = MAKELONG(type->typeCode, type->subtype);
  for (;;) {
    if (!fromCommandLine && type->ownLogin == 0) {
      // A type without any dialog logs in with what it was given.
      const UINT dialog = DialogOfType(*type);
      if (dialog != 0) {
        copy.typeId = typeId;
        const int answer = g_dialogRunner != nullptr
                               ? g_dialogRunner(dialog, &copy, GetDriverProgramVariables().mainFrame)
                               : -1;
        if (answer < 0) return kConnectNoDialog;
        if (answer == 0) {
          WipeSecret(copy.password, sizeof copy.password);
          return kConnectCancelled;
        }
      }
    }
    ServerConnection* record = nullptr;
    SHORT status =
        OpenServerConnection(typeId, copy.server, copy.user, copy.loginFlag, copy.password, &record);
    if (status == 0) {
      WipeSecret(copy.password, sizeof copy.password);
      *inout = record;
      return 0;
    }
    if (fromCommandLine) {
      // Once more, in the dialog, with the password to be typed again.
      WipeSecret(copy.password, sizeof copy.password);
      fromCommandLine = false;
      continue;
    }
    WipeSecret(copy.password, sizeof copy.password);
    if (status == kDriverLoginCancelled || status == kConnectionRefused || status == kConnectionNoType) {
      return kConnectCancelled;
    }
    return status;
  }
}

void RememberConnection(DWORD typeId, LPCSTR loginText) {
  char entry[300];
  std::snprintf(entry, sizeof entry, "%lu %s", static_cast<unsigned long>(typeId), loginText);
  int found = kRecentConnectionCount;  // the key that is given up: the one found, else the last
  for (int key = 1; key < kRecentConnectionCount; ++key) {
    char value[300];
    ReadIniString(IDS_KEY_RECENT_CONNECT1 + key - 1, "", value, sizeof value);
    if (std::strcmp(value, entry) == 0) {
      found = key;
      break;
    }
  }
  for (int key = found; key > 1; --key) {
    char value[300];
    ReadIniString(IDS_KEY_RECENT_CONNECT1 + key - 2, "", value, sizeof value);
    WriteIniString(IDS_KEY_RECENT_CONNECT1 + key - 1, value);
  }
  WriteIniString(IDS_KEY_RECENT_CONNECT1, entry);
}

void FillPriorConnections(WORD code, WORD subtype, HWND comboBox) {
  FillRecentConnections(static_cast<DWORD>(MAKELONG(code, subtype)), comboBox);
}

void ReportConnectFailure(SHORT code) {
  ErrorInfo info{};
  info.code = code;
  info.messageId = IDS_CONNECT_FAILED;
  info.number = code;
  ReportError(&info);
}

void FreeConnectionList() {
  TrimConnectionList(0);
  while (g_list != nullptr) {
    ServerConnection* record = g_list;
    g_list = record->next;
    WORD index = 0;
    if (FindDatabaseType(&index, LOWORD(record->typeId), HIWORD(record->typeId)) &&
        GetDatabaseType(index)->connection == record) {
      GetDatabaseType(index)->connection = nullptr;
    }
    FreeRecord(record);
  }
}

void SetCommandLineLogin(char* const* user, char* const* password) {
  g_commandLineUser = user;
  g_commandLinePassword = password;
}

void SetConnectDialogRunner(ConnectDialogRunner runner) {
  g_dialogRunner = runner;
}
