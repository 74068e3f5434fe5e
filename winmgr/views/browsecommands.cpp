/*
 * Carries out the menu, key and control commands of a view pane. HandleBrowseCommand picks a
 * handler by command id, and DefaultRouting takes the ids it has no case for. Most handlers share
 * one order: end the record selection, commit the current record, stop if the commit is refused,
 * act, then lay the view out again and repaint the pane. The pane's ViewState is the shared state:
 * its current record, edited object and editor window can change during a commit, so what is
 * needed afterwards is copied or worked out beforehand. Text and editing commands reach a field
 * through messages to the object EditedObject finds.
 */
#include "winmgr/views/browsecommands.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/finds/applyfind.h"
#include "datamgr/records/editbuffer.h"
#include "datamgr/records/navigation.h"
#include "datamgr/records/previousvalue.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/sortkeys.h"
#include "datamgr/records/viewrefresh.h"
#include "datamgr/transfer/importexport.h"
#include "kernel.h"
#include "resource/finds/findbar.h"
#include "resource/finds/findspecialcommand.h"
#include "resource/finds/sortcommand.h"
#include "resource/framework/dlgprocs.h"
#include "resource/framework/numberentry_ids.h"
#include "resource/framework/progress.h"
#include "resource/macros/macrorun.h"
#include "resource/small/spellcheck.h"
#include "resource/views/viewhost.h"
#include "user.h"
#include "utils/intl.h"
#include "utils/message.h"
#include "winmgr/objects/fieldobject.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/browsecommands_ids.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/embeddedgrid.h"
#include "winmgr/views/fieldedits.h"
#include "winmgr/views/fieldfiles.h"
#include "winmgr/views/fieldtabbing.h"
#include "winmgr/views/fillfield.h"
#include "winmgr/views/linkcommands.h"
#include "winmgr/views/objectclipboard.h"
#include "winmgr/views/pagerows.h"
#include "winmgr/views/pagestore.h"
#include "winmgr/views/panelscroll.h"
#include "winmgr/views/recordcommits.h"
#include "winmgr/views/recordinstances.h"
#include "winmgr/views/recordselection.h"
#include "winmgr/views/relayout.h"
#include "winmgr/views/viewfindrequests.h"
#include "winmgr/views/viewpaint.h"
#include "winmgr/views/viewscroll.h"
#include "winmgr/views/viewstatus.h"
#include "winmgr/views/viewswitching.h"
#include "winmgr/views/viewunits.h"

namespace {

constexpr UINT kFrameRefreshCommand = 1540;
// The kind the field objects answer.
constexpr LRESULT kFieldObjectKind = 13;
// Field types of the insert commands.
constexpr SHORT kTypeText = 1;
constexpr SHORT kTypeDate = 2;
constexpr SHORT kTypeTime = 3;
constexpr SHORT kTypeMemo = 4;
constexpr SHORT kTypePicture = 6;
// Room for an operator of three characters and the closing zero.
constexpr int kOperatorRoom = 4;
// Previous values are cut at 256 characters.
constexpr int kInsertedValueRoom = 257;
// The attached macro an object runs when its data changed.
constexpr DWORD kMacroDataChange = 2;

// Null until SetFunctionKeyMacroLookup installs a look-up; while it is null, a function key runs
// no macro.
FunctionKeyMacroLookup g_functionKeys = nullptr;

bool InPreview(const ViewState* state) {
  return ShowsPagedLayout(state);
}

// False without a view, and so is IsForm: the two are not opposites, and a caller must not take
// one for the negation of the other.
bool ShowsSeveralRecords(const ViewRecord* view) {
  return view && ViewKindOf(view->kindFlags) != kViewForm;
}

bool IsForm(const ViewRecord* view) {
  return view && ViewKindOf(view->kindFlags) == kViewForm;
}

// Without an edited object nothing is sent and the answer is 0, so callers may send
// unconditionally. A caller that must tell "no object" from an object's own 0 has to test
// EditedObject first, as Undo does.
LRESULT SendToEdited(const ViewState* state, WORD message, DWORD flags, LPARAM parameter) {
  ViewObjectEntry* object = EditedObject(state);
  return object ? SendObjectMessage(object, message, flags, parameter) : 0;
}

// The editor's window message: flags the message, the parameter the field edit context.
LRESULT SendEditorMessage(ViewState* state, UINT message) {
  return SendToEdited(state, kObjectWindowMessage, message, reinterpret_cast<LPARAM>(state));
}

// Message 86 names the editor the text goes into: the field object types into that window.
void InsertIntoEditor(ViewState* state, LPCSTR text) {
  // The flags argument is a DWORD, so the window handle is narrowed to 32 bits on its way to the
  // object.
  const auto editor = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(state->editWindow));
  SendToEdited(state, kObjectInsertText, editor, reinterpret_cast<LPARAM>(text));
}

