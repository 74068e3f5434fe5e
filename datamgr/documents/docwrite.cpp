// Writing a document file. The blocks are collected in memory and written to the "DOCUMENT" stream
// when they are complete; the compound file is built in a storage in memory and copied into a new
// file beside the document's own, which takes the old file's place in one rename only once it is
// whole on the disk. A failure at any point deletes the new file and leaves the old one as it was.
#include <cstring>
#include <string>

#include "datamgr/documents/docblocks.h"
#include "datamgr/documents/docfile.h"
#include "datamgr/documents/docinfo.h"
#include "datamgr/documents/doctransfer.h"
#include "datamgr/documents/documentparts.h"
#include "datamgr/documents/fonttable.h"
#include "datamgr/documents/keptviews.h"
#include "datamgr/documents/macroblocks.h"
#include "datamgr/documents/savework.h"
#include "datamgr/documents/viewblocks.h"
#include "datamgr/engine/connections.h"
#include "datamgr/enginestatus.h"
#include "datamgr/tables/tableswap.h"
#include "datamgr/tables/temptable.h"
#include "kernel/codepage.h"
#include "kernel/file.h"
#include "kernel/memory.h"
#include "storage.h"
#include "user/clipboard.h"
#include "utils/docstream.h"
#include "utils/handlelist.h"
#include "utils/message.h"
#include "utils/resource_ids.h"
#include "utils/submem.h"

namespace {

constexpr DWORD kCreateMode = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr DWORD kStreamMode = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE;
constexpr BYTE kSavedCurrent = 1;
constexpr int kUserTypeSize = 64;

struct WriteState {
  DocumentData* d = nullptr;
  IStorage* target = nullptr;    // the storage given (OLE save)
  IStorage* file = nullptr;      // the compound file made
  ILockBytes* medium = nullptr;  // the memory the document is built in
  IStorage* memory = nullptr;
  IStream* documentStream = nullptr;
  MemoryStream* blocks = nullptr;
  std::string created;    // the file made: the new one beside the old, or the document's own name
  bool replaces = false;  // created is a new file that is to take the old one's place
  // What the write changes for its duration.
  ServerConnection** connections = nullptr;
  WORD connectionCount = 0;
  TableDescriptor* tables = nullptr;
  WORD tableCount = 0;
  bool renamedForTransfer = false;
};

int WriteWholeStream(IStorage* storage, const char* name, const void* bytes, ULONG count, IStream** keep) {
  IStream* stream = nullptr;
  if (FAILED(storage->CreateStream(name, kStreamMode, 0, 0, &stream))) return IDS_ERR_CREATE_FILE;
  ULONG written = 0;
  HRESULT hr = count ? stream->Write(bytes, count, &written) : S_OK;
  if (keep) {
    *keep = stream;
  } else {
    stream->Release();
  }
  return FAILED(hr) || written != count ? kStreamWriteFailed : 0;
}

// The stamps and the two streams in the storage being written; the blocks go to memory.
int PrepareStorage(WriteState* s, IStorage* storage) {
  const BYTE version[4] = {static_cast<BYTE>(kCurrentDocumentVersion & 0xFF),
                           static_cast<BYTE>((kCurrentDocumentVersion >> 8) & 0xFF),
                           static_cast<BYTE>((kCurrentDocumentVersion >> 16) & 0xFF),
                           static_cast<BYTE>(kCurrentDocumentVersion >> 24)};
  int status = WriteWholeStream(storage, kVersionStreamName, version, sizeof version, nullptr);
  if (status == 0) status = WriteWholeStream(storage, kDocumentStreamName, nullptr, 0, &s->documentStream);
  if (status != 0) return status;
  char userType[kUserTypeSize] = {};
  LoadStringChecked(IDS_OBJECT_USER_TYPE, userType, sizeof userType);
  const auto format = static_cast<CLIPFORMAT>(RegisterClipboardFormat(kDocumentClipboardFormat));
  if (FAILED(WriteClassStg(storage, kDocumentClassId)) ||
      FAILED(WriteFmtUserTypeStg(storage, format, userType)))
    return kStreamWriteFailed;
  s->blocks = CreateMemoryStream();
  if (!s->blocks) return kStreamNoMemory;
  SetDocumentOutput(s->blocks);
  return 0;
}

int ShowCreateFailure(LPCSTR name) {
  ShowMessage(IDS_ERR_CREATE_FILE, kMessageOk | kMessageIconHand, name);
  return IDS_ERR_CREATE_FILE;
}

// Opens the output: the target storage, or a new compound file (beside the document's file when
// that exists) with the storage in memory the document is built in.
int OpenDocumentOutput(WriteState* s) {
  LPCSTR path = s->d->path ? s->d->path : "";
  if (s->target) {
    int status = PrepareStorage(s, s->target);
    return status == IDS_ERR_CREATE_FILE ? ShowCreateFailure(path) : status;
  }
  if (FileExistsByName(path)) {
    // Only a file that can be had alone can be replaced.
    HFILE test = _lopen(path, OF_READWRITE | OF_SHARE_EXCLUSIVE);
    if (test == HFILE_ERROR) {
      ShowMessage(IDS_ERR_DOCUMENT_WRITE, kMessageOk | kMessageIconHand);
      return IDS_ERR_DOCUMENT_WRITE;
    }
    _lclose(test);
    // What a save of it that was killed left beside it goes first.
    RemoveLeftoverSaveWork(path);
    std::string name = path;
    if (CreateUniqueFileName(&name, kSaveWorkPrefix, kSaveWorkExtension) != kEngineOk)
      return ShowCreateFailure(path);
    s->created = name;
    s->replaces = true;
  } else {
    s->created = path;
  }
  if (FAILED(StgCreateDocfile(s->created.c_str(), kCreateMode, 0, &s->file)) ||
      FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, &s->medium)) ||
      FAILED(StgCreateDocfileOnILockBytes(s->medium, kCreateMode, 0, &s->memory)))
    return ShowCreateFailure(s->created.c_str());
  int status = PrepareStorage(s, s->memory);
  return status == IDS_ERR_CREATE_FILE ? ShowCreateFailure(s->created.c_str()) : status;
}

