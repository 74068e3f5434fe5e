// Reading a document file: the "DOCUMENT" stream is copied into memory and its blocks read from
// there in one pass; then the tables are opened and the records laid out. Stored data is checked
// before it sizes anything, and a stream that ends before the blocks its header announced is a
// damaged file rather than a smaller document.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "datamgr/builtin/companion.h"
#include "datamgr/documents/blockvalues.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/docblocks.h"
#include "datamgr/documents/docfile.h"
#include "datamgr/documents/docinfo.h"
#include "datamgr/documents/doctransfer.h"
#include "datamgr/documents/documentparts.h"
#include "datamgr/documents/documents.h"
#include "datamgr/documents/documents_ids.h"
#include "datamgr/documents/fonttable.h"
#include "datamgr/documents/keptviews.h"
#include "datamgr/documents/macroblocks.h"
#include "datamgr/documents/opendocumenttable.h"
#include "datamgr/documents/savework.h"
#include "datamgr/documents/viewblocks.h"
#include "datamgr/engine/connections.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/engine/driver.h"
#include "kernel/codepage.h"
#include "kernel/file.h"
#include "kernel/memory.h"
#include "platform/components/velqstui/velqstui.h"
#include "storage.h"
#include "utils/docstream.h"
#include "utils/handlelist.h"
#include "utils/message.h"
#include "utils/resource_ids.h"
#include "utils/submem.h"

namespace {

constexpr DWORD kFirstNewerVersion = DocumentVersion(70);
constexpr DWORD kFirstWithPseudoTable = DocumentVersion(19);
constexpr DWORD kFirstCurrentlySaved = DocumentVersion(37);
constexpr BYTE kSavedCurrent = 1;
constexpr BYTE kSavedFromOldFile = 0x80;
constexpr BYTE kOpenOptionReadOnly = 0x02;
// Statuses of the reader besides those of the stream: the file is of a newer version, and a
// failure whose message was already shown (or that the user chose).
constexpr int kNewerVersion = 4;
constexpr int kReported = kStreamBlockOverrun;
constexpr DWORD kCopyPiece = 32768;
// After the stream's told size (or a short read), a small read finds whether more follows without
// growing the memory.
constexpr DWORD kTailPiece = 512;
constexpr std::uint64_t kWholeReadLimit = 16u << 20;
// The least a counted block takes: its header.
constexpr DWORD kBlockHeaderSize = 6;

struct ReadState {
  DocumentData* d = nullptr;
  MemoryStream* memory = nullptr;
  IStream* inPlace = nullptr;  // the stream whose bytes the memory reads where they lie, kept open
  HFILE file = HFILE_ERROR;
  bool headerRead = false;
  bool moved = false;
  WORD tablesRead = 0;
  bool calcRead = false;
  bool pseudoRead = false;
  WORD joinsAnnounced = 0;
  WORD connectionsAnnounced = 0;
  WORD connectionRoom = 0;
  WORD codesAnnounced = 0;
  WORD findsAnnounced = 0;
  WORD firstView = 0;
  WORD viewsAnnounced = 0;
  WORD viewsMet = 0;
  ViewReadContext viewContext;
  bool fontsRead = false;
  bool stylesRead = false;
  IStorage* storage = nullptr;  // the file's storage; null for a flat file
  // The views that could not be read, named for the message after the open.
  std::string droppedViews;
  // The bytes of the view that could not be read, from its block's header to the end of the page and
  // layout blocks after it, while they are gathered (null when none is); its name and its place.
  const BYTE* keptFrom = nullptr;
  const BYTE* keptTo = nullptr;
  char keptName[kViewNameSize] = {};
  WORD keptPlace = 0;
  JoinRecord** joinTail = nullptr;
  WORD joinsDropped = 0;      // joins whose block could not be kept, reported once after the open
  bool findsDamaged = false;  // a stored find kept without its damaged conditions, reported once
  // A new document takes the settings' flags only when its file brings none (they are read at the
  // header, or before the first other block, or once the blocks end).
  bool settingsPending = false;
};

void TakeSettingsFlags(ReadState* s) {
  if (!s->settingsPending) return;
  s->settingsPending = false;
  s->d->flags |= DocumentFlagsFromSettings();
}

DWORD InputBytesLeft(const ReadState& s) {
  if (s.memory) return GetMemoryStreamSize(s.memory) - GetMemoryStreamPosition(s.memory);
  LONG here = _llseek(s.file, 0, FILE_CURRENT);
  LONG end = _llseek(s.file, 0, FILE_END);
  _llseek(s.file, here, FILE_BEGIN);
  return here < 0 || end < here ? 0 : static_cast<DWORD>(end - here);
}

// The whole stream in a new memory stream read from its start: 0, 1 without memory, -1 when the
// stream cannot be read. The size the stream tells (within reason) is read in one piece into memory
// sized for it; then pieces follow until a read gives nothing.
int CopyStreamToMemory(IStream* stream, MemoryStream** out) {
  *out = nullptr;
  MemoryStream* memory = CreateMemoryStream();
  if (!memory) return kStreamNoMemory;
  STATSTG stat{};
  bool sized = SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME)) && stat.cbSize.QuadPart > 0 &&
               stat.cbSize.QuadPart <= kWholeReadLimit;
  DWORD want = sized ? static_cast<DWORD>(stat.cbSize.QuadPart) : kCopyPiece;
  int status = 0;
  for (;;) {
    BYTE* room = MemoryStreamRoom(memory, want);
    if (!room) {
      status = kStreamNoMemory;
      break;
    }
    ULONG got = 0;
    if (FAILED(stream->Read(room, want, &got))) {
      status = kStreamReadFailed;
      break;
    }
    if (got == 0) break;
    AddMemoryStreamBytes(memory, got);
    want = sized || got < want ? kTailPiece : kCopyPiece;
    sized = false;
  }
  if (status != 0) {
    FreeMemoryStream(memory);
    return status;
  }
  SetMemoryStreamPosition(memory, 0);
  *out = memory;
  return 0;
}

