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
inline constexpr WORD kViewTableCopy = 0x0004;             // the view works on a copy of its main table
inline constexpr WORD kViewAskNoQuestions = 0x0010;
inline constexpr WORD kViewRereadJoinedRows = 0x0400;  // the related-rows lists are to be reset
inline constexpr WORD kViewReapplySet = 0x0800;
inline constexpr WORD kViewRestructurePending = 0x1000;  // set after the Join dialog's OK
inline constexpr WORD kViewKeepSort = 0x2000;
inline constexpr WORD kViewResortSet = 0x8000;

// displayFlags of ViewState.
inline constexpr WORD kViewShowRulers = 0x0001;
inline constexpr WORD kViewPaintAsPrinted = 0x0002;  // objects added are painted as on a printed page
inline constexpr WORD kViewFixedCopy = 0x0008;       // a fixed copy of the data: the paged layout, a crosstab
inline constexpr WORD kViewLaidOut = 0x0010;         // the browse handler takes messages only once set
inline constexpr WORD kViewPaintingSuspended = 0x0020;
inline constexpr WORD kViewNoDataInDesign = 0x0040;
inline constexpr WORD kViewColumnArrangement = 0x0080;
inline constexpr WORD kViewSnapToGrid = 0x0100;
inline constexpr WORD kViewShowTabs = 0x0200;
inline constexpr WORD kViewShowFindBar = 0x0400;
inline constexpr WORD kViewShowDesignGrid = 0x0800;

// More of modeWord: the data entry order shown, a macro running, grid and preview.
inline constexpr WORD kViewModeEntryOrder = 0x0008;
inline constexpr WORD kViewModeMacro = 0x0010;
inline constexpr WORD kViewModeGrid = 0x0020;
inline constexpr WORD kViewModePreview = 0x0040;

// mainTable of ViewState when the view names none: its view record's first table stands in.
inline constexpr WORD kViewNoMainTable = 0xAAAA;

inline constexpr WORD kCalcValuePoolSize = 4096;
// scaleWord of ViewState: 16 is 100 %.
inline constexpr WORD kViewScaleFull = 16;

// A place on a view: its page (in browse mode of a form the record), the record instance on it, and
// the offsets from the page's top left in view units.
struct RecordPoint {
  WORD page;
  WORD instance;
  LONG x;
  LONG y;
};

// A view's page table: the first record of each laid-out page, held in blocks that may go to a
// spill file, and the row blocks of the pages laid out, which a page entry names by their number in
// rowBlocks (a moveable block of rowBlockCount handles, 0 when none).
struct ViewPageTable {
  HGLOBAL table;
  WORD entryCount;
  WORD pagesBuilt;
  WORD lastPage;
  WORD entrySize;
  WORD spillFileMade;
  WORD firstPageInWindow;
  char spillFileName[144];
  HGLOBAL rowBlocks;
  WORD rowBlockCount;
  WORD rowBlockFree;  // no number below it is free
  WORD spillFailed;   // set once a failed spill was reported
};

inline constexpr int kMaxRepeatingPanels = 10;
inline constexpr int kMaxRunningSummaryStreams = 8;

// A summary panel's records, while the view works on one.
struct ViewPanelContext {
  ViewRecord* viewRecord;
  BYTE* record;
  RecordSet* recordSet;
};

// The shown record number while it is not known (the status bar shows none).
inline constexpr DWORD kUnknownRecordNumber = 0xFFFFFFFF;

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
  WORD displayFlags;  // kView... display flags
  WORD busyCancel;    // the cancel word of the busy and print-status windows
  WORD scaleWord;
  WORD directRead;                  // main-table records are read on demand instead of cached
  WORD layoutFlags;                 // kViewLayout... flags of the view's current layout
  WORD summaryGroups;               // the view has summary groups (set by the view windows)
  WORD serverQuery;                 // the view shows a server query's rows
  struct ViewSummaries* summaries;  // datamgr/records/summarysortkeys.h, null while none

  // The window's part.
  HWND window;  // the MDI child, or the hidden window of a document shown nowhere
  HANDLE view;  // the view record shown, null none; viewRecord is it locked while the view is current
  LONG scrollOriginX;
  LONG scrollOriginY;
  SHORT dcOffsetX;
  SHORT dcOffsetY;
  RecordPoint scrollPosition;
  void* currentLayout;  // the band layout of the current record instance
  RecordPoint currentPoint;
  WORD currentObject;  // 1-based object edited in place, 0 none
  HWND editWindow;
  WORD editorWord;
  DWORD editedField;
  WORD editorHidden;
  WORD panelKind;        // of the current record instance
  LONG scrollRanges[4];  // horizontal range, visible width, vertical range, visible height
  WORD designPage;       // 1-based
  HANDLE recordSetView;  // the view the record set was last bound to
  void* keptRecordSet;
  BYTE* pendingRecord;
  BYTE* pendingFlags;
  BYTE* savedPendingRecord;
  BYTE* savedPendingFlags;
  struct SavedTableDescriptors* tableCopySave;  // the live tables while the view works on a copy
  void* summaryHead;
  void* summaryTail;
  WORD sortKeys;
  WORD runningStreamCount;
  BYTE runningStreams[kMaxRunningSummaryStreams][8];
  WORD exhaustedStream;
  BYTE* returnRecord;
  BYTE* copiedReturnRecord;
  LONG gridSpacingX;
  LONG gridSpacingY;
  SHORT rulerMarkers[4];
  WORD verticalPageCount;
  WORD heldPages[2];
  WORD undoKind;
  HGLOBAL undoHandle;
  DWORD undoExtra;
  HWND panelScrollBars[kMaxRepeatingPanels];
  WORD panelLineCounts[kMaxRepeatingPanels];
  WORD panelFirstLines[kMaxRepeatingPanels];
  BYTE* panelLineRecords[kMaxRepeatingPanels];
  HGLOBAL recordSelection;
  DWORD relayoutDate;
  DWORD relayoutTime;
  WORD growthCount;
  void* growthTable;
  ViewPageTable pageTable;
  DWORD oleClientDocument;  // nothing registers one: stays 0
  HANDLE pendingUpdate;     // the region (HRGN) invalidated while painting was suspended
  DWORD shownRecordNumber;  // 1-based, as the status bar shows it
  WORD recordsPerPage;
  WORD closing;  // set as the window starts closing, before the "Close" macro runs
  BYTE* instanceRecord;
  WORD labelCopies;
  DWORD fastFormatStyle;  // nonzero while Fast Format is on
  void* fieldPicker;      // the "Add Field" dialog object, null none
  // What a drag under way runs from (the field picker's list, the document dragged out of a
  // Ctrl-click), null while none runs.
  const void* dragSource;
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
