/*
 * Saves the pending edit of the current view's record or performs the find being typed, and brings
 * the view in line afterwards. CommitRecord is the central step: it ends the field edit, runs or
 * abandons a find, saves through SaveCurrentRecord and then lays the view out again or redisplays
 * the values, depending on whether the save reshaped the record. Undo works on the same pending
 * edit by exchanging values with a block kept in the view state. Deleting looks up the
 * neighbouring record before the present one goes, since afterwards there is no place to step
 * from. These functions work on whichever view is current, so the callbacks for the host switch
 * the current view and then switch it back.
 */
#include "winmgr/views/recordcommits.h"

#include <cstring>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/finds/applyfind.h"
#include "datamgr/finds/conditionbuild.h"
#include "datamgr/finds/storedfinds.h"
#include "datamgr/records/committing.h"
#include "datamgr/records/deleting.h"
#include "datamgr/records/editbuffer.h"
#include "datamgr/records/entering.h"
#include "datamgr/records/findsort_ids.h"
#include "datamgr/records/joinedslices.h"
#include "datamgr/records/memovalues.h"
#include "datamgr/records/navigation.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/rowmarks.h"
#include "datamgr/records/tableaccess.h"
#include "resource/framework/progress.h"
#include "resource/views/viewhost.h"
#include "utils/message.h"
#include "winmgr/grids/grid.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/fieldedits.h"
#include "winmgr/views/fieldpermissions.h"
#include "winmgr/views/gridcommits.h"
#include "winmgr/views/pagerows.h"
#include "winmgr/views/pagestore.h"
#include "winmgr/views/recordcommits_ids.h"
#include "winmgr/views/recordinstances.h"
#include "winmgr/views/recordselection.h"
#include "winmgr/views/relayout.h"
#include "winmgr/views/viewstatus.h"

namespace {

// What a commit that redisplays sends every field object of a form: show the value again.
constexpr DWORD kRedisplayValue = 4;
// The progress window's stages of deleting and hiding.
constexpr WORD kStageDeleting = 8;
constexpr WORD kStageHiding = 9;
// Memo and picture fields: their undo entry holds the earlier value's block and length.
constexpr BYTE kFieldTypeMemo = 4;
constexpr BYTE kFieldTypePicture = 6;

// Can be null, so callers test it before they draw.
HWND PaneOf(const ViewState* state) {
  return CurrentViewWindow ? CurrentViewWindow : (state ? state->window : nullptr);
}

// A null record gives a zeroed buffer of the full composite size, which the loops over several
// records use as the record to fill.
std::vector<BYTE> CopyOf(const BYTE* record) {
  std::vector<BYTE> copy(GetCompositeRecordSize(0), 0);
  if (record) std::memcpy(copy.data(), record, copy.size());
  return copy;
}

// Whether any table of the pending edit holds changed values.
bool HasPendingTableChanges(const ViewState* state) {
  const BYTE* flags = GetEditTableFlags();
  if (!flags || !state->document) return false;
  for (WORD i = 0; i <= state->document->tableCount; ++i)
    if (flags[i] & kEditTableChanged) return true;
  return false;
}

void SendFieldObjects(ViewRecord* view, WORD message, DWORD flags) {
  ViewObjectTable* page =
      view && view->pages && view->currentPage >= 1 ? &view->pages[view->currentPage - 1] : nullptr;
  // Allows no more visits than the page has objects, so the walk ends even if the chain leads back
  // into itself.
  WORD steps = page ? page->count : 0;
  for (WORD i = page ? page->drawHead : WORD{0}; i && i <= page->count && steps; --steps) {
    ViewObjectEntry* object = &page->entries[i - 1];
    // Taken before the messages go out, so the walk does not depend on what an object does while
    // handling them.
    const WORD next = object->next;
    const auto id = static_cast<DWORD>(SendObjectMessage(object, kObjectAttachedField, kObjectQueryFlag, 0));
    if (id && id != kNoFieldId) SendObjectMessage(object, message, flags, 0);
    i = next;
  }
}

// The fields of the undo block in turn: (field, its value in the block).
template <typename Visit>
void ForEachUndoEntry(HGLOBAL undo, Visit visit) {
  DocumentData* d = GetCurrentDocumentData();
  auto* block = undo && d ? static_cast<BYTE*>(GlobalLock(undo)) : nullptr;
  if (!block) return;
  // The block begins with a 16-bit count of the bytes used after the header. An entry is a 4-byte
  // field id and the value: a plain field with valueSize 10 takes 4 + 11 = 15 bytes, a memo or
  // picture 4 + kUndoMemoValueBytes.
  const DWORD used = ReadLE16(block);
  const DWORD size = GlobalSize(undo);
  for (DWORD at = kUndoHeaderSize; at + 4 < kUndoHeaderSize + used && at + 4 < size;) {
    FieldDescriptor* f = GetFieldDescriptor(d, ReadLE32(block + at));
    // Without the field the entry's length is unknown, so the entries behind it cannot be found
    // either and the walk ends.
    if (!f) break;
    const bool memo = f->type == kFieldTypeMemo || f->type == kFieldTypePicture;
    const DWORD bytes = memo ? kUndoMemoValueBytes : f->valueSize + 1u;
    if (at + 4 + bytes > size) break;
    // The visitor gets a pointer into the locked block, not a copy; UndoFieldChange relies on this
    // to write the exchanged value back.
    visit(f, block + at + 4, memo);
    at += 4 + bytes;
  }
  GlobalUnlock(undo);
}

// Frees an undo block of entered values with the memo and picture values it holds.
void FreeValuesUndo(HGLOBAL undo) {
  // A memo value in the block starts with its 16-bit handle. The handles are released before the
  // block, which is the only place here that names them.
  ForEachUndoEntry(undo, [](FieldDescriptor*, BYTE* value, bool memo) {
    if (memo) ReleaseMemoHandle(ReadLE16(value));
  });
  GlobalFree(undo);
}

}  // namespace

