// Sub-allocator pools: numbering with first-free reuse, which pool holds a block, destroying a pool
// with its blocks, the freeing variants, chains, copies in the block's pool, tree walks, stream
// writes and refused memory.
#include "utils/submem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "heap.h"
#include "kernel/memory.h"
#include "utils/docstream.h"

namespace {

// Pools made by a test are destroyed at its end, so each test sees the table it left.
class SubmemTest : public ::testing::Test {
 protected:
  // A test that calls this instead of CreateSubmemPool leaves the cleanup to TearDown. Number 0
  // means the pool was refused and is not kept.
  WORD Make(WORD kind = 0, WORD hint = 4096) {
    WORD pool = CreateSubmemPool(kind, hint);
    if (pool) pools_.push_back(pool);
    return pool;
  }
  void TearDown() override {
    // Refusal of memory is switched off first, so that a test that ended early in a failed
    // assertion does not pass it on to the next.
    MemDebugFailAfter(-1);
    // A number can be in the list twice, when a test destroys a pool and Make gives its number out
    // again. The second call then meets a free entry and has to do nothing.
    for (WORD pool : pools_) DestroySubmemPool(pool);
  }
  std::vector<WORD> pools_;
};

// Entries are numbered from 1 and a poolCount of 0 marks a free one. With no free entry the answer
// is one past the table, the number that growing it would give.
WORD FirstFreeNumber() {
  const WORD count = GetSubmemPoolTableCount();
  for (WORD i = 1; i <= count; ++i)
    if (GetSubmemPoolEntry(i)->poolCount == 0) return i;
  return static_cast<WORD>(count + 1);
}

TEST_F(SubmemTest, NumbersAreReusedFirstFree) {
  // Read before the first Make, because earlier tests may have left free entries at any place in
  // the table.
  const WORD first = FirstFreeNumber();
  WORD a = Make(), b = Make(1, 10240), c = Make();
  ASSERT_NE(a, 0);
  ASSERT_NE(c, 0);
  EXPECT_EQ(a, first);
  const SubmemPoolEntry* e = GetSubmemPoolEntry(b);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->kind, 1);
  EXPECT_EQ(e->sizeHint, 10240);
  EXPECT_EQ(e->poolCount, 1);
  DestroySubmemPool(b);
  e = GetSubmemPoolEntry(b);
  // A destroyed pool keeps its place in the table with the fields cleared, so the numbers of the
  // other pools do not shift.
  EXPECT_EQ(e->kind, 0);
  EXPECT_EQ(e->sizeHint, 0);
  EXPECT_EQ(e->poolCount, 0);
  EXPECT_EQ(e->pool, nullptr);
  // Every number below b is in use at this point, so first-free reuse has to give b again.
  EXPECT_EQ(Make(), b);

  // Numbers that name no live entry change nothing.
  const WORD count = GetSubmemPoolTableCount();
  DestroySubmemPool(0);
  DestroySubmemPool(static_cast<WORD>(count + 1));
  DestroySubmemPool(0xFFFF);
  EXPECT_EQ(GetSubmemPoolTableCount(), count);
  EXPECT_EQ(GetSubmemPoolEntry(a)->poolCount, 1);
  EXPECT_EQ(GetSubmemPoolEntry(0), nullptr);
  EXPECT_EQ(GetSubmemPoolEntry(static_cast<WORD>(count + 1)), nullptr);
}

TEST_F(SubmemTest, BlocksKnowTheirPool) {
  WORD a = Make(), b = Make(), c = Make();
  // Blocks are taken from the last pool first and the middle pool stays empty, so an answer based
  // on creation or allocation order would be wrong.
  LPVOID inC = AllocSubmem(GMEM_ZEROINIT, 10, c);
  LPVOID inA = AllocSubmem(GHND, 10, a);
  EXPECT_EQ(GetSubmemPool(inC), c);
  EXPECT_EQ(GetSubmemPool(inA), a);
  LPVOID plain = MemMalloc(8);
  int onStack = 0;
  // A block of the default pool and an address that is no block at all both answer 0, which is
  // never a pool number.
  EXPECT_EQ(GetSubmemPool(plain), 0);
  EXPECT_EQ(GetSubmemPool(&onStack), 0);
  EXPECT_EQ(GetSubmemPool(nullptr), 0);
  MemFree(plain);
  EXPECT_EQ(AllocSubmem(0, 4, 0), nullptr);
  DestroySubmemPool(b);
  EXPECT_EQ(AllocSubmem(0, 4, b), nullptr) << "a destroyed pool gives no blocks";
}

