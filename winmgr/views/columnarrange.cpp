// Column operations. The list's rectangles are taken once, before anything moves: every decision is
// made on the columns as they stood, and the objects are then moved by message.
#include "winmgr/views/columnarrange.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/records/viewstate.h"
#include "gdi.h"
#include "kernel/memory.h"
#include "user.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/constrainmove.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/designpage.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/designstate.h"
#include "winmgr/views/objectclipboard.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/recordcommits.h"
#include "winmgr/views/viewunits.h"

namespace {

// The strip invalidated after a change reaches this far left of its span, besides a pixel.
constexpr LONG kStripMargin = 40;

// Copies the entries out and unlocks the block before any object is sent a message. A null or
// unlockable handle gives an empty list, which the callers take as no columns.
std::vector<ColumnListEntry> ReadColumnList(HGLOBAL list) {
  std::vector<ColumnListEntry> out;
  const auto* bytes = list ? static_cast<const BYTE*>(GlobalLock(list)) : nullptr;
  if (!bytes) return out;
  const WORD count = ColumnListCount(bytes);
  out.reserve(count);
  for (WORD i = 0; i < count; ++i) out.push_back(ColumnListAt(bytes, i));
  GlobalUnlock(list);
  return out;
}

// Gives the selection word itself and not just yes or no: 1 and kSelectedByColumn both count as
// selected. An entry whose object is not shown gives 0.
BYTE SelectedWordOf(const ColumnListEntry& e) {
  const ViewObjectEntry* object = ShownDesignEntry(e.index);
  return object ? object->selected : 0;
}

bool InRecordLine(const ColumnListEntry& e) {
  const ViewObjectEntry* object = ShownDesignEntry(e.index);
  return object && object->placement.kind == kPlacementRepeatedBody;
}

bool SamePlacement(const ColumnListEntry& e, const PanelPlacement& placement) {
  const ViewObjectEntry* object = ShownDesignEntry(e.index);
  return object && object->placement.kind == placement.kind && object->placement.layout == placement.layout;
}

// Edges that touch count as inside.
bool Inside(const LongRect& r, LONG left, LONG right) {
  return r.left >= left && r.right <= right;
}

// The selection's span narrowed by the record-line objects that share its edges, and the first entry
// lying beyond it.
struct ColumnSpan {
  LONG left = 0;
  LONG right = 0;
  // An index into the list; the list's size when nothing lies beyond, so that a shift starting
  // here moves nothing.
  size_t firstBeyond = 0;
  // Never negative: neighbours that cut in from both sides can bring the edges past each other,
  // and the width is then 0.
  LONG Width() const { return right > left ? right - left : 0; }
};

// Relies on the list being in order of left edges, as the scan ends at the first entry starting at
// or past the selection's right. For a selection from 100 to 200, an unselected record-line object
// from 50 to 120 moves the left to 120, and one from 180 to 260 moves the right to 180 and becomes
// firstBeyond. The width is then 60.
ColumnSpan SelectionSpan(const std::vector<ColumnListEntry>& list) {
  ColumnSpan span;
  LongRect selection{};
  span.firstBeyond = list.size();
  if (GetSelectedObjectsBounds(&selection, nullptr, 0) == 0) return span;
  span.left = selection.left;
  span.right = selection.right;
  size_t i = 0;
  for (; i < list.size() && list[i].rect.left < selection.right; ++i) {
    // Selected objects and those outside the record line, such as headings, do not narrow the
    // span.
    if (SelectedWordOf(list[i]) || !InRecordLine(list[i])) continue;
    if (list[i].rect.right > selection.right) {
      span.right = std::min(span.right, list[i].rect.left);
      break;
    }
    span.left = std::max(selection.left, list[i].rect.right);
  }
  span.firstBeyond = i;
  return span;
}

void SetObjectRect(ViewObjectEntry* object, const LongRect& rect, DWORD flags) {
  // The rectangle is read in the origin of the object's own panel, so that origin is chosen before
  // the message. The message takes a pointer it could write through, hence the copy.
  SelectObjectPanelOrigin(&object->placement);
  LongRect placed = rect;
  SendObjectMessage(object, kObjectSetRect, flags, reinterpret_cast<LPARAM>(&placed));
}

// Moves one object; with direct drawing its handles go and its old and new areas are invalidated.
void ShiftObject(ViewObjectEntry* object, ViewPoint shift, DWORD boundsFlags) {
  const bool direct = [] {
    const ViewState* state = GetCurrentViewState();
    return state && (state->displayFlags & kViewNoDataInDesign);
  }();
  SelectObjectPanelOrigin(&object->placement);
  LongRect r{};
  // The bounds are asked for now and not taken from the list, so a shift adds to wherever the
  // object currently stands.
  SendObjectMessage(object, kObjectBounds, boundsFlags, reinterpret_cast<LPARAM>(&r));
  if (direct) {
    if (object->selected) CallObjectInViewDC(object, kObjectSelectionHandles, 0, 0);
    CallObjectInViewDC(object, kObjectInvalidate, kHandlesWhole, 0);
  }
  // Works on the rectangle in place; what it leaves there, which need not be the full shift, is
  // what the object is given.
  ConstrainObjectMove(&r, shift.x, shift.y, nullptr);
  SendObjectMessage(object, kObjectSetRect, kSetRectPlacedWhole, reinterpret_cast<LPARAM>(&r));
  if (direct) {
    // The same pair as before the move, in the opposite order: there the handles and the old area
    // were dealt with while the object still had its old bounds, here the new area and then the
    // handles.
    CallObjectInViewDC(object, kObjectInvalidate, kHandlesWhole, 0);
    if (object->selected) CallObjectInViewDC(object, kObjectSelectionHandles, 0, 0);
  }
}

// Handles the entries from first up to but not including end, and an end past the list is cut to
// its size. kShiftSkipSelected is for this function alone and is taken out before the rest of the
// flags goes to the bounds message.
void ShiftEntries(const std::vector<ColumnListEntry>& list, ViewPoint shift, size_t first, size_t end,
                  WORD flags) {
  if (shift.x == 0 && shift.y == 0) return;
  for (size_t i = first; i < end && i < list.size(); ++i) {
    ViewObjectEntry* object = ShownDesignEntry(list[i].index);
    if (!object || ((flags & kShiftSkipSelected) && object->selected)) continue;
    ShiftObject(object, shift, flags & ~kShiftSkipSelected);
  }
}

// The insertion point for a column whose left edge comes to newLeft: after a column whose right half
// holds it, before one whose left half does; selected entries never give one.
struct InsertionPoint {
  // Stays at the start value given when no column yields a point.
  LONG x;
  // The last entry of the placement that was examined, or null if there was none. It points into
  // the caller's list and is good only as long as that list.
  const ColumnListEntry* lastLooked;
};

// For a column from 100 to 200 the middle is 150: a newLeft of 130 gives 100, before it, while 150
// or 170 gives 200, after it. A newLeft in the gap between two columns touches neither and leaves
// start. The early stop relies on the entries being in order from left to right.
InsertionPoint FindInsertion(const std::vector<ColumnListEntry>& list, const PanelPlacement& placement,
                             LONG newLeft, LONG start) {
  InsertionPoint at{start, nullptr};
  for (const ColumnListEntry& e : list) {
    if (!SamePlacement(e, placement)) continue;
    at.lastLooked = &e;
    const LONG middle = e.rect.left + (e.rect.right - e.rect.left) / 2;
    const bool selected = SelectedWordOf(e) != 0;
    if (middle <= newLeft) {
      if (newLeft < e.rect.right && !selected) at.x = e.rect.right;
      continue;
    }
    if (newLeft > e.rect.left && !selected) at.x = e.rect.left;
    break;
  }
  return at;
}

// Invalidates from the given place to the right edge of the pane over its full height, since a
// column change can move everything to its right.
void InvalidateStrip(LONG left) {
  HWND pane = CurrentViewWindow;
  if (!pane) return;
  const ViewPoint spread = SpreadPointToColumns(ViewPoint{left, 0});
  // Only the left edge of this rectangle survives the conversion to pixels. The other three are
  // replaced by the client area's, which is in pixels already.
  RECT strip = GetViewClientRect();
  const RECT at = ScaleViewRectToDc(LongRect{spread.x, 0, spread.x, 0});
  strip.left = at.left - TwipsPerPixel - kStripMargin;
  if (CurrentViewDC) LPtoDP(CurrentViewDC, reinterpret_cast<POINT*>(&strip), 2);
  RECT client{};
  GetClientRect(pane, &client);
  strip.top = client.top;
  strip.bottom = client.bottom;
  strip.right = client.right;
  InvalidateRect(pane, &strip, TRUE);
}

// The undo record of a column moved within its own place: the objects that moved and the distance
// back. Undo moves only them: opening the columns from the column's left, as a plain open would,
// moves columns to its right that the move never touched.
void RememberColumnMove(const std::vector<ColumnListEntry>& list, const std::vector<bool>& inColumn,
                        LONG distance) {
  std::vector<WORD> moved;
  for (size_t i = 0; i < list.size(); ++i)
    if (inColumn[i]) moved.push_back(list[i].index);
  HGLOBAL block = moved.empty() ? nullptr : GlobalAlloc(GMEM_MOVEABLE, moved.size() * sizeof(WORD));
  auto* words = block ? static_cast<WORD*>(GlobalLock(block)) : nullptr;
  // With nothing moved or no memory the undo is cleared, not left alone: an older record would
  // otherwise be applied to columns that have changed since.
  if (!words) {
    if (block) GlobalFree(block);
    ClearUndo();
    return;
  }
  std::copy(moved.begin(), moved.end(), words);
  GlobalUnlock(block);
  // From here the block is reached through the view state's undoHandle and must not be freed here.
  SetUndo(block, kUndoColumnMove);
  // The distance is stored with its sign turned, as the shift that undo is to apply: a move of 30
  // to the right stores -30, held in the DWORD as 0xFFFFFFE2 and cast back to LONG when read.
  if (ViewState* state = GetCurrentViewState()) state->undoExtra = static_cast<DWORD>(-distance);
}

// Either shifts the column where it is, when no other column has to change places with it, or
// reorders the columns. All positions are decided from the list's rectangles before the first
// object moves.
LONG MoveColumn(const std::vector<ColumnListEntry>& list, const PanelPlacement& placement, LONG newLeft) {
  LongRect selection{};
  if (GetSelectedObjectsBounds(&selection, nullptr, 0) == 0) return 1;
  const ColumnSpan span = SelectionSpan(list);
  const InsertionPoint at = FindInsertion(list, placement, newLeft, selection.left);
  // The column's objects: the selection and what lies inside its span (its heading).
  std::vector<bool> inColumn(list.size());
  // The rightmost edge of the selection and the objects outside the column, to tell a drop past
  // everything.
  LONG lastRight = selection.right;
  bool columnIsLast = true;
  for (size_t i = 0; i < list.size(); ++i) {
    inColumn[i] = SelectedWordOf(list[i]) != 0 || Inside(list[i].rect, span.left, span.right);
    if (inColumn[i]) continue;
    lastRight = std::max(lastRight, list[i].rect.right);
    if (list[i].rect.left >= selection.right) columnIsLast = false;
  }
  // The column keeps its place in three cases: no other column gave an insertion point, it is
  // already last and is dropped at or past the right end, or the search stopped on a selected
  // entry, that is on the column itself.
  const bool ownPlace = at.x == selection.left || (at.x >= lastRight && columnIsLast) ||
                        (at.lastLooked && SelectedWordOf(*at.lastLooked));
  if (ownPlace) {
    const LONG distance = newLeft - selection.left;
    for (size_t i = 0; i < list.size(); ++i)
      if (inColumn[i])
        if (ViewObjectEntry* object = ShownDesignEntry(list[i].index)) ShiftObject(object, {distance, 0}, 0);
    RememberColumnMove(list, inColumn, distance);
    InvalidateStrip(std::min(selection.left, newLeft));
    return 1;
  }
  // The columns between the old place and the new close up; the column lands where the gap opens.
  const LONG width = span.Width();
  // Take A from 0 to 100, B from 100 to 180 and C from 180 to 300, with A dropped at 150. The
  // insertion point is 180, B's right edge. B moves back by A's width of 100, so A lands at 180 -
  // 100 = 80, where B now ends. When moving left nothing before the insertion point shifts, so it
  // is used as it is.
  const LONG target = at.x > selection.left ? at.x - width : at.x;
  // The column's leftmost edge, which may be that of a heading and not of the selection. All its
  // objects move by target minus this, so they keep their offsets from each other.
  LONG columnLeft = selection.left;
  for (size_t i = 0; i < list.size(); ++i)
    if (inColumn[i]) columnLeft = std::min(columnLeft, list[i].rect.left);
  for (size_t i = 0; i < list.size(); ++i) {
    ViewObjectEntry* object = ShownDesignEntry(list[i].index);
    if (!object) continue;
    if (inColumn[i]) {
      LongRect placed = list[i].rect;
      placed.left += target - columnLeft;
      placed.right += target - columnLeft;
      SetObjectRect(object, placed, kObjectSetRectPlaced);
      continue;
    }
    LONG shift = 0;
    // The two shifts cancel for a column beyond both the old and the new place. In the example
    // above B gets only -100, while C gets -100 + 100 and stays.
    if (list[i].rect.left >= span.right) shift -= width;
    if (list[i].rect.left >= at.x) shift += width;
    if (shift) ShiftObject(object, {shift, 0}, 0);
  }
  InvalidateStrip(std::min(selection.left, target));
  return 1;
}

// Sizes one object, fits the objects that belong to its column to the new right edge, and pushes
// the later columns by the change in that edge. Answers 0, with nothing moved, when the object is
// not in the list.
LONG ResizeColumn(const std::vector<ColumnListEntry>& list, ViewObjectEntry* object, const LongRect& sized) {
  const auto found = std::find_if(list.begin(), list.end(), [&](const ColumnListEntry& e) {
    return ShownDesignEntry(e.index) == object;
  });
  if (found == list.end()) return 0;
  const LongRect old = found->rect;
  const LONG change = sized.right - old.right;
  const auto position = static_cast<size_t>(found - list.begin());
  SetObjectRect(object, sized, kSetRectPlacedWhole);
  for (size_t i = 0; i < list.size(); ++i) {
    if (i == position) continue;
    ViewObjectEntry* other = ShownDesignEntry(list[i].index);
    if (!other) continue;
    const LongRect& r = list[i].rect;
    // An earlier entry belongs to the column if its left edge is within kColumnReach of the old
    // one; a later entry if it starts before the old right edge plus that reach.
    const bool companion =
        i < position ? std::labs(r.left - old.left) <= kColumnReach : r.left < old.right + kColumnReach;
    if (!companion) {
      // Entries earlier in the list that do not belong stay where they are; only later ones make
      // room or close up.
      if (i > position) ShiftObject(other, {change, 0}, 0);
      continue;
    }
    LongRect fitted = r;
    // The right edge follows if it would stick out or if it was lined up with the old one.
    // Narrowing 100 to 200 down to 150 takes a heading from 100 to 200 back to 150.
    if (r.right > sized.right || std::labs(r.right - old.right) <= kColumnReach) fitted.right = sized.right;
    // An object lying wholly past the new edge ends with no width rather than with left beyond
    // right: one from 160 to 180 becomes 150 to 150.
    if (fitted.left > sized.right) fitted.left = sized.right;
    if (fitted.left != r.left || fitted.right != r.right) SetObjectRect(other, fitted, kSetRectPlacedWhole);
  }
  InvalidateStrip(std::min(old.left, sized.left));
  return 1;
}

LONG CreateColumn(const std::vector<ColumnListEntry>& list, const PanelPlacement& placement,
                  ViewObjectEntry* object, const LongRect& made) {
  // The drop position is also the start value, so a column dropped in a gap stays where it was
  // dropped.
  const InsertionPoint at = FindInsertion(list, placement, made.left, made.left);
  const LongRect panel = GetPlacementPanelRect(placement);
  const LONG width = made.right - made.left;
  // The height is kept, but the top is set to the panel's, wherever the object was dropped
  // vertically.
  LongRect placed{at.x, panel.top, at.x + width, panel.top + (made.bottom - made.top)};
  SetObjectRect(object, placed, kSetRectPlacedWhole);
  for (size_t i = 0; i < list.size(); ++i) {
    if (SelectedWordOf(list[i]) || list[i].rect.left < at.x) continue;
    // Later columns move only as far as needed. A new column from 100 to 180 with the next at 130
    // pushes that one and all unselected entries after it by 50; with the next at 200 nothing
    // moves. Only the first neighbour is measured, so the gaps among the others are kept.
    const LONG overlap = placed.right - list[i].rect.left;
    if (overlap > 0) ShiftEntries(list, {overlap, 0}, i, list.size(), kShiftSkipSelected);
    break;
  }
  InvalidateStrip(std::min(made.left, at.x));
  return 1;
}

}  // namespace

