// The B+-trees of the engine's own indexes inside a table's companion file (or, for a temporary
// index, in the work file of the page store its descriptor carries): page layouts, the page
// store with its two free lists, key comparison, the search that positions a reader, key insertion
// and deletion with leaf and branch splits, continuation leaves, dropping an index, and the key
// upkeep of changed and new records. One working state serves the whole engine (one call at a time).
#pragma once

#include <vector>

#include "datamgr/enginestatus.h"
#include "wintypes.h"

struct IndexDescriptor;

constexpr WORD kBranchHeaderSize = 4;
constexpr WORD kLeafHeaderSize = 12;
constexpr WORD kLeafContinuesNext = 1;      // the last group continues on the next leaf
constexpr WORD kLeafContinuesPrevious = 2;  // the first group continues from the previous leaf
constexpr DWORD kNoPage = 0xFFFFFFFF;
constexpr WORD kMaxKeyLength = 600;
inline constexpr SHORT kIndexPageFailed = kIndexPageBad;

// One leaf page, decoded. A group is one key with the ascending record numbers that carry it.
struct LeafGroup {
  std::vector<BYTE> key;
  std::vector<DWORD> records;
};
struct LeafPage {
  WORD flags = 0;
  DWORD previous = kNoPage;
  DWORD next = kNoPage;
  std::vector<LeafGroup> groups;
};

// One branch page, decoded: per child the highest key stored under it.
struct BranchEntry {
  std::vector<BYTE> key;
  DWORD child;
};
struct BranchPage {
  BOOL leafChildren = FALSE;
  std::vector<BranchEntry> entries;
};

// The engine's index working state: the current index, the leaf the position lies in, the group and
// the record number within it (group -1: none), and the branch pages from the root to that leaf.
struct IndexWorkState {
  IndexDescriptor* index = nullptr;
  DWORD leafPage = kNoPage;
  LeafPage leaf;
  SHORT group = -1;
  WORD position = 0;
  std::vector<DWORD> path;
};
IndexWorkState* GetIndexWorkState();
void SetCurrentIndex(IndexDescriptor* index);
IndexDescriptor* GetCurrentIndex();
// For work on another index inside an engine call (a scan's temporary index): makes index current
// and hands back the state it replaced, which LeaveIndexWorkState puts back (its cursor cleared
// when it stood in the same tree, which the work may have changed).
IndexWorkState EnterIndexWorkState(IndexDescriptor* index);
void LeaveIndexWorkState(IndexWorkState saved);

// The length of a key as the index stores it (text: flag byte alone when blank, else flag, text
// and its zero byte).
WORD IndexKeyLength(const IndexDescriptor* index, const BYTE* key);
int CompareIndexKeys(const IndexDescriptor* index, const BYTE* a, const BYTE* b);

SHORT ReadBranchPage(DWORD page, BranchPage* out);
SHORT WriteBranchPage(DWORD page, const BranchPage& branch);
SHORT ReadLeafPage(DWORD page, LeafPage* out);
SHORT WriteLeafPage(DWORD page, const LeafPage& leaf);
// A page's bytes as the writes above put them (a block, or a leaf's blocks), for writers that join
// neighbouring pages into one write; WriteIndexPages writes count bytes from the page on.
SHORT EncodeBranchPage(const BranchPage& branch, BYTE* buffer);
SHORT EncodeLeafPage(const LeafPage& leaf, BYTE* buffer);
SHORT WriteIndexPages(DWORD page, const BYTE* bytes, UINT count);
// Encoded sizes, to be compared with the page sizes.
BOOL BranchFits(const IndexDescriptor* index, const BranchPage& branch);
BOOL LeafFits(const LeafPage& leaf);

SHORT AllocIndexPage(DWORD* page, BOOL oneBlock);
SHORT FreeIndexPage(DWORD page, DWORD run, BOOL oneBlock);

// 0 equal (on the key's group, first record), 1 on the first greater group, 2 greater than every
// key of the leaf reached (on its last record); kNoSuchIndex, kEndOfIndex, kIndexPageBad.
SHORT SearchIndexKey(const BYTE* key, DWORD** reference);
SHORT LocateInsertPosition(const BYTE* key, DWORD record, DWORD* leafPage);
SHORT FindKeyEntry(const BYTE* key, DWORD record);
SHORT InsertKeyEntry(const BYTE* key, DWORD record, SHORT searchResult, DWORD leafPage);
SHORT StartIndexTree(const BYTE* key, DWORD record);
SHORT DeleteKeyEntry();
SHORT CopyCurrentKey(BYTE* out);
// Inserts (key, record) wherever it belongs: an empty tree is started.
SHORT AddIndexKey(const BYTE* key, DWORD record);
SHORT RemoveIndexKey(const BYTE* key, DWORD record);

// Whether the index (made current) holds each live record of the table exactly once under the key
// the record has, along the leaf chain a read follows and with every leaf the branches name on it,
// its keys rising: 0, kIndexPageBad when it does not, or the failure of a read. Another program may
// change a shared table meanwhile: there the records are checked only to be within the count.
SHORT CheckIndexTree(IndexDescriptor* index);

SHORT UpdateRecordKeys(DWORD record);
SHORT AddRecordKeys(DWORD record);
SHORT DropIndex();

// The bound of every walk over pages: no tree has more pages than the file has blocks.
DWORD IndexPageBound();
