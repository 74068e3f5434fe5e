// Save As of a document, alone or with copies of its databases, undone whole after a failure.
#include "datamgr/documents/docsaveas.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "datamgr/builtin/openfiles.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/docfile.h"
#include "datamgr/documents/docopen.h"
#include "datamgr/documents/docsave.h"
#include "datamgr/documents/docsave_ids.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/documents.h"
#include "datamgr/engine/connections.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/engine/driver.h"
#include "datamgr/tables/tableswap.h"
#include "kernel/codepage.h"
#include "kernel/file.h"
#include "utils/errreport.h"
#include "utils/message.h"
#include "utils/resource_ids.h"

namespace {

SaveAsDialogs g_dialogs{};
DocumentTableCopier g_copier = nullptr;
void (*g_handOverHook)(const TableDescriptor*) = nullptr;
// The targets of each working copy's tables, by 1-based table number.
std::map<const DocumentData*, std::map<WORD, TableCopyTarget>> g_targets;

constexpr char kTargetFolderPrefix[] = "VLQ";
constexpr int kTargetFolderTries = 1000;
// What a table copied beside its source takes besides: its table file and its companion file.
constexpr WORD kTableFileRoom = 2;

LPCSTR FileNamePart(LPCSTR path) {
  LPCSTR part = path;
  for (LPCSTR p = path; *p; ++p)
    if (*p == '/' || *p == '\\' || *p == ':') part = p + 1;
  return part;
}

// A table's name from its file: the file-name part without its extension, in capitals.
void NameFromFile(LPCSTR fileName, char (&name)[kTableNameSize]) {
  std::string base = FileNamePart(fileName);
  if (const size_t dot = base.rfind('.'); dot != std::string::npos && dot > 0) base.resize(dot);
  for (char& c : base) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  lstrcpyn(name, base.c_str(), kTableNameSize);
}

// Whether a copy of the table is a file the built-in engine makes, under NewTableFileName's name.
bool MadeAsDbaseFile(const TableDescriptor& t) {
  return !t.connection && t.typeIndex < kBuiltinTypeCount &&
         static_cast<WORD>(t.typeId & 0xFFFF) != kTypeQuery;
}

// The file a built-in table typed as name is made in, spelt as a file of that name already there is
// (so that the file replaced is the one put back should the save fail).
std::string DbaseTargetName(LPCSTR typed) {
  std::string name = NewTableFileName(typed);
  std::string system;
  if (FileExistsByName(name) && ResolveDosPath(name.c_str(), &system) == 0) {
    name.resize(name.size() - std::string(FileNamePart(name.c_str())).size());
    name += FileNamePart(system.c_str());
  }
  return name;
}

// Entries of the built-in engine's table of open files a file could take now: free ones, and ones
// whose file may be closed to make room.
WORD AvailableFileEntries() {
  WORD n = 0;
  for (WORD i = 0; i < GetFileSlotCount(); ++i)
    if (const OpenFileSlot* s = GetFileSlot(static_cast<SHORT>(i)); s && (s->lastUse == 0 || !s->inUse)) ++n;
  return n;
}

// A folder of its own for the targets of a caller's mode: made by an exclusive creation, so that no
// other program can have it or have made it first.
bool MakeTargetFolder(std::string* folder) {
  char probe[260] = "";
  if (!GetTempFileName(0, kTargetFolderPrefix, 1, probe)) return false;
  std::string base = probe;
  base.resize(base.size() - std::string(FileNamePart(probe)).size());
  for (int i = 0; i < kTargetFolderTries; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%04X.DIR", kTargetFolderPrefix,
                  static_cast<unsigned>((getpid() + i) & 0xFFFF));
    const std::string candidate = base + name;
    if (DosMakeDirectory(candidate.c_str()) == 0) {
      *folder = candidate;
      return true;
    }
  }
  return false;
}

void ReportReadOnly(LPCSTR name) {
  ErrorInfo info{};
  info.code = static_cast<int16_t>(IDS_ERR_FILE_READ_ONLY);
  info.messageId = IDS_ERR_FILE_READ_ONLY;
  info.name = name;
  ReportError(&info);
}

