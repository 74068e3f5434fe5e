// The B+-tree upkeep the index modules share: one key inserted or removed by reading the nodes on its
// path and writing only the nodes it changes (a split adds nodes at the end of the file). Each file
// format supplies its node layout through PagedNodes.
//
// Two branch shapes: "tailed" branches (.NDX, .MDX) hold n keys and n + 1 children, key i the highest
// key under child i; "keyed" branches (FoxPro) hold one entry per child, the highest key (and, in
// compact files, its record) under it. Entries are ordered by key, then record; a branch key is never
// below the keys under its child, never above the keys under the next one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "indexstatus.h"
#include "wintypes.h"

inline constexpr DWORD kNoSibling = 0xFFFFFFFF;

struct PagedItem {
  std::vector<BYTE> key;
  DWORD record = 0;  // a leaf's record; a keyed branch's record of the highest entry under the child
  DWORD child = 0;   // a branch's child node
};

struct PagedNode {
  DWORD id = 0;  // the format's address of the node: a page, a unit or a file offset
  BOOL leaf = TRUE;
  std::vector<PagedItem> items;
  DWORD tail = 0;  // a tailed branch's child behind its last key
  DWORD left = kNoSibling;
  DWORD right = kNoSibling;  // the neighbours on the node's level, where the format links them
  std::vector<BYTE> raw;     // the node as read, for the bytes the format keeps
};

class PagedNodes {
 public:
  virtual ~PagedNodes() = default;
  // FALSE for a node that cannot be read or is damaged.
  virtual BOOL Read(DWORD id, PagedNode* node) = 0;
  virtual BOOL Write(const PagedNode& node) = 0;
  virtual BOOL Fits(const PagedNode& node) const = 0;
  // A new empty node at the end of the file: its id and raw bytes.
  virtual BOOL Allocate(PagedNode* node) = 0;
  virtual DWORD Root() const = 0;
  virtual void SetRoot(DWORD id) = 0;
  // Writes what Allocate and SetRoot changed in the file's headers.
  virtual BOOL Finish() = 0;
  // Orders two keys (a descending index's keys the other way round).
  virtual int CompareKeys(const std::vector<BYTE>& a, const std::vector<BYTE>& b) const = 0;
  virtual BOOL Tailed() const = 0;
  virtual BOOL BranchRecords() const = 0;
  virtual BOOL Linked() const = 0;
  // The most nodes the file can hold, which bounds every walk.
  virtual DWORD NodeBound() const = 0;
};

// 0, kEngineDamaged or kEngineWriteFailed. An entry already there is left as it is.
SHORT PagedInsert(PagedNodes* nodes, const std::vector<BYTE>& key, DWORD record);
// 0 also when the entry is not there; an entry not found under its key is looked for by record in
// the whole tree.
SHORT PagedRemove(PagedNodes* nodes, const std::vector<BYTE>& key, DWORD record);
// A record's entry moved from its old key (null: none, an append) to its new one.
SHORT PagedReplace(PagedNodes* nodes, const std::vector<BYTE>* before, const std::vector<BYTE>& after,
                   DWORD record);

// The entries a load walk finds, checked in the order it finds them: keys never fall (compare orders
// two keys as the file does, a descending one's the other way round), each branch key lies between
// the keys under its child and those after it, and no record comes twice (a record has one key).
// Equal keys may hold their records in any order, as other programs leave them. A file that fails
// is damaged: a change would put keys where lookups do not find them.
template <class Compare>
class WalkOrder {
 public:
  WalkOrder(Compare compare, std::size_t keyLength) : m_compare(compare), m_keyLength(keyLength) {}
  // A leaf's entry: FALSE when its key is below the last one's or the branch key before it, or for
  // record 0 (records count from 1).
  BOOL Next(const BYTE* key, DWORD record) {
    if (record == 0) return FALSE;
    if (!m_floor.empty()) {
      if (m_compare(m_floor.data(), key) > 0) return FALSE;
      m_floor.clear();
    }
    if (!m_last.empty() && m_compare(m_last.data(), key) > 0) return FALSE;
    m_last.assign(key, key + m_keyLength);
    m_records.push_back(record);
    return TRUE;
  }
  // A branch's key, after the entries under its child: FALSE when one of them, or the branch key
  // before it, is above it. The entries after it may not be below it.
  BOOL Bound(const BYTE* key) {
    if (!m_last.empty() && m_compare(m_last.data(), key) > 0) return FALSE;
    if (!m_floor.empty() && m_compare(m_floor.data(), key) > 0) return FALSE;
    m_floor.assign(key, key + m_keyLength);
    return TRUE;
  }
  // The highest record an entry named.
  DWORD Highest() const {
    return m_records.empty() ? 0 : *std::max_element(m_records.begin(), m_records.end());
  }
  // FALSE when a record came twice.
  BOOL Finish() {
    std::sort(m_records.begin(), m_records.end());
    return std::adjacent_find(m_records.begin(), m_records.end()) == m_records.end();
  }

 private:
  Compare m_compare;
  std::size_t m_keyLength;
  std::vector<BYTE> m_last;
  std::vector<BYTE> m_floor;
  std::vector<DWORD> m_records;
};

// The nodes a load walk has read, by number: a node reached twice (a loop, or a node under two
// parents) is damage, which a change would spread.
class NodesSeen {
 public:
  explicit NodesSeen(std::size_t count) : m_seen(count, false) {}
  // FALSE for a node past the count or one seen before.
  BOOL First(std::size_t number) { return Take(number, 1); }
  // The same for a node of count numbers (or another part of the file the nodes may not overlap).
  BOOL Take(std::size_t first, std::size_t count) {
    if (first > m_seen.size() || count > m_seen.size() - first) return FALSE;
    for (std::size_t n = first; n < first + count; ++n) {
      if (m_seen[n]) return FALSE;
      m_seen[n] = true;
    }
    return TRUE;
  }

 private:
  std::vector<bool> m_seen;
};