// Returns 1 also when there is nothing to save: no state, find mode or no edit buffer.
// kCommitReshaped in outState tells the caller that the view must be laid out again, because a new
// record was added or dropped or another user deleted the record.
int SaveCurrentRecord(BYTE* record, WORD* outState) {
  WORD commitState = 0;
  int result = 1;
  ViewState* state = GetCurrentViewState();
  if (outState) *outState = 0;
  if (!state || IsFindMode(state) || !state->editBuffer) return 1;
  const WORD root = GetViewRootTable(state);
  const BYTE* pending = GetPendingEditRecord();
  // The entered values, the change mark and whether the record is new are read before the write,
  // which may alter the pending edit they describe.
  const std::vector<BYTE> entered = CopyOf(pending);
  const BYTE mark = GetRecordChangeMark();
  const bool wasNew = GetPendingNewSlice(root) != nullptr;
  if (HasPendingTableChanges(state)) {
    WORD flags = 0;
    result = WriteEditedRecord(&flags);
    if (result && wasNew) commitState |= kCommitReshaped;
    if (flags & kEditRecordDeletedByOther) commitState |= kCommitReshaped;
  } else if (wasNew) {
    // A new record with nothing entered needs no write, but it goes from the view all the same.
    commitState |= kCommitReshaped;
  }
  if (record && mark && !(commitState & kCommitReshaped) && result) {
    // The entered values replace the caller's record from byte 1 on, and byte 0 stays as it was.
    // Slices joined through these values no longer match and are invalidated.
    std::memcpy(record + 1, entered.data() + 1, entered.size() - 1);
    InvalidateJoinedSlices(record, root);
  }
  // The undo and what was typed stay with a refused save, so that the user can mend it.
  if (result == 1) {
    FreeEditBuffer();
    if (record) InvalidateJoinedSlices(record, root);
    // The undo values can only be exchanged with the pending edit, which has just been freed.
    ClearUndo();
  }
  if (outState) *outState = commitState;
  return result;
}