// The document as it was before the copies: restored after a failure.
struct Undo {
  std::string path;
  BYTE saved;
  BYTE modified;
  WORD flags;
};

}  // namespace

void ReportTableLeftClosed(DocumentData* d, WORD table, SHORT status) {
  ErrorInfo info{};
  info.code = status;
  info.document = d;
  info.tableId = table;
  info.name = GetTableFileName(&d->tables[table - 1]);
  ReportError(&info);
}

namespace {

void PutBack(DocumentData* d, DocumentData* wc, const Undo& undo, bool switched) {
  SetDocumentPath(d, undo.path.c_str());
  if (switched) {
    for (WORD i = d->tableCount; i-- > 0;) std::swap(d->tables[i], wc->tables[i]);
    WORD failed = 0;
    if (const SHORT status = HandOverOpenTables(wc, wc, d, &failed); status != 0 && failed > 0)
      ReportTableLeftClosed(d, failed, status);
    // The composite record follows the tables back.
    LayoutRecordSlices();
  }
  d->saved = undo.saved;
  d->modified = undo.modified;
}

}  // namespace

WORD CopyFlagsOfMode(WORD mode) {
  switch (mode) {
    case 1:
      return kCopyTargetSet | kCopyRecords;
    case 2:
      return kCopyTargetSet | 0x0004;
    case 3:
      return kCopyTargetSet | 0x0008;
    default:
      return kCopyTargetSet;
  }
}

void SetSaveAsDialogs(const SaveAsDialogs* dialogs) {
  g_dialogs = dialogs ? *dialogs : SaveAsDialogs{};
}

DocumentTableCopier SetDocumentTableCopier(DocumentTableCopier copier) {
  const DocumentTableCopier previous = g_copier;
  g_copier = copier;
  return previous;
}

const TableCopyTarget* GetTableCopyTarget(const DocumentData* wc, WORD table) {
  const auto of = g_targets.find(wc);
  if (of == g_targets.end()) return nullptr;
  const auto at = of->second.find(table);
  return at == of->second.end() ? nullptr : &at->second;
}

void ClearTableCopyTargets(const DocumentData* wc) {
  g_targets.erase(wc);
}

int SetTableCopyTarget(DocumentData* d, DocumentData* wc, WORD table, LPCSTR fileName, WORD typeIndex,
                       WORD openDialogWord, WORD copyMode) {
  if (!d || !wc || table < 1 || table > wc->tableCount || table > d->tableCount) return -1;
  TableDescriptor* t = &wc->tables[table - 1];
  if (GetTableCopyTarget(wc, table)) {
    // The earlier target is let go and the definition taken afresh from the document.
    if (t->openTable) CallCloseTable(t->openTable);
    t->openTable = nullptr;
    if (t->connection) ReleaseConnection(t->connection);
    t->connection = nullptr;
    if (!CopyTableDescriptor(&d->tables[table - 1], t, wc->pool, 0)) return kOutOfMemory;
  }
  TableCopyTarget target;
  target.fileName = fileName;
  target.typeIndex = typeIndex;
  target.typeId = 0;
  GetDatabaseTypeId(&target.typeId, typeIndex);
  target.openDialogWord = openDialogWord;
  target.copyFlags = CopyFlagsOfMode(copyMode);
  target.existed = FileExistsByName(fileName) != FALSE;
  if (SetTableFileName(wc, t, fileName) != 0) return kOutOfMemory;
  t->typeIndex = typeIndex;
  t->typeId = target.typeId;
  NameFromFile(fileName, t->name);
  t->fileValues[0] = t->fileValues[1] = 0;
  g_targets[wc][table] = std::move(target);
  return 0;
}

bool TableMovesToNewFile(const DocumentData* wc, WORD at) {
  if (GetTableCopyTarget(wc, static_cast<WORD>(at + 1))) return true;
  const int earlier = EarlierAliasTable(wc, at);
  return earlier >= 0 && GetTableCopyTarget(wc, static_cast<WORD>(earlier + 1));
}