void InvalidatePane(HWND pane) {
  // The test matters: InvalidateRect with a null window repaints every window on the screen.
  if (pane) InvalidateRect(pane, nullptr, TRUE);
}

void ShowModeBars() {
  SwitchModeBars(GetCurrentViewState());
}

// Takes the selected records' frames off and, with a selection, the current one's too.
void ClearSelectionAndFrame(const ViewState* state) {
  // With no selection it returns before touching any frame, so handlers can call it without a test
  // of their own.
  if (!state->recordSelection) return;
  ClearRecordSelection(TRUE);
  DrawRecordFrame(nullptr, nullptr, nullptr);
}

// An empty vector stands for "no record", which callers test with empty(). The bytes are the
// caller's own, so they stay valid whatever a later commit, find or refresh does to
// state->currentRecord.
std::vector<BYTE> CopyOfRecord(const BYTE* record) {
  std::vector<BYTE> copy;
  if (record) copy.assign(record, record + GetCompositeRecordSize(0));
  return copy;
}

// Enter in browse mode: the edited object's data-change macro is queued once the commit has the
// field's value for the record.
void CommitAndQueueDataChange(ViewState* state) {
  // The field and the object's index are read before the commit, because afterwards the edited
  // object may be another one or none. The index is kept rather than the pointer, and the entry is
  // looked up again when the macro is run. The field stays 0 when there is no object or it has no
  // data-change macro, which ends the method after the commit.
  ViewObjectEntry* object = EditedObject(state);
  DWORD field = 0;
  if (object && SendObjectMessage(object, kObjectAttachedMacros, kObjectQueryFlag, kMacroDataChange) != 0)
    field = static_cast<DWORD>(SendObjectMessage(object, kObjectAttachedField, kObjectQueryFlag, 0));
  const WORD index = state->currentObject;
  CommitRecord(0, 0);
  const auto* layout = static_cast<const BandLayout*>(state->currentLayout);
  // A layout with a parent is a repeating panel, not the main layout; its record is shown again
  // after the commit.
  if (state->currentRecord && layout && layout->parent) ShowRecord(state->currentRecord, TRUE);
  if (field == 0 || field == kNoFieldId || !state->currentRecord) return;
  // The macro runs for a record that holds the field's table's record.
  const BYTE* slice = GetRecordSlice(state->currentRecord, GetCurrentDocumentData(), HIWORD(field));
  if (!slice || slice[0] == kSliceEmpty || slice[0] == kSliceNoRecord) return;
  if (ViewObjectEntry* still = CurrentPageEntry(index))
    SendObjectMessage(still, kObjectRunMacro, kMacroDataChange,
                      reinterpret_cast<LPARAM>(state->currentRecord));
}

void Enter(HWND pane, ViewState* state) {
  // While records are selected Enter does nothing at all, not even a commit.
  if (state->recordSelection) return;
  if (IsFindMode(state)) {
    // A macro waiting on the request hears that it is complete.
    RunMacrosDialog(nullptr, kMacroFindComplete);
    if (CommitRecord(1, kCommitPerformFind)) {
      // The scale has to be set before RelayoutView, which lays the view out again with the new
      // state.
      if (state->displayFlags & kViewFixedCopy) state->scaleWord = ViewZoomTable[3];
      RelayoutView();
      InvalidatePane(pane);
      ShowModeBars();
    }
  } else {
    CommitAndQueueDataChange(state);
    InvalidatePane(pane);
  }
  UpdateRecordCountPane(1, FALSE);
}

void Find(HWND pane, ViewState* state, bool again) {
  // Read before the commit and the new request, since IsFindMode answers for the state at the time
  // of the call and is true after a request has been made.
  const bool wasFinding = IsFindMode(state);
  ClearRecordSelection(TRUE);
  if (InPreview(state)) state->scaleWord = kViewScaleFull;
  if (CommitRecord(1, 0)) {
    // Find Again starts from the find stored with the record set, or from 0 when there is no
    // record set; a plain find adds a new request instead.
    const WORD source = state->recordSet ? state->recordSet->storedFind : WORD{0};
    const WORD n = again ? StartFindRequest(source) : AddFindRequest();
    if (n) {
      RelayoutView();
      InvalidatePane(pane);
      // When requests were already showing, the pane moves to the last one; on first entering find
      // mode there is no such move.
      if (wasFinding) GoToLastRecord();
    }
  }
  // Reached on a refused commit too, so the bars match whichever mode the view ended up in.
  ShowModeBars();
}