// Returns 1 when the view may leave find mode and 0 when it stays there: the conditions could not
// be built, the find failed, or nothing was found and the user wants to change the request. When
// pruning leaves no find number, the view goes to browse mode without applying a find.
int RunFindRequest() {
  ViewState* state = GetCurrentViewState();
  if (!IsFindMode(state)) return 1;
  WORD number = PruneStoredFind(TRUE);
  // The typed texts become the find's conditions before it is applied.
  DocumentData* d = GetCurrentDocumentData();
  // Find numbers count from 1, so find 3 is finds[2]; 0 means there is none.
  StoredFind* find = number && d && number <= d->findCount ? &d->finds[number - 1] : nullptr;
  if (find && !find->conditions && !BuildConditionSet(find, 0)) {
    RequestMenuUpdate(state->modeWord, state->view);
    return 0;
  }
  // Browse mode is set before the find is applied; the find bit is put back below if the request
  // is to stay open.
  state->modeWord = static_cast<WORD>((state->modeWord & ~kViewModeFind) | kViewModeBrowse);
  int result = 1;
  if (number) {
    // Holds the stored find while it is applied; ReleaseStoredFind below gives the reference back
    // whatever the outcome.
    AddStoredFindRef(number);
    const int status = ApplyFindAndSort(FindSortRequest{static_cast<SHORT>(number), nullptr, 0, nullptr});

    if (status == kFindSortNoRecords) {
      // The find bit is set again while the question shows. No clears it and lets the commit go
      // on; another answer keeps the request for editing.
      state->modeWord |= kViewModeFind;
      const int answer = ShowMessage(IDS_FIND_NO_RECORDS, kMessageYesNo | kMessageIconQuestion);
      if (answer == kAnswerNo) state->modeWord &= static_cast<WORD>(~kViewModeFind);
      result = answer == kAnswerNo ? 1 : 0;
    } else {
      // A cancelled find counts as done, so the view leaves find mode; any other status here
      // returns to it.
      result = (status == kFindSortDone || status == kFindSortCancelled) ? 1 : 0;
    }
    ReleaseStoredFind(number);
    if (!result) state->modeWord |= kViewModeFind;
  }
  if (result) state->findNumber = 0;
  RequestMenuUpdate(state->modeWord, state->view);
  return result;
}

