// The selection is the selected words of the shown page's entries plus the view record's count; the
// count is only ever changed together with a word, so that it stays the number of nonzero words.
// Drawing handles and inversions goes through CallObjectInViewDC and PaintViewArea, which reach every
// record instance shown while the design shows data and call the object once on the view DC in the
// plain design.
#include "winmgr/views/designselection.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/records/viewstate.h"
#include "gdi.h"
#include "kernel.h"
#include "winmgr/objects/objectkinds.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/designpage.h"
#include "winmgr/views/designstate.h"
#include "winmgr/views/dragfeedback.h"
#include "winmgr/views/fieldeditors.h"
#include "winmgr/views/fieldedits.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/viewpaint.h"
#include "winmgr/views/viewunits.h"

namespace {

// The kinds of the tools that make no object of the kinds table: the grid's and the last tool's.
constexpr WORD kObjectKindGridTool = 4;
// DesignMouseDown in the press code treats this kind as a drawing tool, and PressWithDrawingTool
// turns it into a button group with the radio bits set unless the press carries a dropped field.
constexpr WORD kObjectKindLastTool = 19;

// The object messages' flags this code sends: an edit frame redrawn, in-place editing asked for.
constexpr DWORD kEditFrameRedraw = 128;
constexpr DWORD kEditBegin = 9;
// The find-mode command an edit started in find mode sends its view window.
constexpr UINT kFindEditStarted = IDM_ZOOM_OUT;
// The notifications of an object's child window.
constexpr WORD kNotifyPageLeft = 1792;
constexpr WORD kNotifyPageUp = 1793;
constexpr WORD kNotifyPageRight = 1794;
constexpr WORD kNotifyPageDown = 1795;
constexpr WORD kNotifyIdentifier = 1798;
constexpr WORD kNotifyProperties = 1800;
constexpr WORD kNotifyMoved = 1801;
constexpr WORD kNotifySized = 1808;
// The group kinds: made by Group, and the one whose members form a sub-chain.
constexpr WORD kGroupOptionBits = 0x0006;

// While this is null, CurrentToolCommand answers DesignTool, the word that SelectDesignTool
// stores.
CurrentToolSource g_toolSource = nullptr;
// Sixteen bytes hold the longest text written here: two words in hex make at most eight digits
// plus the terminator.
char g_identifier[16] = {};

// Worksheets and crosstabs have no object selection, so ToggleObjectSelection and
// DeselectAllObjects leave them untouched, count and words included.
bool SelectsNothing(const ViewRecord* view) {
  const WORD kind = view ? ViewKindOf(view->kindFlags) : 0;
  return kind == kViewWorksheet || kind == kViewCrosstab;
}

bool InColumnArrangement() {
  const ViewState* state = GetCurrentViewState();
  return state && (state->displayFlags & kViewColumnArrangement);
}

// The plain design calls objects once on the view DC; with data shown every instance is reached.
bool DrawsDirectly() {
  const ViewState* state = GetCurrentViewState();
  return state && (state->displayFlags & kViewNoDataInDesign);
}

// The panel origin is selected before the object is asked, because the object answers against the
// origin then in force. The rectangle starts zeroed, so an object that fills nothing in gives an
// empty one.
LongRect BoundsOf(ViewObjectEntry* entry, DWORD flags) {
  SelectObjectPanelOrigin(&entry->placement);
  LongRect r{};
  SendObjectMessage(entry, kObjectBounds, flags, reinterpret_cast<LPARAM>(&r));
  return r;
}

void Widen(LongRect* into, const LongRect& r) {
  into->left = std::min(into->left, r.left);
  into->top = std::min(into->top, r.top);
  into->right = std::max(into->right, r.right);
  into->bottom = std::max(into->bottom, r.bottom);
}

// The handles of one object drawn or removed across the instances it shows in.
void ToggleHandlesOf(ViewObjectEntry* entry) {
  SelectObjectPanelOrigin(&entry->placement);
  CallObjectInViewDC(entry, kObjectSelectionHandles, 0, 0);
}

// The count moves only when the word goes between zero and nonzero. Setting 1 on an entry that
// already holds 1 leaves a count of 3 at 3, while setting 0 takes it to 2. The count is a WORD, so
// it is held at zero instead of wrapping round. No handles are drawn here; that is the caller's
// part.
void SetSelected(ViewObjectEntry* entry, BYTE value, ViewRecord* view) {
  if ((entry->selected != 0) == (value != 0)) {
    entry->selected = value;
    return;
  }
  entry->selected = value;
  if (value)
    ++view->selectionCount;
  else if (view->selectionCount > 0)
    --view->selectionCount;
}

// InvertObjectArea's collecting walk: the area's place in every record instance drawn.
struct AreaCollection {
  LONG top;  // the area's top and bottom against its own record line (view units)
  LONG bottom;
  RECT collected;
  // False until the first instance is met, so that the zeroed rectangle is replaced by that
  // instance instead of being widened from 0.
  bool met;
};
// The walk hands its callback no caller data, so CollectArea passes its collection through this
// pointer, which is set for the length of one walk.
AreaCollection* g_collection = nullptr;

// Places the area in one drawn record line and widens the collected top and bottom by it. With
// offsets of 200 and 400, an instance whose line starts at 1100 contributes 1300 to 1500, scaled
// to DC units. Panels of other kinds are passed over, and every path returns 1.
int CollectAreaCallback(WORD, WalkContext* context) {
  if (!g_collection || !context || context->panelKind != kPlacementRepeatedBody) return 1;
  const ViewPoint origin = RecordPointToView(context->point);
  const LONG lineTop = origin.y + context->panelRect.top;
  // Left and right are zero because only the vertical extent is taken from this rectangle;
  // CollectArea has already set the horizontal one.
  const RECT dc =
      ScaleViewRectToDc(LongRect{0, lineTop + g_collection->top, 0, lineTop + g_collection->bottom});
  if (!g_collection->met) {
    g_collection->collected.top = dc.top;
    g_collection->collected.bottom = dc.bottom;
    g_collection->met = true;
  } else {
    g_collection->collected.top = std::min(g_collection->collected.top, dc.top);
    g_collection->collected.bottom = std::max(g_collection->collected.bottom, dc.bottom);
  }
  return 1;
}

// The client rectangle is two corner points in memory, so one DPtoLP call over two points converts
// all of it. Without a view window the result is an empty rectangle.
RECT ClientDcRect() {
  RECT client{};
  if (!CurrentViewWindow) return client;
  GetClientRect(CurrentViewWindow, &client);
  if (CurrentViewDC) DPtoLP(CurrentViewDC, reinterpret_cast<POINT*>(&client), 2);
  return client;
}

// Inverting the same pixels twice restores them, and the column selection relies on this both to
// mark an area and to unmark it. An empty or reversed rectangle draws nothing.
void InvertDcRect(const RECT& r) {
  HDC dc = DrawingDC ? DrawingDC : CurrentViewDC;
  if (dc && r.right > r.left && r.bottom > r.top) InvertRect(dc, &r);
}

// The area spread over the instances: its left and right as given, its top and bottom collected.
bool CollectArea(const LongRect& area, RECT* out) {
  const ViewRecord* view = CurrentViewRecord();
  if (!view || !view->mainLayout) return false;
  const LongRect line = GetPlacementPanelRect(PanelPlacement{kPlacementRepeatedBody, view->mainLayout});
  const RECT dc = ScaleViewRectToDc(SpreadRectToColumns(area));
  // The area is kept as offsets from the main record line so that it can be placed again in each
  // instance: an area from 300 to 500 in a line starting at 100 is stored as 200 and 400.
  AreaCollection collection{area.top - line.top, area.bottom - line.top, RECT{dc.left, 0, dc.right, 0},
                            false};
  // The previous pointer is put back after the walk, so a collection started inside another one
  // leaves the outer one's target in place.
  AreaCollection* saved = g_collection;
  g_collection = &collection;
  // The plain design shows the objects once, so the area's own top and bottom stand in for the
  // walk.
  if (DrawsDirectly()) {
    const RECT once = ScaleViewRectToDc(area);
    collection.collected.top = once.top;
    collection.collected.bottom = once.bottom;
    collection.met = true;
  } else {
    PaintViewArea(ClientDcRect(), &CollectAreaCallback, kWalkPanelLevel | kWalkSpreadColumns, FALSE);
  }
  g_collection = saved;
  *out = collection.collected;
  // A top and bottom that are both zero count as nothing found, like a walk that met no record
  // line.
  return collection.met && (out->top != 0 || out->bottom != 0);
}

}  // namespace