void ShowAll(HWND pane, ViewState* state) {
  // Escape is sent, not posted, so the pane has dealt with it before the selection is cleared and
  // the record copied.
  if (IsFindMode(state)) SendMessage(pane, WM_CHAR, VK_ESCAPE, 0);
  ClearSelectionAndFrame(state);
  std::vector<BYTE> kept = CopyOfRecord(state->currentRecord);
  if (!CommitRecord(1, kCommitAbandonFind)) return;
  ApplyFindAndSort(FindSortRequest{kRequestNoFind, nullptr, 0, nullptr});
  RelayoutView();
  InvalidatePane(pane);
  // A form shows one record, so it returns to the one shown before. Its number is set to unknown
  // because its place among all records can differ from its place in the found set: the 3rd of 5
  // found may be the 40th of all.
  if (IsForm(CurrentViewRecord()) && !kept.empty()) {
    GoToRecord(kept.data(), FALSE);
    SetShownRecordNumber(kUnknownRecordNumber);
  }
}

void Refresh(HWND pane, ViewState* state) {
  const bool form = IsForm(CurrentViewRecord());
  std::vector<BYTE> kept;
  // The number is worked out while the record is still in place, before the commit and the reread,
  // and is put back once the form has returned to the record. In find mode nothing is kept, so the
  // view stays where the new layout puts it.
  DWORD number = kUnknownRecordNumber;
  if (!IsFindMode(state) && state->currentRecord) {
    kept = CopyOfRecord(state->currentRecord);
    if (form) number = ComputeShownRecordNumber();
  }
  if (!CommitRecord(1, 0)) return;
  // What another program wrote to the tables since they were read shows from here on.
  RefreshViewTables(FALSE);
  RelayoutView();
  InvalidatePane(pane);
  if (!kept.empty()) {
    GoToRecord(kept.data(), FALSE);
    if (form) SetShownRecordNumber(number);
  }
}

// Sorts the records on the edited object's field alone.
void SortOnEditedField(HWND pane, ViewState* state, bool ascending) {
  const auto field = static_cast<DWORD>(SendToEdited(state, kObjectAttachedField, kObjectQueryFlag, 0));
  // Both values mean there is no field to sort on: 0 also comes back when no object is edited.
  // Leaving here keeps the selection and the uncommitted record untouched.
  if (field == 0 || field == kNoFieldId) return;
  ClearSelectionAndFrame(state);
  if (!CommitRecord(1, 1)) return;
  ExprList* keys = nullptr;
  // A result other than 0 is a failure; keys then holds no list, so there is nothing to delete.
  if (EXPRCREATES(&keys) != 0) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return;
  }
  if (AppendFieldKey(GetCurrentDocumentData(), &keys, field, kDocumentReferences, ascending ? 1 : 0) == 0)
    ApplyFindAndSort(FindSortRequest{kRequestCurrentFind, keys, kRequestKeepRows, nullptr});
  // The list belongs to this method and is deleted whether or not the key could be added.
  // AppendFieldKey gets the address of keys, so the handle deleted must be the one held after that
  // call.
  EXPRDELS(keys);
  RelayoutView();
  InvalidatePane(pane);
}

void DeleteRecordCommand(HWND pane, ViewState* state, UINT id) {
  if (InPreview(state)) return;
  const bool hide = id == IDM_HIDE_RECORD;
  // A find request, or below a new record not yet saved, is not in the table to be deleted; Escape
  // is sent to the pane in place of the deletion. Hiding skips the second test and goes on to
  // DeleteOrHideRecords.
  if (IsFindMode(state)) {
    SendMessage(pane, WM_CHAR, VK_ESCAPE, 0);
    return;
  }
  if (!hide && GetPendingNewSlice(GetViewRootTable(state))) {
    SendMessage(pane, WM_CHAR, VK_ESCAPE, 0);
    return;
  }
  // Any id other than IDM_HIDE_RECORD is passed on as IDM_DELETE_RECORD, so the alternative delete
  // id needs no handling further down.
  DeleteOrHideRecords(hide ? IDM_HIDE_RECORD : IDM_DELETE_RECORD, 0);
  UpdateStatusPane(kPaneRecordCount);
}