// Returns 1 when the caller may go on, which includes having nothing to commit, and 0 when it must
// stay on the record. In find mode kCommitPerformFind runs the request and kCommitAbandonFind
// discards it. redisplay matters only for a save that did not reshape the view.
int CommitRecord(WORD redisplay, WORD how) {
  ViewState* state = GetCurrentViewState();
  ViewRecord* view = CurrentViewRecord();
  if (!state || !view) return 1;
  // A worksheet or crosstab commits through its grid (whose commit comes back here only in find mode).
  if (view->kindFlags & kViewWorksheet)
    return view->gridObject != nullptr && !IsFindMode(state) ? CommitGridRecord(0, how, view->gridObject) : 1;
  // A form's embedded grid being typed into keeps what was typed before the form moves on.
  if (view->gridObject != nullptr && view->gridObject->cellEditor != nullptr && !IsFindMode(state) &&
      !CommitEmbeddedGridRecord(view->gridObject))
    return 0;
  UpdateStatusPane(kPaneEntryState);
  if (!state->currentRecord) return 1;
  // Has to come before the save, which looks only at the pending edit; a refusal stops here,
  // before anything is written.
  if (!EndFieldEdit(state, FALSE)) return 0;
  HWND pane = PaneOf(state);
  if (how == kCommitPerformFind && !(state->modeWord & kViewModeMacro) && pane) UpdateWindow(pane);
  const bool several = !IsFormView(view);
  // SaveCurrentRecord writes the new values into currentRecord, so views other than forms keep the
  // old ones to recognise the page start below.
  const std::vector<BYTE> old = several ? CopyOf(state->currentRecord) : std::vector<BYTE>{};
  if (IsFindMode(state)) {
    if (how == kCommitPerformFind) {
      const int found = RunFindRequest();
      UpdateStatusPane(kPaneEntryState);
      UpdateStatusPane(kPaneRecordCount);
      if (!found) return 0;
    } else if (how == kCommitAbandonFind) {
      DiscardRecordChanges(nullptr, nullptr);
    }
  }
  WORD commitState = 0;
  // Worked out before the save, which frees the edit buffer this is read from.
  const bool adds = GetPendingNewSlice(GetViewRootTable(state)) != nullptr && HasPendingTableChanges(state);
  const int saved = SaveCurrentRecord(state->currentRecord, &commitState);
  if (saved && (commitState & kCommitReshaped)) {
    // A reshaped save lays the view out whatever redisplay says, since patching the shown values
    // would not be enough.
    if (several) HoldPageRows(0, 0, FALSE);
    RelayoutView();
    if (!several) ShowFormRecordAfterReshape(adds);
    return 1;
  }
  // A report whose page began with the record saved begins with it as it is now. A view over no
  // table has no record to compare.
  const WORD root = GetViewRootTable(state);
  if (several && state->currentRecord && root != 0 && !IsSameRecord(old.data(), state->currentRecord, root)) {
    BYTE* entry = GetPageEntry(state->currentPoint.page);
    // The page start is compared with the old copy, because currentRecord already holds the saved
    // values and would no longer match it.
    if (entry && PageEntryHoldsStart(entry) && IsSameRecord(PageStartRecord(entry), old.data(), root))
      std::memcpy(PageStartRecord(entry), state->currentRecord, GetCompositeRecordSize(0));
    UnlockPageTable();
  }
  if (!saved) return 0;
  if (!redisplay) return 1;
  if (several) HoldPageRows(0, 0, FALSE);
  if (!several) SendFieldObjects(view, kObjectValueListHidden, kRedisplayValue);
  return 1;
}

namespace {

// The record a form showed when New Record began, and its number: what Esc on the new record goes
// back to. The table's row in hand is no guide then, since laying the form out for the new record
// reads rows of its own.
struct RecordBeforeNew {
  // Kept only for comparison: the record goes back to the view state it was taken from and to no
  // other.
  const ViewState* state = nullptr;
  std::vector<BYTE> record;
  DWORD number = 0;
};

// One record for the whole program: beginning a new record in a second view replaces what the
// first had kept.
RecordBeforeNew& KeptBeforeNew() {
  static RecordBeforeNew kept;
  return kept;
}

}  // namespace

void KeepRecordBeforeNew() {
  const ViewState* state = GetCurrentViewState();
  RecordBeforeNew& kept = KeptBeforeNew();
  // Emptied before the tests, so a call without a current record leaves nothing old to go back to.
  kept = RecordBeforeNew{};
  if (!state || !state->currentRecord) return;
  kept.state = state;
  kept.record = CopyOf(state->currentRecord);
  kept.number = state->shownRecordNumber;
}

bool ShowRecordBeforeNew() {
  ViewState* state = GetCurrentViewState();
  // Taken out and cleared before the checks, so a kept record can be used once at most, even when
  // it turns out not to fit.
  RecordBeforeNew kept = std::move(KeptBeforeNew());
  KeptBeforeNew() = RecordBeforeNew{};
  if (!state || !state->currentRecord || kept.state != state || kept.record.empty() ||
      kept.record.size() != GetCompositeRecordSize(state->currentRecord[0]))
    return false;
  // The size test above guards this copy: the kept record must be exactly as long as the current
  // one.
  std::memcpy(state->currentRecord, kept.record.data(), kept.record.size());
  // The kept copy may be out of date, so the row is read again; if that fails, the number and the
  // display are left alone.
  if (!ReloadMainSlice(state->currentRecord)) return false;
  SetShownRecordNumber(kept.number);
  ShowRecord(state->currentRecord, TRUE);
  return true;
}

