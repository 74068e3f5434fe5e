// One picture format filter library: built once a format, VELQ_FILTER_FORMAT choosing its row of
// the table below, as IMGBMP.DIL, IMGPCX.DIL and so on.
#include <map>
#include <new>
#include <vector>

#include "platform/components/imaging/decoders/decodedimage.h"
#include "platform/components/imaging/filterentry.h"

namespace {

using Decoder = int (*)(const std::uint8_t*, std::size_t, velq::imaging::DecodedImage*);

struct FilterFormat {
  const char* extensions;
  const char* description;
  Decoder decode;
};

constexpr FilterFormat kFormats[] = {
    {"BMP;DIB", "Windows Bitmap", velq::imaging::DecodeBmp},
    {"PCX", "Paintbrush", velq::imaging::DecodePcx},
    {"TGA", "TARGA", velq::imaging::DecodeTga},
    {"TIF;TIFF", "TIFF", velq::imaging::DecodeTiff},
    {"GIF", "GIF", velq::imaging::DecodeGif},
    {"EPS", "Encapsulated Postscript", velq::imaging::DecodeEps},
};

constexpr const FilterFormat& kThis = kFormats[VELQ_FILTER_FORMAT];

const char* Extensions() {
  return kThis.extensions;
}

const char* Describe(const char*) {
  return kThis.description;
}

// The pixels handed out stay in the decoder's own vector, kept here until entry 4 frees them: the
// picture is not copied on its way out.
std::map<const std::uint8_t*, velq::imaging::PixelBytes>& HandedOut() {
  static std::map<const std::uint8_t*, velq::imaging::PixelBytes> handed;
  return handed;
}

int Decode(const std::uint8_t* data, std::size_t size, const char*, ImgFilterImage* out) {
  if (!out) return velq::imaging::kDecodeDamaged;
  *out = ImgFilterImage{0, 0, nullptr};
  velq::imaging::DecodedImage image;
  const int status = kThis.decode(data, size, &image);
  if (status != velq::imaging::kDecodeOk) return status;
  std::uint8_t* pixels = image.pixels.data();
  try {
    HandedOut().emplace(pixels, std::move(image.pixels));
  } catch (const std::bad_alloc&) {
    return velq::imaging::kDecodeNoMemory;
  }
  *out = ImgFilterImage{image.width, image.height, pixels};
  return kImgFilterOk;
}

int Free(ImgFilterImage* image) {
  if (!image) return 0;
  HandedOut().erase(image->pixels);
  *image = ImgFilterImage{0, 0, nullptr};
  return kImgFilterOk;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) ImgFilterEntryProc ImgFilterEntry(int entry) {
  switch (entry) {
    case kImgEntryExtensions:
      return reinterpret_cast<ImgFilterEntryProc>(&Extensions);
    case kImgEntryDecode:
      return reinterpret_cast<ImgFilterEntryProc>(&Decode);
    case kImgEntryFree:
      return reinterpret_cast<ImgFilterEntryProc>(&Free);
    case kImgEntryDescribe:
      return reinterpret_cast<ImgFilterEntryProc>(&Describe);
    default:
      return nullptr;
  }
}
