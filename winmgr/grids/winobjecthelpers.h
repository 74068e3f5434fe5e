// Small operations the grid's window objects share: clearing flag bits, the tests of mouse messages
// and keys, the size box between two scroll bars, and
// a logical x on the drawing DC in device units.
#pragma once

#include "winmgr/grids/windowobjects.h"
#include "wintypes.h"

// The mouse buttons the tests below take.
inline constexpr WORD kLeftButton = 1;
inline constexpr WORD kRightButton = 2;
inline constexpr WORD kMiddleButton = 3;

// Clears bits of the object's two flag words (bits2 the second).
void ClearWinFlags(WORD bits2, WORD bits, mmBaseWin* object);
// Whether the message is the button's down, up or double click.
BOOL IsMouseMessageOfButton(WORD button, const WinMessage& message);
// Whether the message's key state says the button is held.
BOOL IsButtonHeld(WORD button, const WinMessage& message);
// Whether the key is Tab with Ctrl down.
BOOL IsCtrlTab(WORD key);
// The size box where the two scroll bars meet: the object's area filled grey. 0.
LONG PaintGrayBox(HDC dc, mmBaseWin* object);
// The logical x on the DC in device units, counted from where logical 0 lies.
int LogicalToDeviceX(HDC dc, int x);
