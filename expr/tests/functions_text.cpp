// The text functions, and the sounds-like codes, wildcard matches and prefix tests the host's finds
// use.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "expr/tests/functioncases.h"

namespace {

using namespace functioncases;
using formulahost::Compile;
using formulahost::Evaluate;

// Gives the rows of the five tables below a suite of their own and adds nothing to FunctionTable.
// These rows test functions through whole formulas; the tables further down call MAKESOUND,
// CMPLIKE and CMPPREFIX directly, which allows arguments that a formula cannot easily supply, such
// as a null text or a blank mark on a text that has characters.
class TextFunctions : public FunctionTable {};

// Each row is a test of its own, so one wrong result does not hide the rows after it.
TEST_P(TextFunctions, GiveTheValue) {
  Check();
}

// Name is 'Widget' (a field of 20), Notes the memo 'memo text', Code the case-sensitive 'AbC';
// NoText is a blank text and Nothing a blank number.
INSTANTIATE_TEST_SUITE_P(
    Parts, TextFunctions,
    ::testing::Values(
        Text("Left('abc', 2)", "ab"), Text("Left('abc', -1)", "abc"), Text("Left('abc', 0)", ""),
        Text("Left('abc', 1.9)", "a"), Text("Left(12345, 2)", "12"), Text("Left(Name, 3)", "Wid"),
        Text("Left(Notes, 4)", "memo"), Blank("Left(NoText, 2)", EXPR_TEXT),
        Blank("Left('abc', Nothing)", EXPR_TEXT), Text("Right('abc', 2)", "bc"),
        Text("Right('abc', -1)", "abc"), Text("Right('abc', 0)", ""), Text("Right(Name, 3)", "get"),
        Text("Middle('abc', 3, 5)", "c"), Blank("Middle('abc', 4, 1)", EXPR_TEXT),
        Text("Middle('abcdef', 0, 2)", "ab"), Text("Middle('abcdef', 1, 2)", "ab"),
        Text("Middle('abcdef', 2, 0)", ""), Blank("Middle('abc', -1, 1)", EXPR_TEXT),
        Text("Middle(Name, 2, 3)", "idg"), Text("Trim('  a b  ')", "a b"), Blank("Trim('   ')", EXPR_TEXT),
        Blank("Trim('')", EXPR_TEXT), Text("Trim(Name)", "Widget"),
        // Narrowing a text twice, through pool copies and in place.
        Text("Left(Right(Upper('abcdef'), 4), 2)", "CD"), Text("Combine(Trim(' x '), Right(Name, 2))", "xet"),
        Number("Length('abc')", 3), Number("Length(NoText)", 0), Number("Length(Notes)", 9),
        Number("Length(Name)", 6), Number("Length(Fill('ab', -1))", 65534), Number("Asc('A')", 65),
        Number("Asc('\xE9')", 233), Number("Asc('')", 0), Number("Asc(NoText)", 0), Text("Chr(65)", "A"),
        Text("Chr(65.9)", "A"), Text("Chr(300)", "\xFF"), Text("Chr(0)", std::string(1, '\0')),
        Blank("Chr(Nothing)", EXPR_TEXT)));

// Bytes above 127 change case too: \xE9 and \xC9 are a pair. Proper starts a new word after a
// space or a tab but not after a hyphen or a digit, so 'o-neil 1st' becomes 'O-neil 1st'. It also
// lowers the rest of each word. An empty text stays empty, while a blank one stays blank.
INSTANTIATE_TEST_SUITE_P(
    Case, TextFunctions,
    ::testing::Values(Text("Lower('AbC\xC9')", "abc\xE9"), Text("Upper('abc\xE9')", "ABC\xC9"),
                      Text("Upper(Name)", "WIDGET"), Text("Upper(Notes)", "MEMO TEXT"), Text("Lower('')", ""),
                      Blank("Lower(NoText)", EXPR_TEXT), Text("Proper('o-neil 1st')", "O-neil 1st"),
                      Text("Proper('hELLO wORLD')", "Hello World"), Text("Proper('a\tb')", "A\tB"),
                      Text("Proper('\xE9t\xE9 x')", "\xC9t\xE9 X"), Blank("Proper(NoText)", EXPR_TEXT)));

// Combine skips blanks and gives an empty text, not a blank, when nothing is left. Replace moves a
// start outside the text to the nearest character: in 'abc' 10 counts as 3, giving 'abX', and 0
// counts as 1. A count of 0 inserts before the start, and -1 takes all that follows. Translate
// pairs its two lists by position and drops a character that has no partner, which is how '-' with
// '' deletes the hyphens.
INSTANTIATE_TEST_SUITE_P(
    Building, TextFunctions,
    ::testing::Values(Text("Combine('a', 1, NoText, 'b')", "a1b"), Text("Combine(NoText, Nothing)", ""),
                      Text("Combine(Name, '-', Notes)", "Widget-memo text"), Text("Combine(Paid)", "Yes"),
                      Text("Fill('ab', 3)", "ababab"), Text("Fill('', 5)", ""), Text("Fill('x', 0)", ""),
                      Text("Fill('x', 4)", "xxxx"), Blank("Fill(NoText, 3)", EXPR_TEXT),
                      Blank("Fill('a', Nothing)", EXPR_TEXT), Text("Replace('abc', 10, 1, 'X')", "abX"),
                      Text("Replace('abcdef', 2, 3, 'XY')", "aXYef"), Text("Replace('', 1, 0, 'new')", "new"),
                      Text("Replace('abc', 0, 1, 'Z')", "Zbc"), Text("Replace('abc', 2, 0, '--')", "a--bc"),
                      Text("Replace('abc', 1, -1, '')", ""),
                      Blank("Replace('abc', 2, Nothing, 'X')", EXPR_TEXT),
                      Blank("Replace('abc', 2, 1, NoText)", EXPR_TEXT),
                      Text("Translate('a-b-c', '-', '')", "abc"), Text("Translate('a-b', '-x', '+y')", "a+b"),
                      Text("Translate('abc', '', 'x')", "abc"), Text("Translate(Name, 'd', 'D')", "WiDget"),
                      Blank("Translate('abc', NoText, 'x')", EXPR_TEXT)));

// Positions count from 1 and 0 means not found. The start does not shift the answer: 'an' in
// 'banana' from 3 is found at 4. An empty text is found at the start itself while that lies within
// the text, so start 2 gives 2 but start 4 in 'abc' gives 0. Span counts leading characters that
// are in the set, SpanUntil those before the first one in it, which is the full length when none
// occurs. A blank argument gives a blank, not 0.
INSTANTIATE_TEST_SUITE_P(
    Searching, TextFunctions,
    ::testing::Values(Number("Position('banana', 'an', 3)", 4), Number("Position('banana', 'an', 9)", 0),
                      Number("Position('abc', '', 2)", 2), Number("Position('banana', 'an', 0)", 2),
                      Number("Position('abc', 'x', 1)", 0), Number("Position('abc', 'C', 1)", 0),
                      Number("Position('abc', '', 4)", 0), Blank("Position(NoText, 'a', 1)", EXPR_NUMBER),
                      Blank("Position('a', 'a', Nothing)", EXPR_NUMBER), Number("Span('aabbc', 'ab')", 4),
                      Number("Span('abc', 'x')", 0), Number("SpanUntil('hello world', ' ')", 5),
                      Number("SpanUntil('abc', 'x')", 3), Blank("Span('abc', NoText)", EXPR_NUMBER),
                      Blank("SpanUntil(NoText, 'a')", EXPR_NUMBER)));

// Blank and empty differ for Exact but not for Like, where a blank text matches the pattern ''. A
// blank pattern does not match 'abc'. In the C++ source a\\*b reaches the formula as a\*b, a
// literal star. The '*sip*i' row needs a second attempt, since the first 's' of 'mississippi' does
// not begin 'sip'. The SoundsLike pairs agree with the SoundCodes table, where Smith and Smyth
// share SMO.
INSTANTIATE_TEST_SUITE_P(
    Comparing, TextFunctions,
    ::testing::Values(
        Boolean("Exact('a', 'a')", true), Boolean("Exact('a', 'A')", false),
        Boolean("Exact('a', 'ab')", false), Boolean("Exact(NoText, NoText)", true),
        Boolean("Exact(NoText, '')", false), Boolean("Exact(Name, 'Widget')", true),
        Boolean("Like('Smith', 'sm*')", true), Boolean("Like('a*b', 'a\\*b')", true),
        Boolean("Like('axb', 'a\\*b')", false), Boolean("Like('ab', 'a?c')", false),
        Boolean("Like(NoText, '')", true), Boolean("Like(NoText, '*')", true),
        Boolean("Like('abc', NoText)", false), Boolean("Like('mississippi', '*sip*i')", true),
        Boolean("Prefix('Wa', 'Walker')", true), Boolean("Prefix('Walker', 'Wa')", false),
        Boolean("Prefix('wa', 'Walker')", true), Boolean("Prefix(NoText, NoText)", true),
        Boolean("Prefix(NoText, 'a')", false), Boolean("Prefix('', 'a')", true),
        // Code is a case-sensitive field, which makes the whole formula respect case.
        Boolean("Prefix('ab', Code)", false), Boolean("Prefix('Ab', Code)", true),
        Boolean("Prefix('wa', 'Walker') or Code = ''", false), Boolean("SoundsLike('Smith', 'Smyth')", true),
        Boolean("SoundsLike('Catherine', 'Kathryn')", true), Boolean("SoundsLike('Smith', 'Jones')", false),
        Boolean("SoundsLike('Bob', 'Bo')", false), Blank("SoundsLike(NoText, 'a')", EXPR_BOOLEAN)));

// The functions that change characters get constants that lie in the code itself, so writing in
// place would damage the compiled formula. The three parts give 'AB', 'ab' and 'Xy'.
TEST_F(Functions, TextConstantsOfTheCodeStayAsCompiled) {
  std::vector<BYTE> code;
  ASSERT_EQ(Compile("Combine(Upper(Lower('Ab')), Translate('a-b', '-', ''), Proper('xy'))", code), 0);
  // A copy from before the first run, to compare byte for byte at the end.
  const std::vector<BYTE> compiled = code;
  // The second run matters: a constant altered by the first would be the input of the second.
  for (int i = 0; i < 2; ++i) {
    const formulahost::Value v = Evaluate(code);
    ASSERT_EQ(v.status, 0);
    EXPECT_EQ(v.text, "ABabXy");
  }
  EXPECT_EQ(code, compiled);
}

// The same rule for texts that belong to the host: changing case or dropping characters must
// happen in a copy.
TEST_F(Functions, TheHostsTextsStayUnchanged) {
  // An array and not a literal, so the memory is writable and a change in place would show up as a
  // failed comparison, not a crash.
  char memo[] = "Mixed Case";
  formulahost::Fields()[8].text = memo;  // Notes
  // Three functions read the same memo in one formula. If one of them wrote to it, the later parts
  // would come out wrong too; Translate drops both 'e's and leaves 'Mixd Cas'.
  ASSERT_EQ(Run("Combine(Upper(Notes), Lower(Notes), Translate(Notes, 'e', ''))").text,
            "MIXED CASEmixed caseMixd Cas");
  EXPECT_STREQ(memo, "Mixed Case");
}

// Running out of text slots must end as an ordinary status and must not spoil later formulas.
TEST_F(Functions, AllTextSlotsTakenGivesNoRoom) {
  // Every argument keeps a text of its own while the call waits for the rest.
  std::string formula = "Combine(";
  // Upper makes a new text each time, where a plain constant might need no slot. The 90 has to
  // stay above the number of slots, so raise it if the pool grows.
  for (int i = 0; i < 90; ++i) formula += std::string(i ? ", " : "") + "Upper('a')";
  formula += ")";
  EXPECT_EQ(Run(formula).status, EXPR_ERR_NOROOM);
  // The slots came back: the next formula runs.
  EXPECT_EQ(Run("Upper('a')").text, "A");
}

// Fill with -1 repeats its text as often as fits: 'ab' gives 65534 characters, the largest even
// length up to 65535. Two of them cannot be joined.
TEST_F(Functions, LongTextsKeepWithinATextsLength) {
  // Combine stops with no room when the whole would pass 65535 characters.
  EXPECT_EQ(Run("Length(Combine(Fill('ab', -1), Fill('ab', -1)))").status, EXPR_ERR_NOROOM);
  // Inserting without removing: 65534 + 3 = 65537 is two too many.
  EXPECT_EQ(Run("Length(Replace(Fill('ab', -1), 1, 0, 'xyz'))").status, EXPR_ERR_NOROOM);
  // The length that counts is that of the result: 65534 - 3 + 1 = 65532 fits.
  EXPECT_EQ(Run("Length(Replace(Fill('ab', -1), 1, 3, 'x'))").number, 65532);
  // Just below the limit: 60000 + 5534 = 65534.
  EXPECT_EQ(Run("Length(Combine(Fill('abc', 20000), Fill('ab', 2767)))").number, 65534);
}

// A text and the exact sounds-like code expected for it.
struct SoundCase {
  const char* text;
  const char* code;
};

class SoundCodes : public ::testing::TestWithParam<SoundCase> {};

TEST_P(SoundCodes, AreMade) {
  const SoundCase& c = GetParam();
  // Room for two code characters for each character of the text, plus the terminator; 'Box' shows
  // why, as it becomes 'BKS'. For an empty text this is a single byte. The '#' filling makes a
  // missing terminator visible, because zeroed memory would end the string by itself.
  std::vector<char> code(2 * std::strlen(c.text) + 1, '#');
  const WORD written = MAKESOUND(c.text, code.data());
  EXPECT_STREQ(code.data(), c.code) << c.text;
  // The returned count includes the terminator: 4 for 'SMO' and 1 for an empty text.
  EXPECT_EQ(written, std::strlen(c.code) + 1) << c.text;
}

// Case plays no part, and doubled letters count once, so 'Anna' gives 'AN'. A vowel at the front
// can stay while later ones mostly vanish; an accented one is kept as its capital. Of '12 Main'
// only the first digit remains. Similar names do not always meet: 'Clark' and 'Klark' start with
// different codes.
INSTANTIATE_TEST_SUITE_P(
    Names, SoundCodes,
    ::testing::Values(SoundCase{"Smith", "SMO"}, SoundCase{"Smyth", "SMO"}, SoundCase{"Thomas", "OMS"},
                      SoundCase{"Knight", "NT"}, SoundCase{"Catherine", "KORN"}, SoundCase{"Kathryn", "KORN"},
                      SoundCase{"Schmidt", "SXMT"}, SoundCase{"Clark", "SLRK"}, SoundCase{"Klark", "KLRK"},
                      SoundCase{"Xavier", "SFR"}, SoundCase{"Aeron", "ERN"}, SoundCase{"Anna", "AN"},
                      SoundCase{"BOB", "BB"}, SoundCase{"bob", "BB"}, SoundCase{"Phone", "FN"},
                      SoundCase{"Wright", "RT"}, SoundCase{"Gnome", "NM"}, SoundCase{"Hugh", "HF"},
                      SoundCase{"Dodge", "TJ"}, SoundCase{"Nation", "NXN"}, SoundCase{"Box", "BKS"},
                      SoundCase{"Ozzie", "OS"}, SoundCase{"Yes", "YS"}, SoundCase{"Ay", "A"},
                      SoundCase{"\xE9t\xE9", "\xC9T"}, SoundCase{"12 Main", "1MN"}, SoundCase{"", ""},
                      SoundCase{"Mnemonic", "MMNK"}, SoundCase{"Scissors", "SSRS"}, SoundCase{"Watch", "WX"},
                      SoundCase{"Mac", "MK"}, SoundCase{"Arc", "ARS"}));

// The match field is the exact return value, 1 or 0, not just true or false.
struct LikeCase {
  const char* text;
  const char* pattern;
  WORD match;
};

class WildcardMatches : public ::testing::TestWithParam<LikeCase> {};

TEST_P(WildcardMatches, Answer) {
  const LikeCase& c = GetParam();
  EXPECT_EQ(CMPLIKE(c.text, c.pattern), c.match) << c.text << " ~ " << c.pattern;
}

// A backslash makes a following star, question mark or backslash literal; before another
// character, or at the end of the pattern, it stands for itself. 'abcbd' against 'a*bd' must try
// again after its first 'b' fails. The long row of a's with eleven stars can never match, and a
// matcher that tried every way of sharing out the letters would take far too long to say so. A
// null text behaves like an empty one.
INSTANTIATE_TEST_SUITE_P(
    Patterns, WildcardMatches,
    ::testing::Values(LikeCase{"", "", 1}, LikeCase{"", "*", 1}, LikeCase{"", "**", 1}, LikeCase{"", "?", 0},
                      LikeCase{"abc", "", 0}, LikeCase{"ABC", "a*c", 1}, LikeCase{"aXbXc", "a*b*c", 1},
                      LikeCase{"abcbd", "a*bd", 1}, LikeCase{"abcbdx", "a*bd", 0}, LikeCase{"ab", "a\\", 0},
                      LikeCase{"a\\", "a\\", 1}, LikeCase{"a\\b", "a\\b", 1}, LikeCase{"a?", "a\\?", 1},
                      LikeCase{"ab", "a\\?", 0}, LikeCase{"a\\", "a\\\\", 1},
                      LikeCase{"\xC9t\xE9", "\xE9T\xC9", 1}, LikeCase{"abc", "???", 1},
                      LikeCase{"abc", "????", 0}, LikeCase{"abc", "*?", 1}, LikeCase{"abc", "a\\*", 0},
                      LikeCase{"abc", "abc*\\*", 0},
                      LikeCase{"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*a*a*a*c", 0},
                      LikeCase{nullptr, "*", 1}));

// Each text comes with its own blank mark, 0x80 in the rows that set it, apart from the characters
// themselves.
struct PrefixCase {
  const char* first;
  WORD firstBlank;
  const char* second;
  WORD secondBlank;
  WORD caseSensitive;
  WORD answer;
};

class PrefixTests : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(PrefixTests, Answer) {
  const PrefixCase& c = GetParam();
  EXPECT_EQ(CMPPREFIX(c.first, c.firstBlank, c.second, c.secondBlank, c.caseSensitive, 0), c.answer)
      << c.first << " / " << c.second;
}

// The blank marks outweigh the characters: two blanks answer 1 although 'x' and 'y' differ, and
// one blank answers 0 although both texts are 'x'. Without case, \xE9 is a prefix of \xC9t; with
// case it is not. An empty text that is not blank is a prefix of 'x'.
INSTANTIATE_TEST_SUITE_P(
    Texts, PrefixTests,
    ::testing::Values(PrefixCase{"x", 0x80, "y", 0x80, 0, 1}, PrefixCase{"x", 0x80, "x", 0, 0, 0},
                      PrefixCase{"x", 0, "x", 0x80, 0, 0}, PrefixCase{"Wa", 0, "Walker", 0, 0, 1},
                      PrefixCase{"wa", 0, "Walker", 0, 0, 1}, PrefixCase{"wa", 0, "Walker", 0, 1, 0},
                      PrefixCase{"Wa", 0, "Walker", 0, 1, 1}, PrefixCase{"Walker", 0, "Wa", 0, 0, 0},
                      PrefixCase{"", 0, "x", 0, 1, 1}, PrefixCase{"\xE9", 0, "\xC9t", 0, 0, 1},
                      PrefixCase{"\xE9", 0, "\xC9t", 0, 1, 0}, PrefixCase{"ab", 0, "ac", 0, 0, 0}));

// Needs no formula and so no fixture. The texts are writable arrays that differ in case, so
// folding them in place for the comparison would be noticed.
TEST(TextServices, LeaveTheirTextsAlone) {
  char first[] = "wa";
  char second[] = "Walker";
  EXPECT_EQ(CMPPREFIX(first, 0, second, 0, 1, 1), 0);
  EXPECT_STREQ(first, "wa");
  EXPECT_STREQ(second, "Walker");
}

}  // namespace
