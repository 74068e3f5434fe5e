#include "datamgr/documents/localreplica.h"

#include <cstring>

#include "kernel/codepage.h"
#include "platform/components/gwclient/gwclient.h"
#include "utils/components.h"

namespace {

constexpr WORD kCreateMode = 0xFF01;
constexpr WORD kSettingsClass = 0x7FFE;
constexpr WORD kDocumentsClass = 1;
constexpr WORD kTimeOfSettings = 2;
constexpr SHORT kStatusMask = 0x3FFF;

GroupwareEntryTable g_table{};
bool g_bound = false;
HMODULE g_library = nullptr;

template <typename Fn>
bool Bind(HMODULE module, WORD ordinal, Fn* slot) {
  *slot = reinterpret_cast<Fn>(GetComponentEntry(module, ordinal));
  return *slot != nullptr;
}

SHORT Masked(SHORT status) {
  return static_cast<SHORT>(status & kStatusMask);
}

// The file name behind the path the client filled; false when it does not fit.
bool Append(LPSTR path, LPCSTR file) {
  const size_t used = std::strlen(path);
  const size_t length = std::strlen(file != nullptr ? file : "");
  if (used + length + 1 > kGwPathSize) return false;
  std::memcpy(path + used, file != nullptr ? file : "", length + 1);
  return true;
}

}  // namespace

SHORT ListGroupwareServers(std::vector<std::string>* names) {
  if (names != nullptr) names->clear();
  return kGroupwareNoServerList;
}

BOOL StartGroupwareLink() {
  if (g_bound) return TRUE;
  HMODULE module = LoadLibraryInItsDirectory(kGroupwareClientLibrary);
  if (!IsLoadedModule(module)) return FALSE;
  GroupwareEntryTable t{};
  const bool all =
      Bind(module, kGwDataDirPath, &t.GwDataDirPath) && Bind(module, kGwBuildNetPath, &t.GwBuildNetPath) &&
      Bind(module, kGwOpenDb, &t.GwOpenDb) && Bind(module, kGwCloseDb, &t.GwCloseDb) &&
      Bind(module, kGwCreateDb, &t.GwCreateDb) && Bind(module, kGwDeleteDb, &t.GwDeleteDb) &&
      Bind(module, kGwReadInfo1, &t.GwReadInfo1) && Bind(module, kGwWriteInfo1, &t.GwWriteInfo1) &&
      Bind(module, kGwReadInfo2, &t.GwReadInfo2) && Bind(module, kGwWriteInfo2, &t.GwWriteInfo2) &&
      Bind(module, kGwCopyDbSettings, &t.GwCopyDbSettings) && Bind(module, kGwGetTime, &t.GwGetTime) &&
      Bind(module, kGwCurrentTime, &t.GwCurrentTime) &&
      Bind(module, kGwTimeFromCurrent, &t.GwTimeFromCurrent) &&
      Bind(module, kGwAdjustTime, &t.GwAdjustTime) && Bind(module, kGwCopyEntries, &t.GwCopyEntries) &&
      Bind(module, kGwStatusText, &t.GwStatusText);
  if (!all) {
    FreeComponentLibrary(module);
    return FALSE;
  }
  g_table = t;
  g_library = module;
  g_bound = true;
  return TRUE;
}

void EndGroupwareLink() {
  if (!g_bound) return;
  FreeComponentLibrary(g_library);
  g_library = nullptr;
  g_table = GroupwareEntryTable{};
  g_bound = false;
}

const GroupwareEntryTable* GetGroupwareEntryTable() {
  return g_bound ? &g_table : nullptr;
}

// The request is the routine's own: its server name goes with it on every way out.
SHORT CreateLocalReplica(ReplicaRequest request) {  // NOLINT(performance-unnecessary-value-param)
  const GroupwareEntryTable* gw = GetGroupwareEntryTable();
  if (gw == nullptr) return kStatusMask;
  char path[kGwPathSize] = {};
  WORD source = 0;
  WORD target = 0;
  SHORT status = 0;
  LPCSTR server = GetStringText(request.server);
  if (std::strcmp(server, "Local") == 0) {
    gw->GwDataDirPath(path);
    path[kGwPathSize - 1] = '\0';
    if (!Append(path, request.sourceFile)) return kReplicaPathTooLong;
  } else if ((status = gw->GwBuildNetPath(0, 0, server, request.sourceFile, path)) != 0) {
    return Masked(status);
  }
  if ((status = gw->GwOpenDb(path, &source)) != 0) return Masked(status);
  // From here the source is open; what else must be undone grows with each step.
  auto closeSource = [&](SHORT result) {
    gw->GwCloseDb(source);
    return Masked(result);
  };
  if (request.secondServer != nullptr && request.secondServer[0] != '\0') {
    if ((status = gw->GwBuildNetPath(0, 0, request.secondServer, request.newFile, path)) != 0)
      return closeSource(status);
  } else {
    path[0] = '\0';
    if (!Append(path, request.newFile)) return closeSource(kReplicaPathTooLong);
  }
  if ((status = gw->GwCreateDb(path, kCreateMode, 0)) != 0) return closeSource(status);
  // The new database is opened where it was just created: the request's bare file name would name
  // another file (or none) once a server path was built for it.
  if ((status = gw->GwOpenDb(path, &target)) != 0) {
    gw->GwDeleteDb(path);
    return closeSource(status);
  }
  auto dropTarget = [&](SHORT result) {
    gw->GwCloseDb(target);
    gw->GwDeleteDb(path);
    return closeSource(result);
  };
  BYTE info[kGwInfoSize] = {};
  if ((status = gw->GwReadInfo1(source, info)) != 0 || (status = gw->GwWriteInfo1(target, info)) != 0)
    return dropTarget(status);
  std::memset(info, 0, sizeof info);
  if ((status = gw->GwReadInfo2(source, info)) != 0 || (status = gw->GwWriteInfo2(target, info)) != 0)
    return dropTarget(status);
  if ((status = gw->GwCopyDbSettings(source, target)) != 0) return dropTarget(status);
  BYTE cutoff[kGwTimeSize] = {};
  BYTE settingsTime[kGwTimeSize] = {};
  if (request.days == -1) {
    gw->GwGetTime(kTimeOfSettings, cutoff);
  } else {
    BYTE scratch[kGwScratchSize] = {};
    gw->GwCurrentTime(scratch);
    gw->GwTimeFromCurrent(scratch, 0, cutoff);
    if (request.days != 0) gw->GwAdjustTime(cutoff, 0, 0, 0, static_cast<SHORT>(1 - request.days), 0, 0);
  }
  gw->GwGetTime(kTimeOfSettings, settingsTime);
  if ((status = gw->GwCopyEntries(source, target, settingsTime, kSettingsClass)) != 0 ||
      (status = gw->GwCopyEntries(source, target, cutoff, kDocumentsClass)) != 0)
    return dropTarget(status);
  if ((status = gw->GwCloseDb(target)) != 0) {
    gw->GwDeleteDb(path);
    return closeSource(status);
  }
  return Masked(gw->GwCloseDb(source));
}
