// The class library's hash maps: CMapStringToOb, CMapStringToPtr, CMapStringToString,
// CMapWordToPtr, CMapWordToOb, CMapPtrToPtr and CMapPtrToWord, all built on one template.
// Entries are carved from a chain of item blocks (CPlex) with a free list; the bucket table is
// made on first insertion (17 buckets unless InitHashTable chose another size). Iteration order
// is the table's order: GetStartPosition, then GetNextAssoc until the position is null.
#pragma once

#include <cassert>
#include <cstdint>
#include <new>
#include <type_traits>

#include "classlib/alloc.h"
#include "classlib/cstring.h"
#include "classlib/except.h"
#include "classlib/list.h"
#include "classlib/object.h"
#include "classlib/plex.h"

namespace classlib {

// Hashes keys into chained buckets and keeps the entries in pooled nodes. A key's hash modulo the
// table size picks a chain, which lookups walk and insertions extend at the front. Each entry
// remembers its bucket, so iteration can go on from an entry without rehashing its key. Text
// hashes by multiplying by 33 and adding each byte: "ab" gives 97 * 33 + 98 = 3299, which is
// bucket 1 of 17. Removed nodes return to a free list, and the blocks behind them are released by
// RemoveAll, which the destructor also calls.
inline UINT HashKey(LPCSTR key) {
  UINT nHash = 0;
  for (; *key; ++key) nHash = (nHash << 5) + nHash + static_cast<BYTE>(*key);
  return nHash;
}
// Dropping the low four bits puts 16 neighbouring keys in one bucket: 0x120 to 0x12F all hash to
// 18.
inline UINT HashKey(WORD key) {
  return static_cast<UINT>(key) >> 4;
}
inline UINT HashKey(void* key) {
  return static_cast<UINT>(reinterpret_cast<std::uintptr_t>(key) >> 4);
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class MapImpl : public CObject {
 protected:
  struct CAssoc {
    CAssoc* pNext;
    UINT nBucket;
    KEY key;
    VALUE value;
  };

 public:
  explicit MapImpl(int nBlockSize = 10) : m_nBlockSize(nBlockSize > 0 ? nBlockSize : 10) {}
  ~MapImpl() override { RemoveAll(); }

  int GetCount() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }
  // Reports the chosen size even while no table is allocated, so a new map answers 17.
  UINT GetHashTableSize() const { return m_nHashTableSize; }

  // When the key is missing, rValue is left untouched.
  BOOL Lookup(ARG_KEY key, VALUE& rValue) const {
    UINT nBucket;
    const CAssoc* pAssoc = GetAssocAt(key, nBucket);
    if (!pAssoc) return FALSE;
    rValue = pAssoc->value;
    return TRUE;
  }
  // The value of the key, made (zero or empty) when the key is new.
  VALUE& operator[](ARG_KEY key) {
    UINT nBucket;
    CAssoc* pAssoc = GetAssocAt(key, nBucket);
    if (pAssoc) return pAssoc->value;
    // The table is missing before the first insertion and after RemoveAll, which keeps the size,
    // so the new table has as many buckets as before.
    if (!m_pHashTable) {
      InitHashTable(m_nHashTableSize);
      nBucket = HashKey(key) % m_nHashTableSize;
    }
    // The entry is complete before it is linked, so an exception here leaves the chains as they
    // were.
    pAssoc = NewAssoc(key);
    pAssoc->nBucket = nBucket;
    pAssoc->pNext = m_pHashTable[nBucket];
    m_pHashTable[nBucket] = pAssoc;
    return pAssoc->value;
  }
  void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }

  BOOL RemoveKey(ARG_KEY key) {
    if (!m_pHashTable) return FALSE;
    // ppPrev addresses the link that leads to the current entry, be it the bucket head or a
    // predecessor's pNext, so unlinking needs no special case for the first entry.
    CAssoc** ppPrev = &m_pHashTable[HashKey(key) % m_nHashTableSize];
    for (CAssoc* pAssoc = *ppPrev; pAssoc; ppPrev = &pAssoc->pNext, pAssoc = pAssoc->pNext) {
      if (pAssoc->key == key) {
        *ppPrev = pAssoc->pNext;
        FreeAssoc(pAssoc);
        return TRUE;
      }
    }
    return FALSE;
  }
  void RemoveAll() {
    if (m_pHashTable) {
      for (UINT i = 0; i < m_nHashTableSize; ++i) {
        // Reading p->pNext after DestroyEntry works because only the key and value are destroyed;
        // the node memory stays until FreeDataChain below.
        for (CAssoc* p = m_pHashTable[i]; p; p = p->pNext) DestroyEntry(p);
      }
      AfxFreeMemory(m_pHashTable);
      m_pHashTable = nullptr;
    }
    m_nCount = 0;
    m_pFreeList = nullptr;
    if (m_pBlocks) m_pBlocks->FreeDataChain();
    m_pBlocks = nullptr;
  }

  // An empty map gives null, which callers must test, since GetNextAssoc needs an entry to read.
  POSITION GetStartPosition() const { return m_nCount ? BEFORE_START_POSITION : nullptr; }
  void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const {
    assert(rNextPosition);
    CAssoc* pAssoc = reinterpret_cast<CAssoc*>(rNextPosition);
    if (rNextPosition == BEFORE_START_POSITION) pAssoc = FirstFrom(0);
    rKey = pAssoc->key;
    rValue = pAssoc->value;
    // The position moves on before the caller sees the entry, so the entry just returned may be
    // removed during the iteration. Removing the one the position now names would leave it
    // pointing at a freed node.
    CAssoc* pNext = pAssoc->pNext ? pAssoc->pNext : FirstFrom(pAssoc->nBucket + 1);
    rNextPosition = reinterpret_cast<POSITION>(pNext);
  }

  // Sets the number of buckets (a prime near the expected count keeps chains short); entries
  // already present are redistributed.
  void InitHashTable(UINT nHashSize) {
    if (nHashSize == 0) nHashSize = 17;
    // A bucket is a pointer to its first entry.
    constexpr std::size_t kBucketSize = sizeof(CAssoc*);  // NOLINT(bugprone-sizeof-expression)
    // Bounds the count so that the byte size below cannot wrap. This and the allocation come
    // before any change, so a failure leaves the old table in use.
    if (nHashSize > SIZE_MAX / 2 / kBucketSize) AfxThrowMemoryException();
    auto** pNewTable = static_cast<CAssoc**>(AfxAllocMemory(nHashSize * kBucketSize));
    for (UINT i = 0; i < nHashSize; ++i) pNewTable[i] = nullptr;
    if (m_pHashTable) {
      for (UINT i = 0; i < m_nHashTableSize; ++i) {
        for (CAssoc* p = m_pHashTable[i]; p;) {
          // The successor is saved first because relinking overwrites pNext. Nodes are relinked,
          // not moved, so references to values stay valid, but the order changes and a running
          // iteration may skip or repeat entries.
          CAssoc* pNext = p->pNext;
          p->nBucket = HashKey(p->key) % nHashSize;
          p->pNext = pNewTable[p->nBucket];
          pNewTable[p->nBucket] = p;
          p = pNext;
        }
      }
      AfxFreeMemory(m_pHashTable);
    }
    m_pHashTable = pNewTable;
    m_nHashTableSize = nHashSize;
  }

 protected:
  // The member hides the namespace overloads of the same name, hence the qualified calls.
  static UINT HashKey(ARG_KEY key) {
    if constexpr (std::is_same_v<KEY, CString>) {
      return classlib::HashKey(static_cast<LPCSTR>(key));
    } else {
      return classlib::HashKey(key);
    }
  }

