// RHandleList: a doubly linked list of handles with a built-in iteration cursor (the views of a
// document, the view states of all windows). Nodes come in blocks from the class library's chain
// of item blocks; freed nodes go to a free chain and are reused, and block memory is returned
// only by RemoveAllFromHandleList and the destructor.
#pragma once

#include <cstdint>

#include "classlib/object.h"
#include "classlib/plex.h"
#include "wintypes.h"

// A list value: an integer as wide as a handle, so that global handles of views and window
// handles fit (convert with ToListHandle). 0 is never a valid value: iteration uses it for the end.
using ListHandle = std::uintptr_t;

inline ListHandle ToListHandle(const void* handle) {
  return reinterpret_cast<ListHandle>(handle);
}

struct HandleListNode {
  HandleListNode* next;
  HandleListNode* previous;
  ListHandle value;
};

class RHandleList : public CObject {
  DECLARE_DYNAMIC(RHandleList)
 public:
  explicit RHandleList(WORD blockSize);
  // Empties the list (RemoveAllFromHandleList) and frees its blocks.
  ~RHandleList() override;

  HandleListNode* head = nullptr;
  HandleListNode* tail = nullptr;
  WORD count = 0;
  HandleListNode* freeChain = nullptr;
  CPlex* blocks = nullptr;
  WORD blockSize;
  // Iteration position: kCursorNotStarted, kCursorPastEnd, or the node to return next.
  HandleListNode* cursor = nullptr;
};

inline HandleListNode* const kCursorNotStarted = nullptr;
inline HandleListNode* const kCursorPastEnd =
    reinterpret_cast<HandleListNode*>(static_cast<std::intptr_t>(-1));

// A new empty list with that many nodes per block, or null when memory runs out.
RHandleList* NewHandleList(WORD blockSize);
// Destroys and frees a list made by NewHandleList (null is ignored).
void DestroyHandleList(RHandleList* list);
// Clears head, tail, count and free chain and frees the blocks. A cursor that stood on a node
// is set past the end (the node is gone); callers rewind before iterating again.
void RemoveAllFromHandleList(RHandleList* list);

// A node from the free chain (a new block is threaded onto it first when it is empty, lowest
// address first) with the given links and value 0; the count grows by one. The caller links it.
// Throws the class library's memory exception when a block cannot be allocated.
HandleListNode* NewHandleListNode(HandleListNode* previous, HandleListNode* next, RHandleList* list);

namespace handlelist_internal {
// A node off the free chain, which holds one, with its neighbours and the value, counted in the list.
inline HandleListNode* TakeFreeNode(HandleListNode* previous, HandleListNode* next, ListHandle value,
                                    RHandleList* list) {
  HandleListNode* node = list->freeChain;
  list->freeChain = node->next;
  node->previous = previous;
  node->next = next;
  node->value = value;
  ++list->count;
  return node;
}
// The same, linked between its neighbours (either may be null at an end).
inline HandleListNode* LinkFreeNode(HandleListNode* previous, HandleListNode* next, ListHandle value,
                                    RHandleList* list) {
  HandleListNode* node = TakeFreeNode(previous, next, value, list);
  (previous ? previous->next : list->head) = node;
  (next ? next->previous : list->tail) = node;
  return node;
}
}  // namespace handlelist_internal

// HandleListAddTail's way for a list without a free node: not called directly.
HandleListNode* HandleListAddTailGeneral(ListHandle value, RHandleList* list);
// Inline where a free node is at hand: a document's views are added one by one as it is read.
inline HandleListNode* HandleListAddTail(ListHandle value, RHandleList* list) {
  if (!list->freeChain) return HandleListAddTailGeneral(value, list);
  return handlelist_internal::LinkFreeNode(list->tail, nullptr, value, list);
}
HandleListNode* AddToHandleList(RHandleList* list, ListHandle value);
HandleListNode* HandleListAddHead(ListHandle value, RHandleList* list);
// A null node means: at the head (InsertBefore) or at the tail (InsertAfter).
HandleListNode* HandleListInsertBefore(HandleListNode* node, ListHandle value, RHandleList* list);
HandleListNode* HandleListInsertAfter(HandleListNode* node, ListHandle value, RHandleList* list);
// Unlinks the node and returns it to the free chain. A cursor standing on it moves to the next node.
void HandleListRemoveAt(HandleListNode* node, RHandleList* list);
// Removes the first node with the value; the removed node's address (now free) or null.
HandleListNode* HandleListRemoveValue(RHandleList* list, ListHandle value);
// The first node after start (from the head when start is null) with the value, or null.
HandleListNode* FindHandleListValue(ListHandle value, HandleListNode* start, RHandleList* list);

// Iteration: RewindList starts over; NextListHandle returns the values in order, then 0 once,
// then starts over with the first. An empty list answers 0 at once.
void RewindList(RHandleList* list);
ListHandle NextListHandle(RHandleList* list);
