// The data side's part of a view window's state: the mode and flag words, the main table, the edit
// buffer and edit anchor, the record set with its per-table cursors, the related rows, the panel
// context, the row marks, the calculated-value and value-list caches. The view windows make one per
// window and install it as current while they work on it; tests set the members directly.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

struct TableCursor;
struct RecordSet;
struct ViewRecord;

// modeWord of ViewState.
inline constexpr WORD kViewModeDesign = 1;
inline constexpr WORD kViewModeBrowse = 2;
inline constexpr WORD kViewModeFind = 4;

// flagWord of ViewState.
inline constexpr WORD kViewFindRunning = 0x0001;           // a find or sort is being carried out
inline constexpr WORD kViewCopySummaryTemplates = 0x0002;  // new summary slots take the template values
inline constexpr WORD kViewAskNoQuestions = 0x0010;
inline constexpr WORD kViewRereadJoinedRows = 0x0400;  // the related-rows lists are to be reset
inline constexpr WORD kViewReapplySet = 0x0800;
inline constexpr WORD kViewRestructurePending = 0x1000;  // set after the Join dialog's OK
inline constexpr WORD kViewKeepSort = 0x2000;
inline constexpr WORD kViewResortSet = 0x8000;

// flagByte of ViewState.
inline constexpr BYTE kViewPaintingSuspended = 0x20;

// mainTable of ViewState when the view names none: its view record's first table stands in.
inline constexpr WORD kViewNoMainTable = 0xAAAA;

inline constexpr WORD kCalcValuePoolSize = 4096;
// scaleWord of ViewState: 16 is 100 %.
inline constexpr WORD kViewScaleFull = 16;

// A summary panel's records, while the view works on one.
struct ViewPanelContext {
  ViewRecord* viewRecord;
  BYTE* record;
  RecordSet* recordSet;
};

struct ViewState {
  DocumentData* document;  // first, as the view windows expect
  ViewRecord* viewRecord;
  BYTE* currentRecord;  // the composite record the view shows
  WORD modeWord;        // kViewMode...
  WORD flagWord;        // kView... flags
  WORD mainTable;       // kViewNoMainTable for none
  WORD findNumber;      // the find-mode stored find, 0 when not in find mode
  WORD editedFind;      // the stored find being edited
  BYTE* editBuffer;     // the pending-edit block (datamgr/records/editbuffer.h), null while none
  // The edit anchor: a composite record and one flag byte per table (a global block), both filled by
  // the view code; the record may be the saved record.
  BYTE* anchorRecord;
  BYTE* anchorFlags;
  BYTE* savedRecord;
  RecordSet* recordSet;
  TableCursor* cursors;  // the cursor block: one per table of the document, cursorCount of them
  WORD cursorCount;
  RecordSet* relatedRows;  // the rows related to the anchor record, and that record
  BYTE* relatedAnchor;
  RecordSet* secondarySet;
  BYTE* secondaryRecord;
  ViewPanelContext panel;
  void* markedRows;  // the row marks (utils/markedrows.h)
  LPVOID calcTree;   // the calculated-value cache: its root and its pool of 4,096-byte blocks
  WORD calcPool;
  void* valueListCache;
  BYTE flagByte;
  WORD busyCancel;  // the progress window's cancel word
  WORD scaleWord;
  WORD directRead;                  // main-table records are read on demand instead of cached
  WORD layoutFlags;                 // kViewLayout... flags of the view's current layout
  WORD summaryGroups;               // the view has summary groups (set by the view windows)
  WORD serverQuery;                 // the view shows a server query's rows
  struct ViewSummaries* summaries;  // datamgr/records/summarysortkeys.h, null while none
};
// A layout flag: formula results are not stored into fields (SetFieldToFormula).
inline constexpr WORD kViewLayoutNoFormulaStores = 0x0008;
// A layout flag: the record body is drawn once per record instance.
inline constexpr WORD kViewLayoutRepeatedBody = 0x4000;

ViewState* GetCurrentViewState();
// Installs the current view state (null: none); answers the previous one.
ViewState* SetCurrentViewState(ViewState* state);

inline bool IsFindMode(const ViewState* state) {
  return state && (state->modeWord & kViewModeFind) != 0;
}

// The root of the view's join tree: its main table, or its view record's first table when it names
// none (0 without a view record).
WORD GetViewRootTable(const ViewState* state);

// Frees the edit anchor's record (unless it is the saved record) and flag block, empties the
// calculated-value cache and clears the anchor.
void ReleaseEditAnchor();
