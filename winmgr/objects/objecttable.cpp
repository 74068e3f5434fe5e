#include "winmgr/objects/objecttable.h"

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/selectionbits.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/records/viewstate.h"
#include "datamgr/styles/stylevalues.h"
#include "utils/message.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/objecttable_ids.h"
#include "winmgr/objects/objectviewcalls.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"

namespace {

// The tab-order notice's flags: the object joins the order; it leaves it.
constexpr DWORD kTabOrderJoin = 0x01;
constexpr DWORD kTabOrderLeave = 0x04;
// The end-editing message's flags: commit what was typed; ask whether the object stays current.
constexpr DWORD kEditCommit = 0x80;
constexpr DWORD kEditStaysCurrent = 0x04;
// The paint flags of an object added and painted at once.
constexpr DWORD kPaintAdded = 0x08;
constexpr DWORD kPaintAddedAsPrinted = 0x28;
// The border bits and label-position bits an object that is not a group answers for.
constexpr WORD kAllBorderBits = 31;
constexpr WORD kAllPanelBorderBits = 15;
constexpr WORD kAllLabelBits = 0xE0;
// The style word's parts a font mask names.
constexpr WORD kWeightGiven = 0x0001;
constexpr WORD kEffectBits = 0x000E;
// A grid answers its two fonts at once.
constexpr LRESULT kTwoFonts = 2;

ViewObjectTable* CurrentPage() {
  ViewRecord* view = CurrentViewRecord();
  if (!view || !view->pages || view->currentPage < 1 || view->currentPage > view->pageCount) return nullptr;
  return &view->pages[view->currentPage - 1];
}

ViewObjectEntry* EntryAt(ViewObjectTable* page, WORD index) {
  return page && page->entries && index >= 1 && index <= page->count ? &page->entries[index - 1] : nullptr;
}

void MarkDocumentChanged() {
  if (DocumentData* d = GetCurrentDocumentData()) d->modified = 1;
}

// A damaged table is reported once a run: every later add fails as quietly.
void ReportDamagedTable() {
  static bool reported = false;
  if (reported) return;
  reported = true;
  ShowMessage(IDS_OBJECT_TABLE_DAMAGED, kMessageOk | kMessageIconHand);
}

// The first free entry from the page's hint on (the array growing by 9 entries as it fills), which
// becomes the page's count when it lies beyond it; 0 when the page is full or cannot grow.
WORD AllocObjectEntry(ViewObjectTable* page) {
  WORD index = page->nextFree ? page->nextFree : 1;
  for (;; ++index) {
    if (index >= kObjectIndexLimit) return 0;
    if (index > page->count) {
      if (index > page->capacity && !GrowViewObjects(page)) return 0;
      break;
    }
    if (!page->entries[index - 1].handler) break;
  }
  WORD hint = index + 1;
  while (hint <= page->count && page->entries[hint - 1].handler) ++hint;
  page->nextFree = hint;
  return index;
}

// Walks the chain from first along the next links, handing each selected object to visit. A damaged
// chain ends after as many steps as the page has entries.
template <class Visit>
void WalkSelected(WORD first, Visit visit) {
  ViewObjectTable* page = CurrentPage();
  WORD steps = 0;
  for (WORD i = first; page && i && i <= page->count && steps++ < page->count;) {
    ViewObjectEntry& entry = page->entries[i - 1];
    const WORD next = entry.next;
    if (entry.selected) visit(i, entry);
    i = next;
  }
}

// Around a change to a selected object: its handles off while the change is drawn (only when the
// walk starts at the head, as the handles are then all shown), its old and new areas repainted.
void BeginSelectedChange(ViewObjectEntry& entry, bool handles) {
  SelectObjectPanelOrigin(&entry.placement);
  if (handles) CallObjectInViewDC(&entry, kObjectSelectionHandles, 0, 0);
  CallObjectInViewDC(&entry, kObjectInvalidate, kObjectInvalidateFlag, 0);
}

void EndSelectedChange(ViewObjectEntry& entry, bool handles) {
  CallObjectInViewDC(&entry, kObjectInvalidate, kObjectInvalidateFlag, 0);
  if (handles) CallObjectInViewDC(&entry, kObjectSelectionHandles, 0, 0);
}

WORD ChainHead() {
  const ViewObjectTable* page = CurrentPage();
  return page ? page->drawHead : WORD{0};
}

// A font merged under a mask: the given size and face where not negative, the style bits the
// mask's style word names.
FontSpec MergeFont(const FontSpec& into, const FontSpec& given, const FontSpec& mask) {
  FontSpec merged = into;
  if (static_cast<LONG>(given.size) >= 0) merged.size = given.size;
  if (static_cast<SHORT>(given.face) >= 0) merged.face = given.face;
  WORD take = mask.flags & kEffectBits;
  if (mask.flags & kWeightGiven) take |= kStyleWordWeightBits;
  if (mask.flags & kStyleWordJustifyBits) take |= kStyleWordJustifyBits;
  if (mask.flags & kStyleWordReliefBits) take |= kStyleWordReliefBits;
  merged.flags = static_cast<WORD>((merged.flags & ~take) | (given.flags & take));
  return merged;
}

// The bits every selected object agrees on: the first answer gives the value and its mask, each
// further one keeps of the mask the bits where it equals the first and applies.
BOOL CommonSelectionBits(WORD message, WORD otherMask, WORD* value, WORD* mask, WORD first) {
  bool answered = false;
  WORD firstValue = 0;
  WORD common = 0;
  WalkSelected(first, [&](WORD, ViewObjectEntry& entry) {
    WORD bits = 0;
    SendObjectMessage(&entry, message, kObjectQueryFlag, reinterpret_cast<LPARAM>(&bits));
    WORD applies = otherMask;
    if (SendObjectMessage(&entry, kObjectGetKind, 0, 0) == kObjectKindGroup)
      applies =
          static_cast<WORD>(SendObjectMessage(&entry, message, kObjectQueryFlag | kObjectAgreeMaskFlag, 0));
    if (!answered) {
      answered = true;
      firstValue = bits;
      common = applies;
    } else {
      common &= static_cast<WORD>(~(bits ^ firstValue) & applies);
    }
  });
  if (value) *value = firstValue;
  if (mask) *mask = common;
  return answered ? TRUE : FALSE;
}

}  // namespace