TEST_F(SubmemTest, DestroyingAPoolFreesItsBlocks) {
  WORD pool = Make();
  ASSERT_NE(pool, 0);
  const std::size_t before = MemDebugLiveBlocks();  // the table itself may be new
  for (int i = 0; i < 20; ++i) ASSERT_NE(AllocSubmem(GMEM_MOVEABLE, 100, pool), nullptr);
  EXPECT_EQ(MemPoolCount(GetSubmemPoolEntry(pool)->pool), 20u);
  DestroySubmemPool(pool);
  // No block was freed one by one, so the return to the earlier count is the work of
  // DestroySubmemPool alone.
  EXPECT_EQ(MemDebugLiveBlocks(), before);
}

TEST_F(SubmemTest, AllocAndReallocZeroFill) {
  WORD pool = Make();
  auto* p = static_cast<BYTE*>(AllocSubmem(GMEM_ZEROINIT, 600, pool));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(GetSubmemSize(p), 600u);
  for (int i = 0; i < 600; ++i) ASSERT_EQ(p[i], 0);
  // The fill marks the old contents: after growing, byte 599 must still be 0x33 and byte 600 must
  // be the first zero.
  std::memset(p, 0x33, 600);
  // Growing may move the block, so p is replaced by the answer and the old pointer is not used
  // again.
  p = static_cast<BYTE*>(ReallocSubmem(p, 60000, GMEM_ZEROINIT));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(GetSubmemSize(p), 60000u);
  EXPECT_EQ(p[599], 0x33);
  for (int i = 600; i < 60000; ++i) ASSERT_EQ(p[i], 0) << i;
  EXPECT_EQ(GetSubmemPool(p), pool);

  MemDebugFailureGuard off;
  // With 0 the very next allocation is refused, and -1 ends the refusal.
  MemDebugFailAfter(0);
  EXPECT_EQ(ReallocSubmem(p, 65000, 0), nullptr);
  EXPECT_EQ(AllocSubmem(0, 1, pool), nullptr);
  MemDebugFailAfter(-1);
  // A refused ReallocSubmem leaves the old block as it was, so the caller still owns p and may go
  // on using it.
  EXPECT_EQ(GetSubmemSize(p), 60000u);
  EXPECT_EQ(p[599], 0x33);
}

TEST_F(SubmemTest, FreeingVariants) {
  WORD pool = Make();
  const std::size_t before = MemPoolCount(GetSubmemPoolEntry(pool)->pool);
  int onStack = 0;
  LPVOID b1 = AllocSubmem(0, 4, pool), b2 = AllocSubmem(0, 4, pool), b3 = AllocSubmem(0, 4, pool);
  LPVOID b4 = AllocSubmem(0, 4, pool), b5 = AllocSubmem(0, 4, pool);
  // The handle and the locked address are both the block's own pointer, so callers may use either
  // one for the other.
  EXPECT_EQ(LockSubmem(b1), b1);
  EXPECT_EQ(GetSubmemHandle(b1), b1);
  EXPECT_EQ(UnlockSubmem(b1), 0);
  EXPECT_EQ(FreeSubmem(b1), nullptr);
  // The answer is null for a freed block and the block itself for a refusal. All five blocks were
  // allocated beforehand, because a new allocation between the two calls could reuse the address
  // of b1 and make it valid again.
  EXPECT_EQ(FreeSubmem(b1), b1) << "already freed: refused";
  EXPECT_EQ(FreeSubmem(&onStack), &onStack);
  EXPECT_EQ(FreeSubmemChecked(b2), nullptr);
  EXPECT_EQ(FreeSubmemChecked(nullptr), nullptr);
  DisposeSubmem(b3);
  DisposeSubmem(nullptr);
  EXPECT_EQ(FreeSubmemHandle(b4), nullptr);
  LPVOID var = b5;
  // The variable is passed by address so that it can be set to null, which makes the repeated call
  // below harmless: it finds null and answers 0.
  EXPECT_EQ(FreeSubmemVar(&var), 0);
  EXPECT_EQ(var, nullptr);
  EXPECT_EQ(FreeSubmemVar(&var), 0);
  EXPECT_EQ(FreeSubmemVar(nullptr), 0);
  EXPECT_EQ(MemPoolCount(GetSubmemPoolEntry(pool)->pool), before);
  // Asking the size of a freed block is allowed and gives 0.
  EXPECT_EQ(GetSubmemSize(b1), 0u);
}

