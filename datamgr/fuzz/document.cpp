// libFuzzer target: the input as a document file in memory, read blocks only (no table is opened).
// Whatever the bytes, the read either fails, leaving no current document, or gives a document that
// is written again, read again and written once more to the same "DOCUMENT" bytes. A difference
// stops the run as a crash would. A view file is written with its one view (the active one, here
// the first), so one read with more is compared from its second writing on; and one whose view is
// of no kind the view-name counters name is not written: its write must fail with the internal
// error.
// Seeds: corpus/document.
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "datamgr/documents/docfile.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/documents.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/driver.h"
#include "kernel/memory.h"
#include "kernel/resource.h"
#include "storage.h"
#include "utils/handlelist.h"
#include "utils/memory.h"
#include "utils/message.h"
#include "utils/resource_ids.h"

namespace {

void Check(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "document fuzz: %s\n", what);
    std::abort();
  }
}

// Messages answer at once: a question gets No, anything else OK.
int QuietMessage(UINT, LPCSTR, LPCSTR, UINT style) {
  return (style & 0x0F) == kMessageYesNo || (style & 0x0F) == kMessageYesNoCancel ? kAnswerNo : kAnswerOk;
}

void StartOnce() {
  static const bool started = [] {
    static char pattern[] = "/tmp/velq-docfuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    // The folder goes when the run ends.
    static const struct Remover {
      const char* root;
      ~Remover() {
        std::error_code error;
        std::filesystem::remove_all(root, error);
      }
    } remover{pattern};
    std::string bin = std::string(pattern) + "/bin";
    if (mkdir(bin.c_str(), 0700) != 0) std::abort();
    setenv("VELQUIST_HOME", pattern, 1);
    SetDriverDirectoryForTests(bin.c_str());
    DatabaseType* types = nullptr;
    WORD count = 0;
    Check(BuildDatabaseTypeTable(GetModuleHandle(nullptr), &types, &count) == 0, "database types");
    Check(AllocScratchBuffer() != FALSE, "scratch buffer");
    SetMessageDialogRunner(&QuietMessage);
    return true;
  }();
  (void)started;
}

// A compound file on a copy of the bytes, or null when the storage layer refuses them.
IStorage* OpenImage(const void* bytes, std::size_t size, ILockBytes** medium) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(size));
  if (block == nullptr) return nullptr;
  if (size > 0) {
    std::memcpy(GlobalLock(block), bytes, size);
    GlobalUnlock(block);
  }
  if (FAILED(CreateILockBytesOnHGlobal(block, TRUE, medium))) {
    GlobalFree(block);
    return nullptr;
  }
  IStorage* root = nullptr;
  if (FAILED(StgOpenStorageOnILockBytes(*medium, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                        &root))) {
    (*medium)->Release();
    *medium = nullptr;
    return nullptr;
  }
  return root;
}

// Reads the storage (released by the reader) blocks only; the document or null.
DocumentData* Read(IStorage* root) {
  OpenRequest request{};
  std::strcpy(request.fileName, "/tmp/fuzz.vlq");
  request.storage = root;
  HANDLE first = nullptr;
  BOOL ok = ReadDocumentStorage(&request, kReadBlocksOnly | kReadConvertWithoutAsking, &first, nullptr);
  Check(request.storage == nullptr, "the reader released the storage");
  DocumentData* document = GetCurrentDocumentData();
  Check(ok ? document != nullptr : document == nullptr && first == nullptr, "the current document");
  return ok ? document : nullptr;
}

// Whether the document is a view file whose view (the first: no view is active here) is of a kind
// no view-name counter names.
bool ViewFileOfNoCountedKind(DocumentData* d) {
  if ((d->flags & kDocViewFile) == 0 || !d->views || !d->views->head) return false;
  auto view = reinterpret_cast<HANDLE>(d->views->head->value);
  ViewRecord* v = LockViewRecord(view);
  Check(v != nullptr, "a view read locks");
  const WORD kind = ViewKindOf(v->kindFlags);
  UnlockViewRecord(view);
  return ViewKindCounter(kind) < 0;
}

IStorage* NewMemoryStorage(ILockBytes** medium) {
  Check(SUCCEEDED(CreateILockBytesOnHGlobal(nullptr, TRUE, medium)), "a memory medium");
  IStorage* root = nullptr;
  Check(SUCCEEDED(StgCreateDocfileOnILockBytes(*medium, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                               0, &root)),
        "a memory storage");
  return root;
}

// Writes the current document into a new storage in memory (the medium through *medium); answers
// the "DOCUMENT" bytes written.
std::string Write(ILockBytes** medium) {
  IStorage* root = NewMemoryStorage(medium);
  // A transfer file's tables are files the fuzzed names do not reach; the blocks are what is tested.
  if (DocumentData* d = GetCurrentDocumentData()) d->flags &= static_cast<WORD>(~kDocTransferFile);
  Check(WriteDocumentStorage(root) == 0, "a document read is written");
  Check(SUCCEEDED(root->Commit(STGC_DEFAULT)), "commit");
  IStream* stream = nullptr;
  Check(
      SUCCEEDED(root->OpenStream(kDocumentStreamName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream)),
      "the written document has its stream");
  std::string bytes;
  char piece[4096];
  ULONG got = 0;
  while (SUCCEEDED(stream->Read(piece, sizeof piece, &got)) && got > 0) bytes.append(piece, got);
  stream->Release();
  root->Release();
  return bytes;
}

IStorage* Reopen(ILockBytes* medium) {
  IStorage* root = nullptr;
  Check(SUCCEEDED(
            StgOpenStorageOnILockBytes(medium, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root)),
        "what was written opens");
  return root;
}

void Free(DocumentData* document) {
  SetCurrentDocument(nullptr);
  FreeDocumentData(document, TRUE);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  StartOnce();
  ILockBytes* input = nullptr;
  IStorage* root = OpenImage(data, size, &input);
  if (root == nullptr) return 0;
  DocumentData* document = Read(root);
  input->Release();
  if (document == nullptr) return 0;
  if (ViewFileOfNoCountedKind(document)) {
    ILockBytes* medium = nullptr;
    IStorage* target = NewMemoryStorage(&medium);
    Check(WriteDocumentStorage(target) == IDS_INTERNAL_ERROR,
          "a view file of no counted kind is not written");
    target->Release();
    medium->Release();
    Free(document);
    return 0;
  }

  // A view file is written with its one view: one read with more views is written and read once
  // before the comparison.
  const bool keepsOneView =
      (document->flags & kDocViewFile) != 0 && document->views != nullptr && document->views->count > 1;
  std::string once;
  for (int round = keepsOneView ? 2 : 1; round > 0; --round) {
    ILockBytes* first = nullptr;
    once = Write(&first);
    Free(document);
    document = Read(Reopen(first));
    first->Release();
    Check(document != nullptr, "what was written reads again");
  }
  Check(!keepsOneView || document->views->count == 1, "a view file is written with one view");
  ILockBytes* second = nullptr;
  const std::string twice = Write(&second);
  Free(document);
  second->Release();
  Check(once == twice, "written, read and written again gives the same blocks");
  return 0;
}
