#include "resource/filedialogs/filedialogcheck.h"

#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/docpasswords.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/documentpassword.h"
#include "datamgr/documents/documents.h"
#include "datamgr/documents/viewwindowhost.h"
#include "datamgr/engine/connections.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/enginestatus.h"
#include "indexstatus.h"
#include "kernel.h"
#include "resource/filedialogs/filedialogcheck_ids.h"
#include "resource/filedialogs/filedialoglists.h"
#include "resource/filedialogs/filedialogs.h"
#include "resource/filedialogs/filedialogs_ids.h"
#include "resource/filedialogs/filepassword.h"
#include "resource/filedialogs/fixedlength.h"
#include "user.h"
#include "utils/errreport.h"
#include "utils/memory.h"
#include "utils/message.h"
#include "utils/resource_ids.h"
#include "utils/status.h"
#include "utils/strings.h"

namespace {

constexpr int kNameLimit = 144;
constexpr size_t kExtensionItemLimit = 80;
constexpr int kPathNotUsable = 3;
constexpr WORD kDatabaseEntryKind = 1;
constexpr WORD kShortMenusOff = 0x4000;
// An internal error of the check has no code of its own to show.
constexpr int kInternalCheckError = 1;

// The extension of a name (after the first dot of its file-name part), null when it has none.
LPCSTR NameExtension(LPCSTR name) {
  LPCSTR part = name;
  for (LPCSTR p = name; *p; ++p)
    if (*p == '\\' || *p == ':' || *p == '/') part = p + 1;
  LPCSTR dot = std::strchr(part, '.');
  return dot && dot[1] ? dot + 1 : nullptr;
}

const DatabaseType* EntryType(const FileTypeEntry& entry) {
  return entry.kind == kFileTypeDatabase || entry.kind == kFileTypeQuery ? GetDatabaseType(entry.index)
                                                                         : nullptr;
}

LPCSTR EntryExtensions(const FileTypeEntry& entry, const DocumentTypeEntry* documentTypes) {
  if (entry.kind == kFileTypeDocument) return documentTypes ? documentTypes[entry.index].extensions : nullptr;
  const DatabaseType* type = EntryType(entry);
  return type ? GetTypeExtensionList(*type) : nullptr;
}

// Whether the entry's type insists on its extensions, and its name for messages.
bool MustMatch(const FileTypeEntry& entry, const DocumentTypeEntry* documentTypes) {
  if (entry.kind == kFileTypeDocument) return documentTypes && documentTypes[entry.index].mustMatch != 0;
  const DatabaseType* type = EntryType(entry);
  return type && type->needsExtension != 0;
}

std::string TypeName(const FileTypeEntry& entry, const DocumentTypeEntry* documentTypes) {
  if (entry.kind == kFileTypeDocument)
    return documentTypes && documentTypes[entry.index].typeName ? documentTypes[entry.index].typeName : "";
  const DatabaseType* type = EntryType(entry);
  return type ? type->displayName : "";
}

// Whether a name typed without an extension is given the type's.
bool DemandsExtension(const FileTypeEntry& entry, const DocumentTypeEntry* documentTypes) {
  const DatabaseType* type = EntryType(entry);
  if (entry.kind == kFileTypeDatabase) return type && (type->needsExtension != 0 || type->browseFlags != 0);
  if (entry.kind == kFileTypeQuery) return type && type->needsExtension != 0;
  return entry.kind == kFileTypeDocument && MustMatch(entry, documentTypes);
}

int EntryCount(HLOCAL fileTypes) {
  return fileTypes ? static_cast<int>(LocalSize(fileTypes) / sizeof(FileTypeEntry)) : 0;
}

void ReportCode(int code, LPCSTR name) {
  ErrorInfo info{};
  info.code = static_cast<int16_t>(code);
  info.name = name;
  ReportError(&info);
}

// The working state of one attempt.
struct Attempt {
  FileDialogState* state;
  HCURSOR cursor;
  OpenRequest work{};
  OpenParameters parameters{};