void InitViewObject(ViewObjectEntry* record) {
  *record = ViewObjectEntry{};
}

DWORD AddViewObject(const ViewObjectEntry& record, WORD flags, const ObjectPlacement& placement) {
  ViewObjectTable* page = CurrentPage();
  if (!page) return 0;
  const WORD index = AllocObjectEntry(page);
  if (!index) return 0;
  // The free entry is the head of the chain only when the links are damaged: linking it again
  // would make the chain a ring.
  if (index == page->drawHead) {
    page->nextFree = index;
    ReportDamagedTable();
    return 0;
  }
  if (page->freeCount && index <= page->count) --page->freeCount;
  if (index > page->count) page->count = index;
  ViewObjectEntry& entry = page->entries[index - 1];
  entry = record;
  if (page->drawHead)
    page->entries[page->drawHead - 1].previous = index;
  else
    page->drawTail = index;
  entry.next = page->drawHead;
  entry.previous = 0;
  entry.selected = 0;
  entry.previousTab = -1;
  entry.nextTab = 0;
  page->drawHead = index;
  entry.placement = placement;
  WORD tabAnswer = 0;
  if (!(flags & kAddOutsideTabOrder))
    tabAnswer = HIWORD(SendObjectMessage(&entry, kObjectTabOrder, kTabOrderJoin, index));
  if (flags & kAddPaintNow) {
    const ViewState* state = GetCurrentViewState();
    const DWORD paint =
        state && (state->displayFlags & kViewPaintAsPrinted) ? kPaintAddedAsPrinted : kPaintAdded;
    SelectObjectPanelOrigin(&page->entries[index - 1].placement);
    CallObjectInViewDC(&page->entries[index - 1], kObjectPaint, paint, 0);
  }
  MarkDocumentChanged();
  return MAKELONG(index, tabAnswer);
}

