// Starting and ending the in-place edit of a field. The view state holds the edit (edited object,
// editor window, field); the object is asked with object message 15 and the field edit context built
// from that state, and the object's answer decides: a start makes the editor, an end takes its text
// into the pending edit or, when the value is refused, keeps everything as it was. Every path that
// must end an edit before it acts (clicks, record commands, commits) comes through EndFieldEdit.
#include "winmgr/views/fieldedits.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/editbuffer.h"
#include "datamgr/records/tableaccess.h"
#include "utils/intl.h"
#include "utils/message.h"
#include "utils/resource_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/viewpaint.h"
#include "winmgr/views/viewscroll.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewstatus.h"
#include "winmgr/views/viewunits.h"
#include "winmgr/views/viewwindow.h"

namespace {

HWND PaneOfState(const ViewState* state) {
  return state && state->window ? GetViewPane(state->window) : nullptr;
}

// The objects lie against the instance's origin while they are asked.
void SetInstanceOrigin(const RecordPoint& point) {
  const ViewPoint origin = RecordPointToView(point);
  LongRect placed{origin.x, origin.y, origin.x, origin.y};
  SetPanelOrigin(&placed);
}

// Brings the object's rectangle within its instance into the pane before its editor is placed: a
// field below or above what the pane shows of a tall record is scrolled to.
void ScrollObjectIntoSight(const ViewState* state, const ViewObjectEntry* object) {
  const RecordPoint& at = state->currentPoint;
  const LongRect& r = object->rect;
  const RecordPoint top{at.page, at.instance, at.x + r.left, at.y + r.top};
  const RecordPoint bottom{at.page, at.instance, at.x + r.left, at.y + r.bottom};
  ScrollViewTo(top, &bottom, 0, FALSE);
  // A field right of what the pane shows of a wide view is paged to sideways.
  EnsurePointVisibleHorizontally(RecordPointToView(top).x);
}

// A summary band's objects see the band's own copy of the record for the length of the call, as they
// did when they were painted: the summaries kept for that band instance are the ones they show.
LRESULT SendEdit(ViewState* state, ViewObjectEntry* object, DWORD flags) {
  FieldEditContext context = GetFieldEditContext(state);
  BYTE* bandRecord = nullptr;
  if (IsBandId(state->panelKind) && context.record) {
    bandRecord = CopyRecordForPanel(
        context.record, PanelPlacement{state->panelKind, const_cast<BandLayout*>(context.layout)});
    if (bandRecord) context.record = bandRecord;
  }
  const LRESULT answer =
      SendObjectMessage(object, kObjectEndEditing, flags, reinterpret_cast<LPARAM>(&context));
  if (bandRecord) FreeRecord(bandRecord);
  KeepFieldEditContext(state, context);
  return answer;
}

// Whether the repeating panel's line being edited is one of the lines the panel shows (an edit
// outside a panel always is): a line scrolled out of the panel, or one its records no longer reach,
// is not shown again as the edit ends.
bool EditedLineShown(const ViewState* state) {
  const auto* panel = static_cast<const BandLayout*>(state->currentLayout);
  if (!panel || !panel->parent || !state->currentRecord) return true;
  std::vector<BYTE> line(state->currentRecord, state->currentRecord + GetCompositeRecordSize(0));
  bool more = ReadPanelFirstShownLine(line.data(), panel, nullptr);
  for (WORD n = 0; more && n < panel->lineCount; ++n) {
    if (IsSameRecord(line.data(), state->currentRecord, panel->tableId)) return true;
    more = StepPanelLine(line.data(), panel);
  }
  return false;
}

}  // namespace

void RefreshChangedObjects(const ViewState* state) {
  HWND pane = PaneOfState(state);
  if (!pane || !CurrentViewDC) return;
  RECT client{};
  GetClientRect(pane, &client);
  DPtoLP(CurrentViewDC, reinterpret_cast<POINT*>(&client), 2);
  PaintViewArea(client, &RefreshChangedObjectCallback, 0, TRUE);
}

