// Device-independent bitmaps. The header and colour table are a stored layout: read byte by byte,
// little-endian, and checked before any pixel is touched.
#include <cstring>
#include <limits>

#include "gdi_private.h"

namespace velq::gdi {
namespace {

// Passed as the available size when the interface gives a pointer without a length. The bounds
// checks then have no effect, and the caller must vouch for a complete header and table.
constexpr size_t kUnknown = std::numeric_limits<size_t>::max();
// Allows 8192 by 8192 exactly. As a row takes at most four bytes per pixel, padding included,
// imageBytes stays within 256 MB and cannot overflow.
constexpr long long kMaxPixels = 1LL << 26;

// The parsed description without the pixels. In a packed DIB they start at headerBytes; elsewhere
// they come through a separate pointer.
struct Dib {
  int width = 0, height = 0;  // height is positive; topDown says the row order
  bool topDown = false;
  int bpp = 0;
  std::vector<DWORD> colors;  // xRGB
  size_t headerBytes = 0;     // header and colour table
  size_t stride = 0;
  size_t imageBytes = 0;
};

// Parses the header at `p` of which `avail` bytes may be read; false for anything malformed.
bool ParseDib(const BYTE* p, size_t avail, UINT usage, DcObj* dc, Dib& d) {
  if (!p || avail < 12) return false;
  const DWORD size = ReadLE32(p);
  DWORD clrUsed = 0;
  size_t entry = 4;
  // These sizes are unsigned, so the rows are bottom-up here; a zero is caught by the common check
  // further down.
  if (size == 12) {  // the older core header: 16-bit sizes, three-byte colour entries
    d.width = ReadLE16(p + 4);
    d.height = ReadLE16(p + 6);
    if (ReadLE16(p + 8) != 1) return false;
    d.bpp = ReadLE16(p + 10);
    entry = 3;
  } else {
    if (size < 40 || size > 1024 || avail < size) return false;
    const LONG w = static_cast<LONG>(ReadLE32(p + 4)), h = static_cast<LONG>(ReadLE32(p + 8));
    if (ReadLE16(p + 12) != 1 || ReadLE32(p + 16) != BI_RGB) return false;
    // The smallest LONG has no positive counterpart, so it is refused before the height is
    // negated.
    if (w <= 0 || h == 0 || h == std::numeric_limits<LONG>::min()) return false;
    d.width = w;
    d.topDown = h < 0;
    d.height = h < 0 ? -h : h;
    d.bpp = ReadLE16(p + 14);
    clrUsed = ReadLE32(p + 32);
  }
  if (d.width <= 0 || d.height <= 0 || static_cast<long long>(d.width) * d.height > kMaxPixels) return false;
  if (d.bpp != 1 && d.bpp != 4 && d.bpp != 8 && d.bpp != 16 && d.bpp != 24 && d.bpp != 32) return false;
  const DWORD maxColors = d.bpp <= 8 ? (1u << d.bpp) : 256;
  if (clrUsed > maxColors) return false;
  // No count means a full table up to 8 bits per pixel: 4 bits give 16 entries, so with a 40-byte
  // header and four-byte entries the pixels start at 104. Deeper formats have no table by default,
  // but one that is announced must still be skipped to find the pixels.
  const DWORD ncolors = clrUsed ? clrUsed : (d.bpp <= 8 ? maxColors : 0);
  // The table then holds 16-bit palette indexes, whichever header comes before it.
  if (usage == DIB_PAL_COLORS) entry = 2;
  d.headerBytes = size + static_cast<size_t>(ncolors) * entry;
  if (avail != kUnknown && d.headerBytes > avail) return false;
  const BYTE* table = p + size;
  for (DWORD i = 0; i < ncolors; ++i) {
    // Indexes are resolved to colours at once, through the palette of the given context. Without a
    // context they become 0, which is enough when only the sizes are wanted.
    if (usage == DIB_PAL_COLORS) {
      d.colors.push_back(dc ? Pixel(dc, PALETTEINDEX(ReadLE16(table + static_cast<std::size_t>(i) * 2))) : 0);
    } else {
      const BYTE* q = table + i * entry;
      d.colors.push_back((DWORD(q[2]) << 16) | (DWORD(q[1]) << 8) | q[0]);
    }
  }
  // Rows are padded to 32 bits: 5 pixels of 24 bits are 120 bits, rounded up to 128, or 16 bytes.
  d.stride = ((static_cast<size_t>(d.width) * d.bpp + 31) / 32) * 4;
  d.imageBytes = d.stride * d.height;
  return true;
}

// Reads one pixel as xRGB. The row pointer must cover x, but an index beyond a short colour table
// is harmless and gives black.
DWORD DibPixel(const Dib& d, const BYTE* row, std::ptrdiff_t x) {
  auto color = [&](unsigned i) { return i < d.colors.size() ? d.colors[i] : 0u; };
  switch (d.bpp) {
    case 1:
      // The leftmost pixel sits in the highest bit; likewise the high half of the byte comes first
      // at 4 bits.
      return color((row[x >> 3] >> (7 - (x & 7))) & 1);
    case 4:
      return color((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF);
    case 8:
      return color(row[x]);
    case 16: {
      const WORD v = ReadLE16(row + x * 2);
      // Five bits per channel, stretched to eight: 31 becomes 255 and 16 becomes 131.
      const DWORD r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
      return ((r * 255 / 31) << 16) | ((g * 255 / 31) << 8) | (b * 255 / 31);
    }
    case 24:
      return (DWORD(row[x * 3 + 2]) << 16) | (DWORD(row[x * 3 + 1]) << 8) | row[x * 3];
    default:
      return ReadLE32(row + x * 4) & 0xFFFFFFu;
  }
}

// Decodes rows [first, first + count) (counted in the DIB's own order, from its first stored row) into
// the surface, whose top row is the picture's top.
void Decode(const Dib& d, const BYTE* bits, int first, int count, cairo_surface_t* s, bool toMono) {
  // Cairo requires a flush before its pixels are touched directly and mark_dirty afterwards. The
  // surface must be at least as large as the DIB, since nothing is clipped here.
  cairo_surface_flush(s);
  for (int i = 0; i < count; ++i) {
    const int stored = first + i;
    if (stored < 0 || stored >= d.height) continue;
    // In a bottom-up picture of 10 rows, stored row 0 goes to surface row 9.
    const int y = d.topDown ? stored : d.height - 1 - stored;
    // The bits begin with row `first`, so the offset counts from i and not from the stored row
    // number.
    const BYTE* row = bits + static_cast<size_t>(i) * d.stride;
    DWORD* out = Row(s, y);
    // The true-colour rows a picture is mostly drawn from go without the per-pixel switch.
    if (!toMono && d.bpp == 32) {
      for (int x = 0; x < d.width; ++x) out[x] = ReadLE32(row + static_cast<ptrdiff_t>(x) * 4) & 0xFFFFFFu;
      continue;
    }
    if (!toMono && d.bpp == 24) {
      for (int x = 0; x < d.width; ++x) {
        const BYTE* p = row + static_cast<ptrdiff_t>(x) * 3;
        out[x] = (DWORD(p[2]) << 16) | (DWORD(p[1]) << 8) | p[0];
      }
      continue;
    }
    for (int x = 0; x < d.width; ++x) {
      DWORD v = DibPixel(d, row, x);
      if (toMono) v = (GetRValue(v) * 30 + GetGValue(v) * 59 + GetBValue(v) * 11) >= 12750 ? 0xFFFFFFu : 0;
      out[x] = v;
    }
  }
  cairo_surface_mark_dirty(s);
}

// Expects bits for the full height. The caller owns the surface returned, and gets null if it
// could not be made.
cairo_surface_t* DecodeAll(const Dib& d, const BYTE* bits) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, d.width, d.height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  Decode(d, bits, 0, d.height, s, false);
  return s;
}

// Decodes the whole picture into a temporary surface and blits the wanted part. In a bottom-up DIB
// 100 rows high, ySrc = 10 with hSrc = 30 becomes a top edge of 60.
int StretchDecoded(DcObj* dc, int xDst, int yDst, int wDst, int hDst, const Dib& d, const BYTE* bits,
                   int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop) {
  cairo_surface_t* s = DecodeAll(d, bits);
  if (!s) return 0;
  BlitSource src;
  src.surface = s;
  src.valid = RECT{0, 0, d.width, d.height};
  // Source coordinates of a bottom-up DIB count from its bottom-left corner.
  const int top = d.topDown ? ySrc : d.height - ySrc - hSrc;
  // Both corners are mapped and then subtracted, so a flipped axis or a negative extent reaches
  // Blit with its sign.
  const POINT a = ToDevice(dc, xDst, yDst), b = ToDevice(dc, xDst + wDst, yDst + hDst);
  const BOOL ok = Blit(dc, a.x, a.y, b.x - a.x, b.y - a.y, &src, xSrc, top, wSrc, hSrc, rop);
  cairo_surface_destroy(s);
  return ok ? hSrc : 0;
}

}  // namespace

int StretchPackedPart(DcObj* dc, int xDst, int yDst, int wDst, int hDst, const BYTE* packed, size_t size,
                      UINT usage, int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop) {
  Dib d;
  // ParseDib has made sure that the header fits into size, so the subtraction cannot wrap. A null
  // context is accepted and gives 0, which lets callers pass the result of GetDrawDc straight in.
  if (!dc || !ParseDib(packed, size, usage, dc, d) || size - d.headerBytes < d.imageBytes) return 0;
  return StretchDecoded(dc, xDst, yDst, wDst, hDst, d, packed + d.headerBytes, xSrc, ySrc, wSrc, hSrc, rop);
}

// Palette colours need no context here because only the size of the table counts. The outputs are
// left alone on failure.
bool DibSizes(const BYTE* info, UINT usage, size_t* header, size_t* image) {
  Dib d;
  if (!ParseDib(info, kUnknown, usage, nullptr, d)) return false;
  *header = d.headerBytes;
  *image = d.imageBytes;
  return true;
}

// Copies a rectangle of the surface into a packed 24-bit bottom-up DIB; an empty rectangle gives
// an empty vector.
std::vector<BYTE> PackDib(cairo_surface_t* s, const RECT& r) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return {};
  const size_t stride = ((static_cast<size_t>(w) * 24 + 31) / 32) * 4;
  // The vector starts out zeroed, which supplies the header fields not written below, such as
  // BI_RGB compression and no colour table, and the padding of the rows.
  std::vector<BYTE> out(40 + stride * h);
  BYTE* p = out.data();
  WriteLE32(p, 40);
  WriteLE32(p + 4, static_cast<DWORD>(w));
  WriteLE32(p + 8, static_cast<DWORD>(h));
  WriteLE16(p + 12, 1);
  WriteLE16(p + 14, 24);
  WriteLE32(p + 20, static_cast<DWORD>(stride * h));
  cairo_surface_flush(s);
  const int sw = cairo_image_surface_get_width(s), sh = cairo_image_surface_get_height(s);
  for (int y = 0; y < h; ++y) {
    BYTE* row = p + 40 + static_cast<size_t>(h - 1 - y) * stride;
    for (int x = 0; x < w; ++x) {
      const int px = r.left + x, py = r.top + y;
      // Parts of the rectangle outside the surface come out white.
      const DWORD v = (px >= 0 && py >= 0 && px < sw && py < sh) ? Row(s, py)[px] : 0xFFFFFFu;
      BYTE* pixel = row + static_cast<std::ptrdiff_t>(x) * 3;
      pixel[0] = static_cast<BYTE>(v);
      pixel[1] = static_cast<BYTE>(v >> 8);
      pixel[2] = static_cast<BYTE>(v >> 16);
    }
  }
  return out;
}

}  // namespace velq::gdi

