// Moving the edit along the tab order. The next field's edit starts on an instance of its layout:
// the instance being left when the field lies in the same layout, the next line of a repeating panel
// while Tab walks down the panel, the first line of a panel Tab enters, or the record's own instance
// when Tab comes back to the main layout. The instance's record is a copy that BeginFieldEdit makes
// current; the copy is freed here afterwards.
#include "winmgr/views/fieldtabbing.h"

#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/records/editbuffer.h"
#include "datamgr/records/joinedslices.h"
#include "datamgr/records/viewstate.h"
#include "winmgr/grids/grid.h"
#include "winmgr/grids/gridcells.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/embeddedgrid.h"
#include "winmgr/views/fieldedits.h"
#include "winmgr/views/gridcommits.h"
#include "winmgr/views/pagerows.h"
#include "winmgr/views/panelscroll.h"
#include "winmgr/views/recordinstances.h"
#include "winmgr/views/viewpaint.h"
#include "winmgr/views/viewstates.h"

namespace {

GridTabRoutine g_gridTab = nullptr;

ViewObjectTable* CurrentPage(ViewRecord* view) {
  if (!view || !view->pages || view->currentPage < 1 || view->currentPage > view->pageCount) return nullptr;
  return &view->pages[view->currentPage - 1];
}

ViewObjectEntry* EntryAt(WORD index) {
  return index ? CurrentPageEntry(index) : nullptr;
}

const BandLayout* LayoutOf(WORD index) {
  const ViewObjectEntry* entry = EntryAt(index);
  return entry ? entry->placement.layout : nullptr;
}

bool HasMacro(ViewObjectEntry* object, DWORD which) {
  return SendObjectMessage(object, kObjectAttachedMacros, kObjectQueryFlag, static_cast<LPARAM>(which)) != 0;
}

LRESULT QueueMacro(ViewObjectEntry* object, DWORD which, BYTE* record) {
  return SendObjectMessage(object, kObjectRunMacro, which, reinterpret_cast<LPARAM>(record));
}

DWORD FieldOf(ViewObjectEntry* object) {
  const auto id = static_cast<DWORD>(SendObjectMessage(object, kObjectAttachedField, kObjectQueryFlag, 0));
  return id == kNoFieldId ? 0 : id;
}

bool IsGridView(const ViewRecord* view) {
  const WORD kind = ViewKindOf(view->kindFlags);
  return kind == kViewWorksheet || kind == kViewCrosstab;
}

// Forms and letters tab through all their layouts; the other views keep to the body's record lines.
const BandLayout* LayoutFilter(const ViewRecord* view) {
  const WORD kind = ViewKindOf(view->kindFlags);
  return kind == kViewForm || kind == kViewFormLetter ? nullptr : view->mainLayout;
}

int GridTab(ViewState* state, BOOL back) {
  if (g_gridTab) return g_gridTab(back);
  return EndFieldEdit(state, FALSE) ? 1 : 0;
}

int PanelIndexOf(const ViewRecord* view, const BandLayout* panel) {
  const BandLayout* main = view->mainLayout;
  for (int i = 0; main && main->children && i < main->childCount && i < kMaxRepeatingPanels; ++i)
    if (main->children[i] == panel) return i;
  return -1;
}

// Where the current record's instance of the main layout lies, as a hit on it has it.
RecordPoint MainInstancePoint(const ViewState* state, const ViewRecord* view) {
  RecordPoint point{state->currentPoint.page ? state->currentPoint.page : state->scrollPosition.page, 0, 0,
                    0};
  POINT bottomRight{};
  if (!GetRecordInstanceRect(&point, &bottomRight, view->mainLayout, state->currentRecord))
    return state->currentPoint;
  return point;
}

// The first line of a panel of the main layout in the current record's instance.
RecordPoint PanelFirstLinePoint(const ViewState* state, const ViewRecord* view, const BandLayout* panel) {
  const RecordPoint main = MainInstancePoint(state, view);
  const BandLayout* parent = panel->parent ? panel->parent : view->mainLayout;
  return RecordPoint{main.page, 0, main.x + panel->rect.left - parent->rect.left,
                     main.y + panel->rect.top - parent->rect.top};
}

LONG PanelLineHeight(const BandLayout* panel) {
  LongRect extent{0, 0, 0, 0};
  MeasurePlainInstance(panel, 0, &extent);
  return extent.bottom - extent.top;
}

bool HoldsRecord(BYTE* record, WORD table) {
  const BYTE* slice = GetCurrentRecordSlice(record, table);
  return slice && slice[0] != kSliceNoRecord;
}

// The panel's first line's record into the line record: the panel table's first related record, or
// the record of the line a form's scrolled panel shows first.
void ReadFirstLine(BYTE* line, const ViewState* state, const ViewRecord* view, const BandLayout* panel) {
  ReadJoinedRow(line, panel->tableId, kJoinedFirst, kJoinedAcceptMissing);
  const int index = PanelIndexOf(view, panel);
  if (index < 0 || !state->panelFirstLines[index] || !state->panelLineRecords[index]) return;
  const std::size_t place = 1 + std::size_t{4} * (panel->tableId - 1U);
  std::memcpy(line + place, state->panelLineRecords[index] + place, 4);
  CopyRecordSlice(GetCurrentRecordSlice(line, panel->tableId),
                  GetCurrentRecordSlice(state->panelLineRecords[index], panel->tableId), panel->tableId);
}

// A copy of the current record; while the main record is a pending new one, of the pending edit's
// record, which is the record its fields are edited in.
BYTE* CopyOfCurrent(const ViewState* state) {
  BYTE* copy = AllocRecord(0);
  const BYTE* from = GetPendingNewSlice(GetViewRootTable(state)) ? GetPendingEditRecord() : nullptr;
  if (!from) from = state->currentRecord;
  if (copy && from) std::memcpy(copy, from, GetCompositeRecordSize(0));
  return copy;
}

// The edit of the object started on the hit's instance (its record, or a copy of the current record),
// the whole value selected; the field left behind is left unless the move wrapped to another record.
// The entering macro's answer when one ran, else 1.
int EnterField(ViewState* state, ViewRecord* view, WORD index, RecordHit* hit, WORD old, bool wrap) {
  ViewObjectEntry* object = EntryAt(index);
  if (!hit->record) hit->record = CopyOfCurrent(state);
  if (!object || !hit->record) {
    FreeRecordHit(hit);
    return 0;
  }
  hit->objectIndex = static_cast<SHORT>(index);
  hit->panelKind = object->placement.kind;
  hit->fieldId = FieldOf(object);
  const int started = BeginFieldEdit(hit, 1, state);
  if (started && hit->layout && hit->layout->parent) {
    const int panel = PanelIndexOf(view, hit->layout);
    if (panel >= 0) UpdatePanelScrollBar(nullptr, panel, state->panelFirstLines[panel], TRUE);
  }
  FreeRecordHit(hit);
  if (!wrap) LeaveFieldObject(EntryAt(old), state->currentRecord);
  if (CurrentViewRecord() == view && HasMacro(object, kMacroOnTabInto))
    return static_cast<int>(QueueMacro(object, kMacroOnTabInto, state->currentRecord));
  return 1;
}

// The first embedded grid of the tab order after the object (from the head with 0) that comes
// before the stop object (to the chain's end with 0), on the layout when one is given: its index, 0
// none.
WORD GridBefore(WORD after, WORD stop, const BandLayout* layout) {
  ViewObjectTable* page = CurrentPage(CurrentViewRecord());
  if (!page) return 0;
  WORD index = page->tabHead;
  if (after) {
    const ViewObjectEntry* entry = EntryAt(after);
    index = entry ? entry->nextTab : WORD{0};
  }
  for (WORD steps = page->count; index && index != stop && steps; --steps) {
    const ViewObjectEntry* entry = EntryAt(index);
    if (!entry) return 0;
    if (GetEmbeddedLiveGrid(entry) && (!layout || entry->placement.layout == layout)) return index;
    index = entry->nextTab;
  }
  return 0;
}

// The first object the test takes walking the tab order back from the object (from the chain's end
// with 0) before the stop object (to the chain's head with 0): its index, 0 none.
template <typename Test>
WORD WalkBack(WORD before, WORD stop, Test takes) {
  ViewObjectTable* page = CurrentPage(CurrentViewRecord());
  if (!page) return 0;
  SHORT index = static_cast<SHORT>(page->tabTail);
  if (before) {
    const ViewObjectEntry* entry = EntryAt(before);
    index = entry ? entry->previousTab : SHORT{0};
  }
  for (WORD steps = page->count; index > 0 && index != stop && steps; --steps) {
    ViewObjectEntry* entry = EntryAt(static_cast<WORD>(index));
    if (!entry) return 0;
    if (takes(entry)) return static_cast<WORD>(index);
    index = entry->previousTab;
  }
  return 0;
}

// The first embedded grid met walking back from the object before the stop object, on the layout
// when one is given.
WORD GridBehind(WORD before, WORD stop, const BandLayout* layout) {
  return WalkBack(before, stop, [layout](const ViewObjectEntry* entry) {
    return GetEmbeddedLiveGrid(entry) && (!layout || entry->placement.layout == layout);
  });
}

// The field left behind (none after a wrap) is left and the keyboard goes to the grid: Tab makes
// its first cell (or the one after its current cell) current, Shift+Tab its last.
int EnterGridObject(ViewState* state, WORD index, WORD old, bool back) {
  Grid* grid = GetEmbeddedLiveGrid(EntryAt(index));
  LeaveFieldObject(EntryAt(old), state->currentRecord);
  if (grid->window) SetFocus(grid->window);
  if (back)
    EnterGridByShiftTab(grid);
  else
    EnterGridByTab(grid);
  return 1;
}

// Where a move along the tab order starts: the object left (0 none), the layout and the record point
// of its instance.
struct TabStart {
  WORD old;
  const BandLayout* layout;
  RecordPoint point;
};

// The index of the object on the current page that holds the grid, 0 none.
WORD GridObjectIndex(const Grid* grid) {
  const ViewObjectTable* page = CurrentPage(CurrentViewRecord());
  for (WORD i = 1; page && grid && i <= page->count; ++i)
    if (GetEmbeddedLiveGrid(&page->entries[i - 1]) == grid) return i;
  return 0;
}

}  // namespace

