// The markers stand where the control lays its text out: a twip of its paragraph is
// kTcPixelsPerInch / 1440 of a pixel at full size, times the zoom the view shows it at. A tab marker
// is remade for every change rather than moved, as a change may add or take stops anywhere.
#include "winmgr/views/textrulersync.h"

#include <algorithm>
#include <cstdint>

#include "classlib/except.h"
#include "gdi.h"
#include "platform/components/textctl/velqsttx.h"
#include "winmgr/objects/textediting.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/textrulermarkers.h"
#include "winmgr/views/viewrulers.h"
#include "winmgr/views/viewrulers_ids.h"

namespace {

constexpr int kTwipsPerInch = 1440;
// The scale that stands for full size. Lengths on the ruler are multiplied by 16 / scale, so a
// larger scale draws smaller: 32 halves them.
constexpr WORD kFullSize = 16;
// The tab kinds with pictures of their own.
constexpr BYTE kTabKindRight = 2;
constexpr BYTE kTabKindCentre = 3;
constexpr BYTE kTabKindDecimal = 4;

// With twips 1440 the result is kTcPixelsPerInch at scale 16 and half that at scale 32. A scale of
// 0 counts as 1, which keeps the divisor above zero. Halves round away from zero on both sides:
// integer division truncates, so a negative length is negated, rounded and negated back, and -n
// lands as far from the edge as n. The 64-bit product keeps the multiplication from overflowing.
int TwipsToRulerPixels(int twips, WORD scale) {
  const std::int64_t scaled = std::int64_t{twips} * kTcPixelsPerInch * kFullSize;
  const std::int64_t per = std::int64_t{kTwipsPerInch} * std::max<WORD>(1, scale);
  return static_cast<int>(scaled >= 0 ? (scaled + per / 2) / per : -((-scaled + per / 2) / per));
}

HBITMAP MarkerBitmap(int id) {
  return LoadBitmap(ProgramInstance, MAKEINTRESOURCE(id));
}

// The picture's own size, or a square of kMarkerSide when the marker has no bitmap or GetObject
// can't describe it, so a marker whose picture failed to load still has an area.
SIZE SizeOf(const mmBaseWin* marker) {
  const auto* shown = dynamic_cast<const BitmapCallbackWin*>(marker);
  BITMAP shape{};
  if (shown && shown->bitmap && GetObject(shown->bitmap, sizeof shape, &shape) != 0)
    return SIZE{shape.bmWidth, shape.bmHeight};
  return SIZE{kMarkerSide, kMarkerSide};
}

// A marker whose area is its picture's, at the origin until placed.
BitmapCallbackWin* MakeMarker(mmBaseWin* ruler, int bitmap, WinCallback procedure) {
  HBITMAP picture = MarkerBitmap(bitmap);
  auto* marker = new BitmapCallbackWin(ruler, RECT{}, procedure, picture);
  const SIZE size = SizeOf(marker);
  marker->SetWinRect(RECT{0, 0, size.cx, size.cy});
  return marker;
}

void PlaceAt(mmBaseWin* marker, int x, int y) {
  const SIZE size = SizeOf(marker);
  marker->SetWinRect(RECT{x, y, x + size.cx, y + size.cy});
}

// The scroll markers' mouse belongs to the view's scrolling, which the ruler does not do yet.
LONG ScrollMarkerMouse(mmBaseWin*, WinMessage*, mmBaseWin*) {
  return 0;
}

void ClearTabMarkers(ViewTextRuler* ruler) {
  // Each marker leaves the list before it is deleted, so the list holds no pointer to a deleted
  // one.
  while (!ruler->tabStops.IsEmpty()) {
    auto* marker = static_cast<mmBaseWin*>(ruler->tabStops.RemoveHead());
    DeleteChildObject(marker, ruler);
  }
}

// Lays the markers out from the recorded position, paragraph, tabs and scale, so these must be
// stored before the call. The order matters: the left indent hangs from the first-line marker's
// bottom, and the tab loop stops at the right indent's left side.
void PlaceMarkers(ViewTextRuler* ruler) {
  const RECT& edge = ruler->position;
  const int centre = (ruler->rect.bottom - ruler->rect.top) / 2;
  const WORD scale = ruler->scale;
  const int left = edge.left;
  PlaceAt(ruler->leftScroll, left, centre);
  PlaceAt(ruler->rightScroll, edge.right - SizeOf(ruler->rightScroll).cx, centre);
  const SIZE edgeSize = SizeOf(ruler->leftEdge);
  const int top = centre - edgeSize.cy;
  PlaceAt(ruler->leftEdge, left - edgeSize.cx, top);
  const auto leftIndent = static_cast<SHORT>(ruler->paragraph[0]);
  const auto rightIndent = static_cast<SHORT>(ruler->paragraph[1]);
  const auto firstOffset = static_cast<SHORT>(ruler->paragraph[2]);
  // The first-line offset is relative to the left indent. With a left indent of 720 and an offset
  // of -1440 the line starts at -720 twips, and the marker stops at the edge instead.
  const int firstX = std::max(left, left + TwipsToRulerPixels(leftIndent + firstOffset, scale));
  PlaceAt(ruler->firstLine, firstX, top);
  PlaceAt(ruler->leftIndent, left + TwipsToRulerPixels(leftIndent, scale), ruler->firstLine->rect.bottom);
  const SIZE rightSize = SizeOf(ruler->rightMargin);
  PlaceAt(ruler->rightMargin, edge.right - TwipsToRulerPixels(rightIndent, scale) - rightSize.cx,
          centre - rightSize.cy);
  ClearTabMarkers(ruler);
  for (int t = 0; t < kMostTabStops; ++t) {
    const BYTE* entry = ruler->tabs.data() + static_cast<std::size_t>(t) * kRulerTabEntryBytes;
    // Kind 0 ends the table. Entries are expected in rising position, as the first one at or
    // beyond the right indent's marker ends the loop too.
    if (entry[0] == 0) break;
    const int x = left + TwipsToRulerPixels(entry[1] | (entry[2] << 8), scale);
    if (x >= ruler->rightMargin->rect.left) break;
    auto* marker = new TabMarkerWin(ruler, entry[0]);
    ruler->tabStops.AddTail(marker);
    // The lead is taken off here and added back by TabMarkerPosition: a decimal stop at x 100 puts
    // the marker's left at 93, and reading it gives 100 again.
    PlaceAt(marker, x - TabMarkerFor(entry[0]).lead, centre - kTabMarkerRise);
  }
}

}  // namespace

