#include "kernel/codepage.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Every test starts and ends with the default pages.
class CodePage : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    ASSERT_TRUE(SetAnsiCodePage(1252));
    ASSERT_TRUE(SetOemCodePage(437));
  }
};

std::string Oem(std::string ansi) {
  AnsiToOem(ansi.c_str(), ansi.data());
  return ansi;
}

std::string Ansi(std::string oem) {
  OemToAnsi(oem.c_str(), oem.data());
  return oem;
}

TEST_F(CodePage, DefaultsAndRefusals) {
  EXPECT_EQ(GetACP(), 1252u);
  EXPECT_EQ(GetOEMCP(), 437u);
  EXPECT_FALSE(SetAnsiCodePage(4242));
  EXPECT_FALSE(SetOemCodePage(932));  // an OEM page is single-byte
  EXPECT_EQ(GetACP(), 1252u);
  EXPECT_EQ(GetOEMCP(), 437u);
  EXPECT_TRUE(SetOemCodePage(850));
  EXPECT_EQ(GetOEMCP(), 850u);
}

struct OemCase {
  unsigned char ansi;
  unsigned char cp437;
  unsigned char cp850;
};

TEST_F(CodePage, AnsiToOemAccentedLettersAndBestFit) {
  const OemCase cases[] = {
      {0xE9, 0x82, 0x82},  // e acute
      {0xC9, 0x90, 0x90},  // E acute
      {0xC4, 0x8E, 0x8E},  // A diaeresis
      {0xFC, 0x81, 0x81},  // u diaeresis
      {0xF1, 0xA4, 0xA4},  // n tilde
      {0xDF, 0xE1, 0xE1},  // sharp s
      {0xA3, 0x9C, 0x9C},  // pound
      {0xA0, 0xFF, 0xFF},  // no-break space
      {0xC1, 'A', 0xB5},   // A acute: only 850 has it
      {0xF8, 'o', 0x9B},   // o stroke: only 850 has it
      {0x8A, 'S', 'S'},    // S caron: neither, nearest look-alike
      {0x80, '?', '?'},    // euro: no one-character look-alike
      {'A', 'A', 'A'},
  };
  for (UINT page : {437u, 850u}) {
    ASSERT_TRUE(SetOemCodePage(page));
    for (const OemCase& c : cases) {
      unsigned char want = page == 437 ? c.cp437 : c.cp850;
      EXPECT_EQ(static_cast<unsigned char>(Oem(std::string(1, static_cast<char>(c.ansi)))[0]), want)
          << "page " << page << " ansi 0x" << std::hex << int(c.ansi);
    }
  }
}

TEST_F(CodePage, Latin1LettersSurviveTheTripThrough850) {
  ASSERT_TRUE(SetOemCodePage(850));
  for (int b = 0xA0; b <= 0xFF; ++b) {
    char c = static_cast<char>(b);
    char oem = 0;
    char back = 0;
    AnsiToOemBuff(&c, &oem, 1);
    OemToAnsiBuff(&oem, &back, 1);
    EXPECT_EQ(back, c) << std::hex << b;
  }
}

TEST_F(CodePage, OemToAnsi) {
  EXPECT_EQ(Ansi("caf\x82"), "caf\xe9");
  EXPECT_EQ(Ansi("\x9b\x9d"), "\xa2\xa5");  // cent, yen
  EXPECT_EQ(Ansi("\xc4\xb3"), "-|");        // line drawing has only look-alikes
  EXPECT_EQ(Ansi("\xe0"), "?");             // alpha
  // Buffer forms convert exactly the given length, embedded zeros included.
  const char in[] = {'\x82', '\0', '\x8e'};
  char out[3] = {};
  OemToAnsiBuff(in, out, 3);
  EXPECT_EQ(std::string(out, 3), std::string("\xe9\0\xc4", 3));
}