void SetGridTabRoutine(GridTabRoutine routine) {
  g_gridTab = routine;
}

void LeaveFieldObject(ViewObjectEntry* object, BYTE* record) {
  if (!object) return;
  const DWORD field = FieldOf(object);
  if (field && HasMacro(object, kMacroOnDataChange) && IsFieldDataLoaded(field, record))
    QueueMacro(object, kMacroOnDataChange, record);
  if (HasMacro(object, kMacroOnTabOutOf)) QueueMacro(object, kMacroOnTabOutOf, record);
}

WORD PrevInTabOrder(WORD beforeIndex, const BandLayout* layout) {
  return WalkBack(beforeIndex, 0, [layout](ViewObjectEntry* entry) { return IsTabCandidate(entry, layout); });
}

namespace {

int NextFieldFrom(ViewState* state, ViewRecord* view, const TabStart& start) {
  const WORD old = start.old;
  const BandLayout* oldLayout = start.layout;
  const BandLayout* filter = LayoutFilter(view);
  ViewObjectTable* page = CurrentPage(view);
  if (!page || !page->tabHead) return 1;
  WORD next = FindFirstEditableField(old, filter);
  // A panel's lines are walked first; from the record's own line Tab may come to a grid.
  if (!(old && oldLayout && oldLayout->parent)) {
    if (const WORD grid = GridBefore(old, next, filter)) return EnterGridObject(state, grid, old, false);
  }
  bool panelEnd = false;
  bool wrap = false;
  bool atEnd = false;
  if (!next) {
    if (old && oldLayout && oldLayout->parent)
      panelEnd = true;
    else
      atEnd = true;
  }
  for (;;) {
    if (atEnd) {
      atEnd = false;
      panelEnd = false;
      if (GetPendingNewSlice(GetViewRootTable(state))) {
        if (HWND pane = state->window ? GetViewPane(state->window) : nullptr)
          SendMessage(pane, WM_COMMAND, IDM_NEW_RECORD, 0);
        return 1;
      }
      LeaveFieldObject(EntryAt(old), state->currentRecord);
      if (!GoToNextRecord()) return 0;
      next = FindFirstEditableField(0, nullptr);
      wrap = true;
      if (const WORD grid = GridBefore(0, next, nullptr)) return EnterGridObject(state, grid, 0, false);
    }
    RecordHit hit{nullptr, oldLayout, start.point, 0, 0, 0, kPlacementRepeatedBody};
    // A step to another record moved the instance along with it.
    if (wrap && state->currentLayout == oldLayout) hit.point = state->currentPoint;
    const BandLayout* nextLayout = LayoutOf(next);
    if (next && !wrap && !filter && ((nextLayout && !nextLayout->parent) || next == page->tabHead)) {
      hit.layout = nextLayout;
      hit.point = nextLayout && nextLayout->parent ? PanelFirstLinePoint(state, view, nextLayout)
                                                   : MainInstancePoint(state, view);
    }
    if (panelEnd || (next && nextLayout != oldLayout)) {
      BYTE* line = CopyOfCurrent(state);
      if (!line) return 0;
      if (panelEnd || nextLayout == view->mainLayout) {
        const BandLayout* panel = oldLayout;
        const bool further = !wrap && panel && panel->parent && FetchLayoutRecord(line, panel) &&
                             HoldsRecord(line, panel->tableId);
        ViewObjectEntry* candidate = EntryAt(next);
        if (further && (!candidate || CanEditField(FieldOf(candidate), line, FALSE,
                                                   static_cast<DWORD>(SendObjectMessage(
                                                       candidate, kObjectReadOnly, 0, 0))))) {
          next = FindFirstEditableField(0, panel);
          RecordPoint point = state->currentPoint;
          point.instance = static_cast<WORD>(point.instance + 1);
          point.y += PanelLineHeight(panel);
          const int index = PanelIndexOf(view, panel);
          // The line below the panel's last shown one: the panel scrolls it into the last place.
          if ((panel->layoutFlags & kLayoutFixedLines) && point.instance >= panel->lineCount && index >= 0) {
            ScrollRepeatingPanel(index, SB_LINEDOWN, 0);
            point = state->currentPoint;
          }
          hit.layout = panel;
          hit.point = point;
          hit.record = line;
          if (!next) {
            FreeRecord(line);
            if (!wrap) LeaveFieldObject(EntryAt(old), state->currentRecord);
            return 1;
          }
          return EnterField(state, view, next, &hit, old, wrap);
        }
        FreeRecord(line);
        if (panelEnd) {
          atEnd = true;
          continue;
        }
        hit.layout = view->mainLayout;
        hit.point = MainInstancePoint(state, view);
      } else {
        ReadFirstLine(line, state, view, nextLayout);
        hit.layout = nextLayout;
        hit.point = PanelFirstLinePoint(state, view, nextLayout);
        hit.record = line;
      }
    }
    if (next) return EnterField(state, view, next, &hit, old, wrap);
    FreeRecordHit(&hit);
    if (!wrap) LeaveFieldObject(EntryAt(old), state->currentRecord);
    return 1;
  }
}

int PreviousFieldFrom(ViewState* state, ViewRecord* view, const TabStart& start) {
  const WORD old = start.old;
  const BandLayout* oldLayout = start.layout;
  const BandLayout* filter = LayoutFilter(view);
  ViewObjectTable* page = CurrentPage(view);
  WORD prev = PrevInTabOrder(old, filter);
  // From the record's own line Shift+Tab may come to a grid.
  if (!(oldLayout && oldLayout->parent)) {
    if (const WORD grid = GridBehind(old, prev, filter)) return EnterGridObject(state, grid, old, true);
  }
  bool wrap = false;
  if (!prev && page && page->tabHead) {
    LeaveFieldObject(EntryAt(old), state->currentRecord);
    if (!GoToPreviousRecord()) return 0;
    prev = PrevInTabOrder(0, nullptr);
    wrap = true;
    if (const WORD grid = GridBehind(0, prev, nullptr)) return EnterGridObject(state, grid, 0, true);
  }
  RecordHit hit{nullptr, oldLayout, start.point, 0, 0, 0, kPlacementRepeatedBody};
  if (wrap && state->currentLayout == oldLayout) hit.point = state->currentPoint;
  const BandLayout* prevLayout = LayoutOf(prev);
  if (prev && prevLayout != oldLayout) {
    hit.record = CopyOfCurrent(state);
    if (!hit.record) return 0;
    hit.layout = prevLayout;
    if (!prevLayout || prevLayout == view->mainLayout || !prevLayout->parent) {
      hit.point = MainInstancePoint(state, view);
    } else {
      ReadFirstLine(hit.record, state, view, prevLayout);
      hit.point = PanelFirstLinePoint(state, view, prevLayout);
    }
  }
  if (prev) return EnterField(state, view, prev, &hit, old, wrap);
  FreeRecordHit(&hit);
  if (!wrap) LeaveFieldObject(EntryAt(old), state->currentRecord);
  return 1;
}

}  // namespace