void DeleteFoundSetCommand(HWND pane, ViewState* state) {
  if (InPreview(state)) return;
  // The question comes before any change, and its second button is the default, so pressing Enter
  // by reflex deletes nothing.
  if (ShowMessage(IDS_DELETE_FOUND_SET_QUESTION,
                  kMessageYesNo | kMessageIconExclamation | kMessageDefaultSecond) != kAnswerYes)
    return;
  if (IsFindMode(state) || GetPendingNewSlice(GetViewRootTable(state)))
    SendMessage(pane, WM_CHAR, VK_ESCAPE, 0);
  DeleteFoundSet();
  RelayoutView();
  InvalidatePane(pane);
}

void FindSpecial(HWND pane, ViewState* state) {
  if (!CommitRecord(1, 1)) return;
  ClearSelectionAndFrame(state);
  RunFindSpecial(TRUE, TRUE, nullptr, nullptr);
  RelayoutView();
  InvalidatePane(pane);
}

void DefineSort(HWND pane, ViewState* state) {
  ClearSelectionAndFrame(state);
  if (!CommitRecord(1, 1)) return;
  RunSortCommand();
  RelayoutView();
  InvalidatePane(pane);
}

void GoTo(HWND pane, ViewState* state) {
  if ((state->modeWord & kViewModeMacro) || IsFindMode(state)) return;
  if (!InPreview(state)) {
    LONG count = -1;
    // An unknown count becomes -1 and then kGoToNoLimit; cast directly to a DWORD, -1 would be a
    // limit too, but by accident of its value. A known count, say 12, is the dialog's limit.
    if (!GetViewRecordCount(&count, FALSE)) count = -1;
    const DWORD limit = count < 0 ? kGoToNoLimit : static_cast<DWORD>(count);
    const DWORD number =
        RunGoToDialog(ProgramInstance, MAKEINTRESOURCE(IDD_GO_TO_RECORD), MainFrameWindow, limit);
    // 0 from the dialog means there is no record to go to.
    if (number) GoToRecordNumber(number);
    return;
  }
  const DWORD page =
      RunGoToDialog(ProgramInstance, MAKEINTRESOURCE(IDD_GO_TO_PAGE), MainFrameWindow, kGoToNoLimit);
  // The page goes into a WORD, so larger numbers are refused instead of wrapping: 65537 would
  // otherwise scroll to page 1.
  if (page >= 1 && page <= 0xFFFF) {
    ScrollViewTo(RecordPoint{static_cast<WORD>(page), 0, 0, 0}, nullptr, kScrollRepaint, TRUE);
    InvalidatePane(pane);
  }
}

void Import(HWND pane, ViewState* state) {
  ClearRecordSelection(TRUE);
  // The commit and the clearing of the selection come before the preview test, so they have taken
  // effect even when the command is then refused with a message.
  if (!CommitRecord(0, kCommitAbandonFind)) return;
  if (InPreview(state)) {
    ShowMessage(IDS_IMPORT_IN_PREVIEW, kMessageIconHand);
    return;
  }
  ImportFromDatabase(nullptr, 0);
  RelayoutView();
  InvalidatePane(pane);
  UpdateRecordCountPane(1, FALSE);
}

void Export(HWND pane, ViewState* state) {
  ClearRecordSelection(TRUE);
  if (!CommitRecord(1, kCommitAbandonFind)) return;
  if (InPreview(state)) {
    ShowMessage(IDS_EXPORT_IN_PREVIEW, kMessageIconHand);
    return;
  }
  const SHORT exported = ImportData(nullptr, 0);
  // A negative result is an error code and is given to the message as its argument; 0 and above
  // show nothing.
  if (exported < 0) ShowMessage(IDS_EXPORT_FAILED, kMessageIconHand, static_cast<int>(exported));
  RelayoutView();
  InvalidatePane(pane);
}

void Undo(HWND pane, ViewState* state) {
  // The editor's own undo goes first, as it holds the latest typing. ClearUndo then drops the
  // stored undo, and the return keeps one command from undoing two things. Only when the editor
  // has nothing to undo is the last field change taken back.
  if (EditedObject(state) && SendEditorMessage(state, EM_CANUNDO)) {
    SendEditorMessage(state, WM_UNDO);
    ClearUndo();
    return;
  }
  if (!UndoCurrentFieldChange()) return;
  if (EditedObject(state))
    EndFieldEdit(state, TRUE);
  else
    InvalidatePane(pane);
}