// Returns 1 when the object ends up selected and 0 when it was deselected or cannot be selected;
// PressOnObject starts no drag on 0. A negative how is a plain toggle that keeps the other
// objects, as is a how with an extend bit; a how of 0 replaces the selection.
WORD ToggleObjectSelection(WORD index, SHORT how) {
  const FreshViewDC fresh;
  ViewRecord* view = CurrentViewRecord();
  ViewObjectEntry* entry = ShownDesignEntry(index);
  if (!view || !entry || SelectsNothing(view)) return 0;
  if (InColumnArrangement() && entry->placement.kind == kPlacementRepeatedBody)
    return SelectColumnObjects(index, how);
  bool select = entry->selected == 0;
  if (how >= 0 && (how & kSelectExtendMask) == 0) {
    // The sole selected object stays as it is, which spares removing its handles and drawing them
    // again.
    if (view->selectionCount == 1 && entry->selected) return 1;
    DeselectAllObjects();
    // The old state no longer counts once everything is deselected. With A and B selected, a plain
    // press on A first computes select as false; without this line A would end up unselected too.
    select = true;
  }
  SetSelected(entry, select ? 1 : 0, view);
  ToggleHandlesOf(entry);
  return select ? 1 : 0;
}

// Ends any edit, then empties the selection and drops the panel highlight. Because the highlight
// goes too, code that wants a panel highlighted, such as PressWithSelectionTool, calls
// HighlightDropPanel after this and not before.
void DeselectAllObjects() {
  ViewRecord* view = CurrentViewRecord();
  if (!view || SelectsNothing(view)) return;
  DeactivateCurrentObject();
  ViewObjectTable* page = ShownDesignPage();
  if (page && page->entries) {
    // The handles have to be removed while the words and the count are still set:
    // DrawSelectionHandles visits selected entries and returns early on a count of zero.
    if (view->selectionCount != 0) DrawSelectionHandles(FALSE);
    WalkDrawingChain(page, false, [](WORD, ViewObjectEntry* entry) {
      entry->selected = 0;
      return true;
    });
    // Words left set outside the chain of a damaged page are cleared too: the count must fit them.
    for (WORD i = 0; i < page->count; ++i) page->entries[i].selected = 0;
  }
  // The words above were cleared directly and not through SetSelected, so the count is brought to
  // match them here.
  view->selectionCount = 0;
  HighlightDropPanel(0, FALSE);
}