// Opens the input the request names: the stream "DOCUMENT" of its storage as a memory image, or
// the handle of an old flat file.
int OpenDocumentInput(OpenRequest* request, ReadState* s) {
  if (request->storage) {
    IStream* stream = nullptr;
    HRESULT hr = request->storage->OpenStream(kDocumentStreamName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                                              0, &stream);
    if (FAILED(hr)) return hr == STG_E_FILENOTFOUND ? kStreamInternal : kStreamReadFailed;
    // Bytes the storage already holds in memory are read where they lie, the stream open till the end.
    const BYTE* bytes = nullptr;
    ULONG count = 0;
    int status = 0;
    if (StgStreamBytesInPlace(stream, &bytes, &count) == S_OK) {
      s->memory = CreateMemoryStreamOver(bytes, count);
      s->inPlace = stream;
      if (!s->memory) return kStreamNoMemory;
    } else {
      status = CopyStreamToMemory(stream, &s->memory);
      stream->Release();
    }
    if (status != 0) return status;
    SetDocumentInput(s->memory);
    return 0;
  }
  if (request->fileHandle == 0) return kStreamInternal;
  s->file = request->fileHandle;
  SetDocumentInputFile(s->file);
  return 0;
}

// Ends the read: 0, or kStreamInternal when the stream or the storage is still held by someone after
// the reader let go of it (the file would stay open behind the document).
int CloseDocumentInput(OpenRequest* request, ReadState* s) {
  ClearDocumentInput();
  FreeMemoryStream(s->memory);
  s->memory = nullptr;
  int status = 0;
  if (OLESTDRELEASE(s->inPlace) != 0) status = kStreamInternal;
  s->inPlace = nullptr;
  if (OLESTDRELEASE(request->storage) != 0) status = kStreamInternal;
  request->storage = nullptr;
  if (request->fileHandle != 0) _lclose(request->fileHandle);
  request->fileHandle = 0;
  s->file = HFILE_ERROR;
  return status;
}

