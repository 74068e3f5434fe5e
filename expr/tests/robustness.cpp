// The fuzz target's body over seeded random and hand-picked texts, under the sanitizers: every
// conversion answers through its status and stays within its buffers.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "testing/fuzztarget.h"

namespace {

TEST(Robustness, ConversionsSurviveArbitraryText) {
  std::mt19937 random(20261221);
  const std::string alphabet = "0123456789/.:,;- APMapm$()\t\xff\x80";
  for (int n = 0; n < 20000; ++n) {
    std::string input(4 + random() % 60, '\0');
    for (std::size_t i = 0; i < input.size(); ++i) {
      input[i] =
          i < 4 || random() % 4 == 0 ? static_cast<char>(random()) : alphabet[random() % alphabet.size()];
    }
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
  }
  const std::string picked[] = {
      std::string(4, '\0') + std::string(300, '9'),
      std::string(4, '\xff') + std::string(300, '9') + "." + std::string(300, '9'),
      std::string("\0\0\0\x80", 4) + "99999:99999:99999.99999 PM",
      std::string("\x11\x22\x33\x44", 4) + "65535/65535/65535",
  };
  for (const std::string& input : picked) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
  }
}

}  // namespace