using namespace velq::gdi;

// The first header sets the size of the bitmap and the context its depth; the second header
// describes the pixels and is read only with CBM_INIT.
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage) {
  DcObj* dc = GetDc(hdc);
  Dib hd;
  if (!dc || !ParseDib(reinterpret_cast<const BYTE*>(header), kUnknown, DIB_RGB_COLORS, dc, hd))
    return nullptr;
  HBITMAP h = NewBitmap(hd.width, hd.height, dc->bpp == 1 ? 1 : 32);
  if (!h || !(init & CBM_INIT)) return h;
  Dib d;
  // The sizes have to agree because Decode writes the full DIB width and height into the bitmap.
  // On a mismatch the new bitmap is deleted again.
  if (!bits || !ParseDib(reinterpret_cast<const BYTE*>(info), kUnknown, usage, dc, d) ||
      d.width != hd.width || d.height != hd.height) {
    DeleteObject(h);
    return nullptr;
  }
  BitmapObj* bm = GetBitmap(h);
  Decode(d, static_cast<const BYTE*>(bits), 0, d.height, bm->surface, bm->bpp == 1);
  return h;
}

int SetDIBits(HDC hdc, HBITMAP bitmap, UINT startScan, UINT scanLines, const void* bits,
              const BITMAPINFO* info, UINT usage) {
  BitmapObj* bm = GetBitmap(bitmap);
  Dib d;
  if (!bm || !bits || !ParseDib(reinterpret_cast<const BYTE*>(info), kUnknown, usage, GetDc(hdc), d))
    return 0;
  // An exact size match keeps Decode inside the surface, and a start row below the height keeps
  // the subtraction that follows from wrapping.
  if (d.width != bm->width || d.height != bm->height || startScan >= static_cast<UINT>(d.height)) return 0;
  // With 100 rows, a start at 90 and 20 lines offered, 10 are decoded and reported.
  const int count = static_cast<int>(std::min<UINT>(scanLines, d.height - startScan));
  Decode(d, static_cast<const BYTE*>(bits), static_cast<int>(startScan), count, bm->surface, bm->bpp == 1);
  return count;
}

