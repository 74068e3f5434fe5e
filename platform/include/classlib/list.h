// The class library's doubly linked lists: CObList, CPtrList and CStringList, all built on one
// template. Nodes are carved from a chain of item blocks (CPlex) and freed nodes are kept on a
// free list for reuse; block memory is returned by RemoveAll and the destructor. A POSITION is
// an opaque node address.
#pragma once

#include <cassert>
#include <new>
#include <type_traits>

#include "classlib/cstring.h"
#include "classlib/object.h"
#include "classlib/plex.h"

struct VelqPositionTag;
using POSITION = VelqPositionTag*;

// GetStartPosition's answer for a map that has elements.
#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(static_cast<std::intptr_t>(-1)))

namespace classlib {

template <class TYPE, class ARG_TYPE>
class ListImpl : public CObject {
 protected:
  struct CNode {
    CNode* pNext;
    CNode* pPrev;
    TYPE data;
  };

 public:
  explicit ListImpl(int nBlockSize = 10) : m_nBlockSize(nBlockSize > 0 ? nBlockSize : 10) {}
  ~ListImpl() override { RemoveAll(); }

  int GetCount() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  TYPE& GetHead() {
    assert(m_pNodeHead);
    return m_pNodeHead->data;
  }
  TYPE GetHead() const { return const_cast<ListImpl*>(this)->GetHead(); }
  TYPE& GetTail() {
    assert(m_pNodeTail);
    return m_pNodeTail->data;
  }
  TYPE GetTail() const { return const_cast<ListImpl*>(this)->GetTail(); }

  TYPE RemoveHead() { return RemoveNode(m_pNodeHead); }
  TYPE RemoveTail() { return RemoveNode(m_pNodeTail); }

  POSITION AddHead(ARG_TYPE newElement) { return InsertBefore(nullptr, newElement); }
  POSITION AddTail(ARG_TYPE newElement) { return InsertAfter(nullptr, newElement); }
  // Adds the other list's elements in their order (a list may add itself: its own elements once).
  void AddHead(const ListImpl* pNewList) {
    CNode* p = pNewList->m_pNodeTail;
    for (int n = pNewList->m_nCount; n > 0; --n, p = p->pPrev) AddHead(p->data);
  }
  void AddTail(const ListImpl* pNewList) {
    CNode* p = pNewList->m_pNodeHead;
    for (int n = pNewList->m_nCount; n > 0; --n, p = p->pNext) AddTail(p->data);
  }

  void RemoveAll() {
    for (CNode* p = m_pNodeHead; p; p = p->pNext) p->data.~TYPE();
    m_nCount = 0;
    m_pNodeHead = m_pNodeTail = m_pNodeFree = nullptr;
    if (m_pBlocks) m_pBlocks->FreeDataChain();
    m_pBlocks = nullptr;
  }

  POSITION GetHeadPosition() const { return ToPosition(m_pNodeHead); }
  POSITION GetTailPosition() const { return ToPosition(m_pNodeTail); }
  TYPE& GetNext(POSITION& rPosition) {
    CNode* p = ToNode(rPosition);
    rPosition = ToPosition(p->pNext);
    return p->data;
  }
  TYPE GetNext(POSITION& rPosition) const { return const_cast<ListImpl*>(this)->GetNext(rPosition); }
  TYPE& GetPrev(POSITION& rPosition) {
    CNode* p = ToNode(rPosition);
    rPosition = ToPosition(p->pPrev);
    return p->data;
  }
  TYPE GetPrev(POSITION& rPosition) const { return const_cast<ListImpl*>(this)->GetPrev(rPosition); }
  TYPE& GetAt(POSITION position) { return ToNode(position)->data; }
  TYPE GetAt(POSITION position) const { return ToNode(position)->data; }
  void SetAt(POSITION position, ARG_TYPE newElement) { ToNode(position)->data = newElement; }