// Runs one column operation and answers a number that depends on it: the span's width for taking
// along, releasing and closing, otherwise 1, or 0 when there is no list, no view, or no object
// where one is needed. An unknown operation changes no object and answers 1.
LONG ArrangeColumns(HGLOBAL list, WORD operation, ViewObjectEntry* object, const LongRect* rect,
                    const PanelPlacement* placement) {
  if (!list) return 0;
  ViewRecord* view = CurrentViewRecord();
  if (!view) return 0;
  // Without a placement the operation is on the record line of the view's main layout.
  const PanelPlacement group =
      placement ? *placement : PanelPlacement{kPlacementRepeatedBody, view->mainLayout};
  const ObjectPlacement groupPlacement = PlacementOfPanel(group);
  // The rectangle comes in the panel origin in force (a drag's) and is worked in the group's own.
  LongRect given{};
  if (object) {
    if (rect) {
      given = *rect;
    } else {
      SelectObjectPanelOrigin(&object->placement);
      SendObjectMessage(object, kObjectBounds, 0, reinterpret_cast<LPARAM>(&given));
    }
  } else if (rect) {
    given = *rect;
  }
  // Chosen twice on purpose: first with the drag still in force, to learn the origin the rectangle
  // was given in, then with the drag state cleared, to get the group's own. The difference is
  // added to the rectangle: with an origin of 40 during the drag and 100 without it, a left of 10
  // becomes 70.
  SelectObjectPanelOrigin(&groupPlacement);
  const ViewPoint inForce = PanelOrigin;
  const WORD dragging = DragInProgress;
  const ViewPoint dragOrigin = DragPanelOrigin;
  // The drag state is global and has to stay cleared while objects are moved, since each move
  // chooses a panel origin again. Past this point there must be no early return, or the values
  // saved above would not be put back at the end.
  DragInProgress = 0;
  DragPanelOrigin = ViewPoint{};
  SelectObjectPanelOrigin(&groupPlacement);
  const LONG dx = PanelOrigin.x - inForce.x;
  const LONG dy = PanelOrigin.y - inForce.y;
  if (object || rect) given = LongRect{given.left + dx, given.top + dy, given.right + dx, given.bottom + dy};

  const std::vector<ColumnListEntry> columns = ReadColumnList(list);
  LONG answer = 1;
  switch (operation) {
    case kColumnsTakeAlong:
    case kColumnsRelease:
    case kColumnsClose: {
      const ColumnSpan span = SelectionSpan(columns);
      answer = span.Width();
      if (operation == kColumnsClose) {
        // Starts at the first entry beyond the span and takes selected entries too. With no
        // selection the width is 0 and nothing moves.
        ShiftEntries(columns, {-answer, 0}, span.firstBeyond, columns.size(), 0);
        if (answer) InvalidateStrip(span.left);
        break;
      }
      for (const ColumnListEntry& e : columns) {
        ViewObjectEntry* entry = ShownDesignEntry(e.index);
        if (!entry || !Inside(e.rect, span.left, span.right)) continue;
        // An object the user selected, with the word at 1, is not marked over. Release clears only
        // kSelectedByColumn, so that selection survives a take-along followed by a release.
        if (operation == kColumnsTakeAlong && entry->selected != 1)
          SetSelectedWord(entry, kSelectedByColumn);
        else if (operation == kColumnsRelease && entry->selected == kSelectedByColumn)
          SetSelectedWord(entry, 0);
      }
      break;
    }
    case kColumnsMove:
      answer = MoveColumn(columns, group, given.left);
      break;
    case kColumnsResize:
      answer = object ? ResizeColumn(columns, object, given) : 0;
      break;
    case kColumnsOpen: {
      LongRect selection{};
      if (GetSelectedObjectsBounds(&selection, nullptr, 0) == 0) break;
      // The selected column itself moves as well, as the search takes the first entry starting at
      // or right of the selection's left. If there is none, the index is the list's size and
      // nothing is shifted.
      const auto first = std::find_if(columns.begin(), columns.end(), [&](const ColumnListEntry& e) {
        return e.rect.left >= selection.left;
      });
      // The width is a length: the panel origins that move the rectangle leave it as it is.
      const LONG width = rect ? rect->right : 0;
      ShiftEntries(columns, {width, 0}, static_cast<size_t>(first - columns.begin()), columns.size(), 0);
      InvalidateStrip(selection.left);
      break;
    }
    case kColumnsCreate:
      answer = object ? CreateColumn(columns, group, object, given) : 0;
      break;
    default:
      break;
  }
  // Puts back the drag state saved above, so that a drag in progress carries on with its own
  // origin.
  DragInProgress = dragging;
  DragPanelOrigin = dragOrigin;
  return answer;
}

