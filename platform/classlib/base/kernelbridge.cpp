// The class library's link to the heap manager and the kernel's text services.
#include "kernelbridge.h"

#include <cstddef>

#include "classlib/alloc.h"
#include "classlib/except.h"
#include "heap.h"
#include "kernel/codepage.h"
#include "kernel/resource.h"

void* AfxTryAllocMemory(std::size_t nSize) noexcept {
  return MemMalloc(nSize);
}

void* AfxAllocMemory(std::size_t nSize) {
  void* p = AfxTryAllocMemory(nSize);
  if (!p) AfxThrowMemoryException();
  return p;
}

void AfxFreeMemory(void* p) noexcept {
  if (p) MemFree(p);
}

namespace classlib {

int CompareText(LPCSTR a, LPCSTR b) {
  return lstrcmp(a, b);
}

int CompareTextNoCase(LPCSTR a, LPCSTR b) {
  return lstrcmpi(a, b);
}

void UpperBuffer(char* p, UINT n) {
  AnsiUpperBuff(p, n);
}

void LowerBuffer(char* p, UINT n) {
  AnsiLowerBuff(p, n);
}

int LoadResourceString(UINT nID, char* buf, int nMax) {
  return LoadString(GetModuleHandle(nullptr), nID, buf, nMax);
}

}  // namespace classlib
