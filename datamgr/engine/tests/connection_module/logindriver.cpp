// A driver module for the connection tests: one server type of code 8 whose logins succeed with one
// password. The connection's name is the server text, so two logins to one server share a name; every
// connection lists the same three tables.
#include <cstdio>
#include <cstring>

#include "datamgr/driverapi.h"
#include "datamgr/driverversion.h"
#include "datamgr/engine/tests/connection_module/logindriver.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {
LoginDriverState g_state{0, 0, 0, 0, -7001, {}};
DWORD g_nextHandle = 100;
}  // namespace

EXPORT LoginDriverState* GetLoginDriverState() {
  return &g_state;
}

EXPORT SHORT DriverVersion(BYTE* info, WORD size) {
  return FillDriverVersionBlock(info, size, 0x00030000, 0);
}

EXPORT SHORT DBInfo(BYTE* record, HINSTANCE, void*, HWND*, WORD, WORD* typeNumber) {
  *typeNumber = 1;
  if (record == nullptr) return 0;
  WriteLE16(record + dbrec::kTypeCode, 8);
  WriteLE16(record + dbrec::kUsesConnection, 1);
  std::strcpy(reinterpret_cast<char*>(record + dbrec::kDisplayName), "Login test");
  std::strcpy(reinterpret_cast<char*>(record + dbrec::kFilter), "Login (*.LGN)|*.LGN|");
  return 0;
}

EXPORT SHORT DBLogin(DWORD, LPARAM user, LPARAM password, LPARAM server, LPARAM name, LPARAM handle, BYTE*,
                     HINSTANCE) {
  ++g_state.attempts;
  std::snprintf(g_state.lastPassword, sizeof g_state.lastPassword, "%s",
                reinterpret_cast<const char*>(password));
  (void)user;
  if (std::strcmp(reinterpret_cast<const char*>(password), "cancel") == 0) return -7002;
  if (std::strcmp(reinterpret_cast<const char*>(password), kLoginDriverPassword) != 0) return g_state.refusal;
  std::snprintf(reinterpret_cast<char*>(name), 296, "%s", reinterpret_cast<const char*>(server));
  *reinterpret_cast<DWORD*>(handle) = ++g_nextHandle;
  ++g_state.logins;
  return 0;
}

EXPORT SHORT DBLogout(DWORD handle) {
  ++g_state.logouts;
  g_state.lastLogout = handle;
  return 0;
}

// The tables of every connection: (connection, buffer size, buffer), zero-terminated names ended by an
// empty one.
EXPORT SHORT GetTables(DWORD, DWORD size, void* data) {
  static const char kTables[] = "ORDERS\0CUSTOMERS\0ITEMS\0";
  if (size < sizeof kTables) return -1;
  std::memcpy(data, kTables, sizeof kTables);
  return 0;
}

EXPORT SHORT GetCurrentCat(DWORD handle, LPSTR text, WORD size) {
  std::snprintf(text, size, "db%lu", static_cast<unsigned long>(handle));
  return 0;
}