FieldEditContext GetFieldEditContext(const ViewState* state) {
  FieldEditContext context{};
  if (!state) return context;
  context.record = state->currentRecord;
  context.layout = static_cast<const BandLayout*>(state->currentLayout);
  context.point = state->currentPoint;
  context.editedObject = state->currentObject;
  context.editWindow = state->editWindow;
  context.editorWord = state->editorWord;
  context.fieldId = state->editedField;
  context.editorHidden = state->editorHidden;
  context.bandId = state->panelKind;
  return context;
}

void KeepFieldEditContext(ViewState* state, const FieldEditContext& context) {
  if (!state) return;
  state->editWindow = context.editWindow;
  state->editorWord = context.editorWord;
  state->editorHidden = context.editorHidden;
}

int RefreshChangedObjectCallback(WORD index, WalkContext* context) {
  ViewObjectEntry* object = CurrentPageEntry(index);
  if (object && context &&
      SendObjectMessage(object, kObjectDataAvailable, 0, reinterpret_cast<LPARAM>(context->record)) != 0)
    SendObjectMessage(object, kObjectInvalidate, kObjectInvalidateFlag | kObjectRedrawWhole, 0);
  return 1;
}

int EndFieldEdit(ViewState* state, BOOL discard) {
  if (!state) return 1;
  ViewObjectEntry* object = state->currentObject ? CurrentPageEntry(state->currentObject) : nullptr;
  if (!object) {
    state->currentObject = 0;
    state->editWindow = nullptr;
    state->editorWord = 0;
    return 1;
  }
  DWORD flags = kEditTake | kEditEnded | (discard ? kEditDiscard : 0);
  if (!EditedLineShown(state)) flags &= ~kEditEnded;
  SetInstanceOrigin(state->currentPoint);
  if (SendEdit(state, object, flags) != 0) {
    SendEdit(state, object, kEditEnded);
    return 0;
  }
  int result = 1;
  if (GetRecordChangeMark() && state->currentRecord) {
    result = 2;
    CopyPendingEditRecord(state->currentRecord);
  }
  RefreshChangedObjects(state);
  RequestMenuUpdate(0, nullptr);
  state->currentObject = 0;
  state->editWindow = nullptr;
  state->editorWord = 0;
  // The settings change the frame held back while the field was edited arrives now.
  if (MainFrameWindow && (GetWindowWord(MainFrameWindow, kFrameFlagsOffset) & kFrameSettingsPending))
    PostMessage(MainFrameWindow, WM_WININICHANGE, 0, 0);
  UpdateStatusPane(kPaneEntryState);
  return result;
}

BOOL IsBrowseFieldEditRunning() {
  const ViewState* state = ActiveViewWindow ? LockViewState(GetViewStateHandle(ActiveViewWindow)) : nullptr;
  const BOOL running =
      state && state->currentObject && !(state->modeWord & (kViewModeDesign | kViewModeFind));
  if (state) UnlockViewState(GetViewStateHandle(ActiveViewWindow));
  return running;
}

int BeginFieldEdit(RecordHit* hit, WORD selectAll, ViewState* state) {
  if (!hit || !state || hit->objectIndex <= 0 || !hit->record) return 0;
  ViewObjectEntry* object = CurrentPageEntry(static_cast<WORD>(hit->objectIndex));
  if (!object) return 0;
  state->editorHidden = 0;
  const bool wasEditing = state->currentObject != 0;
  const bool otherLayout = hit->layout != state->currentLayout;
  if (!EndFieldEdit(state, FALSE)) {
    UpdateStatusPane(kPaneEntryState);
    return 0;
  }
  if (HWND pane = PaneOfState(state)) UpdateWindow(pane);
  // Another record is committed and the hit's instance made current; a refused commit moves nothing.
  if (!GoToRecordInstance(hit, TRUE)) return 0;
  WORD commitFlags = 0;
  const BOOL force = wasEditing && otherLayout ? TRUE : FALSE;
  if (!ApplyFieldChange(state->currentRecord, hit->fieldId, force, &commitFlags)) {
    UpdateStatusPane(kPaneEntryState);
    return 0;
  }
  if (GetRecordChangeMark()) CopyPendingEditRecord(state->currentRecord);
  RefreshChangedObjects(state);
  ScrollObjectIntoSight(state, object);
  SetInstanceOrigin(state->currentPoint);
  state->currentObject = static_cast<WORD>(hit->objectIndex);
  state->editedField = hit->fieldId;
  state->editorHidden = 0;
  DWORD flags = kEditCreate | kEditStart;
  if (IsFindMode(state)) flags |= kEditFindMode;
  if (selectAll) flags |= kEditSelectAll;
  if (SendEdit(state, object, flags) != 0) SendEdit(state, object, kEditEnded);
  return 1;
}

