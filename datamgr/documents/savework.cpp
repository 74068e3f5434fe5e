#include "datamgr/documents/savework.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "datamgr/documents/docfile.h"
#include "kernel.h"
#include "kernel/file.h"
#include "storage.h"
#include "utils/docstream.h"

namespace {

constexpr WORD kHeaderTag = 1;
// The hexadecimal digits a unique name takes: those of a 16-bit number.
constexpr size_t kMostDigits = 4;

// The folder part of a path, separator included (empty when it has none).
std::string FolderOf(const std::string& path) {
  const size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// The path a document's header block names, from its "DOCUMENT" stream; false when there is none.
bool StoredDocumentPath(IStorage* storage, std::string* path) {
  IStream* stream = nullptr;
  if (FAILED(storage->OpenStream(kDocumentStreamName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream)))
    return false;
  std::vector<BYTE> bytes;
  BYTE piece[4096];
  ULONG got = 0;
  // The header follows the version block: a few hundred bytes at most hold both.
  while (bytes.size() < 2 * sizeof piece && SUCCEEDED(stream->Read(piece, sizeof piece, &got)) && got > 0)
    bytes.insert(bytes.end(), piece, piece + got);
  stream->Release();
  for (size_t at = 0; at + kStreamBlockHeaderSize <= bytes.size();) {
    const DWORD length = ReadLE32(bytes.data() + at);
    if (length < kStreamBlockHeaderSize || length > bytes.size() - at) return false;
    if (ReadLE16(bytes.data() + at + 4) == kHeaderTag) {
      if (length < kStreamBlockHeaderSize + 2) return false;
      const WORD count = ReadLE16(bytes.data() + at + kStreamBlockHeaderSize);
      if (count > length - kStreamBlockHeaderSize - 2) return false;
      path->assign(reinterpret_cast<const char*>(bytes.data() + at + kStreamBlockHeaderSize + 2), count);
      return true;
    }
    at += length;
  }
  return false;
}

bool SameFile(LPCSTR a, LPCSTR b) {
  std::string first;
  std::string second;
  if (ResolveDosPath(a, &first) != 0 || ResolveDosPath(b, &second) != 0) return false;
  std::error_code error;
  return std::filesystem::equivalent(first, second, error);
}

// Whether the work file is one this document's saves left and nobody holds.
bool IsLeftoverOf(const std::string& work, LPCSTR document) {
  std::uint64_t size = 0;
  const HFILE probe = DosOpenExisting(work.c_str(), OF_READWRITE | OF_SHARE_EXCLUSIVE, &size);
  if (probe == HFILE_ERROR) return false;
  _lclose(probe);
  if (size == 0 || SameFile(work.c_str(), document)) return true;
  IStorage* storage = nullptr;
  const HRESULT hr =
      StgOpenStorage(work.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &storage);
  if (hr == STG_E_SHAREVIOLATION || hr == STG_E_LOCKVIOLATION) return false;
  // A save killed while its file was being written leaves no whole compound file.
  if (FAILED(hr) || !storage) return StgIsStorageFile(work.c_str()) != S_OK || hr == STG_E_DOCFILECORRUPT;
  std::string named;
  const bool hasPath = StoredDocumentPath(storage, &named);
  storage->Release();
  return !hasPath || lstrcmpi(named.c_str(), document) == 0;
}

}  // namespace

bool IsSaveWorkFileName(LPCSTR name) {
  const size_t prefix = std::strlen(kSaveWorkPrefix);
  const size_t length = std::strlen(name);
  const size_t dot = length > 4 ? length - 4 : 0;
  if (length < prefix + 1 + 4 || name[dot] != '.' || lstrcmpi(name + dot + 1, kSaveWorkExtension) != 0)
    return false;
  for (size_t i = 0; i < prefix; ++i)
    if (std::toupper(static_cast<unsigned char>(name[i])) != kSaveWorkPrefix[i]) return false;
  if (dot - prefix > kMostDigits) return false;
  for (size_t i = prefix; i < dot; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

int RemoveLeftoverSaveWork(LPCSTR path) {
  if (!path || !*path) return 0;
  const std::string folder = FolderOf(path);
  std::vector<DosListedEntry> entries;
  const std::string pattern = folder + kSaveWorkPrefix + "*." + kSaveWorkExtension;
  if (DosListEntries(pattern.c_str(), 0, &entries) != 0) return 0;
  int removed = 0;
  for (const DosListedEntry& e : entries) {
    if (!IsSaveWorkFileName(e.name.c_str())) continue;
    const std::string work = folder + e.name;
    if (lstrcmpi(work.c_str(), path) == 0 || !IsLeftoverOf(work, path)) continue;
    if (DosDelete(work.c_str()) == 0) ++removed;
  }
  return removed;
}