  // Sets nBucket even when nothing is found, so operator[] can insert there without hashing again.
  CAssoc* GetAssocAt(ARG_KEY key, UINT& nBucket) const {
    nBucket = HashKey(key) % m_nHashTableSize;
    if (!m_pHashTable) return nullptr;
    for (CAssoc* p = m_pHashTable[nBucket]; p; p = p->pNext) {
      if (p->key == key) return p;
    }
    return nullptr;
  }
  // Needs an allocated table unless nBucket is past the end, where it returns null and so ends the
  // iteration.
  CAssoc* FirstFrom(UINT nBucket) const {
    for (; nBucket < m_nHashTableSize; ++nBucket) {
      if (m_pHashTable[nBucket]) return m_pHashTable[nBucket];
    }
    return nullptr;
  }
  // Returns an entry not yet in a chain; the caller fills in nBucket and pNext.
  CAssoc* NewAssoc(ARG_KEY key) {
    if (!m_pFreeList)
      ThreadPlexBlock<CAssoc, &CAssoc::pNext>(m_pBlocks, static_cast<UINT>(m_nBlockSize), m_pFreeList);
    CAssoc* pAssoc = m_pFreeList;
    CAssoc* pNextFree = pAssoc->pNext;
    new (&pAssoc->key) KEY(key);
    try {
      // VALUE() zeroes pointers and WORDs. If it throws, the key is destroyed and the node is
      // still on the free list, because the list head and the count change only afterwards.
      new (&pAssoc->value) VALUE();
    } catch (...) {
      pAssoc->key.~KEY();
      throw;
    }
    m_pFreeList = pNextFree;
    ++m_nCount;
    return pAssoc;
  }
  static void DestroyEntry(CAssoc* pAssoc) {
    pAssoc->key.~KEY();
    pAssoc->value.~VALUE();
  }
  // The entry must already be unlinked, since its pNext is reused for the free list.
  void FreeAssoc(CAssoc* pAssoc) {
    DestroyEntry(pAssoc);
    pAssoc->pNext = m_pFreeList;
    m_pFreeList = pAssoc;
    --m_nCount;
  }

  CAssoc** m_pHashTable = nullptr;
  // Never zero, as InitHashTable turns 0 into 17; it is the divisor for bucket numbers.
  UINT m_nHashTableSize = 17;
  int m_nCount = 0;
  // Nodes here lie inside m_pBlocks, so both are reset together.
  CAssoc* m_pFreeList = nullptr;
  CPlex* m_pBlocks = nullptr;
  int m_nBlockSize;
};

}  // namespace classlib

// NOLINTBEGIN(bugprone-macro-parentheses): the class names stand as declarators and types
#define VELQ_DECLARE_MAP(class_name, KEY, ARG_KEY, VALUE, ARG_VALUE)            \
  class class_name : public classlib::MapImpl<KEY, ARG_KEY, VALUE, ARG_VALUE> { \
    DECLARE_SERIAL(class_name)                                                  \
   public:                                                                      \
    explicit class_name(int nBlockSize = 10)                                    \
        : classlib::MapImpl<KEY, ARG_KEY, VALUE, ARG_VALUE>(nBlockSize) {}      \
  };
// NOLINTEND(bugprone-macro-parentheses)

VELQ_DECLARE_MAP(CMapStringToOb, CString, LPCSTR, CObject*, CObject*)
VELQ_DECLARE_MAP(CMapStringToPtr, CString, LPCSTR, void*, void*)
VELQ_DECLARE_MAP(CMapStringToString, CString, LPCSTR, CString, LPCSTR)
VELQ_DECLARE_MAP(CMapWordToPtr, WORD, WORD, void*, void*)
VELQ_DECLARE_MAP(CMapWordToOb, WORD, WORD, CObject*, CObject*)
VELQ_DECLARE_MAP(CMapPtrToPtr, void*, void*, void*, void*)
VELQ_DECLARE_MAP(CMapPtrToWord, void*, void*, WORD, WORD)

#undef VELQ_DECLARE_MAP