// A chained record: the link first, then a payload.
LPVOID Chain(WORD pool, int length) {
  LPVOID next = nullptr;
  for (int i = 0; i < length; ++i) {
    LPVOID record = AllocSubmem(GMEM_ZEROINIT, 24, pool);
    // Each record links to the one made before it, so the last record made is the head and the
    // first one ends the chain with a null link.
    std::memcpy(static_cast<BYTE*>(record) + kSubmemChainLinkOffset, &next, sizeof next);
    next = record;
  }
  return next;
}

TEST_F(SubmemTest, FreeSubmemChainFreesEveryRecord) {
  WORD pool = Make();
  MEM_POOL heapPool = GetSubmemPoolEntry(pool)->pool;
  LPVOID chain = Chain(pool, 3);
  EXPECT_EQ(MemPoolCount(heapPool), 3u);
  EXPECT_EQ(FreeSubmemChain(chain), 0);  // the sanitizer catches a link read after its free
  EXPECT_EQ(MemPoolCount(heapPool), 0u);
  EXPECT_EQ(FreeSubmemChain(nullptr), 0);

  // A chain that loops back to a freed record stops there.
  LPVOID a = AllocSubmem(GMEM_ZEROINIT, 16, pool), b = AllocSubmem(GMEM_ZEROINIT, 16, pool);
  // The two records point at each other. After a and b are freed the link leads to a again, and
  // without a check the walk would never end.
  std::memcpy(a, &b, sizeof b);
  std::memcpy(b, &a, sizeof a);
  EXPECT_EQ(FreeSubmemChain(a), 0);
  EXPECT_EQ(MemPoolCount(heapPool), 0u);
}

