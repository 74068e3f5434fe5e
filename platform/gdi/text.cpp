// Text: metrics, extents and drawing. Glyphs are placed at whole-pixel advances that add up exactly as
// the extents say, so measuring a string and drawing it agree.
#include <cairo-ft.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gdi_private.h"

namespace velq::gdi {
namespace {

int Length(LPCSTR text, int count) {
  return count < 0 ? (text ? static_cast<int>(std::strlen(text)) : 0) : count;
}

int ToLogicalW(const DcObj* dc, int w) {
  return static_cast<int>(std::lround(w / std::abs(ScaleX(dc))));
}
int ToLogicalH(const DcObj* dc, int h) {
  return static_cast<int>(std::lround(h / std::abs(ScaleY(dc))));
}

// Device advance of each character.
std::vector<int> Advances(DcObj* dc, const RealFont* f, LPCSTR text, int n, const INT* dx) {
  std::vector<int> adv(n);
  const int extra = dc->st.charExtra ? static_cast<int>(std::lround(dc->st.charExtra * ScaleX(dc))) : 0;
  const int be = dc->st.breakExtra, bc = dc->st.breakCount;
  int breaks = 0;
  for (int i = 0; i < n; ++i) {
    adv[i] = dx ? static_cast<int>(std::lround(dx[i] * std::abs(ScaleX(dc))))
                : f->adv[static_cast<BYTE>(text[i])] + extra;
    // Justification: the extra room shared out over the break characters, the remainder to the first.
    if (!dx && bc > 0 && text[i] == ' ' && breaks < bc) adv[i] += be / bc + (breaks++ < be % bc ? 1 : 0);
  }
  return adv;
}

int DeviceWidth(DcObj* dc, const RealFont* f, LPCSTR text, int n) {
  int w = 0;
  for (int a : Advances(dc, f, text, n, nullptr)) w += a;
  return w;
}

void FillDevice(DcObj* dc, const RECT& r, COLORREF c) {
  if (!IsRectEmpty(&r)) PaintRects(dc, {r}, SolidFill(dc, c), R2_COPYPEN);
}

// Tab expansion shared by TabbedTextOut, GetTabbedTextExtent and DrawText: pieces of text between tabs
// and where each starts (logical units from the start of the text).
struct Piece {
  int offset, start, len;
};

int NextStop(int x, int tabs, const INT* stops, int origin, int defaultTab) {
  if (tabs <= 1) {
    const int step = tabs == 1 && stops && stops[0] > 0 ? stops[0] : defaultTab;
    if (step <= 0) return x;
    return ((x + origin) / step + 1) * step - origin;
  }
  for (int i = 0; i < tabs; ++i)
    if (stops[i] - origin > x) return stops[i] - origin;
  return x;  // past the last stop a tab takes no room
}

int LayoutTabs(HDC hdc, LPCSTR text, int n, int tabs, const INT* stops, int origin, int defaultTab,
               std::vector<Piece>* pieces) {
  int x = 0, start = 0;
  for (int i = 0; i <= n; ++i) {
    if (i < n && text[i] != '\t') continue;
    SIZE sz{0, 0};
    if (i > start) GetTextExtentPoint(hdc, text + start, i - start, &sz);
    if (pieces && i > start) pieces->push_back(Piece{x, start, i - start});
    x += sz.cx;
    if (i < n) x = NextStop(x, tabs, stops, origin, defaultTab);
    start = i + 1;
  }
  return x;
}

int DefaultTab(HDC hdc) {
  TEXTMETRIC tm{};
  GetTextMetrics(hdc, &tm);
  return 8 * tm.tmAveCharWidth;
}

}  // namespace
}  // namespace velq::gdi

using namespace velq::gdi;

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm) {
  DcObj* dc = GetDc(hdc);
  if (!dc || !tm) return FALSE;
  const RealFont* f = CurrentFont(dc);
  if (!f) return FALSE;
  *tm = TEXTMETRIC{};
  tm->tmHeight = ToLogicalH(dc, f->height);
  tm->tmAscent = ToLogicalH(dc, f->ascent);
  tm->tmDescent = tm->tmHeight - tm->tmAscent;
  tm->tmInternalLeading = ToLogicalH(dc, f->intLeading);
  tm->tmExternalLeading = ToLogicalH(dc, f->extLeading);
  tm->tmAveCharWidth = ToLogicalW(dc, f->aveWidth);
  tm->tmMaxCharWidth = ToLogicalW(dc, f->maxWidth);
  tm->tmWeight = f->weight;
  tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = dc->dpi;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFF;
  tm->tmDefaultChar = 0x1F;
  tm->tmBreakChar = 0x20;
  tm->tmItalic = f->italic;
  tm->tmUnderlined = f->underline;
  tm->tmStruckOut = f->strike;
  tm->tmPitchAndFamily = f->pitchAndFamily;
  tm->tmCharSet = f->charSet;
  return TRUE;
}

