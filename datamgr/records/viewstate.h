// The data side's part of a view window's state: the edit buffer and edit anchor, the main table and
// mode words, the record set with its per-table cursors, and the view's calculated-value cache. The
// view windows make one per window and install it as current while they work on it.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

struct TableCursor;
struct RecordSet;

// flags of ViewState.
inline constexpr WORD kViewFindMode = 0x0004;
inline constexpr WORD kViewRereadJoinedRows = 0x0400;
inline constexpr WORD kViewRestructurePending = 0x1000;
// flagByte of ViewState.
inline constexpr BYTE kViewPaintingSuspended = 0x20;

inline constexpr WORD kCalcValuePoolSize = 4096;

struct ViewState {
  DocumentData* document;  // first, as the view windows expect
  BYTE* editBuffer;        // the EditBufferBlock (datamgr/records/editbuffer.h), null without one
  // The edit anchor: a composite record and one flag byte per table (a global block), both filled by
  // the view code; the record may be the saved record.
  BYTE* anchorRecord;
  BYTE* anchorFlags;
  BYTE* savedRecord;
  WORD mainTable;
  WORD modeWord;
  WORD modeWord2;
  WORD findNumber;
  DWORD findReference;
  WORD tempFindWord;
  WORD tableIdWord;
  TableCursor* cursors;  // one per table of the document, cursorCount of them
  WORD cursorCount;
  RecordSet* recordSet;
  void* markedRows;
  LPVOID calcTree;  // the calculated-value cache: its root and its pool
  WORD calcPool;
  WORD flags;
  BYTE flagByte;
  WORD busyCancel;
  WORD directRead;  // main-table records are read on demand instead of cached
};

ViewState* GetCurrentViewState();
// Installs the current view state (null: none); answers the previous one.
ViewState* SetCurrentViewState(ViewState* state);

inline bool IsFindMode(const ViewState* state) {
  return state && (state->flags & kViewFindMode) != 0;
}

// Frees the edit anchor's record (unless it is the saved record) and flag block, empties the
// calculated-value cache and clears the anchor.
void ReleaseEditAnchor();
