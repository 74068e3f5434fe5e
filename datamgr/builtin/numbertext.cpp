// The number fields' rare long path: the digits taken as the one pass takes them, with the point put
// back, in the C++ library's exact conversion.
#include "datamgr/builtin/numbertext.h"

#include <charconv>
#include <cstdlib>
#include <string>

namespace numbertext {

double ConvertDigitsExactly(const BYTE* p, UINT n, WORD decimals, bool fraction) {
  std::string text = fraction ? "0." : "";
  text.reserve(n + 2);
  UINT kept = 0;
  for (UINT j = 0; j < n; ++j) {
    if (p[j] - UINT{'0'} <= 9) {
      if (fraction) {
        if (kept >= decimals) continue;
        ++kept;
      }
      text += static_cast<char>(p[j]);
    } else if (p[j] == '.' && !fraction) {
      fraction = true;
      text += '.';
    } else {
      break;
    }
  }
  double value = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (error == std::errc() && end == text.data() + text.size()) return value;
  return std::strtod(text.c_str(), nullptr);
}

}  // namespace numbertext
