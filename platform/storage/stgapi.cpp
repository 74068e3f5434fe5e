// Creating and opening compound files, on files of the kernel or on any medium.
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include "kernel/codepage.h"
#include "kernel/file.h"
#include "storage_private.h"

using namespace velq_stg;

namespace {

// Turns the arguments of the public calls into a medium and a root storage over it. The calls that
// open or create by name get a file from the kernel, wrap it with CreateFileLockBytes and pass it
// to OpenRoot, while those given an ILockBytes pass it on directly. Arguments are checked before a
// file is opened or created. A medium made here is released before the call returns, and an opened
// storage lives on through the reference its Context took.
constexpr DWORD kShareModeBits = 0x70;

// The kernel's sharing mode for a storage's: the storage modes share their values with the DOS
// ones; no sharing flag means deny none.
int ShareFor(DWORD mode) {
  DWORD share = mode & kShareModeBits;
  return share == 0 ? OF_SHARE_DENY_NONE : static_cast<int>(share);
}

// A directory of that name counts as well, since stat succeeds on it; a name that does not resolve
// to a path counts as absent.
bool FileExists(LPCSTR name) {
  std::string path;
  struct stat st;
  return ResolveDosPath(name, &path) == kDosOk && stat(path.c_str(), &st) == 0;
}

HRESULT OpenOnFile(HFILE file, std::string name, DWORD mode, bool create, bool deleteOnRelease, SNB exclude,
                   IStorage** storage, std::optional<std::uint64_t> size = std::nullopt) {
  // Opened for reading with writing denied to every other opener, the file stays as it is.
  const DWORD share = mode & kShareModeBits;
  // STGM_READ with STGM_SHARE_DENY_NONE leaves this false: another opener could then write, and
  // bytes read ahead would no longer match the file.
  const bool fixedContent =
      !create && (mode & 3) == STGM_READ && (share == STGM_SHARE_DENY_WRITE || share == STGM_SHARE_EXCLUSIVE);
  ILockBytes* medium = nullptr;
  CreateFileLockBytes(file, name, deleteOnRelease, fixedContent, &medium, size);
  HRESULT hr = OpenRoot(medium, std::move(name), mode, create, exclude, storage);
  // OpenRoot took a reference of its own for the Context, so this gives up only the one made here.
  // When OpenRoot failed it is the last one, and the file is closed, and deleted if that was asked
  // for.
  medium->Release();
  return hr;
}

}  // namespace

HRESULT StgCreateDocfile(LPCSTR name, DWORD mode, DWORD, IStorage** storage) {
  if (storage == nullptr) return STG_E_INVALIDPOINTER;
  *storage = nullptr;
  if (HRESULT hr = CheckMode(mode); FAILED(hr)) return hr;
  if ((mode & 3) == STGM_READ || (mode & STGM_CONVERT)) return STG_E_INVALIDFLAG;
  bool deleteOnRelease = (mode & STGM_DELETEONRELEASE) != 0;
  std::string fileName;
  if (name == nullptr) {
    char temp[kDosMaxPath];
    if (GetTempFileName(0, "STG", 0, temp) == 0)
      return ResultFromDosError(GetLastDosError(), STG_E_ACCESSDENIED);
    OemToAnsi(temp, temp);
    fileName = temp;
    // A storage without a name lives in a temporary file, which goes with its last reference
    // whether or not the mode asked for that.
    deleteOnRelease = true;
  } else {
    fileName = name;
    // Looked up first because DosCreateFile would cut a file that is already there.
    if (!(mode & STGM_CREATE) && FileExists(name)) return STG_E_FILEALREADYEXISTS;
  }
  HFILE file = DosCreateFile(fileName.c_str(), OF_READWRITE | ShareFor(mode));
  if (file == HFILE_ERROR) return ResultFromDosError(GetLastDosError(), STG_E_ACCESSDENIED);
  // Created empty (a file that was there is cut).
  return OpenOnFile(file, std::move(fileName), mode, true, deleteOnRelease, nullptr, storage,
                    std::uint64_t{0});
}