TEST_F(CodePage, CaseMappingOfAccentedLetters) {
  const std::string lower = "abc\xe0\xe9\xee\xf5\xfc\xe7\xf1\xff\xe6\xf8\xe5\x9a\x9c\x9e";
  const std::string upper = "ABC\xc0\xc9\xce\xd5\xdc\xc7\xd1\x9f\xc6\xd8\xc5\x8a\x8c\x8e";
  std::string s = lower + " 12;\xdf\xb5\xd7";  // sharp s, micro and the sign stay as they are
  EXPECT_EQ(AnsiUpper(s.data()), upper + " 12;\xdf\xb5\xd7");
  EXPECT_EQ(AnsiLower(s.data()), lower + " 12;\xdf\xb5\xd7");
  EXPECT_EQ(AnsiUpperChar('\xe9'), '\xc9');
  EXPECT_EQ(AnsiLowerChar('\xc9'), '\xe9');
  EXPECT_EQ(AnsiLowerChar('1'), '1');
  std::string part = "\xe9\xe9\xe9";
  EXPECT_EQ(AnsiUpperBuff(part.data(), 2), 2u);
  EXPECT_EQ(part, "\xc9\xc9\xe9");
  EXPECT_EQ(AnsiLowerBuff(part.data(), 3), 3u);
  EXPECT_EQ(part, "\xe9\xe9\xe9");
}

TEST_F(CodePage, CharacterClasses) {
  EXPECT_TRUE(IsCharAlpha('\xe9'));
  EXPECT_TRUE(IsCharAlpha('\x8a'));
  EXPECT_FALSE(IsCharAlpha('\xd7'));  // multiplication sign
  EXPECT_FALSE(IsCharAlpha('1'));
  EXPECT_TRUE(IsCharAlphaNumeric('1'));
  EXPECT_FALSE(IsCharAlphaNumeric('-'));
  EXPECT_TRUE(IsCharUpper('\xc9'));
  EXPECT_FALSE(IsCharUpper('\xe9'));
  EXPECT_TRUE(IsCharLower('\xdf'));
  EXPECT_FALSE(IsCharLower('A'));
}

struct Order {
  const char* a;
  const char* b;
  int cmp;   // sign of lstrcmp
  int cmpi;  // sign of lstrcmpi
};

int Sign(int v) {
  return (v > 0) - (v < 0);
}

TEST_F(CodePage, CollationOrder) {
  const Order cases[] = {
      {"a", "B", -1, -1},  // letters before case, unlike a byte comparison
      {"abc", "ABC", -1, 0},
      {"ABC", "abc", 1, 0},
      {"aB", "Ab", -1, 0},  // case decides only after the whole text
      {"Ab", "ab", 1, 0},
      {"e", "\xe9", -1, -1},          // the plain letter before its accented forms
      {"\xe9", "f", -1, -1},          // accented letters sit with their base letter
      {"\xc9t\xe9", "\xe9te", 1, 1},  // ete vs ete: the second letter's accent decides
      {"Zebra", "apple", 1, 1},
      {"ab", "abc", -1, -1},
      {"", "a", -1, -1},
      {"9", "a", -1, -1},
      {" ", "0", -1, -1},
      {"-", "0", -1, -1},
      {"same", "same", 0, 0},
  };
  for (const Order& c : cases) {
    EXPECT_EQ(Sign(lstrcmp(c.a, c.b)), c.cmp) << c.a << " / " << c.b;
    EXPECT_EQ(Sign(lstrcmpi(c.a, c.b)), c.cmpi) << c.a << " / " << c.b;
    EXPECT_EQ(Sign(lstrcmp(c.b, c.a)), -c.cmp);
  }
  EXPECT_EQ(lstrcmp(nullptr, ""), 0);
}

// The order is total and consistent over all characters: what a sorted list of them relies on.
TEST_F(CodePage, SingleCharacterOrderIsTotal) {
  std::vector<std::string> chars;
  for (int b = 1; b < 256; ++b) chars.push_back(std::string(1, static_cast<char>(b)));
  for (const auto& x : chars)
    for (const auto& y : chars) {
      EXPECT_EQ(lstrcmp(x.c_str(), y.c_str()) == 0, x == y);
      EXPECT_EQ(Sign(lstrcmpi(x.c_str(), y.c_str())), -Sign(lstrcmpi(y.c_str(), x.c_str())));
      bool sameCase =
          AnsiUpperChar(x[0]) == AnsiUpperChar(y[0]) || AnsiLowerChar(x[0]) == AnsiLowerChar(y[0]);
      EXPECT_EQ(lstrcmpi(x.c_str(), y.c_str()) == 0, sameCase)
          << std::hex << int(BYTE(x[0])) << " " << int(BYTE(y[0]));
    }
  auto less = [](const std::string& x, const std::string& y) { return lstrcmp(x.c_str(), y.c_str()) < 0; };
  std::sort(chars.begin(), chars.end(), less);
  EXPECT_TRUE(std::is_sorted(chars.begin(), chars.end(), less));
  for (size_t i = 0; i + 2 < chars.size(); ++i) EXPECT_TRUE(less(chars[i], chars[i + 2]));
}

