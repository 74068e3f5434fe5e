// libFuzzer target: the input as a compound file in memory. Every element is listed, every stream
// read whole and the stamps read; then the tree is changed through a transacted open and committed,
// and what was written must open again and hold the new stream. A difference stops the run as a
// crash would.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel/memory.h"
#include "storage.h"

namespace {

void Walk(IStorage* storage, int depth) {
  IEnumSTATSTG* list = nullptr;
  if (depth > 64 || FAILED(storage->EnumElements(0, nullptr, 0, &list))) return;
  STATSTG st{};
  ULONG fetched = 0;
  while (list->Next(1, &st, &fetched) == S_OK && fetched == 1) {
    if (st.type == STGTY_STREAM) {
      IStream* stream = nullptr;
      if (SUCCEEDED(
              storage->OpenStream(st.pwcsName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream))) {
        char piece[4096];
        ULONG got = 0;
        std::uint64_t total = 0;
        while (SUCCEEDED(stream->Read(piece, sizeof piece, &got)) && got > 0) total += got;
        if (total > st.cbSize.QuadPart) std::abort();
        stream->Release();
      }
    } else {
      IStorage* child = nullptr;
      if (SUCCEEDED(storage->OpenStorage(st.pwcsName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                         &child))) {
        Walk(child, depth + 1);
        child->Release();
      }
    }
    CoTaskMemFree(st.pwcsName);
  }
  list->Release();
  CLIPFORMAT format = 0;
  LPSTR type = nullptr;
  if (SUCCEEDED(ReadFmtUserTypeStg(storage, &format, &type))) CoTaskMemFree(type);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(size));
  if (block == nullptr) return 0;
  if (size > 0) {
    std::memcpy(GlobalLock(block), data, size);
    GlobalUnlock(block);
  }
  ILockBytes* medium = nullptr;
  if (FAILED(CreateILockBytesOnHGlobal(block, TRUE, &medium))) return 0;
  IStorage* root = nullptr;
  if (SUCCEEDED(
          StgOpenStorageOnILockBytes(medium, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root))) {
    Walk(root, 0);
    root->Release();
  }
  if (SUCCEEDED(StgOpenStorageOnILockBytes(
          medium, nullptr, STGM_TRANSACTED | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root))) {
    IStream* stream = nullptr;
    bool wrote = false;
    if (SUCCEEDED(
            root->CreateStream("Fuzz", STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream))) {
      ULONG written = 0;
      wrote = SUCCEEDED(stream->Write("fuzz", 4, &written));
      stream->Release();
    }
    // A commit either fails (a damaged stream cannot be carried over) or leaves a file that opens.
    bool committed = wrote && SUCCEEDED(root->Commit(STGC_DEFAULT));
    root->Release();
    if (committed) {
      if (FAILED(StgOpenStorageOnILockBytes(medium, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                            &root))) {
        std::abort();
      }
      char back[8] = {};
      if (SUCCEEDED(root->OpenStream("Fuzz", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream))) {
        ULONG got = 0;
        stream->Read(back, sizeof back, &got);
        stream->Release();
      }
      if (std::string(back) != "fuzz") std::abort();
      Walk(root, 0);
      root->Release();
    }
  }
  medium->Release();
  return 0;
}
