// System colours: the Windows 3.1 default scheme, changeable, each with its own brush.
#include <array>

#include "gdi_private.h"

namespace {

constexpr int kColors = COLOR_INFOBK + 1;

std::array<COLORREF, kColors>& Colors() {
  static std::array<COLORREF, kColors> colors = {
      RGB(192, 192, 192),  // scroll bar
      RGB(192, 192, 192),  // desktop
      RGB(0, 0, 128),      // active caption
      RGB(255, 255, 255),  // inactive caption
      RGB(255, 255, 255),  // menu
      RGB(255, 255, 255),  // window
      RGB(0, 0, 0),        // window frame
      RGB(0, 0, 0),        // menu text
      RGB(0, 0, 0),        // window text
      RGB(255, 255, 255),  // caption text
      RGB(192, 192, 192),  // active border
      RGB(192, 192, 192),  // inactive border
      RGB(255, 255, 255),  // application workspace
      RGB(0, 0, 128),      // highlight
      RGB(255, 255, 255),  // highlight text
      RGB(192, 192, 192),  // button face
      RGB(128, 128, 128),  // button shadow
      RGB(128, 128, 128),  // grey text
      RGB(0, 0, 0),        // button text
      RGB(0, 0, 0),        // inactive caption text
      RGB(255, 255, 255),  // button highlight
      RGB(0, 0, 0),        // 3D dark shadow
      RGB(192, 192, 192),  // 3D light
      RGB(0, 0, 0),        // tooltip text
      RGB(255, 255, 225),  // tooltip background
  };
  return colors;
}

std::array<HBRUSH, kColors>& Brushes() {
  static std::array<HBRUSH, kColors> brushes{};
  return brushes;
}

}  // namespace

using namespace velq::gdi;

DWORD GetSysColor(int index) {
  return (index >= 0 && index < kColors) ? Colors()[index] : 0;
}

HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index >= kColors) return nullptr;
  HBRUSH& b = Brushes()[index];
  if (!b) {
    b = CreateSolidBrush(Colors()[index]);
    Find(b)->stock = true;
  }
  return b;
}

BOOL SetSysColors(int count, const INT* indices, const COLORREF* colors) {
  if (count < 0 || (count > 0 && (!indices || !colors))) return FALSE;
  for (int i = 0; i < count; ++i) {
    const int k = indices[i];
    if (k < 0 || k >= kColors) continue;
    Colors()[k] = colors[i] & 0xFFFFFF;
    if (auto* b = Get<BrushObj>(Brushes()[k], Kind::Brush)) b->lb.lbColor = Colors()[k];
  }
  return TRUE;
}
