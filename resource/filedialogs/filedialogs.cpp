/*
 * Builds the type filter of the program's file dialogs, runs the Open dialog and answers the
 * messages of the Open, Save, Save As, Add Index and Export dialogs. A FileDialogState carries the
 * data: a runner passes it in lCustData, InitFileDialog attaches it to the dialog as a window
 * property, and the hooks look it up there until ReleaseFileDialog detaches it. The filter text
 * and the FileTypeEntry block are built side by side, so a position in the type box also finds the
 * type behind it. SharedHook does the common work, while the Save As, Add Index and Export
 * procedures take some messages themselves and forward the rest to a hook kept in the dialog's
 * properties.
 */
#include "resource/filedialogs/filedialogs.h"

#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/documents.h"
#include "datamgr/documents/documents_ids.h"
#include "datamgr/engine/connections.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "kernel.h"
#include "resource/filedialogs/exportdata.h"
#include "resource/filedialogs/filedialogcheck.h"
#include "resource/filedialogs/filedialoglists.h"
#include "resource/filedialogs/filedialogs_ids.h"
#include "resource/framework/dlgprocs.h"
#include "resource/framework/listhelpers.h"
#include "resource/framework/modalrunners.h"
#include "resource/framework/pointerprops.h"
#include "user.h"
#include "utils/filenames.h"
#include "utils/message.h"
#include "utils/propatoms.h"
#include "utils/textsearch.h"

namespace {

constexpr UINT kFilterBlockSize = 256;
constexpr DWORD kFileBufferSize = 256;
constexpr int kPasswordLimit = 16;
constexpr int kNameLimit = 144;
constexpr int kServerLimit = 18;
// The document password is never shown: a set password shows as this placeholder.
constexpr char kPasswordPlaceholder[] = "        ";

// An empty result stands for a failed load. RunOpenDialog relies on this when it refuses to open a
// dialog whose title is missing.
std::string LoadText(UINT id) {
  char text[256];
  return LoadStringChecked(id, text, sizeof text) > 0 ? std::string(text) : std::string();
}

bool IsQueryType(const DatabaseType& type) {
  return type.typeCode == kTypeQuery && type.subtype == 0;
}

// Copies the bytes into the block, growing it; false when it cannot grow.
bool FillLocalBlock(HLOCAL* block, const void* bytes, size_t size) {
  // At least one byte is asked for, because a moveable block of size zero has no memory to lock.
  // An empty entry list thus leaves a block too small for one entry, which readers count as none.
  const UINT wanted = static_cast<UINT>(size > 0 ? size : 1);
  if (*block == nullptr || LocalSize(*block) < wanted) {
    // The handle is replaced after success only. When LocalReAlloc fails, the old block still
    // exists and *block still names it, so the caller can free it.
    HLOCAL grown = *block != nullptr ? LocalReAlloc(*block, wanted, LMEM_MOVEABLE | LMEM_ZEROINIT)
                                     : LocalAlloc(LHND, wanted);
    if (grown == nullptr) return false;
    *block = grown;
  }
  auto* target = static_cast<BYTE*>(LocalLock(*block));
  if (target == nullptr) return false;
  if (size > 0) std::memcpy(target, bytes, size);
  LocalUnlock(*block);
  return true;
}

// Clears the handle as well, so cleanup paths may call this for a block that was not allocated or
// is already freed.
void FreeLocalBlock(HLOCAL* block) {
  if (*block != nullptr) LocalFree(*block);
  *block = nullptr;
}

// Whether a database type takes part in a dialog of these purposes and options.
bool OffersType(int index, const DatabaseType& type, WORD purposes, WORD options, int preselected) {
  // Both values are bit sets, and one shared bit is enough. A type with entryKind 6 is offered for
  // purposes 2 but not for purposes 1.
  if ((type.entryKind & purposes) == 0) return false;
  const bool newOrDelete = (options & (kOptionNewFile | kOptionDeleteFile)) != 0;
  if (IsQueryType(type)) {
    if (index == preselected) return false;
    if (newOrDelete && (options & (kOptionQueryForNew | kOptionQueryForDelete)) == 0) return false;
  }
  // Opening an existing file needs no more than the tests above. The checks below concern types
  // whose files are to be created or deleted.
  if (!newOrDelete) return true;
  if (type.notForNewFiles != 0) return false;
  // The driver must export the entry that does the work, otherwise the user could choose a type
  // whose table cannot be created or deleted.
  if ((options & kOptionNewFile) && !DriverHasEntry(index, kEntryCreateTable)) return false;
  if ((options & kOptionDeleteFile) && !DriverHasEntry(index, kEntryDeleteTable)) return false;
  return true;
}

// The entries point into the two strings below, so array and strings live for the whole program
// and the table can be handed out without an owner.
DocumentTypeEntry g_velquistTypes[2];
std::string g_velquistTypeName;
std::string g_velquistFilter;

}  // namespace