void SelectAll(HWND pane, ViewState* state) {
  if (InPreview(state) || !EditedObjectAllowsSelectAll(state)) return;
  // The commit must succeed before the selection is changed; a refused one leaves the old
  // selection as it was.
  if (!CommitRecord(1, 1)) return;
  ClearRecordSelection(TRUE);
  DrawRecordFrame(nullptr, nullptr, nullptr);
  const ViewRecord* view = CurrentViewRecord();
  if (AddRecordToSelection(nullptr, TRUE, view ? view->mainLayout : nullptr)) RepaintSelectedRecords();
  (void)pane;
  UpdateStatusPane(kPaneEntryState);
}

// The editor an inserted value goes into: the edit part of a box-and-list drop-down, else the editor.
HWND InsertionEditor(const ViewState* state, WORD listFlags) {
  // A box-and-list entry without an edit child falls back to the entry's own window.
  if ((listFlags & kFieldEntryStyleBits) == kFieldEntryBoxAndList && state->editWindow)
    if (HWND inner = FindEditChild(state->editWindow)) return inner;
  return state->editWindow;
}

void InsertValue(ViewState* state, UINT id) {
  ViewObjectEntry* object = EditedObject(state);
  // Both are needed: the object receives the text, the field id gives the type that decides what
  // may be inserted.
  if (!object || !state->editedField) return;
  const SHORT type = GetFieldType(GetCurrentDocumentData(), state->editedField);
  const WORD listFlags = GetFieldValueListFlags(object);
  // A choose-only list takes only its own values, a picture field no text at all.
  if (type == kTypePicture || (listFlags & kFieldEntryStyleBits) == kFieldEntryDropDown) return;
  const bool text = type == kTypeText || type == kTypeMemo;
  char value[kInsertedValueRoom] = {};
  bool replaces = false;
  if (id == IDM_INSERT_DATE) {
    if (!text && type != kTypeDate) return;
    // In a text or memo field today's date goes in at the insertion point and editing goes on. In
    // a date field it replaces the whole value and the next field is entered. The same flag is
    // passed to FormatTodayAsDate, so the two cases can be formatted differently.
    replaces = type == kTypeDate;
    FormatTodayAsDate(value, sizeof value, replaces ? TRUE : FALSE);
  } else if (id == IDM_INSERT_TIME) {
    if (!text && type != kTypeTime) return;
    replaces = type == kTypeTime;
    FormatCurrentTime(value, sizeof value);
  } else {
    // Any result but 0 means no previous value was obtained, and nothing is changed. Memo fields
    // are refused before the look-up.
    if (type == kTypeMemo || GetPreviousValueText(GetCurrentDocumentData(), state->editedField,
                                                  state->currentRecord, value, sizeof value) != 0)
      return;
    replaces = true;
  }
  if (replaces) {
    // 0 to -1 selects the whole text, so the inserted value overwrites it instead of being added
    // to it.
    if (HWND editor = InsertionEditor(state, listFlags)) SendMessage(editor, EM_SETSEL, 0, -1);
    InsertIntoEditor(state, value);
    MoveToNextField();
  } else {
    InsertIntoEditor(state, value);
  }
}

// New Record and Duplicate Record: made last in the main layout or the edited panel.
void NewRecord(HWND pane, ViewState* state, bool duplicate) {
  if (InPreview(state)) return;
  ClearSelectionAndFrame(state);
  std::vector<BYTE> work = CopyOfRecord(state->currentRecord);
  // With no current record a blank one is built: the vector is zero-filled to the composite size,
  // then initialised, since BeginNewRecordInTable needs a record to work on.
  if (work.empty()) {
    work.assign(GetCompositeRecordSize(0), 0);
    InitCompositeRecord(work.data(), 0);
  }
  if (!CommitRecord(1, kCommitAbandonFind)) return;
  ViewRecord* view = CurrentViewRecord();
  if (!view) return;
  // The new record belongs to the layout of the current object, so with a field of a repeating
  // panel edited it goes into that panel's table. With no current object, or no current layout,
  // the main layout is used.
  const BandLayout* layout =
      state->currentObject ? static_cast<const BandLayout*>(state->currentLayout) : view->mainLayout;
  if (!layout) layout = view->mainLayout;
  // The commit may have changed the record, so the copy taken before it is brought up to date; the
  // earlier copy serves when no record is current any more.
  if (state->currentRecord) std::memcpy(work.data(), state->currentRecord, work.size());
  // This must come before BeginNewRecordInTable, while the record shown before is still the
  // current one.
  if (!layout->parent && IsForm(view)) KeepRecordBeforeNew();
  WORD flags = 0;
  if (!BeginNewRecordInTable(work.data(), layout, duplicate ? TRUE : FALSE, &flags)) {
    UpdateStatusPane(kPaneRecordCount);
    return;
  }
  if (layout->parent) {
    ShowRecord(state->currentRecord, FALSE);
    // Children and panelScrollBars share an index; the second bound keeps i inside the scroll bar
    // array when a layout has more children than that. The panel scrolls to its bottom, where the
    // new record stands.
    for (int i = 0; i < view->mainLayout->childCount && i < kMaxRepeatingPanels; ++i)
      if (view->mainLayout->children[i] == layout && state->panelScrollBars[i])
        ScrollRepeatingPanel(i, SB_BOTTOM, 0);
    InvalidatePane(pane);
  } else {
    HoldPageRows(0, 0, FALSE);
    RelayoutView();
    if (IsForm(view)) {
      // The form shows the new record, which stands last: a click on a field edits it, not the
      // record shown before.
      ShowRecord(work.data(), TRUE);
      LONG count = 0;
      // The count does not include the new record, so with 12 records it is shown as number 13. If
      // the count can't be had, the number is left alone.
      if (GetViewRecordCount(&count, FALSE) && count >= 0)
        SetShownRecordNumber(static_cast<DWORD>(count) + 1);
    } else {
      GoToLastRecord();
    }
    InvalidatePane(pane);
    // A running macro chooses its own field, so the first field is entered for the user only.
    if (!(state->modeWord & kViewModeMacro)) MoveToNextField();
  }
  ShowModeBars();
  UpdateStatusPane(kPaneRecordCount);
}