TEST_F(CodePage, StringRoutines) {
  char buffer[16] = "xxxxxxxxxxxxxxx";
  EXPECT_EQ(lstrlen(nullptr), 0);
  EXPECT_STREQ(lstrcpy(buffer, "abc"), "abc");
  EXPECT_STREQ(lstrcat(buffer, "de"), "abcde");
  EXPECT_EQ(lstrlen(buffer), 5);
  EXPECT_STREQ(lstrcpyn(buffer, "123456", 4), "123");
  EXPECT_STREQ(lstrcpyn(buffer, "12", 4), "12");
  buffer[0] = 'q';
  lstrcpyn(buffer, "zzz", 0);  // no room: untouched
  EXPECT_EQ(buffer[0], 'q');
}

TEST_F(CodePage, StepsOverDoubleByteCharacters) {
  ASSERT_TRUE(SetAnsiCodePage(932));
  // 'A', HIRAGANA A (82 A0), 'B', KATAKANA ZO (83 5D: its second byte is ']'), half-width KA (B1).
  const char text[] =
      "A\x82\xa0"
      "B\x83\x5d\xb1";
  const std::vector<int> starts = {0, 1, 3, 4, 6, 7};
  std::vector<int> forward;
  for (const char* p = text;; p = AnsiNext(p)) {
    forward.push_back(static_cast<int>(p - text));
    if (!*p) break;
  }
  EXPECT_EQ(forward, starts);
  EXPECT_EQ(AnsiNext(text + 7), text + 7);  // stays on the terminator
  std::vector<int> backward;
  for (const char* p = text + 7; p != text; p = AnsiPrev(text, p))
    backward.push_back(static_cast<int>(AnsiPrev(text, p) - text));
  EXPECT_EQ(backward, (std::vector<int>{6, 4, 3, 1, 0}));
  EXPECT_EQ(AnsiPrev(text, text), text);
  EXPECT_TRUE(IsDBCSLeadByte(0x82));
  EXPECT_FALSE(IsDBCSLeadByte(0xB1));
  EXPECT_FALSE(IsDBCSLeadByte('A'));

  // A lead byte at the very end is one character; stepping never passes the terminator.
  const char cut[] = "A\x82";
  EXPECT_EQ(AnsiNext(cut + 1), cut + 2);
  EXPECT_EQ(AnsiNext(cut + 2), cut + 2);

  // Case mapping and bounded copies leave double-byte characters whole.
  char mixed[] = "\x83\x61x";  // a second byte equal to 'a'
  EXPECT_STREQ(AnsiUpper(mixed), "\x83\x61X");
  char small[4];
  EXPECT_STREQ(lstrcpyn(small, "AB\x82\xa0", 4), "AB");
  EXPECT_FALSE(IsCharAlpha('\x82'));

  // The page is its own OEM page.
  EXPECT_EQ(GetOEMCP(), 932u);
  EXPECT_EQ(Oem(text), text);

  std::string utf8 = AnsiToUtf8(text);
  EXPECT_EQ(utf8, "A\u3042B\u30be\uff71");
  EXPECT_EQ(Utf8ToAnsi(utf8), text);
  EXPECT_EQ(Utf8ToAnsi("\u00e9"), "?");  // not in the page
}

TEST_F(CodePage, DoubleByteCollation) {
  ASSERT_TRUE(SetAnsiCodePage(932));
  EXPECT_LT(lstrcmp("z", "\x82\xa0"), 0);  // double-byte characters after single-byte ones
  EXPECT_LT(lstrcmp("\x82\xa0", "\x82\xa2"), 0);
  EXPECT_EQ(lstrcmpi("\x83\x61", "\x83\x61"), 0);
  EXPECT_NE(lstrcmpi("\x83\x61", "\x83\x41"), 0);  // second bytes are not letters
}

