// Device contexts: creation, saved states, attributes, device capabilities and the cached cairo context.
#include <strings.h>

#include <atomic>
#include <cmath>
#include <cstring>

#include "gdi/screendc.h"
#include "gdi/testing.h"
#include "gdi_private.h"

namespace velq::gdi {
namespace {

// Copied into each context by NewDc, so a later SetScreenDeviceSize leaves existing contexts at
// their old size.
int gScreenW = 1024, gScreenH = 768;
constexpr int kPrinterDpi = 300;

// Each DcState held by a context, current or saved, owns one count on each of its five objects. A
// copy that is kept needs this call, and one that is dropped needs ReleaseState.
void RetainState(const DcState& s) {
  for (void* h : {static_cast<void*>(s.pen), static_cast<void*>(s.brush), static_cast<void*>(s.font),
                  static_cast<void*>(s.bitmap), static_cast<void*>(s.palette)})
    Retain(h);
}

void ReleaseState(const DcState& s) {
  for (void* h : {static_cast<void*>(s.pen), static_cast<void*>(s.brush), static_cast<void*>(s.font),
                  static_cast<void*>(s.bitmap), static_cast<void*>(s.palette)})
    Release(h);
}

// The stock objects are chosen before RetainState so that their counts are taken here; an object
// put into the state later, such as the bitmap in CreateCompatibleDC, must be retained by whoever
// puts it there. Register takes ownership, and the raw pointer is good until the handle is
// unregistered.
DcObj* NewDc(DcType type) {
  auto dc = std::make_unique<DcObj>();
  dc->type = type;
  dc->width = gScreenW;
  dc->height = gScreenH;
  dc->st.pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  dc->st.brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  dc->st.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  RetainState(dc->st);
  DcObj* raw = dc.get();
  Register(std::move(dc));
  return raw;
}

}  // namespace

// Takes its own reference to the surface, so the caller keeps and drops its own. The new reference
// comes first: if the surface is the one already attached, dropping the old reference cannot free
// it. The cairo context is bound to the old surface and is destroyed too; Cairo makes another on
// demand.
void AttachSurface(DcObj* dc, cairo_surface_t* surface) {
  if (surface) cairo_surface_reference(surface);
  if (dc->cr) cairo_destroy(dc->cr);
  dc->cr = nullptr;
  if (dc->surface) cairo_surface_destroy(dc->surface);
  dc->surface = surface;
  InvalidateClip(dc);
}

namespace {

// Turns a clip in surface pixels into device coordinates, with the whole surface as the default.
// For a 100 by 80 surface with its origin at (10, 20) the result is (-10, -20, 90, 60). The origin
// and the image surface must be set beforehand.
Region SurfaceClip(DcObj* dc, const Region* clip) {
  Region r = clip ? *clip
                  : Region::FromRect(0, 0, cairo_image_surface_get_width(dc->surface),
                                     cairo_image_surface_get_height(dc->surface));
  r.Offset(-dc->ox, -dc->oy);
  return r;
}

// A port such as "LPT1:" or "FILE:" names no file.
bool IsPort(LPCSTR output) {
  // A null or empty name has length 0 and counts as a port, which also keeps output[n - 1] from
  // being read before the start.
  const size_t n = output ? std::strlen(output) : 0;
  return n == 0 || output[n - 1] == ':';
}

bool IsDisplay(LPCSTR driver) {
  return driver && strcasecmp(driver, "DISPLAY") == 0;
}

// The PDF printer leaves a quarter inch unprinted all round, as paper printers do.
constexpr int kPrinterMargin = kPrinterDpi / 4;

// Works out the sheet in points and from it the device sizes in pixels. The order matters: a named
// paper gives the base size, an explicit width or length overrides it, and landscape swaps
// whatever came out.
void SetupPrinter(DcObj* dc, LPCSTR output, const DEVMODE* dm) {
  dc->printerDevice = true;
  dc->dpi = kPrinterDpi;
  dc->bpp = 24;
  // Device pixels to points: 300 pixels make 72 points, so one pixel is 0.24 points.
  dc->scale = 72.0 / kPrinterDpi;
  if (!IsPort(output)) dc->output = output;
  double w = 612, h = 792;  // US Letter in points
  if (dm) {
    if ((dm->dmFields & DM_PAPERSIZE) && dm->dmPaperSize == DMPAPER_A4) {
      w = 595.28;
      h = 841.89;
    } else if ((dm->dmFields & DM_PAPERSIZE) && dm->dmPaperSize == DMPAPER_LEGAL) {
      h = 1008;
    }
    // Tenths of a millimetre to points, 254 to the inch: 2100 gives 595.28.
    if ((dm->dmFields & DM_PAPERWIDTH) && dm->dmPaperWidth > 0) w = dm->dmPaperWidth / 254.0 * 72;
    if ((dm->dmFields & DM_PAPERLENGTH) && dm->dmPaperLength > 0) h = dm->dmPaperLength / 254.0 * 72;
    if ((dm->dmFields & DM_ORIENTATION) && dm->dmOrientation == DMORIENT_LANDSCAPE) std::swap(w, h);
    // The copies the settings ask for, each page laid down that often.
    if ((dm->dmFields & DM_COPIES) && dm->dmCopies > 1) dc->copies = std::min<int>(dm->dmCopies, 999);
  }
  dc->pageW = w;
  dc->pageH = h;
  // US Letter comes to 2550 by 3300 pixels; less a margin of 75 on each side, 2400 by 3150 remain
  // printable.
  dc->physWidth = static_cast<int>(std::lround(w / 72 * kPrinterDpi));
  dc->physHeight = static_cast<int>(std::lround(h / 72 * kPrinterDpi));
  dc->margin = kPrinterMargin;
  dc->width = dc->physWidth - 2 * dc->margin;
  dc->height = dc->physHeight - 2 * dc->margin;
  // Device point (0, 0) is the printable area's corner.
  dc->ox = dc->oy = dc->margin;
  dc->vis = Region::FromRect(0, 0, dc->width, dc->height);
}

// A context on the printer the names give (its driver's escapes with it), or null.
DcObj* NewPrinterDc(DcType type, LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODE* devmode) {
  DRIVERCONTROLPROC control = nullptr;
  // The driver is resolved before the context is made, so an unknown printer leaves nothing
  // registered.
  const PrinterDriverKind kind = ResolvePrinterDriver(driver, device, &control);
  if (kind == PrinterDriverKind::None) return nullptr;
  DcObj* dc = NewDc(type);
  // A spooled job gets no output file name; its destination is kept separately below.
  SetupPrinter(dc, kind == PrinterDriverKind::Spooler ? nullptr : output, devmode);
  dc->control = control;
  if (kind == PrinterDriverKind::Spooler) dc->spoolerDestination = device ? device : "";
  return dc;
}

}  // namespace

// The metafile and the print job are dealt with first, while the cairo context and the surface
// still exist.
DcObj::~DcObj() {
  if (meta) MetaDcGone(this);
  // A job never ended leaves no file behind.
  if (document) DiscardPrinterJob(this);
  if (cr) cairo_destroy(cr);
  if (surface) cairo_surface_destroy(surface);
}

DcObj* GetDc(HDC hdc) {
  return Get<DcObj>(hdc, Kind::Dc);
}

// The gate for drawing: information contexts and contexts without a surface are refused. For a
// printer it can have a side effect, because inside a document with autoPage set the first drawing
// call starts the page. Outside a page, or if StartPage fails, the result is null.
DcObj* GetDrawDc(HDC hdc) {
  DcObj* dc = GetDc(hdc);
  if (!dc || dc->type == DcType::Info || !dc->surface) return nullptr;
  if (dc->type == DcType::Printer && !dc->inPage && !(dc->inDoc && dc->autoPage && StartPage(hdc) > 0))
    return nullptr;
  return dc;
}

// There are two caches: effDirty covers the region kept by EffectiveClip, clipDirty the clip and
// matrix inside the cairo context. Call this after changing the surface, the origin, vis or the
// selected clip, or drawing goes on with the old values.
void InvalidateClip(DcObj* dc) {
  dc->clipDirty = true;
  dc->effDirty = true;
}

bool IsRaster(const DcObj* dc) {
  if (!dc->surface || cairo_surface_get_type(dc->surface) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  const cairo_format_t f = cairo_image_surface_get_format(dc->surface);
  return f == CAIRO_FORMAT_RGB24 || f == CAIRO_FORMAT_ARGB32;
}

// Intersects the visible region, the selected clip if there is one, and the bounds of an image
// surface moved into device coordinates. The reference points at the cached region, whose contents
// change with the next recomputation.
const Region& EffectiveClip(DcObj* dc) {
  if (dc->effDirty) {
    Region r = dc->st.hasClip ? dc->vis.Intersect(dc->st.clip) : dc->vis;
    if (dc->surface && cairo_surface_get_type(dc->surface) == CAIRO_SURFACE_TYPE_IMAGE) {
      r = r.Intersect(Region::FromRect(-dc->ox, -dc->oy, cairo_image_surface_get_width(dc->surface) - dc->ox,
                                       cairo_image_surface_get_height(dc->surface) - dc->oy));
    }
    dc->eff = std::move(r);
    dc->effDirty = false;
  }
  return dc->eff;
}

// Returns the context's cairo_t with its clip and matrix up to date. The surface must not be null;
// callers coming through GetDrawDc have that checked.
cairo_t* Cairo(DcObj* dc) {
  if (!dc->cr) {
    dc->cr = cairo_create(dc->surface);
    // A fresh cairo context has neither matrix nor clip set, so both must be applied even if the
    // region did not change.
    dc->clipDirty = true;
  }
  cairo_t* cr = dc->cr;
  if (dc->clipDirty) {
    // The old clip and matrix are dropped first, since cairo_clip can only shrink a clip and the
    // transforms would pile up. Device x then lands at scale * (x + ox): on the printer, 0 goes to
    // 0.24 * 75 = 18 points, a quarter inch. An empty region leaves an empty path, which clips
    // everything away.
    cairo_reset_clip(cr);
    cairo_identity_matrix(cr);
    cairo_scale(cr, dc->scale, dc->scale);
    cairo_translate(cr, dc->ox, dc->oy);
    cairo_new_path(cr);
    for (const RECT& r : EffectiveClip(dc).Rects())
      cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_clip(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    dc->clipDirty = false;
  }
  return cr;
}

}  // namespace velq::gdi

using namespace velq::gdi;

// The context stays the property of the DC: the caller must not destroy it, and it is gone once
// another surface is attached. On a printer this call can start a page.
cairo_t* GetDCCairoContext(HDC hdc) {
  DcObj* dc = GetDrawDc(hdc);
  return dc ? Cairo(dc) : nullptr;
}

HDC CreateSurfaceDCRgn(cairo_surface_t* surface, int originX, int originY, HRGN clip) {
  // Everything is checked before NewDc, so a failure leaves no context behind. Only image surfaces
  // are accepted because SurfaceClip asks for their pixel size.
  if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
    return nullptr;
  RegionObj* r = nullptr;
  if (clip && !(r = GetRegion(clip))) return nullptr;
  DcObj* dc = NewDc(DcType::Surface);
  // The origin must be in place before SurfaceClip subtracts it. The region is copied there, so
  // the caller may delete its handle afterwards, as CreateSurfaceDC does.
  dc->ox = originX;
  dc->oy = originY;
  AttachSurface(dc, surface);
  dc->vis = SurfaceClip(dc, r ? &r->rgn : nullptr);
  return static_cast<HDC>(dc->handle);
}

HDC CreateSurfaceDC(cairo_surface_t* surface, int originX, int originY, const RECT* clip) {
  if (!clip) return CreateSurfaceDCRgn(surface, originX, originY, nullptr);
  HRGN rgn = CreateRectRgnIndirect(clip);
  HDC hdc = CreateSurfaceDCRgn(surface, originX, originY, rgn);
  DeleteObject(rgn);
  return hdc;
}

BOOL SetSurfaceDCClipRegion(HDC hdc, HRGN clip) {
  DcObj* dc = GetDc(hdc);
  RegionObj* r = nullptr;
  if (!dc || dc->type != DcType::Surface || (clip && !(r = GetRegion(clip)))) return FALSE;
  // A null clip makes the whole surface visible again. The clip selected by the application is
  // kept apart in the state and still applies.
  dc->vis = SurfaceClip(dc, r ? &r->rgn : nullptr);
  InvalidateClip(dc);
  return TRUE;
}

namespace {

// A field added to the state or the context must be compared here too (the clip caches follow from
// the clips, the page size matters to printers only).
static_assert(sizeof(DcState) == 160, "compare every field of the state in IsMadeState");
static_assert(sizeof(DcObj) == 536, "compare every field of the context in SurfaceDCIsAsMade");

// Compares with a default state, except for pen, brush and font, which NewDc fills with stock
// objects. The clip must be empty as well as switched off; removing it through ExtSelectClipRgn
// does both.
bool IsMadeState(const DcState& s) {
  static const DcState made;
  auto same = [](POINT a, POINT b) { return a.x == b.x && a.y == b.y; };
  return s.pen == GetStockObject(BLACK_PEN) && s.brush == GetStockObject(WHITE_BRUSH) &&
         s.font == GetStockObject(SYSTEM_FONT) && s.bitmap == made.bitmap && s.palette == made.palette &&
         s.text == made.text && s.bk == made.bk && s.bkMode == made.bkMode && s.rop2 == made.rop2 &&
         s.fillMode == made.fillMode && s.stretchMode == made.stretchMode &&
         same(s.brushOrg, made.brushOrg) && s.align == made.align && s.charExtra == made.charExtra &&
         s.breakExtra == made.breakExtra && s.breakCount == made.breakCount && same(s.cur, made.cur) &&
         s.mapMode == made.mapMode && same(s.wOrg, made.wOrg) && same(s.vOrg, made.vOrg) &&
         s.wExt.cx == made.wExt.cx && s.wExt.cy == made.wExt.cy && s.vExt.cx == made.vExt.cx &&
         s.vExt.cy == made.vExt.cy && s.hasClip == made.hasClip && s.clip.Empty();
}

// A surface without area matches an empty region; otherwise exactly one rectangle from (0, 0) to
// the full size is required.
bool IsWholeSurface(const Region& r, int width, int height) {
  if (width <= 0 || height <= 0) return r.Empty();
  const std::vector<RECT>& rects = r.Rects();
  return rects.size() == 1 && rects[0].left == 0 && rects[0].top == 0 && rects[0].right == width &&
         rects[0].bottom == height;
}

}  // namespace

// Tells whether a surface context is indistinguishable from one just made for this surface at
// origin (0, 0) without a clip. Having no cairo context is part of the test, so a DC that has been
// drawn on through Cairo fails it until another surface is attached. The screen size is the
// current one, so a context made before it changed fails too.
BOOL SurfaceDCIsAsMade(HDC hdc, cairo_surface_t* surface) {
  DcObj* dc = GetDc(hdc);
  if (!dc || dc->type != DcType::Surface || !surface || dc->surface != surface || dc->deletePending)
    return FALSE;
  static const DcObj made;
  return dc->ox == 0 && dc->oy == 0 && dc->width == gScreenW && dc->height == gScreenH &&
                 dc->dpi == made.dpi && dc->bpp == made.bpp && dc->scale == made.scale && dc->saved.empty() &&
                 dc->printerDevice == made.printerDevice && dc->cr == nullptr && dc->meta == nullptr &&
                 dc->output.empty() && !dc->inDoc && !dc->inPage && !dc->autoPage && !dc->banding &&
                 dc->abortProc == nullptr && IsMadeState(dc->st) &&
                 IsWholeSurface(dc->vis, cairo_image_surface_get_width(surface),
                                cairo_image_surface_get_height(surface))
             ? TRUE
             : FALSE;
}

BOOL SetSurfaceDCSurface(HDC hdc, cairo_surface_t* surface) {
  DcObj* dc = GetDc(hdc);
  if (!dc || dc->type != DcType::Surface || !surface ||
      cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
    return FALSE;
  // Attaching the same surface again would needlessly throw away the cairo context. The visible
  // region is not reset: on a larger surface the added area stays hidden until
  // SetSurfaceDCClipRegion is called.
  if (dc->surface != surface) AttachSurface(dc, surface);
  return TRUE;
}

BOOL SetSurfaceDCOrigin(HDC hdc, int originX, int originY) {
  DcObj* dc = GetDc(hdc);
  if (!dc || dc->type != DcType::Surface) return FALSE;
  // The clip stays where it is on the surface.
  dc->vis.Offset(dc->ox - originX, dc->oy - originY);
  // The shift above needs the old origin, so it is replaced only now. Moving from 0 to 10 takes a
  // left edge at device 0 to -10, which is still surface column 0.
  dc->ox = originX;
  dc->oy = originY;
  InvalidateClip(dc);
  return TRUE;
}

void SetScreenDeviceSize(int width, int height) {
  if (width > 0 && height > 0) {
    gScreenW = width;
    gScreenH = height;
  }
}

HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODE* devmode) {
  if (IsDisplay(driver)) {
    DcObj* dc = NewDc(DcType::Display);
    // A single pixel is enough for GetDrawDc to accept the context. AttachSurface holds its own
    // reference, so the local one is dropped right after.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    AttachSurface(dc, s);
    cairo_surface_destroy(s);
    dc->vis = Region::FromRect(0, 0, dc->width, dc->height);
    return static_cast<HDC>(dc->handle);
  }
  DcObj* dc = NewPrinterDc(DcType::Printer, driver, device, output, devmode);
  return dc ? static_cast<HDC>(dc->handle) : nullptr;
}

HDC CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODE* devmode) {
  // No surface is attached, so the context answers queries while GetDrawDc refuses it.
  if (IsDisplay(driver)) return static_cast<HDC>(NewDc(DcType::Info)->handle);
  DcObj* dc = NewPrinterDc(DcType::Info, driver, device, output, devmode);
  return dc ? static_cast<HDC>(dc->handle) : nullptr;
}

HDC CreateCompatibleDC(HDC hdc) {
  DcObj* src = nullptr;
  // A null handle means the screen defaults from NewDc, but a handle that names no context is an
  // error.
  if (hdc && !(src = GetDc(hdc))) return nullptr;
  DcObj* dc = NewDc(DcType::Memory);
  if (src) {
    dc->dpi = src->dpi;
    dc->printerDevice = src->printerDevice;
    dc->width = src->width;
    dc->height = src->height;
  }
  dc->st.bitmap = StockBitmap();
  // NewDc took its counts before this bitmap was set, so it needs one of its own.
  Retain(dc->st.bitmap);
  SelectBitmapInto(dc, GetBitmap(dc->st.bitmap));
  return static_cast<HDC>(dc->handle);
}

namespace velq::gdi {

// Makes the bitmap the drawing target, with all of it visible. It changes neither st.bitmap nor
// any count; the caller sees to those. A stock bitmap gets no owner, as many contexts can hold it
// at once.
void SelectBitmapInto(DcObj* dc, BitmapObj* bm) {
  AttachSurface(dc, bm->surface);
  if (!bm->stock) bm->owner = dc;
  dc->vis = Region::FromRect(0, 0, bm->width, bm->height);
  dc->bpp = bm->bpp == 1 ? 1 : 32;
}

}  // namespace velq::gdi

BOOL DeleteDC(HDC hdc) {
  DcObj* dc = GetDc(hdc);
  if (!dc) return FALSE;
  // The states are copied because the context must not be read after Unregister; the copies then
  // say which counts to give back.
  const DcState st = dc->st;
  const std::vector<DcState> saved = dc->saved;
  Unregister(hdc);
  ReleaseState(st);
  for (const DcState& s : saved) ReleaseState(s);
  return TRUE;
}

int SaveDC(HDC hdc) {
  MetaRecord(hdc, meta::kSaveDC, {});
  DcObj* dc = GetDc(hdc);
  if (!dc) return 0;
  // The saved copy takes its own counts. The level returned starts at 1, so the first save gives
  // 1.
  dc->saved.push_back(dc->st);
  RetainState(dc->st);
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int level) {
  DcObj* dc = GetDc(hdc);
  // A metafile keeps the level relative to where it stands: played back, an absolute level would
  // name the states of the DC it is played on (a recording played into another records its player's
  // own save and restore).
  const int recorded = dc && level > 0 ? level - 1 - static_cast<int>(dc->saved.size()) : level;
  MetaRecord(hdc, meta::kRestoreDC, {recorded});
  if (!dc || level == 0) return FALSE;
  const int n = static_cast<int>(dc->saved.size());
  // Positive levels count from the oldest state, negative ones from the newest: with three saved,
  // 2 and -2 both give index 1.
  const int idx = level > 0 ? level - 1 : n + level;
  if (idx < 0 || idx >= n) return FALSE;
  const DcState old = dc->st;
  // The saved state moves into place together with its counts, so it is neither retained nor
  // released. The states above it are given up and release theirs, and the former current state
  // does so at the end.
  dc->st = dc->saved[idx];
  for (int i = idx + 1; i < n; ++i) ReleaseState(dc->saved[i]);
  dc->saved.resize(idx);
  if (dc->st.bitmap != old.bitmap)
    if (BitmapObj* bm = GetBitmap(dc->st.bitmap)) SelectBitmapInto(dc, bm);
  ReleaseState(old);
  // Needed even if the bitmap stayed the same, as the restored clip may differ.
  InvalidateClip(dc);
  return TRUE;
}

namespace {
std::atomic<bool> transparentBlitting{true};
}  // namespace

int GetDeviceCaps(HDC hdc, int index) {
  DcObj* dc = GetDc(hdc);
  if (!dc) return 0;
  const bool printer = dc->printerDevice;
  switch (index) {
    case DRIVERVERSION:
      return 0x0300;
    case TECHNOLOGY:
      return printer ? DT_RASPRINTER : DT_RASDISPLAY;
    case HORZSIZE:
      // Pixels to millimetres: 2400 printable pixels at 300 dpi give 203.
      return static_cast<int>(std::lround(dc->width * 25.4 / dc->dpi));
    case VERTSIZE:
      return static_cast<int>(std::lround(dc->height * 25.4 / dc->dpi));
    case HORZRES:
      return dc->width;
    case VERTRES:
      return dc->height;
    // On a printer this is the whole sheet, margins included, while HORZRES gives the printable
    // part: 2550 against 2400 for US Letter.
    case PHYSICALWIDTH:
      return printer ? dc->physWidth : dc->width;
    case PHYSICALHEIGHT:
      return printer ? dc->physHeight : dc->height;
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY:
      return printer ? dc->margin : 0;
    case BITSPIXEL:
      return dc->bpp;
    case PLANES:
      return 1;
    case NUMCOLORS:
      return dc->bpp == 1 ? 2 : -1;
    case NUMBRUSHES:
    case NUMPENS:
      return -1;
    case NUMFONTS:
      return 0;
    case CURVECAPS:
      return 0x01FF;
    case LINECAPS:
      return 0x00FE;
    case POLYGONALCAPS:
      return 0x00FF;
    case TEXTCAPS:
      return 0x7E07;
    case CLIPCAPS:
      return 1;
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_BIGFONT |
             RC_STRETCHBLT | RC_STRETCHDIB | (printer ? 0 : RC_FLOODFILL);
    case ASPECTX:
    case ASPECTY:
      return 10;
    case ASPECTXY:
      return 14;
    case LOGPIXELSX:
    case LOGPIXELSY:
      return dc->dpi;
    case SIZEPALETTE:
    case NUMRESERVED:
      return 0;
    case COLORRES:
      return 24;
    case CAPS1:
      // A recording or a page description cannot key out pixels; their callers mask.
      return transparentBlitting && IsRaster(dc) && !printer && !IsMetaDc(hdc) ? C1_TRANSPARENT : 0;
    default:
      return 0;
  }
}

void GdiSetTransparentBlitting(BOOL enabled) {
  transparentBlitting = enabled != FALSE;
}

// ---- Attributes ----

namespace {

// Swaps in the value and returns the old one. It does no range check, so callers with restricted
// values test them first; failure is returned for a bad handle and should be a value the field
// cannot hold.
template <class T, class V>
V SetField(HDC hdc, T DcState::*field, V value, V failure) {
  DcObj* dc = GetDc(hdc);
  if (!dc) return failure;
  const V old = static_cast<V>(dc->st.*field);
  dc->st.*field = value;
  return old;
}

template <class T, class V>
V GetField(HDC hdc, T DcState::*field, V failure) {
  DcObj* dc = GetDc(hdc);
  return dc ? static_cast<V>(dc->st.*field) : failure;
}

}  // namespace

COLORREF SetTextColor(HDC hdc, COLORREF c) {
  MetaRecord(hdc, meta::kSetTextColor, {Lo(c), Hi(c)});
  return SetField(hdc, &DcState::text, c, CLR_INVALID);
}
COLORREF GetTextColor(HDC hdc) {
  return GetField(hdc, &DcState::text, CLR_INVALID);
}
COLORREF SetBkColor(HDC hdc, COLORREF c) {
  MetaRecord(hdc, meta::kSetBkColor, {Lo(c), Hi(c)});
  return SetField(hdc, &DcState::bk, c, CLR_INVALID);
}
COLORREF GetBkColor(HDC hdc) {
  return GetField(hdc, &DcState::bk, CLR_INVALID);
}

int SetBkMode(HDC hdc, int mode) {
  MetaRecord(hdc, meta::kSetBkMode, {mode});
  if (mode != TRANSPARENT && mode != OPAQUE && mode != NEWTRANSPARENT) return 0;
  return SetField(hdc, &DcState::bkMode, mode, 0);
}
int GetBkMode(HDC hdc) {
  return GetField(hdc, &DcState::bkMode, 0);
}

int SetROP2(HDC hdc, int mode) {
  MetaRecord(hdc, meta::kSetRop2, {mode});
  // The codes are consecutive and start at 1, so a range test is enough and 0 is free to mean
  // failure.
  if (mode < R2_BLACK || mode > R2_WHITE) return 0;
  return SetField(hdc, &DcState::rop2, mode, 0);
}
int GetROP2(HDC hdc) {
  return GetField(hdc, &DcState::rop2, 0);
}

int SetPolyFillMode(HDC hdc, int mode) {
  MetaRecord(hdc, meta::kSetPolyFillMode, {mode});
  if (mode != ALTERNATE && mode != WINDING) return 0;
  return SetField(hdc, &DcState::fillMode, mode, 0);
}
int GetPolyFillMode(HDC hdc) {
  return GetField(hdc, &DcState::fillMode, 0);
}

int SetStretchBltMode(HDC hdc, int mode) {
  MetaRecord(hdc, meta::kSetStretchBltMode, {mode});
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return SetField(hdc, &DcState::stretchMode, mode, 0);
}
int GetStretchBltMode(HDC hdc) {
  return GetField(hdc, &DcState::stretchMode, 0);
}

BOOL SetBrushOrgEx(HDC hdc, int x, int y, POINT* previous) {
  return SetStatePoint(hdc, &DcState::brushOrg, x, y, previous);
}

DWORD SetBrushOrg(HDC hdc, int x, int y) {
  POINT old{0, 0};
  return SetBrushOrgEx(hdc, x, y, &old) ? PackPoint(old) : 0;
}

BOOL GetBrushOrgEx(HDC hdc, POINT* org) {
  return GetStatePoint(hdc, &DcState::brushOrg, org);
}
