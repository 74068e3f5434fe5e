// The text ruler on a view's top ruler while a text object is edited in place: the edges of the text
// control, its paragraph's indents and its tab stops shown as small pictures over the scale. The ruler
// object is the window-object root of the top ruler window; it follows the text control only when told
// to (SyncRulerToTextControl), comparing what it shows with what the control now holds.
#pragma once

#include <array>
#include <cstddef>

#include "winmgr/grids/textruler.h"

// One tab entry as the text control gives it: a kind byte and the position in twips.
inline constexpr std::size_t kRulerTabEntryBytes = 3;
using RulerTabRecord = std::array<BYTE, std::size_t{kMostTabStops} * kRulerTabEntryBytes>;

class ViewTextRuler : public TextRuler {
 public:
  explicit ViewTextRuler(HWND rulerWindow);
  // A marker dropped: the control's indents follow (SyncRulerIndents).
  void ApplyRulerMarkers() override;
  LONG OnMouseUp(WinMessage* message) override;
  LONG OnMouseMove(WinMessage* message) override;
  CallbackWin* leftScroll = nullptr;
  CallbackWin* rightScroll = nullptr;
  CallbackWin* leftEdge = nullptr;
  // What was shown last: the indents (left, right, first-line offset, in twips), the tab record and
  // the control's rectangle in the ruler's coordinates.
  std::array<WORD, 3> paragraph{};
  RulerTabRecord tabs{};
  RECT position{};
  HWND textControl = nullptr;
  // The zoom the text is shown at (the view's scale word: 16 full size, 8 twice that), and the one
  // the markers were placed for.
  WORD scale = 16;
  WORD placedScale = 0;
};

// The marker a tab entry's kind shows and how far left of the stop it starts.
struct TabMarkerShape {
  int bitmap;
  int lead;
};
TabMarkerShape TabMarkerFor(BYTE kind);

// A tab marker: the picture of its kind of stop, and the kind.
class TabMarkerWin : public BitmapCallbackWin {
 public:
  TabMarkerWin(mmBaseWin* rulerObject, BYTE stopKind);
  BYTE kind;
};

// Makes the ruler object (with its six markers, hidden) the root of the ruler window; null when it
// cannot be made. The object goes with the window.
ViewTextRuler* CreateTextRulerObject(HWND rulerWindow);
// The ruler object of a ruler window, null when it has none.
ViewTextRuler* GetViewTextRuler(HWND rulerWindow);

// Places the markers for the text control, or hides them with no control (answer 1). Otherwise 1
// when what it shows changed or it showed no control before, 0 when nothing changed.
LRESULT SyncRulerToTextControl(HWND textControl, ViewTextRuler* ruler);

// A length of the ruler in pixels as twips of the text at the zoom the ruler shows it at (the
// inverse of where the markers are placed).
int ScaleTextLength(int pixels, WORD scale);
// The other way: the indents the markers now stand at (the left indent from the control's edge,
// the first line from the left indent, the right indent from the right edge) become the control's
// paragraph indents. The control's answer; 0 without a control.
LRESULT WriteRulerIndents(ViewTextRuler* ruler);
// The same, and the ruler then shows what the control took (it may keep an indent within its width).
LRESULT SyncRulerIndents(ViewTextRuler* ruler);

// What a view window's top ruler shows after a design message: the markers of the text control
// edited in place (editWindow, null when no text is edited), at the zoom the edit was started at.
void FollowTextEditOnRuler(HWND viewWindow, HWND editWindow);
