// The chain of item blocks.
#include "classlib/plex.h"

#include <cstdint>

#include "classlib/alloc.h"
#include "classlib/except.h"

CPlex* CPlex::Create(CPlex*& pHead, UINT nMax, UINT cbElement) {
  // An empty block would hand out nothing; callers always get room for one item.
  if (nMax == 0) nMax = 1;
  if (cbElement == 0) cbElement = 1;
  const std::uint64_t nBytes = static_cast<std::uint64_t>(nMax) * cbElement + sizeof(CPlex);
  if (nBytes > SIZE_MAX / 2) AfxThrowMemoryException();
  CPlex* p = static_cast<CPlex*>(AfxAllocMemory(static_cast<std::size_t>(nBytes)));
  p->pNext = pHead;
  pHead = p;
  return p;
}

void CPlex::FreeDataChain() noexcept {
  CPlex* p = this;
  while (p) {
    CPlex* pFollowing = p->pNext;
    AfxFreeMemory(p);
    p = pFollowing;
  }
}
