// Sub-allocator pools: the numbered pool table over the heap manager and the blocks drawn from it.
#include "utils/submem.h"

#include <cstring>
#include <vector>

#include "kernel/memory.h"
#include "utils/docstream.h"

namespace {

// The table is one local object: a count word, then the entries (aligned for them).
constexpr std::size_t kEntriesOffset = alignof(SubmemPoolEntry) > sizeof(WORD) ? alignof(SubmemPoolEntry)
                                                                               : sizeof(WORD);

// Null until the first pool is created. Growing may move the table, so a pointer or reference into
// it holds only until the next CreateSubmemPool.
HLOCAL g_table = nullptr;

// The table must exist: callers test g_table first.
WORD& TableCount() {
  return *static_cast<WORD*>(g_table);
}

SubmemPoolEntry* Entries() {
  return reinterpret_cast<SubmemPoolEntry*>(static_cast<BYTE*>(g_table) + kEntriesOffset);
}

UINT TableBytes(WORD entries) {
  return static_cast<UINT>(kEntriesOffset + std::size_t{entries} * sizeof(SubmemPoolEntry));
}

// Turns a 1-based pool number into its entry, and answers null for a free entry too, so allocation
// and destruction cannot act on a pool that is gone.
SubmemPoolEntry* LiveEntry(WORD pool) {
  if (g_table == nullptr || pool == 0 || pool > TableCount()) return nullptr;
  SubmemPoolEntry* e = &Entries()[pool - 1];
  return e->poolCount != 0 ? e : nullptr;
}

// Copies the bytes out, so the address needs no pointer alignment.
LPVOID ReadPointer(const void* at) {
  LPVOID p;
  std::memcpy(&p, at, sizeof p);
  return p;
}

unsigned HeapFlags(UINT flags) {
  return (flags & GMEM_ZEROINIT) ? MEM_ZEROINIT : MEM_FIXED;
}

}  // namespace

// --- The pool table --------------------------------------------------------------------------------

const SubmemPoolEntry* GetSubmemPoolEntry(WORD pool) {
  if (g_table == nullptr || pool == 0 || pool > TableCount()) return nullptr;
  return &Entries()[pool - 1];
}

WORD GetSubmemPoolTableCount() {
  return g_table ? TableCount() : 0;
}

// Takes the first free entry, or grows the table by one. With pools 1 to 3 made and 2 destroyed,
// the search stops at index 1 and the new pool is number 2 again.
WORD CreateSubmemPool(WORD kind, WORD sizeHint) {
  WORD index = 0;
  if (g_table == nullptr) {
    g_table = LocalAlloc(LPTR, TableBytes(1));
    if (g_table == nullptr) return 0;
    TableCount() = 1;
  } else {
    const WORD count = TableCount();
    while (index < count && Entries()[index].poolCount != 0) ++index;
    if (index == count) {
      // One more entry would wrap the count word to 0.
      if (count == 0xFFFF) return 0;
      // LMEM_MOVEABLE lets the block move if it cannot grow in place. The zero fill leaves the
      // added entry marked free. If growing fails, the old table is still valid and stays in
      // g_table.
      HLOCAL grown = LocalReAlloc(g_table, TableBytes(count + 1), LMEM_MOVEABLE | LMEM_ZEROINIT);
      if (grown == nullptr) return 0;
      g_table = grown;
      TableCount() = count + 1;
    }
  }
  // Taken only after any growth, because a reference from before it could point into the old
  // table.
  SubmemPoolEntry& e = Entries()[index];
  e.kind = kind;
  e.sizeHint = sizeHint;
  e.pool = MemPoolInit(MEM_POOL_DEFAULT);
  if (e.pool == nullptr) {
    // The entry stays counted but free, so a later call can use it.
    e = SubmemPoolEntry{};
    return 0;
  }
  e.poolCount = 1;
  return static_cast<WORD>(index + 1);
}

void DestroySubmemPool(WORD pool) {
  SubmemPoolEntry* e = LiveEntry(pool);
  if (e == nullptr) return;
  // The table never shrinks and entries never shift, so the other pools keep their numbers.
  MemPoolFree(e->pool);
  *e = SubmemPoolEntry{};
}

// --- Blocks ----------------------------------------------------------------------------------------

LPVOID AllocSubmem(UINT flags, WORD size, WORD pool) {
  SubmemPoolEntry* e = LiveEntry(pool);
  return e ? MemAllocPtr(e->pool, size, HeapFlags(flags)) : nullptr;
}

LPVOID ReallocSubmem(LPVOID block, WORD size, UINT flags) {
  return MemReAllocPtr(block, size, HeapFlags(flags));
}