void ShiftColumnObjects(HGLOBAL list, ViewPoint shift, WORD first, WORD end, WORD flags) {
  ShiftEntries(ReadColumnList(list), shift, first, end, flags);
}

// Answers 0 when the current undo is not a column move or its block cannot be read. Objects no
// longer shown are passed over.
int UndoColumnMove() {
  ViewState* state = GetCurrentViewState();
  if (!state || state->undoKind != kUndoColumnMove || !state->undoHandle) return 0;
  const auto* moved = static_cast<const WORD*>(GlobalLock(state->undoHandle));
  if (!moved) return 0;
  const auto shift = static_cast<LONG>(state->undoExtra);
  const size_t count = GlobalSize(state->undoHandle) / sizeof(WORD);
  LONG left = 0;
  bool any = false;
  for (size_t i = 0; i < count; ++i) {
    ViewObjectEntry* object = ShownDesignEntry(moved[i]);
    if (!object) continue;
    ShiftObject(object, {shift, 0}, 0);
    LongRect r{};
    SendObjectMessage(object, kObjectBounds, 0, reinterpret_cast<LPARAM>(&r));
    left = any ? std::min(left, r.left) : r.left;
    any = true;
  }
  GlobalUnlock(state->undoHandle);
  // The sign is turned after each use and the block is kept, so calling again moves the same
  // objects forward: -30, then 30, then -30.
  state->undoExtra = static_cast<DWORD>(-shift);
  // left is the leftmost edge after the move. Going left, that is already the farthest point
  // touched; going right, the old edge lies shift further left. A column taken from 130 to 100 and
  // one taken from 100 to 130 both invalidate from 100.
  if (any) InvalidateStrip(shift < 0 ? left : left - shift);
  return 1;
}