ViewTextRuler::ViewTextRuler(HWND rulerWindow) : TextRuler(rulerWindow, nullptr) {}

void ViewTextRuler::ApplyRulerMarkers() {
  SyncRulerIndents(this);
}

LONG ViewTextRuler::OnMouseUp(WinMessage* message) {
  return EndRulerDrag(message, this);
}

LONG ViewTextRuler::OnMouseMove(WinMessage* message) {
  return RulerMouseMove(message, this);
}

TabMarkerWin::TabMarkerWin(mmBaseWin* rulerObject, BYTE stopKind)
    : BitmapCallbackWin(rulerObject, RECT{}, HandleRulerMarkerMessage,
                        MarkerBitmap(TabMarkerFor(stopKind).bitmap)),
      kind(stopKind) {
  const SIZE size = SizeOf(this);
  SetWinRect(RECT{0, 0, size.cx, size.cy});
}

// The inverse of TwipsToRulerPixels, with the same rounding. Going to whole pixels and back can
// still change a length by some twips, which is why WriteRulerIndents converts just the markers
// that moved.
int ScaleTextLength(int pixels, WORD scale) {
  const std::int64_t scaled = std::int64_t{pixels} * kTwipsPerInch * std::max<WORD>(1, scale);
  const std::int64_t per = std::int64_t{kTcPixelsPerInch} * kFullSize;
  return static_cast<int>(scaled >= 0 ? (scaled + per / 2) / per : -((-scaled + per / 2) / per));
}