SHORT HandOverOpenTables(const DocumentData* wc, DocumentData* from, DocumentData* to, WORD* failed) {
  SHORT status = 0;
  for (WORD i = 0; i < from->tableCount && i < to->tableCount; ++i) {
    if (!TableMovesToNewFile(wc, i)) continue;
    TableDescriptor& closing = from->tables[i];
    TableDescriptor& opening = to->tables[i];
    const bool wasOpen = closing.openTable && !IsPseudoTable(closing);
    const bool opens = !opening.openTable && !IsPseudoTable(opening);
    // The one side lets its file go only once the other has its own, so that a failed open leaves
    // the table as it was; but when the engine's table of open files is full, the one side goes
    // first and comes back after a failed open.
    const bool closeFirst =
        wasOpen && opens && closing.typeIndex < kBuiltinTypeCount && AvailableFileEntries() == 0;
    if (closeFirst) {
      CallCloseTable(closing.openTable);
      closing.openTable = nullptr;
    }
    if (opens) {
      if (g_handOverHook) g_handOverHook(&opening);
      if (const SHORT opened = ReopenTable(&opening); opened != 0) {
        // An old table that cannot be opened again stays as a table whose file is missing.
        if (closeFirst) ReopenTable(&closing);
        if (status == 0 && failed) *failed = static_cast<WORD>(i + 1);
        if (status == 0) status = opened;
        continue;
      }
    }
    if (closing.openTable && !IsPseudoTable(closing)) {
      CallCloseTable(closing.openTable);
      closing.openTable = nullptr;
    }
  }
  return status;
}

void SetHandOverHook(void (*hook)(const TableDescriptor* opening)) {
  g_handOverHook = hook;
}

SHORT TableFileRoom::Make(int at) {
  const auto was = std::find(closed_.begin(), closed_.end(), at);
  const bool reopen = was != closed_.end();
  if (reopen) closed_.erase(was);
  // Only when the room is not there already, so that a document of few tables keeps every file.
  const WORD wanted = reopen ? kTableFileRoom + 1 : kTableFileRoom;
  for (WORD i = d_->tableCount; i-- > 0 && AvailableFileEntries() < wanted;) {
    TableDescriptor& t = d_->tables[i];
    if (i == at || !t.openTable || IsPseudoTable(t) || t.typeIndex >= kBuiltinTypeCount) continue;
    CallCloseTable(t.openTable);
    t.openTable = nullptr;
    closed_.push_back(i);
  }
  if (!reopen) return 0;
  const SHORT status = ReopenTable(&d_->tables[at]);
  if (status != 0) closed_.push_back(static_cast<WORD>(at));
  return status;
}

TableFileRoom::~TableFileRoom() {
  for (const WORD i : closed_)
    if (const SHORT status = ReopenTable(&d_->tables[i]); status != 0)
      ReportTableLeftClosed(d_, static_cast<WORD>(i + 1), status);
  closed_.clear();
}

SHORT TableFileRoom::Restore(WORD* table) {
  SHORT first = 0;
  for (const WORD i : closed_) {
    const SHORT status = ReopenTable(&d_->tables[i]);
    if (status == 0 || first != 0) continue;
    first = status;
    if (table) *table = static_cast<WORD>(i + 1);
  }
  closed_.clear();
  return first;
}

int DeleteCopyTarget(TableDescriptor* t) {
  if (!t) return 0;
  int status = 0;
  if (!t->openTable && t->fileName && *t->fileName && static_cast<WORD>(t->typeId & 0xFFFF) != kTypeQuery)
    ReopenTable(t);
  if (t->openTable) {
    status = DriverDeleteTable(t->openTable);
    t->openTable = nullptr;
    if (t->connection) ReleaseConnection(t->connection);
    t->connection = nullptr;
  } else if (t->fileName && *t->fileName) {
    const UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS);
    const UINT error = DosDelete(t->fileName);
    // A damaged copy the engine cannot open still has its side files made with it.
    if (MadeAsDbaseFile(*t))
      for (const std::string& side : ExistingSideFiles(t->fileName, FALSE)) DosDelete(side.c_str());
    SetErrorMode(mode);
    // A copy never made leaves nothing to remove.
    status = error == 2 ? 0 : static_cast<int>(error);
  }
  return status;
}

