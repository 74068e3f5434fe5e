// A transfer file's tables: copied whole into child storages of "DATA" while the document is
// written, and copied out beside the document, under names no file has yet, when it is read.
#include "datamgr/documents/doctransfer.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "datamgr/documents/docblocks.h"
#include "datamgr/documents/docsave.h"
#include "datamgr/documents/documents.h"
#include "datamgr/documents/opendocumenttable.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/engine/fieldname.h"
#include "datamgr/tables/tableswap.h"
#include "datamgr/tables/temptable.h"
#include "kernel.h"
#include "platform/components/velqstui/velqstui.h"
#include "storage.h"
#include "utils/resource_ids.h"
#include "utils/status.h"

namespace {

// The files of one table, each in the stream of its name. The companion's own file may be ".OYZ"
// (beside another program's ".VDX"); it travels as "VDX" and is expanded under ".VDX". FoxPro memo
// files travel in "FPT", which a reader that does not know it passes over.
struct SideFile {
  const char* stream;
  const char* extension;
  bool required;
};
constexpr SideFile kSideFiles[] = {
    {"DBF", ".DBF", true}, {"VDX", ".VDX", true}, {"DBT", ".DBT", false}, {"FPT", ".FPT", false}};
// A name is free only when none of these is there: a stale ".OYZ" would be taken for the companion.
constexpr const char* kTakenExtensions[] = {".DBF", ".VDX", ".DBT", ".FPT", ".OYZ"};
// How far the numbered names "<first five>_2" ... go before the expansion gives up.
constexpr int kLastNameNumber = 9999;
constexpr int kNameStemLength = 5;
// A side file's name turned out to be taken after the table's name was claimed.
constexpr int kNameTaken = 1;

std::string ChildName(WORD n) {
  char name[16];
  std::snprintf(name, sizeof name, "TABLE_%u", static_cast<unsigned>(n));
  return name;
}

// Later members of an alias group share the first member's files, and server tables have none (a
// connection while the document is in memory, a connection number as it is stored).
bool CarriesFiles(const TableDescriptor& t, WORD n) {
  const BYTE group = AliasGroup(t);
  if (group != 0 && group != n) return false;
  return t.connection == nullptr && t.connectionNumber == 0;
}

// Table n and every table whose alias group is n: the tables of one file.
bool SharesFileOf(const TableDescriptor& t, WORD index, WORD n) {
  return index + 1 == n || (AliasGroup(t) != 0 && AliasGroup(t) == n);
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

struct FileCloser {
  void operator()(HFILE* file) const {
    if (*file != HFILE_ERROR) _lclose(*file);
  }
};

template <typename T>
struct ComRelease {
  void operator()(T* p) const {
    if (p) p->Release();
  }
};
template <typename T>
using ComPtr = std::unique_ptr<T, ComRelease<T>>;

std::unique_ptr<BYTE[]> NewPieceBuffer() {
  return std::unique_ptr<BYTE[]>(new (std::nothrow) BYTE[kTransferPieceSize]);
}

// --- Writing ---------------------------------------------------------------------------------------

int CopyFileToStream(HFILE file, IStream* stream, BYTE* buffer) {
  for (;;) {
    const UINT got = _lread(file, buffer, kTransferPieceSize);
    if (got == static_cast<UINT>(HFILE_ERROR)) return kStreamWriteFailed;
    if (got == 0) return 0;
    ULONG written = 0;
    if (FAILED(stream->Write(buffer, got, &written)) || written != got) return kStreamWriteFailed;
    if (got < kTransferPieceSize) return 0;
  }
}

// The file that holds the side file's bytes for this table.
std::string SourceOf(const std::string& tableFile, const SideFile& side) {
  if (std::strcmp(side.stream, "DBF") == 0) return tableFile;
  if (std::strcmp(side.stream, "VDX") == 0) {
    // The engine looks for ".OYZ" first: when it is there, it is the table's companion.
    std::string own = WithFileExtension(tableFile, ".OYZ");
    if (FileExistsByName(own)) return own;
  }
  return WithFileExtension(tableFile, side.extension);
}

int WriteSideFile(IStorage* child, const std::string& source, const SideFile& side, BYTE* buffer) {
  HFILE file = _lopen(source.c_str(), OF_READ | OF_SHARE_DENY_NONE);
  if (file == HFILE_ERROR) {
    const UINT error = GetLastDosError();
    if (error != kDosFileNotFound && error != kDosPathNotFound) return kStreamWriteFailed;
    return side.required ? kStreamInternal : 0;
  }
  std::unique_ptr<HFILE, FileCloser> closer(&file);
  IStream* raw = nullptr;
  if (FAILED(child->CreateStream(side.stream, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &raw)))
    return kStreamWriteFailed;
  ComPtr<IStream> stream(raw);
  return CopyFileToStream(file, stream.get(), buffer);
}

int WriteTableFiles(IStorage* data, const std::string& tableFile, WORD n) {
  std::unique_ptr<BYTE[]> buffer = NewPieceBuffer();
  if (!buffer) return kOutOfMemory;
  IStorage* raw = nullptr;
  if (FAILED(data->CreateStorage(ChildName(n).c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                 0, &raw)))
    return kStreamWriteFailed;
  ComPtr<IStorage> child(raw);
  for (const SideFile& side : kSideFiles) {
    const int status = WriteSideFile(child.get(), SourceOf(tableFile, side), side, buffer.get());
    if (status != 0) return status;
  }
  return FAILED(child->Commit(STGC_DEFAULT)) ? kStreamWriteFailed : 0;
}

// --- Expanding -------------------------------------------------------------------------------------

// The plain file name a stored table name stands for: only its last path component, without what
// follows a dot, every character a DOS name cannot hold turned into "_", so that no stored name
// reaches outside the folder it is expanded into. The first table of an alias group drops its
// ":<n>" ending.
std::string ExpandedStem(const TableDescriptor& t, bool groupFirst) {
  std::string name(t.name, strnlen(t.name, sizeof t.name));
  if (groupFirst) {
    const std::size_t colon = name.rfind(':');
    if (colon != std::string::npos) name.erase(colon);
  }
  const std::size_t separator = name.find_last_of("\\/:");
  if (separator != std::string::npos) name.erase(0, separator + 1);
  const std::size_t dot = name.find('.');
  if (dot != std::string::npos) name.erase(dot);
  for (char& c : name) {
    if (IsBadDosNameCharacter(c)) c = '_';
  }
  return name.empty() ? std::string("TABLE") : name;
}

bool AnyTableFileExists(const std::string& base) {
  for (const char* extension : kTakenExtensions) {
    if (FileExistsByName(base + extension)) return true;
  }
  return false;
}

// Claims the first free name (the stem, then its first five characters with "_2", "_3" ...) by
// creating its .DBF, so that another program expanding at the same time never gets it too. The
// base name (folder and name without extension), or empty when none could be had.
std::string ClaimTableName(const std::string& directory, const std::string& stem,
                           std::vector<std::string>* created, int* number) {
  for (; *number <= kLastNameNumber; ++*number) {
    const int n = *number;
    const std::string name = n == 1 ? stem : stem.substr(0, kNameStemLength) + "_" + std::to_string(n);
    std::string base = directory + name;
    if (AnyTableFileExists(base)) continue;
    const std::string dbf = base + ".DBF";
    const UINT error = CreateFileExclusive(dbf.c_str());
    if (error == kDosFileExists) continue;
    if (error != 0) return {};
    created->push_back(dbf);
    return base;
  }
  return {};
}

int CopyStreamToFile(IStream* stream, HFILE file, BYTE* buffer) {
  for (;;) {
    ULONG got = 0;
    if (FAILED(stream->Read(buffer, kTransferPieceSize, &got))) return kStreamReadFailed;
    if (got == 0) return 0;
    if (_lwrite(file, buffer, got) != got) return kStreamReadFailed;
  }
}

int ExpandSideFile(IStorage* child, const std::string& base, const SideFile& side, BYTE* buffer,
                   std::vector<std::string>* created) {
  IStream* raw = nullptr;
  const HRESULT opened = child->OpenStream(side.stream, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &raw);
  if (opened == STG_E_FILENOTFOUND && !side.required) return 0;
  if (FAILED(opened)) return kStreamReadFailed;
  ComPtr<IStream> stream(raw);
  const std::string target = base + side.extension;
  // The .DBF was made when the name was claimed; the others must not be there yet. One that is (a
  // link planted there that names nothing counts too) gives the name up.
  if (std::strcmp(side.stream, "DBF") != 0) {
    const UINT error = CreateFileExclusive(target.c_str());
    if (error == kDosFileExists) return kNameTaken;
    if (error != 0) return kStreamReadFailed;
    created->push_back(target);
  }
  HFILE file = _lopen(target.c_str(), OF_WRITE | OF_SHARE_EXCLUSIVE);
  if (file == HFILE_ERROR) return kStreamReadFailed;
  int status = CopyStreamToFile(stream.get(), file, buffer);
  if (_lclose(file) != 0 && status == 0) status = kStreamReadFailed;
  return status;
}

// The folder the tables go to: the document's, or without a document path a new folder of the
// program's own (0700) under the temporary one, named in *privateFolder, since the temporary folder
// is one every user may write in and plant names in. Empty when none can be had.
std::string ExpansionDirectory(LPCSTR documentFile, std::string* privateFolder) {
  if (documentFile && *documentFile) return DirectoryOf(documentFile);
  char temporary[kDosMaxPath + 8] = {};
  if (GetTempFileName(GetTempDrive(0), "VLQ", 0, temporary) == 0) return {};
  DosDelete(temporary);
  std::string pattern = DirectoryOf(temporary) + "VLQXXXXXX";
  if (!mkdtemp(pattern.data())) return {};
  *privateFolder = pattern;
  return pattern + "/";
}

// Table n into the folder: the work of ExtractTransferTable once the folder is known.
int ExtractIntoFolder(IStorage* data, DocumentData* document, const std::string& directory, WORD n,
                      std::vector<std::string>* created) {
  if (!document || n < 1 || n > document->tableCount) return kStreamReadFailed;
  const TableDescriptor& t = document->tables[n - 1];
  if (!CarriesFiles(t, n)) return 0;
  std::unique_ptr<BYTE[]> buffer = NewPieceBuffer();
  if (!buffer) return kStreamReadFailed;
  IStorage* raw = OLESTDOPENCHILDSTORAGE(data, ChildName(n).c_str(), STGM_READ);
  if (!raw) return kStreamReadFailed;
  ComPtr<IStorage> child(raw);
  if (directory.empty()) return kStreamReadFailed;
  const std::string stem = ExpandedStem(t, AliasGroup(t) == n);
  std::string base;
  for (int number = 1;; ++number) {
    const size_t before = created->size();
    base = ClaimTableName(directory, stem, created, &number);
    if (base.empty()) return kStreamReadFailed;
    int status = 0;
    for (const SideFile& side : kSideFiles) {
      status = ExpandSideFile(child.get(), base, side, buffer.get(), created);
      if (status != 0) break;
    }
    if (status == 0) break;
    if (status != kNameTaken) return status;
    // What this name got goes again, and the next name is tried.
    while (created->size() > before) {
      DosDelete(created->back().c_str());
      created->pop_back();
    }
  }
  const std::string dbf = base + ".DBF";
  for (WORD i = 0; i < document->tableCount; ++i) {
    TableDescriptor& other = document->tables[i];
    if (SharesFileOf(other, i, n) && SetTableFileName(document, &other, dbf.c_str()) != 0)
      return kStreamReadFailed;
  }
  return 0;
}

}  // namespace

int WriteTransferTable(IStorage* data, DocumentData* document, WORD tableNumber) {
  if (!document || tableNumber < 1 || tableNumber > document->tableCount) return kStreamInternal;
  TableDescriptor* t = &document->tables[tableNumber - 1];
  if (!CarriesFiles(*t, tableNumber)) return 0;
  // Every table of the file lets it go, so that nothing of it is held back while it is copied.
  std::vector<TableDescriptor*> closed;
  for (WORD i = 0; i < document->tableCount; ++i) {
    TableDescriptor& other = document->tables[i];
    if (!SharesFileOf(other, i, tableNumber) || !other.openTable || IsPseudoTable(other)) continue;
    CallCloseTable(other.openTable);
    other.openTable = nullptr;
    closed.push_back(&other);
  }
  int status = WriteTableFiles(data, GetTableFileName(t), tableNumber);
  for (TableDescriptor* other : closed) {
    const SHORT reopened = ReopenTable(other);
    if (status == 0) status = reopened;
  }
  return status;
}

int WriteTransferTables(IStorage* file, DocumentData* document) {
  IStorage* raw = nullptr;
  if (FAILED(file->CreateStorage(kTransferStorageName, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                 0, &raw)))
    return kStreamWriteFailed;
  ComPtr<IStorage> data(raw);
  for (WORD n = 1; n <= document->tableCount; ++n) {
    const int status = WriteTransferTable(data.get(), document, n);
    if (status != 0) return status;
  }
  return FAILED(data->Commit(STGC_DEFAULT)) ? kStreamWriteFailed : 0;
}

int ExtractTransferTable(IStorage* data, DocumentData* document, LPCSTR documentFile, WORD n,
                         std::vector<std::string>* created, std::string* privateFolder) {
  std::string made;
  const int status = ExtractIntoFolder(data, document, ExpansionDirectory(documentFile, &made), n, created);
  if (privateFolder) *privateFolder = made;
  return status;
}

int ExtractTransferTables(IStorage* file, DocumentData* document) {
  IStorage* raw = nullptr;
  const HRESULT opened =
      file->OpenStorage(kTransferStorageName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &raw);
  if (opened == STG_E_FILENOTFOUND) return 0;
  if (FAILED(opened)) return IDS_ERR_EXPAND_TRANSFER;
  ComPtr<IStorage> data(raw);
  std::vector<std::string> stored;
  for (WORD i = 0; i < document->tableCount; ++i) stored.emplace_back(GetTableFileName(&document->tables[i]));
  std::vector<std::string> created;
  std::string privateFolder;
  const std::string directory = ExpansionDirectory(document->path, &privateFolder);
  int status = directory.empty() ? kStreamReadFailed : 0;
  for (WORD n = 1; n <= document->tableCount && status == 0; ++n)
    status = ExtractIntoFolder(data.get(), document, directory, n, &created);
  if (status == 0) {
    document->flags |= kDocTransferFile;
    return 0;
  }
  for (auto it = created.rbegin(); it != created.rend(); ++it) DosDelete(it->c_str());
  if (!privateFolder.empty()) rmdir(privateFolder.c_str());
  for (WORD i = 0; i < document->tableCount; ++i) {
    if (stored[i] != GetTableFileName(&document->tables[i]))
      SetTableFileName(document, &document->tables[i], stored[i].c_str());
  }
  return IDS_ERR_EXPAND_TRANSFER;
}
