// Dragging the text ruler's markers: each marker keeps to its limits (the indents never closer than
// 30 pixels to the right indent, the both-indents marker taking the left indent and the first line
// with it), tab stops outside the indents are hidden while an indent moves, and the release writes
// the indents and then the tab stops back to the text control.
#pragma once

#include <array>

#include "winmgr/views/textrulersync.h"

// The tab table sent to the control: 14 entries and a spare one used while sorting, each a kind
// byte and a 16-bit position in the control's pixels (at full size) from the text's left edge; 0 is
// an empty entry.
inline constexpr int kRulerTabTableEntries = kMostTabStops + 1;
using RulerTabTable = std::array<BYTE, std::size_t{kRulerTabTableEntries} * kRulerTabEntryBytes>;

// How close the indents may come to the right indent, in pixels.
inline constexpr int kRulerIndentGap = 30;

// The mouse procedure of the both-indents, first-line, left and right indent markers and of the tab
// markers: a left press takes the marker, moves carry it sideways within its limits, the release
// writes the indents and the tab stops. 1 when the message was the drag's.
LONG HandleRulerMarkerMessage(mmBaseWin* marker, WinMessage* message, mmBaseWin* rulerObject);
// Moves the marker's top-left to x, y after its limits; nothing when that is where it stands.
void MoveRulerMarker(ViewTextRuler* ruler, int x, int y, mmBaseWin* marker);
// The ruler's own release: a left-button message while a marker is held ends the drag and sends the
// tab stops. 1 for a left-button message, else 0.
LONG EndRulerDrag(WinMessage* message, ViewTextRuler* ruler);
// The ruler's own mouse move: 1 while the left button is held.
LONG RulerMouseMove(WinMessage* message, ViewTextRuler* ruler);
// The shown tab markers as the control's tab stops, completed and sent with the tab-stop message:
// the control's answer, 0 without a control.
LRESULT SendRulerTabs(ViewTextRuler* ruler);
// Sorts the first count entries by position (equal positions keep their order), moves the used ones
// to the front and fills the rest with left stops half an inch of the screen apart after the last
// used one (the first an inch from the edge when none is used). The ruler is not consulted.
void CompleteTabTable(BYTE* table, int count, const ViewTextRuler* ruler);
// Where a tab marker's stop lies on the ruler (the inverse of where the ruler places it).
int TabMarkerPosition(const mmBaseWin* marker);