void StepCommand(HWND pane, ViewState* state, UINT id) {
  ClearRecordSelection(TRUE);
  // A paged layout of several records has no current record to step from: next and previous become
  // page down and page up, first and last become top and bottom, and no record command is run.
  if (ShowsSeveralRecords(CurrentViewRecord()) && InPreview(state)) {
    const int code = id == IDM_NEXT_RECORD       ? SB_PAGEDOWN
                     : id == IDM_PREVIOUS_RECORD ? SB_PAGEUP
                     : id == IDM_FIRST_RECORD    ? SB_TOP
                                                 : SB_BOTTOM;
    HandleViewVScroll(code, 0, nullptr);
    return;
  }
  // A step from an edited record saves it, and the grids may show what it held.
  const BOOL saving = GetRecordChangeMark() != 0 || state->editWindow != nullptr ? TRUE : FALSE;
  // The step can close the editor and clear the change mark, which is why saving is worked out
  // before it.
  RunRecordStepCommand(id);
  NoteFormRecordStep(saving);
  InvalidatePane(pane);
}

// Spell Check of the view's data: the edited field's selection, when it has one, is what is checked.
void SpellCheck(const ViewState* state) {
  DWORD start = 0;
  DWORD end = 0;
  if (EditedObject(state) && state->editWindow)
    SendMessage(state->editWindow, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                reinterpret_cast<LPARAM>(&end));
  // Start and end both stay 0 without an editor, so a missing editor and a bare caret are treated
  // alike: no selection is reported.
  RunSpellCheck(kSpellCheckData, start != end ? TRUE : FALSE);
}

// Paste Special: the dialog once the links support brings it; until then plain text, the one format
// a field takes, goes into the edited field, and anything else is refused with a beep.
void PasteSpecial(ViewState* state) {
  if (HasPasteSpecialDialog()) {
    ShowPasteSpecialDialog();
    return;
  }
  if (EditedObject(state) && IsClipboardFormatAvailable(CF_TEXT))
    SendEditorMessage(state, WM_PASTE);
  else
    MessageBeep(0);
}

