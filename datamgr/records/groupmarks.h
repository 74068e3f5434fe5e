// The group marks of a report's summaries: the group array of the view's record set (one entry per
// row of its main table, numbered by the row's position from 1, grown 1,024 bytes at a time) in which
// every summary owns a 32-bit word. Bit 30 of a word says a leading summary of the group is due at the
// row, bit 31 a trailing one; the low 30 bits, when not 0, locate the group's saved record, and a word
// whose low 30 bits are 0 has not been worked out yet.
#pragma once

#include "wintypes.h"

inline constexpr DWORD kGroupLeadingDue = 0x40000000;
inline constexpr DWORD kGroupTrailingDue = 0x80000000;
inline constexpr DWORD kGroupFlagBits = kGroupLeadingDue | kGroupTrailingDue;
inline constexpr DWORD kGroupValueBits = 0x3FFFFFFF;
inline constexpr DWORD kGroupArrayStep = 1024;

// A report summary as its group words need it; the view code keeps one per summary.
struct GroupSummary {
  WORD tableId;     // the table it summarises
  WORD wordOffset;  // of its word within each row's entry
  BOOL leading;
  BOOL trailing;
  BOOL counting;  // its values count groups: each leading row takes the counter
  DWORD step;     // what a group adds to the counter
  DWORD counter;
  BOOL savedGroupRecord;  // its groups keep a saved record
  DWORD currentValue;
};

// Grows the group array of the current view's record set until it holds size bytes, in 1,024-byte
// steps from its capacity, with one zero-filled reallocation: 1, or 0 when memory runs out (the old
// array stays) or the view has no record set.
int GrowGroupArray(DWORD size);

// The summary's group word for the record's row: a word not worked out yet takes the value bits of
// the nearest earlier row that has them (keeping its own bit 31) and is stored so. A counting
// summary's word of a repeating-panel record is one step less. 0 without a record set, main table,
// group entries or memory.
DWORD GetGroupMark(const BYTE* record, const GroupSummary* summary);

// Works out the summary's group word for the record's row when it is not yet: a counting summary asked
// with value 0 and exactly bit 30 counts a group, a summary with saved group records asked with value
// 0 and only bit 31 takes the word of the rows before, any other its current value; the word stored
// joins the value and the bits. 1, or 0 without a group array.
int GetGroupRowValue(const BYTE* record, GroupSummary* summary, DWORD value, DWORD bits);

// What the view's running summaries tell a step to the next group; the view code installs them (any
// member may be null).
struct GroupStepHooks {
  // The saved record the value bits of a group word locate, null for none.
  const BYTE* (*savedRecord)(DWORD valueBits);
  // The last main-table position the running summaries have reached.
  DWORD (*reachedPosition)();
  // Whether the running summaries allow reading on.
  BOOL (*mayReadOn)();
  // Brings the running summaries up to the record of the main table.
  void (*updateRunningSummaries)(BYTE* record);
  // Lets the program breathe between records (the hourglass is up meanwhile).
  void (*idle)();
};
// Answers the previous hooks; null installs none.
const GroupStepHooks* SetGroupStepHooks(const GroupStepHooks* hooks);

// Moves the record to the first record of the summary's next group: the saved record the row's word
// locates when the running summaries have reached it, else reading the summary's table on until a
// row carries the bit the summary waits for (bit 31 for a trailing summary; bit 30 for a leading one,
// and for one that is both on a row already carrying bit 31). Nonzero when the record moved; 0 at the
// end or when the running summaries do not allow reading on (the record as it was).
int StepToNextGroup(BYTE* record, GroupSummary* summary);

// Bit 15 for every table of the current document, bit 14 for each table the current view's layout
// shows; words has one entry per table.
inline constexpr WORD kTableUsedInDocument = 0x8000;
inline constexpr WORD kTableUsedInView = 0x4000;
void InitTableUseWords(WORD* words);
