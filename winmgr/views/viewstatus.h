// What a view window asks of the frame's bars: refreshes of the status bar, icon bars and menu at
// the next idle time, the status-bar layout of the view's mode, and the record counts and record
// number the status bar shows.
#pragma once

#include "wintypes.h"

// Status-bar panes the views refresh.
inline constexpr WORD kPaneZoom = 1;
inline constexpr WORD kPaneView = 2;
inline constexpr WORD kPaneEntryState = 3;
inline constexpr WORD kPaneRecordCount = 11;
inline constexpr WORD kPaneRecordNumber = 12;

// The status indicators and icon-bar states (and, with RequestMenuUpdate, the frame's menu) are
// refreshed at the next idle time; both answer 0.
int RequestCommandUiUpdate();
int RequestMenuUpdate(WORD mode, HANDLE view);
void UpdateStatusPane(WORD pane);
void RedrawStatusPanes();
// While one is alive the panes' refreshes are gathered and made once each when the last ends, as a
// command that writes many records without a pause between them would have them shown anyway.
class StatusPanesHeld {
 public:
  StatusPanesHeld();
  ~StatusPanesHeld();
  StatusPanesHeld(const StatusPanesHeld&) = delete;
  StatusPanesHeld& operator=(const StatusPanesHeld&) = delete;
};
// The status-bar panes of the current view's kind and mode, built again when the key changed.
void SetStatusBarMode();
// The status-bar key last built for.
WORD GetStatusBarModeKey();
void ResetStatusBarModeKey();

// With recount the main table is counted again first; then the count pane is refreshed.
void UpdateRecordCountPane(WORD ignored, BOOL recount);
// The main table's record count: 1, or 0 when counting failed (the cached count is then unknown).
int GetMainTableRecordCount(LONG* count, BOOL recount);
// The count the record-count pane shows: the found set less the hidden rows.
int GetViewRecordCount(LONG* count, BOOL recount);
// The record number the record pane shows, 0 when none is to be shown.
DWORD ComputeShownRecordNumber();
void SetShownRecordNumber(DWORD number);
// The number of a report's record: the distance from the first record of its page, after the
// records of the pages before.
DWORD ReportRecordNumber(WORD page, WORD recordsPerPage, DWORD distanceFromPageStart);

// The distance in records from the first record of the current page to the current record, as the
// page row store knows it; -1 while it knows none. The page row store installs it.
using PageRecordDistanceProc = LONG (*)();
PageRecordDistanceProc SetPageRecordDistanceProc(PageRecordDistanceProc proc);