int SaveDocumentAs(DocumentData* d, std::string* name, DocumentData* copy, int mode) {
  if (!d) return 0;
  SetCurrentDocument(d);
  const Undo undo{d->path ? d->path : "", d->saved, d->modified, d->flags};
  const bool embedded = (d->flags & kDocEmbedded) != 0;
  if (!copy) d->flags &= static_cast<WORD>(~kDocEmbedded);
  OpenRequest request{};
  request.typeIndex = -1;
  if (!(embedded && !d->saved)) lstrcpyn(request.fileName, undo.path.c_str(), sizeof request.fileName);
  WORD choice = 0;
  if (name && !name->empty()) lstrcpyn(request.fileName, name->c_str(), sizeof request.fileName);
  if (!name && !copy && !mode) {
    const int chosen = g_dialogs.document ? g_dialogs.document(&request, &choice) : 0;
    docopen::CloseTableFile(&request);
    if (!chosen) {
      d->flags = undo.flags;
      return 0;
    }
  } else {
    choice = (mode & 0xF) == kSaveModeDocumentOnly ? kChoiceDocumentOnly : kChoiceExactCopy;
  }
  if ((d->openOptions & kDocumentOpenedReadOnly) && lstrcmpi(request.fileName, undo.path.c_str()) == 0) {
    ReportReadOnly(request.fileName);
    d->flags = undo.flags;
    return 0;
  }
  if (choice < kChoiceExactCopy) {
    d->flags = undo.flags;
    return 0;
  }
  const std::string newName = request.fileName;
  if (CheckFileReplaceable(newName.c_str()) != 0) {
    d->flags = undo.flags;
    return 0;
  }

  if (choice == kChoiceDocumentOnly) {
    SetDocumentPath(d, newName.c_str());
    if (WriteDocumentStorage(nullptr) != 0) {
      SetDocumentPath(d, undo.path.c_str());
      d->flags = undo.flags;
      return 0;
    }
    d->openOptions &= static_cast<BYTE>(~kDocumentOpenedReadOnly);
    return 1;
  }

  // The working copy lives in the document's pool: the two exchange tables, names and all.
  DocumentData* wc = CopyDocumentData(d, 0, FALSE);
  if (!wc) {
    ShowMemoryMessage(kMemoryMessageFailed);
    d->flags = undo.flags;
    return 0;
  }
  if (!copy) SetDocumentPath(wc, newName.c_str());
  const WORD copyMode = mode ? static_cast<WORD>(mode & kSaveModeCopyMask)
                             : (choice == kChoiceExactCopy ? kCopyExact : kCopyBlank);
  std::string folder;
  bool ok = true;
  std::vector<std::string> chosen;
  for (WORD i = 0; ok && i < d->tableCount; ++i) {
    const TableDescriptor& source = d->tables[i];
    if (IsPseudoTable(source) || EarlierAliasTable(d, i) >= 0) continue;
    std::string target;
    // A caller's mode copies without asking, into a folder of its own.
    if (mode) {
      if (folder.empty() && !MakeTargetFolder(&folder)) {
        ok = false;
        break;
      }
      std::string table = source.name;
      if (const size_t colon = table.find(':'); colon != std::string::npos) table.resize(colon);
      target = folder;
      target += '/';
      target += table;
      target += ".dbf";
    } else {
      for (;;) {
        OpenRequest db{};
        db.typeIndex = static_cast<SHORT>(source.typeIndex + 1);
        lstrcpyn(db.fileName, source.connection ? source.name : FileNamePart(GetTableFileName(&source)),
                 sizeof db.fileName);
        const int picked = g_dialogs.database ? g_dialogs.database(&db) : 0;
        docopen::CloseTableFile(&db);
        if (picked <= 0) {
          if (picked < 0)
            ShowMessage(IDS_ERR_DIALOG_INTERNAL, kMessageOk | kMessageIconHand,
                        static_cast<unsigned>(-picked));
          ok = false;
          break;
        }
        // The checks below, the document and the copy all speak of the file the table is made in.
        if (MadeAsDbaseFile(source))
          lstrcpyn(db.fileName, DbaseTargetName(db.fileName).c_str(), sizeof db.fileName);
        if (IsSamePath(db.fileName, GetTableFileName(&source)) == 1) {
          ShowMessage(IDS_ERR_SAVE_OVER_ITSELF, kMessageOk | kMessageIconExclamation);
          ok = false;
          break;
        }
        bool taken = false;
        for (const std::string& earlier : chosen)
          taken = taken || lstrcmpi(earlier.c_str(), db.fileName) == 0 ||
                  IsSamePath(earlier.c_str(), db.fileName) == 1;
        if (taken) {
          ShowMessage(IDS_ERR_ALREADY_SAVING_INTO, kMessageOk | kMessageIconExclamation, db.fileName);
          continue;
        }
        // The file chosen to be replaced stays until its copy is whole; one held elsewhere is refused.
        if (CheckFileReplaceable(db.fileName) != 0) {
          ok = false;
          break;
        }
        target = db.fileName;
        break;
      }
    }
    if (!ok) break;
    chosen.push_back(target);
    ok = SetTableCopyTarget(d, wc, static_cast<WORD>(i + 1), target.c_str(), source.typeIndex, 0, copyMode) ==
         0;
  }

  // Files the user chose to replace are moved aside whole, and come back unless the save stands.
  TableSwap aside;
  std::vector<bool> movedAside(wc->tableCount, false);
  for (WORD i = 0; ok && i < wc->tableCount; ++i)
    if (const TableCopyTarget* t = GetTableCopyTarget(wc, static_cast<WORD>(i + 1)); t && t->existed)
      ok = movedAside[i] = aside.MoveTableAside(t->fileName, FALSE) != FALSE;
  bool switched = false;
  bool saved = false;
  if (ok) switched = g_copier && g_copier(d, wc);
  if (switched) {
    LayoutRecordSlices();
    if (!copy) SetDocumentPath(d, newName.c_str());
    const WORD own = d->flags;
    d->flags = static_cast<WORD>((d->flags & ~(kDocTransferFile | kDocViewFile)) |
                                 ((mode & kSaveModeTransferFile) ? kDocTransferFile : 0) |
                                 (mode < 0 ? kDocViewFile : 0));
    saved = WriteDocumentStorage(nullptr) == 0;
    d->flags = own;
    if (saved && name && (mode & kSaveModeTransferFile)) *name = d->path ? d->path : "";
    if (!saved || embedded || (mode & kSaveModeTransferFile)) {
      PutBack(d, wc, undo, true);
      switched = false;
    } else if (d->flags & kDocTransferFile) {
      // The old temporary tables go, and freeing the working copy deletes any still open.
      TableFileRoom room(d);
      room.Make();
      for (WORD i = wc->tableCount; i-- > 0;)
        if (TableMovesToNewFile(wc, i) && !IsPseudoTable(wc->tables[i])) DeleteCopyTarget(&wc->tables[i]);
      wc->flags |= kDocTransferFile;
      d->flags &= static_cast<WORD>(~kDocTransferFile);
    }
  } else {
    SetDocumentPath(d, undo.path.c_str());
  }
  if (!saved || (mode & kSaveModeTransferFile)) {
    // Only what this save made goes: a file still standing where the user found it stays.
    TableFileRoom room(d);
    room.Make();
    for (WORD i = wc->tableCount; i-- > 0;)
      if (const TableCopyTarget* t = GetTableCopyTarget(wc, static_cast<WORD>(i + 1));
          t && (!t->existed || movedAside[i]))
        DeleteCopyTarget(&wc->tables[i]);
    aside.Undo();
  } else {
    aside.DeleteMovedAside();
  }
  if (!saved) d->flags = undo.flags;
  ClearTableCopyTargets(wc);
  FreeDocumentData(wc, FALSE);
  SetCurrentDocument(d);
  if (!folder.empty()) DosRemoveDirectory(folder.c_str());
  return saved ? 1 : 0;
}