// Returns the one-based filter index to select first, or -1 after freeing both blocks and telling
// the user. The blocks may be grown and so get new handles, which is why they are passed by
// address and must not be locked during the call.
int BuildFileTypeFilter(DWORD purposesOptions, const DocumentTypeEntry* documentTypes, HLOCAL* filter,
                        HLOCAL* fileTypes, int preselectedType) {
  const WORD purposes = LOWORD(purposesOptions);
  const WORD options = HIWORD(purposesOptions);
  std::string text;
  std::vector<FileTypeEntry> entries;
  if (options & kOptionAllFiles) {
    text += LoadText(IDS_FILE_ALL_FILES);
    entries.push_back({kFileTypeAllFiles, 0});
  }
  // The table ends at the first entry with a null filter. Text and entry are added together here
  // and in the loop below; adding one without the other would shift the types behind the later
  // filter positions.
  for (WORD k = 0; documentTypes != nullptr && documentTypes[k].filter != nullptr; ++k) {
    text += documentTypes[k].filter;
    entries.push_back({kFileTypeDocument, k});
  }
  // With "All Files" in first place the default is the second filter, so that a real type is
  // selected at the start.
  const int firstAfterAll = (options & kOptionAllFiles) ? 2 : 1;
  int preselectedAt = -1;
  int dbase4At = -1;
  const WORD count = GetDatabaseTypeCount();
  for (WORD i = 0; i < count; ++i) {
    const DatabaseType* type = GetDatabaseType(i);
    if (type == nullptr || !OffersType(i, *type, purposes, options, preselectedType)) continue;
    if (documentTypes == nullptr) {
      if (i == preselectedType) preselectedAt = static_cast<int>(entries.size());
      if (dbase4At < 0 && type->typeCode == kTypeDbase4 && type->subtype == 0)
        dbase4At = static_cast<int>(entries.size());
    }
    text += type->filter;
    entries.push_back({IsQueryType(*type) ? kFileTypeQuery : kFileTypeDatabase, i});
  }
  int first = firstAfterAll;
  if (documentTypes == nullptr) {
    // The preselected type wins, then the first kTypeDbase4 type of subtype 0, then the first
    // entry after "All Files". Entries count from 0 and filter indexes from 1, so a preselected
    // type at entry 2 gives 3.
    if (preselectedAt >= 0)
      first = preselectedAt + 1;
    else if (dbase4At >= 0)
      first = dbase4At + 1;
  }
  // The common dialog takes NUL-separated texts: every "|" (the text's last character) becomes one,
  // and a last NUL ends the list.
  if (!text.empty()) {
    // The separator is read from the end of the text, so each filter string has to end with the
    // same character that divides its parts.
    const char separator = text.back();
    for (char& c : text)
      if (c == separator) c = '\0';
  }
  // For example "Text|*.txt|" has become "Text", NUL, "*.txt", NUL, and this adds the second NUL
  // in a row that marks the end of the list. An empty text becomes a single NUL.
  text.push_back('\0');
  if (!FillLocalBlock(filter, text.data(), text.size()) ||
      !FillLocalBlock(fileTypes, entries.data(), entries.size() * sizeof(FileTypeEntry))) {
    FreeLocalBlock(filter);
    FreeLocalBlock(fileTypes);
    ShowMemoryMessage(kMemoryMessageFailed);
    return -1;
  }
  return first;
}

// Returns a zero-based position, or -1 when the pair is absent or the block cannot be read. Add
// one before using it as nFilterIndex.
int FindFileTypeEntry(WORD kind, WORD index, HLOCAL fileTypes) {
  if (fileTypes == nullptr) return -1;
  const auto* entries = static_cast<const FileTypeEntry*>(LocalLock(fileTypes));
  if (entries == nullptr) return -1;
  // The number of entries is not stored but derived from the block's size, which RunOpenDialog
  // starts at one entry and FillLocalBlock grows to fit the list.
  const int count = static_cast<int>(LocalSize(fileTypes) / sizeof(FileTypeEntry));
  int found = -1;
  for (int i = 0; i < count && found < 0; ++i)
    if (entries[i].kind == kind && entries[i].index == index) found = i;
  LocalUnlock(fileTypes);
  return found;
}

