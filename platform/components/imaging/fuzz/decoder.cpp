// libFuzzer target for one picture decoder, chosen when built (VELQ_FUZZ_<format>): any input is
// decoded, and a success must hand out exactly width × height pixels within the size limit.
#include <cstdlib>

#include "platform/components/imaging/decoders/decodedimage.h"

namespace {

#if defined(VELQ_FUZZ_bmp)
constexpr auto kDecode = velq::imaging::DecodeBmp;
#elif defined(VELQ_FUZZ_pcx)
constexpr auto kDecode = velq::imaging::DecodePcx;
#elif defined(VELQ_FUZZ_tga)
constexpr auto kDecode = velq::imaging::DecodeTga;
#elif defined(VELQ_FUZZ_tiff)
constexpr auto kDecode = velq::imaging::DecodeTiff;
#elif defined(VELQ_FUZZ_gif)
constexpr auto kDecode = velq::imaging::DecodeGif;
#else
constexpr auto kDecode = velq::imaging::DecodeEps;
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velq::imaging::DecodedImage image;
  const int status = kDecode(data, size, &image);
  if (status == velq::imaging::kDecodeOk) {
    if (image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) std::abort();
    if (image.pixels.size() > velq::imaging::kMaxImageBytes) std::abort();
  } else if (!image.pixels.empty()) {
    std::abort();
  }
  return 0;
}
