// What the drawing layer's own files share: the object table, regions, contexts and painting.
#pragma once

#include <cairo.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gdi.h"
#include "gdi/printerdriver.h"

namespace velq::gdi {

// ---- Regions: bands of disjoint rectangles, top to bottom, left to right, kept canonical so that two
// equal pixel sets have equal rectangle lists.
class Region {
 public:
  Region() = default;
  static Region FromRect(int left, int top, int right, int bottom);
  static Region FromRect(const RECT& rc) { return FromRect(rc.left, rc.top, rc.right, rc.bottom); }
  // One row of spans per scan line y0, y0+1, ...: spans[i] holds x pairs [begin, end).
  static Region FromRows(int y0, const std::vector<std::vector<int>>& rows);
  static Region Combine(const Region& a, const Region& b, int mode);

  bool Empty() const { return rects_.empty(); }
  RECT Box() const;
  int Complexity() const;
  void Offset(int dx, int dy);
  bool Contains(int x, int y) const;
  bool Intersects(const RECT& rc) const;
  // Whether every point of the rectangle lies in the region.
  bool Covers(const RECT& rc) const;
  const std::vector<RECT>& Rects() const { return rects_; }
  bool operator==(const Region& o) const;
  Region Intersect(const Region& o) const { return Combine(*this, o, RGN_AND); }

 private:
  std::vector<RECT> rects_;
  friend class RegionBuilder;
};

Region PolygonRegion(const POINT* pts, const INT* counts, int polygons, int fillMode);
Region EllipseRegion(int left, int top, int right, int bottom);

// ---- The object table ----
enum class Kind {
  Pen = OBJ_PEN,
  Brush = OBJ_BRUSH,
  Dc = OBJ_DC,
  Palette = OBJ_PAL,
  Font = OBJ_FONT,
  Bitmap = OBJ_BITMAP,
  Region = OBJ_REGION,
  MetaFile = OBJ_METAFILE
};

struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Kind kind;
  void* handle = nullptr;
  bool stock = false;
  int uses = 0;  // selections (current and saved) holding the object
  bool deletePending = false;
};

struct PenObj : Object {
  PenObj() : Object(Kind::Pen) {}
  LOGPEN lp{};
};

struct BrushObj : Object {
  BrushObj() : Object(Kind::Brush) {}
  LOGBRUSH lb{};
  // A pattern brush's own copy of its 8 x 8 pixels (xRGB); mono patterns use the text/background colours.
  std::vector<DWORD> pattern;
  bool patternMono = false;
};

struct RealFont;
struct FontObj : Object {
  FontObj() : Object(Kind::Font) {}
  LOGFONT lf{};
  // The last realisation, reused while the context's size and target stay the same.
  const RealFont* real = nullptr;
  int realH = 0, realW = 0;
  bool realMono = false;
  unsigned realGeneration = 0;
  UINT realCodePage = 0;
};

struct BitmapObj : Object {
  BitmapObj() : Object(Kind::Bitmap) {}
  ~BitmapObj() override;
  int width = 0;
  int height = 0;
  int bpp = 1;                         // as the caller sees it: 1, 24 or 32
  cairo_surface_t* surface = nullptr;  // always CAIRO_FORMAT_RGB24
  void* owner = nullptr;               // the memory context it is selected into
};

struct RegionObj : Object {
  RegionObj() : Object(Kind::Region) {}
  Region rgn;
};

struct PaletteObj : Object {
  PaletteObj() : Object(Kind::Palette) {}
  std::vector<PALETTEENTRY> entries;
};

void* Register(std::unique_ptr<Object> obj);
// True while a test has asked font creation to fail (each answer uses up one failure).
bool FontCreationFails();
Object* Find(const void* handle);
void Unregister(void* handle);
template <class T>
T* Get(const void* handle, Kind kind) {
  Object* o = Find(handle);
  return (o && o->kind == kind) ? static_cast<T*>(o) : nullptr;
}
inline RegionObj* GetRegion(HRGN h) {
  return Get<RegionObj>(h, Kind::Region);
}
// Selection bookkeeping: an object pending deletion goes once its last use ends.
void Retain(void* handle);
void Release(void* handle);

// ---- Device contexts ----
enum class DcType { Surface, Memory, Display, Printer, Info, Meta };