// Looks up a zero-based position. A missing block, a negative position or one past the end gives
// kind 0 and index 0, so callers can pass on a combo box result without testing it.
FileTypeEntry GetFileTypeEntry(HLOCAL fileTypes, int position) {
  FileTypeEntry entry{0, 0};
  if (fileTypes == nullptr || position < 0) return entry;
  const auto* entries = static_cast<const FileTypeEntry*>(LocalLock(fileTypes));
  if (entries == nullptr) return entry;
  // The cast relies on the test for negative positions above; -1 would otherwise turn into a huge
  // number.
  if (static_cast<size_t>(position) < LocalSize(fileTypes) / sizeof(FileTypeEntry)) entry = entries[position];
  LocalUnlock(fileTypes);
  return entry;
}

namespace {

// A mask of the bits 0x0001, 0x0004 and 0x0008, of which one set bit is enough. It includes
// kBrowseServersOnly, so types with that flag drop extensions too.
constexpr WORD kBrowseDropsExtension = 0x000D;
constexpr WORD kBrowseServersOnly = 0x0001;

// The extension list of the entry at the position (null for "All Files").
LPCSTR EntryExtensions(const FileTypeEntry& entry, const DocumentTypeEntry* documentTypes) {
  // The index is used without a range check, so documentTypes must be the table from which the
  // filter was built.
  if (entry.kind == kFileTypeDocument)
    return documentTypes != nullptr ? documentTypes[entry.index].extensions : nullptr;
  const DatabaseType* type = entry.kind == kFileTypeDatabase || entry.kind == kFileTypeQuery
                                 ? GetDatabaseType(entry.index)
                                 : nullptr;
  return type != nullptr ? GetTypeExtensionList(*type) : nullptr;
}

}  // namespace

// Makes the extension fit the type at the position, changing the name in place. A name without a
// dot in its last part, or with an extension from the type's list, stays as it is. With the list
// "VLQ;VLT;VEW", "plan.vlt" is kept and "plan.txt" becomes "plan.VLQ". The buffer needs room for
// the list's first extension.
void CompleteTypeExtension(LPSTR name, int position, HLOCAL fileTypes,
                           const DocumentTypeEntry* documentTypes) {
  LPSTR dot = FindCharInText(FileNameAfterSeparators(name), '.');
  if (dot == nullptr) return;
  const FileTypeEntry entry = GetFileTypeEntry(fileTypes, position);
  LPCSTR list = EntryExtensions(entry, documentTypes);
  for (LPCSTR item = list; item != nullptr && *item != '\0';) {
    // Compares three characters without regard to case. A match with a later item in the list also
    // ends the search, so a valid second or third extension is not replaced by the first.
    if (strncasecmp(item, dot + 1, 3) == 0) return;
    LPCSTR end = FindCharInText(item, ';');
    item = end != nullptr ? end + 1 : nullptr;
  }
  // This entry has no extension list, so the loop above was skipped and whatever followed the dot
  // becomes "*".
  if (entry.kind == kFileTypeAllFiles) {
    std::strcpy(dot + 1, "*");
    return;
  }
  const DatabaseType* type = entry.kind == kFileTypeDatabase ? GetDatabaseType(entry.index) : nullptr;
  // These types take a name without an extension, so it is cut at the dot: "orders.*" becomes
  // "orders".
  if (type != nullptr && (type->browseFlags & kBrowseDropsExtension)) {
    *dot = '\0';
    return;
  }
  if (list == nullptr) return;
  LPCSTR end = FindCharInText(list, ';');
  // For "VLQ;VLT;VEW" the length is 3, so three letters are copied to dot[1] through dot[3] and
  // the terminator goes to dot[4].
  const size_t length = end != nullptr ? static_cast<size_t>(end - list) : std::strlen(list);
  std::memcpy(dot + 1, list, length);
  dot[1 + length] = '\0';
}

void AddExtensionForType(LPSTR name, int position, HLOCAL fileTypes, const DocumentTypeEntry* documentTypes) {
  const FileTypeEntry entry = GetFileTypeEntry(fileTypes, position);
  const DatabaseType* type = entry.kind == kFileTypeDatabase ? GetDatabaseType(entry.index) : nullptr;
  // Such names are left alone even when they contain a dot. CompleteTypeExtension would cut them
  // there if the part after it were not in the type's list.
  if (type != nullptr && (type->browseFlags & kBrowseServersOnly)) return;
  // The ".*" gives CompleteTypeExtension a dot to work on. "report" becomes "report.*" and then
  // "report.VLQ" for the document type, stays "report.*" for "All Files", or returns to "report"
  // for a type that drops extensions. The buffer must have room for the two added characters.
  if (FindCharInText(FileNameAfterSeparators(name), '.') == nullptr) std::strcat(name, ".*");
  CompleteTypeExtension(name, position, fileTypes, documentTypes);
}