// What is left: OLE verbs, macros and function keys, the edited object's commands and notices.
BOOL DefaultRouting(ViewState* state, UINT id, LPARAM lParam) {
  // The verb number is the id's distance from the first verb id, so the first one runs verb 0.
  // There is no return here; the tests below go on with the same id.
  if (id >= kFirstOleVerb && id <= kLastOleVerb)
    DoOleVerb(nullptr, static_cast<int>(id - kFirstOleVerb), nullptr);
  // In find mode macro and function key ids are not taken here and fall through to the edited
  // object's tests.
  if (!IsFindMode(state)) {
    if (id >= kFirstMacroCommand && id <= kLastMacroCommand) {
      RunMacroInActiveView(static_cast<int>(id - kFirstMacroCommand));
      PostFrameRefresh(state);
      return TRUE;
    }
    if (id >= kFirstFunctionKey && id <= kLastFunctionKey) {
      const int macro =
          g_functionKeys ? g_functionKeys(state->document, static_cast<WORD>(id - kFunctionKeyBase)) : -1;
      // -1, from a missing look-up or for a key without a macro, runs nothing, yet the command
      // still counts as handled.
      if (macro >= 0) RunMacroInActiveView(macro);
      PostFrameRefresh(state);
      return TRUE;
    }
  }
  if (!EditedObject(state)) return FALSE;
  if (id >= kFirstObjectCommand && id <= kLastObjectCommand) {
    SendToEdited(state, kObjectCommand, id, lParam);
    return FALSE;
  }
  // For a control's notice lParam is the control's window, so this picks out notices from the open
  // editor. A nonzero answer from the object ends the edit.
  if (state->editWindow && reinterpret_cast<HWND>(lParam) == state->editWindow) {
    if (SendToEdited(state, kObjectCommand, id, lParam)) EndFieldEdit(state, FALSE);
  }
  return FALSE;
}

}  // namespace

// Pages and objects are numbered from 1, and 0 means no object: page 2 with current object 3 gives
// pages[1].entries[2]. Numbers out of range give null, as does a view without pages. The pointer
// leads into the view's own page table, so it is not to be freed or kept across a commit or
// relayout.
ViewObjectEntry* EditedObject(const ViewState* state) {
  ViewRecord* view = CurrentViewRecord();
  if (!state || !view || !view->pages || view->currentPage < 1 || view->currentPage > view->pageCount ||
      state->currentObject == 0)
    return nullptr;
  ViewObjectTable& page = view->pages[view->currentPage - 1];
  return state->currentObject <= page.count ? &page.entries[state->currentObject - 1] : nullptr;
}

// Returns 1 with the operator in text, or 0 with text left empty. The list separator is the one
// operator not read from the string resources: it comes from the international settings, with a
// comma when none is set.
int GetFindOperatorText(UINT commandId, LPSTR text, int size) {
  if (!text || size <= 0) return 0;
  text[0] = '\0';
  if (commandId < kFirstFindOperator || commandId > kLastFindOperator) return 0;
  if (commandId == kListSeparatorOperator) {
    const IntlSettings* intl = GetIntlSettings();
    // One character and its closing zero need two bytes.
    if (size < 2) return 0;
    text[0] = intl && intl->listSeparator ? intl->listSeparator : ',';
    text[1] = '\0';
    return 1;
  }
  char loaded[kOperatorRoom] = {};
  if (LoadStringChecked(commandId, loaded, sizeof loaded) <= 0) return 0;
  // Cuts the operator to fit a smaller buffer and still reports 1, so the caller's buffer should
  // hold kOperatorRoom characters.
  std::snprintf(text, static_cast<size_t>(size), "%s", loaded);
  return 1;
}

void SwitchModeBars(const ViewState* state) {
  const ViewHost& host = GetViewHost();
  if (host.showModeBars && CurrentViewWindow) host.showModeBars(CurrentViewWindow);
  if (!state || !state->window) return;
  // The find bar of the requests shows in find mode only.
  if (IsFindMode(state)) {
    // A bar already visible is left alone, so switching modes twice does not start it again over
    // what the user has entered.
    if (!GetFindBar(state->window) || !IsWindowVisible(GetFindBar(state->window)))
      StartFindModeBar(state->window, TRUE);
  } else if (GetFindBar(state->window) && IsWindowVisible(GetFindBar(state->window))) {
    ShowFindBar(state->window, FALSE);
  }
}

void PostFrameRefresh(const ViewState* state) {
  // SendMessage waits, so the frame has handled the command by the time this returns.
  if (MainFrameWindow) SendMessage(MainFrameWindow, WM_COMMAND, kFrameRefreshCommand, 1);
  if (state) RequestMenuUpdate(0, state->view);
}

// Gives back the look-up it replaces, so a caller can put it back later; passing null switches
// function key macros off.
FunctionKeyMacroLookup SetFunctionKeyMacroLookup(FunctionKeyMacroLookup lookup) {
  const FunctionKeyMacroLookup previous = g_functionKeys;
  g_functionKeys = lookup;
  return previous;
}

BOOL EditedObjectAllowsSelectAll(const ViewState* state) {
  ViewObjectEntry* object = EditedObject(state);
  if (!object) return FALSE;
  // Field objects allow it without being asked; other kinds answer for themselves through the
  // command state message.
  if (SendObjectMessage(object, kObjectGetKind, 0, 0) == kFieldObjectKind) return TRUE;
  return SendObjectMessage(object, kObjectCommandState, IDM_SELECT_ALL, 0) != 0 ? TRUE : FALSE;
}