// The same call draws and removes, since the handles are toggled; it must therefore run once per
// change. With direct set each selected object gets the message itself, otherwise it goes through
// CallObjectInViewDC to the instances shown. The frame of an object being edited is redrawn even
// when nothing is selected.
void DrawSelectionHandles(BOOL direct) {
  const FreshViewDC fresh;
  ViewRecord* view = CurrentViewRecord();
  ViewState* state = GetCurrentViewState();
  ViewObjectTable* page = ShownDesignPage();
  if (!view || !state || !page || !page->entries) return;
  if (ViewObjectEntry* edited = ShownDesignEntry(state->currentObject)) {
    SelectObjectPanelOrigin(&edited->placement);
    FieldEditContext context = GetFieldEditContext(state);
    SendObjectMessage(edited, kObjectEndEditing, kEditFrameRedraw, reinterpret_cast<LPARAM>(&context));
  }
  if (view->selectionCount == 0) return;
  WalkDrawingChain(page, false, [direct](WORD, ViewObjectEntry* entry) {
    if (!entry->selected) return true;
    SelectObjectPanelOrigin(&entry->placement);
    if (direct)
      SendObjectMessage(entry, kObjectSelectionHandles, 0, 0);
    else
      CallObjectInViewDC(entry, kObjectSelectionHandles, 0, 0);
    return true;
  });
}

// Returns how many objects were counted. On 0 the out rectangle is left as the caller had it, so
// the return value has to be checked or the rectangle initialised first; the summed sizes are
// zeroed in either case.
WORD GetSelectedObjectsBounds(LongRect* out, LongSize* sizes, WORD flags) {
  LongSize scratch{};
  LongSize* summed = sizes ? sizes : &scratch;
  *summed = LongSize{};
  ViewRecord* view = CurrentViewRecord();
  ViewObjectTable* page = ShownDesignPage();
  if (!view || !page || !page->entries) return 0;
  const bool all = (flags & kBoundsAllObjects) != 0;
  if (view->selectionCount == 0 && !all) return 0;
  const bool bodyOnly = (flags & kBoundsRecordBody) != 0;
  const DWORD messageFlags = flags & kBoundsMessageFlags;
  const ViewState* state = GetCurrentViewState();
  // While a drag runs over a design that shows data, record body and repeating panel objects are
  // measured against the panel under the drag, as band objects are.
  const bool dragging =
      DragInProgress != 0 && state && (state->modeWord & kViewModeDesign) && !DrawsDirectly();
  WORD counted = 0;
  LongRect united{};
  WalkDrawingChain(page, true, [&](WORD, ViewObjectEntry* entry) {
    if (!all && !entry->selected) return true;
    if (bodyOnly && entry->placement.kind != kPlacementRepeatedBody) return true;
    LongRect r = BoundsOf(entry, messageFlags);
    // The sizes are added object by object and are not the size of the union: objects spanning 0
    // to 100 and 50 to 150 give a cx of 200, while the united rectangle is 150 wide.
    summed->cx += r.right - r.left;
    summed->cy += r.bottom - r.top;
    const WORD kind = entry->placement.kind;
    if (IsBandId(kind) ||
        (dragging && (kind == kPlacementRepeatedBody || kind == kPlacementRepeatingPanel))) {
      // Against the panel the drag is over rather than the object's own.
      const LongRect own = GetPlacementPanelRect(PanelPlacement{kind, entry->placement.layout});
      // The shift asked for is the drag panel's origin less the object's own panel corner, so an
      // own left of 100 and a drag origin of 400 ask for 300. With no drag the origin is 0,0 and
      // the shift is minus the panel's corner.
      const ViewPoint drag = DragInProgress ? DragPanelOrigin : ViewPoint{0, 0};
      ConstrainObjectMove(&r, drag.x - own.left, drag.y - own.top, nullptr);
    }
    // The first rectangle is copied, because widening the zeroed one would pull the point 0,0 into
    // every result.
    if (counted++ == 0)
      united = r;
    else
      Widen(&united, r);
    return true;
  });
  if (counted) *out = united;
  return counted;
}