int SetDIBitsToDevice(HDC hdc, int xDst, int yDst, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info, UINT usage) {
  DcObj* dc = GetDrawDc(hdc);
  Dib d;
  if (!dc || !bits || !ParseDib(reinterpret_cast<const BYTE*>(info), kUnknown, usage, dc, d)) return 0;
  // Larger values would turn negative in the conversion to int.
  if (startScan >= static_cast<UINT>(d.height) || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return 0;
  const int count = static_cast<int>(std::min<UINT>(scanLines, d.height - startScan));
  // Only the rows given are decoded; the rest of the picture stays outside the source.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, d.width, d.height);
  Decode(d, static_cast<const BYTE*>(bits), static_cast<int>(startScan), count, s, false);
  BlitSource src;
  src.surface = s;
  // Finds where the given band lies in the picture: bottom-up with 100 rows, start 20 and 30
  // lines, it covers rows 50 to 79. src.valid tells Blit that just these hold pixels.
  const int firstY = d.topDown ? static_cast<int>(startScan) : d.height - static_cast<int>(startScan) - count;
  src.valid = RECT{0, firstY, d.width, firstY + count};
  const int w = static_cast<int>(width), h = static_cast<int>(height);
  const int top = d.topDown ? ySrc : d.height - ySrc - h;
  const POINT a = ToDevice(dc, xDst, yDst);
  const BOOL ok = Blit(dc, a.x, a.y, ToDeviceW(dc, w), ToDeviceH(dc, h), &src, xSrc, top, w, h, SRCCOPY);
  cairo_surface_destroy(s);
  return ok ? count : 0;
}

int StretchDIBits(HDC hdc, int xDst, int yDst, int wDst, int hDst, int xSrc, int ySrc, int wSrc, int hSrc,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  // A recording has no surface to draw on, so the DIB is handed over undecoded before GetDrawDc is
  // asked.
  if (IsMetaDc(hdc))
    return bits && MetaStretchDib(hdc, xDst, yDst, wDst, hDst, xSrc, ySrc, wSrc, hSrc,
                                  reinterpret_cast<const BYTE*>(info), static_cast<const BYTE*>(bits), usage,
                                  rop)
               ? hSrc
               : 0;
  DcObj* dc = GetDrawDc(hdc);
  Dib d;
  if (!dc || !bits || !ParseDib(reinterpret_cast<const BYTE*>(info), kUnknown, usage, dc, d)) return 0;
  return StretchDecoded(dc, xDst, yDst, wDst, hDst, d, static_cast<const BYTE*>(bits), xSrc, ySrc, wSrc, hSrc,
                        rop);
}

int GetDIBits(HDC hdc, HBITMAP bitmap, UINT startScan, UINT scanLines, void* bits, BITMAPINFO* info,
              UINT usage) {
  BitmapObj* bm = GetBitmap(bitmap);
  if (!bm || !info || !GetDc(hdc) || usage != DIB_RGB_COLORS) return 0;
  auto* p = reinterpret_cast<BYTE*>(info);
  if (ReadLE32(p) < 40) return 0;
  int bpp = ReadLE16(p + 14);
  // A zero depth asks for a description. The height is written as positive, so rows copied in the
  // same call are bottom-up.
  if (bpp == 0) {
    // Describe the bitmap itself.
    bpp = bm->bpp == 1 ? 1 : 32;
    WriteLE32(p + 4, static_cast<DWORD>(bm->width));
    WriteLE32(p + 8, static_cast<DWORD>(bm->height));
    WriteLE16(p + 12, 1);
    WriteLE16(p + 14, static_cast<WORD>(bpp));
    WriteLE32(p + 16, BI_RGB);
    WriteLE32(p + 32, 0);
    WriteLE32(p + 36, 0);
  }
  if (bpp != 1 && bpp != 24 && bpp != 32) return 0;
  // Only the sign of the caller's height matters here; the number of rows and the stride come from
  // the bitmap.
  const LONG hField = static_cast<LONG>(ReadLE32(p + 8));
  const bool topDown = hField < 0;
  const size_t stride = ((static_cast<size_t>(bm->width) * bpp + 31) / 32) * 4;
  WriteLE32(p + 20, static_cast<DWORD>(stride * bm->height));
  if (bpp == 1) {
    // The two colours follow the header at its own stated size, so the caller must leave room for
    // eight more bytes.
    BYTE* table = p + ReadLE32(p);
    WriteLE32(table, 0x000000);
    WriteLE32(table + 4, 0xFFFFFF);
  }
  // Without a buffer the call ends here, with the header already filled in.
  if (!bits) return bm->height;
  if (startScan >= static_cast<UINT>(bm->height)) return 0;
  const int count = static_cast<int>(std::min<UINT>(scanLines, bm->height - startScan));
  cairo_surface_flush(bm->surface);
  auto* out = static_cast<BYTE*>(bits);
  for (int i = 0; i < count; ++i) {
    const int stored = static_cast<int>(startScan) + i;
    const int y = topDown ? stored : bm->height - 1 - stored;
    const DWORD* row = Row(bm->surface, y);
    BYTE* o = out + static_cast<size_t>(i) * stride;
    // One-bit pixels are set by OR, so the row must start at zero; this clears the padding as
    // well.
    std::memset(o, 0, stride);
    for (std::ptrdiff_t x = 0; x < bm->width; ++x) {
      const DWORD v = row[x] & 0xFFFFFFu;
      if (bpp == 1) {
        // The weights add up to 100 and the threshold is half of 255 times 100: grey 127 gives
        // 12700 and stays black, 128 gives 12800 and turns white.
        const DWORD lum = ((v >> 16) & 0xFF) * 30 + ((v >> 8) & 0xFF) * 59 + (v & 0xFF) * 11;
        if (lum >= 12750) o[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
      } else if (bpp == 24) {
        o[x * 3] = static_cast<BYTE>(v);
        o[x * 3 + 1] = static_cast<BYTE>(v >> 8);
        o[x * 3 + 2] = static_cast<BYTE>(v >> 16);
      } else {
        WriteLE32(o + x * 4, v);
      }
    }
  }
  return count;
}

// The result has 32 bits per pixel whatever the depth of the source. The data must hold the
// complete image, or null is returned.
HBITMAP CreateBitmapFromPackedDIB(const void* packed, size_t size) {
  Dib d;
  const auto* p = static_cast<const BYTE*>(packed);
  if (!ParseDib(p, size, DIB_RGB_COLORS, nullptr, d) || size - d.headerBytes < d.imageBytes) return nullptr;
  HBITMAP h = NewBitmap(d.width, d.height, 32);
  if (h) Decode(d, p + d.headerBytes, 0, d.height, GetBitmap(h)->surface, false);
  return h;
}

int StretchPackedDIB(HDC hdc, int xDst, int yDst, int wDst, int hDst, const void* packed, size_t size,
                     DWORD rop) {
  const auto* p = static_cast<const BYTE*>(packed);
  Dib d;
  // Parsed here to learn the full size, which serves as the source rectangle in both branches.
  if (!ParseDib(p, size, DIB_RGB_COLORS, nullptr, d)) return 0;
  if (IsMetaDc(hdc)) {
    // The recording path does not pass through StretchPackedPart, so it needs this check of the
    // pixel data itself.
    if (size - d.headerBytes < d.imageBytes) return 0;
    return MetaStretchDib(hdc, xDst, yDst, wDst, hDst, 0, 0, d.width, d.height, p, p + d.headerBytes,
                          DIB_RGB_COLORS, rop)
               ? d.height
               : 0;
  }
  return StretchPackedPart(GetDrawDc(hdc), xDst, yDst, wDst, hDst, p, size, DIB_RGB_COLORS, 0, 0, d.width,
                           d.height, rop);
}