LRESULT WriteRulerIndents(ViewTextRuler* ruler) {
  if (!ruler || !ruler->textControl || !ruler->leftIndent || !ruler->firstLine || !ruler->rightMargin)
    return 0;
  std::array<WORD, 3> paragraph{};
  SendMessage(ruler->textControl, kTcmGetIndents, 0, reinterpret_cast<LPARAM>(paragraph.data()));
  const RECT& edge = ruler->position;
  const WORD scale = ruler->scale;
  // A marker still where the control's indent puts it keeps that indent to the twip (and a first
  // line hanging left of the edge, whose marker stops at the edge, keeps its overhang).
  const auto oldLeft = static_cast<SHORT>(paragraph[0]);
  const auto oldRight = static_cast<SHORT>(paragraph[1]);
  const auto oldFirst = static_cast<SHORT>(paragraph[2]);
  // The comparison repeats the placing sums of PlaceMarkers; a change to one has to be made in the
  // other, or unmoved markers would count as moved.
  const bool leftKept = ruler->leftIndent->rect.left == edge.left + TwipsToRulerPixels(oldLeft, scale);
  // The offset is measured from the left indent, so once that has moved the offset is computed
  // anew even if the first-line marker stood still.
  const bool firstKept =
      leftKept && ruler->firstLine->rect.left ==
                      std::max<LONG>(edge.left, edge.left + TwipsToRulerPixels(oldLeft + oldFirst, scale));
  const bool rightKept = ruler->rightMargin->rect.right == edge.right - TwipsToRulerPixels(oldRight, scale);
  if (!leftKept)
    paragraph[0] =
        static_cast<WORD>(std::max(0, ScaleTextLength(ruler->leftIndent->rect.left - edge.left, scale)));
  if (!rightKept)
    paragraph[1] =
        static_cast<WORD>(std::max(0, ScaleTextLength(edge.right - ruler->rightMargin->rect.right, scale)));
  // Unlike the two indents this may be negative, for a first line left of the indent, so it isn't
  // held at 0 and passes through SHORT to keep its sign in the WORD.
  if (!firstKept)
    paragraph[2] = static_cast<WORD>(static_cast<SHORT>(
        ScaleTextLength(ruler->firstLine->rect.left - ruler->leftIndent->rect.left, scale)));
  return SendMessage(ruler->textControl, kTcmSetIndents, 0, reinterpret_cast<LPARAM>(paragraph.data()));
}

// Writes first, then reads the control back, so the markers end where the control's own indents
// put them.
LRESULT SyncRulerIndents(ViewTextRuler* ruler) {
  const LRESULT answer = WriteRulerIndents(ruler);
  if (ruler && ruler->textControl) SyncRulerToTextControl(ruler->textControl, ruler);
  return answer;
}

TabMarkerShape TabMarkerFor(BYTE kind) {
  switch (kind) {
    case kTabKindRight:
      return TabMarkerShape{IDB_RULER_TAB_RIGHT, 0};
    case kTabKindCentre:
      return TabMarkerShape{IDB_RULER_TAB_CENTRE, 4};
    case kTabKindDecimal:
      return TabMarkerShape{IDB_RULER_TAB_DECIMAL, 7};
    default:
      return TabMarkerShape{IDB_RULER_TAB_LEFT, 7};
  }
}