void ShowFormRecordAfterReshape(bool added) {
  // A new record committed or dropped: nothing to go back to any more.
  KeptBeforeNew() = RecordBeforeNew{};
  ViewState* state = GetCurrentViewState();
  if (!state || !state->currentRecord) return;
  LONG count = 0;
  // An added record is looked for at the end, so its number is the record count: with 120 records
  // after the save it shows as number 120. If going there or counting fails, the shown number
  // stays as it was.
  if (added && GoToLastRecord() && GetViewRecordCount(&count, FALSE) && count > 0) {
    SetShownRecordNumber(static_cast<DWORD>(count));
  } else if (!added) {
    // The main table's row in hand held the dropped record's empty image: the record shown is
    // read again from its table.
    ReloadMainSlice(state->currentRecord);
  }
  ShowRecord(state->currentRecord, TRUE);
}

void ClearUndo() {
  ClearStateUndo(GetCurrentViewState());
}

void ClearStateUndo(ViewState* state) {
  if (!state) return;
  // Only a block of entered values holds memo handles of its own; other kinds are freed as plain
  // memory.
  if (state->undoHandle && state->undoKind == kUndoKindValues)
    FreeValuesUndo(state->undoHandle);
  else if (state->undoHandle)
    GlobalFree(state->undoHandle);
  // With the handle cleared, a second call has nothing to free.
  state->undoHandle = nullptr;
  state->undoKind = 0;
  state->undoExtra = 0;
}

// Exchanges the values instead of copying them back, so undoing twice redoes. If a field went from
// 5 to 8, the first undo puts 5 into the edit and 8 into the block, and the second puts 8 into the
// edit and 5 into the block.
void UndoFieldChange(HGLOBAL undo) {
  DocumentData* d = GetCurrentDocumentData();
  ViewState* state = GetCurrentViewState();
  if (!d || !state) return;
  ForEachUndoEntry(undo, [&](FieldDescriptor* f, BYTE* value, bool memo) {
    const WORD table = FieldTable(f->fieldId);
    BYTE* pending = GetEditPendingArea(table);
    // Skips this field only; the walk goes on with the next entry.
    if (!pending) return;
    if (memo) {
      BYTE* memoRecord = GetEditMemoRecord(pending, DocumentTable(d, table), FieldNumber(f->fieldId) - 1);
      if (!memoRecord) return;
      BYTE swap[kUndoMemoValueBytes];
      // Only the handle and length change places. The memo's content is not copied, and each
      // handle still has one holder, the edit or the block.
      std::memcpy(swap, memoRecord + kMemoRecordHandleOffset, kUndoMemoValueBytes);
      std::memcpy(memoRecord + kMemoRecordHandleOffset, value, kUndoMemoValueBytes);
      std::memcpy(value, swap, kUndoMemoValueBytes);
      WriteLE16(memoRecord + kMemoRecordEnteredOffset, 1);
    } else {
      // Takes valueSize + 1 bytes, the same length ForEachUndoEntry steps over; a shorter copy
      // would lose the value's last byte.
      std::vector<BYTE> swap(pending + f->valueOffset, pending + f->valueOffset + f->valueSize + 1);
      std::memcpy(pending + f->valueOffset, value, swap.size());
      std::memcpy(value, swap.data(), swap.size());
    }
    f->marks |= kMarksEntered;
    // Tables count from 1, so table 3 is flags[2]. Without this mark SaveCurrentRecord would see
    // no change and would not write the value that came back.
    if (BYTE* flags = GetEditTableFlags()) flags[table - 1] |= kEditTableChanged;
    BYTE* slice = GetCurrentRecordSlice(GetPendingEditRecord(), table);
    if (memo) {
      // The tables sharing the file get the value that came back, not the field's memo reference.
      MemoValue back{};
      LoadMemoRecord(GetEditMemoRecord(pending, DocumentTable(d, table), FieldNumber(f->fieldId) - 1), &back);
      const BlobValue blob{back.handle, back.length};
      ForEachAliasTable(f->fieldId, kMarksEntered, slice, reinterpret_cast<const BYTE*>(&blob),
                        &CopyBlobToAliasTable);
    } else {
      ForEachAliasTable(f->fieldId, kMarksEntered, slice, pending + f->valueOffset, &CopyValueToAlias);
    }
  });
  // Records joined through a field whose value came back are read again along the whole tree.
  if (state->currentRecord) InvalidateJoinedSlices(state->currentRecord, GetViewRootTable(state));
  PropagateRecordChange(GetPendingEditRecord());
}