WORD FindObjectIndex(const ViewObjectEntry* record) {
  ViewObjectTable* page = CurrentPage();
  if (!page || !record) return 0;
  WORD steps = 0;
  for (WORD i = page->drawHead; i && i <= page->count && steps++ < page->count; i = page->entries[i - 1].next)
    if (&page->entries[i - 1] == record) return i;
  return 0;
}

WORD FindObjectAtPoint(POINT dcPoint) {
  ViewObjectTable* page = CurrentPage();
  const ViewState* state = GetCurrentViewState();
  if (!page || !state) return 0;
  if (state->displayFlags & kViewNoDataInDesign) {
    // Object by object from the topmost, within a panel.
    LONG x = 0;
    LONG y = 0;
    ObjectDcPointToView(dcPoint, &x, &y);
    PanelPlacement panel{};
    if (!ObjectFindPanel(x, y, &panel)) return 0;
    WORD steps = 0;
    for (WORD i = page->drawHead; i && i <= page->count && steps++ < page->count;
         i = page->entries[i - 1].next) {
      ViewObjectEntry& entry = page->entries[i - 1];
      SelectObjectPanelOrigin(&entry.placement);
      if (SendObjectMessage(&entry, kObjectHitTest, 0, MAKELPARAM(dcPoint.x, dcPoint.y))) return i;
    }
    return 0;
  }
  const WORD hit = ObjectHitTestAtPoint(dcPoint);
  if (hit || !(state->displayFlags & kViewColumnArrangement)) return hit;
  // Records across: a point beside the selected objects of the record body, within the area they
  // cover over all instances, takes the first of them.
  LongRect area{};
  LONG x = 0;
  LONG y = 0;
  ObjectDcPointToView(dcPoint, &x, &y);
  if (!ObjectAreaWithin(nullptr, nullptr, &area) || x < area.left || x > area.right) return 0;
  WORD steps = 0;
  for (WORD i = page->drawHead; i && i <= page->count && steps++ < page->count;
       i = page->entries[i - 1].next) {
    const ViewObjectEntry& entry = page->entries[i - 1];
    if (entry.selected && entry.placement.kind == kPlacementRepeatedBody) return i;
  }
  return 0;
}

void UnlinkViewObject(WORD index, BOOL redraw, BOOL free) {
  ViewObjectTable* page = CurrentPage();
  ViewObjectEntry* entry = EntryAt(page, index);
  if (!entry) return;
  if (free) SendObjectMessage(entry, kObjectTabOrder, kTabOrderLeave, index);
  if (redraw) {
    SelectObjectPanelOrigin(&entry->placement);
    CallObjectInViewDC(entry, kObjectInvalidate, kObjectInvalidateFlag, 0);
  }
  if (entry->next)
    page->entries[entry->next - 1].previous = entry->previous;
  else
    page->drawTail = entry->previous;
  if (entry->previous)
    page->entries[entry->previous - 1].next = entry->next;
  else
    page->drawHead = entry->next;
  // An object out of the chain is selected no more: the view's count keeps to the selected words.
  if (entry->selected) {
    entry->selected = 0;
    if (ViewRecord* view = CurrentViewRecord(); view && view->selectionCount) --view->selectionCount;
  }
  if (free) {
    SendObjectMessage(entry, kObjectDestroy, kObjectClearFlag, 0);
    entry->handler = nullptr;
    entry->data = nullptr;
    entry->placement = ObjectPlacement{};
    ++page->freeCount;
    if (!page->nextFree || index < page->nextFree) page->nextFree = index;
  }
  MarkDocumentChanged();
}

void RemoveObjectsOfPlacement(const PanelPlacement* placement, const BandLayout* layout) {
  ViewObjectTable* page = CurrentPage();
  if (!page || !page->entries) return;
  // From the back-most towards the front; each object's link in front is taken before it goes.
  WORD steps = 0;
  for (WORD i = page->drawTail; i && i <= page->count && steps++ < page->count;) {
    const ViewObjectEntry& entry = page->entries[i - 1];
    const WORD inFront = entry.previous;
    const bool placed =
        placement ? entry.placement.kind == placement->kind && entry.placement.layout == placement->layout
                  : entry.placement.layout == layout;
    if (placed) UnlinkViewObject(i, FALSE, TRUE);
    i = inFront;
  }
}

