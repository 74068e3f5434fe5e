// Encapsulated PostScript files with the DOS binary header (C5 D0 D3 C6, then the offsets and
// lengths of the PostScript, a metafile preview and a TIFF preview): the picture is the TIFF
// preview. The PostScript itself is never run, and a file without a TIFF preview (a plain-text EPS,
// or one with only a metafile preview) is not readable.
#include "platform/components/imaging/decoders/decodedimage.h"

namespace velq::imaging {
namespace {

constexpr std::size_t kHeaderBytes = 30;
constexpr std::uint8_t kKey[4] = {0xC5, 0xD0, 0xD3, 0xC6};

}  // namespace

int DecodeEps(const std::uint8_t* data, std::size_t size, DecodedImage* out) {
  *out = DecodedImage{};
  if (!data || size < kHeaderBytes) return kDecodeNotThisFormat;
  for (int i = 0; i < 4; ++i)
    if (data[i] != kKey[i]) return kDecodeNotThisFormat;
  const std::uint32_t at = Le32(data + 20);
  const std::uint32_t length = Le32(data + 24);
  if (at == 0 || length == 0) return kDecodeUnsupported;
  if (at < kHeaderBytes || at > size || length > size - at) return kDecodeDamaged;
  return DecodeTiff(data + at, length, out);
}

}  // namespace velq::imaging