// What a metafile context has recorded so far.
struct MetaState {
  std::vector<WORD> words;   // records, each a size (two words), a function and its parameters
  std::vector<void*> slots;  // the metafile's object table: the handle in each slot, null when free
  DWORD maxRecord = 0;       // in words
  std::string path;
};

struct DcState {
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HFONT font = nullptr;
  HBITMAP bitmap = nullptr;
  HPALETTE palette = nullptr;
  COLORREF text = RGB(0, 0, 0);
  COLORREF bk = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int fillMode = ALTERNATE;
  int stretchMode = BLACKONWHITE;
  POINT brushOrg{0, 0};
  UINT align = 0;
  int charExtra = 0;
  int breakExtra = 0, breakCount = 0;  // text justification, device units
  POINT cur{0, 0};
  int mapMode = MM_TEXT;
  POINT wOrg{0, 0};
  POINT vOrg{0, 0};
  SIZE wExt{1, 1};
  SIZE vExt{1, 1};
  bool hasClip = false;
  Region clip;  // device coordinates
};

struct DcObj : Object {
  DcObj() : Object(Kind::Dc) {}
  ~DcObj() override;
  DcType type = DcType::Surface;
  cairo_surface_t* surface = nullptr;  // a reference held by the context
  int ox = 0, oy = 0;                  // device (0,0) in surface pixels
  Region vis;                          // device coordinates
  int width = 0, height = 0;
  int dpi = 96;
  int bpp = 32;
  double scale = 1.0;  // surface units per device unit
  DcState st;
  std::vector<DcState> saved;
  bool printerDevice = false;  // answers device caps as the PDF printer
  cairo_t* cr = nullptr;
  bool clipDirty = true;  // the cached context's clip
  bool effDirty = true;
  Region eff;                       // vis and clip together, device coordinates
  std::unique_ptr<MetaState> meta;  // a metafile context's recording
  // PDF printer
  std::string output;
  double pageW = 612, pageH = 792;    // points
  int physWidth = 0, physHeight = 0;  // the sheet in device units; width and height are what prints
  int margin = 0;                     // the unprintable edge each side, device units
  bool inDoc = false, inPage = false;
  bool autoPage = false;  // escape-style printing: a page starts when drawn on
  bool banding = false;   // NEXTBAND handed out the page band
  ABORTPROC abortProc = nullptr;
  DRIVERCONTROLPROC control = nullptr;  // the driver's own escapes
  std::string spoolerDestination;       // a spooler printer: the queue the finished file goes to
  std::string partialPath;              // the file written while the job runs
  std::string title;
  int copies = 1;                       // each page this often (SETCOPYCOUNT)
  cairo_surface_t* document = nullptr;  // the PDF surface while the job runs (a reference)
};

enum class PrinterDriverKind { None, Pdf, Spooler };
// Which printer a CreateDC names, with the escapes its driver answers itself.
PrinterDriverKind ResolvePrinterDriver(LPCSTR driver, LPCSTR device, DRIVERCONTROLPROC* control);
// Hands a finished PDF to the spooler's queue: true when the job was taken.
bool SpoolPdfFile(const std::string& destination, const std::string& path, const std::string& title);
// A job ended without its file: what was written goes.
void DiscardPrinterJob(DcObj* dc);

DcObj* GetDc(HDC hdc);
// Makes the context draw into surface (null: nowhere), dropping the cached cairo context.
void AttachSurface(DcObj* dc, cairo_surface_t* surface);
// A context that can be drawn on (not an information context, a printer only inside a page).
DcObj* GetDrawDc(HDC hdc);
void InvalidateClip(DcObj* dc);
const Region& EffectiveClip(DcObj* dc);
// The cached cairo context, clipped, with device coordinates as user space.
cairo_t* Cairo(DcObj* dc);
// Raw pixels of an image target (RGB24/ARGB32), or null.
bool IsRaster(const DcObj* dc);

// ---- Points kept in the state (origins, current position, brush origin) ----
// Sets (or, relative, moves) a point; the previous value goes to `previous` when given.
BOOL SetStatePoint(HDC hdc, POINT DcState::*field, int x, int y, POINT* previous, bool relative = false);
BOOL GetStatePoint(HDC hdc, POINT DcState::*field, POINT* out);
// The Win16 packing of a point or size answered by the older calls.
inline DWORD PackPoint(POINT p) {
  return static_cast<DWORD>(MAKELONG(p.x, p.y));
}
inline DWORD PackSize(SIZE s) {
  return static_cast<DWORD>(MAKELONG(s.cx, s.cy));
}

