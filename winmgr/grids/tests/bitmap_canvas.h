// What the grids' picture tests draw on: a white 32-bit bitmap in a memory DC, read back pixel by
// pixel or whole.
#pragma once

#include <vector>

#include "gdi.h"

namespace gridpicture {

class BitmapCanvas {
 public:
  BitmapCanvas(int width, int height) : width_(width), height_(height) {
    bitmap_ = CreateBitmap(width, height, 1, 32, nullptr);
    dc = CreateCompatibleDC(nullptr);
    previous_ = SelectObject(dc, bitmap_);
    Fill(RGB(255, 255, 255));
  }
  ~BitmapCanvas() {
    SelectObject(dc, previous_);
    DeleteDC(dc);
    DeleteObject(bitmap_);
  }
  BitmapCanvas(const BitmapCanvas&) = delete;
  BitmapCanvas& operator=(const BitmapCanvas&) = delete;
  void Fill(COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    const RECT all{0, 0, width_, height_};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
  }
  COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
  std::vector<COLORREF> All() const {
    std::vector<COLORREF> pixels;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) pixels.push_back(At(x, y));
    return pixels;
  }
  HDC dc = nullptr;

 private:
  int width_;
  int height_;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
};

}  // namespace gridpicture
