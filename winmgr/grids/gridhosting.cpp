// The grids' stand-in host and the font and colours a grid selects for itself while no view
// windows installed theirs. Fonts are kept by size and weight for the life of the program: a DC
// may still hold one when the next cell asks for another.
#include <map>
#include <utility>

#include "datamgr/styles/stylevalues.h"
#include "gdi.h"
#include "utils/installed.h"
#include "winmgr/grids/gridhost.h"

namespace {

GridHost g_noHost;
Installed<GridHost> g_host(&g_noHost);

constexpr LONG kTwipsPerInch = 1440;
constexpr WORD kFontBold = kStyleWordBold;
constexpr WORD kFontItalic = kStyleWordItalic;
constexpr DWORD kNoColourBits = 0xFC000000;

HFONT FontFor(HDC dc, const FontSpec& font) {
  static std::map<std::pair<LONG, WORD>, HFONT> fonts;
  const LONG pixels = static_cast<LONG>(font.size) * GetDeviceCaps(dc, LOGPIXELSY) / kTwipsPerInch;
  POINT corners[2] = {{0, 0}, {0, pixels}};
  DPtoLP(dc, corners, 2);
  const LONG height = corners[1].y - corners[0].y;
  const auto key = std::make_pair(height, static_cast<WORD>(font.flags & (kFontBold | kFontItalic)));
  auto found = fonts.find(key);
  if (found != fonts.end()) return found->second;
  HFONT made = CreateFont(-height, 0, 0, 0, (font.flags & kFontBold) != 0 ? FW_BOLD : FW_NORMAL,
                          (font.flags & kFontItalic) != 0 ? TRUE : FALSE, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0,
                          0, "Arial");
  if (made != nullptr) fonts.emplace(key, made);
  return made;
}

}  // namespace

void GridHost::SelectCellAttributes(HDC dc, const DrawAttributes& attributes) {
  if (HFONT font = FontFor(dc, attributes.font)) SelectObject(dc, font);
  SetTextColor(dc, (attributes.textColour & kNoColourBits) != 0 ? RGB(0, 0, 0) : attributes.textColour);
}

GridHost* SetGridHost(GridHost* host) {
  return g_host.Set(host);
}

GridHost& GridHosts() {
  return *g_host;
}