BOOL HandleBrowseCommand(HWND pane, ViewState* state, WPARAM wParam, LPARAM lParam) {
  // The high word of wParam, a control's notification code, is dropped; only the id chooses the
  // handler.
  const UINT id = LOWORD(wParam);
  switch (id) {
    case kEnterCommand:
      Enter(pane, state);
      break;
    case kEndEditCommand:
      EndFieldEdit(state, FALSE);
      break;
    case IDM_IMPORT:
      Import(pane, state);
      break;
    case IDM_EXPORT:
      Export(pane, state);
      break;
    case IDM_UNDO:
      Undo(pane, state);
      break;
    case IDM_CUT:
      SendEditorMessage(state, WM_CUT);
      break;
    case IDM_COPY:
      // With no field edited the view itself is copied: its kind's text and its picture.
      if (EditedObject(state))
        SendEditorMessage(state, WM_COPY);
      else
        OfferViewClipboardFormats();
      break;
    case IDM_PASTE:
      SendEditorMessage(state, WM_PASTE);
      break;
    case IDM_CLEAR:
      SendEditorMessage(state, WM_CLEAR);
      break;
    case IDM_SELECT_ALL:
      SelectAll(pane, state);
      break;
    case IDM_SPELL_CHECK:
      SpellCheck(state);
      break;
    case IDM_COPY_TO_FILE:
      CopyObjectToFile(state);
      break;
    case IDM_PASTE_FROM_FILE:
      PasteFileIntoObject(state);
      break;
    case IDM_PASTE_SPECIAL:
      PasteSpecial(state);
      break;
    case IDM_LINKS:
      ShowEditLinksDialog(pane);
      break;
    case IDM_INSERT_OBJECT:
      SendToEdited(state, kObjectCommand, IDM_INSERT_OBJECT, 0);
      break;
    case IDM_SORT_ASCENDING:
    case IDM_SORT_DESCENDING:
      SortOnEditedField(pane, state, id == IDM_SORT_ASCENDING);
      break;
    case IDM_FIND:
    case IDM_FIND_ALT:
    case IDM_FIND_AGAIN:
      Find(pane, state, id == IDM_FIND_AGAIN);
      break;
    case IDM_SHOW_ALL:
    case kShowAllAlt:
      ShowAll(pane, state);
      break;
    case IDM_REFRESH:
      Refresh(pane, state);
      break;
    case IDM_NEW_RECORD:
    case kNewRecordAlt:
    case IDM_DUPLICATE_RECORD:
      NewRecord(pane, state, id == IDM_DUPLICATE_RECORD);
      break;
    case IDM_DELETE_RECORD:
    case kDeleteRecordAlt:
    case IDM_HIDE_RECORD:
      DeleteRecordCommand(pane, state, id);
      break;
    case IDM_DEFINE_SORT:
      DefineSort(pane, state);
      break;
    case IDM_NEXT_RECORD:
    case IDM_PREVIOUS_RECORD:
    case IDM_FIRST_RECORD:
    case IDM_LAST_RECORD:
      StepCommand(pane, state, id);
      break;
    case IDM_GO_TO:
      GoTo(pane, state);
      break;
    case IDM_DELETE_FOUND_SET:
      DeleteFoundSetCommand(pane, state);
      break;
    case IDM_FILL_FIELD:
      // The condition guards the fill alone: in preview or find mode nothing is filled, but the
      // pane is still repainted.
      if (!InPreview(state) && !IsFindMode(state)) FillFieldInFoundSet(state, EditedObject(state));
      InvalidatePane(pane);
      break;
    case IDM_FIND_SPECIAL:
    case IDM_FIND_SPECIAL_ALT:
      FindSpecial(pane, state);
      break;
    case IDM_INSERT_DATE:
    case IDM_INSERT_TIME:
    case IDM_INSERT_PREVIOUS_VALUE:
      InsertValue(state, id);
      break;
    default:
      if (id >= kFirstFindOperator && id <= kLastFindOperator) {
        char text[kOperatorRoom] = {};
        if (EditedObject(state) && GetFindOperatorText(id, text, sizeof text)) InsertIntoEditor(state, text);
        break;
      }
      // Routing decides the result itself and refreshes the frame where it needs to, so the common
      // refresh below is skipped. FALSE tells the caller that the command was not taken as
      // handled, even though an object may have received it.
      return DefaultRouting(state, id, lParam);
  }
  PostFrameRefresh(state);
  return TRUE;
}