// Each call reloads the texts and rewrites the shared table. Text pointers copied out of it
// earlier may no longer be valid after another call.
const DocumentTypeEntry* GetVelquistDocumentTypes() {
  g_velquistTypeName = LoadText(IDS_DOCUMENT_TYPE_DESCRIPTION);
  g_velquistFilter = LoadText(IDS_FILE_VELQUIST_FILTER);
  g_velquistTypes[0] = {"VLQ;VLT;VEW", g_velquistTypeName.c_str(), 1, g_velquistFilter.c_str()};
  // The null filter in this entry is what stops the loop in BuildFileTypeFilter.
  g_velquistTypes[1] = {nullptr, nullptr, 0, nullptr};
  return g_velquistTypes;
}

// Gives null before InitFileDialog has set the property and after ReleaseFileDialog has removed
// it; the hooks use that to ignore messages outside this span.
FileDialogState* GetFileDialogState(HWND dialog) {
  LPCSTR prop = PropertyAtomName(kWindowDatumAtom);
  return prop != nullptr && dialog != nullptr ? static_cast<FileDialogState*>(GetProp(dialog, prop))
                                              : nullptr;
}

// The type box lists the filters in the order of the entries, so its zero-based selection is a
// position in fileTypes. Without a selection CB_GETCURSEL gives -1, which leads to the zero entry.
FileTypeEntry SelectedFileTypeEntry(FileDialogState* state) {
  if (state == nullptr || state->dialog == nullptr) return FileTypeEntry{0, 0};
  const LRESULT at = SendDlgItemMessage(state->dialog, IDC_FILEDLG_TYPES, CB_GETCURSEL, 0, 0);
  return GetFileTypeEntry(state->fileTypes, static_cast<int>(at));
}

// The number is registered at the first call and kept. Registration gives 0 on failure, and 0 is
// also the value of WM_NULL, so the hooks test msg for nonzero before comparing.
UINT FileNameOkMessage() {
  static const UINT message = RegisterWindowMessage(FILEOKSTRING);
  return message;
}

UINT ShareViolationMessage() {
  static const UINT message = RegisterWindowMessage(SHAREVISTRING);
  return message;
}

// ---- The Open dialog ----

