// Wrapped text. A line is found in three steps: as many characters as the widest character allows
// are taken unmeasured (they fit whatever they are), remembering the last space or tab; then whole
// words are added while the measured line fits; a word wider than the box is cut between
// characters, at least one a line, so that every line takes something and the layout ends. The
// line pitch is the font's height at 100 % converted to the view's scale, so that lines keep their
// places when zooming rounds the font's own size; the lines that fit are counted at 100 % for the
// same reason. A font, scale or pitch of nothing lays out no line rather than dividing by it.
#include "winmgr/objects/wrappedtext.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "datamgr/styles/stylevalues.h"
#include "kernel.h"
#include "resource/framework/dlgprocs.h"
#include "user.h"
#include "utils/measures.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/drawcache.h"
#include "winmgr/objects/objectcolours.h"
#include "winmgr/objects/objectviewcalls.h"
#include "winmgr/program/viewcontext.h"

namespace {

inline constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
inline constexpr COLORREF kBlack = RGB(0, 0, 0);
inline constexpr COLORREF kPaletteRelative = 0x02000000;

// TRUE when the draw cache holds the font asked for at the scale: a font that could not be made
// leaves the one before it selected, whose metrics would lay the text out wrongly.
bool FontSelected(const FontSpec& font, WORD scale) {
  const DrawCache& cache = GetDrawCache();
  return cache.fontKnown && cache.font && IsSameFontSpec(cache.fontSpec, font) &&
         (!GetCurrentViewState() || cache.fontScale == scale);
}

// The font's height at 100 %, measured on the reference DC. At another scale the font is taken from
// the font cache at 100 % and put into the reference DC only to be measured, so that the pen,
// brushes and font of the draw cache stay as they are (painting at a zoom makes nothing anew).
LONG FullScaleHeight(const FontSpec& font, HDC reference, WORD scale) {
  if (scale == kViewScaleFull) return SelectedReferenceMetrics().tmHeight;
  const BOOL small = SmallFontAsked;
  HFONT full = nullptr;
  {
    const HeldViewScale held(kViewScaleFull);
    full = GetCachedFont(font, TRUE);
  }
  SmallFontAsked = small;
  if (!full) return 0;
  HGDIOBJ shown = SelectObject(reference, full);
  TEXTMETRIC metrics{};
  const BOOL measured = GetTextMetrics(reference, &metrics);
  SelectObject(reference, shown);
  ReleaseCachedFont(full);
  return measured ? metrics.tmHeight : 0;
}

SHORT Clamp16(LONG value) {
  return static_cast<SHORT>(std::clamp<LONG>(value, -32768, 32767));
}

LONG LineWidth(HDC dc, LPCSTR text, LPCSTR end) {
  SIZE size{};
  if (end <= text || !GetTextExtentPoint(dc, text, static_cast<int>(end - text), &size)) return 0;
  return size.cx;
}

bool EndsLine(char c) {
  return c == '\0' || c == '\r' || c == '\n';
}

struct LineBreaker {
  HDC reference;
  LONG width;
  int unmeasured;  // the characters that fit the width whatever they are
  BYTE breakChar;

  bool Wraps(char c) const { return static_cast<BYTE>(c) == breakChar || c == '\t'; }

  // The end of the line starting at start, and where the next line starts.
  void Next(LPCSTR start, LPCSTR* end, LPCSTR* next) const {
    LPCSTR scan = start;
    LPCSTR wrap = nullptr;
    for (int taken = 0; taken < unmeasured && !EndsLine(*scan); ++taken) {
      if (Wraps(*scan)) wrap = scan;
      scan = AnsiNext(scan);
    }
    LPCSTR stop = scan;
    if (!EndsLine(*scan)) {
      for (LPCSTR from = wrap ? wrap : start;;) {
        LPCSTR word = Wraps(*from) ? AnsiNext(from) : from;
        while (!EndsLine(*word) && !Wraps(*word)) word = AnsiNext(word);
        if (LineWidth(reference, start, word) > width) break;
        wrap = word;
        if (EndsLine(*word)) break;
        from = word;
      }
      if (wrap) {
        stop = wrap;
      } else {
        // One word wider than the box: cut between characters.
        stop = scan == start ? AnsiNext(start) : scan;
        while (!EndsLine(*stop)) {
          LPCSTR after = AnsiNext(stop);
          if (after == stop || LineWidth(reference, start, after) > width) break;
          stop = after;
        }
        wrap = nullptr;
      }
    }
    *end = stop;
    if (*stop == '\r') {
      ++stop;
      if (*stop == '\n') ++stop;
    } else if (*stop == '\n' || (wrap && Wraps(*stop))) {
      ++stop;
    }
    *next = stop;
  }
};

// The logical size of one device pixel of the DC, each way (1 where it cannot be told).
POINT DevicePixel(HDC dc) {
  POINT points[2] = {{0, 0}, {1, 1}};
  if (!DPtoLP(dc, points, 2)) return POINT{1, 1};
  return POINT{std::max<LONG>(1, std::abs(points[1].x - points[0].x)),
               std::max<LONG>(1, std::abs(points[1].y - points[0].y))};
}

void FillWithFill(HDC dc, const RECT& rect) {
  HBRUSH fill = GetDrawCache().fillBrush;
  if (fill && rect.left < rect.right && rect.top < rect.bottom) FillRect(dc, &rect, fill);
}

HBRUSH g_editBrush = nullptr;
COLORREF g_editBrushColour = 0;

}  // namespace