// Works in two ways. Without a limit it inverts the area in the record lines shown and returns
// null even on success. With a limit it draws nothing and returns the area when the limit lies
// between its top and bottom, both ends included. Index 0 stands for the selected record body
// objects together.
const RECT* InvertObjectArea(WORD index, const SHORT* limit) {
  const FreshViewDC fresh;
  // The answer points at this one static rectangle, so a caller must use or copy it before the
  // next call that finds an area.
  static RECT answered{};
  LongRect area{};
  if (index == 0) {
    if (GetSelectedObjectsBounds(&area, nullptr, kBoundsRecordBody) == 0) return nullptr;
  } else {
    ViewObjectEntry* entry = ShownDesignEntry(index);
    if (!entry || entry->placement.kind != kPlacementRepeatedBody) return nullptr;
    area = BoundsOf(entry, 0);
  }
  RECT collected{};
  if (!CollectArea(area, &collected)) return nullptr;
  if (!limit) {
    InvertDcRect(collected);
    return nullptr;
  }
  if (*limit < collected.top || *limit > collected.bottom) return nullptr;
  answered = collected;
  return &answered;
}

// Lets code outside this file change a selected word together with the count; it draws no handles.
void SetSelectedWord(ViewObjectEntry* entry, BYTE value) {
  if (ViewRecord* view = CurrentViewRecord(); view && entry) SetSelected(entry, value, view);
}

// Selects whole columns and marks them by inverting their area instead of drawing handles. A plain
// press selects the objects within the clicked one's width; an extending press keeps the old left
// edge and moves the right edge to the clicked object's. A negative how selects the one object and
// inverts nothing.
WORD SelectColumnObjects(WORD index, SHORT how) {
  const FreshViewDC fresh;
  ViewRecord* view = CurrentViewRecord();
  ViewObjectEntry* clicked = ShownDesignEntry(index);
  if (!view || !clicked) return 0;
  if (how < 0) {
    DeselectAllObjects();
    SetSelected(clicked, 1, view);
    return 1;
  }
  const bool extend = (how & kSelectExtendMask) != 0;
  if (!extend && view->selectionCount == 1 && clicked->selected) return 1;
  LongRect old{};
  const WORD oldCount = GetSelectedObjectsBounds(&old, nullptr, kBoundsRecordBody);
  const PanelPlacement placement{clicked->placement.kind, clicked->placement.layout};
  // The list is built before the selection is changed, so a failed allocation returns 0 with the
  // old selection intact.
  HGLOBAL handle = BuildColumnList(&placement, FALSE);
  if (!handle) return 0;
  const LongRect r = BoundsOf(clicked, 0);
  HighlightDropPanel(0, FALSE);
  // The inverted columns go with the old selection when it is replaced.
  if (!extend) {
    // This must come before the deselection, since index 0 takes its area from the objects still
    // selected.
    if (oldCount && !DrawsDirectly()) InvertObjectArea(0, nullptr);
    DeselectAllObjects();
  }
  LONG spanLeft = r.left;
  const LONG spanRight = r.right;
  bool grew = false;
  bool cut = false;
  if (extend && oldCount) {
    if (r.right == old.right) {
      GlobalFree(handle);
      return 1;
    }
    // From an old span of 100 to 300, a press on a column from 300 to 400 grows it to 100 to 400,
    // and one on a column from 100 to 200 cuts it to 100 to 200. An equal right edge has already
    // returned, so the span either grows or is cut.
    spanLeft = old.left;
    grew = r.right > old.right;
    cut = !grew;
    if (cut) {
      // The part of the old area right of the new span is inverted back now.
      const LongRect right{spanRight, old.top, old.right, old.bottom};
      RECT area{};
      if (CollectArea(right, &area)) InvertDcRect(area);
    }
  }
  auto* list = static_cast<BYTE*>(GlobalLock(handle));
  const WORD count = list ? ColumnListCount(list) : 0;
  for (WORD i = 0; i < count; ++i) {
    const ColumnListEntry e = ColumnListAt(list, i);
    ViewObjectEntry* entry = ShownDesignEntry(e.index);
    if (!entry || entry->placement.kind != kPlacementRepeatedBody) continue;
    // An object must lie wholly inside the span to be selected. Those outside have their words
    // cleared in the same pass, which is how a cut drops columns.
    const bool inside = e.rect.left >= spanLeft && e.rect.right <= spanRight;
    SetSelected(entry, inside ? 1 : 0, view);
  }
  if (list) GlobalUnlock(handle);
  GlobalFree(handle);
  if (grew) {
    // Only the added strip is inverted, 300 to 400 in the growing case; inverting the whole span
    // would turn the already marked part back to normal.
    const LongRect added{old.right, old.top, spanRight, old.bottom};
    RECT area{};
    if (CollectArea(added, &area)) InvertDcRect(area);
  } else if (!cut || !oldCount) {
    LongRect bounds{};
    if (DrawsDirectly()) {
      if (GetSelectedObjectsBounds(&bounds, nullptr, kBoundsRecordBody))
        InvertDcRect(ScaleViewRectToDc(bounds));
    } else {
      InvertObjectArea(0, nullptr);
    }
  }
  return 1;
}