LPVOID FreeSubmem(LPVOID block) {
  return MemFreePtr(block) ? nullptr : block;
}

DWORD GetSubmemSize(LPCVOID block) {
  const std::size_t size = MemSizePtr(block);
  // Mapping the heap manager's error value to 0 lets callers reject a bad pointer with the same
  // comparison that rejects a block that is too small.
  return size == MEM_ERROR_RET ? 0 : static_cast<DWORD>(size);
}

WORD GetSubmemPool(LPCVOID block) {
  MEM_POOL_INFO info{};
  if (g_table == nullptr || !MemPoolInfo(nullptr, block, &info)) return 0;
  const WORD count = TableCount();
  for (WORD i = 0; i < count; ++i) {
    const SubmemPoolEntry& e = Entries()[i];
    // Matches the heap manager's pool handle against the live entries one by one, so the cost
    // grows with the table.
    if (e.poolCount != 0 && e.pool == info.pool) return static_cast<WORD>(i + 1);
  }
  return 0;
}

LPVOID LockSubmem(LPVOID handle) {
  return handle;
}

LPVOID GetSubmemHandle(LPVOID pointer) {
  return pointer;
}

int UnlockSubmem(LPVOID) {
  return 0;
}

// --- Freeing ---------------------------------------------------------------------------------------

LPVOID FreeSubmemChecked(LPVOID block) {
  if (block == nullptr) return nullptr;
  UnlockSubmem(block);
  return FreeSubmem(block);
}

void DisposeSubmem(LPVOID block) {
  FreeSubmemChecked(block);
}

LPVOID FreeSubmemHandle(LPVOID block) {
  return FreeSubmem(block);
}

int FreeSubmemVar(LPVOID* holder) {
  // Since the variable is nulled after the free, a second call on it does nothing.
  if (holder != nullptr && *holder != nullptr) {
    FreeSubmem(*holder);
    *holder = nullptr;
  }
  return 0;
}

int FreeSubmemChain(LPVOID first) {
  // A record too small to hold a link (or no live block at all, as a chain that loops back to a
  // freed record) ends the walk instead of being read.
  for (LPVOID record = first; record != nullptr;) {
    if (GetSubmemSize(record) < kSubmemChainLinkOffset + sizeof(LPVOID)) {
      FreeSubmem(record);
      break;
    }
    LPVOID next = ReadPointer(static_cast<const BYTE*>(record) + kSubmemChainLinkOffset);
    FreeSubmem(record);
    record = next;
  }
  return 0;
}

// --- Copies in the block's own pool ----------------------------------------------------------------

LPVOID DuplicatePoolBlock(LPCVOID block) {
  const WORD pool = GetSubmemPool(block);
  if (pool == 0) return nullptr;
  const DWORD size = GetSubmemSize(block);
  LPVOID copy = AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(size), pool);
  if (copy != nullptr) std::memcpy(copy, block, size);
  return copy;
}

LPVOID CloneSubmemBlock(LPCVOID record) {
  const WORD pool = GetSubmemPool(record);
  if (pool == 0) return nullptr;
  const DWORD have = GetSubmemSize(record);
  // The whole header must be there before the words at bytes 8 and 12 are read.
  if (have < kVarRecordHeader) return nullptr;
  const auto* src = static_cast<const BYTE*>(record);
  const DWORD reserve = ReadLE16(src + kVarRecordReserveOffset);
  const DWORD used = ReadLE16(src + kVarRecordUsedOffset);
  // Summed in 32 bits, so two large words cannot wrap past the limit test below.
  const DWORD total = kVarRecordHeader + reserve + used;
  if (total > 0xFFFF) return nullptr;
  LPVOID copy = AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(total), pool);
  if (copy == nullptr) return nullptr;
  // The used body directly follows the header, and the reserve is the zero tail. With reserve 10
  // and used 20 the copy has 44 bytes, of which at most 34 come from the record.
  const DWORD wanted = kVarRecordHeader + used;
  std::memcpy(copy, src, wanted < have ? wanted : have);
  return copy;
}

LPVOID NewLongBlock(DWORD value, WORD pool) {
  LPVOID block = AllocSubmem(GMEM_ZEROINIT, 4, pool);
  if (block != nullptr) WriteLE32(block, value);
  return block;
}

LPVOID CloneLongBlock(LPCVOID block) {
  if (block == nullptr || GetSubmemSize(block) < 4) return nullptr;
  // A block of no numbered pool gives pool 0, which AllocSubmem refuses, so the answer is null. Of
  // a larger block only the first four bytes are carried over.
  return NewLongBlock(ReadLE32(block), GetSubmemPool(block));
}

