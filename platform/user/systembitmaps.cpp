// The system bitmaps programs load by number. The check-box marks are drawn here bit by bit in the
// shapes the "BUTTON" class gives its own boxes: a 13-pixel square with its diagonals, a round
// button with its dot, a pressed mark framed twice, and the third state's half-tone inside; the
// menu arrow is a small triangle pointing right.
#include <cstring>
#include <vector>

#include "gdi.h"
#include "kernel.h"
#include "user.h"

namespace {

constexpr int kCell = 13;
constexpr int kColumns = 4;
constexpr int kRows = 3;

class MonoBits {
 public:
  MonoBits(int width, int height)
      : width_(width),
        height_(height),
        stride_(static_cast<std::size_t>((width + 15) / 16 * 2)),
        bits_(stride_ * static_cast<std::size_t>(height), 0xFF) {}
  // A black pixel.
  void Set(int x, int y) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    bits_[static_cast<std::size_t>(y) * stride_ + static_cast<std::size_t>(x / 8)] &=
        static_cast<BYTE>(~(0x80 >> (x % 8)));
  }
  HBITMAP Make() const { return CreateBitmap(width_, height_, 1, 1, bits_.data()); }

 private:
  int width_;
  int height_;
  std::size_t stride_;
  std::vector<BYTE> bits_;
};

void Frame(MonoBits& b, int x0, int y0, int inset) {
  for (int i = inset; i < kCell - inset; ++i) {
    b.Set(x0 + i, y0 + inset);
    b.Set(x0 + i, y0 + kCell - 1 - inset);
    b.Set(x0 + inset, y0 + i);
    b.Set(x0 + kCell - 1 - inset, y0 + i);
  }
}

// The pixels within radius r (in half pixels) of the cell's middle, less those within inner.
void Ring(MonoBits& b, int x0, int y0, int outer, int inner) {
  for (int y = 0; y < kCell; ++y)
    for (int x = 0; x < kCell; ++x) {
      const int dx = 2 * x - (kCell - 1);
      const int dy = 2 * y - (kCell - 1);
      const int d = dx * dx + dy * dy;
      if (d <= outer * outer && d > inner * inner) b.Set(x0 + x, y0 + y);
    }
}

HBITMAP MakeCheckBoxes() {
  MonoBits b(kCell * kColumns, kCell * kRows);
  for (int column = 0; column < kColumns; ++column) {
    const bool checked = (column & 1) != 0;
    const bool pressed = column >= 2;
    int x0 = column * kCell;
    // The check box.
    Frame(b, x0, 0, 0);
    if (pressed) Frame(b, x0, 0, 1);
    if (checked)
      for (int i = 2; i < kCell - 2; ++i) {
        b.Set(x0 + i, i);
        b.Set(x0 + kCell - 1 - i, i);
      }
    // The radio button.
    Ring(b, x0, kCell, kCell, kCell - 3);
    if (pressed) Ring(b, x0, kCell, kCell - 3, kCell - 5);
    if (checked) Ring(b, x0, kCell, 5, -1);
    // The third state: the box with a half-tone inside when set.
    Frame(b, x0, 2 * kCell, 0);
    if (pressed) Frame(b, x0, 2 * kCell, 1);
    if (checked)
      for (int y = 2; y < kCell - 2; ++y)
        for (int x = 2; x < kCell - 2; ++x)
          if ((x + y) % 2 == 0) b.Set(x0 + x, 2 * kCell + y);
  }
  return b.Make();
}

constexpr int kArrowSize = 8;

// The triangle's tip at the right, its base two pixels in from the left, over seven rows.
HBITMAP MakeMenuArrow() {
  MonoBits b(kArrowSize, kArrowSize);
  constexpr int kRowsDrawn = 7;
  for (int y = 0; y < kRowsDrawn; ++y) {
    const int reach = y < kRowsDrawn / 2 ? y : kRowsDrawn - 1 - y;
    for (int x = 0; x <= reach; ++x) b.Set(2 + x, y);
  }
  return b.Make();
}

}  // namespace

HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name) {
  if (!instance) {
    if (IS_INTRESOURCE(name) && reinterpret_cast<std::uintptr_t>(name) == OBM_CHECKBOXES)
      return MakeCheckBoxes();
    if (IS_INTRESOURCE(name) && reinterpret_cast<std::uintptr_t>(name) == OBM_MNARROW) return MakeMenuArrow();
    return nullptr;
  }
  HRSRC found = FindResource(instance, name, RT_BITMAP);
  if (!found) return nullptr;
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(instance, found)));
  DWORD size = SizeofResource(instance, found);
  if (!bytes) return nullptr;
  // A .bmp file: the 14-byte file header goes before the packed bitmap.
  if (size >= 14 && bytes[0] == 'B' && bytes[1] == 'M') {
    bytes += 14;
    size -= 14;
  }
  return CreateBitmapFromPackedDIB(bytes, size);
}
