// What the tests that compare a picture with a committed reference share: a PNG read back as colour
// references, and a pixel-by-pixel comparison that names the first few differences. With
// VELQ_REMAKE_REFERENCES set, the picture made becomes the reference first (look at it before
// committing it).
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "wintypes.h"

namespace picturetest {

class Picture {
 public:
  explicit Picture(const std::filesystem::path& path)
      : surface_(cairo_image_surface_create_from_png(path.c_str())) {}
  ~Picture() { cairo_surface_destroy(surface_); }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  bool Ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
  int Width() const { return cairo_image_surface_get_width(surface_); }
  int Height() const { return cairo_image_surface_get_height(surface_); }
  COLORREF At(int x, int y) const {
    const unsigned char* row =
        cairo_image_surface_get_data(surface_) + std::ptrdiff_t{y} * cairo_image_surface_get_stride(surface_);
    const auto v = reinterpret_cast<const std::uint32_t*>(row)[x];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }

 private:
  cairo_surface_t* surface_;
};

// The folder of the temporary folder that a test's pictures are written to (made when missing).
inline std::filesystem::path PictureOutputDir(const char* name) {
  auto dir = std::filesystem::temp_directory_path() / name;
  std::filesystem::create_directories(dir);
  return dir;
}

// The folder of references below the test's data folder (VELQ_TEST_DATA, else the fallback path).
inline std::filesystem::path ReferenceDir(const char* fallback, const char* name) {
  const char* data = std::getenv("VELQ_TEST_DATA");
  return std::filesystem::path(data ? data : fallback) / name;
}

inline void ExpectSamePixels(const std::filesystem::path& made, const std::filesystem::path& referenceDir,
                             const std::string& reference) {
  if (std::getenv("VELQ_REMAKE_REFERENCES")) {
    std::filesystem::create_directories(referenceDir);
    std::filesystem::copy_file(made, referenceDir / reference,
                               std::filesystem::copy_options::overwrite_existing);
  }
  const Picture ours(made);
  const Picture theirs(referenceDir / reference);
  ASSERT_TRUE(ours.Ok()) << made;
  ASSERT_TRUE(theirs.Ok()) << reference;
  ASSERT_EQ(ours.Width(), theirs.Width()) << reference;
  ASSERT_EQ(ours.Height(), theirs.Height()) << reference;
  int differing = 0;
  for (int y = 0; y < ours.Height(); ++y)
    for (int x = 0; x < ours.Width(); ++x)
      if (ours.At(x, y) != theirs.At(x, y) && ++differing <= 5)
        ADD_FAILURE() << reference << " differs at " << x << "," << y << ": " << std::hex << ours.At(x, y)
                      << " for " << theirs.At(x, y);
  EXPECT_EQ(differing, 0) << reference;
}

}  // namespace picturetest
