// Drawing attributes put to work: a change merged into an object's attributes, the attributes
// selected into the current view's drawing DC through the draw cache (pen, fill brush, shadow brush,
// font and text colour, made only when they differ from what is selected), and the helpers every
// object painter shares: shadows, framed shapes, the drag outline, the border sides of fields and the
// geometry of ellipses. Lengths are view units (1/16 twip); rectangles handed to the painters are
// view-DC units.
#pragma once

#include "datamgr/documents/attributechange.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/styles/fontchange.h"
#include "gdi.h"
#include "winmgr/objects/drawsurface.h"
#include "wintypes.h"

// Line styles beside the frames of drawsurface.h (1 and 2 bevelled, 7 double): 0 a solid line of the
// line width, 3 to 6 dashed and dotted lines one pixel wide.
inline constexpr WORD kLineStyleSolid = 0;
inline constexpr WORD kLineStyleDash = 3;
inline constexpr WORD kLineStyleDot = 4;
inline constexpr WORD kLineStyleDashDot = 5;
inline constexpr WORD kLineStyleDashDotDot = 6;

// The pen style of a line style: dashed and dotted for 3 to 6, solid for the others.
int PenStyleOf(WORD lineStyle);

// What SelectDrawAttributes selects beyond the pen and brushes.
inline constexpr WORD kSelectFont = 0x0001;

// A shadow lies this many pixel lengths right of and below its shape.
inline constexpr int kShadowOffsetPixels = 9;
// Fonts under this height (twips, as displayed) are too small to read: painters show a grey block.
inline constexpr LONG kSmallFontTwips = 80;

// The old 20-byte attributes (before the text and shadow colours and the line style were stored):
// line and fill colour and line width, and in field objects the font after them.
struct OldAttributes {
  DWORD lineColour;
  DWORD fillColour;
  WORD lineWidth;
  FontSpec font;
};
// The attributes the old record stands for: text colour the line colour, no shadow, solid line.
void WidenOldAttributes(DrawAttributes* widened, const OldAttributes& old);

// Merges the members the selection bits name from the change into the attributes; the line style
// is taken when styleFlag is nonzero or kChangeLineStyle is set. The font is never taken here.
void ApplyAttributeChange(DrawAttributes* attributes, const DrawAttributes& change, WORD selection,
                          WORD styleFlag);

// Selects the attributes' pen, fill brush and shadow brush (and with kSelectFont the font and text
// colour) into DrawingDC through the draw cache. Answers the current view scale (16 without a view)
// in the low word and the high word of the text colour last set in the high word.
DWORD SelectDrawAttributes(const DrawAttributes& attributes, WORD reserved, WORD what);
// The text metrics of the font SelectDrawAttributes selected last: on the reference DC and on the
// screen DC.
const TEXTMETRIC& SelectedReferenceMetrics();
const TEXTMETRIC& SelectedScreenMetrics();
// The larger of the two metric heights of the selected font, in view units.
LONG SelectedLineHeight();

// The LOGFONT of a font specification at the current view's scale (DRAFT_QUALITY, the face's
// character set, pitch and name from the program's face table).
void FontSpecToLogFont(const FontSpec& spec, LOGFONT* font);
// A font of the font cache (8 fonts shared by use count): with logical nonzero the height stays in
// logical units, else it is converted to device units through DrawingDC. 0 when no font could be
// made even after the unused fonts were given up.
HFONT GetCachedFont(const FontSpec& spec, BOOL logical);
// Gives a font back: a cached one stays for reuse, one made outside the cache is deleted.
void ReleaseCachedFont(HFONT font);
// Deletes every cached font no one holds.
void PurgeUnusedCachedFonts();
// Set when the last font asked for was under kSmallFontTwips high.
extern BOOL SmallFontAsked;

// The shape drawn for a shadow, a frame or an outline: Rectangle, Ellipse or a rounded rectangle.
using ShapeProcedure = BOOL (*)(HDC dc, int left, int top, int right, int bottom);
using RoundShapeProcedure = BOOL (*)(HDC dc, int left, int top, int right, int bottom, int width, int height);
// The shadow of a shape: the rectangle moved kShadowOffsetPixels pixel lengths right and down,
// filled with the shadow brush and no pen; nothing without a shadow brush.
void DrawShapeShadow(ViewObjectEntry* object, const RECT& rect, ShapeProcedure shape);
void DrawRoundShapeShadow(ViewObjectEntry* object, const RECT& rect, int cornerWidth, int cornerHeight,
                          RoundShapeProcedure shape);
// How a line object draws itself between the two ends its rectangle gives (rising: from the
// bottom-left to the top-right corner) in the line style.
using LineProcedure = void (*)(HDC dc, const RECT& ends, bool rising, WORD style);
// The shadow of a line: the line drawn kShadowOffsetPixels pixel lengths right and down with a pen
// in the shadow colour and the line's style (the line width for a solid line, one unit for the
// others); nothing without a shadow brush.
void DrawLineShadow(ViewObjectEntry* line, const RECT& ends, bool rising, LineProcedure draw);
// The shape with the selected pen and brush in the look of the line style: bevelled (1, 2), double
// (7) or plain; a rectangle too small for its frame is drawn plain. FALSE when memory ran out (the
// shape is then drawn partly or not at all).
BOOL DrawObjectFrame(HDC dc, const RECT& rect, const DrawAttributes& attributes);
BOOL DrawEllipseFrame(HDC dc, const RECT& rect, const DrawAttributes& attributes);
BOOL DrawRoundRectFrame(HDC dc, const RECT& rect, const DrawAttributes& attributes);
// Selects a copy of the attributes in black with no fill and no shadow, for drag outlines; with
// withFont the font as well.
void OutlinePen(const DrawAttributes& attributes, WORD withFont);
// Moves the right and bottom edges out by the shadow unless the shadow colour is exactly kNoColour.
void ExtendRectForShadow(const ViewObjectEntry* object, RECT* rect);

// The sides of a field's frame drawn as two lines two pixel lengths apart (line style 7), one pixel
// length outside and one inside the edge; where two sides meet their outer lines meet at the outer
// corner and their inner ones at the inner corner, and a side with no neighbour ends at the edge.
inline constexpr WORD kBorderTop = 0x1;
inline constexpr WORD kBorderBottom = 0x2;
inline constexpr WORD kBorderLeft = 0x4;
inline constexpr WORD kBorderRight = 0x8;
// The strip between the lines is filled with the DC's brush when the line colour is valid; the
// lines come from the view windows (ObjectDrawBorderSide).
void DrawBorderSides(HDC dc, const PanelAttributes& attributes, int left, int top, int right, int bottom,
                     WORD sides);

// 1 when the point lies strictly inside the ellipse inscribed in the rectangle (the ends of its axes
// do not). An ellipse one unit high or wide is its axis segment: every point of its rectangle.
int PointInEllipse(const RECT& rect, POINT point);
// 0 when the rectangle misses the first one or lies wholly in one of its corners outside the
// ellipse inscribed in it; else 1.
int EllipseMeetsRect(const RECT& ellipse, const RECT& rect);

// 0 when left equals right and top equals bottom (a click, not a drag), else 1.
int ViewRectHasSize(const LongRect& rect);
LongRect* ClearViewRect(LongRect* rect);
LONG GetRectHeight(const LongRect& rect);

// Prepares a font change to take everything but the weight bits and with 0x0001 the weight: the
// specification stays, the mask's size and face become 1 and its style word 0xE07F.
FontChange* InitFontChange(FontChange* change);
