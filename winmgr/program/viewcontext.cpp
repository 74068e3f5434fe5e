/*
 * Holds the drawing state views share; its handles start null.
 */
#include "winmgr/program/viewcontext.h"

HWND CurrentViewWindow = nullptr;
HDC CurrentViewDC = nullptr;
HDC DrawingDC = nullptr;
HDC TextReferenceDC = nullptr;
HDC DrawCacheDC = nullptr;
int TwipsPerPixel = 15;