TEST_F(SubmemTest, CopiesStayInTheBlocksPool) {
  MemDebugFailureGuard off;
  // The extra pool makes sure that pool is not the only one, so a copy placed by anything but its
  // source block would show.
  WORD other = Make(), pool = Make();
  ASSERT_NE(other, 0);
  auto* src = static_cast<BYTE*>(AllocSubmem(0, 37, pool));
  // The values run from 1 to 37, so no byte is zero and a merely zeroed copy cannot pass the
  // comparison.
  for (int i = 0; i < 37; ++i) src[i] = static_cast<BYTE>(i + 1);
  auto* dup = static_cast<BYTE*>(DuplicatePoolBlock(src));
  ASSERT_NE(dup, nullptr);
  EXPECT_EQ(GetSubmemSize(dup), 37u);
  EXPECT_EQ(GetSubmemPool(dup), pool);
  EXPECT_EQ(std::memcmp(dup, src, 37), 0);
  LPVOID plain = MemMalloc(8);
  EXPECT_EQ(DuplicatePoolBlock(plain), nullptr) << "a default-pool block has no numbered pool";

  // Variable-length record: reserve 6 at byte 8, used 4 at byte 12.
  auto* rec = static_cast<BYTE*>(AllocSubmem(GMEM_ZEROINIT, 30, pool));
  // All 30 bytes are non-zero before the two length words are written, so stale bytes copied into
  // the reserve would be seen.
  for (int i = 0; i < 30; ++i) rec[i] = 0xC0;
  WriteLE16(rec + kVarRecordReserveOffset, 6);
  WriteLE16(rec + kVarRecordUsedOffset, 4);
  auto* clone = static_cast<BYTE*>(CloneSubmemBlock(rec));
  ASSERT_NE(clone, nullptr);
  // The header ends after the used word, at 14. The clone is 14 + 4 used + 6 reserve = 24 bytes,
  // though the source block has 30, and only the first 14 + 4 = 18 are copied.
  EXPECT_EQ(GetSubmemSize(clone), 24u);
  EXPECT_EQ(GetSubmemPool(clone), pool);
  EXPECT_EQ(std::memcmp(clone, rec, 18), 0);
  for (int i = 18; i < 24; ++i) EXPECT_EQ(clone[i], 0) << "the reserve starts zeroed";

  // A record claiming more body than it has: only its own bytes are read.
  auto* shortRec = static_cast<BYTE*>(AllocSubmem(GMEM_ZEROINIT, 16, pool));
  std::memset(shortRec, 0x5A, 16);
  WriteLE16(shortRec + kVarRecordReserveOffset, 0);
  WriteLE16(shortRec + kVarRecordUsedOffset, 10);
  auto* shortClone = static_cast<BYTE*>(CloneSubmemBlock(shortRec));
  ASSERT_NE(shortClone, nullptr);
  // The words ask for 14 + 10 + 0 = 24 bytes but the source has 16. The clone gets the full 24,
  // with bytes 0 to 15 copied and the rest zero.
  EXPECT_EQ(GetSubmemSize(shortClone), 24u);
  EXPECT_EQ(shortClone[15], 0x5A);
  EXPECT_EQ(shortClone[16], 0);
  // Now the sum is 14 + 10 + 65520 = 65544. Cut to 16 bits it would be 8, so the size must be
  // checked before it is narrowed.
  WriteLE16(shortRec + kVarRecordReserveOffset, 0xFFF0);
  EXPECT_EQ(CloneSubmemBlock(shortRec), nullptr) << "beyond 65535 bytes";
  // One byte short of the 14-byte header: the used word at 12 would reach outside the block.
  LPVOID tiny = AllocSubmem(0, 13, pool);
  EXPECT_EQ(CloneSubmemBlock(tiny), nullptr) << "no room for the header";

  LPVOID l = NewLongBlock(0x12345678, other);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(GetSubmemSize(l), 4u);
  EXPECT_EQ(ReadLE32(l), 0x12345678u);
  LPVOID lc = CloneLongBlock(l);
  EXPECT_EQ(ReadLE32(lc), 0x12345678u);
  // The clone goes to the pool of its source, not to the pool made last.
  EXPECT_EQ(GetSubmemPool(lc), other);
  EXPECT_EQ(CloneLongBlock(nullptr), nullptr);

  // Null text is stored like an empty one: two bytes of tag and a terminator.
  auto* t = static_cast<BYTE*>(NewTaggedString(5, nullptr, pool));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(GetSubmemSize(t), 3u);
  EXPECT_EQ(ReadLE16(t), 5);
  EXPECT_EQ(t[2], 0);
  t = static_cast<BYTE*>(NewTaggedString(0x0102, "abc", pool));
  EXPECT_EQ(GetSubmemSize(t), 6u);
  // The literal is split because a, b and c are hex digits and would otherwise be read as part of
  // the \x01 escape. The tag 0x0102 is stored low byte first.
  EXPECT_EQ(std::memcmp(t,
                        "\x02\x01"
                        "abc",
                        6),
            0);

  // Refused memory: null and nothing left in the pool.
  MEM_POOL heapPool = GetSubmemPoolEntry(pool)->pool;
  // Counted after all the successful copies, so that only a block left behind by a refused call
  // can change it.
  const std::size_t live = MemPoolCount(heapPool);
  MemDebugFailAfter(0);
  EXPECT_EQ(DuplicatePoolBlock(src), nullptr);
  EXPECT_EQ(CloneSubmemBlock(rec), nullptr);
  EXPECT_EQ(NewLongBlock(1, pool), nullptr);
  EXPECT_EQ(CloneLongBlock(l), nullptr);
  EXPECT_EQ(NewTaggedString(1, "x", pool), nullptr);
  MemDebugFailAfter(-1);
  EXPECT_EQ(MemPoolCount(heapPool), live);
  MemFree(plain);
}

TEST_F(SubmemTest, ATaggedTextCopyIsANewBlockInTheSamePool) {
  MemDebugFailureGuard off;
  WORD other = Make(), pool = Make();
  ASSERT_NE(other, 0);
  auto* t = static_cast<BYTE*>(NewTaggedString(0x0A0B, "tagged text", pool));
  auto* c = static_cast<BYTE*>(CopyTaggedString(t));
  ASSERT_NE(c, nullptr);
  EXPECT_NE(c, t);
  EXPECT_EQ(GetSubmemPool(c), pool);
  EXPECT_EQ(GetSubmemSize(c), GetSubmemSize(t));
  EXPECT_EQ(std::memcmp(c, t, GetSubmemSize(t)), 0);
  // A text without its end within the block is read no further than the block.
  auto* open = static_cast<BYTE*>(AllocSubmem(0, 6, other));
  // The six bytes are the tag word and four letters with no terminator. The copy has to add its
  // own, or the string comparison below would run past it.
  std::memcpy(open, "\x01\x00wxyz", 6);  // NOLINT(bugprone-not-null-terminated-result): on purpose
  auto* cut = static_cast<BYTE*>(CopyTaggedString(open));
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(GetSubmemPool(cut), other);
  EXPECT_STREQ(reinterpret_cast<char*>(cut + 2), "wxyz");
  EXPECT_EQ(CopyTaggedString(nullptr), nullptr);
  LPVOID plain = MemMalloc(8);
  EXPECT_EQ(CopyTaggedString(plain), nullptr) << "a default-pool block has no numbered pool";
  MemFree(plain);
  MemDebugFailAfter(0);
  EXPECT_EQ(CopyTaggedString(t), nullptr);
  MemDebugFailAfter(-1);
}