WORD SelectionWalkHead() {
  return ChainHead();
}

void SendToSelectedObjects(LPARAM parameter, WORD flagsLow, WORD flagsHigh, WORD first, WORD message) {
  flagsLow |= static_cast<WORD>(kObjectSetFlag);
  if (CountSelectedObjects() == 0) {
    if (parameter)
      ObjectApplyToSelectedPanel(*reinterpret_cast<const DrawAttributes*>(parameter), flagsLow, flagsHigh);
    return;
  }
  const bool handles = first == ChainHead();
  const DWORD flags = MAKELONG(flagsLow, flagsHigh);
  WalkSelected(first, [&](WORD, ViewObjectEntry& entry) {
    BeginSelectedChange(entry, handles);
    SendObjectMessage(&entry, message, flags, parameter);
    EndSelectedChange(entry, handles);
  });
}

void MergeAttributesIntoSelection(const FontSpec& spec, const FontSpec* mask, DWORD flags, WORD first) {
  if (CountSelectedObjects() == 0) return;
  const bool handles = first == ChainHead();
  const DWORD query = (flags & ~kObjectSetFlag) | kObjectQueryFlag;
  WalkSelected(first, [&](WORD, ViewObjectEntry& entry) {
    BeginSelectedChange(entry, handles);
    FontSpec font = spec;
    bool send = true;
    if (mask) {
      FontSpec own{};
      const LRESULT answer = SendObjectMessage(&entry, kObjectFonts, query, reinterpret_cast<LPARAM>(&own));
      if (answer == 0)
        send = false;
      else if (answer != kTwoFonts)
        font = MergeFont(own, spec, *mask);
    }
    if (send) SendObjectMessage(&entry, kObjectFonts, flags, reinterpret_cast<LPARAM>(&font));
    EndSelectedChange(entry, handles);
  });
}

void SetFlagLongOnSelection(DWORD value, WORD maskLow, WORD maskHigh, WORD first) {
  if (CountSelectedObjects() == 0) return;
  const bool handles = first == ChainHead();
  const DWORD mask = MAKELONG(maskLow, maskHigh);
  WalkSelected(first, [&](WORD, ViewObjectEntry& entry) {
    BeginSelectedChange(entry, handles);
    SendObjectMessage(&entry, kObjectFlagLong, kObjectClearFlag, static_cast<LPARAM>(mask));
    SendObjectMessage(&entry, kObjectFlagLong, kObjectSetFlag, static_cast<LPARAM>(value & mask));
    EndSelectedChange(entry, handles);
  });
}

void ApplyNamedStyleToSelection(LONG styleId) {
  ViewObjectTable* page = CurrentPage();
  if (!page) return;
  WORD steps = 0;
  for (WORD i = page->drawTail; i && i <= page->count && steps++ < page->count;) {
    ViewObjectEntry& entry = page->entries[i - 1];
    const WORD inFront = entry.previous;
    if (entry.selected)
      SendObjectMessage(&entry, kObjectNamedStyle, kObjectSetFlag, static_cast<LPARAM>(styleId));
    i = inFront;
  }
}

WORD DeactivateCurrentObject() {
  ViewState* state = GetCurrentViewState();
  if (!state || !state->currentObject) return 0;
  ViewObjectTable* page = CurrentPage();
  const WORD index = state->currentObject;
  WORD stays = 0;
  if (ViewObjectEntry* entry = EntryAt(page, index)) {
    // The edit data the in-place editors keep is the view state's.
    const auto editData = reinterpret_cast<LPARAM>(state);
    SelectObjectPanelOrigin(&entry->placement);
    SendObjectMessage(entry, kObjectEndEditing, kEditCommit, editData);
    if (SendObjectMessage(entry, kObjectEndEditing, kEditStaysCurrent, editData))
      stays = index;
    else if (SendObjectMessage(entry, kObjectGetKind, 0, 0) == kObjectKindText)
      UnlinkViewObject(index, TRUE, TRUE);
  }
  state->currentObject = 0;
  state->editorWord = 0;
  state->editedField = 0;
  ObjectRefreshRulers();
  if (MainFrameWindow) PostMessage(MainFrameWindow, WM_COMMAND, IDM_STYLE_PROPERTIES, 1);
  return stays;
}

