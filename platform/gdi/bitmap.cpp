// Device-dependent bitmaps: creation and their bits. Pixels are kept as 32-bit xRGB cairo surfaces;
// a monochrome bitmap holds only black and white.
#include <cstring>

#include "gdi_private.h"

namespace velq::gdi {
namespace {

// Creates bitmaps and moves their pixels between packed caller rows and the cairo surface. The
// creation calls that need a new bitmap go through NewBitmap, which checks the size, clears the
// surface and registers the object; the handle is then resolved through GetBitmap. Unpack and Pack
// are mirror images that share the row layout set by WidthBytes, so bits read out can be written
// back at the same size and depth.
constexpr long long kMaxPixels = 1LL << 26;

// Rows round up to whole 16-bit words: 17 pixels at 1 bpp take (17 + 15) / 16 = 2 words, so 4
// bytes.
int WidthBytes(int width, int bpp) {
  return ((width * bpp + 15) / 16) * 2;
}

bool Convertible(int bpp) {
  return bpp == 1 || bpp == 24 || bpp == 32;
}

// Unpacks rows of `bpp` bits (rows padded to 16 bits) into the surface, at most `size` bytes.
void Unpack(BitmapObj* bm, const BYTE* bits, size_t size) {
  const int wb = WidthBytes(bm->width, bm->bpp);
  // Cairo needs a flush before its pixels are touched directly, and a mark-dirty after they are
  // changed.
  cairo_surface_flush(bm->surface);
  for (int y = 0; y < bm->height; ++y) {
    // A row that doesn't fit whole in `size` ends the loop, so it and the rows below keep their
    // old pixels.
    if (static_cast<size_t>(y + 1) * wb > size) break;
    const BYTE* src = bits + static_cast<size_t>(y) * wb;
    DWORD* row = Row(bm->surface, y);
    for (std::ptrdiff_t x = 0; x < bm->width; ++x) {
      switch (bm->bpp) {
        case 1:
          // The leftmost pixel is the high bit: x = 10 reads byte 1 with mask 0x20.
          row[x] = (src[x >> 3] & (0x80 >> (x & 7))) ? 0xFFFFFFu : 0;
          break;
        case 24:
          row[x] = src[x * 3] | (src[x * 3 + 1] << 8) | (src[x * 3 + 2] << 16);
          break;
        default:
          row[x] = ReadLE32(src + x * 4) & 0xFFFFFFu;
          break;
      }
    }
  }
  cairo_surface_mark_dirty(bm->surface);
}

void Pack(BitmapObj* bm, BYTE* bits, size_t size) {
  const int wb = WidthBytes(bm->width, bm->bpp);
  cairo_surface_flush(bm->surface);
  for (int y = 0; y < bm->height; ++y) {
    if (static_cast<size_t>(y + 1) * wb > size) break;
    BYTE* dst = bits + static_cast<size_t>(y) * wb;
    // Clears the padding too, and the 1 bpp case needs zeroed bytes because it only ORs bits in.
    std::memset(dst, 0, wb);
    const DWORD* row = Row(bm->surface, y);
    for (std::ptrdiff_t x = 0; x < bm->width; ++x) {
      const DWORD p = row[x] & 0xFFFFFFu;
      switch (bm->bpp) {
        case 1:
          // Only exact white sets a bit; anything else packs as black.
          if (p == 0xFFFFFFu) dst[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
          break;
        case 24:
          dst[x * 3] = static_cast<BYTE>(p);
          dst[x * 3 + 1] = static_cast<BYTE>(p >> 8);
          dst[x * 3 + 2] = static_cast<BYTE>(p >> 16);
          break;
        default:
          WriteLE32(dst + x * 4, p);
          break;
      }
    }
  }
}

}  // namespace

BitmapObj::~BitmapObj() {
  if (surface) cairo_surface_destroy(surface);
}

BitmapObj* GetBitmap(HBITMAP h) {
  return Get<BitmapObj>(h, Kind::Bitmap);
}

HBITMAP NewBitmap(int width, int height, int bpp) {
  // The product is taken in 64 bits so that large sides can't overflow before the limit is tested.
  if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxPixels) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  // Cairo reports failure through the surface's status, not a null pointer.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  // New bitmaps start black, as documented for uninitialised ones.
  std::memset(cairo_image_surface_get_data(s), 0,
              static_cast<size_t>(cairo_image_surface_get_stride(s)) * height);
  cairo_surface_mark_dirty(s);
  auto bm = std::make_unique<BitmapObj>();
  bm->width = width;
  bm->height = height;
  bm->bpp = bpp;
  // The object now owns the surface and its destructor releases it.
  bm->surface = s;
  return static_cast<HBITMAP>(Register(std::move(bm)));
}

HBITMAP StockBitmap() {
  // Built on first use, then the same handle is returned for every zero-sized request.
  static HBITMAP stock = [] {
    HBITMAP h = NewBitmap(1, 1, 1);
    GetBitmap(h)->stock = true;
    return h;
  }();
  return stock;
}

}  // namespace velq::gdi

using namespace velq::gdi;

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  // Tested before planes and depth, so a zero side yields the stock bitmap even with an
  // unsupported format.
  if (width == 0 || height == 0) return StockBitmap();
  if (planes != 1 || !Convertible(static_cast<int>(bitsPerPixel))) return nullptr;
  HBITMAP h = NewBitmap(width, height, static_cast<int>(bitsPerPixel));
  if (h && bits) {
    BitmapObj* bm = GetBitmap(h);
    // The caller passes no length, so `bits` must hold WidthBytes * height bytes.
    Unpack(bm, static_cast<const BYTE*>(bits), static_cast<size_t>(WidthBytes(width, bm->bpp)) * height);
  }
  return h;
}

HBITMAP CreateBitmapIndirect(const BITMAP* bm) {
  return bm ? CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits) : nullptr;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  DcObj* dc = GetDc(hdc);
  if (!dc) return nullptr;
  if (width == 0 || height == 0) return StockBitmap();
  // Any depth other than 1 becomes 32.
  return NewBitmap(width, height, dc->bpp == 1 ? 1 : 32);
}

LONG GetBitmapBits(HBITMAP bitmap, LONG size, void* bits) {
  BitmapObj* bm = GetBitmap(bitmap);
  if (!bm || size < 0) return 0;
  const LONG total = WidthBytes(bm->width, bm->bpp) * bm->height;
  // A null buffer asks for the full byte count; `size` is then ignored unless negative.
  if (!bits) return total;
  // For a 17x2 monochrome bitmap the total is 8; a size of 7 packs one row and returns 4.
  const LONG n = std::min(size, total);
  Pack(bm, static_cast<BYTE*>(bits), static_cast<size_t>(n));
  // Only whole rows are copied.
  return n - n % WidthBytes(bm->width, bm->bpp);
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits) {
  BitmapObj* bm = GetBitmap(bitmap);
  if (!bm || !bits) return 0;
  const DWORD wb = static_cast<DWORD>(WidthBytes(bm->width, bm->bpp));
  const DWORD n = std::min<DWORD>(size, wb * static_cast<DWORD>(bm->height));
  Unpack(bm, static_cast<const BYTE*>(bits), n);
  // Counts just the whole rows Unpack stored, leaving out a partial last one.
  return static_cast<LONG>(n - n % wb);
}
