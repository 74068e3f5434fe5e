// The page row store of a view that shows several records a page (reports, mailing labels, the paged
// layout): the page table, one entry per page with the record the page starts with, and each laid-out
// page's row block, the record instances on it with their rectangles. The page table is one moveable
// block that grows as pages are laid out; when it cannot grow it keeps a window of pages in memory and
// writes the others to a spill file of its own in the TEMP folder, which goes with the table. Row blocks
// are discardable: a block thrown away is built again, with the same rectangles, the next time its page
// is asked for. Every routine works on the current view state's table.
#pragma once

#include "datamgr/records/viewstate.h"
#include "wintypes.h"

// A page entry: the number of the page's row block (0 none), the part of its first record already
// shown on the page before (view units), the copies of that record placed on earlier pages (label
// views), then at byte kPageEntryHead the page's start record (a composite record).
struct PageStart {
  WORD rowBlock;
  LONG carriedOffset;
  WORD carriedCount;
};
inline constexpr WORD kPageEntryHead = 8;
inline constexpr WORD kPageTableFirstEntries = 3;
// The prefix of the spill file's name.
inline constexpr char kSpillFilePrefix[] = "PARR";

// One record instance on a page, relative to the page: where it is, where the instance after it
// starts (on the next page for a record continued there), and the bands due at its record (bit i for
// band slot i of the main layout).
struct PageRow {
  LONG x;
  LONG y;
  LONG nextX;
  LONG nextY;
  BYTE bandMask;
  BYTE reserved;
};
// A row block: its page, row count and capacity (16 bits each), then the rows of kPageRowSize bytes,
// every value little-endian. A new block holds kRowBlockFirstCapacity rows in kRowBlockFirstBytes.
inline constexpr WORD kRowBlockHead = 6;
inline constexpr WORD kPageRowSize = 18;
inline constexpr WORD kRowBlockFirstCapacity = 10;
inline constexpr DWORD kRowBlockFirstBytes = kRowBlockHead + kPageRowSize * (kRowBlockFirstCapacity + 1);

inline WORD RowListPage(const BYTE* list) {
  return ReadLE16(list);
}
inline WORD RowListCount(const BYTE* list) {
  return ReadLE16(list + 2);
}
inline WORD RowListCapacity(const BYTE* list) {
  return ReadLE16(list + 4);
}
inline void SetRowListCount(BYTE* list, WORD count) {
  WriteLE16(list + 2, count);
}
PageRow GetPageRow(const BYTE* list, WORD index);
void SetPageRow(BYTE* list, WORD index, const PageRow& row);

// The entry's head and start record.
PageStart ReadPageStart(const BYTE* entry);
void WritePageStart(BYTE* entry, const PageStart& start);
inline BYTE* PageStartRecord(BYTE* entry) {
  return entry + kPageEntryHead;
}
// Whether the entry names a start record: an entry whose page was never written, or whose spill
// could not be read back, does not.
bool PageEntryHoldsStart(const BYTE* entry);

// The table is made again (room for kPageTableFirstEntries, no page built, no last page) when it has
// none or its entries no longer hold a composite record of the document (tables were added): 1, or 0
// without memory.
int EnsurePageTable();
// Everything the table holds goes: the row blocks, the table, the spill file.
void ResetPageTable();
// The same for a state that need not be current (a window that closes).
void FreePageStore(ViewState* state);
// Frees the row blocks of the pages after the page that are in memory (a block still locked then is
// a caller's fault: debug builds stop, others unlock and free it) and makes the page the last whose
// start is known. FreeAllPageRows frees every page's.
void FreePageRowsAfter(ViewState* state, WORD page);
void FreeAllPageRows();

// The page's entry in the locked table (UnlockPageTable unlocks it), moving the window or growing the
// table to hold it: null without a table or in window mode for page 0. The address is good until the
// next call: another page's entry may move the table.
BYTE* GetPageEntry(WORD page);
void UnlockPageTable();

// The page's row block, locked: the one it has while it holds data, else a new one of
// kRowBlockFirstBytes (a discarded block made again) with no rows; the page table is unlocked again.
// Null without memory.
BYTE* AllocPageRowBlock(WORD page);
// The page's locked row block made able to hold capacity rows: the same block grown, or a new one
// holding the rows (the old one goes); null when neither can be had, the old block as it was.
BYTE* GrowPageRowBlock(WORD page, BYTE* rows, WORD capacity);
// The page's row block, locked, laid out when needed; null when the page does not exist.
BYTE* GetPageRows(WORD page);
// Unlocks the page's row block; with discard a block no longer locked goes and the entry forgets it.
void ReleasePageRows(WORD page, BOOL discard);
// Makes first .. last the pages whose row blocks stay locked ((0, 0): none), laying out those not held
// yet; with rebuild the pages held before and still held are laid out again.
void HoldPageRows(WORD first, WORD last, BOOL rebuild);

// The spill file is made once (its name kept): 1, or 0 when none can be made.
int EnsureSpillFile();
// Writes or reads the entries of pages first .. last at page x entry size of the spill file: 1, or 0
// when a step failed (reported once; the entries read then hold no start). Writing frees each entry's
// row block.
int SpillPageEntries(WORD first, WORD last, BYTE* entries);
int ReadPageEntries(WORD first, WORD last, BYTE* entries);