// Returns a movable global block that the caller frees with GlobalFree: a WORD count followed by
// the entries ordered by their left edge. Null means no memory, a placement that is neither page
// header nor record body, or no column arrangement without force.
HGLOBAL BuildColumnList(const PanelPlacement* placement, BOOL force) {
  ViewRecord* view = CurrentViewRecord();
  ViewObjectTable* page = ShownDesignPage();
  if (!view || !page || !page->entries || (!InColumnArrangement() && !force)) return nullptr;
  const PanelPlacement group =
      placement ? *placement : PanelPlacement{kPlacementRepeatedBody, view->mainLayout};
  if (group.kind != kPlacementPageHeader && group.kind != kPlacementRepeatedBody) return nullptr;
  // There is room for every entry of the page plus one, so the shifting during insertion stays
  // inside the block.
  const size_t room = sizeof(WORD) + sizeof(ColumnListEntry) * (size_t{page->count} + 1);
  HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, room);
  if (!handle) return nullptr;
  auto* list = static_cast<BYTE*>(GlobalLock(handle));
  if (!list) {
    GlobalFree(handle);
    return nullptr;
  }
  // Objects' own panel origins while the list is made, whatever drag is under way.
  const WORD dragging = DragInProgress;
  DragInProgress = 0;
  const auto isColumnKind = [](WORD kind) {
    return kind == kPlacementPageHeader || kind == kPlacementRepeatedBody;
  };
  WORD count = 0;
  // The entries start right after a two-byte count and may be unaligned, so they are read and
  // written with memcpy and not through this pointer's members.
  auto* entries = reinterpret_cast<ColumnListEntry*>(list + sizeof(WORD));
  WalkDrawingChain(page, true, [&](WORD i, ViewObjectEntry* entry) {
    // Page header and record body objects are gathered together whatever their layout, so the list
    // holds both; SelectColumnObjects passes over the header ones.
    const bool matches = (isColumnKind(group.kind) && isColumnKind(entry->placement.kind)) ||
                         (entry->placement.layout == group.layout && entry->placement.layout &&
                          entry->placement.kind == group.kind);
    if (!matches) return true;
    const ColumnListEntry e{i, BoundsOf(entry, 0)};
    // Insertion from the end keeps the list sorted. With lefts 10 and 30 stored, a left of 20
    // passes 30, stops at 10 and goes into slot 1 while 30 moves to slot 2. Equal lefts keep the
    // order of the walk.
    WORD at = count;
    while (at > 0) {
      ColumnListEntry before{};
      std::memcpy(&before, &entries[at - 1], sizeof before);
      if (before.rect.left <= e.rect.left) break;
      --at;
    }
    std::memmove(&entries[at + 1], &entries[at], sizeof(ColumnListEntry) * (count - at));
    std::memcpy(&entries[at], &e, sizeof e);
    ++count;
    return true;
  });
  // The drag state was cleared just for the measuring; leaving it at zero would make later bounds
  // ignore the drag under way.
  DragInProgress = dragging;
  std::memcpy(list, &count, sizeof count);
  GlobalUnlock(handle);
  return handle;
}

WORD ColumnListCount(const BYTE* list) {
  WORD count = 0;
  if (list) std::memcpy(&count, list, sizeof count);
  return count;
}

// Returns a copy, which stays valid after the block is unlocked. The index is not checked here, so
// it has to be below ColumnListCount.
ColumnListEntry ColumnListAt(const BYTE* list, WORD i) {
  ColumnListEntry e{};
  std::memcpy(&e, list + sizeof(WORD) + sizeof(ColumnListEntry) * i, sizeof e);
  return e;
}

// Returns 1 once the object is in editing and 0 when it has no handler or refuses. The deselection
// comes first because it also ends the edit of the previous object, and it must not touch the one
// set here.
WORD BeginObjectEdit(WORD index) {
  ViewState* state = GetCurrentViewState();
  ViewObjectEntry* entry = ShownDesignEntry(index);
  if (!state || !entry) return 0;
  DeselectAllObjects();
  state->currentObject = index;
  SelectObjectPanelOrigin(&entry->placement);
  FieldEditContext context = GetFieldEditContext(state);
  const LPARAM edit = reinterpret_cast<LPARAM>(&context);
  if (!entry->handler || SendObjectMessage(entry, kObjectEndEditing, kEditBegin, edit) == 0) {
    // A refused edit must not leave a current object behind, since DrawSelectionHandles and the
    // press code take a nonzero index as an open edit.
    state->currentObject = 0;
    return 0;
  }
  if (IsFindMode(state) && state->window) SendMessage(state->window, WM_COMMAND, kFindEditStarted, 0);
  SendObjectMessage(entry, kObjectTakeFocus, 0, edit);
  SendObjectMessage(entry, kObjectEndEditing, kEditFrameRedraw, edit);
  // Posted and not sent, so the frame handles it after this call has returned to the message loop.
  if (MainFrameWindow) PostMessage(MainFrameWindow, WM_COMMAND, IDM_STYLE_PROPERTIES, 1);
  return 1;
}