// A zeroed pool array of count records of size bytes (null for none); false without memory.
template <class T>
bool NewPoolArray(WORD pool, DWORD count, T** out) {
  *out = nullptr;
  if (count == 0) return true;
  // NOLINTNEXTLINE(bugprone-sizeof-expression): T may be a pointer
  const DWORD bytes = count * sizeof(T);
  if (bytes > 0xFFFF) return false;
  *out = static_cast<T*>(AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(bytes), pool));
  return *out != nullptr;
}

void FreeTableArray(DocumentData* d) {
  if (!d->tables) return;
  for (WORD i = 0; i < d->tableCount; ++i) FreeTableDescriptor(&d->tables[i]);
  FreeSubmem(d->tables);
  d->tables = nullptr;
  d->tableCount = 0;
}

// Takes the header's fields into the document and sizes its arrays from the header's counts,
// which must fit in what is left of the input.
int TakeHeader(ReadState* s, StoredHeader& h) {
  DocumentData* d = s->d;
  int status = 0;
  if (h.fileName) {
    if (h.hasFlags && (h.flags & kDocEmbedded)) {
      status = SetDocumentPath(d, h.fileName);
    } else if (lstrcmpi(h.fileName, d->path ? d->path : "") != 0 &&
               IsSamePath(h.fileName, d->path ? d->path : "") != 1) {
      // Only a document found elsewhere than where it was saved has moved, whatever spelling named it.
      // Its tables are looked for beside it, but opening does not count as a change: a copy nobody
      // touched closes without asking, and the next open finds them again the same way.
      s->moved = true;
    }
    FreeSubmem(h.fileName);
    h.fileName = nullptr;
  }
  if (status != 0) return kStreamNoMemory;
  const DWORD blocks = DWORD{h.tableCount} + 2 + h.joinCount + h.connectionCount + h.codeCount + h.findCount;
  if (blocks * kBlockHeaderSize > InputBytesLeft(*s)) return kStreamDamaged;
  // Whatever a document given to read into held is replaced.
  FreeTableArray(d);
  if (d->codeBlocks) {
    for (WORD i = 0; i < d->codeCount; ++i) FreeSubmem(d->codeBlocks[i].block);
    FreeSubmem(d->codeBlocks);
    d->codeBlocks = nullptr;
  }
  if (d->connections) FreeSubmem(d->connections);
  d->connections = nullptr;
  if (d->finds) GetDocumentParts().FreeStoredFinds(d);
  d->finds = nullptr;
  // The old macro records (tags 12 and 14) and the views are read with their own blocks, which
  // count themselves.
  d->viewCount = 0;
  // The oldest files keep every old macro record in one block of the header's count.
  d->oldMacroCount = VersionAtMost(3) ? h.oldMacroCount : 0;
  d->joinCount = 0;
  d->connectionCount = 0;
  d->codeCount = 0;
  d->findCount = 0;
  std::memcpy(d->viewNameCounters, h.viewNameCounters, sizeof d->viewNameCounters);
  if (h.hasDisplayWord) d->displayWord = h.displayWord;
  if (h.hasFlags) d->flags = static_cast<WORD>(h.flags | (d->flags & kDocBeingRead));
  d->passwordLength = h.passwordLength;
  std::memcpy(d->password, h.password, sizeof d->password);
  s->firstView = h.firstView;
  s->viewsAnnounced = h.viewCount;
  s->joinsAnnounced = h.joinCount;
  s->connectionsAnnounced = h.connectionCount;
  s->codesAnnounced = h.codeCount;
  s->findsAnnounced = h.findCount;
  s->connectionRoom = static_cast<WORD>(h.connectionCount + h.tableCount);

  bool ok = NewPoolArray(d->pool, h.tableCount ? h.tableCount : 1u, &d->tables) &&
            NewPoolArray(d->pool, DWORD{h.connectionCount} + h.tableCount, &d->connections) &&
            NewPoolArray(d->pool, h.codeCount, &d->codeBlocks) &&
            NewPoolArray(d->pool, h.findCount, &d->finds);
  if (!ok) {
    if (d->tables) FreeSubmem(d->tables);
    if (d->connections) FreeSubmem(d->connections);
    if (d->codeBlocks) FreeSubmem(d->codeBlocks);
    if (d->finds) FreeSubmem(d->finds);
    d->tables = nullptr;
    d->connections = nullptr;
    d->codeBlocks = nullptr;
    d->finds = nullptr;
    return kStreamNoMemory;
  }
  d->tableCount = h.tableCount;
  for (WORD i = 0; i < d->tableCount; ++i) d->tables[i].tableId = static_cast<WORD>(i + 1);
  s->headerRead = true;
  d->flags |= kDocBeingRead;
  return 0;
}