  // Null positions: InsertBefore adds at the head, InsertAfter at the tail.
  POSITION InsertBefore(POSITION position, ARG_TYPE newElement) {
    CNode* pNext = position ? ToNode(position) : m_pNodeHead;
    CNode* pPrev = pNext ? pNext->pPrev : nullptr;
    return Link(NewNode(newElement), pPrev, pNext);
  }
  POSITION InsertAfter(POSITION position, ARG_TYPE newElement) {
    CNode* pPrev = position ? ToNode(position) : m_pNodeTail;
    CNode* pNext = pPrev ? pPrev->pNext : nullptr;
    return Link(NewNode(newElement), pPrev, pNext);
  }
  void RemoveAt(POSITION position) {
    CNode* p = ToNode(position);
    (p->pPrev ? p->pPrev->pNext : m_pNodeHead) = p->pNext;
    (p->pNext ? p->pNext->pPrev : m_pNodeTail) = p->pPrev;
    FreeNode(p);
  }

  // The first element equal to the value after startAfter (from the head when null), or null.
  POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const {
    CNode* p = startAfter ? ToNode(startAfter)->pNext : m_pNodeHead;
    for (; p; p = p->pNext) {
      if (p->data == searchValue) return ToPosition(p);
    }
    return nullptr;
  }
  // The position of the nIndex-th element (0-based), or null.
  POSITION FindIndex(int nIndex) const {
    if (nIndex < 0 || nIndex >= m_nCount) return nullptr;
    CNode* p = m_pNodeHead;
    while (nIndex--) p = p->pNext;
    return ToPosition(p);
  }

 protected:
  TYPE RemoveNode(CNode* pNode) {
    assert(pNode);
    TYPE value = pNode->data;
    RemoveAt(ToPosition(pNode));
    return value;
  }
  static POSITION ToPosition(CNode* p) { return reinterpret_cast<POSITION>(p); }
  static CNode* ToNode(POSITION pos) {
    assert(pos);
    return reinterpret_cast<CNode*>(pos);
  }
  CNode* NewNode(ARG_TYPE newElement) {
    if (!m_pNodeFree)
      ThreadPlexBlock<CNode, &CNode::pNext>(m_pBlocks, static_cast<UINT>(m_nBlockSize), m_pNodeFree);
    CNode* pNode = m_pNodeFree;
    CNode* pNextFree = pNode->pNext;
    new (&pNode->data) TYPE(newElement);
    m_pNodeFree = pNextFree;
    ++m_nCount;
    return pNode;
  }
  void FreeNode(CNode* pNode) {
    pNode->data.~TYPE();
    pNode->pNext = m_pNodeFree;
    m_pNodeFree = pNode;
    --m_nCount;
  }
  POSITION Link(CNode* pNode, CNode* pPrev, CNode* pNext) {
    pNode->pPrev = pPrev;
    pNode->pNext = pNext;
    (pPrev ? pPrev->pNext : m_pNodeHead) = pNode;
    (pNext ? pNext->pPrev : m_pNodeTail) = pNode;
    return ToPosition(pNode);
  }

  CNode* m_pNodeHead = nullptr;
  CNode* m_pNodeTail = nullptr;
  int m_nCount = 0;
  CNode* m_pNodeFree = nullptr;
  CPlex* m_pBlocks = nullptr;
  int m_nBlockSize;
};

}  // namespace classlib

// NOLINTBEGIN(bugprone-macro-parentheses): the class names stand as declarators and types
#define VELQ_DECLARE_LIST(class_name, TYPE, ARG_TYPE)                                            \
  class class_name : public classlib::ListImpl<TYPE, ARG_TYPE> {                                 \
    DECLARE_SERIAL(class_name)                                                                   \
   public:                                                                                       \
    explicit class_name(int nBlockSize = 10) : classlib::ListImpl<TYPE, ARG_TYPE>(nBlockSize) {} \
  };
// NOLINTEND(bugprone-macro-parentheses)

VELQ_DECLARE_LIST(CObList, CObject*, CObject*)
VELQ_DECLARE_LIST(CPtrList, void*, void*)
VELQ_DECLARE_LIST(CStringList, CString, LPCSTR)

#undef VELQ_DECLARE_LIST