  int Refuse() {
    CloseTableFile(&work);
    SetCursor(cursor);
    return 1;
  }
};

bool HasControl(HWND dialog, int id) {
  return GetDlgItem(dialog, id) != nullptr;
}

// The password of the save dialogs; false when the retype did not match (the edit then selected).
bool TakeDocumentPassword(Attempt* a, LPCSTR name) {
  HWND dialog = a->state->dialog;
  if (!HasControl(dialog, IDC_FILE_SET_PASSWORD)) return true;
  char typed[kDocumentPasswordSize + 1] = {};
  GetDlgItemText(dialog, IDC_FILE_PASSWORD, typed, sizeof typed);
  bool ok = true;
  if (IsDlgButtonChecked(dialog, IDC_FILE_SET_PASSWORD) != BST_CHECKED) {
    SetDocumentPassword(0, nullptr);
  } else if (IsPasswordPlaceholder(typed)) {
    // The stored password stays as it is.
  } else if (typed[0] == '\0') {
    ShowMessage(IDS_NO_PASSWORD_SET, kMessageOk | kMessageIconAsterisk, name);
    SetDocumentPassword(0, nullptr);
  } else {
    BOOL shortMenus = FALSE;
    if (ConfirmDocumentPassword(typed, &shortMenus)) {
      BYTE masked[kMaskedPasswordSize];
      MaskPasswordInto(typed, masked);
      SetDocumentPassword(masked[0], masked + 1);
      explicit_bzero(masked, sizeof masked);
      if (DocumentData* d = GetCurrentDocumentData()) {
        if (shortMenus)
          d->flags &= static_cast<WORD>(~kShortMenusOff);
        else
          d->flags |= kShortMenusOff;
        d->openOptions |= kDesignPasswordGiven;
      }
    } else {
      HWND edit = GetDlgItem(dialog, IDC_FILE_PASSWORD);
      SendMessage(edit, EM_SETSEL, 0, -1);
      SetFocus(edit);
      ok = false;
    }
  }
  explicit_bzero(typed, sizeof typed);
  return ok;
}

}  // namespace

BOOL ExtensionInList(LPCSTR list, LPCSTR extension) {
  if (!list || !extension) return FALSE;
  for (LPCSTR item = list; *item;) {
    LPCSTR end = std::strchr(item, ';');
    size_t length = end ? static_cast<size_t>(end - item) : std::strlen(item);
    const std::string text(item, length < kExtensionItemLimit ? length : kExtensionItemLimit);
    if (strcasecmp(text.c_str(), extension) == 0) return TRUE;
    if (!end) break;
    item = end + 1;
  }
  return FALSE;
}

LPSTR FormatExtensionList(LPCSTR list) {
  std::vector<std::string> items;
  for (LPCSTR item = list ? list : ""; *item;) {
    LPCSTR end = std::strchr(item, ';');
    items.emplace_back(item, end ? static_cast<size_t>(end - item) : std::strlen(item));
    if (!end) break;
    item = end + 1;
  }
  std::vector<LPCSTR> texts;
  texts.reserve(items.size());
  for (const std::string& s : items) texts.push_back(s.c_str());
  return JoinStringList(static_cast<int>(texts.size()), texts.data(), 0);
}

int FindTypeByExtension(LPCSTR name, int count, const DocumentTypeEntry* documentTypes, HLOCAL fileTypes) {
  LPCSTR extension = name ? NameExtension(name) : nullptr;
  if (!extension) return -1;
  for (int i = 0; i < count; ++i) {
    const FileTypeEntry entry = GetFileTypeEntry(fileTypes, i);
    if (entry.kind == kFileTypeAllFiles || entry.kind == 0) continue;
    if (ExtensionInList(EntryExtensions(entry, documentTypes), extension)) return i;
  }
  return -1;
}

int CheckTypeExtension(LPCSTR name, const FileTypeEntry& entry, const DocumentTypeEntry* documentTypes) {
  LPCSTR extension = NameExtension(name);
  if (!extension || !MustMatch(entry, documentTypes)) return 1;
  LPCSTR list = EntryExtensions(entry, documentTypes);
  if (ExtensionInList(list, extension)) return 1;
  LPSTR text = FormatExtensionList(list);
  if (!text) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return 0;
  }
  const std::string type = TypeName(entry, documentTypes);
  ShowMessage(IDS_ERR_NOT_TYPE_FILE, kMessageOk | kMessageIconExclamation, name, type.c_str(), type.c_str(),
              text);
  FreeMemory(text);
  return 0;
}

