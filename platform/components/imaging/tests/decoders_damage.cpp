// Damaged pictures never crash a decoder (these run under the sanitizers): every truncation of
// every fixture, bit flips across each, and headers that ask for more pixels than the limit answer a
// failure with no pixels, or pixels of exactly the size they report.
#include "platform/components/imaging/decoders/decodedimage.h"
#include "platform/components/imaging/tests/fixtures_testing.h"

namespace {

using velq::imaging::DecodedImage;
using Decoder = int (*)(const std::uint8_t*, std::size_t, DecodedImage*);

Decoder DecoderFor(const std::string& extension) {
  if (extension == "bmp") return velq::imaging::DecodeBmp;
  if (extension == "pcx") return velq::imaging::DecodePcx;
  if (extension == "tga") return velq::imaging::DecodeTga;
  if (extension == "tif") return velq::imaging::DecodeTiff;
  if (extension == "gif") return velq::imaging::DecodeGif;
  return velq::imaging::DecodeEps;
}

// A failure hands out nothing; a success exactly what it says.
void ExpectSound(int status, const DecodedImage& image, const std::string& what) {
  if (status == velq::imaging::kDecodeOk) {
    EXPECT_EQ(image.pixels.size(), static_cast<std::size_t>(image.width) * image.height * 4) << what;
  } else {
    EXPECT_TRUE(image.pixels.empty()) << what;
  }
}

TEST(DecodersDamage, EveryTruncationOfEveryFixtureFailsOrStaysWithinItsSize) {
  VELQ_REQUIRE_FIXTURES();
  for (const imagingtest::Fixture& f : imagingtest::Fixtures()) {
    const Decoder decode = DecoderFor(imagingtest::ExtensionOf(f.name));
    for (std::size_t n = 0; n < f.bytes.size(); ++n) {
      // A copy of exactly n bytes, so that the sanitizers see a read past it.
      const std::vector<std::uint8_t> cut(f.bytes.begin(), f.bytes.begin() + static_cast<std::ptrdiff_t>(n));
      DecodedImage image;
      const int status = decode(cut.data(), cut.size(), &image);
      ExpectSound(status, image, f.name + " cut at " + std::to_string(n));
      // The header alone is never a whole picture.
      if (n < 18) {
        EXPECT_NE(status, velq::imaging::kDecodeOk) << f.name << " cut at " << n;
      }
    }
  }
}

TEST(DecodersDamage, BitFlipsAcrossEveryFixtureFailOrStayWithinTheirSize) {
  VELQ_REQUIRE_FIXTURES();
  std::uint32_t seed = 12345;
  for (const imagingtest::Fixture& f : imagingtest::Fixtures()) {
    const Decoder decode = DecoderFor(imagingtest::ExtensionOf(f.name));
    for (std::size_t at = 0; at < f.bytes.size(); at += (at < 128 ? 1 : 7)) {
      std::vector<std::uint8_t> flipped = f.bytes;
      seed = seed * 1103515245u + 12345u;
      flipped[at] ^= static_cast<std::uint8_t>(1u << ((seed >> 16) % 8));
      DecodedImage image;
      ExpectSound(decode(flipped.data(), flipped.size(), &image), image,
                  f.name + " flipped at " + std::to_string(at));
    }
  }
}

TEST(DecodersDamage, AHeaderAskingForMoreThanTheLimitIsRefusedBeforeAnyPixelIsMade) {
  // A BMP of 60000 × 60000 at 24 bits, a PCX of 65535 × 65535, a TGA of 65535 × 65535 at 32 bits.
  std::vector<std::uint8_t> bmp(64, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  bmp[10] = 54;
  bmp[14] = 40;
  bmp[18] = 0x60;
  bmp[19] = 0xEA;
  bmp[22] = 0x60;
  bmp[23] = 0xEA;
  bmp[26] = 1;
  bmp[28] = 24;
  std::vector<std::uint8_t> pcx(200, 0);
  pcx[0] = 0x0A;
  pcx[2] = 1;
  pcx[3] = 8;
  pcx[8] = pcx[10] = 0xFE;
  pcx[9] = pcx[11] = 0xFF;
  pcx[65] = 1;
  pcx[66] = pcx[67] = 0xFF;
  std::vector<std::uint8_t> tga(64, 0);
  tga[2] = 2;
  tga[12] = tga[13] = tga[14] = tga[15] = 0xFF;
  tga[16] = 32;
  struct Case {
    const char* what;
    Decoder decode;
    const std::vector<std::uint8_t>* bytes;
  };
  const Case cases[] = {{"BMP", velq::imaging::DecodeBmp, &bmp},
                        {"PCX", velq::imaging::DecodePcx, &pcx},
                        {"TGA", velq::imaging::DecodeTga, &tga}};
  for (const Case& c : cases) {
    DecodedImage image;
    EXPECT_EQ(c.decode(c.bytes->data(), c.bytes->size(), &image), velq::imaging::kDecodeTooLarge) << c.what;
    EXPECT_TRUE(image.pixels.empty()) << c.what;
  }
}

}  // namespace
