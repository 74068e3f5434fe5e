// GIF files through giflib, read from memory: the first image of the file placed on its logical
// screen (white where it does not cover, and where its transparent colour is), interlaced rows put
// in their places. Each image's size is checked before any of its pixels are read.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/components/imaging/decoders/decodedimage.h"

namespace velq::imaging {
namespace {

int ReadProc(GifFileType* gif, GifByteType* buffer, int count) {
  if (count <= 0) return 0;
  return static_cast<int>(
      static_cast<MemorySource*>(gif->UserData)->Read(buffer, static_cast<std::size_t>(count)));
}

// Closes the file whatever the outcome.
class OpenGif {
 public:
  explicit OpenGif(GifFileType* gif) : gif_(gif) {}
  ~OpenGif() {
    int error = 0;
    if (gif_) DGifCloseFile(gif_, &error);
  }
  OpenGif(const OpenGif&) = delete;
  OpenGif& operator=(const OpenGif&) = delete;
  GifFileType* get() const { return gif_; }

 private:
  GifFileType* gif_;
};

constexpr int kTransparentFlag = 0x01;
constexpr int kNoTransparency = -1;

// The transparent colour of a graphic control extension, or none.
int TransparentIndex(GifFileType* gif, GifByteType* extension) {
  int transparent = kNoTransparency;
  if (extension && extension[0] >= 4 && (extension[1] & kTransparentFlag)) transparent = extension[4];
  for (GifByteType* next = extension; next;) {
    if (DGifGetExtensionNext(gif, &next) == GIF_ERROR) return transparent;
  }
  return transparent;
}

int ReadFirstImage(GifFileType* gif, DecodedImage* out) {
  int status = PrepareImage(static_cast<std::uint64_t>(std::max(gif->SWidth, 0)),
                            static_cast<std::uint64_t>(std::max(gif->SHeight, 0)), 8, out, false);
  if (status != kDecodeOk) return status;
  int transparent = kNoTransparency;
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &record) == GIF_ERROR) return kDecodeDamaged;
    if (record == TERMINATE_RECORD_TYPE) return kDecodeDamaged;  // no image at all
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* extension = nullptr;
      if (DGifGetExtension(gif, &code, &extension) == GIF_ERROR) return kDecodeDamaged;
      if (code == GRAPHICS_EXT_FUNC_CODE) {
        transparent = TransparentIndex(gif, extension);
      } else {
        while (extension)
          if (DGifGetExtensionNext(gif, &extension) == GIF_ERROR) return kDecodeDamaged;
      }
      continue;
    }
    if (record != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif) == GIF_ERROR) return kDecodeDamaged;
    const GifImageDesc& desc = gif->Image;
    if (desc.Width <= 0 || desc.Height <= 0) return kDecodeDamaged;
    status =
        CheckImageSize(static_cast<std::uint64_t>(desc.Width), static_cast<std::uint64_t>(desc.Height), 8);
    if (status != kDecodeOk) return status;
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!map) return kDecodeDamaged;
    // Each index's pixel once; an index past the map, or the transparent one, is white.
    std::uint8_t colours[256][4];
    for (auto& colour : colours) {
      colour[0] = colour[1] = colour[2] = 0xFF;
      colour[3] = 0;
    }
    for (int i = 0; i < 256 && i < map->ColorCount; ++i) {
      if (i == transparent) continue;
      const GifColorType& c = map->Colors[i];
      colours[i][0] = c.Blue;
      colours[i][1] = c.Green;
      colours[i][2] = c.Red;
    }
    // Only what the image leaves uncovered is filled white first; the image writes every pixel it
    // covers.
    const bool covers =
        desc.Left <= 0 && desc.Top <= 0 &&
        static_cast<long long>(desc.Left) + desc.Width >= static_cast<long long>(out->width) &&
        static_cast<long long>(desc.Top) + desc.Height >= static_cast<long long>(out->height);
    if (!covers) FillWhite(out);
    // The columns of the image that lie on the screen.
    const long long firstColumn = std::max(0LL, -static_cast<long long>(desc.Left));
    const long long endColumn =
        std::min(static_cast<long long>(desc.Width), static_cast<long long>(out->width) - desc.Left);
    std::vector<GifPixelType> line(static_cast<std::size_t>(desc.Width));
    // Interlaced rows come in four passes: every 8th from 0, every 8th from 4, every 4th from 2,
    // every 2nd from 1.
    static constexpr int kStarts[4] = {0, 4, 2, 1};
    static constexpr int kSteps[4] = {8, 8, 4, 2};
    const int passes = desc.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
      const int start = desc.Interlace ? kStarts[pass] : 0;
      const int step = desc.Interlace ? kSteps[pass] : 1;
      for (int row = start; row < desc.Height; row += step) {
        if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR) return kDecodeDamaged;
        const long long y = static_cast<long long>(desc.Top) + row;
        if (y < 0 || y >= out->height) continue;
        std::uint8_t* pixels = out->pixels.data() + static_cast<std::size_t>(y) * out->width * 4;
        for (long long column = firstColumn; column < endColumn; ++column) {
          const GifPixelType index = line[static_cast<std::size_t>(column)];
          std::memcpy(pixels + static_cast<std::size_t>(desc.Left + column) * 4, colours[index], 4);
        }
      }
    }
    return kDecodeOk;
  }
}

}  // namespace

int DecodeGif(const std::uint8_t* data, std::size_t size, DecodedImage* out) {
  *out = DecodedImage{};
  if (!data || size < 13 || std::memcmp(data, "GIF", 3) != 0) return kDecodeNotThisFormat;
  MemorySource file{data, size, 0};
  int error = 0;
  OpenGif gif(DGifOpen(&file, ReadProc, &error));
  if (!gif.get()) return kDecodeDamaged;
  const int status = ReadFirstImage(gif.get(), out);
  if (status != kDecodeOk) *out = DecodedImage{};
  return status;
}

}  // namespace velq::imaging
