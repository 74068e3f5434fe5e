// libFuzzer target for the text-to-value conversions: any bytes, under settings taken from the
// input's first bytes, must give an answer and a status, never a crash or a write out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "expr/velqexpr.h"
#include "kernel.h"

namespace {

ExprSettings* Start() {
  static BYTE bits[256];
  static ResourceItem item{10, nullptr, 26996, nullptr, bits, sizeof bits};
  static ExprSettings* settings = [] {
    HINSTANCE host = RegisterResourceTable("", &item, 1);
    ExprSettings* s = nullptr;
    EXPRINIT(host, &s, nullptr, 1);
    return s;
  }();
  return settings;
}

const char kSeparators[] = {'.', ',', ';', ':', '/', '-', ' ', '\'', 0};

char Pick(std::uint8_t byte) {
  return kSeparators[byte % sizeof kSeparators];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ExprSettings* s = Start();
  if (!s || size < 4) return 0;
  s->decimalSep = Pick(data[0]);
  s->thousandSep = Pick(data[0] >> 4);
  s->timeSep = Pick(data[1]);
  s->dateSep = Pick(data[1] >> 4);
  s->dateOrder = data[2] % 3;
  s->timeForm = data[2] & 0x10;
  s->fourDigitYear = data[2] & 0x20;
  s->hourLeadingZero = data[2] & 0x40;
  std::memcpy(s->morningSuffix, "AM", 3);
  std::memcpy(s->afternoonSuffix, data[2] & 0x80 ? "" : "PM", data[2] & 0x80 ? 1 : 3);
  const WORD width = data[3];
  const SHORT decimals = static_cast<SHORT>(static_cast<std::int8_t>(data[3]) % 20);
  // The rest as a zero-terminated text of exactly its own length.
  std::vector<char> text(data + 4, data + size);
  text.push_back('\0');

  WORD status = 0;
  const LONG date = ATODATE(text.data(), &status);
  const LONG time = ATOTIME(text.data(), &status);
  const double number = ATODOUBLE(text.data(), width, decimals, &status);
  ATOBOOL(text.data());

  // What was read must also write within the sizes given.
  std::vector<char> out(width + 1u);
  DATETOA(date, width, out.data(), &status);
  TIMETOA(time, width, width % 5, out.data(), &status);
  DOUBLETOA(number, width, out.data());
  BOOLTOA(static_cast<WORD>(width & 1), out.data(), width);

  const ExprValueDesc source{EXPR_TEXT, static_cast<WORD>(text.size() - 1), 0};
  for (WORD type = 0; type <= 6; ++type) {
    const ExprValueDesc target{type, width, static_cast<WORD>(decimals)};
    std::vector<BYTE> buffer(width + 9u);
    CONVERTVAL(&source, 0, text.data(), &target, &status, buffer.data());
  }
  return 0;
}
