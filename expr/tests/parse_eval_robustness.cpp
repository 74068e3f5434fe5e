// The parse-and-run fuzz target's body over seeded random formula texts and random code, under the
// sanitizers: every input compiles or fails with a status, and what runs stays within its bytes.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "testing/fuzztarget.h"

namespace {

std::string RandomFormula(std::mt19937& random) {
  static const char* const pieces[] = {
      "a",       "b",     "c",     "d",       "e",   "f",    "1", "2.5",        ",5",  "'x'",
      "'It''s'", "\"q\"", "+",     "-",       "*",   "/",    "=", "<",          ">",   "<=",
      ">=",      "<>",    "and",   "or",      "not", "(",    ")", ",",          ";",   ".",
      "Abs(",    "Avg(",  "SSum(", "SCount(", "If(", "Pi()", " ", "NumToText(", "t.a", "9999999999"};
  std::string text(1, static_cast<char>(random()));
  const int n = 1 + static_cast<int>(random() % 24);
  for (int i = 0; i < n; ++i) text += pieces[random() % std::size(pieces)];
  return text;
}

TEST(ParseEvalRobustness, SurvivesRandomFormulasAndCode) {
  std::mt19937 random(20261221);
  for (int n = 0; n < 20000; ++n) {
    const std::string text = RandomFormula(random);
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  }
  // Random code: mostly opcodes, with random operands.
  for (int n = 0; n < 20000; ++n) {
    std::string bytes(1 + random() % 40, '\0');
    for (char& b : bytes) b = static_cast<char>(random() % 3 ? random() % 28 : random());
    bytes[0] = 0;
    bytes.back() = 0;
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
  const std::string picked[] = {
      std::string(1, '\0') + std::string(3000, '('),
      std::string(1, '\0') + "'" + std::string(300, 'x') + "'",
      std::string(1, '\x80') + "a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a",
      std::string(1, '\0') + "SSum(a) + SSum(a)",
      std::string(1, '\0') + std::string(200, '9'),
  };
  for (const std::string& input : picked) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
  }
}

}  // namespace