namespace {

int MoveAlongTabOrder(bool back) {
  ViewState* state = GetCurrentViewState();
  ViewRecord* view = CurrentViewRecord();
  if (!state || !view) return 0;
  if (IsGridView(view)) return GridTab(state, back ? TRUE : FALSE);
  const FieldEditContext context = GetFieldEditContext(state);
  const WORD old = context.editedObject;
  // Without a running edit the move starts from the record's own line: the layout of an edit that
  // ended earlier may be a panel line of a record no longer shown.
  const TabStart start{old, old ? context.layout : view->mainLayout, context.point};
  if (!EndFieldEdit(state, FALSE)) return 0;
  // Shift+Tab with no field being edited goes nowhere.
  if (back) return old ? PreviousFieldFrom(state, view, start) : 0;
  return NextFieldFrom(state, view, start);
}

}  // namespace

int MoveToNextField() {
  return MoveAlongTabOrder(false);
}

int MoveToPreviousField() {
  return MoveAlongTabOrder(true);
}

int LeaveGridByTab(Grid* grid, BOOL back) {
  ViewState* state = GetCurrentViewState();
  ViewRecord* view = CurrentViewRecord();
  const WORD index = GridObjectIndex(grid);
  if (!state || !view || !index || IsGridView(view)) return 0;
  // The row is committed as leaving its cell for another row commits it; a refusal keeps the cell.
  if (!CommitGridRecord(0, 0, grid)) return 1;
  if (HWND pane = state->window ? GetViewPane(state->window) : nullptr) SetFocus(pane);
  const TabStart start{index, EntryAt(index)->placement.layout, MainInstancePoint(state, view)};
  return back ? PreviousFieldFrom(state, view, start) : NextFieldFrom(state, view, start);
}
