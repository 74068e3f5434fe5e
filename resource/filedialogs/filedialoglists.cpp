#include "resource/filedialogs/filedialoglists.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/docinfo.h"
#include "datamgr/documents/documents.h"
#include "datamgr/documents/opendialog.h"
#include "datamgr/engine/connections.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/engine/logindialog_ids.h"
#include "expr/velqexpr.h"
#include "gdi.h"
#include "kernel.h"
#include "resource/filedialogs/filedialogs.h"
#include "resource/filedialogs/filedialogs_ids.h"
#include "resource/framework/drawhelpers.h"
#include "resource/framework/pointerprops.h"
#include "storage.h"
#include "utils/dosfile.h"
#include "utils/filenames.h"
#include "utils/intl.h"
#include "utils/message.h"
#include "utils/propatoms.h"
#include "utils/resource_ids.h"
#include "utils/textsearch.h"

namespace {

constexpr int kMinimumItemHeight = 16;
constexpr int kNamesBufferSize = 8192;
constexpr int kCategorySize = 144;
constexpr int kTrimKeptConnections = 3;
// Hours and minutes.
constexpr WORD kPanelTimeForm = 1;
// Browse flags of a database type.
constexpr WORD kBrowseServers = 0x0001;
constexpr WORD kBrowseTablesForFiles = 0x0002;
constexpr WORD kBrowseDatabaseFiles = 0x0004;
constexpr WORD kBrowseDatabaseList = 0x0008;
// Dialog capability flags of a database type.
constexpr WORD kCanListServerDatabases = 0x0008;
constexpr WORD kHasSetupDialog = 0x0010;
constexpr WORD kHasConnectDialog = 0x0020;
// The server type whose connect text also names the chosen database.
constexpr WORD kServerDatabaseListCode = 101;

std::string LoadText(UINT id) {
  char text[256];
  return LoadStringChecked(id, text, sizeof text) > 0 ? std::string(text) : std::string();
}

HWND Item(FileDialogState* state, int id) {
  return GetDlgItem(state->dialog, id);
}

std::string ItemText(HWND control) {
  char text[300] = "";
  if (control != nullptr) GetWindowText(control, text, sizeof text);
  return text;
}

// The selection a box last handled plus one, kept in its property; true when this one is new.
bool IsNewSelection(HWND box, LRESULT selection) {
  LPCSTR prop = PropertyAtomName(kWindowDatumAtom);
  if (prop == nullptr) return true;
  const auto last = reinterpret_cast<intptr_t>(GetProp(box, prop));
  if (last == selection + 1) return false;
  SetProp(box, prop, reinterpret_cast<HANDLE>(static_cast<intptr_t>(selection + 1)));
  return true;
}

// The position of the type last used for DOS files, kept on the type box.
int LastDosType(FileDialogState* state) {
  LPCSTR prop = PropertyAtomName(kWindowDatumAtom + 1);
  const auto kept =
      prop != nullptr ? reinterpret_cast<intptr_t>(GetProp(Item(state, IDC_FILEDLG_TYPES), prop)) : 0;
  return static_cast<int>(kept) - 1;
}

void KeepLastDosType(FileDialogState* state, int position) {
  if (LPCSTR prop = PropertyAtomName(kWindowDatumAtom + 1))
    SetProp(Item(state, IDC_FILEDLG_TYPES), prop,
            reinterpret_cast<HANDLE>(static_cast<intptr_t>(position + 1)));
}

const DatabaseType* EntryType(const FileTypeEntry& entry) {
  return entry.kind == kFileTypeDatabase || entry.kind == kFileTypeQuery ? GetDatabaseType(entry.index)
                                                                         : nullptr;
}

bool IsDriverType(const DatabaseType& type) {
  return type.subtype != 0 || type.typeCode >= 100;
}

int SelectedPosition(FileDialogState* state) {
  return static_cast<int>(SendMessage(Item(state, IDC_FILEDLG_TYPES), CB_GETCURSEL, 0, 0));
}

void ShowControl(FileDialogState* state, int id, bool show) {
  HWND control = Item(state, id);
  if (control == nullptr) return;
  if (!show && GetFocus() == control) SendMessage(state->dialog, WM_NEXTDLGCTL, 0, FALSE);
  ShowWindow(control, show ? SW_SHOWNA : SW_HIDE);
}

void PostSelectionChange(FileDialogState* state, int id) {
  PostMessage(state->dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
              reinterpret_cast<LPARAM>(Item(state, id)));
}

void PressButton(FileDialogState* state, int id) {
  PostMessage(state->dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
              reinterpret_cast<LPARAM>(Item(state, id)));
}

void ReportWithText(UINT id, LPCSTR first, LPCSTR second = "") {
  char format[256];
  if (LoadStringChecked(id, format, sizeof format) <= 0) return;
  char text[600];
  std::snprintf(text, sizeof text, format, first, second);
  MessageBox(GetActiveWindow(), text, nullptr, MB_OK | MB_ICONEXCLAMATION);
}

// The connection items' references: a small stable number for each record that has been shown.
std::vector<ServerConnection*>& ConnectionRefs() {
  static std::vector<ServerConnection*> refs;
  return refs;
}

bool IsListedConnection(const ServerConnection* connection) {
  for (ServerConnection* c = GetConnectionList(); c != nullptr; c = c->next)
    if (c == connection) return true;
  return false;
}

// The current directory as the dialogs show it: the one drive "c:" for the root, backslashes.
std::string DialogCurrentDirectory() {
  char current[260] = "";
  GetCurrentDirectoryText(current, sizeof current);
  std::string path = current;
  if (!path.empty() && path.front() == '/') path = "c:" + path;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

// The name part of the name edit's text.
std::string EditedNamePart(FileDialogState* state) {
  std::string text = ItemText(Item(state, IDC_FILEDLG_NAME));
  char drive[4], directory[300], name[300];
  if (text.size() >= sizeof directory) return text;
  SplitPathName(text.c_str(), drive, directory, name);
  return name;
}

}  // namespace

// ---- List items ----

int AddListItemCallback(LPCSTR name, AddListItemRecord* record) {
  if (record == nullptr || name == nullptr) return 1;
  if (record->pattern != nullptr && record->pattern[0] != '\0' && !MatchWildcard(name, record->pattern))
    return 0;
  char className[32] = "";
  GetClassName(record->target, className, sizeof className);
  LRESULT at = 0;
  if (strcasecmp(className, "Edit") == 0) {
    SetWindowText(record->target, name);
  } else if (strcasecmp(className, "ComboBox") == 0) {
    const DatabaseType* type = GetDatabaseType(record->typeIndex);
    const bool keepOrder = type != nullptr && type->typeCode == kTypeStatusWordCode && type->subtype == 0;
    at = keepOrder || record->insertAt != -1
             ? SendMessage(record->target, CB_INSERTSTRING, static_cast<WPARAM>(record->insertAt),
                           reinterpret_cast<LPARAM>(name))
             : SendMessage(record->target, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  } else {
    at = record->insertAt != -1
             ? SendMessage(record->target, LB_INSERTSTRING, static_cast<WPARAM>(record->insertAt),
                           reinterpret_cast<LPARAM>(name))
             : SendMessage(record->target, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  }
  if (at < 0) return 1;
  if ((record->flags & kMarkCurrentName) && record->currentName != nullptr &&
      std::strcmp(name, record->currentName) == 0)
    SetFileDialogListMark(record->target, static_cast<int>(at));
  return 0;
}

void AddListedNames(LPCSTR names, AddListItemRecord* record) {
  for (LPCSTR name = names; name != nullptr && *name != '\0'; name += std::strlen(name) + 1)
    if (AddListItemCallback(name, record) != 0) break;
}

int GetFileDialogListMark(HWND list) {
  LPCSTR prop = PropertyAtomName(kButtonTextLatchAtom);
  return prop != nullptr ? static_cast<int>(reinterpret_cast<intptr_t>(GetProp(list, prop))) - 1 : -1;
}

void SetFileDialogListMark(HWND list, int index) {
  if (LPCSTR prop = PropertyAtomName(kButtonTextLatchAtom))
    SetProp(list, prop, reinterpret_cast<HANDLE>(static_cast<intptr_t>(index + 1)));
}

// ---- Connections in the drive box ----

DWORD ConnectionItemData(ServerConnection* connection) {
  WORD index = 0;
  if (connection == nullptr ||
      !FindDatabaseType(&index, LOWORD(connection->typeId), HIWORD(connection->typeId)))
    return 0;
  std::vector<ServerConnection*>& refs = ConnectionRefs();
  size_t ref = 0;
  while (ref < refs.size() && refs[ref] != connection) ++ref;
  if (ref == refs.size()) refs.push_back(connection);
  return MAKELONG(static_cast<WORD>(ref + 1), static_cast<WORD>(index + 1));
}

ServerConnection* ConnectionFromItemData(DWORD data) {
  if (HIWORD(data) == 0 || LOWORD(data) == 0) return nullptr;
  const std::vector<ServerConnection*>& refs = ConnectionRefs();
  const size_t ref = LOWORD(data) - 1u;
  return ref < refs.size() && IsListedConnection(refs[ref]) ? refs[ref] : nullptr;
}

int AddConnectionToCombo(HWND combo, ServerConnection* connection) {
  if (combo == nullptr || connection == nullptr || LOBYTE(LOWORD(connection->typeId)) == 0) return -1;
  std::string text = connection->name;
  const size_t at = text.find('@');
  if (text.size() > kConnectionTextLimit) {
    if (at == std::string::npos) {
      text.resize(kConnectionTextLimit);
    } else {
      const std::string tail = text.substr(at);
      text = tail.size() > kConnectionTextLimit ? tail.substr(1, kConnectionTextLimit)
                                                : text.substr(0, kConnectionTextLimit - tail.size()) + tail;
    }
  }
  const size_t user = text.find('@');
  if (user != std::string::npos) {
    RECT client{};
    GetClientRect(combo, &client);
    const int room = client.right - GetSystemMetrics(SM_CXVSCROLL);
    HDC dc = GetDC(combo);
    HGDIOBJ oldFont = nullptr;
    if (auto font = reinterpret_cast<HFONT>(SendMessage(combo, WM_GETFONT, 0, 0)))
      oldFont = SelectObject(dc, font);
    const std::string tail = text.substr(user);
    std::string head = text.substr(0, user);
    std::string shown = text;
    for (;;) {
      SIZE size{};
      GetTextExtentPoint(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
      if (size.cx <= room) break;
      const size_t fewer = static_cast<size_t>((size.cx - room + 7) / 8);
      if (fewer >= head.size()) {
        shown = tail.substr(1);
        break;
      }
      head.resize(head.size() - fewer);
      shown = head;
      shown += "..";
      shown += tail;
    }
    if (oldFont != nullptr) SelectObject(dc, oldFont);
    ReleaseDC(combo, dc);
    text = shown;
  }
  const LRESULT item = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  if (item < 0) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return -1;
  }
  SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(item),
              static_cast<LPARAM>(ConnectionItemData(connection)));
  return static_cast<int>(item);
}

void SelectConnectionItem(FileDialogState* state, ServerConnection* connection) {
  HWND drives = Item(state, IDC_FILEDLG_DRIVES);
  const LRESULT count = SendMessage(drives, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const auto data = static_cast<DWORD>(SendMessage(drives, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    if (ConnectionFromItemData(data) == connection) {
      SendMessage(drives, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return;
    }
  }
}

void KeepConnectionSelected(FileDialogState* state) {
  HWND drives = Item(state, IDC_FILEDLG_DRIVES);
  const LRESULT at = SendMessage(drives, CB_GETCURSEL, 0, 0);
  if (at < 0) return;
  const auto data = static_cast<DWORD>(SendMessage(drives, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
  if (ConnectionFromItemData(data) == nullptr) return;
  static char text[kConnectionTextLimit + 8];
  SendMessage(drives, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
  PostMessage(drives, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
}

// ---- Subclasses ----

namespace {

// The type's database files of the current directory at the end of the directory list, each marked
// closed; the one the path text names, marked open and selected.
void AddDatabaseFiles(HWND list, const DatabaseType& type) {
  char extension[8];
  lstrcpyn(extension, GetTypeExtensionList(type), sizeof extension);
  if (LPSTR end = FindCharInText(extension, ';')) *end = '\0';
  char pattern[16];
  std::snprintf(pattern, sizeof pattern, "*.%s", extension);
  const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS);
  BYTE find[kDosFindBufferSize];
  const WORD attributes = 0x01 | 0x02 | 0x04 | 0x20;
  const std::string path = ItemText(GetDlgItem(GetParent(list), IDC_FILEDLG_PATH));
  const std::string open = FileNameAfterSeparators(path.c_str());
  for (WORD status = DosFindFirst(pattern, attributes, find); status == 0; status = DosFindNext(find)) {
    std::string entry = reinterpret_cast<const char*>(find + kFindNameOffset);
    const bool isOpen = open.find('.') != std::string::npos && strcasecmp(entry.c_str(), open.c_str()) == 0;
    if (isOpen) AnsiLower(entry.data());
    entry += static_cast<char>(isOpen ? kOpenDatabaseMarker : kClosedDatabaseMarker);
    const LRESULT at =
        SendMessage(list, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(entry.c_str()));
    if (isOpen && at >= 0) SetFileDialogListMark(list, static_cast<int>(at));
  }
  SetErrorMode(oldMode);
}

}  // namespace

void SubclassFileDialogLists(FileDialogState* state) {
  LPCSTR low = PropertyAtomName(kDataLowAtom), high = PropertyAtomName(kDataHighAtom);
  for (int id : {IDC_FILEDLG_DIRECTORIES, IDC_FILE_DATABASES})
    if (HWND list = Item(state, id)) SubclassKeepingPrevious(list, DirectoryListSubclassProc, low, high);
  if (HWND drives = Item(state, IDC_FILEDLG_DRIVES))
    SubclassKeepingPrevious(drives, DriveBoxSubclassProc, low, high);
}

void UnsubclassFileDialogLists(FileDialogState* state) {
  LPCSTR low = PropertyAtomName(kDataLowAtom), high = PropertyAtomName(kDataHighAtom);
  for (int id : {IDC_FILE_DATABASES, IDC_FILEDLG_DRIVES, IDC_FILEDLG_DIRECTORIES})
    if (HWND control = Item(state, id)) RestoreKeptPrevious(control, low, high);
  for (int id : {IDC_FILEDLG_TYPES, IDC_FILE_SERVERS, IDC_FILEDLG_DRIVES})
    if (LPCSTR prop = PropertyAtomName(kWindowDatumAtom)) RemoveProp(Item(state, id), prop);
  if (LPCSTR prop = PropertyAtomName(kWindowDatumAtom + 1)) RemoveProp(Item(state, IDC_FILEDLG_TYPES), prop);
  if (LPCSTR prop = PropertyAtomName(kButtonTextLatchAtom)) RemoveProp(Item(state, IDC_FILE_DATABASES), prop);
}

extern "C" LRESULT CALLBACK DirectoryListSubclassProc(HWND list, UINT msg, WPARAM wParam, LPARAM lParam) {
  WNDPROC previous = GetKeptPrevious(list, PropertyAtomName(kDataLowAtom), PropertyAtomName(kDataHighAtom));
  LRESULT result = 0;
  if (msg != kRefreshDialogList)
    result = previous != nullptr ? CallWindowProc(previous, list, msg, wParam, lParam) : 0;
  if (msg == LB_RESETCONTENT || msg == kRefreshDialogList) {
    HWND dialog = GetParent(list);
    SetDlgItemText(dialog, IDC_FILE_INFORMATION, "");
    FileDialogState* state = GetFileDialogState(dialog);
    FileTypeEntry entry{0, 0};
    if (state != nullptr)
      entry = msg == kRefreshDialogList ? GetFileTypeEntry(state->fileTypes, static_cast<int>(wParam))
                                        : SelectedFileTypeEntry(state);
    const DatabaseType* type = EntryType(entry);
    if (type != nullptr && entry.kind == kFileTypeDatabase && (type->browseFlags & kBrowseDatabaseFiles)) {
      if (GetDlgCtrlID(list) == IDC_FILEDLG_DIRECTORIES) {
        AddDatabaseFiles(list, *type);
      } else {
        SendMessage(list, WM_SETREDRAW, FALSE, 0);
        SetFileDialogListMark(list, -1);
        std::vector<char> names(kNamesBufferSize, '\0');
        AddListItemRecord record{nullptr, list, 0, "", -1, entry.index, nullptr};
        if (CallGetSpecialCategories(entry.index, 0, names.data(), kNamesBufferSize) == 0)
          AddListedNames(names.data(), &record);
        SendMessage(list, WM_SETREDRAW, TRUE, 0);
        SendMessage(list, LB_SETTOPINDEX, 0, 0);
        InvalidateRect(list, nullptr, TRUE);
      }
    }
    const int marked = GetFileDialogListMark(list);
    if (marked >= 0) SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(marked), 0);
  }
  return result;
}

extern "C" LRESULT CALLBACK DriveBoxSubclassProc(HWND box, UINT msg, WPARAM wParam, LPARAM lParam) {
  WNDPROC previous = GetKeptPrevious(box, PropertyAtomName(kDataLowAtom), PropertyAtomName(kDataHighAtom));
  if (msg != CB_RESETCONTENT)
    return previous != nullptr ? CallWindowProc(previous, box, msg, wParam, lParam) : 0;
  SendMessage(box, WM_SETREDRAW, FALSE, 0);
  const LRESULT result = previous != nullptr ? CallWindowProc(previous, box, msg, wParam, lParam) : 0;
  FileDialogState* state = GetFileDialogState(GetParent(box));
  if (state != nullptr && !(state->options & kOptionFixedType)) {
    for (ServerConnection* c = GetConnectionList(); c != nullptr; c = c->next) {
      const DWORD data = ConnectionItemData(c);
      if (data == 0) continue;
      const LRESULT item = SendMessage(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c->name));
      if (item >= 0) SendMessage(box, CB_SETITEMDATA, static_cast<WPARAM>(item), static_cast<LPARAM>(data));
    }
  }
  SendMessage(box, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(box, nullptr, TRUE);
  return result;
}

// ---- Switching the controls ----

void ShowServerControls(FileDialogState* state, BOOL show, WORD flags) {
  const bool labelStays =
      flags == 0 || (flags & (kBrowseTablesForFiles | kBrowseDatabaseFiles | kBrowseDatabaseList));
  SetDlgItemText(state->dialog, IDC_FILEDLG_DRIVE_LABEL,
                 LoadText(labelStays ? IDS_FILE_DRIVES_LABEL : IDS_FILE_SERVERS_LABEL).c_str());
  bool on = show != FALSE;
  if (on && IsWindowVisible(Item(state, IDC_FILEDLG_DIRECTORIES)))
    SendDlgItemMessage(state->dialog, IDC_FILEDLG_DIRECTORIES, kRefreshDialogList,
                       static_cast<WPARAM>(SelectedPosition(state)), 0);
  const bool directories = ((flags & kBrowseDatabaseFiles) && on) || !on;
  if (flags & kBrowseTablesForFiles) on = !on;
  const bool drives = !on || labelStays;
  ShowControl(state, IDC_FILEDLG_DIRECTORIES, directories);
  ShowControl(state, IDC_FILE_DATABASES, !directories);
  ShowControl(state, IDC_FILEDLG_DRIVES, drives);
  ShowControl(state, IDC_FILE_SERVERS, !drives);
  ShowControl(state, IDC_FILEDLG_FILES, !on);
  ShowControl(state, IDC_FILE_TABLES, on);
  HWND servers = Item(state, IDC_FILE_SERVERS);
  if (!drives && servers != nullptr && IsWindowEnabled(servers)) {
    const FileTypeEntry entry = SelectedFileTypeEntry(state);
    SendMessage(servers, CB_RESETCONTENT, 0, 0);
    if (entry.kind == kFileTypeDatabase) {
      std::vector<char> names(kNamesBufferSize, '\0');
      AddListItemRecord record{nullptr, servers, 0, "", -1, entry.index, nullptr};
      if (CallGetServers(entry.index, names.data(), kNamesBufferSize) == 0)
        AddListedNames(names.data(), &record);
      const DatabaseType* type = GetDatabaseType(entry.index);
      for (ServerConnection* c = GetConnectionList(); c != nullptr && type != nullptr; c = c->next) {
        if (LOWORD(c->typeId) != type->typeCode || HIWORD(c->typeId) != type->subtype) continue;
        if ((type->entryKind & state->purposes) == 0) continue;
        if ((state->options & (kOptionNewFile | kOptionDeleteFile)) && type->notForNewFiles) continue;
        AddConnectionToCombo(servers, c);
      }
    }
    SendMessage(servers, CB_SETCURSEL, 0, 0);
    PostSelectionChange(state, IDC_FILE_SERVERS);
  }
}

void ShowServerBox(FileDialogState* state, BOOL show) {
  ShowControl(state, IDC_FILEDLG_DRIVES, !show);
  ShowControl(state, IDC_FILE_SERVERS, show != FALSE);
}

void ShowTableList(FileDialogState* state, BOOL show) {
  ShowControl(state, IDC_FILEDLG_FILES, !show);
  ShowControl(state, IDC_FILE_TABLES, show != FALSE);
}

// ---- Paths, connections and their lists ----

int ParseDialogPath(FileDialogState* state, int typeIndex, DWORD itemData, LPSTR path, int entry,
                    WORD browseFlags) {
  const size_t length = std::strlen(path);
  std::vector<char> drive(4), directory(length + 1), name(length + 2);
  SplitPathName(path, drive.data(), directory.data(), name.data());
  std::strcpy(path, name.data());
  if (FindCharOutsideQuotes(path, '*') == nullptr && FindCharOutsideQuotes(path, '?') == nullptr &&
      FindCharOutsideQuotes(path, ';') == nullptr)
    std::strcpy(path, "*");
  ServerConnection* connection = HIWORD(itemData) != 0 ? ConnectionFromItemData(itemData) : nullptr;
  const DatabaseType* type = GetDatabaseType(typeIndex);
  if (connection == nullptr || connection->handle == 0 || type == nullptr) return 0;
  const bool tablesOnly = (browseFlags & kBrowseDatabaseFiles) != 0;
  const bool neither = !tablesOnly && (browseFlags & kBrowseTablesForFiles) != 0;
  const bool fillDatabases = !tablesOnly && !neither;
  const bool fillTables = !neither;
  char category[kCategorySize] = "";
  if (!fillDatabases || directory[0] == '\0') {
    CallGetCurrentCat(typeIndex, connection->handle, category, sizeof category);
  } else {
    lstrcpyn(category, directory.data(), sizeof category);
    if (CallOpenCategory(typeIndex, connection->handle, category, sizeof category) != 0) {
      ReportWithText(IDS_FILE_INVALID_PATH, directory.data());
      SetDlgItemText(state->dialog, IDC_FILEDLG_NAME, "");
      return 0;
    }
  }
  if (browseFlags == 0 || (browseFlags & (kBrowseServers | kBrowseDatabaseList))) {
    std::string shown = std::string(connection->name) + ":\\" + category;
    for (char& c : shown)
      if (c == ' ') c = '_';
    SetDlgItemText(state->dialog, IDC_FILEDLG_PATH, shown.c_str());
  }
  const FileTypeEntry selected = GetFileTypeEntry(state->fileTypes, entry);
  if (selected.kind == kFileTypeDatabase) GetDatabaseType(selected.index)->connection = connection;
  HWND drives = Item(state, IDC_FILEDLG_DRIVES);
  if (IsWindowVisible(drives)) {
    const LRESULT at = SendMessage(drives, CB_GETCURSEL, 0, 0);
    const auto data = static_cast<DWORD>(SendMessage(drives, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
    if (ConnectionFromItemData(data) != connection) SelectConnectionItem(state, connection);
  }
  if (fillDatabases) FillDatabaseList(state, entry, connection, category);
  if (fillTables) FillServerTableList(state, entry, connection, path);
  return 1;
}

ServerConnection* ConnectToServer(ServerConnection* record, int typeIndex) {
  if (record != nullptr && record->handle != 0) return record;
  if (record != nullptr) {
    WORD index = 0;
    if (!FindDatabaseType(&index, LOWORD(record->typeId), HIWORD(record->typeId))) return nullptr;
    typeIndex = index;
    if (record->loginFlag) {
      ServerConnection* opened = nullptr;
      if (OpenServerConnection(record->typeId, record->server, record->user, record->loginFlag,
                               record->password, &opened) == 0 &&
          opened != nullptr)
        return opened;
    }
  }
  for (;;) {
    ServerConnection* made = record;
    const int answer = RunConnectDialog(&made, typeIndex);
    if (answer == 0) return made;
    if (answer == 2) return nullptr;
    char format[128];
    char text[160];
    if (LoadStringChecked(IDS_CONNECT_FAILED, format, sizeof format) <= 0) return nullptr;
    std::snprintf(text, sizeof text, format, answer);
    if (MessageBox(GetActiveWindow(), text, nullptr, MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY)
      return nullptr;
  }
}

void FillDatabaseList(FileDialogState* state, int entry, ServerConnection* connection,
                      LPCSTR currentCategory) {
  const FileTypeEntry selected = GetFileTypeEntry(state->fileTypes, entry);
  const int typeIndex = connection != nullptr ? static_cast<int>(connection->typeIndex) : selected.index;
  const DatabaseType* type = GetDatabaseType(typeIndex);
  if (type == nullptr || type->browseFlags == 0 || (type->browseFlags & kBrowseTablesForFiles)) return;
  if (selected.kind != kFileTypeAllFiles &&
      !(selected.kind == kFileTypeDatabase && selected.index == typeIndex))
    return;
  HWND list = Item(state, IDC_FILE_DATABASES);
  std::vector<char> names(kNamesBufferSize, '\0');
  SendMessage(list, WM_SETREDRAW, FALSE, 0);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  SetFileDialogListMark(list, -1);
  AddListItemRecord record{currentCategory, list, kMarkCurrentName, "", -1, typeIndex, connection};
  const DWORD handle = connection != nullptr ? connection->handle : 0;
  const SHORT status = (type->dialogFlags & kCanListServerDatabases)
                           ? CallGetSpecialCategories(typeIndex, handle, names.data(), kNamesBufferSize)
                           : CallGetCategories(typeIndex, handle, names.data(), kNamesBufferSize);
  if (status == 0) AddListedNames(names.data(), &record);
  SendMessage(list, WM_SETREDRAW, TRUE, 0);
  SendMessage(list, LB_SETTOPINDEX, 0, 0);
  InvalidateRect(list, nullptr, TRUE);
}

void FillServerTableList(FileDialogState* state, int entry, ServerConnection* connection, LPCSTR pattern) {
  const FileTypeEntry selected = GetFileTypeEntry(state->fileTypes, entry);
  if (connection == nullptr || selected.kind == kFileTypeQuery) return;
  if (selected.kind != kFileTypeAllFiles &&
      !(selected.kind == kFileTypeDatabase && selected.index == connection->typeIndex))
    return;
  HWND list = Item(state, IDC_FILE_TABLES);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  SendMessage(list, WM_SETREDRAW, FALSE, 0);
  std::string upper = pattern != nullptr ? pattern : "";
  AnsiUpper(upper.data());
  std::vector<char> names(kNamesBufferSize, '\0');
  AddListItemRecord record{nullptr,   list, 0, upper == "*" ? "" : upper.c_str(), -1, connection->typeIndex,
                           connection};
  if (CallGetTables(connection->typeIndex, connection->handle, kNamesBufferSize, names.data()) == 0)
    AddListedNames(names.data(), &record);
  SendMessage(list, WM_SETREDRAW, TRUE, 0);
  SendMessage(list, LB_SETTOPINDEX, 0, 0);
  InvalidateRect(list, nullptr, TRUE);
}

BOOL GetDialogDirectory(HWND dialog, LPSTR path, int listId) {
  char text[300] = "";
  HWND list = GetDlgItem(dialog, listId);
  const LRESULT at = SendMessage(list, LB_GETCURSEL, 0, 0);
  if (at < 0) return FALSE;
  SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
  std::string chosen = text;
  if (chosen.size() > 4 && chosen.compare(0, 2, "[*") == 0 && chosen.compare(chosen.size() - 2, 2, "*]") == 0)
    chosen = chosen.substr(2, chosen.size() - 4) + ":";
  else if (chosen.size() > 2 && chosen.front() == '[' && chosen.back() == ']')
    chosen = chosen.substr(1, chosen.size() - 2);
  if (!chosen.empty() && chosen.back() == '.') chosen.pop_back();
  std::strcpy(path, chosen.c_str());
  return TRUE;
}

// ---- The information panel ----

namespace {

// The raw information text of a document file (its "INFO" stream), empty when it has none.
std::string DocumentInfoText(LPCSTR name) {
  LPSTR raw = ReadDocumentInfoText(name);
  std::string text = raw ? raw : "";
  FreeDocumentInfoText(raw);
  return text;
}

// Line n (from 1) of a text of CR LF lines, at most limit characters.
std::string InfoLine(const std::string& text, int n, size_t limit) {
  size_t start = 0;
  for (int line = 1; line < n; ++line) {
    const size_t end = text.find("\r\n", start);
    if (end == std::string::npos) return std::string();
    start = end + 2;
  }
  const size_t end = text.find("\r\n", start);
  std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (line.size() > limit) line.resize(limit);
  return line;
}

}  // namespace

void ShowFileInformation(FileDialogState* state, LPCSTR name) {
  struct stat info {};
  const bool found = name != nullptr && *name != '\0' && stat(name, &info) == 0;
  if (!found) return;
  // The time stamp in the local time zone, in the program's date and time forms.
  WORD status = 0;
  char date[32] = "", time[32] = "";
  DATETOA(TimeToDayNumber(info.st_mtime), sizeof date, date, &status);
  TIMETOA(TimeToDayHundredths(info.st_mtime), sizeof time, kPanelTimeForm, time, &status);
  const FileTypeEntry entry = SelectedFileTypeEntry(state);
  const DatabaseType* type = EntryType(entry);
  const std::string bytes = LoadText(IDS_FILE_BYTES);
  const bool document = entry.kind == kFileTypeDocument && state->documentTypes != nullptr;
  const std::string information = document ? DocumentInfoText(name) : std::string();
  std::string text;
  if (!information.empty()) {
    const std::string author = InfoLine(information, 1, 144);
    std::string revised = InfoLine(information, 6, 127);
    std::string revisedTime = InfoLine(information, 7, 127);
    if (revised.empty()) revised = date;
    if (revisedTime.empty()) revisedTime = time;
    if (!author.empty()) text += author + "  ";
    text += revised + "  " + revisedTime + "\t";
    text += std::to_string(static_cast<long>(info.st_size)) + " " + bytes + "\r\n";
    const std::string description = InfoLine(information, 2, 255);
    if (!description.empty()) text += description + "\r\n";
    text += InfoLine(information, 3, 129);
  } else {
    const bool withBytes =
        entry.kind == kFileTypeAllFiles || (type != nullptr && type->browseFlags == 0) || document;
    text = std::string(date) + "  " + time + "\t" + std::to_string(static_cast<long>(info.st_size));
    if (withBytes) text += " " + bytes;
  }
  SetDlgItemText(state->dialog, IDC_FILE_INFORMATION, text.c_str());
}

// ---- Commands ----

namespace {

int HandleTypeBox(FileDialogState* state, HWND box, int code) {
  if (code == CBN_SELENDCANCEL) {
    IsNewSelection(box, SendMessage(box, CB_GETCURSEL, 0, 0));
    return 0;
  }
  if (code != CBN_SELCHANGE && code != CBN_SELENDOK) return 0;
  if (code == CBN_SELCHANGE && SendMessage(box, CB_GETDROPPEDSTATE, 0, 0)) return 0;
  const int position = static_cast<int>(SendMessage(box, CB_GETCURSEL, 0, 0));
  if (!IsNewSelection(box, position)) return 0;
  const FileTypeEntry entry = GetFileTypeEntry(state->fileTypes, position);
  const DatabaseType* type = EntryType(entry);
  static char defaultExtension[4];
  LPCSTR list = nullptr;
  bool demands = false;
  if (type != nullptr) {
    list = GetTypeExtensionList(*type);
    demands = type->needsExtension != 0 || (entry.kind == kFileTypeDatabase && type->browseFlags != 0);
  } else if (entry.kind == kFileTypeDocument && state->documentTypes != nullptr) {
    list = state->documentTypes[entry.index].extensions;
    demands = state->documentTypes[entry.index].mustMatch != 0;
  }
  if (list != nullptr) {
    lstrcpyn(defaultExtension, list, sizeof defaultExtension);
    if (LPSTR end = FindCharInText(defaultExtension, ';')) *end = '\0';
    state->ofn.lpstrDefExt = defaultExtension;
  }
  if (demands) {
    char name[160];
    GetDlgItemText(state->dialog, IDC_FILEDLG_NAME, name, sizeof name);
    CompleteTypeExtension(name, position, state->fileTypes, state->documentTypes);
    SetDlgItemText(state->dialog, IDC_FILEDLG_NAME, name);
  }
  const bool setup = type != nullptr && (type->dialogFlags & kHasSetupDialog);
  ShowControl(state, IDC_FILE_SETUP, setup);
  ShowControl(state, IDC_FILE_CONNECT, !setup);
  EnableWindow(Item(state, IDC_FILE_CONNECT), type != nullptr && (type->dialogFlags & kHasConnectDialog));
  // Only a type's connection that is logged in can be let go. Templates without Disconnect (Export
  // Data) give its id to a choice of their own, which is left alone.
  HWND disconnect = Item(state, IDC_FILE_DISCONNECT);
  if (disconnect != nullptr && (GetWindowLong(disconnect, GWL_STYLE) & BS_TYPEMASK) <= BS_DEFPUSHBUTTON)
    EnableWindow(disconnect, type != nullptr && type->connection != nullptr && type->connection->handle != 0);
  if (type != nullptr && entry.kind == kFileTypeDatabase && (type->browseFlags & kBrowseDatabaseList) &&
      (!IsDriverType(*type) || !(type->dialogFlags & kCanListServerDatabases))) {
    ShowServerControls(state, TRUE, 0);
    if (type->connection == nullptr || type->connection->handle == 0) PressButton(state, IDC_FILE_CONNECT);
  } else if (type != nullptr && entry.kind == kFileTypeDatabase &&
             (type->typeCode == kTypeParadox || type->typeCode == kTypeDbase3 ||
              type->typeCode == kTypeDbase4) &&
             !IsDriverType(*type)) {
  } else if (type != nullptr && entry.kind == kFileTypeDatabase && IsDriverType(*type)) {
    ShowServerControls(state, TRUE, type->browseFlags);
  } else {
    ShowServerControls(state, FALSE, 0);
  }
  HWND nameEdit = Item(state, IDC_FILEDLG_NAME);
  if (type != nullptr && entry.kind == kFileTypeDatabase && type->usesConnection &&
      type->connection != nullptr) {
    if (type->browseFlags & kBrowseServers) ShowServerBox(state, TRUE);
    std::string part = EditedNamePart(state);
    std::vector<char> path(part.begin(), part.end());
    path.resize(part.size() + 2, '\0');
    ParseDialogPath(state, entry.index, ConnectionItemData(type->connection), path.data(), position,
                    type->browseFlags);
    SetWindowLong(nameEdit, GWL_STYLE,
                  GetWindowLong(nameEdit, GWL_STYLE) & ~static_cast<LONG>(ES_OEMCONVERT));
    const bool creates = (state->options & kOptionNewFile) != 0;
    SetWindowText(nameEdit, path[0] == '\0' && !creates ? "*" : path.data());
    SendMessage(nameEdit, EM_SETSEL, 0, -1);
    return 0;
  }
  SetWindowLong(nameEdit, GWL_STYLE, GetWindowLong(nameEdit, GWL_STYLE) | static_cast<LONG>(ES_OEMCONVERT));
  HWND drives = Item(state, IDC_FILEDLG_DRIVES);
  const LRESULT before = SendMessage(drives, CB_GETCURSEL, 0, 0);
  const auto beforeData =
      static_cast<DWORD>(SendMessage(drives, CB_GETITEMDATA, static_cast<WPARAM>(before), 0));
  const std::string current = DialogCurrentDirectory();
  char driveText[8];
  std::snprintf(driveText, sizeof driveText, "%c: ", current.empty() ? 'c' : AnsiLowerChar(current[0]));
  SendMessage(drives, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(driveText));
  if (HIWORD(beforeData) != 0) PostSelectionChange(state, IDC_FILEDLG_DRIVES);
  ShowTableList(state, type != nullptr && entry.kind == kFileTypeDatabase &&
                           (type->browseFlags & kBrowseDatabaseFiles));
  KeepLastDosType(state, position);
  return 0;
}

int HandleDriveBox(FileDialogState* state, HWND box, int code) {
  if (code == CBN_SELENDCANCEL) {
    IsNewSelection(box, SendMessage(box, CB_GETCURSEL, 0, 0));
    return 0;
  }
  if (code != CBN_SELCHANGE && code != CBN_SELENDOK) return 0;
  const LRESULT at = SendMessage(box, CB_GETCURSEL, 0, 0);
  const auto data = static_cast<DWORD>(SendMessage(box, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
  ServerConnection* connection = ConnectionFromItemData(data);
  if (!IsNewSelection(box, at)) return connection != nullptr ? 1 : 0;
  if (connection == nullptr) {
    const FileTypeEntry entry = SelectedFileTypeEntry(state);
    const DatabaseType* type = EntryType(entry);
    if (type != nullptr && type->browseFlags != 0 && LastDosType(state) >= 0) {
      SendMessage(Item(state, IDC_FILEDLG_TYPES), CB_SETCURSEL, static_cast<WPARAM>(LastDosType(state)), 0);
      PostSelectionChange(state, IDC_FILEDLG_TYPES);
    }
    ShowServerControls(state, FALSE, 0);
    return 0;
  }
  const int typeIndex = HIWORD(data) - 1;
  const DatabaseType* type = GetDatabaseType(typeIndex);
  if (type == nullptr) return 1;
  if (type->browseFlags & kBrowseDatabaseFiles) {
    ShowTableList(state, TRUE);
  } else if (type->browseFlags & kBrowseTablesForFiles) {
    ShowServerControls(state, FALSE, 0);
  } else {
    ShowControl(state, IDC_FILEDLG_DIRECTORIES, false);
    ShowControl(state, IDC_FILE_DATABASES, true);
    ShowTableList(state, TRUE);
  }
  int position = FindFileTypeEntry(kFileTypeDatabase, static_cast<WORD>(typeIndex), state->fileTypes);
  if (position >= 0 && position != SelectedPosition(state)) {
    HWND types = Item(state, IDC_FILEDLG_TYPES);
    SendMessage(types, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
    IsNewSelection(types, position);
    // The pattern of the type left names DOS files, not tables: the connection's tables show whole.
    const std::string part = EditedNamePart(state);
    const bool pattern = part.find_first_of("*?;") != std::string::npos;
    SetDlgItemText(state->dialog, IDC_FILEDLG_NAME, pattern ? "*" : part.c_str());
  }
  if (position < 0) position = SelectedPosition(state);
  std::string text = ItemText(Item(state, IDC_FILEDLG_NAME));
  std::vector<char> path(text.begin(), text.end());
  path.resize(text.size() + 2, '\0');
  ParseDialogPath(state, typeIndex, data, path.data(), position, type->browseFlags);
  return 1;
}

int HandleOk(FileDialogState* state) {
  HWND ok = Item(state, IDOK);
  if (ok != nullptr && !IsWindowEnabled(ok)) return 1;
  HWND drives = Item(state, IDC_FILEDLG_DRIVES);
  HWND box = IsWindowVisible(drives) ? drives : Item(state, IDC_FILE_SERVERS);
  const LRESULT at = SendMessage(box, CB_GETCURSEL, 0, 0);
  const auto data = static_cast<DWORD>(SendMessage(box, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
  const FileTypeEntry entry = SelectedFileTypeEntry(state);
  const DatabaseType* type = EntryType(entry);
  ServerConnection* connection = ConnectionFromItemData(data);
  if (connection != nullptr) {
    const bool serves =
        entry.kind == kFileTypeAllFiles ||
        (entry.kind == kFileTypeDatabase && type != nullptr &&
         (type->usesConnection || (type->browseFlags & (kBrowseTablesForFiles | kBrowseDatabaseFiles))));
    if (!serves) return 1;
    const int typeIndex = HIWORD(data) - 1;
    std::string text = ItemText(Item(state, IDC_FILEDLG_NAME));
    std::vector<char> path(text.begin(), text.end());
    path.resize(text.size() + 2, '\0');
    const DatabaseType* connectionType = GetDatabaseType(typeIndex);
    if (!ParseDialogPath(state, typeIndex, data, path.data(), SelectedPosition(state),
                         connectionType != nullptr ? connectionType->browseFlags : 0))
      return 1;
    char name[160];
    lstrcpyn(name, text.c_str(), sizeof name);
    if (CallChkFldName(typeIndex, connection->handle, 0, name, 0, 0, 0) != 0) {
      ReportWithText(IDS_FILE_BAD_SERVER_NAME, name,
                     connectionType != nullptr ? connectionType->displayName : "");
      return 1;
    }
    state->connection = connection;
    lstrcpyn(state->ofn.lpstrFile, name, static_cast<int>(state->ofn.nMaxFile));
    SendMessage(state->dialog, FileNameOkMessage(), 0, reinterpret_cast<LPARAM>(&state->ofn));
    return 1;
  }
  if (type != nullptr && entry.kind == kFileTypeDatabase && type->browseFlags != 0) {
    if (type->browseFlags & kBrowseTablesForFiles) {
      PressButton(state, IDC_FILE_CONNECT);
    } else {
      char text[160];
      if (LoadStringChecked(IDS_FILE_SELECT_CONNECTION, text, sizeof text) > 0)
        MessageBox(state->dialog, text, nullptr, MB_OK | MB_ICONEXCLAMATION);
    }
    return 1;
  }
  return 0;
}

// The database file last marked open in a directory list, for the program's run.
int g_openDatabaseFile = -1;

// A double-click in the directory list: a database file of a type browsed as files opens (its marker
// turns to open, the one open before closes) and connects.
int HandleDirectoryDoubleClick(FileDialogState* state, HWND list) {
  HWND tables = Item(state, IDC_FILE_TABLES);
  if (IsWindowVisible(tables)) SendMessage(tables, LB_RESETCONTENT, 0, 0);
  const FileTypeEntry entry = SelectedFileTypeEntry(state);
  const DatabaseType* type = EntryType(entry);
  if (type == nullptr || entry.kind != kFileTypeDatabase || type->browseFlags != kBrowseDatabaseFiles)
    return 0;
  const LRESULT at = SendMessage(list, LB_GETCURSEL, 0, 0);
  if (at < 0) return 0;
  char name[300] = "";
  SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(name));
  const size_t length = std::strlen(name);
  if (length == 0) return 0;
  const BYTE marker = static_cast<BYTE>(name[length - 1]);
  if (marker != kClosedDatabaseMarker && marker != kOpenDatabaseMarker) return 0;
  name[length - 1] = '\0';
  std::string upper = name;
  AnsiUpper(upper.data());
  std::string extensions = GetTypeExtensionList(*type);
  AnsiUpper(extensions.data());
  if (upper.find(extensions) == std::string::npos) return 0;
  AnsiLower(name);
  std::string path = DialogCurrentDirectory();
  if (!path.empty() && path.back() != '\\') path += '\\';
  SetDlgItemText(state->dialog, IDC_FILEDLG_PATH, (path + name).c_str());
  SendMessage(list, WM_SETREDRAW, FALSE, 0);
  const LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
  if (g_openDatabaseFile >= 0 && g_openDatabaseFile < count && g_openDatabaseFile != at) {
    char before[300] = "";
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(g_openDatabaseFile), reinterpret_cast<LPARAM>(before));
    const size_t beforeLength = std::strlen(before);
    if (beforeLength > 0 && static_cast<BYTE>(before[beforeLength - 1]) == kOpenDatabaseMarker) {
      before[beforeLength - 1] = static_cast<char>(kClosedDatabaseMarker);
      SendMessage(list, LB_DELETESTRING, static_cast<WPARAM>(g_openDatabaseFile), 0);
      SendMessage(list, LB_INSERTSTRING, static_cast<WPARAM>(g_openDatabaseFile),
                  reinterpret_cast<LPARAM>(before));
    }
  }
  const std::string opened = std::string(name) + static_cast<char>(kOpenDatabaseMarker);
  SendMessage(list, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
  SendMessage(list, LB_INSERTSTRING, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(opened.c_str()));
  SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
  SetFileDialogListMark(list, static_cast<int>(at));
  g_openDatabaseFile = static_cast<int>(at);
  SendMessage(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  PressButton(state, IDC_FILE_CONNECT);
  return 1;
}

// The chosen entry of a list without its database-file marker.
std::string ChosenListName(HWND list) {
  char name[300] = "";
  const LRESULT at = SendMessage(list, LB_GETCURSEL, 0, 0);
  if (at >= 0) SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(name));
  std::string text = name;
  if (!text.empty() && (static_cast<BYTE>(text.back()) == kClosedDatabaseMarker ||
                        static_cast<BYTE>(text.back()) == kOpenDatabaseMarker))
    text.pop_back();
  return text;
}

// The connection text a driver type's connect request carries: what the user chose in the dialog,
// after the connect separator.
std::string ConnectText(FileDialogState* state, const DatabaseType& type) {
  const std::string separator = LoadText(IDS_FILE_CONNECT_SEPARATOR);
  std::string current = DialogCurrentDirectory();
  if (type.browseFlags & kBrowseDatabaseFiles) {
    if (!current.empty() && current.back() != '\\') current += '\\';
    return separator + current + ChosenListName(Item(state, IDC_FILEDLG_DIRECTORIES));
  }
  if (type.browseFlags & kBrowseServers) {
    std::string server = ItemText(Item(state, IDC_FILE_SERVERS));
    const size_t at = server.find(LoadText(IDS_FILE_USER_SEPARATOR));
    if (at != std::string::npos) server = server.substr(at + 1);
    if (type.typeCode == kServerDatabaseListCode && type.subtype == 0)
      server += separator + ChosenListName(Item(state, IDC_FILE_DATABASES));
    return server;
  }
  if (type.browseFlags & kBrowseTablesForFiles) {
    if (current.size() > 3 && current.back() == '\\') current.pop_back();
    return separator + current;
  }
  return separator + ChosenListName(Item(state, IDC_FILE_DATABASES));
}

int HandleConnect(FileDialogState* state) {
  const FileTypeEntry entry = SelectedFileTypeEntry(state);
  const DatabaseType* type = EntryType(entry);
  if (type == nullptr) return 1;
  // dBASE and Paradox connect through their network dialogs, which the engine owns.
  if (!IsDriverType(*type) &&
      (type->typeCode == kTypeDbase3 || type->typeCode == kTypeDbase4 || type->typeCode == kTypeParadox))
    return 1;
  if (type->browseFlags == 0) {
    char format[64];
    char text[80];
    if (LoadStringChecked(IDS_INTERNAL_ERROR, format, sizeof format) > 0) {
      std::snprintf(text, sizeof text, format, 0);
      MessageBox(state->dialog, text, nullptr, MB_OK | MB_ICONEXCLAMATION);
    }
    return 1;
  }
  ServerConnection request{};
  ServerConnection* start = nullptr;
  if (IsDriverType(*type)) {
    request.typeId = MAKELONG(type->typeCode, type->subtype);
    lstrcpyn(request.server, ConnectText(state, *type).c_str(), sizeof request.server);
    start = &request;
  }
  ServerConnection* connection = ConnectToServer(start, entry.index);
  if (connection == nullptr) return 1;
  GetDatabaseType(entry.index)->connection = connection;
  const bool servers = (type->browseFlags & kBrowseServers) != 0;
  HWND box = Item(state, servers ? IDC_FILE_SERVERS : IDC_FILEDLG_DRIVES);
  const LRESULT found = SendMessage(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(connection->name));
  const LRESULT item = found >= 0 ? found : AddConnectionToCombo(box, connection);
  if (item >= 0) SendMessage(box, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
  PostSelectionChange(state, servers ? IDC_FILE_SERVERS : IDC_FILEDLG_DRIVES);
  return 1;
}

// The servers box: a connection applies the database list's current name and the typed name; a
// server refills the database list (or connects, for a driver that cannot list databases).
int HandleServersBox(FileDialogState* state, HWND box, int code) {
  if (code == CBN_SELENDCANCEL) {
    IsNewSelection(box, SendMessage(box, CB_GETCURSEL, 0, 0));
    return 0;
  }
  if (code == CBN_SELCHANGE && SendMessage(box, CB_GETDROPPEDSTATE, 0, 0)) return 0;
  if (code != CBN_SELCHANGE && code != CBN_SELENDOK) return 0;
  const LRESULT at = SendMessage(box, CB_GETCURSEL, 0, 0);
  if (!IsNewSelection(box, at)) return 0;
  const auto data = static_cast<DWORD>(SendMessage(box, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
  const FileTypeEntry entry = SelectedFileTypeEntry(state);
  const DatabaseType* type = EntryType(entry);
  if (ConnectionFromItemData(data) != nullptr) {
    const std::string part = EditedNamePart(state);
    std::string text = "\\" + ChosenListName(Item(state, IDC_FILE_DATABASES)) + "\\" + part;
    std::vector<char> path(text.begin(), text.end());
    path.resize(text.size() + 2, '\0');
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    ParseDialogPath(state, HIWORD(data) - 1, data, path.data(), SelectedPosition(state),
                    type != nullptr ? type->browseFlags : 0);
    SetCursor(old);
    SetDlgItemText(state->dialog, IDC_FILEDLG_NAME, part.c_str());
    return 0;
  }
  if (type == nullptr || !(type->browseFlags & kBrowseServers)) return 0;
  if (!(type->dialogFlags & kCanListServerDatabases)) {
    PressButton(state, IDC_FILE_CONNECT);
    return 0;
  }
  HWND list = Item(state, IDC_FILE_DATABASES);
  std::vector<char> names(kNamesBufferSize, '\0');
  char server[128] = "";
  SendMessage(box, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(server));
  lstrcpyn(names.data(), server, kNamesBufferSize);
  SendMessage(list, WM_SETREDRAW, FALSE, 0);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  SetFileDialogListMark(list, -1);
  AddListItemRecord record{nullptr, list, 0, "", -1, entry.index, nullptr};
  if (CallGetSpecialCategories(entry.index, 0, names.data(), kNamesBufferSize) == 0)
    AddListedNames(names.data(), &record);
  SendMessage(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  return 0;
}

// A double-click in the database list: a group in brackets opens a level deeper, another entry
// connects; without the driver's own database listing the entry's category is applied.
int HandleDatabaseList(FileDialogState* state, HWND list, int code) {
  if (code != LBN_DBLCLK) return 0;
  const FileTypeEntry entry = SelectedFileTypeEntry(state);
  const DatabaseType* type = EntryType(entry);
  if (type == nullptr || entry.kind != kFileTypeDatabase || !type->usesConnection) return 0;
  const std::string chosen = ChosenListName(list);
  if (type->dialogFlags & kCanListServerDatabases) {
    SetFileDialogListMark(list, static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0)));
    if (chosen.size() > 2 && chosen.front() == '[' && chosen.back() == ']') {
      std::vector<char> names(kNamesBufferSize, '\0');
      const std::string request = ItemText(Item(state, IDC_FILE_SERVERS)) + '\0' + chosen;
      std::memcpy(names.data(), request.data(),
                  request.size() < names.size() ? request.size() : names.size() - 1);
      SendMessage(list, WM_SETREDRAW, FALSE, 0);
      SendMessage(list, LB_RESETCONTENT, 0, 0);
      AddListItemRecord record{nullptr, list, 0, "", -1, entry.index, nullptr};
      if (CallOpenSpecialCategory(entry.index, 0, names.data(), kNamesBufferSize) == 0)
        AddListedNames(names.data(), &record);
      SendMessage(list, WM_SETREDRAW, TRUE, 0);
      InvalidateRect(list, nullptr, TRUE);
    } else {
      InvalidateRect(list, nullptr, TRUE);
      PressButton(state, IDC_FILE_CONNECT);
    }
    return 1;
  }
  ServerConnection* connection = type->connection;
  char category[kCategorySize];
  std::snprintf(category, sizeof category, "\\%s", chosen.c_str());
  if (connection != nullptr)
    CallCategoryShortToLong(entry.index, connection->handle, category, sizeof category);
  std::string text = std::string(category) + "\\" + EditedNamePart(state);
  std::vector<char> path(text.begin(), text.end());
  path.resize(text.size() + 2, '\0');
  ParseDialogPath(state, entry.index, ConnectionItemData(connection), path.data(), SelectedPosition(state),
                  type->browseFlags);
  return 1;
}

}  // namespace

int HandleFileDialogCommand(FileDialogState* state, int id, HWND control, int code) {
  if (state == nullptr) return 0;
  switch (id) {
    case IDC_FILEDLG_TYPES:
      return HandleTypeBox(state, control != nullptr ? control : Item(state, id), code);
    case IDC_FILEDLG_DRIVES:
      return HandleDriveBox(state, control != nullptr ? control : Item(state, id), code);
    case IDC_FILEDLG_NAME:
      if (code == EN_CHANGE) EnableWindow(Item(state, IDOK), GetWindowTextLength(control) > 0);
      return 0;
    case IDC_FILE_PASSWORD:
      if (code == EN_CHANGE) CheckDlgButton(state->dialog, IDC_FILE_SET_PASSWORD, BST_CHECKED);
      return 0;
    case IDOK:
      return HandleOk(state);
    case IDCANCEL:
      if (state->text.fixed.fields != nullptr) {
        LocalFree(state->text.fixed.fields);
        state->text.fixed.fields = nullptr;
      }
      TrimConnectionList(kTrimKeptConnections);
      return 0;
    case IDC_FILE_CONNECT:
      return code == BN_CLICKED ? HandleConnect(state) : 0;
    case IDC_FILE_SETUP: {
      const DatabaseType* type = EntryType(SelectedFileTypeEntry(state));
      if (code == BN_CLICKED && type != nullptr && IsDriverType(*type)) {
        CallConfigure(SelectedFileTypeEntry(state).index, state->dialog);
        InvalidateRect(Item(state, IDC_FILE_SERVERS), nullptr, TRUE);
      }
      return 1;
    }
    case IDC_FILE_TABLES:
      if (code == LBN_DBLCLK) PressButton(state, IDOK);
      return 0;
    case IDC_FILE_SERVERS:
      return HandleServersBox(state, control != nullptr ? control : Item(state, id), code);
    case IDC_FILE_DATABASES:
      return HandleDatabaseList(state, control != nullptr ? control : Item(state, id), code);
    case IDC_FILEDLG_DIRECTORIES:
      return code == LBN_DBLCLK ? HandleDirectoryDoubleClick(state, control) : 0;
    case IDC_FILEDLG_FILES:
      if (code == LBN_SELCHANGE) {
        char name[300] = "";
        const LRESULT at = SendMessage(control, LB_GETCURSEL, 0, 0);
        if (at >= 0)
          SendMessage(control, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(name));
        ShowFileInformation(state, name);
      }
      return 0;
    default:
      return 0;
  }
}

// ---- Drawing ----

int MeasureFileDialogItem(HWND dialog, MEASUREITEMSTRUCT* item) {
  if (item == nullptr) return 0;
  switch (item->CtlID) {
    case IDC_FILE_DATABASES:
    case IDC_FILEDLG_DIRECTORIES:
    case IDC_FILE_TABLES:
    case IDC_FILE_SERVERS:
    case IDC_FILEDLG_TYPES:
    case IDC_FILEDLG_DRIVES:
      break;
    default:
      return 0;
  }
  HWND control = GetDlgItem(dialog, static_cast<int>(item->CtlID));
  HDC dc = GetDC(control != nullptr ? control : dialog);
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  ReleaseDC(control != nullptr ? control : dialog, dc);
  const int height = static_cast<int>(metrics.tmHeight - metrics.tmInternalLeading);
  item->itemHeight = static_cast<UINT>(height < kMinimumItemHeight ? kMinimumItemHeight : height);
  return 1;
}

namespace {

constexpr COLORREF kDiskIconTransparent = RGB(255, 255, 255);
constexpr COLORREF kDatabaseIconTransparent = RGB(248, 0, 248);
constexpr int kIconSize = 16;

// A bitmap resource of the module by name or number (a .bmp file's header skipped).
HBITMAP LoadBitmapResource(HINSTANCE module, LPCSTR name) {
  HRSRC found = FindResource(module, name, RT_BITMAP);
  const auto* bytes =
      found != nullptr ? static_cast<const BYTE*>(LockResource(LoadResource(module, found))) : nullptr;
  if (bytes == nullptr) return nullptr;
  DWORD size = SizeofResource(module, found);
  constexpr DWORD kFileHeader = 14;
  if (size >= kFileHeader && bytes[0] == 'B' && bytes[1] == 'M') {
    bytes += kFileHeader;
    size -= kFileHeader;
  }
  return CreateBitmapFromPackedDIB(bytes, size);
}

void DrawBitmapAt(HDC dc, LPCSTR name, int x, int y, COLORREF transparent) {
  HBITMAP bitmap = LoadBitmapResource(GetModuleHandle(nullptr), name);
  if (bitmap == nullptr) return;
  DrawTransparentBitmap(dc, bitmap, x, y, transparent);
  DeleteObject(bitmap);
}

// One 16 by 16 cell of the common dialog's folder pictures.
void DrawFolderCell(HDC dc, int cell, int x, int y) {
  HBITMAP strip = LoadBitmapResource(GetModuleHandle(COMMDLG_MODULE), MAKEINTRESOURCE(IDB_FILEDLG_PICTURES));
  if (strip == nullptr) return;
  HDC source = CreateCompatibleDC(dc);
  HDC target = CreateCompatibleDC(dc);
  HBITMAP picture = CreateCompatibleBitmap(dc, kIconSize, kIconSize);
  HGDIOBJ oldSource = SelectObject(source, strip);
  HGDIOBJ oldTarget = SelectObject(target, picture);
  BitBlt(target, 0, 0, kIconSize, kIconSize, source, cell, 0, SRCCOPY);
  SelectObject(target, oldTarget);
  SelectObject(source, oldSource);
  DeleteDC(target);
  DeleteDC(source);
  DrawTransparentBitmap(dc, picture, x, y, FILEDLG_TRANSPARENT);
  DeleteObject(picture);
  DeleteObject(strip);
}

// The indent of a database file in the directory list: a level for each folder of the current one.
int DatabaseFileIndent() {
  const std::string current = DialogCurrentDirectory();
  int indent = 0;
  for (LPCSTR p = current.c_str(); *p != '\0'; p = AnsiNext(p))
    if (*p == '\\') indent += 4;
  if (current.size() > 1 && current[1] == ':') indent += 4;
  return indent;
}

}  // namespace

int DrawFileDialogItem(FileDialogState* state, int id, const DRAWITEMSTRUCT* item) {
  if (state == nullptr || item == nullptr || item->itemID == static_cast<UINT>(-1)) return 0;
  const bool box = id == IDC_FILE_SERVERS || id == IDC_FILEDLG_DRIVES;
  if (!box && id != IDC_FILEDLG_DIRECTORIES && id != IDC_FILE_DATABASES && id != IDC_FILE_TABLES) return 0;
  const bool connectionItem = id == IDC_FILEDLG_DRIVES && HIWORD(item->itemData) != 0;
  if (id == IDC_FILEDLG_DRIVES && !connectionItem) return 0;
  char text[300] = "";
  SendMessage(item->hwndItem, box ? CB_GETLBTEXT : LB_GETTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
  const size_t length = std::strlen(text);
  const BYTE marker = length > 0 ? static_cast<BYTE>(text[length - 1]) : 0;
  const bool databaseFile = marker == kClosedDatabaseMarker || marker == kOpenDatabaseMarker;
  if (id == IDC_FILEDLG_DIRECTORIES && !databaseFile) return 0;
  if (databaseFile) {
    text[length - 1] = '\0';
    AnsiLower(text);
  }
  const bool selected = (item->itemState & ODS_SELECTED) != 0 && id != IDC_FILE_TABLES;
  HDC dc = item->hDC;
  SetBkColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  ExtTextOut(dc, 0, 0, ETO_OPAQUE, &item->rcItem, "", 0, nullptr);
  const int top = item->rcItem.top;
  const int iconTop = top + (item->rcItem.bottom - top - kIconSize) / 2;
  int x = item->rcItem.left + 2;
  if (connectionItem) {
    DrawBitmapAt(dc, "diskicon", item->rcItem.left + 3, iconTop, kDiskIconTransparent);
    x = item->rcItem.left + 3 + kIconSize + 3;
  } else if (databaseFile) {
    const int left = item->rcItem.left + (id == IDC_FILEDLG_DIRECTORIES ? DatabaseFileIndent() : 0);
    DrawBitmapAt(dc, marker == kOpenDatabaseMarker ? "dbopen" : "dbclose", left, iconTop,
                 kDatabaseIconTransparent);
    x = left + kIconSize + 4;
  } else if (id == IDC_FILE_DATABASES) {
    const bool current = static_cast<int>(item->itemID) == GetFileDialogListMark(item->hwndItem);
    DrawFolderCell(dc, current ? FILEDLG_CELL_OPEN : FILEDLG_CELL_CLOSED, item->rcItem.left + 3, iconTop);
    x = item->rcItem.left + 19;
  }
  RECT clip = item->rcItem;
  ExtTextOut(dc, x, top, ETO_CLIPPED, &clip, text, static_cast<UINT>(std::strlen(text)), nullptr);
  return 1;
}