int GetTextFace(HDC hdc, int size, LPSTR face) {
  DcObj* dc = GetDc(hdc);
  if (!dc) return 0;
  const RealFont* f = CurrentFont(dc);
  if (!f) return 0;
  if (!face) return static_cast<int>(f->face.size()) + 1;
  if (size <= 0) return 0;
  const int n = std::min(static_cast<int>(f->face.size()), size - 1);
  std::memcpy(face, f->face.data(), n);
  face[n] = 0;
  return n;
}

BOOL GetTextExtentPoint(HDC hdc, LPCSTR text, int count, SIZE* size) {
  DcObj* dc = GetDc(hdc);
  if (!dc || !size || (count > 0 && !text)) return FALSE;
  const RealFont* f = CurrentFont(dc);
  if (!f) return FALSE;
  const int n = Length(text, count);
  size->cx = ToLogicalW(dc, DeviceWidth(dc, f, text, n));
  size->cy = ToLogicalH(dc, f->height);
  return TRUE;
}

BOOL GetTextExtentPoint32(HDC hdc, LPCSTR text, int count, SIZE* size) {
  return GetTextExtentPoint(hdc, text, count, size);
}

DWORD GetTextExtent(HDC hdc, LPCSTR text, int count) {
  SIZE s{0, 0};
  return GetTextExtentPoint(hdc, text, count, &s) ? static_cast<DWORD>(MAKELONG(s.cx, s.cy)) : 0;
}

BOOL GetCharWidth(HDC hdc, UINT first, UINT last, INT* widths) {
  DcObj* dc = GetDc(hdc);
  if (!dc || !widths || first > last || last > 255) return FALSE;
  const RealFont* f = CurrentFont(dc);
  if (!f) return FALSE;
  for (UINT c = first; c <= last; ++c) widths[c - first] = ToLogicalW(dc, f->adv[c]);
  return TRUE;
}

BOOL GetTextExtentExPoint(HDC hdc, LPCSTR text, int count, int maxExtent, INT* fit, INT* dx, SIZE* size) {
  DcObj* dc = GetDc(hdc);
  if (!dc || count < 0 || (count > 0 && !text)) return FALSE;
  const RealFont* f = CurrentFont(dc);
  if (!f) return FALSE;
  const std::vector<int> adv = Advances(dc, f, text, count, nullptr);
  int total = 0, fits = 0;
  for (int i = 0; i < count; ++i) {
    total += adv[i];
    const int logical = ToLogicalW(dc, total);
    if (dx) dx[i] = logical;
    if (logical <= maxExtent && fits == i) fits = i + 1;
  }
  if (fit) *fit = fits;
  if (size) *size = SIZE{ToLogicalW(dc, total), ToLogicalH(dc, f->height)};
  return TRUE;
}

BOOL SetTextJustification(HDC hdc, int extra, int breaks) {
  DcObj* dc = GetDc(hdc);
  if (!dc || breaks < 0) return FALSE;
  dc->st.breakExtra = breaks > 0 ? static_cast<int>(std::lround(extra * std::abs(ScaleX(dc)))) : 0;
  dc->st.breakCount = breaks;
  return TRUE;
}

int SetTextCharacterExtra(HDC hdc, int extra) {
  MetaRecord(hdc, meta::kSetTextCharExtra, {extra});
  DcObj* dc = GetDc(hdc);
  if (!dc) return static_cast<int>(0x80000000u);
  const int old = dc->st.charExtra;
  dc->st.charExtra = extra;
  return old;
}

int GetTextCharacterExtra(HDC hdc) {
  DcObj* dc = GetDc(hdc);
  return dc ? dc->st.charExtra : static_cast<int>(0x80000000u);
}

UINT SetTextAlign(HDC hdc, UINT align) {
  MetaRecord(hdc, meta::kSetTextAlign, {static_cast<int>(align)});
  DcObj* dc = GetDc(hdc);
  if (!dc) return GDI_ERROR;
  const UINT old = dc->st.align;
  dc->st.align = align;
  return old;
}