// A pseudo-table read from the file stays what the document holds it as.
void KeepPseudo(TableDescriptor* t, WORD tableId) {
  t->tableId = tableId;
  t->typeId = kPseudoTypeId;
  t->openTable = PseudoOpenTable();
}

int ReadTableBlock(ReadState* s) {
  DocumentData* d = s->d;
  if (s->tablesRead < d->tableCount) {
    TableDescriptor* t = &d->tables[s->tablesRead];
    const WORD id = t->tableId;
    int status = ReadTableDescriptor(d, t);
    t->tableId = id;
    if (status == 0) ++s->tablesRead;
    return status;
  }
  if (!s->calcRead) {
    int status = ReadTableDescriptor(d, d->calcTable);
    KeepPseudo(d->calcTable, kCalcTableId);
    s->calcRead = status == 0;
    return status;
  }
  if (!s->pseudoRead && GetStreamVersion() >= kFirstWithPseudoTable) {
    int status = ReadTableDescriptor(d, d->pseudoTable);
    KeepPseudo(d->pseudoTable, kPseudoTableId);
    s->pseudoRead = status == 0;
    return status;
  }
  return kStreamInternal;
}

// The end of the current block where the memory input holds it, else null.
const BYTE* HeldBlockEnd() {
  DWORD held = 0;
  const BYTE* at = PeekStreamBytes(&held);
  return at && held == GetStreamBlockLeft() ? at + held : nullptr;
}

// The view whose bytes were being gathered is kept as they are.
int KeepGatheredView(ReadState* s) {
  if (!s->keptFrom) return 0;
  const int status = KeepViewBlocks(s->d, s->keptFrom, static_cast<DWORD>(s->keptTo - s->keptFrom),
                                    s->keptName, s->keptPlace);
  s->keptFrom = nullptr;
  s->keptTo = nullptr;
  return status;
}

// A view that cannot be read is named after the open and kept as its bytes, written back in its place
// by a save (a file read through a handle holds no bytes to keep: there it is left out); a file that
// cannot be read any further ends the document. payload: the view block's.
int ReadOneView(ReadState* s, DWORD payload) {
  ++s->viewsMet;
  // Where the block lies in the memory input, from its header on.
  DWORD held = 0;
  const BYTE* at = PeekStreamBytes(&held);
  const BYTE* block = at && held == payload ? at - kStreamBlockHeaderSize : nullptr;
  HANDLE view = nullptr;
  // The reader empties the name before anything else: only its first byte needs a value.
  char name[kViewNameSize];
  name[0] = '\0';
  const int status = ReadViewBlock(s->d, &view, name, &s->viewContext);
  if (status == 0) return 0;
  if (ViewReadEndsDocument(status)) return status;
  if (!s->droppedViews.empty()) s->droppedViews += ", ";
  // A view whose name did not come is named by its place.
  s->droppedViews += name[0] ? "\"" + std::string(name) + "\"" : std::to_string(s->viewsMet);
  if (block) {
    // Its own block and the page and layout blocks its reader went into; a block of another kind
    // that the reader took for one of them is not the view's.
    s->keptFrom = block;
    s->keptTo = block + kStreamBlockHeaderSize + payload;
    const BYTE* const stopped = HeldBlockEnd();
    while (stopped && stopped - s->keptTo >= static_cast<std::ptrdiff_t>(kStreamBlockHeaderSize)) {
      const DWORD length = ReadLE32(s->keptTo);
      const WORD tag = ReadLE16(s->keptTo + 4);
      if (length < kStreamBlockHeaderSize || length > static_cast<DWORD>(stopped - s->keptTo) ||
          (tag != kBlockObjectPage && tag != kBlockBandLayout))
        break;
      s->keptTo += length;
    }
    std::memcpy(s->keptName, name, sizeof s->keptName);
    s->keptPlace = static_cast<WORD>(s->viewsMet - 1);
  }
  return 0;
}