// Makes a button group around the selected objects and leaves it as the sole selection. Returns
// its index, or 0 when nothing is selected or the group cannot be added.
WORD MakeGroupObject(WORD bits) {
  ViewRecord* view = CurrentViewRecord();
  if (!view) return 0;
  ViewObjectEntry record{};
  InitViewObject(&record);
  SetObjectHandler(kObjectKindButtonGroup, &record);
  LongRect bounds{};
  if (!record.handler || GetSelectedObjectsBounds(&bounds, nullptr, 0) == 0) return 0;
  PanelPlacement panel{};
  // The panel under the top left corner of the united bounds becomes the group's panel, even if
  // the selection reaches into others.
  FindPanelForRect(bounds.left, bounds.top, &panel);
  ObjectPlacement placement{panel.kind, 0, panel.layout};
  SelectObjectPanelOrigin(&placement);
  SendObjectMessage(&record, kObjectCreate, 1, reinterpret_cast<LPARAM>(&bounds));
  // Bits outside the mask are dropped: 0x000F adds 0x0006. They are the same bits a drawn radio
  // button group receives.
  record.flagWord = static_cast<WORD>(record.flagWord | (bits & kGroupOptionBits));
  // The bounds had to be taken before this, as they come from the selection it clears.
  DeselectAllObjects();
  const WORD index = LOWORD(AddViewObject(record, kAddOutsideTabOrder, placement));
  if (index == 0) {
    // The record never reached the page's table, so it is destroyed here.
    SendObjectMessage(&record, kObjectDestroy, 0, 0);
    return 0;
  }
  ToggleObjectSelection(index, 0);
  if (ViewObjectEntry* made = ShownDesignEntry(index)) SendObjectMessage(made, kObjectRelayoutMembers, 0, 0);
  return index;
}

// Swaps the object with its successor in the drawing chain. In a chain 3, 1, 2 moving 3 gives 1,
// 3, 2, and the head becomes 1. The last object has no successor, so the answer is 0 and nothing
// changes.
WORD SendObjectBackward(WORD index) {
  ViewObjectTable* page = ShownDesignPage();
  ViewObjectEntry* a = ShownDesignEntry(index);
  if (!page || !a || a->next == 0) return 0;
  const WORD bIndex = a->next;
  ViewObjectEntry* b = ShownDesignEntry(bIndex);
  if (!b) return 0;
  // Both outer neighbours are read before any link is written, because the writes below overwrite
  // the links they come from.
  const WORD front = a->previous;
  const WORD back = b->next;
  // front <-> a <-> b <-> back becomes front <-> b <-> a <-> back.
  if (ViewObjectEntry* f = ShownDesignEntry(front))
    f->next = bIndex;
  else
    page->drawHead = bIndex;
  if (ViewObjectEntry* k = ShownDesignEntry(back))
    k->previous = index;
  else
    page->drawTail = index;
  b->previous = front;
  b->next = index;
  a->previous = bIndex;
  a->next = back;
  return 1;
}

// Moves the entry to a place in the tab order, counting from 1. Only record body objects honour
// the position; others go to the end, as does a position past the last entry.
void InsertIntoTabOrder(WORD index, WORD position) {
  ViewObjectTable* page = ShownDesignPage();
  ViewObjectEntry* entry = ShownDesignEntry(index);
  if (!page || !entry) return;
  // Out of the chain first.
  if (entry->previousTab >= 0 || page->tabHead == index) {
    const auto before = static_cast<WORD>(entry->previousTab > 0 ? entry->previousTab : 0);
    // A missing neighbour means the entry was at that end of the chain, so the page's head or tail
    // moves instead.
    if (ViewObjectEntry* b = ShownDesignEntry(before))
      b->nextTab = entry->nextTab;
    else if (page->tabHead == index)
      page->tabHead = entry->nextTab;
    if (ViewObjectEntry* a = ShownDesignEntry(entry->nextTab))
      a->previousTab = static_cast<SHORT>(before);
    else if (page->tabTail == index)
      page->tabTail = before;
  }
  entry->previousTab = 0;
  entry->nextTab = 0;
  if (page->tabHead == 0) {
    page->tabHead = index;
    page->tabTail = index;
    return;
  }
  WORD at = page->tabHead;
  if (entry->placement.kind == kPlacementRepeatedBody) {
    // In a chain 5, 7, 9 position 2 stops at 7 and the entry goes in before it, giving 5, new, 7,
    // 9. Position 4 runs off the end, at becomes 0 and the entry is appended. Positions 0 and 1
    // both mean the head.
    for (WORD passed = 1; at != 0 && passed < position; ++passed) {
      const ViewObjectEntry* e = ShownDesignEntry(at);
      at = e ? e->nextTab : 0;
    }
  } else {
    at = 0;
  }
  if (at == 0) {
    if (ViewObjectEntry* tail = ShownDesignEntry(page->tabTail)) tail->nextTab = index;
    entry->previousTab = static_cast<SHORT>(page->tabTail);
    page->tabTail = index;
    return;
  }
  ViewObjectEntry* next = ShownDesignEntry(at);
  const auto before = static_cast<WORD>(next->previousTab > 0 ? next->previousTab : 0);
  entry->previousTab = static_cast<SHORT>(before);
  entry->nextTab = at;
  next->previousTab = static_cast<SHORT>(index);
  if (ViewObjectEntry* b = ShownDesignEntry(before))
    b->nextTab = index;
  else
    page->tabHead = index;
}