UINT GetTextAlign(HDC hdc) {
  DcObj* dc = GetDc(hdc);
  return dc ? dc->st.align : GDI_ERROR;
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rc, LPCSTR text, UINT count, const INT* dx) {
  if (IsMetaDc(hdc)) {
    if ((count > 0 && !text) || count > 0x7FFF) return FALSE;
    std::vector<WORD> w{static_cast<WORD>(y), static_cast<WORD>(x), static_cast<WORD>(count),
                        static_cast<WORD>(rc ? options : 0)};
    if (rc && (options & (ETO_OPAQUE | ETO_CLIPPED)))
      w.insert(w.end(), {static_cast<WORD>(rc->left), static_cast<WORD>(rc->top),
                         static_cast<WORD>(rc->right), static_cast<WORD>(rc->bottom)});
    else
      w[3] = 0;
    for (UINT i = 0; i < count; i += 2)
      w.push_back(static_cast<WORD>(static_cast<BYTE>(text[i]) |
                                    (i + 1 < count ? static_cast<BYTE>(text[i + 1]) << 8 : 0)));
    for (UINT i = 0; dx && i < count; ++i) w.push_back(static_cast<WORD>(dx[i]));
    return MetaRecordWords(hdc, meta::kExtTextOut, w);
  }
  DcObj* dc = GetDrawDc(hdc);
  if (!dc || (count > 0 && !text)) return FALSE;
  const RealFont* f = CurrentFont(dc);
  if (!f) return FALSE;
  const int n = static_cast<int>(count);
  const UINT align = dc->st.align;
  if (align & TA_UPDATECP) {
    x = dc->st.cur.x;
    y = dc->st.cur.y;
  }
  const POINT p = ToDevice(dc, x, y);
  const std::vector<int> adv = Advances(dc, f, text, n, dx);
  int width = 0;
  for (int a : adv) width += a;
  // On a vector target (paper) a text's glyphs keep the outline's own spacing from where the text is
  // placed: advances in whole device units would have the PDF move every glyph back into place, and
  // its readers split words where it does. Spacing the caller sets keeps whole units.
  const bool outline = !IsRaster(dc) && !dx && !dc->st.charExtra && dc->st.breakCount <= 0;
  double outlineWidth = 0;
  for (int i = 0; outline && i < n; ++i) outlineWidth += f->outlineAdv[static_cast<BYTE>(text[i])];
  const int drawnWidth = outline ? static_cast<int>(std::lround(outlineWidth)) : width;
  int x0 = p.x;
  if ((align & TA_CENTER) == TA_CENTER) {
    x0 -= drawnWidth / 2;
  } else if (align & TA_RIGHT) {
    x0 -= drawnWidth;
  }
  int baseline = p.y + f->ascent;
  if ((align & TA_BASELINE) == TA_BASELINE) {
    baseline = p.y;
  } else if (align & TA_BOTTOM) {
    baseline = p.y - f->descent;
  }
  const int top = baseline - f->ascent;
  RECT clipRect{0, 0, 0, 0};
  if (rc) clipRect = ToDeviceRect(dc, rc->left, rc->top, rc->right, rc->bottom);
  const bool clipped = rc && (options & ETO_CLIPPED);

  if (rc && (options & ETO_OPAQUE)) FillDevice(dc, clipRect, dc->st.bk);
  cairo_t* cr = Cairo(dc);
  if (clipped && n > 0) {
    // Resolved on the context's own state, the font is kept across the save below and the texts
    // after it; set only inside, cairo would look it up again for every text.
    cairo_set_scaled_font(cr, f->scaled);
    cairo_get_scaled_font(cr);
  }
  if (clipped) {
    cairo_save(cr);
    cairo_rectangle(cr, clipRect.left, clipRect.top, clipRect.right - clipRect.left,
                    clipRect.bottom - clipRect.top);
    cairo_clip(cr);
  }
  // Escapement turns the text about its reference point, counter-clockwise in tenths of a degree.
  const auto* fontObj = Get<FontObj>(dc->st.font, Kind::Font);
  const bool rotated = fontObj && fontObj->lf.lfEscapement % 3600 != 0;
  if (rotated) {
    cairo_save(cr);
    cairo_translate(cr, p.x, p.y);
    cairo_rotate(cr, -fontObj->lf.lfEscapement * M_PI / 1800.0);
    cairo_translate(cr, -p.x, -p.y);
  }
  if (dc->st.bkMode == OPAQUE && !(rc && (options & ETO_OPAQUE))) {
    RECT box{std::min(x0, x0 + drawnWidth), top, std::max(x0, x0 + drawnWidth), top + f->height};
    if (clipped && !rotated) IntersectRect(&box, &box, &clipRect);
    FillDevice(dc, box, dc->st.bk);
  }
  if (n > 0) {
    std::vector<cairo_glyph_t> glyphs(n);
    double cx = x0;
    for (int i = 0; i < n; ++i) {
      const BYTE c = static_cast<BYTE>(text[i]);
      glyphs[i] = cairo_glyph_t{f->glyph[c], cx, double(baseline)};
      cx += outline ? f->outlineAdv[c] : adv[i];
    }
    const DWORD c = Pixel(dc, dc->st.text);
    cairo_set_scaled_font(cr, f->scaled);
    cairo_set_source_rgb(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0);
    cairo_show_glyphs(cr, glyphs.data(), n);
    std::vector<RECT> lines;
    if (f->underline)
      lines.push_back(RECT{x0, baseline + f->ulPos, x0 + drawnWidth, baseline + f->ulPos + f->ulThick});
    if (f->strike)
      lines.push_back(RECT{x0, baseline - f->stPos, x0 + drawnWidth, baseline - f->stPos + f->stThick});
    if (!lines.empty()) {
      cairo_new_path(cr);
      for (const RECT& r : lines) cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
      cairo_fill(cr);
    }
  }
  if (rotated) cairo_restore(cr);
  if (clipped) cairo_restore(cr);
  if (align & TA_UPDATECP) {
    const int lw = ToLogicalW(dc, width);
    if ((align & TA_CENTER) == TA_CENTER) {
    } else if (align & TA_RIGHT) {
      dc->st.cur.x -= ScaleX(dc) < 0 ? -lw : lw;
    } else {
      dc->st.cur.x += ScaleX(dc) < 0 ? -lw : lw;
    }
  }
  return TRUE;
}

BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count) {
  return ExtTextOut(hdc, x, y, 0, nullptr, text, static_cast<UINT>(std::max(0, Length(text, count))),
                    nullptr);
}

LONG TabbedTextOut(HDC hdc, int x, int y, LPCSTR text, int count, int tabs, const INT* tabStops,
                   int tabOrigin) {
  if ((!GetDrawDc(hdc) && !IsMetaDc(hdc)) || (count > 0 && !text)) return 0;
  const int n = Length(text, count);
  std::vector<Piece> pieces;
  const int width = LayoutTabs(hdc, text, n, tabs, tabStops, tabOrigin - x, DefaultTab(hdc), &pieces);
  for (const Piece& p : pieces) TextOut(hdc, x + p.offset, y, text + p.start, p.len);
  TEXTMETRIC tm{};
  GetTextMetrics(hdc, &tm);
  return MAKELONG(width, tm.tmHeight);
}

DWORD GetTabbedTextExtent(HDC hdc, LPCSTR text, int count, int tabs, const INT* tabStops) {
  if (!GetDc(hdc) || (count > 0 && !text)) return 0;
  const int width = LayoutTabs(hdc, text, Length(text, count), tabs, tabStops, 0, DefaultTab(hdc), nullptr);
  TEXTMETRIC tm{};
  GetTextMetrics(hdc, &tm);
  return static_cast<DWORD>(MAKELONG(width, tm.tmHeight));
}

namespace {

struct Line {
  std::string text;   // prefix characters removed
  int mnemonic = -1;  // index of the underlined character
};

// Drops '&' prefixes ("&&" is a literal '&'), remembering the character the last one marks.
Line StripPrefix(const std::string& s, bool noPrefix) {
  Line l;
  if (noPrefix) {
    l.text = s;
    return l;
  }
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size()) {
      ++i;
      if (s[i] != '&') l.mnemonic = static_cast<int>(l.text.size());
    } else if (s[i] == '&') {
      continue;
    }
    l.text += s[i];
  }
  return l;
}

}  // namespace