WORD DrawWrappedText(LPCSTR text, const RECT& box, TextExtentRect* extent, WORD flags,
                     const DrawAttributes& attributes, WORD skipLines) {
  const bool measuring = extent != nullptr;
  const bool counting = (flags & kWrapCountLines) != 0;
  const bool behindText = (flags & kWrapBackgroundBehindText) != 0;
  if (extent) {
    *extent = TextExtentRect{Clamp16(box.left), Clamp16(box.top), Clamp16(box.left), Clamp16(box.top)};
  }
  HDC dc = DrawingDC;
  if (!dc) return 0;
  HDC reference = TextReferenceDC ? TextReferenceDC : dc;

  const WORD scale = CurrentViewScale();
  SelectDrawAttributes(attributes, 0, kSelectFont);
  if (!FontSelected(attributes.font, scale)) return 0;
  const LONG fullHeight = FullScaleHeight(attributes.font, reference, scale);
  if (fullHeight <= 0) return 0;
  const TEXTMETRIC metrics = SelectedReferenceMetrics();
  const LONG pitch = MulDivRound(fullHeight, kViewScaleFull, scale);
  if (pitch <= 0 || metrics.tmMaxCharWidth <= 0 || metrics.tmHeight <= 0) return 0;
  const LONG fitting =
      std::max<LONG>(0, MulDivRound(box.bottom - box.top, scale, kViewScaleFull) / fullHeight);

  if (!text) text = "";
  if (!measuring) {
    LOGFONT shown;
    FontSpecToLogFont(attributes.font, &shown);
    if (shown.lfHeight != 0 && std::abs(shown.lfHeight) < kSmallFontTwips) {
      if (!behindText) FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
      return 0;
    }
  }

  const LONG width = box.right - box.left;
  const LineBreaker breaker{reference, width,
                            width > 0 ? static_cast<int>(width / metrics.tmMaxCharWidth) : 0,
                            metrics.tmBreakChar ? metrics.tmBreakChar : static_cast<BYTE>(' ')};
  const bool limited = !measuring || counting;
  const bool printing = GetDeviceCaps(dc, TECHNOLOGY) == DT_RASPRINTER;
  const WORD style = attributes.font.flags;
  const UINT options = (flags & kWrapTextOutOptions) | ETO_CLIPPED;
  // The lines set the mode each for itself; the draw cache's stays for the painting after them.
  const int mode = GetBkMode(dc);

  LPCSTR at = text;
  LONG top = box.top;
  LONG usedRight = box.left;
  LONG usedBottom = box.top;
  LONG placed = 0;
  WORD skipped = 0;
  bool cut = false;
  while (*at && (!limited || top < box.bottom)) {
    LPCSTR end = nullptr;
    LPCSTR next = nullptr;
    breaker.Next(at, &end, &next);
    if (skipped < skipLines) {
      ++skipped;
      at = next;
      continue;
    }
    const LONG lineWidth = LineWidth(reference, at, end);
    RECT line{box.left, top, box.right, top + pitch};
    const bool lineCut = line.bottom > box.bottom;
    line.bottom = std::min(line.bottom, box.bottom);
    LONG x = box.left;
    if (!(style & kStyleWordLeft)) {
      if (style & kStyleWordRight)
        x = box.right - lineWidth - 2 * LONG{ObjectViewLengthToDc(kOnePointLine)};
      else if (style & kStyleWordCentre)
        x = box.left + (width - lineWidth) / 2;
    }
    usedRight = placed == 0 ? std::max(box.left, x + lineWidth) : box.right;
    usedBottom = top + pitch;
    if (!measuring) {
      if (behindText && printing && end == at) {
        FillWithFill(dc, line);
      } else if (placed == 0 || !lineCut || (counting && placed < fitting)) {
        SetBkMode(dc, (options & ETO_OPAQUE) ? OPAQUE : TRANSPARENT);
        RECT clip = line;
        if (behindText) {
          clip.left = std::max(line.left, x);
          clip.right = std::min(line.right, x + lineWidth);
        }
        clip.bottom = std::max(clip.bottom, clip.top + metrics.tmHeight);
        DrawEffectText(dc, attributes.font, static_cast<int>(x), static_cast<int>(top), options, &clip, at,
                       static_cast<UINT>(end - at), nullptr);
      }
    }
    cut = cut || lineCut;
    ++placed;
    top += pitch;
    at = next;
  }
  const bool allLaidOut = *at == '\0';
  SetBkMode(dc, mode);

  if (extent) {
    extent->right = Clamp16(usedRight);
    extent->bottom = Clamp16(usedBottom);
    if (!counting) return static_cast<WORD>(std::min<LONG>(placed, 0x7FFF));
    const LONG shown = std::min(placed, fitting);
    return static_cast<WORD>(std::min<LONG>(shown, 0x7FFF) |
                             (allLaidOut && placed <= fitting ? kWrapAllLaidOut : 0));
  }
  if (!counting && allLaidOut && top < box.bottom && attributes.fillColour != kNoColour)
    FillWithFill(dc, RECT{box.left, top, box.right, box.bottom});
  return allLaidOut && !cut && skipped == 0 ? 1 : 0;
}