WORD BindObjectReference(ViewObjectEntry* object, ObjectReference* reference) {
  const WORD index = FindObjectIndex(object);
  if (reference) *reference = ObjectReference{object, index};
  return index;
}

// Answers the current panel if there is one, then the main layout's record line if the panel table
// has it, and as a last resort a band placement of the main layout. With no view it is the page
// body.
void GetCurrentPlacement(PanelPlacement* out) {
  if (!out) return;
  ViewRecord* view = CurrentViewRecord();
  if (!view) {
    *out = PanelPlacement{kPlacementBody, nullptr};
    return;
  }
  // The current panel counts from 1 with 0 for none, so panel 3 reads entry 2. A number beyond the
  // table falls through to the defaults.
  if (view->currentPanel >= 1 && view->currentPanel <= view->panelCount && view->panelTable) {
    const PanelEntry& p = view->panelTable[view->currentPanel - 1];
    *out = PanelPlacement{p.kind, p.layout};
    return;
  }
  for (WORD i = 0; view->panelTable && i < view->panelCount; ++i)
    if (view->panelTable[i].kind == kPlacementRepeatedBody &&
        view->panelTable[i].layout == view->mainLayout) {
      *out = PanelPlacement{kPlacementRepeatedBody, view->mainLayout};
      return;
    }
  *out = PanelPlacement{kBandIdBit, view->mainLayout};
}

// Returns the source it replaces, so a caller can put that one back later.
CurrentToolSource SetCurrentToolSource(CurrentToolSource source) {
  const CurrentToolSource previous = g_toolSource;
  g_toolSource = source;
  return previous;
}

WORD CurrentToolCommand() {
  return g_toolSource ? g_toolSource() : DesignTool;
}

// Turns a tool command, or the current tool when the command part is 0, into the kind a press acts
// on. DesignMouseDown passes just the dropped field bit and so gets the current tool. Grid mode
// overrides everything with kind 4, which the press code handles as the selection tool.
WORD GetToolObjectKind(WORD tool) {
  const ViewState* state = GetCurrentViewState();
  if (state && (state->modeWord & kViewModeGrid)) return kObjectKindGridTool;
  const bool dropped = (tool & kToolForDroppedField) != 0;
  WORD id = static_cast<WORD>(tool & ~kToolForDroppedField);
  if (id == 0) id = CurrentToolCommand();
  // Each tool's first-picture command; its second picture's is IDM_TOOL_SECOND_PICTURE higher.
  struct Row {
    WORD kind;
    WORD ids[2];
  };
  static constexpr Row kRows[] = {
      {kObjectKindGridTool, {IDM_TOOL_ARROW, 0}},
      {kObjectKindText, {IDM_TOOL_TEXT, IDM_TOOL_TEXT_ALT}},
      {kObjectKindRectangle, {IDM_TOOL_RECTANGLE, 0}},
      {kObjectKindEllipse, {IDM_TOOL_ELLIPSE, 0}},
      {kObjectKindRoundRect, {IDM_TOOL_ROUNDED_RECTANGLE, 0}},
      {kObjectKindLine, {IDM_TOOL_LINE, 0}},
      {kObjectKindField, {IDM_TOOL_FIELD, IDM_TOOL_FIELD_ALT}},
      {kObjectKindCheckBox, {IDM_TOOL_CHECK_BOX, IDM_TOOL_CHECK_BOX_ALT}},
      {kObjectKindMacroButton, {IDM_TOOL_MACRO_BUTTON, 0}},
      {kObjectKindPictureField, {IDM_TOOL_PICTURE_FIELD, IDM_TOOL_PICTURE_FIELD_ALT}},
      {kObjectKindChart, {IDM_DRAW_CHART, 0}},
      {kObjectKindLastTool, {IDM_TOOL_LAST_KIND, 0}},
  };
  // The arrow has no second picture.
  const WORD first = id > IDM_TOOL_LAST_KIND && id != IDM_TOOL_ARROW + IDM_TOOL_SECOND_PICTURE
                         ? static_cast<WORD>(id - IDM_TOOL_SECOND_PICTURE)
                         : id;
  // A command that matches no row leaves 0, which IsDrawingKind rejects, so such a press draws
  // nothing. Zero itself is not looked up because it fills the unused second places of the rows.
  WORD kind = 0;
  for (const Row& row : kRows)
    if (first != 0 && std::find(std::begin(row.ids), std::end(row.ids), first) != std::end(row.ids))
      kind = row.kind;
  // A text tool's kind stands whatever is dropped.
  if (kind == kObjectKindText || !dropped) return kind;
  // A dropped picture field makes a picture field object whatever the tool, apart from the text
  // tool handled above.
  const FieldDescriptor* field = GetFieldDescriptor(GetCurrentDocumentData(), DroppedFieldId);
  if (field && field->type == kPictureFieldType) return kObjectKindPictureField;
  // With the arrow a dropped field thus makes a field object instead of acting as a selection
  // press. Tools outside these commands keep their own kind.
  const bool becomesField = (first >= IDM_TOOL_ARROW && first <= IDM_TOOL_LINE) ||
                            first == IDM_TOOL_MACRO_BUTTON || first == IDM_TOOL_PICTURE_FIELD;
  return becomesField ? static_cast<WORD>(kObjectKindField) : kind;
}