int CheckOpenDialogChoice(FileDialogState* state) {
  if (!state || !state->request) return 0;
  state->choiceTaken = 0;
  HWND dialog = state->dialog;
  Attempt a{state, SetCursor(LoadCursor(nullptr, IDC_WAIT))};
  const WORD options = state->options;
  const bool newFile = (options & kOptionNewFile) != 0;
  const bool newOrDelete = (options & (kOptionNewFile | kOptionDeleteFile)) != 0;
  const bool anyName = (options & kOptionAnyName) != 0;

  HWND drives = GetDlgItem(dialog, IDC_FILEDLG_DRIVES);
  HWND box = drives && IsWindowVisible(drives) ? drives : GetDlgItem(dialog, IDC_FILE_SERVERS);
  ServerConnection* connection = nullptr;
  if (box) {
    const LRESULT at = SendMessage(box, CB_GETCURSEL, 0, 0);
    if (at == CB_ERR) return a.Refuse();
    connection = ConnectionFromItemData(static_cast<DWORD>(SendMessage(box, CB_GETITEMDATA, at, 0)));
  }
  int position = static_cast<int>(SendDlgItemMessage(dialog, IDC_FILEDLG_TYPES, CB_GETCURSEL, 0, 0));
  FileTypeEntry entry = GetFileTypeEntry(state->fileTypes, position);
  char name[kNameLimit + 8] = {};
  lstrcpyn(name, state->ofn.lpstrFile ? state->ofn.lpstrFile : "", kNameLimit + 1);

  bool untyped = false;
  if (entry.kind == kFileTypeAllFiles) {
    if (connection) {
      position = FindFileTypeEntry(kFileTypeDatabase, connection->typeIndex, state->fileTypes);
      if (position < 0) {
        ShowMessage(IDS_INTERNAL_ERROR, kMessageOk | kMessageIconHand, kInternalCheckError);
        return a.Refuse();
      }
    } else {
      LPCSTR extension = NameExtension(name);
      position =
          FindTypeByExtension(name, EntryCount(state->fileTypes), state->documentTypes, state->fileTypes);
      if (position < 0 && anyName) {
        untyped = true;
      } else if (!extension) {
        ShowMessage(IDS_EXTENSION_NEEDED_FOR_ALL, kMessageOk | kMessageIconExclamation);
        return a.Refuse();
      } else if (position < 0) {
        const std::string dotted = std::string(".") + extension;
        ShowMessage(IDS_NO_TYPE_FOR_EXTENSION, kMessageOk | kMessageIconExclamation, dotted.c_str());
        return a.Refuse();
      }
    }
    if (!untyped) entry = GetFileTypeEntry(state->fileTypes, position);
  }
  if (!untyped) {
    if (entry.kind == 0) return a.Refuse();
    if (!NameExtension(name) && DemandsExtension(entry, state->documentTypes))
      AddExtensionForType(name, position, state->fileTypes, state->documentTypes);
    if (!anyName && !CheckTypeExtension(name, entry, state->documentTypes)) return a.Refuse();
  }

  const DatabaseType* type = untyped ? nullptr : EntryType(entry);
  if (type && entry.kind == kFileTypeDatabase && type->openOptionsKind == kOpenOptionsDelimitedText)
    return a.Refuse();  // the Text File Options dialog is not there yet: taken as a cancel
  if (type && entry.kind == kFileTypeDatabase && type->openOptionsKind == kOpenOptionsFixedText) {
    FixedTextSetup& fixed = state->text.fixed;
    fixed.fileName = name;
    fixed.firstRowNames = 0;
    SetCursor(a.cursor);
    const int confirmed = RunFixedLengthSetup(&fixed);
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    // The set-up outlives this check: it names the request's buffer, which takes the name chosen.
    fixed.fileName = state->request->fileName;
    if (!confirmed) return a.Refuse();
  }
  BYTE& first = a.parameters.bytes[0];
  if (options & kOptionImportData) first = kOpenParamQuiet;
  if (newOrDelete) first = kOpenParamNewFile;

  const bool readOnly = IsDlgButtonChecked(dialog, IDC_FILEDLG_READONLY) == BST_CHECKED;
  const bool document = untyped || entry.kind == kFileTypeDocument;
  DWORD flags = readOnly ? kResolveReadOnly : 0;
  if (document && !newOrDelete) flags |= kResolveDocumentShare;
  int typeNumber = 0;
  if (type) typeNumber = entry.index + 1;
  if (entry.kind == kFileTypeDocument && !untyped) typeNumber = ~static_cast<int>(entry.index);

  int status = 0;
  if (entry.kind == kFileTypeQuery && newOrDelete) {
    a.work.typeIndex = static_cast<SHORT>(entry.index);
    lstrcpyn(a.work.fileName, name, sizeof a.work.fileName);
  } else {
    status = ResolveAndOpenFile(name, typeNumber, connection, &a.parameters, &a.work, flags);
    if (status == kOldCompanionNeedsConvert && !newFile &&
        ShowMessage(IDS_ERR_CONVERT_VERSION, kMessageYesNo | kMessageIconQuestion) != kAnswerYes)
      return a.Refuse();
    if (status == kOldCompanionNeedsConvert) {
      first = static_cast<BYTE>(first | kOpenParamPlain);
      a.work = OpenRequest{};
      status = ResolveAndOpenFile(name, typeNumber, connection, &a.parameters, &a.work, flags);
    }
  }
  switch (status) {
    case kOpenedFile:
      break;
    case kOpenReported:
      return a.Refuse();
    case kEngineInUse:
      if (options & kOptionPassInUse) break;
      ShowMessage(IDS_ERR_COULDNT_OPEN_DB, kMessageOk | kMessageIconHand, name, status);
      return a.Refuse();
    case kEndOfIndex:
      ShowMessage(IDS_ERR_EMPTY_IMPORT, kMessageOk | kMessageIconExclamation, name);
      return a.Refuse();
    case kTableWithoutKey:
      if (readOnly) a.work.openParams[0] |= kOpenParamReadOnly;
      a.work.openParams[0] |= kOpenParamOem;
      if (MakeKeyedCopyOfTable(&a.work) != 0) return a.Refuse();
      status = kOpenedFile;
      break;
    case kFileNotFound:
      if (newFile) {
        status = kOpenedFile;
        break;
      }
      ReportCode(kEngineNotFound, name);
      return a.Refuse();
    case kOldCompanionNeedsConvert:
      ShowMessage(IDS_COULDNT_CONVERT, kMessageOk | kMessageIconHand, name);
      return a.Refuse();
    case kPathNotUsable:
    default:
      ReportCode(status == kPathNotUsable ? kEngineNotFound : status, name);
      return a.Refuse();
  }
  if (newFile && type && a.work.openTable && type->browseFlags != 0 &&
      ShowMessage(IDS_REPLACE_EXISTING, kMessageYesNo | kMessageIconQuestion | kMessageDefaultSecond, name) !=
          kAnswerYes)
    return a.Refuse();
  if (type && type->entryKind == kDatabaseEntryKind && a.work.openTable &&
      !(options & kOptionImportDocument)) {
    if (a.work.openParams[0] & kOpenReportReadOnly)
      ShowMessage(IDS_ERR_FILE_READ_ONLY, kMessageOk | kMessageIconAsterisk, a.work.fileName);
    if (a.work.openParams[0] & kOpenReportMemoMissing)
      ShowMessage(IDS_ERR_MEMO_FILE_MISSING, kMessageOk | kMessageIconAsterisk, a.work.fileName);
  }
  if (document && (options & kOptionDocumentTypes) && !newFile &&
      !(options & (kOptionImportData | kOptionImportDocument))) {
    ViewWindowHost* host = GetViewWindowHost();
    if (host && host->FindWindowOfSameFile(a.work.fileName[0] ? a.work.fileName : name)) {
      ShowMessage((options & kOptionDeleteFile) ? IDS_CLOSE_BEFORE_DELETING : IDS_ALREADY_USING,
                  kMessageOk | kMessageIconHand, a.work.fileName[0] ? a.work.fileName : name);
      return a.Refuse();
    }
  }
  if (!TakeDocumentPassword(&a, a.work.fileName[0] ? a.work.fileName : name)) return a.Refuse();

  if (a.work.fileName[0] == '\0') lstrcpyn(a.work.fileName, name, sizeof a.work.fileName);
  state->connection = type && type->browseFlags != 0 ? type->connection : nullptr;
  *state->request = a.work;
  SetCursor(a.cursor);
  state->choiceTaken = 1;
  PostMessage(dialog, WM_COMMAND, IDABORT, 1);
  return 1;
}
