// The plain text of text objects, fields, check boxes, radio buttons and macro buttons: laid out
// word by word into a box (or only measured), written with the font's relief, and the colours an
// in-place edit window takes from its object. Everything draws on DrawingDC with what
// SelectDrawAttributes selected there and measures on TextReferenceDC; boxes are view-DC units.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "gdi.h"
#include "wintypes.h"

// Flags of DrawWrappedText beside the ExtTextOut options it passes on (ETO_OPAQUE, ETO_CLIPPED).
// Each line's background only behind its text; on a printer an empty line is filled with the fill
// colour instead of being written.
inline constexpr WORD kWrapBackgroundBehindText = 0x0020;
// Counting: only the lines that fit at 100 % are asked for, and they are drawn even where zooming
// rounds the last of them into the box's edge.
inline constexpr WORD kWrapCountLines = 0x8000;
inline constexpr WORD kWrapTextOutOptions = ETO_OPAQUE | ETO_CLIPPED;

// In the answer of counting with an extent: the whole text was laid out within the lines that fit.
inline constexpr WORD kWrapAllLaidOut = 0x8000;

// The area a text uses, as measured: left, top, right and bottom in view-DC units.
struct TextExtentRect {
  SHORT left;
  SHORT top;
  SHORT right;
  SHORT bottom;
};

// Lays the text out into the box line by line, the first skipLines lines left out. With an extent
// it only measures: the answer is the number of lines laid out (counting: the lines that fit, with
// kWrapAllLaidOut when nothing is left over). Without one it draws, and answers 1 when the whole
// text was drawn with no line cut off and none skipped, else 0. A font too small to read (under
// kSmallFontTwips displayed) draws a light grey block in place of the text.
WORD DrawWrappedText(LPCSTR text, const RECT& box, TextExtentRect* extent, WORD flags,
                     const DrawAttributes& attributes, WORD skipLines);

// Writes one run of text with the relief of the font's style word (kStyleWordRaised: lit above and
// left, kStyleWordLowered: shaded there), or once without one. Answers the last ExtTextOut's result.
BOOL DrawEffectText(HDC dc, const FontSpec& font, int x, int y, UINT options, const RECT* clip, LPCSTR text,
                    UINT count, const INT* spacing);

// Sets an edit window's DC to the object's colours (the background its fill colour, white without
// one, opaque, the text colour) and answers the brush of that background, aligned to the view
// pane's screen origin. The one brush is kept and made again only when the colour changes.
HBRUSH PrepareEditColours(HDC dc, const DrawAttributes& attributes);
// Deletes the brush PrepareEditColours keeps.
void ReleaseEditColourBrush();
// The colour as the edit window shows it: a palette-relative colour on a palette device as it is,
// any other the nearest colour of the reference DC.
COLORREF GetNearestEditColour(HDC dc, COLORREF colour);