TEST_F(CodePage, Utf8Conversions) {
  const std::string ansi = "caf\xe9 \x80 \x93x\x94";
  const std::string utf8 = "caf\u00e9 \u20ac \u201cx\u201d";
  EXPECT_EQ(AnsiToUtf8(ansi), utf8);
  EXPECT_EQ(Utf8ToAnsi(utf8), ansi);
  EXPECT_EQ(Utf8ToAnsi("\u65e5\u672c."), "??.");
  EXPECT_EQ(Utf8ToAnsi("a\xff"
                       "b\xc3"),
            "a?b?");                             // invalid sequences
  EXPECT_EQ(Utf8ToAnsi("\xed\xa0\x80"), "???");  // an encoded surrogate is invalid
  EXPECT_EQ(Utf8ToAnsi("\xc0\xaf"), "??");       // so is an overlong form
  // The bytes the page leaves undefined survive the trip.
  const std::string undefined = "\x81\x8d\x8f\x90\x9d";
  EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(undefined)), undefined);

  EXPECT_EQ(OemToUtf8("\x82\xc4"), "\u00e9\u2500");
  EXPECT_EQ(Utf8ToOem("\u00e9\u2500"), "\x82\xc4");
  EXPECT_EQ(CodePageToUtf8(850, "\xb5"), "\u00c1");
  EXPECT_EQ(Utf8ToCodePage(850, "\u00c1"), "\xb5");
  EXPECT_EQ(CodePageToUtf8(4242, "\xe9"), "\u00e9");  // an unusable page is taken as the ANSI page
}

TEST_F(CodePage, OtherSingleBytePageCasesItsOwnLetters) {
  ASSERT_TRUE(SetAnsiCodePage(1250));
  // Central European: 0xB9 is a ogonek, 0xA5 A ogonek; 0xE6 is c acute, not ae.
  char s[] = "\xb9\xe6";
  EXPECT_STREQ(AnsiUpper(s), "\xa5\xc6");
  EXPECT_EQ(AnsiToUtf8("\xe6"), "\u0107");
  EXPECT_LT(lstrcmp("c", "\xe6"), 0);
  EXPECT_LT(lstrcmp("\xe6", "d"), 0);
  // Latin-1 under its Windows number: 0x80 is a control code there, not the euro sign.
  ASSERT_TRUE(SetAnsiCodePage(28591));
  EXPECT_EQ(AnsiToUtf8("\xe9\x80"), "\u00e9\u0080");
}

// A page's first comparisons may come from several threads at once: each gets the order one
// thread alone gets, with the page's letters beside their base letters.
TEST_F(CodePage, FirstComparisonsOnManyThreadsOrderAsOne) {
  ASSERT_TRUE(SetAnsiCodePage(1257));
  auto orders = [] {
    std::vector<int> signs;
    for (int x = 1; x < 256; ++x)
      for (int y = 1; y < 256; ++y) {
        const char a[] = {static_cast<char>(x), '\0'};
        const char b[] = {static_cast<char>(y), '\0'};
        signs.push_back(Sign(lstrcmp(a, b)) * 3 + Sign(lstrcmpi(a, b)));
      }
    return signs;
  };
  std::vector<std::vector<int>> seen(6);
  std::vector<std::thread> threads;
  threads.reserve(seen.size());
  for (auto& s : seen) threads.emplace_back([&s, &orders] { s = orders(); });
  for (auto& t : threads) t.join();
  for (const auto& s : seen) EXPECT_EQ(s, seen[0]);
  EXPECT_EQ(orders(), seen[0]);
  // Baltic: 0xE8 is c caron, between c and d.
  EXPECT_LT(lstrcmp("c", "\xe8"), 0);
  EXPECT_LT(lstrcmp("\xe8", "d"), 0);
  EXPECT_EQ(lstrcmpi("\xc8", "\xe8"), 0);
}

// Every byte iconv takes as a character on its own, given to it alone (and what it holds back
// written out), with its UTF-8; empty when the system has no converter for the page.
std::vector<std::pair<char, std::string>> BytesIconvTakesAlone(const char* page) {
  std::vector<std::pair<char, std::string>> bytes;
  iconv_t cd = iconv_open("UTF-8", page);
  if (cd == reinterpret_cast<iconv_t>(-1)) return bytes;
  for (int b = 0; b < 256; ++b) {
    char in = static_cast<char>(b);
    char out[8];
    char* ip = &in;
    char* op = out;
    size_t il = 1;
    size_t ol = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1) && il == 0 &&
        iconv(cd, nullptr, nullptr, &op, &ol) != static_cast<size_t>(-1) && op != out)
      bytes.emplace_back(in, std::string(out, op));
  }
  iconv_close(cd);
  return bytes;
}