BOOL DrawEffectText(HDC dc, const FontSpec& font, int x, int y, UINT options, const RECT* clip, LPCSTR text,
                    UINT count, const INT* spacing) {
  if (!(font.flags & kStyleWordReliefBits)) return ExtTextOut(dc, x, y, options, clip, text, count, spacing);
  const bool raised = (font.flags & kStyleWordRaised) != 0;
  const POINT p = DevicePixel(dc);
  const COLORREF real = GetTextColor(dc);
  const int mode = GetBkMode(dc);
  SetTextColor(dc, raised ? kWhite : kBlack);
  ExtTextOut(dc, x, y, options, clip, text, count, spacing);
  SetBkMode(dc, TRANSPARENT);
  options &= ~static_cast<UINT>(ETO_OPAQUE);
  ExtTextOut(dc, x + p.x, y, options, clip, text, count, spacing);
  ExtTextOut(dc, x, y + p.y, options, clip, text, count, spacing);
  SetTextColor(dc, raised ? kBlack : kWhite);
  ExtTextOut(dc, x + 2 * p.x, y + p.y, options, clip, text, count, spacing);
  ExtTextOut(dc, x + p.x, y + 2 * p.y, options, clip, text, count, spacing);
  ExtTextOut(dc, x + 2 * p.x, y + 2 * p.y, options, clip, text, count, spacing);
  SetTextColor(dc, real);
  const BOOL last = ExtTextOut(dc, x + p.x, y + p.y, options, clip, text, count, spacing);
  SetBkMode(dc, mode);
  return last;
}

HBRUSH PrepareEditColours(HDC dc, const DrawAttributes& attributes) {
  const COLORREF background =
      IsValidColour(attributes.fillColour) ? DeviceColour(attributes.fillColour) : kWhite;
  SetBkColor(dc, background);
  SetBkMode(dc, OPAQUE);
  SetTextColor(dc, DeviceColour(attributes.textColour));
  const COLORREF colour = GetNearestEditColour(dc, background);
  if (!g_editBrush || colour != g_editBrushColour) {
    ReleaseEditColourBrush();
    g_editBrush = CreateSolidBrush(colour);
    g_editBrushColour = colour;
  }
  if (!g_editBrush) return nullptr;
  UnrealizeObject(g_editBrush);
  POINT origin{0, 0};
  if (CurrentViewWindow) ClientToScreen(CurrentViewWindow, &origin);
  SetBrushOrgEx(dc, origin.x, origin.y, nullptr);
  return g_editBrush;
}

void ReleaseEditColourBrush() {
  if (g_editBrush) DeleteObject(g_editBrush);
  g_editBrush = nullptr;
}

COLORREF GetNearestEditColour(HDC dc, COLORREF colour) {
  if ((colour & kPaletteRelative) && dc && (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE)) return colour;
  HDC reference = TextReferenceDC ? TextReferenceDC : dc;
  if (!reference) return colour;
  const COLORREF nearest = GetNearestColor(reference, colour);
  return nearest == CLR_INVALID ? DeviceColour(colour) : nearest;
}