int RunOpenDialog(int /*typeCount*/, DatabaseType* types, DWORD purposesOptions, OpenRequest* request,
                  ServerConnection** connection, TextFormatOptions* textOptions) {
  const WORD options = HIWORD(purposesOptions);
  // The state lives on this stack frame. That is enough because GetOpenFileName returns after the
  // dialog has closed, and the hook drops its pointer at WM_DESTROY.
  FileDialogState state{};
  state.ofn.lStructSize = sizeof(OPENFILENAME);
  state.ofn.hwndOwner = GetActiveWindow();
  state.ofn.hInstance = GetModuleHandle(nullptr);
  state.request = request;
  state.purposes = LOWORD(purposesOptions);
  state.options = options;
  state.types = types;
  state.documentTypes = (options & kOptionDocumentTypes) ? GetVelquistDocumentTypes() : nullptr;
  // The dialog works on a copy of the text options, so cancelling leaves the caller's settings
  // unchanged.
  if (textOptions != nullptr) state.text = *textOptions;

  HLOCAL filter = LocalAlloc(LHND, kFilterBlockSize);
  state.fileTypes = LocalAlloc(LHND, sizeof(FileTypeEntry));
  if (filter == nullptr || state.fileTypes == nullptr) {
    FreeLocalBlock(&filter);
    FreeLocalBlock(&state.fileTypes);
    ShowMemoryMessage(kMemoryMessageFailed);
    return 0;
  }
  const bool preselect = (options & kOptionPreselect) != 0;
  // On entry typeIndex holds two kinds of index: positive values are database types counted from
  // 1, negative ones document types counted from -1. So 3 means database type 2, and -2 means
  // document type 1.
  const int preselected = preselect && request->typeIndex > 0 ? request->typeIndex - 1 : -1;
  int first =
      BuildFileTypeFilter(purposesOptions, state.documentTypes, &filter, &state.fileTypes, preselected);
  // Nothing is freed here, since BuildFileTypeFilter has already released both blocks and shown
  // the message.
  if (first < 0) return 0;
  if (preselect) {
    FileTypeEntry wanted{kFileTypeDocument,
                         static_cast<WORD>(request->typeIndex < 0 ? -request->typeIndex - 1 : 0)};
    if (request->typeIndex > 0) {
      const DatabaseType* type = GetDatabaseType(preselected);
      wanted = {type != nullptr && IsQueryType(*type) ? kFileTypeQuery : kFileTypeDatabase,
                static_cast<WORD>(preselected)};
    }
    const int at = FindFileTypeEntry(wanted.kind, wanted.index, state.fileTypes);
    // A wanted type that the filter does not offer leaves the default chosen by
    // BuildFileTypeFilter.
    if (at >= 0) first = at + 1;
  }

  // The filter stays locked until the dialog has returned, because ofn points straight into it.
  // The entry block is not kept locked; its readers lock it for the length of one lookup.
  state.ofn.lpstrFilter = static_cast<LPCSTR>(LocalLock(filter));
  state.ofn.nFilterIndex = static_cast<DWORD>(first);
  state.ofn.lpstrFile = request->fileName;
  // The common dialog may write up to this many bytes, so request->fileName must be a buffer of at
  // least 256.
  state.ofn.nMaxFile = kFileBufferSize;
  state.ofn.lpstrDefExt = "";
  state.ofn.lCustData = reinterpret_cast<LPARAM>(&state);
  state.ofn.lpfnHook = OpenDialogHook;
  // OFN_EXPLORER is not set, so the hook receives the dialog's own messages and the registered
  // FILEOKSTRING and SHAREVISTRING messages.
  state.ofn.Flags = OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
  if (request->readOnly) state.ofn.Flags |= OFN_READONLY;
  UINT templateId = IDD_FILE_OPEN;
  UINT titleId = 0;
  if (options & kOptionDeleteFile)
    titleId = IDS_FILE_DELETE_TITLE;
  else if (options & kOptionImportData)
    titleId = IDS_FILE_IMPORT_DATA_TITLE;
  else if (options & kOptionImportDocument) {
    templateId = IDD_FILE_IMPORT_DOCUMENT;
    titleId = IDS_FILE_IMPORT_DOCUMENT_TITLE;
  }
  state.ofn.lpTemplateName = MAKEINTRESOURCE(templateId);
  const std::string title = titleId != 0 ? LoadText(titleId) : std::string();
  BOOL chosen = FALSE;
  // A title that should exist but did not load is treated as a lack of memory. The dialog is not
  // opened, chosen stays FALSE, and the cleanup below still runs.
  if (titleId != 0 && title.empty()) {
    ShowMemoryMessage(kMemoryMessageFailed);
  } else {
    state.ofn.lpstrTitle = titleId != 0 ? title.c_str() : nullptr;
    chosen = GetOpenFileName(&state.ofn);
    if (!chosen) CommDlgExtendedError();
  }
  LocalUnlock(filter);
  FreeLocalBlock(&filter);
  FreeLocalBlock(&state.fileTypes);
  if (!chosen) return 0;
  if (connection != nullptr) *connection = state.connection;
  // A negative index marks a document type, which has no text format to hand back.
  if (request->typeIndex < 0) return 1;
  const DatabaseType* type = GetDatabaseType(request->typeIndex);
  if (type != nullptr && textOptions != nullptr) {
    // The part that belongs to the chosen type's format is copied, and the caller's settings for
    // the other format are kept.
    if (type->openOptionsKind == kOpenOptionsDelimitedText) textOptions->delimited = state.text.delimited;
    if (type->openOptionsKind == kOpenOptionsFixedText) textOptions->fixed = state.text.fixed;
  }
  return 1;
}

// ---- Initialisation and release ----

