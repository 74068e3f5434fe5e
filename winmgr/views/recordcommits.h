// The one gate through which a view's edited record is committed: it ends the field edit, in find
// mode performs or abandons the find request, and saves the pending edit through the record set. It
// also keeps the view's undo of entered field values (an Undo exchanges them with the pending edit,
// so a second Undo redoes) and deletes or hides the current record, the selected records and the
// whole found set.
#pragma once

#include "datamgr/records/recordservices.h"
#include "datamgr/records/viewstate.h"
#include "wintypes.h"

// How of CommitRecord: in find mode perform the request (and update the pane before saving), or
// abandon it; 0 does neither.
inline constexpr WORD kCommitPerformFind = 1;
inline constexpr WORD kCommitAbandonFind = 2;
// Bit 0 of the commit state: the records changed shape (a new record was added, or someone deleted
// the record): the caller lays the view out again.
inline constexpr WORD kCommitReshaped = 0x0001;

// Commits the current record of the current view: 1 committed (or nothing to commit), 0 refused.
// With redisplay the record is shown again afterwards.
int CommitRecord(WORD redisplay, WORD how);
// Saves the pending edit of the view: 1 saved (or nothing to save), 0 refused (the message shown,
// the pending edit and the undo kept). With a record, a record-level change is copied into it.
int SaveCurrentRecord(BYTE* record, WORD* outState);

// Puts the live tables back while the current view works on a copy of its main table (its scratch
// table deleted, winmgr/views/tablecopymode.h): the copy-in-use bit of the flag word is cleared; the
// mode word (and with it find mode) is not touched. 1 when a copy was put away, 0 when the view had
// none (a local main table needs none).
int LeaveTableCopyMode();

// In find mode: leaves find mode and applies the request; 1 when the view may leave find mode, 0
// when it stays in it with the request. Outside find mode 1.
int RunFindRequest();

// The view's undo of entered values: ClearUndo frees it; UndoFieldChange exchanges it with the
// pending edit.
void ClearUndo();
// The same for a view state that need not be current (a window that goes).
void ClearStateUndo(ViewState* state);
void UndoFieldChange(HGLOBAL undo);
// Edit Undo of the current view with a field-value undo: 1 when one was applied.
int UndoCurrentFieldChange();

// A form laid out again after its record was committed or dropped shows its current record in its
// fields, not the record the edit held: the record the commit added (added) stays shown, last of the
// found set and numbered so; otherwise the record in hand is read again from its table.
void ShowFormRecordAfterReshape(bool added);
// New Record on a form keeps the record shown and its number; Esc on the new record shows that
// record again (false when there is none kept for the current view, or it is gone from its table).
void KeepRecordBeforeNew();
bool ShowRecordBeforeNew();

// Delete Record (IDM_DELETE_RECORD) and Hide Record (IDM_HIDE_RECORD); flags kDeleteUnasked skips the
// question. kAnswerNo when the user said No, else 1 done or 0 refused.
inline constexpr WORD kDeleteUnasked = 0x0001;
int DeleteOrHideRecords(UINT command, WORD flags);
// Deletes every record of the found set, stopping at the first failure: 1 when every one went.
int DeleteFoundSet();

// The view windows' part of the record services: the undo, the status panes, the menus and the main
// frame. Tests that need a data-side step to fail derive from it.
class ViewRecordServices : public RecordServices {
 public:
  void SetUndo(HGLOBAL undo) override;
  void ClearUndo() override;
  void RevertUndoValues(HGLOBAL undo) override;
  void UpdateStatusPane(WORD pane) override;
  void RequestMenuUpdate(WORD mode) override;
  int StoreMemoFieldValue(DWORD fieldId, BYTE* record, HGLOBAL value, DWORD length) override;
  HWND MainFrame() override;
};

// Installs the services above and the host's commit and Last Record for the dialogs.
void InstallRecordCommits();
