// The handle list.
#include "utils/handlelist.h"

#include "classlib/except.h"

IMPLEMENT_DYNAMIC(RHandleList, CObject)

RHandleList::RHandleList(WORD nodesPerBlock) : blockSize(nodesPerBlock) {}

RHandleList::~RHandleList() {
  RemoveAllFromHandleList(this);
}

RHandleList* NewHandleList(WORD blockSize) {
  RHandleList* list = nullptr;
  TRY {
    list = new RHandleList(blockSize);
  }
  CATCH(CMemoryException, e) {
    list = nullptr;
  }
  END_CATCH
  return list;
}

void DestroyHandleList(RHandleList* list) {
  delete list;
}

void RemoveAllFromHandleList(RHandleList* list) {
  list->head = list->tail = nullptr;
  list->count = 0;
  list->freeChain = nullptr;
  if (list->blocks) list->blocks->FreeDataChain();
  list->blocks = nullptr;
  if (list->cursor != kCursorNotStarted) list->cursor = kCursorPastEnd;
}

namespace {

// The free chain made to hold a node: a block more of them when it is empty.
inline void EnsureFreeNode(RHandleList* list) {
  if (!list->freeChain) {
    ThreadPlexBlock<HandleListNode, &HandleListNode::next>(list->blocks, list->blockSize, list->freeChain);
  }
}

}  // namespace

HandleListNode* NewHandleListNode(HandleListNode* previous, HandleListNode* next, RHandleList* list) {
  EnsureFreeNode(list);
  return handlelist_internal::TakeFreeNode(previous, next, 0, list);
}

namespace {

// A new node with the value between two neighbours (either may be null at an end).
HandleListNode* LinkNewNode(HandleListNode* previous, HandleListNode* next, ListHandle value,
                            RHandleList* list) {
  EnsureFreeNode(list);
  return handlelist_internal::LinkFreeNode(previous, next, value, list);
}

}  // namespace

HandleListNode* HandleListAddTailGeneral(ListHandle value, RHandleList* list) {
  return LinkNewNode(list->tail, nullptr, value, list);
}

HandleListNode* AddToHandleList(RHandleList* list, ListHandle value) {
  return HandleListAddTail(value, list);
}

HandleListNode* HandleListAddHead(ListHandle value, RHandleList* list) {
  return LinkNewNode(nullptr, list->head, value, list);
}

HandleListNode* HandleListInsertBefore(HandleListNode* node, ListHandle value, RHandleList* list) {
  if (!node) return HandleListAddHead(value, list);
  return LinkNewNode(node->previous, node, value, list);
}

HandleListNode* HandleListInsertAfter(HandleListNode* node, ListHandle value, RHandleList* list) {
  if (!node) return HandleListAddTail(value, list);
  return LinkNewNode(node, node->next, value, list);
}

void HandleListRemoveAt(HandleListNode* node, RHandleList* list) {
  if (!node) return;
  if (list->cursor == node) list->cursor = node->next ? node->next : kCursorPastEnd;
  (node->previous ? node->previous->next : list->head) = node->next;
  (node->next ? node->next->previous : list->tail) = node->previous;
  node->next = list->freeChain;
  list->freeChain = node;
  --list->count;
}

HandleListNode* HandleListRemoveValue(RHandleList* list, ListHandle value) {
  HandleListNode* node = FindHandleListValue(value, nullptr, list);
  if (node) HandleListRemoveAt(node, list);
  return node;
}

HandleListNode* FindHandleListValue(ListHandle value, HandleListNode* start, RHandleList* list) {
  for (HandleListNode* node = start ? start->next : list->head; node; node = node->next) {
    if (node->value == value) return node;
  }
  return nullptr;
}

void RewindList(RHandleList* list) {
  list->cursor = kCursorNotStarted;
}

ListHandle NextListHandle(RHandleList* list) {
  HandleListNode* node = list->cursor;
  if (node == kCursorPastEnd) {
    list->cursor = kCursorNotStarted;
    return 0;
  }
  if (node == kCursorNotStarted) node = list->head;
  if (!node) return 0;
  list->cursor = node->next ? node->next : kCursorPastEnd;
  return node->value;
}