HRESULT StgOpenStorage(LPCSTR name, IStorage* priority, DWORD mode, SNB exclude, DWORD, IStorage** storage) {
  // Released before any check, so the caller's reference is gone even when the call fails.
  if (priority != nullptr) priority->Release();
  if (storage == nullptr) return STG_E_INVALIDPOINTER;
  *storage = nullptr;
  if (name == nullptr || *name == '\0') return STG_E_INVALIDNAME;
  if (HRESULT hr = CheckMode(mode); FAILED(hr)) return hr;
  if (mode & (STGM_CREATE | STGM_CONVERT)) return STG_E_INVALIDFLAG;
  int access = (mode & 3) == STGM_READ ? OF_READ : OF_READWRITE;
  std::uint64_t size = 0;
  HFILE file = DosOpenExisting(name, access | ShareFor(mode), &size);
  if (file == HFILE_ERROR) return ResultFromDosError(GetLastDosError(), STG_E_FILENOTFOUND);
  return OpenOnFile(file, name, mode, false, (mode & STGM_DELETEONRELEASE) != 0, exclude, storage, size);
}

HRESULT StgIsStorageFile(LPCSTR name) {
  if (name == nullptr) return STG_E_INVALIDNAME;
  HFILE file = _lopen(name, OF_READ | OF_SHARE_DENY_NONE);
  if (file == HFILE_ERROR) return ResultFromDosError(GetLastDosError(), STG_E_FILENOTFOUND);
  ILockBytes* medium = nullptr;
  CreateFileLockBytes(file, name, false, false, &medium);
  HRESULT hr = StgIsStorageILockBytes(medium);
  medium->Release();
  return hr;
}

HRESULT StgCreateDocfileOnILockBytes(ILockBytes* medium, DWORD mode, DWORD, IStorage** storage) {
  if (storage == nullptr || medium == nullptr) return STG_E_INVALIDPOINTER;
  *storage = nullptr;
  if (HRESULT hr = CheckMode(mode); FAILED(hr)) return hr;
  if ((mode & 3) == STGM_READ || (mode & STGM_CONVERT)) return STG_E_INVALIDFLAG;
  // Without STGM_CREATE the medium must be empty: one byte in it is enough to refuse.
  if (!(mode & STGM_CREATE)) {
    STATSTG st{};
    if (HRESULT hr = medium->Stat(&st, STATFLAG_NONAME); FAILED(hr)) return hr;
    if (st.cbSize.QuadPart > 0) return STG_E_FILEALREADYEXISTS;
  }
  return OpenRoot(medium, "", mode, true, nullptr, storage);
}

HRESULT StgOpenStorageOnILockBytes(ILockBytes* medium, IStorage* priority, DWORD mode, SNB exclude, DWORD,
                                   IStorage** storage) {
  if (priority != nullptr) priority->Release();
  if (storage == nullptr || medium == nullptr) return STG_E_INVALIDPOINTER;
  *storage = nullptr;
  if (HRESULT hr = CheckMode(mode); FAILED(hr)) return hr;
  if (mode & (STGM_CREATE | STGM_CONVERT)) return STG_E_INVALIDFLAG;
  return OpenRoot(medium, "", mode, false, exclude, storage);
}

HRESULT StgIsStorageILockBytes(ILockBytes* medium) {
  if (medium == nullptr) return STG_E_INVALIDPOINTER;
  HRESULT hr = CheckCompoundHeader(medium);
  // A header that is not a compound file's is an answer here, not a failure, so callers have to
  // compare with S_OK: SUCCEEDED also holds for S_FALSE. A failed read keeps its own code.
  return hr == STG_E_INVALIDHEADER ? S_FALSE : hr;
}

HRESULT StgSetTimes(LPCSTR name, const FILETIME* created, const FILETIME* accessed,
                    const FILETIME* modified) {
  IStorage* storage = nullptr;
  HRESULT hr = StgOpenStorage(name, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &storage);
  if (FAILED(hr)) return hr;
  hr = storage->SetElementTimes(nullptr, created, accessed, modified);
  // The storage is direct, so Commit writes the file now and its failure reaches the caller; the
  // write at the last release has no result to give.
  if (SUCCEEDED(hr)) hr = storage->Commit(STGC_DEFAULT);
  storage->Release();
  return hr;
}