// Returns 0 when the undo block is missing or holds something other than field values. The block
// is kept afterwards, which is what lets the next call redo.
int UndoCurrentFieldChange() {
  ViewState* state = GetCurrentViewState();
  if (!state || state->undoKind != kUndoKindValues || !state->undoHandle) return 0;
  UndoFieldChange(state->undoHandle);
  if (HWND pane = PaneOf(state)) InvalidateRect(pane, nullptr, TRUE);
  return 1;
}

namespace {

// Deletes or hides every selected record, each once the walk has stepped past it, under the progress
// window when their number is known; the selection goes. 0 when one of them failed.
int RemoveSelectedRecords(ViewState* state, bool hide, WORD root) {
  const LONG count = CountSelectedRecords();
  // A negative count means the number is not known, and the walk then runs without a progress
  // window.
  const bool progress = count >= 0 && ShowProgressDialog(1);
  if (progress) SetProgressStage(static_cast<DWORD>(count) + 1, hide ? kStageHiding : kStageDeleting);
  std::vector<BYTE> record = CopyOf(nullptr);
  std::vector<BYTE> pending;
  const auto remove = [&](BYTE* victim) {
    return hide ? HideRecord(victim, root) : DeleteRecordCascade(victim, root);
  };
  int done = 1;
  DWORD position = 0;
  while ((position = NextSelectedRecord(record.data(), position)) != 0) {
    // pending is the record found one round earlier, so the walk has moved past it before it goes.
    // With A, B and C selected, A is removed when B is found, B when C is found, and C after the
    // loop.
    if (!pending.empty() && !remove(pending.data())) done = 0;
    pending.clear();
    // Cancelling spares the record just found, since pending was emptied and is not refilled.
    // Those removed before stay removed, and the result does not turn to 0.
    if (progress && StepProgressDialog()) break;
    pending = record;
  }
  if (!pending.empty() && !remove(pending.data())) done = 0;
  if (progress) EndProgressDialog();
  FreeRecordSelection(state);
  return done;
}

}  // namespace