// Closes the output: the blocks into "DOCUMENT", the storage in memory copied into the file.
int CloseDocumentOutput(WriteState* s, int status) {
  if (status == 0) status = CheckStreamBlockFull();
  ClearDocumentOutput();
  if (status == 0 && s->documentStream) {
    const ULONG size = GetMemoryStreamSize(s->blocks);
    ULONG written = 0;
    HRESULT hr = size ? s->documentStream->Write(GetMemoryStreamData(s->blocks), size, &written) : S_OK;
    if (FAILED(hr) || written != size) status = kStreamWriteFailed;
  }
  if (s->documentStream) s->documentStream->Release();
  s->documentStream = nullptr;
  FreeMemoryStream(s->blocks);
  s->blocks = nullptr;
  if (s->memory && status == 0) {
    // The copy and the commit write the file and put it on the disk; either failing is a failed write.
    if (FAILED(s->memory->CopyTo(0, nullptr, nullptr, s->file)) || FAILED(s->file->Commit(STGC_DEFAULT)))
      status = kStreamWriteFailed;
  }
  if (s->memory && s->memory->Release() != 0 && status == 0) status = kStreamInternal;
  if (s->medium) s->medium->Release();
  if (s->file && s->file->Release() != 0 && status == 0) status = kStreamInternal;
  s->memory = nullptr;
  s->medium = nullptr;
  s->file = nullptr;
  return status;
}

// The 1-based position of the view in the document's list, 0 when it is not there.
WORD ViewPosition(DocumentData* d, HANDLE view) {
  if (!d->views || !view) return 0;
  WORD at = 0;
  RewindList(d->views);
  for (ListHandle v = NextListHandle(d->views); v; v = NextListHandle(d->views)) {
    ++at;
    if (reinterpret_cast<HANDLE>(v) == view) return at;
  }
  return 0;
}

// Each distinct server connection of the tables gets its 1-based number; the list is the document's
// connection array for the write.
int NumberConnections(WriteState* s) {
  DocumentData* d = s->d;
  s->connections = d->connections;
  s->connectionCount = d->connectionCount;
  d->connections = nullptr;
  d->connectionCount = 0;
  // NOLINTNEXTLINE(bugprone-sizeof-expression): an array of pointers
  const DWORD bytes = DWORD{d->tableCount} * sizeof(ServerConnection*);
  if (bytes == 0) return 0;
  if (bytes > 0xFFFF) return kStreamNoMemory;
  d->connections =
      static_cast<ServerConnection**>(AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(bytes), d->pool));
  if (!d->connections) return kStreamNoMemory;
  for (WORD i = 0; i < d->tableCount; ++i) {
    TableDescriptor& t = d->tables[i];
    t.connectionNumber = 0;
    if (!t.connection) continue;
    WORD n = 0;
    while (n < d->connectionCount && d->connections[n] != t.connection) ++n;
    if (n == d->connectionCount) d->connections[d->connectionCount++] = t.connection;
    t.connectionNumber = static_cast<WORD>(n + 1);
  }
  return 0;
}

void RestoreTemporaryChanges(WriteState* s) {
  DocumentData* d = s->d;
  if (d->connections) FreeSubmem(d->connections);
  d->connections = s->connections;
  d->connectionCount = s->connectionCount;
  if (s->tables) {
    d->tables = s->tables;
    d->tableCount = s->tableCount;
  }
}