int DrawText(HDC hdc, LPCSTR text, int count, RECT* rc, UINT format) {
  DcObj* dc = GetDc(hdc);
  if (!dc || !rc || (count != 0 && !text)) return 0;
  const int n = Length(text, count);
  const std::string all(text ? text : "", text ? n : 0);
  TEXTMETRIC tm{};
  if (!GetTextMetrics(hdc, &tm)) return 0;
  const int lineH = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
  const bool tabStop = (format & DT_TABSTOP) != 0;
  const int tabChars = tabStop ? static_cast<int>((format >> 8) & 0xFF) : 8;
  // With DT_TABSTOP the high byte is the tab size, not flags.
  const UINT flags = tabStop ? (format & 0xFF) : format;
  const bool expandTabs = flags & DT_EXPANDTABS;
  const int tabW = (tabChars ? tabChars : 8) * tm.tmAveCharWidth;
  auto measure = [&](const std::string& s) {
    if (expandTabs) return LayoutTabs(hdc, s.data(), static_cast<int>(s.size()), 1, &tabW, 0, tabW, nullptr);
    SIZE sz{0, 0};
    GetTextExtentPoint(hdc, s.data(), static_cast<int>(s.size()), &sz);
    return static_cast<int>(sz.cx);
  };

  // Split into lines: at line breaks unless single-line, and at spaces when word breaking.
  std::vector<std::string> raw;
  if (flags & DT_SINGLELINE) {
    std::string s;
    for (char c : all)
      if (c != '\r' && c != '\n') s += c;
    raw.push_back(s);
  } else {
    std::string s;
    for (size_t i = 0; i < all.size(); ++i) {
      if (all[i] == '\r' || all[i] == '\n') {
        raw.push_back(s);
        s.clear();
        if (all[i] == '\r' && i + 1 < all.size() && all[i + 1] == '\n') ++i;
      } else {
        s += all[i];
      }
    }
    raw.push_back(s);
  }
  std::vector<Line> lines;
  const int maxW = rc->right - rc->left;
  for (const std::string& r : raw) {
    Line whole = StripPrefix(r, flags & DT_NOPREFIX);
    if (!(flags & DT_WORDBREAK) || (flags & DT_SINGLELINE) || measure(whole.text) <= maxW) {
      lines.push_back(whole);
      continue;
    }
    // Word breaking works on the stripped text; the mnemonic follows its character.
    const std::string& s = whole.text;
    size_t start = 0;
    while (start < s.size()) {
      // The longest run of whole words that fits; a single word too long for the line overflows it.
      size_t lastFit = std::string::npos;
      for (size_t end = start + 1; end <= s.size(); ++end) {
        if (end != s.size() && s[end] != ' ') continue;
        if (measure(s.substr(start, end - start)) > maxW) {
          if (lastFit == std::string::npos) lastFit = end;
          break;
        }
        lastFit = end;
      }
      if (lastFit == std::string::npos) lastFit = s.size();
      Line l;
      l.text = s.substr(start, lastFit - start);
      if (whole.mnemonic >= static_cast<int>(start) && whole.mnemonic < static_cast<int>(lastFit))
        l.mnemonic = whole.mnemonic - static_cast<int>(start);
      lines.push_back(l);
      start = lastFit;
      while (start < s.size() && s[start] == ' ') ++start;
    }
  }
  if (lines.empty()) lines.push_back(Line{});

  int widest = 0;
  for (const Line& l : lines) widest = std::max(widest, measure(l.text));
  const int height = lineH * static_cast<int>(lines.size());
  if (flags & DT_CALCRECT) {
    rc->right = rc->left + widest;
    rc->bottom = rc->top + height;
    return height;
  }
  DcObj* ddc = GetDrawDc(hdc);
  if (!ddc && !IsMetaDc(hdc)) return 0;
  int y = rc->top;
  if (flags & DT_SINGLELINE) {
    if (flags & DT_VCENTER) {
      y = rc->top + (rc->bottom - rc->top - lineH) / 2;
    } else if (flags & DT_BOTTOM) {
      y = rc->bottom - lineH;
    }
  }
  const int saved = SaveDC(hdc);
  if (!(flags & DT_NOCLIP)) IntersectClipRect(hdc, rc->left, rc->top, rc->right, rc->bottom);
  SetTextAlign(hdc, TA_LEFT | TA_TOP);
  for (const Line& l : lines) {
    const int w = measure(l.text);
    int x = rc->left;
    if (flags & DT_CENTER) {
      x = rc->left + (maxW - w) / 2;
    } else if (flags & DT_RIGHT) {
      x = rc->right - w;
    }
    if (expandTabs) {
      TabbedTextOut(hdc, x, y, l.text.data(), static_cast<int>(l.text.size()), 1, &tabW, x);
    } else {
      TextOut(hdc, x, y, l.text.data(), static_cast<int>(l.text.size()));
    }
    if (l.mnemonic >= 0 && ddc) {
      SIZE before{0, 0}, ch{0, 0};
      GetTextExtentPoint(hdc, l.text.data(), l.mnemonic, &before);
      GetTextExtentPoint(hdc, l.text.data() + l.mnemonic, 1, &ch);
      const POINT a = ToDevice(ddc, x + before.cx, y + tm.tmAscent);
      const int cw = std::max(1, ToDeviceW(ddc, ch.cx));
      const int uy = a.y + CurrentFont(ddc)->ulPos;
      PaintRects(ddc, {RECT{a.x, uy, a.x + cw, uy + 1}}, SolidFill(ddc, ddc->st.text), R2_COPYPEN);
    }
    y += lineH;
  }
  RestoreDC(hdc, saved);
  return height;
}