// One block of the main loop, its header read (payload: its length).
int ReadOneBlock(ReadState* s, WORD tag, DWORD payload) {
  DocumentData* d = s->d;
  // Pending only until the first blocks: the flag is tested before the tag.
  if (s->settingsPending && tag != kBlockVersion && tag != kBlockHeader) TakeSettingsFlags(s);
  // The page and layout blocks after a view that could not be read are its own.
  if (s->keptFrom && (tag == kBlockObjectPage || tag == kBlockBandLayout)) {
    if (const BYTE* end = HeldBlockEnd()) s->keptTo = end;
    return 0;
  }
  if (int status = KeepGatheredView(s)) return status;
  switch (tag) {
    case kBlockVersion: {
      // Only the version before the header counts.
      if (s->headerRead) return 0;
      DWORD version = 0;
      if (int status = ReadStreamLong(&version)) return status;
      if (version >= kFirstNewerVersion) return kNewerVersion;
      SetStreamVersion(version);
      d->saved = version < kFirstCurrentlySaved ? kSavedFromOldFile : kSavedCurrent;
      d->modified = 0;
      return 0;
    }
    case kBlockHeader: {
      if (s->headerRead) return kStreamDamaged;
      StoredHeader header{};
      int status = ReadHeaderBlock(d->pool, &header);
      if (status != 0) {
        if (header.fileName) FreeSubmem(header.fileName);
        return status;
      }
      // The header's flags replace the settings' whole.
      if (header.hasFlags) {
        s->settingsPending = false;
      } else {
        TakeSettingsFlags(s);
      }
      return TakeHeader(s, header);
    }
    case kBlockTable:
      return s->headerRead ? ReadTableBlock(s) : kStreamDamaged;
    case kBlockJoin: {
      JoinRecord* join = nullptr;
      int status = ReadJoinRecord(d, &join);
      if (status == kStreamNoMemory) return status;
      // A join that cannot be what it says is left out; the rest of the block is passed over.
      if (status != 0) {
        ++s->joinsDropped;
        return 0;
      }
      *s->joinTail = join;
      s->joinTail = &join->next;
      ++d->joinCount;
      return 0;
    }
    case kBlockOldConnection:
    case kBlockConnection: {
      if (!s->headerRead || d->connectionCount >= s->connectionRoom) return kStreamDamaged;
      ServerConnection* connection = nullptr;
      int status = ReadConnectionBlock(tag, &connection);
      if (status == 0) d->connections[d->connectionCount++] = connection;
      return status;
    }
    case kBlockCode: {
      if (!s->headerRead || d->codeCount >= s->codesAnnounced) return kStreamDamaged;
      BYTE* block = nullptr;
      int status = ReadCodeBlock(d, &block);
      if (status == 0) d->codeBlocks[d->codeCount++].block = block;
      return status;
    }
    case kBlockFind: {
      if (!s->headerRead || d->findCount >= s->findsAnnounced) return kStreamDamaged;
      int status = ReadStoredFindBlock(d, &d->finds[d->findCount], &s->findsDamaged);
      if (status == 0) ++d->findCount;
      return status;
    }
    case kBlockVariables:
      return ReadVariablesBlock(d);
    case kBlockView:
      return ReadOneView(s, payload);
    case kBlockFonts: {
      // The font table cannot be wrong in itself: a failure that is not the file's is internal.
      const int status = ReadFontTable(TRUE, nullptr);
      s->fontsRead = true;
      return status == 0 || status == kStreamReadFailed || status == kStreamShortRead ? status
                                                                                      : kStreamInternal;
    }
    case kBlockNamedObject:
      return GetDocumentParts().ReadMenuBarBlock(d);
    case kBlockNamedStyles:
      s->stylesRead = true;
      return GetDocumentParts().ReadStyleSheetBlock(d);
    case kBlockInfo:
      return ReadDocumentInfo(s->storage, d);
    case kBlockOldestMacro:
    case kBlockOlderMacro:
    case kBlockMacro:
      return ReadMacroBlock(d, tag);
    default:
      return 0;
  }
}

