// The paragraph ruler shown over a text edited in design: a root window object holding the
// left-indent, first-line and right-margin markers and up to 14 tab-stop markers. A press in its
// upper half, between the leftmost indent marker and the right margin, makes a new tab stop when the
// text control accepts a change, and captures the mouse for its drag.
#pragma once

#include "winmgr/grids/windowobjects.h"

inline constexpr int kMostTabStops = 14;
// How far above the ruler's middle a new tab marker's top lies, in pixels.
inline constexpr int kTabMarkerRise = 9;
// A marker's size when it has no bitmap to take it from.
inline constexpr int kMarkerSide = 8;

// A callback object that shows a bitmap at its origin and owns it.
class BitmapCallbackWin : public CallbackWin {
 public:
  BitmapCallbackWin(mmBaseWin* parentObject, const RECT& area, WinCallback procedure, HBITMAP picture);
  ~BitmapCallbackWin() override;
  void DrawWin(HDC dc) override;
  HBITMAP bitmap;
};

// What the ruler asks of the text control it serves.
class TextRulerControl {
 public:
  virtual ~TextRulerControl() = default;
  // Whether the control takes a change of its paragraph now.
  virtual BOOL AcceptsChange() = 0;
};

class TextRuler : public RootWin {
 public:
  TextRuler(HWND hwnd, TextRulerControl* textControl);
  // Empties the tab-stop list before the tree goes.
  ~TextRuler() override;
  LONG OnMouseDown(WinMessage* message) override;
  LONG DispatchMessageTable(WinMessage* message) override;
  LONG HandleMessage(WinMessage* message) override;
  virtual LONG RulerAnswer() { return 0; }
  // Takes the markers' new places into the text's paragraph (nothing until the ruler serves one).
  virtual void ApplyRulerMarkers() {}
  CallbackWin* leftIndent = nullptr;
  CallbackWin* firstLine = nullptr;
  CallbackWin* rightMargin = nullptr;
  CPtrList tabStops;  // BitmapCallbackWin markers, also children of the ruler
  TextRulerControl* control;
  mmBaseWin* draggedMarker = nullptr;  // the marker the mouse holds, null none
  HBITMAP tabBitmap = nullptr;         // the picture new tab markers copy; null: none
};

// A marker's mouse procedure: a left press (or double click) takes the mouse for the marker; a move
// while it is held moves the marker with the mouse; the release keeps it when the point lies in the
// ruler (its edges count), set on the ruler's middle line, and deletes a tab marker dropped outside
// (an indent or margin marker goes back where it was taken), then the ruler applies its markers.
// 1 when the message was the drag's.
LONG DragRulerMarker(mmBaseWin* marker, WinMessage* message, mmBaseWin* rulerObject);
// What every marker drag shares: the point of a marker's mouse message in the ruler's coordinates; the
// press, which remembers that point and the marker's corner, makes the marker the ruler's dragged one
// and captures the mouse for it; and the corner moved by the pointer's travel since the press.
POINT RulerPointOf(const mmBaseWin* marker, const WinMessage& message);
void TakeRulerMarker(mmBaseWin* marker, TextRuler* ruler, POINT at);
POINT RulerMarkerDragCorner(POINT at);

// The drag bitmap of the ruler (one for the program), deleted when a ruler's window goes.
HBITMAP SetRulerDragBitmap(HBITMAP bitmap);
