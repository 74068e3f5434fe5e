// CPlex: a chain of item blocks from which lists, maps and handle lists carve their nodes. Each
// block is one allocation holding a link to the previous block and the items after it (the items
// are pointer-aligned).
#pragma once

#include "wintypes.h"

struct CPlex {
  CPlex* pNext;

  // The first item of this block.
  void* data() { return this + 1; }

  // Allocates a block of nMax items of cbElement bytes and puts it at the front of the chain.
  // Throws the memory exception when allocation fails (the chain is then unchanged).
  static CPlex* Create(CPlex*& pHead, UINT nMax, UINT cbElement);
  // Frees this block and every block after it.
  void FreeDataChain() noexcept;
};

// Allocates a block of nMax nodes and threads them onto the free chain from the last to the
// first, so that the lowest address is handed out first. Link names the node's chain member.
template <class Node, Node* Node::*Link>
void ThreadPlexBlock(CPlex*& pHead, UINT nMax, Node*& pFree) {
  if (nMax == 0) nMax = 1;
  CPlex* pBlock = CPlex::Create(pHead, nMax, sizeof(Node));
  Node* pNode = static_cast<Node*>(pBlock->data()) + (nMax - 1);
  for (UINT i = 0; i < nMax; ++i, --pNode) {
    pNode->*Link = pFree;
    pFree = pNode;
  }
}