StoredHeader HeaderOf(DocumentData* d, WORD viewCount, WORD findCount) {
  StoredHeader h{};
  h.fileName = d->path;
  h.tableCount = d->tableCount;
  h.joinCount = 0;
  for (const JoinRecord* j = d->joins; j; j = j->next) h.joinCount += IsStoredJoin(d, j) ? 1 : 0;
  h.viewCount = viewCount;
  h.oldMacroCount = d->oldMacroCount;
  h.connectionCount = d->connectionCount;
  h.codeCount = d->codeCount;
  h.findCount = findCount;
  std::memcpy(h.viewNameCounters, d->viewNameCounters, sizeof h.viewNameCounters);
  h.displayWord = d->displayWord;
  h.flags = static_cast<WORD>(d->flags & ~kDocBeingRead);
  // Its place among all the views written, the kept ones counted in.
  const WORD read = ViewPosition(d, GetDocumentParts().CurrentView());
  const WORD first = read && !(d->flags & kDocViewFile) ? FileViewPosition(d, read) : read;
  h.firstView = first ? first : (viewCount ? 1 : 0);
  h.passwordLength = d->passwordLength;
  std::memcpy(h.password, d->password, sizeof h.password);
  h.hasDisplayWord = TRUE;
  h.hasFlags = TRUE;
  return h;
}

// The view a view file holds: the active one, else the first.
HANDLE ViewFileView(DocumentData* d) {
  HANDLE view = GetDocumentParts().CurrentView();
  if (ViewPosition(d, view)) return view;
  return d->views && d->views->head ? reinterpret_cast<HANDLE>(d->views->head->value) : nullptr;
}

// The views: the view file's one, or all of them with those kept as their bytes in their places.
int WriteViews(DocumentData* d, bool viewFile) {
  if (viewFile) {
    HANDLE view = d->views ? ViewFileView(d) : nullptr;
    return view ? WriteViewBlock(d, view) : 0;
  }
  return WriteViewsInPlace(d, &WriteViewBlock);
}

// A view file counts only its one view: 1 for that view's kind, in the counters' order (form,
// report, mailing labels, form letter, chart, worksheet, crosstab), 0 for the others.
int ViewFileCounters(DocumentData* d, WORD (&counters)[7]) {
  std::memset(counters, 0, sizeof counters);
  ViewRecord* v = LockViewRecord(ViewFileView(d));
  if (!v) return kStreamInternal;
  const int counter = ViewKindCounter(ViewKindOf(v->kindFlags));
  UnlockViewRecord(ViewFileView(d));
  if (counter < 0) return kStreamInternal;
  counters[counter] = 1;
  return 0;
}

// Every block, in the file's order; the first failure ends them.
int WriteBlocks(DocumentData* d, WORD viewCount, WORD findCount) {
  StoredHeader header = HeaderOf(d, viewCount, findCount);
  int status = (d->flags & kDocViewFile) && viewCount ? ViewFileCounters(d, header.viewNameCounters) : 0;
  if (status == 0) status = BeginStreamBlock(4, kBlockVersion);
  if (status == 0) status = WriteStreamLong(kCurrentDocumentVersion);
  if (status == 0) status = WriteHeaderBlock(header);
  for (WORD i = 0; status == 0 && i < d->tableCount; ++i) status = WriteTableDescriptor(d, &d->tables[i]);
  if (status == 0) status = WriteTableDescriptor(d, d->calcTable);
  if (status == 0) status = WriteTableDescriptor(d, d->pseudoTable);
  if (status == 0 && d->variables && d->variables->count) status = WriteVariablesBlock(d);
  for (WORD i = 0; status == 0 && i < d->connectionCount; ++i)
    status = WriteConnectionBlock(d->connections[i]);
  for (JoinRecord* j = d->joins; status == 0 && j; j = j->next) {
    if (IsStoredJoin(d, j)) status = WriteJoinBlock(j);
  }
  if (status == 0 && viewCount) status = WriteViews(d, (d->flags & kDocViewFile) != 0);
  if (status == 0) status = GetDocumentParts().WriteMenuBarBlocks(d);
  if (status == 0) status = GetDocumentParts().WriteStyleSheetBlock(d);
  if (status == 0) status = WriteMacroBlocks(d);
  for (WORD i = 0; status == 0 && i < d->codeCount; ++i) status = WriteCodeBlock(d->codeBlocks[i].block);
  for (WORD i = 0; status == 0 && i < findCount; ++i) status = WriteStoredFindBlock(&d->finds[i]);
  // The faces the views use: every document has the table, an empty one when no face is in use.
  if (status == 0) status = WriteFontTable(TRUE, nullptr);
  return status;
}

