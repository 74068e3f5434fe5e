// Fonts: face names resolved through fontconfig to installed files, opened with FreeType and drawn
// through cairo. Realised fonts (a face at a pixel size) are cached, each with the advance of every
// ANSI character as a whole number of pixels.
#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <strings.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstring>
#include <map>

#include "gdi_private.h"
#include "kernel/codepage.h"

namespace velq::gdi {

// The character a byte of the current ANSI page stands for, through the kernel's converter (the one
// place text becomes UTF-8 on its way to cairo).
unsigned AnsiCodePoint(BYTE c) {
  if (c < 0x80) return c;
  const std::string u = AnsiToUtf8(std::string_view(reinterpret_cast<const char*>(&c), 1));
  const auto* b = reinterpret_cast<const unsigned char*>(u.data());
  // Undoes the UTF-8 by its length. The bytes C3 A9 give (3 << 6) | 0x29 = 0xE9, and the three
  // bytes E2 82 AC give 0x20AC.
  if (u.size() == 2 && (b[0] & 0xE0) == 0xC0) return ((b[0] & 0x1Fu) << 6) | (b[1] & 0x3Fu);
  if (u.size() == 3 && (b[0] & 0xF0) == 0xE0)
    return ((b[0] & 0x0Fu) << 12) | ((b[1] & 0x3Fu) << 6) | (b[2] & 0x3Fu);
  if (u.size() == 4 && (b[0] & 0xF8) == 0xF0)
    return ((b[0] & 0x07u) << 18) | ((b[1] & 0x3Fu) << 12) | ((b[2] & 0x3Fu) << 6) | (b[3] & 0x3Fu);
  // A single byte is its own code point; an empty or otherwise unexpected result falls back to the
  // byte value itself, so each byte has some code point to look up.
  return u.size() == 1 ? b[0] : c;
}

namespace {

enum class Category { Sans, Serif, Mono, Other };

// An empty file means that no font was found, and CurrentFont then returns null. A pinned file
// leaves index at 0.
struct Resolved {
  std::string file;
  int index = 0;
  std::string face;  // as GetTextFace reports it
  Category category = Category::Other;
};

struct OpenFace {
  FT_Face ft = nullptr;
  cairo_font_face_t* cairo = nullptr;
};

// Entries of a std::map stay where they are when others are added; Open, Resolve and CurrentFont
// rely on that when they hand out pointers and references into these maps.
struct FontState {
  FT_Library lib = nullptr;
  std::map<std::string, OpenFace> faces;                      // by file and index
  std::map<std::string, std::unique_ptr<RealFont>> realised;  // by file, index, size and options
  std::map<std::string, std::string> pinned;                  // lower-case face name -> file
  std::map<std::string, Resolved> resolved;                   // by face name, style, pitch and family
  unsigned generation = 1;                                    // bumped when the face mapping changes
};

FontState& State() {
  // Created on first use and not deleted, so the RealFont pointers kept in font objects stay valid
  // up to the end of the process.
  static FontState* s = [] {
    auto* st = new FontState;
    FT_Init_FreeType(&st->lib);
    return st;
  }();
  return *s;
}

std::string Lower(const char* s) {
  std::string r(s ? s : "");
  // The cast matters: tolower is undefined for negative values, which a plain char above 0x7F can
  // have. A null name becomes the empty string.
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// name has to be written in lower case, because Lookup compares it with a face name that Lower has
// already been through.
struct Alias {
  const char* name;
  const char* family;
  Category category;
};
constexpr Alias kAliases[] = {
    {"arial", "Liberation Sans", Category::Sans},
    {"helv", "Liberation Sans", Category::Sans},
    {"helvetica", "Liberation Sans", Category::Sans},
    {"ms sans serif", "Liberation Sans", Category::Sans},
    {"system", "Liberation Sans", Category::Sans},
    {"times new roman", "Liberation Serif", Category::Serif},
    {"tms rmn", "Liberation Serif", Category::Serif},
    {"times", "Liberation Serif", Category::Serif},
    {"ms serif", "Liberation Serif", Category::Serif},
    {"courier", "Liberation Mono", Category::Mono},
    {"courier new", "Liberation Mono", Category::Mono},
};

// Asks fontconfig for a family; answers false when what it offers is some other family.
bool Match(const std::string& family, bool bold, bool italic, bool exact, Resolved& out) {
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  // fontconfig needs both substitution steps done before FcFontMatch; they apply the configured
  // rules and fill in what the pattern leaves open.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  FcPatternDestroy(pat);
  if (!match) return false;
  FcChar8* file = nullptr;
  FcChar8* fam = nullptr;
  int index = 0;
  bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
  FcPatternGetInteger(match, FC_INDEX, 0, &index);
  // FcFontMatch offers the nearest font it has even when the family isn't installed, so an exact
  // request compares the family name as well, ignoring case.
  if (ok && exact)
    ok = FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch &&
         strcasecmp(reinterpret_cast<const char*>(fam), family.c_str()) == 0;
  if (ok) {
    // The string belongs to match and has to be copied before that is destroyed. On failure out is
    // left as it was, so the caller can try another family with it.
    out.file = reinterpret_cast<const char*>(file);
    out.index = index;
  }
  FcPatternDestroy(match);
  return ok;
}

Resolved Lookup(const LOGFONT& lf) {
  Resolved r;
  // One byte longer than the field and zeroed, so the name is terminated even if it fills
  // lfFaceName completely.
  char name[LF_FACESIZE + 1] = {};
  std::memcpy(name, lf.lfFaceName, LF_FACESIZE);
  const std::string key = Lower(name);
  const bool bold = lf.lfWeight >= FW_SEMIBOLD, italic = lf.lfItalic != 0;
  FontState& st = State();
  auto pin = st.pinned.find(key + (bold && italic ? ",bold italic"
                                   : bold         ? ",bold"
                                   : italic       ? ",italic"
                                                  : ""));
  // A file pinned for the exact style, such as "arial,bold", wins; otherwise the one pinned for
  // the plain name serves all styles.
  if (pin == st.pinned.end()) pin = st.pinned.find(key);
  for (const Alias& a : kAliases) {
    if (key != a.name) continue;
    r.category = a.category;
    // The face reports the name that was asked for, not the family standing in for it, so a
    // program that requests Arial reads Arial back.
    r.face = name;
    if (pin != st.pinned.end()) {
      r.file = pin->second;
      return r;
    }
    if (Match(a.family, bold, italic, true, r)) return r;
    break;
  }
  if (pin != st.pinned.end()) {
    r.file = pin->second;
    r.face = name;
    return r;
  }
  if (!key.empty() && r.file.empty() && Match(name, bold, italic, true, r)) {
    r.face = name;
    return r;
  }
  // Not installed: by pitch and family, else the default face.
  const int pitch = lf.lfPitchAndFamily & 0x03, family = lf.lfPitchAndFamily & 0xF0;
  const char* fallback = "DejaVu Sans";
  // Fixed pitch is tested first, so it outweighs a roman or swiss family: a monospaced font of
  // another style is preferred to a proportional one that would upset column layouts.
  if (pitch == FIXED_PITCH || family == FF_MODERN) {
    fallback = "Liberation Mono";
    r.category = Category::Mono;
  } else if (family == FF_ROMAN) {
    fallback = "Liberation Serif";
    r.category = Category::Serif;
  } else if (family == FF_SWISS) {
    fallback = "Liberation Sans";
    r.category = Category::Sans;
  }
  auto fpin = st.pinned.find(Lower(fallback));
  if (fpin != st.pinned.end()) {
    r.file = fpin->second;
  } else if (!Match(fallback, bold, italic, true, r)) {
    // The last resort accepts whatever fontconfig offers. If even that fails, file stays empty
    // although a face name is still set.
    Match("sans-serif", bold, italic, false, r);
  }
  r.face = fallback;
  return r;
}

// Asking fontconfig is slow, so each distinct request is resolved once.
const Resolved& Resolve(const LOGFONT& lf) {
  char name[LF_FACESIZE + 1] = {};
  std::memcpy(name, lf.lfFaceName, LF_FACESIZE);
  // The key covers what Lookup reads from lf: name, bold or not, italic, pitch and family. Size is
  // left out, so all sizes share one entry; a further field used in Lookup must be added here. The
  // reference returned lasts until SetFontFileForFace clears the map.
  const std::string key = Lower(name) + "|" + (lf.lfWeight >= FW_SEMIBOLD ? "b" : "") +
                          (lf.lfItalic ? "i" : "") + "|" + std::to_string(lf.lfPitchAndFamily);
  FontState& st = State();
  auto it = st.resolved.find(key);
  if (it == st.resolved.end()) it = st.resolved.emplace(key, Lookup(lf)).first;
  return it->second;
}

OpenFace* Open(const std::string& file, int index) {
  FontState& st = State();
  const std::string key = file + "#" + std::to_string(index);
  auto it = st.faces.find(key);
  if (it != st.faces.end()) return &it->second;
  OpenFace f;
  // A failure isn't remembered, so the next request tries to open the file again.
  if (!st.lib || FT_New_Face(st.lib, file.c_str(), index, &f.ft) != 0) return nullptr;
  // The cairo face uses f.ft without owning it, so the FreeType face must stay open as long as the
  // cairo one or any scaled font made from it.
  f.cairo = cairo_ft_font_face_create_for_ft_face(f.ft, 0);
  return &st.faces.emplace(key, f).first->second;
}

// Converts font design units to whole pixels: 1854 units at 16 pixels per em of 2048 give 14.48,
// rounded to 14.
int Scale(double units, double ppem, double upem) {
  return static_cast<int>(std::lround(units * ppem / upem));
}

std::unique_ptr<RealFont> Realise(const Resolved& res, OpenFace* face, const LOGFONT& lf, int devHeight,
                                  int devWidth, bool mono) {
  FT_Face ft = face->ft;
  const double upem = ft->units_per_EM ? ft->units_per_EM : 2048;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
  const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA));
  const double winAsc = os2 ? os2->usWinAscent : ft->ascender;
  // FreeType's descender is negative below the baseline while usWinDescent is positive, hence the
  // sign change.
  const double winDesc = os2 ? os2->usWinDescent : -ft->descender;
  // Negative heights ask for the character height, positive ones for the cell height.
  int ppem =
      devHeight < 0 ? -devHeight : static_cast<int>(std::lround(devHeight * upem / (winAsc + winDesc)));
  // With ascent 1854, descent 434 and 2048 units per em, a cell height of 20 gives 20 * 2048 /
  // 2288 = 17.9, so 18 pixels per em, while -20 gives 20 directly. The floor of 1 keeps tiny
  // heights from producing a zero scale.
  if (ppem < 1) ppem = 1;
  auto rf = std::make_unique<RealFont>();
  rf->face = res.face;
  rf->ascent = Scale(winAsc, ppem, upem);
  rf->descent = Scale(winDesc, ppem, upem);
  rf->height = rf->ascent + rf->descent;
  rf->intLeading = rf->height - ppem;
  if (hhea) {
    // Only the part of the line gap not already taken up by the larger Windows ascent and descent
    // counts as external leading, and a negative remainder becomes 0. Descender is negative in
    // this table, so subtracting it adds its size.
    const double gap = hhea->Line_Gap - ((winAsc + winDesc) - (hhea->Ascender - hhea->Descender));
    rf->extLeading = std::max(0, Scale(gap, ppem, upem));
  }
  const int avg = os2 && os2->xAvgCharWidth > 0 ? Scale(os2->xAvgCharWidth, ppem, upem) : ppem / 2;
  // A requested width stretches the whole face: with a natural average of 8 pixels, a width of 12
  // gives 1.5. Zero keeps the natural proportions.
  const double xscale = (devWidth > 0 && avg > 0) ? double(devWidth) / avg : 1.0;
  rf->aveWidth = devWidth > 0 ? devWidth : avg;
  rf->maxWidth =
      hhea ? static_cast<int>(std::lround(Scale(hhea->advance_Width_Max, ppem, upem) * xscale)) : ppem;
  rf->weight = os2 ? os2->usWeightClass : ((ft->style_flags & FT_STYLE_FLAG_BOLD) ? FW_BOLD : FW_NORMAL);
  rf->italic = (ft->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  rf->underline = lf.lfUnderline != 0;
  rf->strike = lf.lfStrikeOut != 0;
  rf->fixed = FT_IS_FIXED_WIDTH(ft) || res.category == Category::Mono;
  rf->charSet = lf.lfCharSet == SYMBOL_CHARSET ? SYMBOL_CHARSET : ANSI_CHARSET;
  const BYTE family = res.category == Category::Mono    ? FF_MODERN
                      : res.category == Category::Serif ? FF_ROMAN
                      : res.category == Category::Sans  ? FF_SWISS
                                                        : (lf.lfPitchAndFamily & 0xF0);
  // The pitch bit is set for a variable-pitch font, as documented.
  rf->pitchAndFamily =
      static_cast<BYTE>(family | TMPF_TRUETYPE | TMPF_VECTOR | (rf->fixed ? 0 : TMPF_FIXED_PITCH));
  // FreeType gives the underline position as negative below the baseline; here it is a distance
  // downwards of at least one pixel.
  rf->ulPos = std::max(1, Scale(-ft->underline_position, ppem, upem));
  rf->ulThick = std::max(1, Scale(ft->underline_thickness, ppem, upem));
  rf->stPos = os2 ? Scale(os2->yStrikeoutPosition, ppem, upem) : rf->ascent / 3;
  rf->stThick = os2 ? std::max(1, Scale(os2->yStrikeoutSize, ppem, upem)) : rf->ulThick;

  cairo_matrix_t fm, ctm;
  cairo_matrix_init_scale(&fm, ppem * xscale, ppem);
  cairo_matrix_init_identity(&ctm);
  cairo_font_options_t* opt = cairo_font_options_create();
  // Fixed by us, not the user's settings, so that pixels repeat from machine to machine.
  cairo_font_options_set_antialias(opt, mono ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_ON);
  rf->scaled = cairo_scaled_font_create(face->cairo, &fm, &ctm, opt);
  // cairo copies the options when a scaled font is created, so this change reaches only the second
  // font. The first has hinted metrics for drawing; the second gives the fractional advances kept
  // in outlineAdv and is destroyed after the loop.
  cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_OFF);
  cairo_scaled_font_t* outline = cairo_scaled_font_create(face->cairo, &fm, &ctm, opt);
  cairo_font_options_destroy(opt);
  for (int c = 0; c < 256; ++c) {
    // Symbol fonts usually keep their characters at 0xF000 plus the byte; a face without them
    // there is tried at the plain byte value. Glyph 0 is the missing-glyph shape, and its advance
    // is measured like the others, so the tables have no gaps.
    rf->glyph[c] = FT_Get_Char_Index(ft, rf->charSet == SYMBOL_CHARSET ? 0xF000 + c : AnsiCodePoint(BYTE(c)));
    if (rf->glyph[c] == 0 && rf->charSet == SYMBOL_CHARSET) rf->glyph[c] = FT_Get_Char_Index(ft, c);
    cairo_glyph_t g{rf->glyph[c], 0, 0};
    cairo_text_extents_t ext;
    cairo_scaled_font_glyph_extents(rf->scaled, &g, 1, &ext);
    rf->adv[c] = static_cast<int>(std::lround(ext.x_advance));
    cairo_scaled_font_glyph_extents(outline, &g, 1, &ext);
    rf->outlineAdv[c] = ext.x_advance;
  }
  cairo_scaled_font_destroy(outline);
  return rf;
}

}  // namespace