TEST_F(SubmemTest, RefusedPoolCreationTakesNoNumber) {
  MemDebugFailureGuard off;
  // Fill the table so that the next pool needs it to grow: the first allocation is then the
  // table's growth, the second the heap pool.
  while (FirstFreeNumber() <= GetSubmemPoolTableCount()) ASSERT_NE(Make(), 0);
  // The table is full now, so the next pool must get the number count + 1.
  const WORD count = GetSubmemPoolTableCount();
  MemDebugFailAfter(0);
  EXPECT_EQ(CreateSubmemPool(0, 100), 0);
  MemDebugFailAfter(-1);
  EXPECT_EQ(GetSubmemPoolTableCount(), count);
  // One allocation passes and the second is refused: the table grows, but the heap pool for the
  // new entry fails.
  MemDebugFailAfter(1);
  EXPECT_EQ(CreateSubmemPool(0, 100), 0);
  MemDebugFailAfter(-1);
  ASSERT_EQ(GetSubmemPoolTableCount(), count + 1);
  EXPECT_EQ(GetSubmemPoolEntry(count + 1)->poolCount, 0) << "the entry taken stays free";
  // The entry left by the failed call is used now, so a refusal costs no number.
  EXPECT_EQ(Make(), count + 1);
}

// Nodes: left, right, then a name.
LPVOID Node(WORD pool, char name, LPVOID left = nullptr, LPVOID right = nullptr) {
  auto* n = static_cast<BYTE*>(AllocSubmem(GMEM_ZEROINIT, 2 * sizeof(void*) + 1, pool));
  // A node stores the plain pointers of its children, so children are built first, which is why
  // the calls that build a tree are nested.
  std::memcpy(n + kSubmemTreeLeftOffset, &left, sizeof left);
  std::memcpy(n + kSubmemTreeRightOffset, &right, sizeof right);
  n[2 * sizeof(void*)] = static_cast<BYTE>(name);
  return n;
}

std::string g_visited;
int g_stopAt = 0;
char NameOf(LPVOID node) {
  return static_cast<char>(static_cast<BYTE*>(node)[2 * sizeof(void*)]);
}
// Answers 42 on the visit whose number is g_stopAt, which must end the walk and come back as its
// result. A g_stopAt of 0 never matches, as the text already holds one name when it is compared.
// The two words must arrive as they were given to the walk.
int Record(LPVOID node, WORD a, WORD b) {
  g_visited += NameOf(node);
  EXPECT_EQ(a, 7);
  EXPECT_EQ(b, 9);
  return static_cast<int>(g_visited.size()) == g_stopAt ? 42 : 0;
}
// The name is read before the node is freed. The walk may read nothing from a node once its visit
// returns, so both links must be followed before that.
int RecordAndFree(LPVOID node, WORD, WORD) {
  g_visited += NameOf(node);
  FreeSubmem(node);
  return 0;
}
int CountOnly(LPVOID, WORD, WORD) {
  g_visited += '.';
  return 0;
}