int ShowWriteFailure(int status) {
  switch (status) {
    case 0:
    case kStreamBlockOverrun:
      return status;
    case kStreamNoMemory:
    case kOutOfMemory:
      ShowMessage(IDS_MEMORY_FAILED, kMessageOk | kMessageIconHand);
      return IDS_MEMORY_FAILED;
    case kStreamWriteFailed:
      ShowMessage(IDS_ERR_DOCUMENT_WRITE, kMessageOk | kMessageIconHand);
      return IDS_ERR_DOCUMENT_WRITE;
    case IDS_ERR_CREATE_FILE:
    case IDS_ERR_DOCUMENT_WRITE:
      return status;
    default:
      ShowMessage(IDS_INTERNAL_ERROR, kMessageOk | kMessageIconHand, status);
      return IDS_INTERNAL_ERROR;
  }
}

}  // namespace

int WriteDocumentStorage(IStorage* target) {
  DocumentData* d = GetCurrentDocumentData();
  if (!d) return ShowWriteFailure(kStreamInternal);
  WriteState s;
  s.d = d;
  s.target = target;
  DocumentParts& parts = GetDocumentParts();
  // During an undoable change the active view keeps the descriptors as they were: those are saved.
  if (SavedTableDescriptors* saved = parts.SavedDescriptors(); saved && !saved->done && saved->tables) {
    s.tables = d->tables;
    s.tableCount = d->tableCount;
    d->tables = saved->tables;
    d->tableCount = saved->count;
  }
  const bool viewFile = (d->flags & kDocViewFile) != 0;
  // A view file holds its one view, when it has one; a document, its views read and those kept.
  const WORD views = static_cast<WORD>(d->views ? d->views->count : 0);
  const WORD viewCount = viewFile ? (views ? 1 : 0) : static_cast<WORD>(views + KeptViewCount(d));
  // Code blocks are referred to by view objects alone; those nothing refers to go. A document
  // without views keeps its blocks as they are, and so does one with views kept as their bytes,
  // whose objects name the blocks by the numbers they were read with.
  if (viewCount && KeptViewCount(d) == 0) RenumberCodeBlocks(nullptr);
  // The stored finds nothing refers to are dropped and their holders renumbered; the found set of the
  // active view is held out of the count once the views' states are kept.
  if (const StoredFindListProcs* finds = GetStoredFindListProcs(); finds && finds->compact) finds->compact();
  const WORD findCount = d->findCount;
  int status = NumberConnections(&s);
  // A transfer file is written as ".VLT".
  const size_t pathLength = d->path ? std::strlen(d->path) : 0;
  const char lastCharacter = pathLength ? d->path[pathLength - 1] : '\0';
  if (status == 0 && (d->flags & kDocTransferFile) && pathLength) {
    d->path[pathLength - 1] = 'T';
    s.renamedForTransfer = true;
  }
  if (status == 0) status = OpenDocumentOutput(&s);
  if (status == 0) {
    SetStreamVersion(kCurrentDocumentVersion);
    status = WriteBlocks(d, viewCount, findCount);
  }
  // A save that fails counts no revision.
  const std::int64_t revisedBefore = d->info ? d->info->revised : 0;
  const DWORD revisionsBefore = d->info ? d->info->revisions : 0;
  if (status == 0) status = WriteDocumentInfo(s.target ? s.target : s.memory, d);
  // A transfer file carries its tables in the storage beside "DOCUMENT".
  if (status == 0 && (d->flags & kDocTransferFile)) {
    IStorage* output = s.target ? s.target : s.memory;
    status = output ? WriteTransferTables(output, d) : kStreamInternal;
  }
  if (s.blocks || s.file || s.memory || s.documentStream) status = CloseDocumentOutput(&s, status);
  if (status == 0 && s.replaces &&
      !ReplaceFileKeepingBackup(s.created, d->path, kSaveWorkPrefix, kSaveWorkExtension)) {
    ShowMessage(IDS_ERR_DOCUMENT_WRITE, kMessageOk | kMessageIconHand);
    status = IDS_ERR_DOCUMENT_WRITE;
  }
  if (status != 0 && !s.created.empty()) DosDelete(s.created.c_str());
  if (status != 0 && s.renamedForTransfer) d->path[pathLength - 1] = lastCharacter;
  if (status != 0 && d->info) {
    d->info->revised = revisedBefore;
    d->info->revisions = revisionsBefore;
  }
  if (status == 0) {
    // Only a document that stands whole in its file counts as saved.
    d->modified = 0;
    d->saved = kSavedCurrent;
  }
  RestoreTemporaryChanges(&s);
  return ShowWriteFailure(status);
}