ViewTextRuler* CreateTextRulerObject(HWND rulerWindow) {
  if (!rulerWindow) return nullptr;
  if (ViewTextRuler* existing = GetViewTextRuler(rulerWindow)) return existing;
  ViewTextRuler* ruler = nullptr;
  try {
    ruler = new ViewTextRuler(rulerWindow);
    ruler->leftScroll = MakeMarker(ruler, IDB_RULER_LEFT_SCROLL, ScrollMarkerMouse);
    ruler->rightScroll = MakeMarker(ruler, IDB_RULER_RIGHT_SCROLL, ScrollMarkerMouse);
    ruler->leftEdge = MakeMarker(ruler, IDB_RULER_LEFT_EDGE, HandleRulerMarkerMessage);
    ruler->firstLine = MakeMarker(ruler, IDB_RULER_FIRST_LINE, HandleRulerMarkerMessage);
    ruler->leftIndent = MakeMarker(ruler, IDB_RULER_LEFT_INDENT, HandleRulerMarkerMessage);
    ruler->rightMargin = MakeMarker(ruler, IDB_RULER_RIGHT_INDENT, HandleRulerMarkerMessage);
  } catch (CException* e) {
    e->Delete();
    delete ruler;
    return nullptr;
  }
  // The ruler stays hidden until SyncRulerToTextControl gives it a control. It becomes the
  // window's root only when all its markers exist, so a failure above leaves nothing half built
  // attached.
  ruler->flags &= static_cast<WORD>(~kWinVisible);
  SetRootWin(rulerWindow, ruler);
  return ruler;
}

ViewTextRuler* GetViewTextRuler(HWND rulerWindow) {
  return rulerWindow ? dynamic_cast<ViewTextRuler*>(GetRootWin(rulerWindow)) : nullptr;
}

// Answers 0 without a ruler, or when nothing changed for a ruler already following a control;
// otherwise 1, also for hiding it.
LRESULT SyncRulerToTextControl(HWND textControl, ViewTextRuler* ruler) {
  if (!ruler) return 0;
  if (!textControl) {
    if (ruler->flags & kWinVisible) {
      ruler->flags &= static_cast<WORD>(~kWinVisible);
      if (ruler->window) InvalidateRect(ruler->window, nullptr, TRUE);
    }
    ruler->textControl = nullptr;
    return 1;
  }
  std::array<WORD, 3> paragraph{};
  SendMessage(textControl, kTcmGetIndents, 0, reinterpret_cast<LPARAM>(paragraph.data()));
  RulerTabRecord tabs{};
  SendMessage(textControl, kTcmGetTabStops, 0, reinterpret_cast<LPARAM>(tabs.data()));
  RECT position{};
  GetWindowRect(textControl, &position);
  if (ruler->window) MapWindowPoints(nullptr, ruler->window, reinterpret_cast<POINT*>(&position), 2);
  LRESULT answer = 1;
  // The scale is compared as well, since a zoom alone moves the markers while the control's twips
  // stay the same.
  if (paragraph != ruler->paragraph || tabs != ruler->tabs || !EqualRect(&position, &ruler->position) ||
      ruler->scale != ruler->placedScale) {
    ruler->paragraph = paragraph;
    ruler->tabs = tabs;
    ruler->position = position;
    ruler->placedScale = ruler->scale;
    try {
      PlaceMarkers(ruler);
    } catch (CException* e) {
      e->Delete();
    }
    if (ruler->window) InvalidateRect(ruler->window, nullptr, TRUE);
  } else if (ruler->textControl) {
    answer = 0;
  }
  if (!(ruler->flags & kWinVisible) && ruler->window) InvalidateRect(ruler->window, nullptr, TRUE);
  ruler->flags |= kWinVisible;
  ruler->textControl = textControl;
  return answer;
}

void FollowTextEditOnRuler(HWND viewWindow, HWND editWindow) {
  ViewTextRuler* ruler = viewWindow ? GetViewTextRuler(GetDlgItem(viewWindow, kHorizontalRulerId)) : nullptr;
  if (!ruler || (!editWindow && !ruler->textControl)) return;
  // A missing property reads as 0, and the ruler then keeps its earlier scale. The scale is set
  // before the sync, which compares it with the one last placed.
  if (editWindow)
    if (const auto scale =
            static_cast<WORD>(reinterpret_cast<UINT_PTR>(GetProp(editWindow, kTextEditScaleProp))))
      ruler->scale = scale;
  SyncRulerToTextControl(editWindow, ruler);
}
