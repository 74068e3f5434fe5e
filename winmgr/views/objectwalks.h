// Walks over the objects of the current view and the small operations the view windows, the design
// tools and the picture and OLE objects call on view objects and their layouts: remapping values on
// every page, the selection's macro, the tab order cleared, its markers redrawn and its next object,
// a layout's place in its tree, a blank line taken out of a text, the focus frame, child layouts kept
// in their parent, the panel edge drag's constraint, the
// last click in the view, the stored sizes the OLE code reads, and the OLE calls made safe to give no
// holder or site.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "utils/buffers.h"
#include "winmgr/ole/olesites.h"
#include "wintypes.h"

// Calls visit (index, entry) for each object of every page of the view from the head of its drawing
// chain, each page selected in turn and the shown one again afterwards; an entry's link behind it is
// taken before the visit, which may take it out. A damaged chain ends after as many steps as objects.
template <typename Visit>
void ForEachViewObject(ViewRecord* v, Visit visit) {
  if (!v || !v->pages) return;
  const WORD shown = v->currentPage;
  for (WORD p = 1; p <= v->pageCount; ++p) {
    if (!SelectViewObjectList(v, p)) continue;
    const ViewObjectTable& page = v->pages[p - 1];
    WORD steps = 0;
    for (WORD i = page.drawHead; i && i <= page.count && steps++ < page.count;) {
      const WORD behind = page.entries[i - 1].next;
      visit(i, &page.entries[i - 1]);
      i = behind;
    }
  }
  if (shown >= 1 && shown <= v->pageCount) SelectViewObjectList(v, shown);
}

// Maps an old value to the one the object is to take.
using ObjectValueMap = DWORD (*)(DWORD value);

// For every page of the current view (each selected in turn; the shown one again afterwards) and
// every object from the head of its drawing chain: kObjectFollowFields and kObjectRemapFormats go with
// the flags and the procedure; any other message is asked as a query, and an object answering nonzero
// is sent it again set, with the mapped answer.
void RemapObjectValues(WORD message, DWORD flags, ObjectValueMap map);
// Every object's field bound again to the source field it stands for.
void ResolveViewSourceFields();
// Attaches the macro (0-based; the objects keep it 1-based) to the tab-into event of every selected
// object; the document is marked changed. Answers the index.
WORD SetSelectionMacro(WORD macroIndex);
// The next object of the tab chain after index (from its head for 0) that shows a field, lies in a
// repeated record body (in the layout when one is given) and whose field may be edited for the
// current record: its index in the low word; 0 when none.
DWORD FindNextTabObject(WORD index, const BandLayout* layout);
// Takes every object of the current page's repeated record body out of the tab order (each told with
// its index) and leaves the tab chain empty.
void ClearTabOrder();
// While the view shows the entry order: every record-body object's tab marker redrawn, erased
// first when asked.
void RefreshTabMarkers(BOOL erase);
// Looks for the layout in the tree below root, parents before their children; the counter rises for
// every layout visited, so that on a find it stands at the layout's place in that order. TRUE found.
BOOL FindLayoutNode(const BandLayout* root, const BandLayout* sought, WORD* counter);
// The text after the character *at: when only tabs and carriage returns come before the next line
// feed, that blank line is taken out from *at up to the line feed (also in the edit window, when one
// is given, whose text starts at base), *at is cleared and the answer is TRUE. When another character
// comes first, *at is cleared and the answer is FALSE; when the text ends first, *at stays.
BOOL RemoveBlankLine(char** at, HWND edit, const char* base);
// A one-pixel blue frame around the object's rectangle on the drawing DC.
void DrawObjectFocusFrame(ViewObjectEntry* object);
// After the layout moved or changed size from oldRect: each child keeps its offset from the parent's
// top-left and its size, but an edge flush with the old parent's bottom or right, or one that would
// pass the new one's, becomes the parent's; every level below likewise.
void MoveLayoutChildren(BandLayout* layout, const LongRect& oldRect);

// The panel edge drag's constraint: the limits, the edge dragged (kPanelSide...; 0 none) and the
// rectangle whose edge it sets.
struct SizingConstraint {
  LongRect limit;
  WORD edge;
  LongRect* panel;
};
// The point snapped to the design grid (a coordinate on or outside the limits keeps its value), the
// dragged edge's coordinate kept within the limits and stored in the panel rectangle: that
// coordinate, or -1 with no edge.
LONG ClampSizingPoint(const SizingConstraint& constraint, LONG x, LONG y);

// The last place the user clicked in the current view (view units), which new pictures and OLE
// objects are placed at; the view windows record it and forget it when the view goes. FALSE (and 0,
// 0) when none is recorded.
BOOL GetLastClickPoint(LONG* x, LONG* y);
void RecordLastClickPoint(LONG x, LONG y);
void ForgetLastClickPoint();

// The stored sizes the OLE code gives its records: a fixed record, one entry of a link list, and a
// counted text record (4 and the length of the text 2 bytes into it; 4 for none).
WORD FixedRecordSize();
WORD LinkEntrySize();
WORD TextRecordSize(const BYTE* record);

// The OLE calls the objects make, each answering 0 (CopyOleSiteToBuffer 1) and doing nothing for no
// holder or site: the holder's contents, the holder marked stored, the site's stored size (4 and its
// storage block), and its storage block appended to the clipboard buffer.
HGLOBAL GetHolderData(OleHolder* holder, DWORD* size);
void MarkHolderStored(OleHolder* holder);
DWORD GetOleSiteStoredSize(OleSite* site);
BOOL CopyOleSiteToBuffer(OleSite* site, GrowBuffer* buffer);
