// The rule of number fields' characters in plain steps, what the engine's tests hold its reading to.
#pragma once

#include <cctype>
#include <optional>
#include <string>

#include "wintypes.h"

namespace numbertextrule {

// The value the characters stand for, as a decimal text: blanks and any other characters before the
// first digit skipped (a '-' among them makes it negative, a '.' starts the decimals), then the digits,
// one point, the decimals up to the field's count (those beyond dropped, not rounded), up to the first
// other character. Nothing when there is no digit.
inline std::optional<std::string> Reference(const std::string& text, WORD decimals) {
  size_t i = 0;
  bool negative = false;
  bool fraction = false;
  for (; i < text.size() && !std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    if (text[i] == '-') negative = true;
    if (text[i] == '.') fraction = true;
  }
  if (i == text.size()) return std::nullopt;
  std::string integer = "0";
  std::string kept;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      if (!fraction) {
        integer += c;
      } else if (kept.size() < decimals) {
        kept += c;
      }
    } else if (c == '.' && !fraction) {
      fraction = true;
    } else {
      break;
    }
  }
  return (negative ? "-" : "") + integer + "." + kept + "0";
}

}  // namespace numbertextrule