const RealFont* CurrentFont(DcObj* dc) {
  auto* font = Get<FontObj>(dc->st.font, Kind::Font);
  if (!font) font = Get<FontObj>(GetStockObject(SYSTEM_FONT), Kind::Font);
  const LOGFONT& lf = font->lf;
  // Height 0 asks for 12 points: at 96 dpi that is 16 pixels, passed on as -16 because Realise
  // takes negative values as character height.
  int h = lf.lfHeight == 0 ? -static_cast<int>(std::lround(12.0 * dc->dpi / 72)) : ToDeviceH(dc, lf.lfHeight);
  if (lf.lfHeight < 0) h = -h;
  // A height that scales to nothing becomes one pixel, so a zero never reaches Realise.
  if (h == 0) h = -1;
  const int w = lf.lfWidth ? std::max(1, ToDeviceW(dc, lf.lfWidth)) : 0;
  const bool mono = dc->bpp == 1;
  FontState& st = State();
  const UINT acp = GetACP();
  // The font object remembers its last realisation with the values it was made for, which saves
  // building the key on each call. The generation catches changed pins, and the code page counts
  // because the glyph table depends on it.
  if (font->real && font->realGeneration == st.generation && font->realCodePage == acp && font->realH == h &&
      font->realW == w && font->realMono == mono)
    return font->real;
  const Resolved& res = Resolve(lf);
  // The key has to name whatever Realise builds into the result, including underline, strikeout
  // and character set; otherwise two different requests would share one RealFont.
  const std::string key = res.file + "#" + std::to_string(res.index) + "|" + std::to_string(h) + "|" +
                          std::to_string(w) + "|" + (mono ? "m" : "c") + (lf.lfUnderline ? "u" : "") +
                          (lf.lfStrikeOut ? "s" : "") + "|" + res.face + "|" + std::to_string(lf.lfCharSet) +
                          "|" + std::to_string(acp);
  auto it = st.realised.find(key);
  if (it == st.realised.end()) {
    OpenFace* face = res.file.empty() ? nullptr : Open(res.file, res.index);
    // Returns null when no file was found or it can't be opened, so callers must be ready for a DC
    // without a usable font.
    if (!face) return nullptr;
    it = st.realised.emplace(key, Realise(res, face, lf, h, w, mono)).first;
  }
  // A borrowed pointer: st.realised owns the font, and several font objects may share it.
  font->real = it->second.get();
  font->realGeneration = st.generation;
  font->realCodePage = acp;
  font->realH = h;
  font->realW = w;
  font->realMono = mono;
  return font->real;
}

}  // namespace velq::gdi