// Every block until the input ends; then what the header announced must have come.
int ReadBlocks(ReadState* s) {
  DocumentData* d = s->d;
  s->joinTail = &d->joins;
  while (*s->joinTail) s->joinTail = &(*s->joinTail)->next;
  SetStreamVersion(DocumentVersion(1));
  for (;;) {
    DWORD payload = 0;
    WORD tag = 0;
    if (int status = ReadBlockHeader(&payload, &tag)) return status;
    if (tag == 0) break;
    if (int status = ReadOneBlock(s, tag, payload)) return status;
  }
  if (int status = KeepGatheredView(s)) return status;
  TakeSettingsFlags(s);
  d->flags &= static_cast<WORD>(~kDocBeingRead);
  // A pseudo-table the file did not hold starts with no fields.
  if (!d->calcTable->fields && !InitFieldArray(d, kCalcTableId)) return kStreamNoMemory;
  if (!d->pseudoTable->fields && !InitFieldArray(d, kPseudoTableId)) return kStreamNoMemory;
  if (!s->headerRead) return 0;
  const bool whole = s->tablesRead == d->tableCount && s->calcRead &&
                     (s->pseudoRead || GetStreamVersion() < kFirstWithPseudoTable) &&
                     d->joinCount + s->joinsDropped == s->joinsAnnounced &&
                     d->connectionCount == s->connectionsAnnounced && d->codeCount == s->codesAnnounced &&
                     d->findCount == s->findsAnnounced && s->viewsMet == s->viewsAnnounced;
  return whole ? 0 : kStreamDamaged;
}

// The view at the 1-based position, else the first one (null when there is none).
HANDLE ViewAt(DocumentData* d, WORD position) {
  if (!d->views) return nullptr;
  HANDLE first = nullptr;
  WORD at = 0;
  RewindList(d->views);
  for (ListHandle v = NextListHandle(d->views); v; v = NextListHandle(d->views)) {
    auto view = reinterpret_cast<HANDLE>(v);
    if (++at == 1) first = view;
    if (at == position) return view;
  }
  return first;
}

// After the blocks: the information record made if the file had none, the views finished, old macros
// converted, references resolved, the first view chosen, the named styles.
int FinishBlocks(ReadState* s, HANDLE* firstView) {
  DocumentData* d = s->d;
  // A file without its information gets a new record, as a new document does.
  if (GiveDocumentInfo(d) != 0) return kStreamNoMemory;
  // A file without a font table keeps its faces; its views are finished all the same.
  if (!s->fontsRead) FinishViewsAfterReading(d);
  ResolveViewMenuBars(d, &s->viewContext);
  if (int status = FinishOldMacros(d)) return status;
  ResolveDocumentReferences(d);
  d->viewCount = d->views ? d->views->count : 0;
  // The header counts the kept views among all.
  *firstView = ViewAt(d, ReadViewPosition(d, s->firstView));
  // A file without its named styles (one of an older writer) gets a new document's styles; the styles
  // a file holds are kept, so that the ids its objects hold keep their meaning.
  DocumentParts& parts = GetDocumentParts();
  if (s->stylesRead && d->styleSheet) return 0;
  if (d->styleSheet) parts.DeleteStyleSheet(d->styleSheet);
  d->styleSheet = nullptr;
  return parts.CreateStyleSheet(d, &d->styleSheet) == 0 ? 0 : kStreamNoMemory;
}

