// The masked form of table passwords and how two of them are compared.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datamgr/builtin/companion.h"
#include "datamgr/builtin/opentable.h"

namespace {

// Masked with the engine's byte but keeping the case given, as a value from elsewhere may be stored.
std::vector<BYTE> AsStored(const std::string& text) {
  std::vector<BYTE> v(kPasswordSize, 0);
  v[0] = text.empty() ? 255 : static_cast<BYTE>(text.size());
  for (size_t i = 0; i < text.size(); ++i) v[1 + i] = static_cast<BYTE>(text[i] ^ 0x5A);
  return v;
}

std::vector<BYTE> Masked(const char* typed) {
  std::vector<BYTE> v(kPasswordSize, 0xEE);
  MaskTablePassword(typed, v.data());
  return v;
}

TEST(TablePasswords, TypedPasswordsAreCutUpperCasedAndMasked) {
  struct Case {
    const char* typed;
    std::string stored;
  } cases[] = {
      {"abc", "ABC"},
      {"", ""},
      {"Mixed Case 9", "MIXED CASE 9"},
      {"0123456789abcdefXYZ", "0123456789ABCDEF"},
      {"\xe0\xfe", "\xc0\xde"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(Masked(c.typed), AsStored(c.stored));
  }
}

TEST(TablePasswords, MatchOnLengthAndCharactersWithoutRegardToCase) {
  struct Case {
    std::vector<BYTE> a, b;
    BOOL match;
  } cases[] = {
      {Masked("secret"), Masked("SECRET"), TRUE},
      {Masked("secret"), AsStored("secret"), TRUE},  // a stored value in lower case
      {Masked("secret"), AsStored("Secret"), TRUE},
      {Masked("secret"), Masked("secreT!"), FALSE},
      {Masked("secret"), Masked("secrex"), FALSE},
      {Masked("a"), Masked("b"), FALSE},
      {Masked(""), Masked(""), TRUE},
      {Masked(""), AsStored("x"), FALSE},
  };
  for (const Case& c : cases) EXPECT_EQ(MaskedPasswordsMatch(c.a.data(), c.b.data()), c.match);
}

}  // namespace