// ---- Coordinates ----
POINT ToDevice(const DcObj* dc, int x, int y);
POINT ToLogical(const DcObj* dc, int x, int y);
int ToDeviceW(const DcObj* dc, int w);  // a horizontal length
int ToDeviceH(const DcObj* dc, int h);  // a vertical length
double ScaleX(const DcObj* dc);
double ScaleY(const DcObj* dc);
RECT ToDeviceRect(const DcObj* dc, int l, int t, int r, int b);  // normalised

// ---- Colours and painting ----
DWORD Pixel(const DcObj* dc, COLORREF c);  // xRGB, mapped to black/white on a monochrome target
inline COLORREF PixelToColor(DWORD p) {
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

struct Fill {
  bool none = true;
  DWORD color = 0;
  // Patterned fills: w x h ARGB pixels (alpha 0 = leave the destination), anchored at org (device).
  std::vector<DWORD> pat;
  int w = 0, h = 0;
  POINT org{0, 0};
  DWORD At(int x, int y) const;  // with alpha in the top byte
};
Fill SolidFill(const DcObj* dc, COLORREF color);
Fill BrushFill(const DcObj* dc, HBRUSH brush);
BrushObj* CurrentBrush(const DcObj* dc);
// A brush argument may also be a system colour index plus one, as window classes give backgrounds.
HBRUSH ResolveBrush(HBRUSH brush);
PenObj* CurrentPen(const DcObj* dc);

// Paints rectangles (device coordinates) with a fill under a binary raster operation.
void PaintRects(DcObj* dc, const std::vector<RECT>& rects, const Fill& fill, int rop2);
// Paints what `draw` covers (it adds a path and fills or strokes it with the source set by the caller);
// bounds (device) limits the work for raster operations other than copy.
void PaintShape(DcObj* dc, const std::function<void(cairo_t*)>& draw, const RECT& bounds, const Fill& fill,
                int rop2);
// Applies fn(x, y, pixel&) to the pixels of the area (device coordinates) inside the clip.
void ForEachPixel(DcObj* dc, const Region& area, const std::function<void(int, int, DWORD&)>& fn);
// Inverts the colour of the pixels of the rectangles (device coordinates) inside the clip.
void InvertPixels(DcObj* dc, const std::vector<RECT>& rects);
DWORD Rop2(int rop2, DWORD pen, DWORD dst);
DWORD Rop3(DWORD rop, DWORD pat, DWORD src, DWORD dst);

// ---- Bitmaps ----
HBITMAP StockBitmap();  // the 1 x 1 monochrome bitmap of a new memory context
BitmapObj* GetBitmap(HBITMAP h);
HBITMAP NewBitmap(int width, int height, int bpp);
void SelectBitmapInto(DcObj* dc, BitmapObj* bm);
inline DWORD* Row(cairo_surface_t* s, int y) {
  return reinterpret_cast<DWORD*>(cairo_image_surface_get_data(s) +
                                  static_cast<size_t>(y) * cairo_image_surface_get_stride(s));
}

// A block of source pixels for a transfer: surface pixels inside `valid` (surface coordinates).
struct BlitSource {
  cairo_surface_t* surface = nullptr;
  RECT valid{0, 0, 0, 0};
  bool mono = false;
  DWORD bk = 0xFFFFFFu;  // the source context's background colour, for colour to monochrome
};
// Transfers the source rectangle (surface coordinates; sw/sh may be negative to mirror) to the device
// rectangle of dst (dw/dh likewise) under a raster operation with the selected brush as the pattern.
BOOL Blit(DcObj* dst, int dx, int dy, int dw, int dh, const BlitSource* src, int sx, int sy, int sw, int sh,
          DWORD rop);

// ---- Metafile recording ----
// Record functions (their documented numbers).
namespace meta {
enum : WORD {
  kEof = 0x0000,
  kSetBkColor = 0x0201,
  kSetBkMode = 0x0102,
  kSetMapMode = 0x0103,
  kSetRop2 = 0x0104,
  kSetPolyFillMode = 0x0106,
  kSetStretchBltMode = 0x0107,
  kSetTextCharExtra = 0x0108,
  kSetTextColor = 0x0209,
  kSetWindowOrg = 0x020B,
  kSetWindowExt = 0x020C,
  kSetViewportOrg = 0x020D,
  kSetViewportExt = 0x020E,
  kOffsetWindowOrg = 0x020F,
  kScaleWindowExt = 0x0410,
  kOffsetViewportOrg = 0x0211,
  kScaleViewportExt = 0x0412,
  kLineTo = 0x0213,
  kMoveTo = 0x0214,
  kExcludeClipRect = 0x0415,
  kIntersectClipRect = 0x0416,
  kArc = 0x0817,
  kEllipse = 0x0418,
  kPie = 0x081A,
  kRectangle = 0x041B,
  kRoundRect = 0x061C,
  kPatBlt = 0x061D,
  kSaveDC = 0x001E,
  kSetPixel = 0x041F,
  kTextOut = 0x0521,
  kPolygon = 0x0324,
  kPolyline = 0x0325,
  kRestoreDC = 0x0127,
  kSelectObject = 0x012D,
  kSetTextAlign = 0x012E,
  kChord = 0x0830,
  kExtTextOut = 0x0A32,
  kPolyPolygon = 0x0538,
  kDibCreatePatternBrush = 0x0142,
  kStretchDib = 0x0F43,
  kDeleteObject = 0x01F0,
  kCreatePenIndirect = 0x02FA,
  kCreateFontIndirect = 0x02FB,
  kCreateBrushIndirect = 0x02FC,
};
}  // namespace meta

void MetaDcGone(DcObj* dc);  // a metafile context is going away
// Each public call made on a metafile context records itself through these and is then done.
bool IsMetaDc(HDC hdc);
// Records a call whose parameters are words (given in the order they are stored); true when hdc
// is a metafile context.
bool MetaRecord(HDC hdc, WORD function, std::initializer_list<int> params);
bool MetaRecordWords(HDC hdc, WORD function, const std::vector<WORD>& params);
// Records the creation (once) and selection of a pen, brush or font.
void MetaSelect(HDC hdc, HGDIOBJ obj);
// An object being deleted leaves the table of every metafile context that recorded it.
void MetaForget(HGDIOBJ obj);
// A transfer from raster pixels recorded as a DIB.
bool MetaRecordBlit(HDC hdc, int x, int y, int w, int h, const BlitSource* src, int sx, int sy, int sw,
                    int sh, DWORD rop);
// A DIB drawn on a metafile context: recorded with its header, colour table and bits.
bool MetaStretchDib(HDC hdc, int xDst, int yDst, int wDst, int hDst, int xSrc, int ySrc, int wSrc, int hSrc,
                    const BYTE* info, const BYTE* bits, UINT usage, DWORD rop);
inline WORD Lo(DWORD v) {
  return static_cast<WORD>(v & 0xFFFF);
}
inline WORD Hi(DWORD v) {
  return static_cast<WORD>(v >> 16);
}

// ---- DIBs (shared with metafiles) ----
// Draws part of a packed DIB of `size` bytes; answers the source lines drawn, 0 when malformed.
int StretchPackedPart(DcObj* dc, int xDst, int yDst, int wDst, int hDst, const BYTE* packed, size_t size,
                      UINT usage, int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop);
// The sizes of a DIB's header with its colour table, and of its bits; false when malformed.
bool DibSizes(const BYTE* info, UINT usage, size_t* header, size_t* image);
// Pixels of a surface rectangle as a 24-bit bottom-up packed DIB.
std::vector<BYTE> PackDib(cairo_surface_t* s, const RECT& r);

// ---- Fonts ----
struct RealFont {
  cairo_scaled_font_t* scaled = nullptr;
  std::string face;
  int height = 0, ascent = 0, descent = 0, intLeading = 0, extLeading = 0;
  int aveWidth = 0, maxWidth = 0, weight = FW_NORMAL;
  bool italic = false, underline = false, strike = false, fixed = false;
  BYTE pitchAndFamily = 0;
  BYTE charSet = ANSI_CHARSET;
  int ulPos = 0, ulThick = 1, stPos = 0, stThick = 1;  // offsets below/above the baseline
  unsigned long glyph[256]{};
  int adv[256]{};
  // The outline's own advance, unhinted: how glyphs are spaced on a vector target.
  double outlineAdv[256]{};
};
// The selected font realised for the context's mapping and target.
const RealFont* CurrentFont(DcObj* dc);
unsigned AnsiCodePoint(BYTE c);

}  // namespace velq::gdi