LPCSTR TableNameForMessage(const TableDescriptor& t) {
  return t.name[0] ? t.name : GetTableFileName(&t);
}

// Opens every table; a failure is reported here (unless it may be ignored).
int OpenTables(ReadState* s, WORD flags) {
  DocumentData* d = s->d;
  const BOOL readOnly = (d->openOptions & kOpenOptionReadOnly) != 0;
  const LanguageHeld language;
  for (WORD i = 0; i < d->tableCount; ++i) {
    TableDescriptor& t = d->tables[i];
    int status = OpenDocumentTable(static_cast<WORD>(i + 1), nullptr, s->moved, flags, readOnly);
    if (status != 0) {
      if (flags & kReadIgnoreTableFailures) continue;
      if (status == IDS_ERR_NO_DRIVER_FOR_DB) {
        ShowMessage(IDS_ERR_NO_DRIVER_FOR_DB, kMessageOk | kMessageIconHand, TableNameForMessage(t));
      } else if (status != kReported && status != kTableSkipped) {
        ShowMessage(IDS_ERR_COULDNT_OPEN_DB, kMessageOk | kMessageIconHand, TableNameForMessage(t), status);
      }
      return kReported;
    }
    if (t.openFlags & kTableOpenedReadOnly)
      ShowMessage(IDS_ERR_FILE_READ_ONLY, kMessageOk | kMessageIconExclamation, GetTableFileName(&t));
    if (t.openFlags & kTableMemoFileMissing)
      ShowMessage(IDS_ERR_MEMO_FILE_MISSING, kMessageOk | kMessageIconExclamation, TableNameForMessage(t));
    if (t.openFlags & kTableDriverState)
      t.openFlags = static_cast<WORD>((t.openFlags & ~kTableDriverState) | kTableMemoFileMissing);
    if (!(flags & kReadNoRecordCounts)) {
      DWORD count = 0;
      t.recordCount = GetTableRecordCount(t.openTable, &count, 0) == 0 ? static_cast<LONG>(count) : -1;
    }
  }
  return 0;
}

// Without opening the tables, each keeps its server connection all the same: once the reader's
// connection slots are gone it is where the document holds it.
void BindConnections(DocumentData* d) {
  for (WORD i = 0; i < d->tableCount; ++i) {
    TableDescriptor& t = d->tables[i];
    if (t.connectionNumber == 0 || t.connectionNumber > d->connectionCount || t.connection) continue;
    t.connection = d->connections[t.connectionNumber - 1];
    AcquireConnection(t.connection);
    t.connectionNumber = 0;
  }
}

int LayOutRecords(DocumentData* d) {
  if (!LayoutTableRecord(d->calcTable) || !LayoutTableRecord(d->pseudoTable)) return kStreamNoMemory;
  if (d->joins && !BuildJoinPathMatrix(d)) return kStreamNoMemory;
  return LayoutRecordSlices() ? 0 : kStreamNoMemory;
}

