// Reading a value list page by page: the reader of the field's values, the paged scrolling, the
// arrow-key stepping and the type-ahead search of the value-list drop-down. The values come from the
// installed ValueSource (the field services install theirs; without one a list has no values).
#pragma once

#include <string>
#include <vector>

#include "resource/framework/valuelist.h"

// Where the values of a list come from, by reading position (0 is the first value).
class ValueSource {
 public:
  virtual ~ValueSource() = default;
  // Up to `count` values from `position` on (direction 1) or the `count` values before it
  // (direction -1), in list order; `*newPosition` is the position after the last value read
  // (forward) or of the first value read (backward). FALSE when reading fails.
  virtual BOOL Read(const DWORD source[6], DWORD position, int direction, int count,
                    std::vector<std::string>* out, DWORD* newPosition) = 0;
  // The position of the first value that sorts at or after the text.
  virtual DWORD Seek(const DWORD source[6], LPCSTR text) = 0;
  // About how many values there are (the proportion of the list's own scroll bar).
  virtual DWORD EstimateCount(const DWORD source[6]) = 0;
  // The drop-down that read the values has closed: what was kept for it may go.
  virtual void Close(const DWORD source[6]) { (void)source; }
};

// Installs the reader (null: none); answers the previous one.
ValueSource* SetValueSource(ValueSource* pSource);

// Size of the block GetFieldValueList answers.
inline constexpr DWORD kValueBlockSize = 10240;

// A new global block of kValueBlockSize bytes holding up to *pCount values as consecutive
// zero-terminated texts (an empty text after the last); *pCount returns how many were read (fewer
// than asked: the end was reached; 0xFFFF on failure, with a null answer). With a start text the
// reading starts at the first value at or after it, else at `startPosition`.
HGLOBAL GetFieldValueList(const DWORD source[6], WORD* pCount, int direction, LPCSTR startText,
                          DWORD startPosition, DWORD* pNewPosition);

// The reading context of the open drop-down (one at a time).
BOOL OpenValueListContext(const DWORD source[6]);
void CloseValueListContext();
BOOL IsValueListContextOpen();
// TRUE once a page read has come back short (the last value has been read).
BOOL ValueListContextAtEnd();

// Adds the fixed items of the state's ready list (a 16-bit count, a 16-bit item length, then the
// items, each a zero-terminated text) in order, and marks the list as holding every value, also
// for a count of 0, so that nothing is read from the table. An item the list refuses (no room) ends
// the adding quietly; the items added before stay.
void AddValueListBlockItems(HWND hList, ValueListBlock* pBlock);
// The list's scroll messages in paged mode; FALSE leaves the message to the list box.
BOOL ScrollValueList(HWND hList, int code, int position);
// Looks the text up among the loaded values (a prefix, or exactly); when absent and not all values
// are loaded, reloads a page starting at it. Selects what was found with `select`, else clears the
// selection. Answers the index found or -1.
int FindInValueList(HWND hList, LPCSTR text, BOOL select, BOOL exact);
// VK_UP / VK_DOWN: moves the selection one value, paging when it leaves the list; with `copy` the
// value goes into the edit field (selected whole). The value becomes the block's current text.
void MoveValueListSelection(HWND hList, UINT vk, BOOL copy);
// Paged mode: loads the page that starts at the position (kept within the values).
void LoadValuePage(HWND hList, DWORD position);
// Paged mode: inserts up to count values that come before the first loaded one at the top, dropping
// as many from the end, and keeps the selected value selected: the number inserted (0 at the start).
int FetchEarlierValues(HWND hList, int count);
// A line up: two earlier values.
int FetchTwoEarlierValues(HWND hList);
// Paged mode: the first page again, unless the start is loaded already.
void ReloadValueListFromStart(HWND hList, ValueListBlock* pState);
// Paged mode: the page after the first loaded one.
void PageDownValueList(HWND hList, ValueListBlock* pState);
// The list's own scroll bar at the first loaded position's share of the values (0 while the values
// fit the rows); nothing without one.
void UpdateValueListScrollBar(HWND hList, const ValueListBlock* pState);

// Paged mode, reading on from the last item: reads up to `wanted` values after it, drops as many
// from the top as arrived (blank values are not added but count for the drop), and selects the
// remembered value again. The number of values added; 0 once the last value has been read.
int ExtendValueList(HWND hList, int wanted);
// A line down: two values.
int ExtendValueListByLine(HWND hList);
// A page up: the page size and one more earlier values.
int ExtendValueListByPage(HWND hList);
// Paged mode: the last page of values.
void FillValueListFromEnd(HWND hList);
// The index of the first item whose text is the text exactly (case counts), -1 when none.
int FindValueListItem(HWND hList, LPCSTR text);
// Selects the item of the remembered value (the block's current text), or nothing when it is not
// among the loaded values.
void SelectRememberedValue(HWND hList);