// Handles three cases in turn: a new record not yet added is given up, a line of a table laid out
// within the record is deleted from that table, and otherwise the main record goes. The first two
// return before the main table is touched.
int DeleteOrHideRecords(UINT command, WORD flags) {
  ViewState* state = GetCurrentViewState();
  ViewRecord* view = CurrentViewRecord();
  if (!state || !view || !state->currentRecord) return 0;
  const WORD root = GetViewRootTable(state);
  const bool hide = command == IDM_HIDE_RECORD;
  const BYTE* mainSlice = GetCurrentRecordSlice(state->currentRecord, root);
  if (!state->recordSelection && mainSlice && mainSlice[0] == kSliceNoRecord) return 0;
  // A new record not added yet is only given up, as Esc gives it up, and nothing is asked.
  if (!hide && GetPendingNewSlice(root)) {
    DiscardRecordChanges(state->currentRecord, nullptr);
    RelayoutView();
    if (HWND pane = PaneOf(state)) InvalidateRect(pane, nullptr, TRUE);
    return 1;
  }
  if (!hide && !(flags & kDeleteUnasked) &&
      ShowMessage(IDS_DELETE_RECORDS_QUESTION,
                  kMessageYesNo | kMessageIconQuestion | kMessageDefaultSecond) == kAnswerNo)
    return kAnswerNo;
  const auto* layout = static_cast<const BandLayout*>(state->currentLayout);
  HWND pane = PaneOf(state);
  // A layout with a parent belongs to a table shown inside the record, so with an object current
  // in it the command concerns that table's row. Hiding does nothing there.
  if (layout && layout->parent && state->currentObject) {
    if (hide) return 1;
    const BYTE* line = GetCurrentRecordSlice(state->currentRecord, layout->tableId);
    if (line && line[0] == kSlicePendingNew) {
      // A line not yet added has no row to delete. Escape is posted, not sent, so it is handled
      // after this command has returned.
      if (MainFrameWindow) PostMessage(MainFrameWindow, WM_CHAR, VK_ESCAPE, 0);
      return 1;
    }
    int done = 0;
    if (CommitRecord(1, kCommitAbandonFind)) {
      done = DeleteTableRecord(state->currentRecord, layout->tableId);
      ShowRecord(state->currentRecord, TRUE);
      state->currentPoint.x = layout->rect.left;
      state->currentPoint.y = layout->rect.top;
      if (pane) {
        InvalidateRect(pane, nullptr, TRUE);
        UpdateWindow(pane);
      }
    }
    UpdateStatusPane(kPaneRecordCount);
    return done;
  }
  // The commit can change currentRecord, so the copies below are made after it.
  if (!CommitRecord(1, 0)) return 0;
  ShowHourglass();
  std::vector<BYTE> victim = CopyOf(state->currentRecord);
  std::vector<BYTE> next = victim;
  bool hasNext = false;
  if (!state->recordSelection) {
    // The neighbour is looked up while the record still exists: first the following one, and if
    // there is none, the previous one.
    hasNext = FetchLayoutRecord(next.data(), view->mainLayout) != 0;
    if (!hasNext) {
      next = victim;
      hasNext = StepMainRecord(next.data(), root, kStepPrevious) != 0;
      // With a following record the number stays, as that record moves up into the place. Stepping
      // back lowers it: after removing record 12 of 12, number 11 is shown.
      if (hasNext && state->shownRecordNumber != kUnknownRecordNumber && state->shownRecordNumber > 1 &&
          !IsFindMode(state))
        SetShownRecordNumber(state->shownRecordNumber - 1);
    }
  }
  int done = hide ? HideRecord(victim.data(), root) : DeleteRecordCascade(victim.data(), root);
  if (state->recordSelection && !RemoveSelectedRecords(state, hide, root)) done = 0;
  UpdateViewPageCount(TRUE, TRUE);
  if (hasNext && done) {
    // A form takes the neighbour as its current record; other views go to it, and are laid out
    // afresh if it cannot be reached.
    if (IsFormView(view)) {
      std::memcpy(state->currentRecord, next.data(), next.size());
      ShowRecord(state->currentRecord, TRUE);
      if (pane) InvalidateRect(pane, nullptr, TRUE);
    } else {
      HoldPageRows(0, 0, FALSE);
      if (!GoToRecord(next.data(), FALSE)) RelayoutView();
    }
  } else if (done) {
    RelayoutView();
  }
  UpdateRecordCountPane(1, TRUE);
  HideHourglass();
  return done;
}

