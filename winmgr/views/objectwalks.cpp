/*
 * Reads and changes the current view's objects by sending them messages, and does the small
 * geometry, text and size work around them. Value remapping goes over every page through
 * ForEachViewObject, while the macro, tab order and marker functions stay on the current page and
 * follow either its linked chains or its entry array. Links and indexes are 1-based with 0 ending
 * a chain, and a step count held to the page's number of entries keeps a looped chain from running
 * on. The last click is the one piece of state held here, shared by the functions that record,
 * read and forget it.
 */
#include "winmgr/views/objectwalks.h"

#include <algorithm>
#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/records/viewstate.h"
#include "gdi.h"
#include "kernel.h"
#include "platform/components/textctl/velqsttx.h"
#include "utils/buffers.h"
#include "winmgr/objects/dataobject.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/objects/selectiontracking.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/fieldpermissions.h"
#include "winmgr/views/viewunits.h"

namespace {

constexpr COLORREF kFocusBlue = RGB(0, 0, 255);
// The stored sizes of the OLE code's records.
constexpr WORD kFixedRecordBytes = 8;
constexpr WORD kLinkEntryBytes = 12;
constexpr WORD kTextRecordHead = 4;

struct ClickPoint {
  LONG x = 0;
  LONG y = 0;
};
ClickPoint lastClick;

void MarkChanged() {
  if (DocumentData* d = GetCurrentDocumentData()) d->modified = 1;
}

// A handle unit: one pixel of the view DC.
int HandleUnit() {
  // At 15 twips to the pixel this gives 15; a scale of 0 or less still gives 1, so a pen width
  // made from it is at least 1.
  return std::max(1, TwipsPerPixel);
}

DWORD ResolveField(DWORD field) {
  return ResolveSourceField(field);
}

}  // namespace

void RemapObjectValues(WORD message, DWORD flags, ObjectValueMap map) {
  if (!map) return;
  ForEachViewObject(CurrentViewRecord(), [&](WORD, ViewObjectEntry* object) {
    // These two messages are sent once with the map's address as their parameter; for the others
    // the value is fetched, mapped here and sent back.
    if (message == kObjectFollowFields || message == kObjectRemapFormats) {
      SendObjectMessage(object, message, flags, reinterpret_cast<LPARAM>(map));
      return;
    }
    const auto value = static_cast<DWORD>(SendObjectMessage(object, message, flags | kObjectQueryFlag, 0));
    // Zero means nothing to map, so the map is not called for it; an answer of 7 that maps to 12
    // goes back as 12.
    if (value == 0) return;
    SendObjectMessage(object, message, flags | kObjectSetFlag, static_cast<LPARAM>(map(value)));
  });
}

void ResolveViewSourceFields() {
  RemapObjectValues(kObjectFollowFields, kDataKeepMemoFlag, ResolveField);
  // The main layout is resolved apart, since the walk above reaches objects only.
  if (ViewRecord* v = CurrentViewRecord()) ResolveLayoutFields(v->mainLayout);
}

WORD SetSelectionMacro(WORD macroIndex) {
  ViewObjectTable* page = CurrentObjectPage();
  ViewRecord* v = CurrentViewRecord();
  // With nothing selected the function leaves before MarkChanged, so the document does not become
  // modified.
  if (!page || !v || v->selectionCount == 0) return macroIndex;
  WORD steps = 0;
  for (WORD i = page->drawHead; i && i <= page->count && steps++ < page->count;
       i = page->entries[i - 1].next) {
    ViewObjectEntry* object = &page->entries[i - 1];
    if (!object->selected) continue;
    // The low word carries the 1-based macro and the high word the event, so index 0 goes out as 1
    // under kMacroOnTabInto.
    SendObjectMessage(object, kObjectAttachedMacros, kObjectSetFlag,
                      static_cast<LPARAM>(MAKELONG(static_cast<WORD>(macroIndex + 1), kMacroOnTabInto)));
  }
  MarkChanged();
  return macroIndex;
}