TEST_F(SubmemTest, WalkSubmemTreeInPostOrder) {
  WORD pool = Make();
  //        d
  //      b   f
  //     a c   g
  LPVOID root = Node(pool, 'd', Node(pool, 'b', Node(pool, 'a'), Node(pool, 'c')),
                     Node(pool, 'f', nullptr, Node(pool, 'g')));
  struct Case {
    int stopAt;
    const char* visited;
    int result;
  } cases[] = {{0, "acbgfd", 0}, {1, "a", 42}, {3, "acb", 42}, {6, "acbgfd", 42}};
  // Stopping at 3 ends on b, right after its children a and c, so f, g and d are not visited.
  // Stopping at 6 visits the same nodes as a full walk, and only the result tells them apart.
  for (const Case& c : cases) {
    // Record counts visits by the length of this text, so it must be empty before each walk.
    g_visited.clear();
    g_stopAt = c.stopAt;
    EXPECT_EQ(WalkSubmemTree(root, Record, 7, 9), c.result);
    EXPECT_EQ(g_visited, c.visited);
  }
  EXPECT_EQ(WalkSubmemTree(nullptr, Record, 7, 9), 0);

  g_visited.clear();
  MEM_POOL heapPool = GetSubmemPoolEntry(pool)->pool;
  // This walk frees the tree, so it has to come after all the rows that share root.
  EXPECT_EQ(WalkSubmemTree(root, RecordAndFree, 0, 0), 0);
  EXPECT_EQ(g_visited, "acbgfd");
  EXPECT_EQ(MemPoolCount(heapPool), 0u);

  // A degenerate tree (a list of left children) deep enough to break a recursive walk.
  LPVOID deep = nullptr;
  const int depth = 200000;
  for (int i = 0; i < depth; ++i) deep = Node(pool, 'x', deep);
  g_visited.clear();
  EXPECT_EQ(WalkSubmemTree(deep, CountOnly, 0, 0), 0);
  // CountOnly adds one character for each visit, so the length shows that no node was skipped or
  // visited twice.
  EXPECT_EQ(g_visited.size(), static_cast<std::size_t>(depth));
}

TEST_F(SubmemTest, WriteSubmemToStream) {
  MemDebugFailureGuard off;
  WORD pool = Make();
  auto* block = static_cast<BYTE*>(AllocSubmem(0, 10, pool));
  for (int i = 0; i < 10; ++i) block[i] = static_cast<BYTE>(0x30 + i);
  MemoryStream* out = CreateMemoryStream();
  ASSERT_NE(out, nullptr);
  // WriteSubmemToStream has no stream parameter and writes to the document output, which is set
  // here for the whole program.
  SetDocumentOutput(out);

  struct Case {
    LPVOID block;
    WORD length, start;
    int status;
    // These texts contain zero bytes, so they are built with an explicit length; without it
    // "\x00\x00" would become an empty string.
    std::string written;
  } cases[] = {
      {block, 0, 4, 0,
       std::string("\x06\x00"
                   "456789",
                   8)},
      {block, 3, 1, 0,
       std::string("\x03\x00"
                   "123",
                   5)},
      {block, 0, 10, 0, std::string("\x00\x00", 2)},
      {nullptr, 0, 0, 0, std::string("\x00\x00", 2)},
      {block, 0, 11, 2, ""},  // beyond the block: nothing written
      {block, 8, 4, 2, ""},
      {nullptr, 4, 0, 2, ""},
  };
  for (const Case& c : cases) {
    // The rows share one stream that keeps growing, so each row compares only the bytes after this
    // mark.
    const DWORD before = GetMemoryStreamSize(out);
    // A length of 0 means the rest of the block: from 4 in a block of 10 that is 6 bytes after the
    // length word. From 10 nothing is left and only a zero length word is written, while 8 + 4 =
    // 12 goes beyond the block and gives 2.
    EXPECT_EQ(WriteSubmemToStream(c.block, c.length, c.start), c.status);
    const std::string written(reinterpret_cast<const char*>(GetMemoryStreamData(out)) + before,
                              GetMemoryStreamSize(out) - before);
    EXPECT_EQ(written, c.written) << c.length << " from " << c.start;
    if (c.status == 0) {
      // The size includes the two bytes of the length word: 3 bytes from 1 take 5 in the stream.
      EXPECT_EQ(GetSubmemStreamSize(c.block, c.length, c.start), c.written.size());
    }
  }

  // A failing output: the length word fails and the body is not written.
  MemoryStream* full = CreateMemoryStream();
  SetDocumentOutput(full);
  MemDebugFailAfter(0);
  EXPECT_EQ(WriteSubmemToStream(block, 0, 0), -2);
  MemDebugFailAfter(-1);
  EXPECT_EQ(GetMemoryStreamSize(full), 0u);
  // The output is cleared before the streams are freed, so it never points at a freed one. Writing
  // with no output gives the same -2 as a failed write.
  ClearDocumentOutput();
  EXPECT_EQ(WriteSubmemToStream(block, 0, 0), -2);
  FreeMemoryStream(full);
  FreeMemoryStream(out);
}

}  // namespace