INT_PTR InitFileDialog(HWND dialog, WPARAM /*wParam*/, LPARAM param) {
  auto* ofn = reinterpret_cast<OPENFILENAME*>(param);
  auto* state = ofn != nullptr ? reinterpret_cast<FileDialogState*>(ofn->lCustData) : nullptr;
  // Without a state no property is set, so the hooks leave this dialog to the common dialog code.
  if (state == nullptr) return TRUE;
  state->dialog = dialog;
  // This has to come before the messages sent below: the WM_COMMAND for the type box returns
  // through the hook, which would find no state and ignore it.
  if (LPCSTR prop = PropertyAtomName(kWindowDatumAtom)) SetProp(dialog, prop, state);
  CenterWindowOnOwner(dialog, GetParent(dialog), FALSE);
  state->listFill = AddListItemCallback;
  state->nameList = AddListItemCallback;

  SubclassFileDialogLists(state);
  FileNameOkMessage();
  ShareViolationMessage();

  // The dialogs use different templates, and the password field is not in all of them.
  if (HWND password = GetDlgItem(dialog, IDC_FILE_PASSWORD))
    SendMessage(password, EM_LIMITTEXT, kPasswordLimit, 0);
  SendDlgItemMessage(dialog, IDC_FILEDLG_NAME, EM_LIMITTEXT, kNameLimit, 0);
  SendDlgItemMessage(dialog, IDC_FILE_SERVERS, CB_LIMITTEXT, kServerLimit, 0);
  // Sends the notification a user's choice in the type box would cause, so the initial filter is
  // handled in the same way. It is sent, not posted, and is therefore finished before the
  // connections are added.
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_FILEDLG_TYPES, CBN_SELENDOK),
              reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_FILEDLG_TYPES)));

  if (!(state->options & kOptionFixedType)) {
    HWND drives = GetDlgItem(dialog, IDC_FILEDLG_DRIVES);
    const bool newOrDelete = (state->options & (kOptionNewFile | kOptionDeleteFile)) != 0;
    // Open connections are offered next to the drives if their type passes the purpose test that
    // OffersType applies. Connections of an unknown type are skipped, as are those of types not
    // meant for new files when creating or deleting.
    for (ServerConnection* c = GetConnectionList(); c != nullptr && drives != nullptr; c = c->next) {
      WORD index = 0;
      if (!FindDatabaseType(&index, LOWORD(c->typeId), HIWORD(c->typeId))) continue;
      const DatabaseType* type = GetDatabaseType(index);
      if (type == nullptr || (type->entryKind & state->purposes) == 0) continue;
      if (newOrDelete && type->notForNewFiles != 0) continue;
      AddConnectionToCombo(drives, c);
    }
  }
  if ((state->options & kOptionPreselect) && state->connection != nullptr) {
    SelectConnectionItem(state, state->connection);
    ShowServerControls(state, TRUE, 0);
    // Posted so that the selection is handled after the set-up has ended, once the controls have
    // their final state.
    PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_FILEDLG_DRIVES, CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_FILEDLG_DRIVES)));
    if (state->request != nullptr) {
      // The server controls take the bare name: the loop goes back to the last backslash or colon,
      // and the part after the first dot that follows is used. From "srv:owner.orders" it reaches
      // "owner.orders" and the name box shows "orders".
      LPSTR name = state->request->fileName;
      LPSTR part = name + std::strlen(name);
      while (part > name && part[-1] != '\\' && part[-1] != ':') --part;
      if (LPSTR dot = std::strchr(part, '.')) part = dot + 1;
      SetDlgItemText(dialog, IDC_FILEDLG_NAME, part);
      state->ofn.lpstrFile = part;
    }
  } else {
    ShowServerControls(state, FALSE, 0);
  }
  if (state->options & kOptionFixedType) {
    EnableWindow(GetDlgItem(dialog, IDC_FILEDLG_TYPES), FALSE);
    EnableWindow(GetDlgItem(dialog, IDC_FILEDLG_TYPE_LABEL), FALSE);
  }
  // This applies to templates that have the password check box. The field shows the placeholder
  // when the document has a password, and IsPasswordPlaceholder can later tell an untouched field
  // from a typed password.
  if (GetDlgItem(dialog, IDC_FILE_SET_PASSWORD) != nullptr) {
    const DocumentData* document = GetCurrentDocumentData();
    const bool hasPassword = document != nullptr && document->passwordLength > 0;
    SetDlgItemText(dialog, IDC_FILE_PASSWORD, hasPassword ? kPasswordPlaceholder : "");
    CheckDlgButton(dialog, IDC_FILE_SET_PASSWORD, hasPassword ? BST_CHECKED : BST_UNCHECKED);
  }
  return TRUE;
}

// Undoes InitFileDialog and does nothing for a state whose dialog was not set up. It runs at
// WM_DESTROY, when the child controls still exist and their window procedures can be put back. The
// state itself belongs to the runner and is not freed.
void ReleaseFileDialog(FileDialogState* state) {
  if (state == nullptr || state->dialog == nullptr) return;
  UnsubclassFileDialogLists(state);
  if (LPCSTR prop = PropertyAtomName(kWindowDatumAtom)) RemoveProp(state->dialog, prop);
  state->listFill = nullptr;
  state->nameList = nullptr;
}

BOOL IsPasswordPlaceholder(LPCSTR text) {
  return std::strcmp(text, kPasswordPlaceholder) == 0 ? TRUE : FALSE;
}

// ---- Hooks ----