void ReportReadFailure(int status, LPCSTR fileName) {
  switch (status) {
    case kReported:
      break;
    case kStreamNoMemory:
    case kOutOfMemory:
      ShowMessage(IDS_MEMORY_FAILED, kMessageOk | kMessageIconHand);
      break;
    case kStreamInternal:
      ShowMessage(IDS_INTERNAL_ERROR, kMessageOk | kMessageIconHand, kStreamInternal);
      break;
    case kStreamWriteFailed:
      ShowMessage(IDS_ERR_DOCUMENT_WRITE, kMessageOk | kMessageIconHand);
      break;
    case kNewerVersion:
      ShowMessage(IDS_ERR_NEWER_VERSION, kMessageOk | kMessageIconHand, fileName);
      break;
    default:
      // A failed or short read, and stored values that cannot be: the file is damaged.
      ShowMessage(IDS_ERR_DOCUMENT_READ, kMessageOk | kMessageIconHand);
      break;
  }
}

}  // namespace

BOOL ReadDocumentStorage(OpenRequest* request, WORD flags, HANDLE* firstView, DocumentData* existing) {
  *firstView = nullptr;
  ReadState s;
  DocumentData* d = existing ? existing : NewDocumentDataForReading(request->fileName, 0);
  if (!d) {
    CloseDocumentInput(request, &s);
    ShowMessage(IDS_MEMORY_FAILED, kMessageOk | kMessageIconHand);
    return FALSE;
  }
  s.d = d;
  s.storage = request->storage;
  s.settingsPending = !existing;
  SetCurrentDocument(d);
  if (!existing) d->tableCount = 0;

  int status = OpenDocumentInput(request, &s);
  if (status == 0 && request->readOnly) {
    d->openOptions |= kOpenOptionReadOnly;
    ShowMessage(IDS_ERR_FILE_READ_ONLY, kMessageOk | kMessageIconExclamation, request->fileName);
  }
  if (status == 0) status = ReadBlocks(&s);
  TakeSettingsFlags(&s);
  if (status == 0) status = FinishBlocks(&s, firstView);
  if (status == 0 && !(flags & kReadBlocksOnly)) {
    d->flags &= static_cast<WORD>(~kDocTransferFile);
    // A transfer file's tables come out of its "DATA" storage beside it (the transfer bit set again).
    if (!(flags & kReadIgnoreTableFailures) && request->storage &&
        ExtractTransferTables(request->storage, d) != 0) {
      ShowMessage(IDS_ERR_EXPAND_TRANSFER, kMessageOk | kMessageIconHand);
      status = kReported;
    }
  }
  if (status == 0 && GetStreamVersion() < kCurrentDocumentVersion) {
    if ((flags & kReadConvertWithoutAsking) ||
        ShowMessage(IDS_ERR_CONVERT_VERSION, kMessageYesNo | kMessageIconQuestion) == kAnswerYes) {
      d->modified = 1;
    } else {
      status = kReported;
    }
  }
  const int closed = CloseDocumentInput(request, &s);
  if (status == 0) status = closed;
  if (status == 0 && !(flags & kReadBlocksOnly)) {
    status = OpenTables(&s, flags);
    if (status == 0) status = LayOutRecords(d);
  }
  if (status != 0) {
    ReportReadFailure(status, request->fileName);
    *firstView = nullptr;
    FreeDocumentData(d, existing ? FALSE : TRUE);
    SetCurrentDocument(nullptr);
    return FALSE;
  }
  if (flags & kReadBlocksOnly) BindConnections(d);
  // A document of its own file: what a save of it that was killed left beside it goes.
  if (!(d->flags & kDocEmbedded)) RemoveLeftoverSaveWork(request->fileName);
  if (s.joinsDropped)
    ShowMessage(IDS_ERR_JOINS_NOT_READ, kMessageOk | kMessageIconExclamation, request->fileName);
  if (s.findsDamaged)
    ShowMessage(IDS_ERR_FINDS_NOT_READ, kMessageOk | kMessageIconExclamation, request->fileName);
  if (!s.droppedViews.empty())
    ShowMessage(IDS_ERR_VIEWS_NOT_READ, kMessageOk | kMessageIconExclamation, request->fileName,
                s.droppedViews.c_str());
  if (d->connections) FreeSubmem(d->connections);
  d->connections = nullptr;
  d->connectionCount = 0;
  return TRUE;
}
