// The handle list: iteration with its end-then-restart rule, insertion and removal at the ends,
// node reuse and block threading.
#include "utils/handlelist.h"

#include <gtest/gtest.h>

#include <vector>

#include "classlib/except.h"
#include "heap.h"

namespace {

std::vector<ListHandle> Values(const RHandleList* list) {
  std::vector<ListHandle> v;
  for (const HandleListNode* n = list->head; n; n = n->next) v.push_back(n->value);
  return v;
}

// Every link agrees with its neighbour and the ends and count match.
void ExpectConsistent(const RHandleList* list) {
  const HandleListNode* previous = nullptr;
  WORD n = 0;
  for (const HandleListNode* node = list->head; node; node = node->next, ++n) {
    EXPECT_EQ(node->previous, previous);
    previous = node;
  }
  EXPECT_EQ(list->tail, previous);
  EXPECT_EQ(list->count, n);
}

class HandleListTest : public ::testing::Test {
 protected:
  void SetUp() override { list = NewHandleList(10); }
  void TearDown() override { DestroyHandleList(list); }
  RHandleList* list = nullptr;
};

TEST_F(HandleListTest, IterationEndsWithZeroOnceThenStartsOver) {
  for (ListHandle v : {11u, 22u, 33u}) AddToHandleList(list, v);
  RewindList(list);
  const ListHandle want[] = {11, 22, 33, 0, 11, 22, 33, 0, 11};
  for (ListHandle w : want) EXPECT_EQ(NextListHandle(list), w);
  RewindList(list);
  EXPECT_EQ(NextListHandle(list), 11u);
}

TEST_F(HandleListTest, EmptyListAnswersZeroAtOnce) {
  RewindList(list);
  EXPECT_EQ(NextListHandle(list), 0u);
  EXPECT_EQ(NextListHandle(list), 0u);
}

TEST_F(HandleListTest, InsertAndRemoveAtTheEnds) {
  HandleListNode* only = HandleListInsertBefore(nullptr, 5, list);
  EXPECT_EQ(list->head, only);
  EXPECT_EQ(list->tail, only);
  HandleListRemoveAt(only, list);
  EXPECT_EQ(list->head, nullptr);
  EXPECT_EQ(list->tail, nullptr);
  EXPECT_EQ(list->count, 0);

  HandleListNode* b = HandleListInsertAfter(nullptr, 2, list);  // at the tail of an empty list
  HandleListAddHead(1, list);
  HandleListNode* d = HandleListAddTail(4, list);
  HandleListInsertAfter(b, 3, list);
  HandleListInsertBefore(d, 35, list);
  HandleListInsertAfter(d, 5, list);
  EXPECT_EQ(Values(list), (std::vector<ListHandle>{1, 2, 3, 35, 4, 5}));
  ExpectConsistent(list);

  HandleListNode* node35 = FindHandleListValue(35, nullptr, list);
  EXPECT_EQ(HandleListRemoveValue(list, 35), node35);
  EXPECT_EQ(list->freeChain, node35);
  EXPECT_EQ(HandleListRemoveValue(list, 99), nullptr);
  HandleListRemoveAt(list->head, list);
  HandleListRemoveAt(list->tail, list);
  EXPECT_EQ(Values(list), (std::vector<ListHandle>{2, 3, 4}));
  ExpectConsistent(list);
}

TEST_F(HandleListTest, FindStartsAfterTheGivenNode) {
  HandleListNode* first = AddToHandleList(list, 7);
  AddToHandleList(list, 8);
  HandleListNode* second = AddToHandleList(list, 7);
  EXPECT_EQ(FindHandleListValue(7, nullptr, list), first);
  EXPECT_EQ(FindHandleListValue(7, first, list), second);
  EXPECT_EQ(FindHandleListValue(7, second, list), nullptr);
}

TEST_F(HandleListTest, NodesComeLowestAddressFirstAndAreReused) {
  std::vector<HandleListNode*> nodes;
  for (ListHandle v = 1; v <= 10; ++v) nodes.push_back(AddToHandleList(list, v));
  CPlex* firstBlock = list->blocks;
  for (size_t i = 1; i < nodes.size(); ++i) EXPECT_EQ(nodes[i], nodes[i - 1] + 1);
  EXPECT_EQ(nodes[0], static_cast<HandleListNode*>(firstBlock->data()));

  HandleListRemoveAt(nodes[4], list);
  HandleListRemoveAt(nodes[7], list);
  // The last freed node is handed out first; no new block is needed.
  EXPECT_EQ(HandleListAddHead(50, list), nodes[7]);
  EXPECT_EQ(HandleListAddHead(51, list), nodes[4]);
  EXPECT_EQ(list->blocks, firstBlock);
  EXPECT_EQ(firstBlock->pNext, nullptr);

  HandleListNode* eleventh = AddToHandleList(list, 11);  // the block is full: a second one
  EXPECT_NE(list->blocks, firstBlock);
  EXPECT_EQ(eleventh, static_cast<HandleListNode*>(list->blocks->data()));
  EXPECT_EQ(list->count, 11);
  ExpectConsistent(list);
}

TEST_F(HandleListTest, RemovingTheCursorNodeKeepsIterationSound) {
  for (ListHandle v : {1u, 2u, 3u}) AddToHandleList(list, v);
  RewindList(list);
  EXPECT_EQ(NextListHandle(list), 1u);
  HandleListRemoveValue(list, 2);  // the node the cursor stands on
  EXPECT_EQ(NextListHandle(list), 3u);
  HandleListRemoveValue(list, 3);
  EXPECT_EQ(NextListHandle(list), 0u);
  EXPECT_EQ(NextListHandle(list), 1u);

  RemoveAllFromHandleList(list);  // mid-iteration: the list is simply over
  EXPECT_EQ(NextListHandle(list), 0u);
  EXPECT_EQ(NextListHandle(list), 0u);
  EXPECT_EQ(list->blocks, nullptr);
  AddToHandleList(list, 9);
  RewindList(list);
  EXPECT_EQ(NextListHandle(list), 9u);
}

TEST(HandleList, CarriesItsRunTimeClassAndHoldsPointerSizedHandles) {
  RHandleList* list = NewHandleList(0);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->IsKindOf(RUNTIME_CLASS(RHandleList)));
  EXPECT_STREQ(list->GetRuntimeClass()->m_lpszClassName, "RHandleList");
  int view = 0;
  HGLOBAL handle = &view;
  AddToHandleList(list, ToListHandle(handle));
  AddToHandleList(list, ToListHandle(handle) + 1);  // a one-node-per-block list still grows
  RewindList(list);
  EXPECT_EQ(reinterpret_cast<HGLOBAL>(NextListHandle(list)), handle);
  DestroyHandleList(list);
  DestroyHandleList(nullptr);
}

TEST(HandleList, MemoryRunningOut) {
  MemDebugFailAfter(0);
  EXPECT_EQ(NewHandleList(10), nullptr);
  MemDebugFailAfter(-1);

  RHandleList* list = NewHandleList(10);
  ASSERT_NE(list, nullptr);
  bool raised = false;
  MemDebugFailAfter(0);
  TRY {
    AddToHandleList(list, 1);
  }
  CATCH(CMemoryException, e) {
    raised = true;
  }
  END_CATCH
  MemDebugFailAfter(-1);
  EXPECT_TRUE(raised);
  EXPECT_EQ(list->count, 0);
  EXPECT_EQ(list->head, nullptr);
  EXPECT_EQ(list->blocks, nullptr);
  AddToHandleList(list, 1);
  EXPECT_EQ(list->count, 1);
  DestroyHandleList(list);
}

}  // namespace