namespace {

// The answers the Open and Save hooks share; open tells them apart.
UINT_PTR SharedHook(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam, bool open) {
  FileDialogState* state = GetFileDialogState(dialog);
  // Tested before the null check, because this message is the one that attaches the state.
  if (msg == WM_INITDIALOG) return static_cast<UINT_PTR>(InitFileDialog(dialog, wParam, lParam));
  // Windows sends some messages, such as WM_SETFONT, before WM_INITDIALOG; returning 0 leaves them
  // to the common dialog.
  if (state == nullptr) return 0;
  if (msg != 0 && msg == FileNameOkMessage()) return static_cast<UINT_PTR>(CheckOpenDialogChoice(state));
  if (open && msg != 0 && msg == ShareViolationMessage()) {
    // A file in use is accepted if the caller allows it or a database type is selected. Since this
    // answer bypasses the usual confirmation, the file-OK message is posted so that
    // CheckOpenDialogChoice still runs, after the common dialog has received the answer. In other
    // cases OFN_SHAREWARN makes it show its standard warning.
    if ((state->options & kOptionPassInUse) || SelectedFileTypeEntry(state).kind == kFileTypeDatabase) {
      PostMessage(dialog, FileNameOkMessage(), 0, reinterpret_cast<LPARAM>(&state->ofn));
      return OFN_SHAREFALLTHROUGH;
    }
    return OFN_SHAREWARN;
  }
  switch (msg) {
    case WM_COMMAND:
      return static_cast<UINT_PTR>(
          HandleFileDialogCommand(state, LOWORD(wParam), reinterpret_cast<HWND>(lParam), HIWORD(wParam)));
    case WM_DRAWITEM:
      return static_cast<UINT_PTR>(DrawFileDialogItem(state, static_cast<int>(wParam),
                                                      reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)));
    case WM_MEASUREITEM:
      return static_cast<UINT_PTR>(
          MeasureFileDialogItem(dialog, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)));
    case WM_ACTIVATE:
      // Returning to the dialog can refill the drive box, which would lose the selected
      // connection.
      if (LOWORD(wParam) != WA_INACTIVE) KeepConnectionSelected(state);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_F1 && GetDialogProcServices().showHelp)
        GetDialogProcServices().showHelp(open ? HELP_FILE_OPEN : HELP_FILE_SAVE);
      return 1;
    case WM_DESTROY:
      ReleaseFileDialog(state);
      return 0;
    default:
      return 0;
  }
}

// A chaining hook keeps the shared hook it forwards to in the dialog's two data properties.
using HookProc = UINT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

void KeepChainedHook(HWND dialog, HookProc hook) {
  SetPointerProps(dialog, PropertyAtomName(kDataLowAtom), PropertyAtomName(kDataHighAtom),
                  reinterpret_cast<const void*>(hook));
}

// Returns 0 when no hook is kept, that is before WM_INITDIALOG and after the last message, so the
// common dialog handles the message itself.
UINT_PTR ForwardToChainedHook(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto hook = reinterpret_cast<HookProc>(
      GetPointerProps(dialog, PropertyAtomName(kDataLowAtom), PropertyAtomName(kDataHighAtom)));
  return hook != nullptr ? hook(dialog, msg, wParam, lParam) : 0;
}

UINT_PTR ForwardAndDropChainedHook(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The message is forwarded first, because the hook is found through the properties removed on
  // the next line and must still see it to release its state.
  const UINT_PTR result = ForwardToChainedHook(dialog, msg, wParam, lParam);
  RemovePointerProps(dialog, PropertyAtomName(kDataLowAtom), PropertyAtomName(kDataHighAtom));
  return result;
}

LRESULT SaveHookAsHandler(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  return static_cast<LRESULT>(SaveDialogHook(dialog, msg, wParam, lParam));
}

void MarkListItem(HWND list, int index) {
  SetFileDialogListMark(list, index);
}

}  // namespace

extern "C" UINT_PTR CALLBACK OpenDialogHook(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  return SharedHook(dialog, msg, wParam, lParam, true);
}

extern "C" UINT_PTR CALLBACK SaveDialogHook(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  return SharedHook(dialog, msg, wParam, lParam, false);
}