int BeginNewRecordInTable(BYTE* record, const BandLayout* layout, BOOL duplicate, WORD* outFlags) {
  if (outFlags) *outFlags = 0;
  const ViewState* state = GetCurrentViewState();
  DocumentData* d = GetCurrentDocumentData();
  if (!record || !layout || !state || !d) return 0;
  const WORD table = layout->tableId;
  TableDescriptor* t = DocumentTable(d, table);
  if (!t) return 0;
  if (IsTableReadOnly(t)) {
    ShowMessage(IDS_TABLE_READ_ONLY, kMessageOk | kMessageIconHand, t->name);
    return 0;
  }
  const WORD root = GetViewRootTable(state);
  DWORD field = 0;
  if (table == root) {
    for (WORD i = 1; i <= t->fieldCount && !field; ++i)
      if (CanEditField(MakeFieldId(table, i), nullptr, FALSE, 0)) field = MakeFieldId(table, i);
    if (!field) return 0;
    BYTE* position = record + RecordPositionOffset(table);
    position[0] = position[1] = position[2] = position[3] = 0;
  } else {
    field = GetJoinField(d, table, GetJoinParent(root, table));
    if (!field) return 0;
  }
  BYTE* slice = GetRecordSlice(record, d, table);
  slice[0] = duplicate && slice[0] == kSlicePresent ? kSlicePendingCopy : kSlicePendingNew;
  return ApplyFieldChange(record, field, FALSE, outFlags);
}

int FormatInsertedDate(LPSTR out, int size, WORD year, WORD month, WORD day, WORD order, char separator,
                       BOOL wholeYear) {
  if (!out || size <= 0) return 0;
  const int y = wholeYear ? year : year % 100;
  const char* form = wholeYear ? "%02d%c%02d%c%04d" : "%02d%c%02d%c%02d";
  const char* yearFirst = wholeYear ? "%04d%c%02d%c%02d" : "%02d%c%02d%c%02d";
  int n = 0;
  if (order == kDateOrderYearFirst)
    n = std::snprintf(out, static_cast<size_t>(size), yearFirst, y, separator, month, separator, day);
  else if (order == kDateOrderDayFirst)
    n = std::snprintf(out, static_cast<size_t>(size), form, day, separator, month, separator, y);
  else
    n = std::snprintf(out, static_cast<size_t>(size), form, month, separator, day, separator, y);
  return n < 0 ? 0 : std::min(n, size - 1);
}

int FormatTodayAsDate(LPSTR out, int size, BOOL wholeYear) {
  const std::time_t clock = std::time(nullptr);
  std::tm now{};
  if (!localtime_r(&clock, &now)) return 0;
  const IntlSettings* intl = GetIntlSettings();
  const WORD order = intl ? intl->dateOrder : kDateOrderMonthFirst;
  const char separator = intl && intl->dateSeparator ? intl->dateSeparator : '/';
  return FormatInsertedDate(out, size, static_cast<WORD>(now.tm_year + 1900),
                            static_cast<WORD>(now.tm_mon + 1), static_cast<WORD>(now.tm_mday), order,
                            separator, wholeYear);
}
