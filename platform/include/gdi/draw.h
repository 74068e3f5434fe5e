// Lines and shapes, with the pixel conventions of Windows: a shape's bounding rectangle covers
// left..right-1 and top..bottom-1, the pen drawn inside it; a line does not draw its end point.
#pragma once

#include "wintypes.h"

// Win16 form: answers the previous position as MAKELONG(x, y).
DWORD MoveTo(HDC hdc, int x, int y);
BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous);
BOOL LineTo(HDC hdc, int x, int y);
DWORD GetCurrentPosition(HDC hdc);
BOOL GetCurrentPositionEx(HDC hdc, POINT* pt);

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
// Arcs run counter-clockwise from the radial through (x3,y3) to the one through (x4,y4).
BOOL Arc(HDC hdc, int left, int top, int right, int bottom, int x3, int y3, int x4, int y4);
BOOL Chord(HDC hdc, int left, int top, int right, int bottom, int x3, int y3, int x4, int y4);
BOOL Pie(HDC hdc, int left, int top, int right, int bottom, int x3, int y3, int x4, int y4);
BOOL Polygon(HDC hdc, const POINT* points, int count);
BOOL Polyline(HDC hdc, const POINT* points, int count);
BOOL PolyPolygon(HDC hdc, const POINT* points, const INT* counts, int polygons);

// These take the brush given, not the selected one; rc is in logical coordinates.
int FillRect(HDC hdc, const RECT* rc, HBRUSH brush);
int FrameRect(HDC hdc, const RECT* rc, HBRUSH brush);
BOOL InvertRect(HDC hdc, const RECT* rc);
// Drawn by inverting dots, so drawing it twice removes it.
BOOL DrawFocusRect(HDC hdc, const RECT* rc);
BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush);
BOOL FrameRgn(HDC hdc, HRGN rgn, HBRUSH brush, int width, int height);
BOOL InvertRgn(HDC hdc, HRGN rgn);
BOOL PaintRgn(HDC hdc, HRGN rgn);

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
// CLR_INVALID outside the clip or on a device that cannot be read back.
COLORREF GetPixel(HDC hdc, int x, int y);

#define FLOODFILLBORDER 0
#define FLOODFILLSURFACE 1
BOOL FloodFill(HDC hdc, int x, int y, COLORREF border);
BOOL ExtFloodFill(HDC hdc, int x, int y, COLORREF color, UINT type);