using namespace velq::gdi;

HFONT CreateFontIndirect(const LOGFONT* lf) {
  if (!lf || FontCreationFails()) return nullptr;
  auto f = std::make_unique<FontObj>();
  f->lf = *lf;
  // The caller's name may fill the field without a terminator, so the copy is cut to fit.
  f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
  return static_cast<HFONT>(Register(std::move(f)));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, LPCSTR faceName) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = static_cast<BYTE>(italic != 0);
  lf.lfUnderline = static_cast<BYTE>(underline != 0);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  // lf starts zeroed and at most LF_FACESIZE - 1 characters are copied, so the name stays
  // terminated; longer names are cut.
  if (faceName) std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

BOOL SetFontFileForFace(LPCSTR faceName, const char* fontFile) {
  if (!faceName) return FALSE;
  FontState& st = State();
  const std::string key = Lower(faceName);
  // Earlier lookups may hold the old file, and raising the generation makes font objects look
  // again. The realised fonts can stay, as their keys contain the file. This is done even if the
  // new file is refused, at the cost of some repeated lookups.
  st.resolved.clear();
  ++st.generation;
  if (!fontFile) {
    st.pinned.erase(key);
    return TRUE;
  }
  FT_Face probe = nullptr;
  // The file is opened once as a test, so one that FreeType can't read is refused and an earlier
  // pin for the name stays in force. The name may carry a style suffix such as ",bold italic",
  // spelled as Lookup builds it.
  if (!st.lib || FT_New_Face(st.lib, fontFile, 0, &probe) != 0) return FALSE;
  FT_Done_Face(probe);
  st.pinned[key] = fontFile;
  return TRUE;
}

// fontconfig keeps its configuration and match caches until the process ends, and so does the
// session-bus connection SDL opens for a real window; the leak checker of sanitizer builds is told
// not to report them. There is one such list per process, so the display's entry is here too.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