LRESULT CallViewGridObject(ViewRecord* view, WORD message, DWORD flags, LPARAM parameter) {
  if (!view || !(view->kindFlags & kViewWorksheet) || !view->pages || view->currentPage < 1 ||
      view->currentPage > view->pageCount)
    return 0;
  ViewObjectTable& page = view->pages[view->currentPage - 1];
  if (!page.drawTail || page.drawTail > page.count) return 0;
  return SendObjectMessage(&page.entries[page.drawTail - 1], message, flags, parameter);
}

BOOL GetSelectionBorders(WORD* value, WORD* mask, WORD first) {
  if (CountSelectedObjects() == 0) {
    WORD sides = 0;
    if (!ObjectSelectedPanelBorders(&sides)) return FALSE;
    if (value) *value = sides;
    if (mask) *mask = kAllPanelBorderBits;
    return TRUE;
  }
  return CommonSelectionBits(kObjectBorders, kAllBorderBits, value, mask, first);
}

BOOL GetSelectionLabelBits(WORD* value, WORD* mask, WORD first) {
  return CommonSelectionBits(kObjectLabelPosition, kAllLabelBits, value, mask, first);
}

WORD GetSelectionMacro(WORD first, WORD event) {
  bool any = false;
  bool differ = false;
  WORD macro = 0;
  WalkSelected(first, [&](WORD, ViewObjectEntry& entry) {
    const auto number = static_cast<WORD>(
        SendObjectMessage(&entry, kObjectAttachedMacros, kObjectQueryFlag | kObjectAgreeMaskFlag, event));
    if (!any)
      macro = number;
    else if (number != macro)
      differ = true;
    any = true;
  });
  return any && !differ ? macro : WORD{0};
}

WORD CountTabBodyObjects(WORD index) {
  ViewObjectTable* page = CurrentPage();
  ViewObjectEntry* entry = EntryAt(page, index);
  if (!entry || !SendObjectMessage(entry, kObjectTabMarker, 0, 0)) return 0;
  if (entry->previousTab == -1 && entry->nextTab == 0) return 0;
  WORD count = 0;
  WORD steps = 0;
  for (WORD i = index; i && steps++ < page->count;) {
    ViewObjectEntry* at = EntryAt(page, i);
    if (!at) break;
    if (at->placement.kind == kPlacementRepeatedBody) ++count;
    if (at->previousTab <= 0) break;
    i = static_cast<WORD>(at->previousTab);
  }
  return count;
}

ViewObjectTable* CurrentObjectPage() {
  return CurrentPage();
}

ViewObjectEntry* ObjectPageEntry(ViewObjectTable* page, WORD index) {
  return EntryAt(page, index);
}

void DetachFromDrawingChain(ViewObjectTable* page, WORD index) {
  ViewObjectEntry* e = EntryAt(page, index);
  if (!e) return;
  if (ViewObjectEntry* behind = EntryAt(page, e->next))
    behind->previous = e->previous;
  else
    page->drawTail = e->previous;
  if (ViewObjectEntry* inFront = EntryAt(page, e->previous))
    inFront->next = e->next;
  else
    page->drawHead = e->next;
  e->previous = 0;
  e->next = 0;
}

void AttachAtDrawingHead(ViewObjectTable* page, WORD index) {
  ViewObjectEntry* e = EntryAt(page, index);
  if (!e) return;
  e->previous = 0;
  e->next = page->drawHead;
  if (ViewObjectEntry* head = EntryAt(page, page->drawHead))
    head->previous = index;
  else
    page->drawTail = index;
  page->drawHead = index;
}

void AttachAtDrawingTail(ViewObjectTable* page, WORD index) {
  ViewObjectEntry* e = EntryAt(page, index);
  if (!e) return;
  e->next = 0;
  e->previous = page->drawTail;
  if (ViewObjectEntry* tail = EntryAt(page, page->drawTail))
    tail->next = index;
  else
    page->drawHead = index;
  page->drawTail = index;
}
