// The library's own global-block routines, over the kernel's global memory objects.
#include "expr/exprlib.h"

namespace exprlib {

// The block comes zero-filled and stays locked, so its address holds until it is resized or freed.
LPVOID AllocGlobalBlock(DWORD size) {
  HGLOBAL handle = GlobalAlloc(GHND, size);
  if (!handle) return nullptr;
  LPVOID p = GlobalLock(handle);
  if (!p) GlobalFree(handle);
  return p;
}

// The answer is 0 in every case; a null or unknown address is ignored.
int FreeGlobalBlock(LPVOID block) {
  if (!block) return 0;
  HGLOBAL handle = GlobalHandle(block);
  if (!handle) return 0;
  GlobalUnlock(handle);
  GlobalFree(handle);
  return 0;
}

int ResizeGlobalBlock(LPVOID* holder, DWORD size) {
  if (!*holder) {
    *holder = AllocGlobalBlock(size);
    return *holder ? 0 : EXPR_ERR_MEMORY;
  }
  HGLOBAL handle = GlobalHandle(*holder);
  if (!handle) return EXPR_ERR_MEMORY;
  // Unlocked so that the block may move.
  GlobalUnlock(handle);
  HGLOBAL resized = GlobalReAlloc(handle, size, GMEM_MOVEABLE | GMEM_ZEROINIT);
  *holder = GlobalLock(resized ? resized : handle);
  // After a failure the holder still has the old block, locked again.
  return resized ? 0 : EXPR_ERR_MEMORY;
}

}  // namespace exprlib