extern "C" UINT_PTR CALLBACK SaveAsSubclassProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    // Stored before forwarding, since ForwardToChainedHook would otherwise find nothing and the
    // shared set-up would not run.
    KeepChainedHook(dialog, SaveDialogHook);
    const DocumentData* document = GetCurrentDocumentData();
    if (document != nullptr && (document->flags & kDocTransferFile))
      EnableWindow(GetDlgItem(dialog, IDC_FILE_DOCUMENT_ONLY), FALSE);
    CheckDlgButton(dialog, IDC_FILE_EXACT_COPY, BST_CHECKED);
    return ForwardToChainedHook(dialog, msg, wParam, lParam);
  }
  // Taken here instead of being forwarded, so that the chosen kind of copy is in the state before
  // the choice is checked. With neither of the two tested buttons checked, the blank copy is
  // recorded.
  if (msg != 0 && msg == FileNameOkMessage()) {
    FileDialogState* state = GetFileDialogState(dialog);
    if (state != nullptr)
      state->saveAsChoice = IsDlgButtonChecked(dialog, IDC_FILE_DOCUMENT_ONLY) ? IDC_FILE_DOCUMENT_ONLY
                            : IsDlgButtonChecked(dialog, IDC_FILE_EXACT_COPY)  ? IDC_FILE_EXACT_COPY
                                                                               : IDC_FILE_BLANK_COPY;
    return static_cast<UINT_PTR>(CheckOpenDialogChoice(state));
  }
  if (msg == WM_DESTROY) return ForwardAndDropChainedHook(dialog, msg, wParam, lParam);
  return ForwardToChainedHook(dialog, msg, wParam, lParam);
}

namespace {

// Add Index sets the dialog up itself, takes any choice here, and chains to the shared hook until its
// last message.
UINT_PTR ChainOwnSetUp(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam, HookProc shared,
                       UINT lastMessage) {
  if (msg == WM_INITDIALOG) {
    KeepChainedHook(dialog, shared);
    return static_cast<UINT_PTR>(InitFileDialog(dialog, wParam, lParam));
  }
  // Returning 0 lets the common dialog accept the name; forwarding would run
  // CheckOpenDialogChoice.
  if (msg != 0 && msg == FileNameOkMessage()) return 0;
  // Add Index passes WM_NCDESTROY, which follows WM_DESTROY. The shared hook therefore still gets
  // WM_DESTROY and releases the state before the properties go.
  if (msg == lastMessage) return ForwardAndDropChainedHook(dialog, msg, wParam, lParam);
  return ForwardToChainedHook(dialog, msg, wParam, lParam);
}

}  // namespace

extern "C" UINT_PTR CALLBACK AddIndexSubclassProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  return ChainOwnSetUp(dialog, msg, wParam, lParam, OpenDialogHook, WM_NCDESTROY);
}

extern "C" UINT_PTR CALLBACK ExportSubclassProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    KeepChainedHook(dialog, SaveDialogHook);
    return static_cast<UINT_PTR>(InitExportDialog(dialog, wParam, reinterpret_cast<OPENFILENAME*>(lParam)));
  }
  // The export's state begins with the file dialog's.
  auto* state = reinterpret_cast<ExportDialogState*>(GetFileDialogState(dialog));
  // The export's own check and commands must come before the forwarding at the end, or the shared
  // hook would handle them as those of a plain Save dialog.
  if (state && msg != 0 && msg == FileNameOkMessage()) return static_cast<UINT_PTR>(CheckExportChoice(state));
  if (state && msg == WM_COMMAND)
    return static_cast<UINT_PTR>(
        HandleExportCommand(state, LOWORD(wParam), reinterpret_cast<HWND>(lParam), HIWORD(wParam)));
  if (state && msg == WM_DRAWITEM && (wParam == IDC_EXPORT_FIELDS || wParam == IDC_EXPORT_CHOSEN))
    return static_cast<UINT_PTR>(DrawQueryFieldItem(state, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)));
  // Reached for measuring, and for drawing while there is no state. Windows asks for the height of
  // fixed owner-drawn lists before WM_INITDIALOG, so this path must not depend on the state. Other
  // owner-drawn controls go on to the shared hook.
  if ((msg == WM_DRAWITEM || msg == WM_MEASUREITEM) &&
      (wParam == IDC_EXPORT_FIELDS || wParam == IDC_EXPORT_CHOSEN))
    return static_cast<UINT_PTR>(HandleFieldListDrawing(dialog, msg, lParam));
  if (msg == WM_DESTROY) return ForwardAndDropChainedHook(dialog, msg, wParam, lParam);
  return ForwardToChainedHook(dialog, msg, wParam, lParam);
}

void InstallFileDialogs() {
  // Starts from the services already installed and changes three of them, so that others, such as
  // showHelp, keep their values.
  DialogProcServices services = GetDialogProcServices();
  services.initFileDialog = InitFileDialog;
  services.fileDialogHook = SaveHookAsHandler;
  services.markSelectedItem = MarkListItem;
  SetDialogProcServices(&services);
  SetOpenDialogRunner(RunOpenDialog);
}
