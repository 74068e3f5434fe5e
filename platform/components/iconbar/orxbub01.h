// Balloon help for the icon bars: one small pop-up naming the button under a resting pointer.
#pragma once

#include "wintypes.h"

// Shows the text in a balloon whose top left corner is at the screen point (replacing any shown).
void BubbleShow(LPCSTR text, int x, int y);
void BubbleHide();