LPVOID NewTaggedString(WORD tag, LPCSTR text, WORD pool) {
  const std::size_t length = text ? std::strlen(text) : 0;
  // Tag and terminator take 3 bytes, so the longest text is 65532 bytes. Tag 7 with "abc" makes a
  // 6-byte block: 7, 0, the three letters, 0.
  if (length > 0xFFFF - 3) return nullptr;
  auto* block = static_cast<BYTE*>(AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(length + 3), pool));
  if (block == nullptr) return nullptr;
  WriteLE16(block, tag);
  if (length > 0) std::memcpy(block + 2, text, length + 1);
  return block;
}

LPVOID CopyTaggedString(LPCVOID block) {
  if (!block) return nullptr;
  const WORD pool = GetSubmemPool(block);
  const DWORD size = GetSubmemSize(block);
  if (pool == 0 || size < 2) return nullptr;
  const auto* bytes = static_cast<const BYTE*>(block);
  // The text is read only as far as the block goes.
  const std::size_t length = strnlen(reinterpret_cast<const char*>(bytes + 2), size - 2);
  // Sized by the text and not by the source block: a 20-byte block holding "abc" gives a 6-byte
  // copy. The zero fill supplies the terminator, which is not copied.
  auto* copy = static_cast<BYTE*>(AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(length + 3), pool));
  if (copy == nullptr) return nullptr;
  WriteLE16(copy, ReadLE16(bytes));
  std::memcpy(copy + 2, bytes + 2, length);
  return copy;
}

// --- Streams ---------------------------------------------------------------------------------------

namespace {

// The body length WriteSubmemToStream writes, or -1 when it would reach beyond the block.
long BodyLength(LPCVOID block, WORD length, WORD start) {
  if (block == nullptr) return length == 0 ? 0 : -1;
  const DWORD size = GetSubmemSize(block);
  // Tested first, because size - start is unsigned and would wrap. For a 10-byte block and start
  // 4, length 0 means 6 bytes, and length 7 is refused.
  if (start > size) return -1;
  const DWORD n = length ? length : size - start;
  if (n > size - start || n > 0xFFFF) return -1;
  return static_cast<long>(n);
}

}  // namespace

int WriteSubmemToStream(LPCVOID block, WORD length, WORD start) {
  const long n = BodyLength(block, length, start);
  if (n < 0) return 2;
  BYTE word[2];
  WriteLE16(word, static_cast<WORD>(n));
  int status = WriteStreamBytes(word, 2);
  // Stopping at n == 0 also keeps a null block out of the pointer arithmetic below.
  if (status != 0 || n == 0) return status;
  return WriteStreamBytes(static_cast<const BYTE*>(block) + start, static_cast<DWORD>(n));
}

WORD GetSubmemStreamSize(LPCVOID block, WORD length, WORD start) {
  // An explicit length is answered without looking at the block, so the size holds only for a
  // request that WriteSubmemToStream accepts.
  if (length != 0 || block == nullptr) return static_cast<WORD>(length + 2);
  const DWORD size = GetSubmemSize(block);
  return static_cast<WORD>((start < size ? size - start : 0) + 2);
}

// --- Trees -----------------------------------------------------------------------------------------

int WalkSubmemTree(LPVOID node, SubmemTreeVisitor visitor, WORD a, WORD b) {
  // An explicit stack keeps a degenerate (list-shaped) tree from exhausting the call stack.
  struct Frame {
    // The child links are copied here when the node is pushed and not read from the node again.
    // Nothing marks visited nodes: the links must form a real tree, as a shared node would be
    // visited twice and a cycle would never end.
    LPVOID node;
    LPVOID left;
    LPVOID right;
    int stage;  // 0 the left subtree is next, 1 the right one, 2 the node itself
  };
  std::vector<Frame> stack;
  auto push = [&stack](LPVOID n) {
    const auto* bytes = static_cast<const BYTE*>(n);
    stack.push_back(
        Frame{n, ReadPointer(bytes + kSubmemTreeLeftOffset), ReadPointer(bytes + kSubmemTreeRightOffset), 0});
  };
  if (node != nullptr) push(node);
  while (!stack.empty()) {
    // A push may reallocate the stack and leave f dangling. That is why each stage is advanced
    // before the push and f is not used after it.
    Frame& f = stack.back();
    if (f.stage == 0) {
      f.stage = 1;
      if (f.left) push(f.left);
    } else if (f.stage == 1) {
      f.stage = 2;
      if (f.right) push(f.right);
    } else {
      const int result = visitor(f.node, a, b);
      stack.pop_back();
      // Nodes still on the stack, the ancestors of this one, are then left unvisited.
      if (result != 0) return result;
    }
  }
  return 0;
}