DWORD FindNextTabObject(WORD index, const BandLayout* layout) {
  ViewObjectTable* page = CurrentObjectPage();
  if (!page || page->tabHead == 0) return 0;
  WORD i = page->tabHead;
  // Any index but 0 must name an entry of the page, and the search begins with the entry behind
  // it, not with the entry itself.
  if (index != 0) {
    const ViewObjectEntry* from = ObjectPageEntry(page, index);
    if (!from) return 0;
    i = from->nextTab;
  }
  const ViewState* state = GetCurrentViewState();
  BYTE* record = state ? state->currentRecord : nullptr;
  WORD steps = 0;
  // The next link is read only after ObjectPageEntry has accepted i, so a link outside the page
  // ends the search with 0 instead of indexing past the array.
  for (; i && steps++ < page->count; i = page->entries[i - 1].nextTab) {
    ViewObjectEntry* object = ObjectPageEntry(page, i);
    if (!object) return 0;
    const auto field =
        static_cast<DWORD>(SendObjectMessage(object, kObjectAttachedField, kObjectQueryFlag, 0));
    if (field == 0 || field == kNoField) continue;
    if (object->placement.kind != kPlacementRepeatedBody) continue;
    if (layout && object->placement.layout != layout) continue;
    const auto readOnly = static_cast<DWORD>(SendObjectMessage(object, kObjectReadOnly, kObjectQueryFlag, 0));
    // Asked last, once field and panel fit; the record is null when there is no view state or it
    // holds no current record.
    if (CanEditField(field, record, FALSE, readOnly)) return i;
  }
  return 0;
}

void ClearTabOrder() {
  ViewObjectTable* page = CurrentObjectPage();
  if (!page || !page->entries) return;
  // Goes by entry number and not along the tab chain, so that body objects not linked into the
  // chain are told as well.
  for (WORD i = 1; i <= page->count; ++i) {
    ViewObjectEntry* object = &page->entries[i - 1];
    if (object->placement.kind == kPlacementRepeatedBody)
      SendObjectMessage(object, kObjectTabOrder, kObjectClearFlag, i);
  }
  page->tabHead = 0;
  page->tabTail = 0;
}

void RefreshTabMarkers(BOOL erase) {
  const ViewState* state = GetCurrentViewState();
  ViewObjectTable* page = CurrentObjectPage();
  if (!state || !(state->modeWord & kViewModeEntryOrder) || !page || !page->entries) return;
  const DWORD flags = erase ? kTabMarkerShow | kTabMarkerInvalidate : kTabMarkerInvalidate;
  for (WORD i = 1; i <= page->count; ++i) {
    ViewObjectEntry* object = &page->entries[i - 1];
    // Chosen anew for each object before its marker message, as neighbours in the array may lie in
    // different panels.
    SelectObjectPanelOrigin(&object->placement);
    if (object->placement.kind == kPlacementRepeatedBody)
      SendObjectMessage(object, kObjectTabMarker, flags, 0);
  }
}

BOOL FindLayoutNode(const BandLayout* root, const BandLayout* sought, WORD* counter) {
  if (!root || !sought) return FALSE;
  // Counted before the comparison, and never reset here. From a counter of 0, with root holding A
  // and B and A holding one child, B is found at 4.
  if (counter) ++*counter;
  if (root == sought) return TRUE;
  for (WORD c = 0; root->children && c < root->childCount; ++c)
    if (FindLayoutNode(root->children[c], sought, counter)) return TRUE;
  return FALSE;
}

BOOL RemoveBlankLine(char** at, HWND edit, const char* base) {
  if (!at || !*at) return FALSE;
  char* start = *at;
  const char* p = start + 1;
  while (*p == '\t' || *p == '\r') ++p;
  if (*p == '\0') return FALSE;
  *at = nullptr;
  if (*p != '\n') return FALSE;
  // The edit window loses the same span as the buffer, as offsets from base, so that the two texts
  // stay alike; base must be the start of the text that *at points into.
  if (edit && base) {
    SendMessage(edit, kTcmSelect, static_cast<WPARAM>(start - base), static_cast<LPARAM>(p - base));
    SendMessage(edit, WM_CLEAR, 0, 0);
  }
  // The line feed at p slides onto start, and the + 1 brings the terminator along. In a, CR, LF,
  // tab, CR, LF, b with *at on the first LF, offsets 2 to 4 go and a, CR, LF, b is left. The spans
  // may overlap, hence memmove.
  std::memmove(start, p, std::strlen(p) + 1);
  return TRUE;
}

void DrawObjectFocusFrame(ViewObjectEntry* object) {
  HDC dc = DrawingDC;
  if (!object || !dc) return;
  const RECT r = ScaleViewRectToDc(GetObjectBounds(object));
  const int saved = SaveDC(dc);
  HPEN pen = CreatePen(PS_SOLID, HandleUnit(), kFocusBlue);
  SelectObject(dc, pen);
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  SetBkMode(dc, TRANSPARENT);
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  // Restoring takes the new pen out of the DC first; a pen still selected cannot be properly
  // deleted.
  RestoreDC(dc, saved);
  DeleteObject(pen);
}