LRESULT PageObjectWindowScroll(WORD, HWND window, WORD code) {
  switch (code) {
    case kNotifyPageLeft:
      return SendMessage(window, WM_HSCROLL, SB_PAGEUP, 0);
    case kNotifyPageUp:
      return SendMessage(window, WM_VSCROLL, SB_PAGEUP, 0);
    case kNotifyPageRight:
      return SendMessage(window, WM_HSCROLL, SB_PAGEDOWN, 0);
    case kNotifyPageDown:
      return SendMessage(window, WM_VSCROLL, SB_PAGEDOWN, 0);
    default:
      // Other codes send nothing and answer their distance from the page down code, so 1798 gives
      // 3.
      return static_cast<LRESULT>(code) - kNotifyPageDown;
  }
}

// Points at a shared buffer that is empty until the first identifier notification and rewritten by
// each later one.
const char* LastObjectWindowIdentifier() {
  return g_identifier;
}

void HandleObjectWindowNotify(HWND window, WORD code) {
  if (!window) return;
  // The child window carries its object's index as a property. The entry may be missing; just the
  // moved and sized cases need it and check for it.
  const auto index = static_cast<WORD>(reinterpret_cast<UINT_PTR>(GetProp(window, kEditorObjectProp)));
  ViewObjectEntry* entry = ShownDesignEntry(index);
  switch (code) {
    case kNotifyPageLeft:
    case kNotifyPageUp:
    case kNotifyPageRight:
    case kNotifyPageDown:
      PageObjectWindowScroll(0, window, code);
      return;
    case kNotifyIdentifier: {
      const auto id = static_cast<DWORD>(GetWindowLongPtr(window, GWL_ID));
      // The high word takes at least two hex digits and the low word four: an id of 0x0012ABCD
      // becomes 12abcd.
      std::snprintf(g_identifier, sizeof g_identifier, "%02x%04x", static_cast<unsigned>(HIWORD(id)),
                    static_cast<unsigned>(LOWORD(id)));
      return;
    }
    case kNotifyProperties:
      if (MainFrameWindow) PostMessage(MainFrameWindow, WM_COMMAND, IDM_STYLE_PROPERTIES, 1);
      return;
    case kNotifyMoved:
    case kNotifySized:
      if (!entry) return;
      // The object takes the window's new place first, so that the edit frame is then redrawn
      // around the new bounds.
      SyncObjectToWindow(entry, window);
      if (ViewState* state = GetCurrentViewState()) {
        FieldEditContext context = GetFieldEditContext(state);
        SendObjectMessage(entry, kObjectEndEditing, kEditFrameRedraw, reinterpret_cast<LPARAM>(&context));
      }
      return;
    default:
      return;
  }
}

// Gives the object the bounds that fit a window the user moved or sized. The window's corners go
// from screen to client pixels, then to DC units, then to view units; each conversion expects the
// result of the one before.
void SyncObjectToWindow(ViewObjectEntry* object, HWND window) {
  if (!object || !window || !CurrentViewWindow) return;
  RECT screen{};
  GetWindowRect(window, &screen);
  POINT corners[2] = {{screen.left, screen.top}, {screen.right, screen.bottom}};
  ScreenToClient(CurrentViewWindow, &corners[0]);
  ScreenToClient(CurrentViewWindow, &corners[1]);
  if (CurrentViewDC) DPtoLP(CurrentViewDC, corners, 2);
  const ViewPoint topLeft = ScaleDcPointToView(corners[0]);
  const ViewPoint bottomRight = ScaleDcPointToView(corners[1]);
  LongRect outer{};
  LongRect inner{};
  SendObjectMessage(object, kObjectBounds, 0, reinterpret_cast<LPARAM>(&outer));
  SendObjectMessage(object, kObjectBounds, kObjectBoundsInner, reinterpret_cast<LPARAM>(&inner));
  // The window covers the inner area, so the border between inner and outer bounds is added back.
  // With outer 100 to 500, inner 120 to 480 and a window now at 220 to 600, the object becomes 200
  // to 620.
  const LongRect r{topLeft.x - (inner.left - outer.left), topLeft.y - (inner.top - outer.top),
                   bottomRight.x + (outer.right - inner.right),
                   bottomRight.y + (outer.bottom - inner.bottom)};
  SetObjectBounds(object, r);
}