int DeleteFoundSet() {
  ViewState* state = GetCurrentViewState();
  ViewRecord* view = CurrentViewRecord();
  if (!state || !view) return 0;
  const WORD root = GetViewRootTable(state);
  std::vector<BYTE> victim = CopyOf(nullptr);
  victim[0] = 0;
  InitCompositeRecord(victim.data(), 0);
  const ViewPartSlice part{root, FALSE, TRUE};
  // If the first record cannot be read, the function ends here with nothing deleted.
  if (!ReadObjectSlice(victim.data(), &part)) return 0;
  std::vector<BYTE> next = victim;
  LONG count = -1;
  const bool progress = GetViewRecordCount(&count, FALSE) && count >= 0 && ShowProgressDialog(1);
  if (progress) SetProgressStage(static_cast<DWORD>(count) + 1, kStageDeleting);
  bool failed = false;
  bool cancelled = false;
  // next runs one record ahead of victim, so the fetch never starts from a deleted record. With
  // R1, R2 and R3, R1 is deleted once R2 is fetched and R2 once R3 is fetched; the next fetch
  // fails and R3 is left for the line after the loop.
  while (FetchLayoutRecord(next.data(), view->mainLayout)) {
    if (!DeleteRecordCascade(victim.data(), root)) {
      failed = true;
      break;
    }
    if (progress && StepProgressDialog()) {
      cancelled = true;
      break;
    }
    victim = next;
  }
  // Skipped after a cancel, because victim is then the record already deleted in the loop.
  if (!failed && !cancelled && !DeleteRecordCascade(victim.data(), root)) failed = true;
  if (progress) EndProgressDialog();
  // Once the whole set is gone the find is dropped, as it has no records left to show; after a
  // failure or cancel it stays.
  if (!failed && !cancelled) ApplyFindAndSort(FindSortRequest{kRequestNoFind, nullptr, 0, nullptr});
  RelayoutView();
  return failed || cancelled ? 0 : 1;
}

// Takes over the block: the view state frees it later, or it is freed at once, memo values
// included, when there is no state to hold it.
void ViewRecordServices::SetUndo(HGLOBAL undo) {
  ::ClearUndo();
  ViewState* state = GetCurrentViewState();
  if (!state) {
    if (undo) FreeValuesUndo(undo);
    return;
  }
  state->undoKind = kUndoKindValues;
  state->undoHandle = undo;
}

void ViewRecordServices::ClearUndo() {
  ::ClearUndo();
}

void ViewRecordServices::RevertUndoValues(HGLOBAL undo) {
  RestoreUndoValues(undo);
}

void ViewRecordServices::UpdateStatusPane(WORD pane) {
  ::UpdateStatusPane(pane);
}

void ViewRecordServices::RequestMenuUpdate(WORD mode) {
  const ViewState* state = GetCurrentViewState();
  ::RequestMenuUpdate(mode, state ? state->view : nullptr);
}

int ViewRecordServices::StoreMemoFieldValue(DWORD fieldId, BYTE* record, HGLOBAL value, DWORD length) {
  return ::StoreMemoFieldValue(fieldId, record, value, static_cast<LONG>(length));
}

HWND ViewRecordServices::MainFrame() {
  return MainFrameWindow;
}

namespace {

// Lives as long as the program, because its address is handed to the record code.
ViewRecordServices g_viewServices;

// CommitRecord works on the current view, so the given one is made current for the call and the
// earlier one put back. A null view commits the current one; if no view was current before, the
// given one stays current.
BOOL CommitFromHost(HWND view) {
  HWND saved = CurrentViewWindow;
  if (view) SetCurrentView(view);
  const int committed = CommitRecord(1, 0);
  if (saved) SetCurrentView(saved);
  return committed ? TRUE : FALSE;
}

void LastRecordFromHost(HWND view) {
  HWND saved = CurrentViewWindow;
  if (view) SetCurrentView(view);
  RunRecordStepCommand(IDM_LAST_RECORD);
  if (saved) SetCurrentView(saved);
}

}  // namespace

void InstallRecordCommits() {
  SetRecordServices(&g_viewServices);
  // Starts from the host already installed, so members not set here keep their values.
  ViewHost host = GetViewHost();
  host.commitRecord = &CommitFromHost;
  host.goToLastRecord = &LastRecordFromHost;
  host.endFieldEdit = [](HWND view) -> BOOL {
    HWND saved = CurrentViewWindow;
    if (view) SetCurrentView(view);
    const int ended = EndFieldEdit(GetCurrentViewState(), FALSE);
    if (saved) SetCurrentView(saved);
    return ended ? TRUE : FALSE;
  };
  SetViewHost(&host);
}
