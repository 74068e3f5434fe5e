#include "winmgr/commands/openfiles.h"

#include <strings.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/documents.h"
#include "datamgr/documents/recentdocuments.h"
#include "datamgr/engine/dbtypes.h"
#include "kernel.h"
#include "shell.h"
#include "user.h"
#include "utils/message.h"
#include "utils/settings.h"
#include "utils/texttags.h"
#include "winmgr/commands/openfiles_ids.h"
#include "winmgr/menus/defaultmenus.h"
#include "winmgr/menus/statusbar.h"
#include "winmgr/ole/oleregistration.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/commandline.h"
#include "winmgr/program/menu_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/program/starttrace.h"
#include "winmgr/views/viewwindow.h"

namespace {

constexpr DWORD kOpenDocumentType = 0x40000;
constexpr DWORD kFrameOpenOptions = 0xA0000003;
// The document's own extensions, one extra file type beside the database types.
constexpr char kDocumentExtensions[] = "VLQ;VLT;VEW";

HKEY g_registration = nullptr;
bool g_registrationOpen = false;

std::string LoadText(UINT id) {
  char text[256];
  return LoadStringChecked(id, text, sizeof text) > 0 ? std::string(text) : std::string();
}

// The text after the last full stop of the file-name part, or null.
LPCSTR FindExtension(LPCSTR name) {
  LPCSTR part = name;
  for (LPCSTR p = name; *p; ++p)
    if (*p == '\\' || *p == ':' || *p == '/') part = p + 1;
  LPCSTR dot = std::strrchr(part, '.');
  return dot ? dot + 1 : nullptr;
}

bool ListHoldsExtension(LPCSTR list, LPCSTR extension) {
  if (!list) return false;
  std::string entries = list;
  for (std::size_t at = 0; at <= entries.size();) {
    std::size_t end = entries.find(';', at);
    if (end == std::string::npos) end = entries.size();
    if (strcasecmp(entries.substr(at, end - at).c_str(), extension) == 0) return true;
    at = end + 1;
  }
  return false;
}

// The program file as the shell's commands name it.
std::string ProgramFilePath() {
  char target[1024];
  ssize_t n = readlink("/proc/self/exe", target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string("velquist");
}

std::string RecentEntry(int n) {
  char path[260];
  ReadIniString(IDS_KEY_RECENT_FILE1 + n - 1, "", path, sizeof path);
  return path;
}

// A type whose tables a server holds: its names are no file names.
bool IsServerType(SHORT type) {
  return type > 0 && type <= GetDatabaseTypeCount() && GetDatabaseTypeTable()[type - 1].browseFlags != 0;
}

}  // namespace

SHORT ResolveFileType(LPCSTR name, int typeCount, const DatabaseType* types, const LPCSTR* extraTypes,
                      WORD kindMask) {
  if (!name) return 0;
  LPCSTR extension = FindExtension(name);
  if (!extension) return 0;
  for (int i = typeCount; i >= 1; --i) {
    const DatabaseType& type = types[i - 1];
    if ((type.entryKind & kindMask) && ListHoldsExtension(GetTypeExtensionList(type), extension))
      return static_cast<SHORT>(i);
  }
  for (int k = 0; extraTypes && extraTypes[k]; ++k)
    if (ListHoldsExtension(extraTypes[k], extension)) return static_cast<SHORT>(-(k + 1));
  return 0;
}

namespace {

// Opens the request's file (the Open dialog when it names none) into a view window: 1 when opened.
LRESULT OpenRequestedDocument(OpenRequest* request) {
  HWND window = OpenDocumentFile(1, 1, kFrameOpenOptions, request, nullptr);
  if (!window) return 0;
  LRESULT opened = 1;
  // A document goes on the recent files; a database file's document stands as opened, an import
  // file's is converted into a new one.
  if (request->typeIndex < 0)
    AddRecentDocument(request->fileName);
  else if (!SetUpDatabaseDocument(nullptr, window, 0))
    opened = 0;
  UserControl = 1;
  return opened;
}

// kOpenFileMessage after its trace: 1 when a document window was opened.
LRESULT OpenNamedFile(WPARAM flags, LPCSTR name) {
  if (!name) return 0;
  // While a modal dialog runs, a second instance's request is dropped.
  if ((flags & kOpenFromSecondInstance) && MainFrameWindow && !IsWindowEnabled(MainFrameWindow) &&
      CurrentViewWindow && !IsCurrentViewRunningMacro())
    return 0;
  if (std::strstr(name, "-Automation") || std::strstr(name, "-Embedding")) return 0;

  const LPCSTR extra[] = {kDocumentExtensions, nullptr};
  const SHORT type = ResolveFileType(name, GetDatabaseTypeCount(), GetDatabaseTypeTable(), extra, 3);
  if (type == 0) {
    if (!(flags & kOpenDroppedFile)) {
      LPCSTR extension = FindExtension(name);
      ShowMessage(IDS_NO_TYPE_FOR_EXTENSION, 0x30, extension ? extension : "");
    }
    return 0;
  }

  // A file reached by any road is known by its full name as the file dialogs show it, so the messages,
  // the document and the recent files all speak of it alike; a server table's name is no file name.
  std::string full = name;
  if (!IsServerType(type)) GetFullDosName(name, &full);
  name = full.c_str();
  OpenRequest request{};
  const int result =
      ResolveAndOpenFile(name, type, nullptr, nullptr, &request, type < 0 ? kOpenDocumentType : 0);
  if (result == kFileNotFound) {
    ShowMessage(IDS_FILE_NOT_FOUND, 0x30, name);
    return 0;
  }
  if (result == kTableWithoutKey && MakeKeyedCopyOfTable(&request) != 0) return 0;
  if (result == kOpenReported) return 0;
  if (result == kOpenedFile && type < 0 && FindViewWindowOfSameFile(request.fileName)) {
    ShowMessage(IDS_ALREADY_USING, 0x10, request.fileName);
    CloseTableFile(&request);
    return 0;
  }

  HWND frame = MainFrameWindow;
  if (frame && IsIconic(frame) && !(flags & kOpenNoRestore)) ShowWindow(frame, SW_RESTORE);
  ReleaseCurrentView();
  if (frame) EnableWindow(frame, FALSE);
  const LRESULT opened = OpenRequestedDocument(&request);
  if (frame) EnableWindow(frame, TRUE);
  if (ActiveViewWindow) SetFocus(ActiveViewWindow);
  return opened;
}

}  // namespace

LRESULT OpenFileByName(UINT message, WPARAM flags, LPCSTR name) {
  TraceStartupLine(std::to_string(message) + " " + std::to_string(flags) + " " + (name ? name : ""));
  if (message != kPrintFileMessage) return OpenNamedFile(flags, name);
  // Printing opens the file as kOpenFileMessage does, prints the view and then ends the program (its own
  // command line) or closes the view (a second instance's request).
  if (OpenNamedFile(flags, name) && MainFrameWindow) {
    // Posted: the window shows its first view once the messages of its opening have run. The print
    // posts the close or the end when its job is over.
    PostMessage(MainFrameWindow, WM_COMMAND, IDM_PRINT_NO_DIALOG, (flags & 1) ? IDM_CLOSE : IDM_EXIT);
  }
  return 0;
}

LRESULT OpenChosenDocument() {
  ReleaseCurrentView();
  OpenRequest request{};
  return OpenRequestedDocument(&request);
}

LRESULT OpenRecentFile(UINT command) {
  const int n = static_cast<int>(command - IDM_FIRST_RECENT_FILE) + 1;
  if (n < 1 || n > kRecentFileCount) return 0;
  const std::string path = RecentEntry(n);
  if (path.empty()) return 0;
  if (HWND view = FindViewWindowOfFile(path.c_str())) {
    if (MDIClientWindow) SendMessage(MDIClientWindow, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(view), 0);
    if (IsIconic(view)) ShowWindow(view, SW_RESTORE);
    AddRecentDocument(path.c_str());
    return 0;
  }
  return MainFrameWindow
             ? SendMessage(MainFrameWindow, kOpenFileMessage, 0, reinterpret_cast<LPARAM>(path.c_str()))
             : OpenFileByName(kOpenFileMessage, 0, path.c_str());
}

BOOL RegisterDocumentFileType() {
  const std::string className = LoadText(IDS_DOCUMENT_CLASS_KEY);
  const std::string module = ProgramFilePath();
  // The server classes are written also where the document type was registered before them.
  const BOOL classes = RegisterOleServerClasses(module);
  char value[256];
  LONG size = sizeof value;
  if (RegQueryValue(HKEY_CLASSES_ROOT, className.c_str(), value, &size) == ERROR_SUCCESS) return classes;
  const std::string print = module + LoadText(IDS_PRINT_COMMAND_SUFFIX);
  const std::string open = module + LoadText(IDS_OPEN_COMMAND_SUFFIX);
  const std::string description = LoadText(IDS_DOCUMENT_CLASS_NAME);
  const std::string extension = LoadText(IDS_DOCUMENT_EXTENSION);
  const std::string printKey = className + "\\" + LoadText(IDS_PRINT_COMMAND_KEY);
  const std::string openKey = className + "\\" + LoadText(IDS_OPEN_COMMAND_KEY);
  bool ok = RegSetValue(HKEY_CLASSES_ROOT, extension.c_str(), REG_SZ, className.c_str(), 0) == ERROR_SUCCESS;
  ok = RegSetValue(HKEY_CLASSES_ROOT, className.c_str(), REG_SZ, description.c_str(), 0) == ERROR_SUCCESS &&
       ok;
  ok = RegSetValue(HKEY_CLASSES_ROOT, printKey.c_str(), REG_SZ, print.c_str(), 0) == ERROR_SUCCESS && ok;
  ok = RegSetValue(HKEY_CLASSES_ROOT, openKey.c_str(), REG_SZ, open.c_str(), 0) == ERROR_SUCCESS && ok;
  return ok && classes ? 1 : 0;
}

void OpenRegistrationDatabase() {
  g_registrationOpen = RegOpenKey(HKEY_CLASSES_ROOT, nullptr, &g_registration) == ERROR_SUCCESS;
}

void CloseRegistrationDatabase() {
  if (g_registrationOpen) RegCloseKey(g_registration);
  g_registrationOpen = false;
  g_registration = nullptr;
}

void RunStartupWork() {
  LoadAcceleratorTable(ProgramInstance);
  LoadTextTagWords();
  bool print = false;
  const std::vector<std::string> files = GetCommandLineFiles(&print);
  if (files.empty()) {
    if (MainFrameWindow) {
      EnableWindow(MainFrameWindow, TRUE);
      PostMessage(MainFrameWindow, WM_COMMAND, IDM_STARTUP_DIALOG, 0);
    }
    return;
  }
  for (const std::string& file : files) {
    const UINT message = print ? kPrintFileMessage : kOpenFileMessage;
    if (MainFrameWindow)
      SendMessage(MainFrameWindow, message, 0, reinterpret_cast<LPARAM>(file.c_str()));
    else
      OpenFileByName(message, 0, file.c_str());
  }
  if (MainFrameWindow) EnableWindow(MainFrameWindow, TRUE);
}
