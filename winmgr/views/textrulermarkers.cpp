// Positions are the markers' rectangles in the ruler's pixels. The both-indents marker stands just
// left of the text's edge (its right edge on the left limit), so its own lower limit is taken on
// that right edge: measured on its left edge, the first touch would push it, and the indents with
// it, right by its width. A tab stop lies where the ruler placed its marker from (the marker's left
// plus its kind's lead), so that a drag of another marker leaves the stops where they were.
#include "winmgr/views/textrulermarkers.h"

#include <algorithm>
#include <cstddef>

#include "gdi.h"
#include "platform/components/textctl/velqsttx.h"
#include "user.h"

namespace {

constexpr WORD kFullSize = 16;

LONG WidthOf(const mmBaseWin* marker) {
  return marker->rect.right - marker->rect.left;
}

bool IsTabMarker(const ViewTextRuler* ruler, mmBaseWin* marker) {
  return ruler->tabStops.Find(marker) != nullptr;
}

int LimitX(const ViewTextRuler* ruler, mmBaseWin* marker, int x) {
  const mmBaseWin* first = ruler->firstLine;
  const mmBaseWin* left = ruler->leftIndent;
  const mmBaseWin* right = ruler->rightMargin;
  const mmBaseWin* both = ruler->leftEdge;
  if (marker == right) {
    x = std::max<int>(x, first->rect.left + kRulerIndentGap);
    x = std::max<int>(x, left->rect.left + kRulerIndentGap);
    if (ruler->rightScroll) x = std::min<int>(x, ruler->rightScroll->rect.right - WidthOf(right));
  } else if (marker == first || marker == left) {
    x = std::max<int>(x, both->rect.right);
    x = std::min<int>(x, right->rect.right - kRulerIndentGap);
  } else if (marker == both) {
    const LONG reach = std::max(first->rect.right, left->rect.right) - both->rect.right;
    x = std::min<int>(x, right->rect.left - reach - kRulerIndentGap);
    if (ruler->leftScroll) x = std::max<int>(x, ruler->leftScroll->rect.left - WidthOf(both));
  } else if (IsTabMarker(ruler, marker)) {
    // The stop, not the marker's corner, keeps between the indents.
    const int lead = TabMarkerPosition(marker) - marker->rect.left;
    x = std::max<int>(x + lead, std::min(first->rect.left, left->rect.left)) - lead;
    x = std::min<int>(x + lead, right->rect.left) - lead;
  }
  return x;
}

// Hides the tab markers whose stops fall outside the indents and shows the others.
void ShowTabsWithinIndents(ViewTextRuler* ruler) {
  const LONG from = std::min(ruler->firstLine->rect.left, ruler->leftIndent->rect.left);
  const LONG to = ruler->rightMargin->rect.left;
  for (POSITION at = ruler->tabStops.GetHeadPosition(); at != nullptr;) {
    auto* marker = static_cast<mmBaseWin*>(ruler->tabStops.GetNext(at));
    const int stop = TabMarkerPosition(marker);
    const bool inside = stop >= from && stop <= to;
    const bool shown = (marker->flags & kWinVisible) != 0;
    if (inside == shown) continue;
    if (inside)
      marker->flags |= kWinVisible;
    else
      marker->flags &= static_cast<WORD>(~kWinVisible);
    InvalidateWin(marker);
  }
}

// The ruler's pixels at its zoom as the control's pixels at full size.
int ControlPixels(int rulerPixels, WORD scale) {
  return (rulerPixels * std::max<WORD>(1, scale) + kFullSize / 2) / kFullSize;
}

WORD EntryPosition(const BYTE* table, int index) {
  const BYTE* entry = table + static_cast<std::ptrdiff_t>(index) * kRulerTabEntryBytes;
  return static_cast<WORD>(entry[1] | (entry[2] << 8));
}

void SetEntry(BYTE* table, int index, BYTE kind, WORD position) {
  BYTE* entry = table + static_cast<std::ptrdiff_t>(index) * kRulerTabEntryBytes;
  entry[0] = kind;
  entry[1] = static_cast<BYTE>(position & 0xFF);
  entry[2] = static_cast<BYTE>(position >> 8);
}

void CopyEntry(BYTE* table, int to, int from) {
  std::copy_n(table + static_cast<std::ptrdiff_t>(from) * kRulerTabEntryBytes, kRulerTabEntryBytes,
              table + static_cast<std::ptrdiff_t>(to) * kRulerTabEntryBytes);
}

}  // namespace

int TabMarkerPosition(const mmBaseWin* marker) {
  const auto* tab = dynamic_cast<const TabMarkerWin*>(marker);
  return marker->rect.left + TabMarkerFor(tab ? tab->kind : BYTE{kTcLeftStop}).lead;
}

void MoveRulerMarker(ViewTextRuler* ruler, int x, int y, mmBaseWin* marker) {
  if (!ruler || !marker || !ruler->firstLine || !ruler->leftIndent || !ruler->rightMargin || !ruler->leftEdge)
    return;
  x = LimitX(ruler, marker, x);
  if (x == marker->rect.left && y == marker->rect.top) return;
  InvalidateWin(marker);
  marker->MoveWinTo(POINT{x, y});
  InvalidateWin(marker);
}