// Each byte of a single-byte page stands for the character iconv gives it alone, however many
// bytes the page's tables were decoded from at once; an undefined byte from 0x80 to 0x9F for the
// control code of its number, any other undefined byte for '?'. The pages that hold a letter back
// for a combining mark (1255, 1258) are among them: their letters, ASCII too, are not undefined.
TEST_F(CodePage, EachByteStandsForTheCharacterIconvGivesItAlone) {
  const std::pair<UINT, const char*> pages[] = {
      {437, "CP437"},   {737, "CP737"},   {775, "CP775"},   {850, "CP850"},   {852, "CP852"},
      {855, "CP855"},   {857, "CP857"},   {860, "CP860"},   {861, "CP861"},   {862, "CP862"},
      {863, "CP863"},   {864, "CP864"},   {865, "CP865"},   {866, "CP866"},   {869, "CP869"},
      {1250, "CP1250"}, {1251, "CP1251"}, {1252, "CP1252"}, {1253, "CP1253"}, {1254, "CP1254"},
      {1255, "CP1255"}, {1256, "CP1256"}, {1257, "CP1257"}, {1258, "CP1258"}, {28591, "ISO-8859-1"}};
  for (const auto& [number, name] : pages) {
    const auto alone = BytesIconvTakesAlone(name);
    ASSERT_FALSE(alone.empty()) << name;
    std::vector<std::string> expected(256, "?");
    for (const auto& [byte, utf8] : alone) expected[static_cast<unsigned char>(byte)] = utf8;
    for (int b = 0x80; b < 0xA0; ++b) {
      const std::string control = {static_cast<char>(0xC2), static_cast<char>(b)};
      if (expected[b] == "?" && std::find(expected.begin(), expected.end(), control) == expected.end())
        expected[b] = control;
    }
    for (int b = 0; b < 256; ++b)
      EXPECT_EQ(CodePageToUtf8(number, std::string(1, static_cast<char>(b))), expected[b])
          << name << " byte " << b;
  }
}

// A page's first comparisons may hold ASCII alone: the letters and signs compared afterwards still
// weigh as on a page whose first comparison met them.
TEST_F(CodePage, LettersComparedAfterOnlyAsciiWasWeighOnTheirBases) {
  ASSERT_TRUE(SetAnsiCodePage(1254));
  EXPECT_LT(lstrcmpi("abc", "ABD"), 0);
  EXPECT_GT(lstrcmp("b", "A"), 0);
  // Turkish: 0xE7 is c cedilla, 0xF0 g breve, 0xFE s cedilla, each just after its base letter.
  const struct {
    const char* lower;
    const char* letter;
    const char* upper;
  } cases[] = {{"c", "\xe7", "d"}, {"g", "\xf0", "h"}, {"s", "\xfe", "t"}, {"C", "\xc7", "D"}};
  for (const auto& c : cases) {
    EXPECT_LT(lstrcmp(c.lower, c.letter), 0) << c.lower;
    EXPECT_LT(lstrcmp(c.letter, c.upper), 0) << c.upper;
  }
  EXPECT_EQ(lstrcmpi("\xc7", "\xe7"), 0);
  EXPECT_LT(lstrcmp("\xe7", "\xc7"), 0);
}

// Text converts to UTF-8 as its characters do one by one, as iconv converts each (a run of ASCII
// is taken whole): ASCII alone, before, between and after other characters, in single-byte pages
// and the double-byte one.
TEST_F(CodePage, DocplatTextConvertsAsItsCharactersDoOneByOne) {
  struct Page {
    UINT number;
    const char* name;
  };
  const Page pages[] = {{1252, "CP1252"}, {1250, "CP1250"}, {28591, "ISO-8859-1"}, {932, "CP932"}};
  std::uint32_t seed = 36;
  auto draw = [&seed](std::uint32_t below) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % below;
  };
  for (const Page& page : pages) {
    ASSERT_TRUE(SetAnsiCodePage(page.number)) << page.number;
    const auto bytes = BytesIconvTakesAlone(page.name);
    ASSERT_GT(bytes.size(), 128u) << page.name;
    for (int n = 0; n < 3000; ++n) {
      std::string text;
      std::string expected;
      const std::uint32_t length = draw(12);
      for (std::uint32_t k = 0; k < length; ++k) {
        // Mostly ASCII, as names are.
        const auto& [byte, utf8] =
            bytes[draw(4) != 0 ? 32 + draw(95) : draw(static_cast<std::uint32_t>(bytes.size()))];
        text += byte;
        expected += utf8;
      }
      ASSERT_EQ(AnsiToUtf8(text), expected) << page.name << " " << n;
    }
  }
}

}  // namespace