void MoveLayoutChildren(BandLayout* layout, const LongRect& oldRect) {
  if (!layout || !layout->children) return;
  const LongRect& now = layout->rect;
  for (WORD c = 0; c < layout->childCount; ++c) {
    BandLayout* child = layout->children[c];
    if (!child) continue;
    // Copied before the child's rectangle is overwritten, because the recursion needs the old one
    // to place the next level. The caller likewise sets the layout's new rectangle before calling.
    const LongRect was = child->rect;
    LongRect moved{now.left + (was.left - oldRect.left), now.top + (was.top - oldRect.top),
                   now.left + (was.right - oldRect.left), now.top + (was.bottom - oldRect.top)};
    if (moved.bottom > now.bottom || was.bottom == oldRect.bottom) moved.bottom = now.bottom;
    // With a parent going from 0..100 to 10..90 across, a child at 60..100 first moves to 70..110
    // and, flush with the old right edge, ends at 90.
    if (moved.right > now.right || was.right == oldRect.right) moved.right = now.right;
    child->rect = moved;
    MoveLayoutChildren(child, was);
  }
}

LONG ClampSizingPoint(const SizingConstraint& constraint, LONG x, LONG y) {
  const LongRect& limit = constraint.limit;
  POINT snapped{x, y};
  SnapToGrid(nullptr, &snapped);
  // A grid point near a limit may lie short of it, so snapping there could keep the edge from
  // reaching the limit. With limits 100 and 500, 510 stays 510 here and becomes 500 below.
  if (x <= limit.left || x >= limit.right) snapped.x = x;
  if (y <= limit.top || y >= limit.bottom) snapped.y = y;
  // std::clamp needs a low bound not above the high one; if right lies before left, the max makes
  // both equal and the result is left.
  const LONG clampedX = std::clamp(snapped.x, limit.left, std::max(limit.left, limit.right));
  const LONG clampedY = std::clamp(snapped.y, limit.top, std::max(limit.top, limit.bottom));
  LongRect* panel = constraint.panel;
  switch (constraint.edge) {
    case kPanelSideTop:
      if (panel) panel->top = clampedY;
      return clampedY;
    case kPanelSideBottom:
      if (panel) panel->bottom = clampedY;
      return clampedY;
    case kPanelSideLeft:
      if (panel) panel->left = clampedX;
      return clampedX;
    case kPanelSideRight:
      if (panel) panel->right = clampedX;
      return clampedX;
    default:
      return -1;
  }
}

BOOL GetLastClickPoint(LONG* x, LONG* y) {
  if (x) *x = lastClick.x;
  if (y) *y = lastClick.y;
  // The point 0, 0 stands for no click, while 0, 5 counts as recorded.
  return lastClick.x != 0 || lastClick.y != 0 ? TRUE : FALSE;
}

void RecordLastClickPoint(LONG x, LONG y) {
  lastClick = ClickPoint{x, y};
}

void ForgetLastClickPoint() {
  lastClick = ClickPoint{};
}

WORD FixedRecordSize() {
  return kFixedRecordBytes;
}

WORD LinkEntrySize() {
  return kLinkEntryBytes;
}

WORD TextRecordSize(const BYTE* record) {
  if (!record) return kTextRecordHead;
  const auto* text = reinterpret_cast<const char*>(record + 2);
  // The text must end in a null character; one of three characters gives 7.
  return static_cast<WORD>(kTextRecordHead + lstrlen(text));
}

HGLOBAL GetHolderData(OleHolder* holder, DWORD* size) {
  if (size) *size = 0;
  return holder ? CommitOleHolder(holder, size) : nullptr;
}

void MarkHolderStored(OleHolder* holder) {
  if (holder) SetHolderFlag(holder, kOleHolderStored);
}

DWORD GetOleSiteStoredSize(OleSite* site) {
  return site ? 4 + GetSiteStorageSize(site) : 0;
}

BOOL CopyOleSiteToBuffer(OleSite* site, GrowBuffer* buffer) {
  // No site counts as success with nothing appended, so a caller whose reader expects a length
  // there must write it itself.
  return site ? AppendSiteStorage(site, buffer) : TRUE;
}