LONG HandleRulerMarkerMessage(mmBaseWin* marker, WinMessage* message, mmBaseWin* rulerObject) {
  auto* ruler = dynamic_cast<ViewTextRuler*>(rulerObject);
  if (!marker || !ruler) return 0;
  const POINT at = RulerPointOf(marker, *message);
  switch (message->message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      TakeRulerMarker(marker, ruler, at);
      return 1;
    case WM_LBUTTONUP:
      if (ruler->draggedMarker != marker) return 0;
      ruler->draggedMarker = nullptr;
      ReleaseMouseCapture();
      break;
    case WM_MOUSEMOVE:
      if (ruler->draggedMarker != marker || !(message->wParam & MK_LBUTTON)) return 0;
      break;
    default:
      return 0;
  }
  // Only the sideways travel counts.
  const LONG before = marker->rect.left;
  MoveRulerMarker(ruler, RulerMarkerDragCorner(at).x, marker->rect.top, marker);
  if (marker == ruler->leftEdge) {
    // The indents move by what the both-indents marker really moved, each within its own limits.
    const LONG moved = marker->rect.left - before;
    if (moved != 0) {
      for (mmBaseWin* indent :
           {static_cast<mmBaseWin*>(ruler->leftIndent), static_cast<mmBaseWin*>(ruler->firstLine)})
        MoveRulerMarker(ruler, indent->rect.left + moved, indent->rect.top, indent);
    }
  }
  ShowTabsWithinIndents(ruler);
  if (message->message == WM_LBUTTONUP) {
    // The stops are taken before the ruler follows the control again, which makes its tab markers
    // anew from what the control holds.
    WriteRulerIndents(ruler);
    SendRulerTabs(ruler);
    if (ruler->textControl) SyncRulerToTextControl(ruler->textControl, ruler);
  }
  return 1;
}

LONG EndRulerDrag(WinMessage* message, ViewTextRuler* ruler) {
  const UINT m = message->message;
  if (m != WM_LBUTTONDOWN && m != WM_LBUTTONUP && m != WM_LBUTTONDBLCLK) return 0;
  if (ruler->draggedMarker) {
    ReleaseMouseCapture();
    SendRulerTabs(ruler);
  }
  ruler->draggedMarker = nullptr;
  return 1;
}

LONG RulerMouseMove(WinMessage* message, ViewTextRuler*) {
  return (message->wParam & MK_LBUTTON) != 0 ? 1 : 0;
}

LRESULT SendRulerTabs(ViewTextRuler* ruler) {
  if (!ruler || !ruler->textControl || !ruler->leftScroll) return 0;
  RulerTabTable table{};
  int used = 0;
  for (POSITION at = ruler->tabStops.GetHeadPosition(); at != nullptr && used < kMostTabStops;) {
    auto* marker = static_cast<mmBaseWin*>(ruler->tabStops.GetNext(at));
    if (!(marker->flags & kWinVisible)) continue;
    const auto* tab = dynamic_cast<const TabMarkerWin*>(marker);
    const int pixels = ControlPixels(TabMarkerPosition(marker) - ruler->leftScroll->rect.left, ruler->scale);
    SetEntry(table.data(), used++, tab ? tab->kind : BYTE{kTcLeftStop},
             static_cast<WORD>(std::clamp(pixels, 0, 0xFFFF)));
  }
  CompleteTabTable(table.data(), kMostTabStops, ruler);
  return SendMessage(ruler->textControl, kTcmSetTabStops, 0, reinterpret_cast<LPARAM>(table.data()));
}

void CompleteTabTable(BYTE* table, int count, const ViewTextRuler*) {
  if (!table || count <= 0) return;
  // A stable insertion sort by position (as unsigned numbers); the spare entry past the count holds
  // the entry being placed.
  const int spare = count;
  for (int i = 1; i < count; ++i) {
    CopyEntry(table, spare, i);
    const WORD position = EntryPosition(table, spare);
    int j = i;
    for (; j > 0 && EntryPosition(table, j - 1) > position; --j) CopyEntry(table, j, j - 1);
    CopyEntry(table, j, spare);
  }
  int first = 0;
  while (first < count && EntryPosition(table, first) == 0) ++first;
  int used = 0;
  for (int i = first; i < count; ++i) CopyEntry(table, used++, i);
  HDC screen = GetDC(nullptr);
  const int halfInch = std::max(1, (screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96) / 2);
  if (screen) ReleaseDC(nullptr, screen);
  int last = used > 0 ? EntryPosition(table, used - 1) : halfInch;
  for (int i = used; i < count; ++i) {
    last += halfInch;
    SetEntry(table, i, kTcLeftStop, static_cast<WORD>(std::min(last, 0xFFFF)));
  }
  SetEntry(table, spare, 0, 0);
}
