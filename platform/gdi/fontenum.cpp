// Font enumeration: the faces programs know by name (as far as they resolve to an installed font), then
// the scalable families fontconfig lists.
#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "gdi_private.h"

namespace {

// Asks fontconfig for scalable patterns with just their family property, then keeps the first
// family name of each. The result is sorted and free of exact duplicates.
std::vector<std::string> InstalledFamilies() {
  std::vector<std::string> out;
  FcPattern* pat = FcPatternCreate();
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* set = FcFontList(nullptr, pat, os);
  for (int i = 0; set && i < set->nfont; ++i) {
    FcChar8* fam = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &fam) == FcResultMatch) {
      const std::string f = reinterpret_cast<const char*>(fam);
      // LF_FACESIZE counts the terminator, so a longer name would not fit in lfFaceName and is
      // dropped rather than cut.
      if (f.size() < LF_FACESIZE) out.push_back(f);
    }
  }
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(os);
  FcPatternDestroy(pat);
  // std::unique removes neighbours only, so equal names must first be sorted together.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// One face in one style: its LOGFONT and metrics at 12 points on this context.
int Report(HDC hdc, const std::string& face, int weight, bool italic, FONTENUMPROC proc, LPARAM lParam) {
  LOGFONT lf{};
  // A negative height asks for character height without internal leading. At 96 dpi, 12 points
  // give -16.
  lf.lfHeight = -static_cast<LONG>(std::lround(12.0 * GetDeviceCaps(hdc, LOGPIXELSY) / 72));
  lf.lfWeight = weight;
  lf.lfItalic = italic;
  lf.lfCharSet = ANSI_CHARSET;
  lf.lfOutPrecision = OUT_TT_PRECIS;
  std::strncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  HFONT font = CreateFontIndirect(&lf);
  HGDIOBJ old = SelectObject(hdc, font);
  TEXTMETRIC tm{};
  GetTextMetrics(hdc, &tm);
  // The old font goes back before the delete, so the temporary one is no longer selected when it
  // is deleted.
  SelectObject(hdc, old);
  DeleteObject(font);
  // TMPF_FIXED_PITCH is set for variable pitch fonts, hence the seemingly swapped choice. The high
  // four bits carry the family over.
  lf.lfPitchAndFamily =
      static_cast<BYTE>((tm.tmPitchAndFamily & 0xF0) |
                        ((tm.tmPitchAndFamily & TMPF_FIXED_PITCH) ? VARIABLE_PITCH : FIXED_PITCH));
  return proc(&lf, &tm, TRUETYPE_FONTTYPE, lParam);
}

}  // namespace

int EnumFontFamilies(HDC hdc, LPCSTR family, FONTENUMPROC proc, LPARAM lParam) {
  if (!velq::gdi::GetDc(hdc) || !proc) return 0;
  static const char* const known[] = {"Arial", "Courier New", "Times New Roman"};
  std::vector<std::string> faces(std::begin(known), std::end(known));
  // The known names stay in front with their own spelling, and installed names differing only in
  // case are skipped.
  for (const std::string& f : InstalledFamilies())
    if (std::none_of(faces.begin(), faces.end(),
                     [&](const std::string& k) { return strcasecmp(k.c_str(), f.c_str()) == 0; }))
      faces.push_back(f);
  // Holds the latest callback answer, which becomes the result; zero stops the enumeration.
  int last = 0;
  // Without a family each face is reported once, in its regular style.
  if (!family) {
    for (const std::string& f : faces)
      if ((last = Report(hdc, f, FW_NORMAL, false, proc, lParam)) == 0) break;
    return last;
  }
  const auto it = std::find_if(faces.begin(), faces.end(),
                               [&](const std::string& k) { return strcasecmp(k.c_str(), family) == 0; });
  // The callback is not run for an unknown family.
  if (it == faces.end()) return 0;
  for (auto [weight, italic] :
       {std::pair{FW_NORMAL, false}, {FW_BOLD, false}, {FW_NORMAL, true}, {FW_BOLD, true}})
    if ((last = Report(hdc, *it, weight, italic, proc, lParam)) == 0) break;
  return last;
}

int EnumFonts(HDC hdc, LPCSTR face, FONTENUMPROC proc, LPARAM lParam) {
  return EnumFontFamilies(hdc, face, proc, lParam);
}
