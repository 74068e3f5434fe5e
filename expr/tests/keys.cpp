// Keys: the parts EXPREVALS builds (flag bytes, blanks, texts cut to their part, a key larger than
// the start buffer), the order of parts and keys as a strict total order checked on random values,
// blanks first ascending and last descending, and converting keys between lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "expr/tests/codebytes.h"
#include "expr/tests/formulahost.h"

namespace {

using namespace codebytes;
using formulahost::Compile;
using formulahost::Fields;

using Key = std::vector<BYTE>;

// A blank part is the flag byte 128 followed by length zero bytes, so Blank(8) is nine bytes long.
// The zeros matter because Parts compares whole keys, the value bytes of a blank included.
Key Blank(WORD length) {
  Key k(length + 1u, 0);
  k[0] = 128;
  return k;
}
// The flag byte 0, then the bits of the double, lowest byte first. For 2.5 the bits are
// 0x4004000000000000, so k[7] is 0x04, k[8] is 0x40 and the rest stay zero.
Key NumberPart(double v) {
  Key k(9, 0);
  const auto bits = std::bit_cast<std::uint64_t>(v);
  for (int i = 0; i < 8; ++i) k[1 + i] = static_cast<BYTE>(bits >> (8 * i));
  return k;
}
// length counts the terminating zero: at most length - 1 characters go into a zeroed part, so a
// zero remains after them. "Widget" with length 4 becomes 0, 'W', 'i', 'd', 0. A length of 0 must
// not be passed, because length - 1u would wrap to a huge limit.
Key TextPart(const std::string& text, WORD length) {
  Key k(length + 1u, 0);
  std::memcpy(k.data() + 1, text.data(), std::min<std::size_t>(text.size(), length - 1u));
  return k;
}
Key DayPart(DWORD day) {
  Key k(5, 0);
  WriteLE32(k.data() + 1, day);
  return k;
}

// Reducing a result to -1, 0 or 1 lets StrictTotalOrder compare cmp(a, b) with -cmp(b, a) without
// asking CMPVALUES for equal magnitudes.
int Sign(int c) {
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

class Keys : public formulahost::Formulas {
 protected:
  void TearDown() override {
    for (ExprList* l : lists_) EXPRDELS(l);
  }
  // A keyLength of 0 takes the size EXPRTYPE reports for the compiled formula. EXPRADDS gets the
  // address of list, so the pointer is recorded for TearDown only after the last formula is added.
  ExprList* Make(std::initializer_list<std::tuple<const char*, WORD, WORD>> formulas) {
    ExprList* list = nullptr;
    EXPECT_EQ(EXPRCREATES(&list), 0);
    for (auto [text, keyLength, ascending] : formulas) {
      std::vector<BYTE> code;
      EXPECT_EQ(Compile(text, code), 0) << text;
      WORD type = 0;
      WORD size = 0;
      EXPECT_EQ(EXPRTYPE(code.data(), &type, &size), 0);
      EXPECT_EQ(EXPRADDS(code.data(), static_cast<WORD>(code.size()), type, keyLength ? keyLength : size,
                         ascending, &list),
                0);
    }
    lists_.push_back(list);
    return list;
  }
  // Copies EXPRSIZES(list) bytes out of the buffer EXPREVALS points at, because that buffer serves
  // the next key too, and BlanksAndDirection holds seven keys at once.
  Key Build(const ExprList* list) {
    BYTE* key = nullptr;
    EXPECT_EQ(EXPREVALS(list, formulahost::Values, 0, &key), 0);
    return Key(key, key + EXPRSIZES(list));
  }
  std::vector<ExprList*> lists_;
};

TEST_F(Keys, Parts) {
  ExprList* list =
      Make({{"Nothing", 0, 1}, {"Price", 0, 1}, {"Name", 4, 1}, {"Shipped", 0, 1}, {"Paid", 0, 0}});
  // The parts lie end to end in list order: 9 + 9 + 5 + 5 + 3 = 31 bytes. Paid is descending, yet
  // its bytes are the plain 0, 1, 0: direction does not change what is stored.
  Key expected = Blank(8);
  for (const Key& part : {NumberPart(2.5), TextPart("Wid", 4), DayPart(730120), Key{0, 1, 0}}) {
    expected.insert(expected.end(), part.begin(), part.end());
  }
  EXPECT_EQ(Build(list), expected);
  // A value of another type than its part is converted into the part, never past it.
  ExprList* mixed = Make({{"Price", 2, 1}, {"Qty", 0, 1}});
  // Sets the part's type at odds with its formula, which still gives the number 2.5. Two bytes
  // hold one character and the zero, so the text is cut to "2" and the part of Qty begins at
  // offset 3.
  mixed->entries[0].valueType = EXPR_TEXT;
  const Key key = Build(mixed);
  EXPECT_EQ(key[0], 0);
  EXPECT_EQ(key[1], '2');
  EXPECT_EQ(key[2], 0);
  EXPECT_EQ(Key(key.begin() + 3, key.end()), NumberPart(4));
}

TEST_F(Keys, LargeKeys) {
  Fields()[3].length = 3000;
  std::string long_text(2500, 'x');
  Fields()[3].text = long_text.c_str();
  ExprList* big = Make({{"Name", 3000, 1}, {"Price", 0, 1}});
  const Key key = Build(big);
  // 1 + 3000 bytes for Name and 1 + 8 for Price. The second part begins at offset 3001 although
  // the text has only 2500 characters.
  ASSERT_EQ(key.size(), 3010u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(key.data() + 1)), long_text);
  EXPECT_EQ(Key(key.begin() + 3001, key.end()), NumberPart(2.5));
  // After a large key the buffer is zeroed for the next: a short key has no leftovers.
  ExprList* small = Make({{"Qty", 0, 1}});
  EXPECT_EQ(Build(small), NumberPart(4));
  Fields()[3].text = "Widget";
}

TEST_F(Keys, ValueComparison) {
  EXPECT_EQ(CMPVALUES(Blank(8).data(), Blank(8).data(), EXPR_NUMBER, 0), 0);
  EXPECT_LT(CMPVALUES(Blank(8).data(), NumberPart(-1e300).data(), EXPR_NUMBER, 0), 0);
  EXPECT_GT(CMPVALUES(NumberPart(-1e300).data(), Blank(8).data(), EXPR_NUMBER, 0), 0);
  // Exact for numbers: near neighbours are ordered, -0 equals 0.
  EXPECT_LT(CMPVALUES(NumberPart(1).data(), NumberPart(1.00000000000001).data(), EXPR_NUMBER, 0), 0);
  // The two zeros differ in their sign bit, which is in the last byte of the part, so comparing
  // bytes would tell them apart.
  EXPECT_EQ(CMPVALUES(NumberPart(-0.0).data(), NumberPart(0.0).data(), EXPR_NUMBER, 0), 0);
  // By bytes 'a' (97) is above 'A' (65), so "abc" comes first only when case is ignored and 'c'
  // meets 'D'.
  EXPECT_LT(CMPVALUES(TextPart("abc", 8).data(), TextPart("ABD", 8).data(), EXPR_TEXT, 0), 0);
  EXPECT_EQ(CMPVALUES(TextPart("abc", 8).data(), TextPart("ABC", 8).data(), EXPR_TEXT, 0), 0);
  EXPECT_NE(CMPVALUES(TextPart("abc", 8).data(), TextPart("ABC", 8).data(), EXPR_TEXT, 1), 0);
  EXPECT_GT(CMPVALUES(TextPart("b", 8).data(), TextPart("B", 8).data(), EXPR_TEXT, 1), 0);  // 'b' above 'B'
  // Dates and times as unsigned values; booleans true above false; memos all equal.
  EXPECT_LT(CMPVALUES(DayPart(5).data(), DayPart(0x80000000u).data(), EXPR_DATE, 0), 0);
  EXPECT_GT(CMPVALUES(Key{0, 1, 0}.data(), Key{0, 0, 0}.data(), EXPR_BOOLEAN, 0), 0);
  EXPECT_EQ(CMPVALUES(TextPart("a", 4).data(), TextPart("b", 4).data(), EXPR_MEMO, 0), 0);
}

// Sign-consistent and transitive on random values of every type, close numbers included.
TEST_F(Keys, StrictTotalOrder) {
  std::mt19937 random(77);
  const char* words[] = {"a", "A", "ab", "Ab", "b", "\xe9t\xe9", "ete", "", "z", "\xc4pfel", "apfel"};
  struct Typed {
    WORD type;
    WORD sensitive;
    std::vector<Key> values;
  };
  std::vector<Typed> sets = {{EXPR_NUMBER, 0, {}},
                             {EXPR_TEXT, 0, {}},
                             {EXPR_TEXT, 1, {}},
                             {EXPR_DATE, 0, {}},
                             {EXPR_BOOLEAN, 0, {}}};
  for (int i = 0; i < 60; ++i) {
    const double base = static_cast<double>(static_cast<int>(random() % 7) - 3);
    // Neighbours lie 1e-14 apart to expose a comparison with a tolerance. With one of 1.5e-14, 0
    // would equal 1e-14 and 1e-14 would equal 2e-14, yet 0 would still be below 2e-14.
    sets[0].values.push_back(
        random() % 9 == 0 ? Blank(8) : NumberPart(base + static_cast<double>(random() % 3) * 1e-14));
    const Key text = random() % 9 == 0 ? Blank(12) : TextPart(words[random() % std::size(words)], 12);
    sets[1].values.push_back(text);
    sets[2].values.push_back(text);
    // Steps of 0x40000000 put days on both sides of the sign bit. The factor 4 wraps to 0 in 32
    // bits, so day 0 is drawn from two factors.
    sets[3].values.push_back(random() % 9 == 0 ? Blank(4)
                                               : DayPart(static_cast<DWORD>(random() % 5) * 0x40000000u));
    sets[4].values.push_back(random() % 9 == 0 ? Blank(2) : Key{0, static_cast<BYTE>(random() % 3), 0});
  }
  for (const Typed& t : sets) {
    auto cmp = [&](const Key& a, const Key& b) {
      return Sign(CMPVALUES(a.data(), b.data(), t.type, t.sensitive));
    };
    for (const Key& a : t.values) {
      EXPECT_EQ(cmp(a, a), 0);
      for (const Key& b : t.values) {
        // ASSERT ends the test at the first violation; 60 values make 216,000 triples in each set,
        // too many to report one by one.
        ASSERT_EQ(cmp(a, b), -cmp(b, a));
        for (const Key& c : t.values) {
          const int ab = cmp(a, b);
          const int bc = cmp(b, c);
          if (ab <= 0 && bc <= 0) {
            ASSERT_LE(cmp(a, c), 0) << t.type;
          }
          // The check above would accept a below c here, so equality being transitive needs a
          // check of its own.
          if (ab == 0 && bc == 0) {
            ASSERT_EQ(cmp(a, c), 0) << t.type;
          }
        }
      }
    }
  }
}

// Keys sort blanks first in an ascending part and last in a descending one.
TEST_F(Keys, BlanksAndDirection) {
  ExprList* list = Make({{"Price", 0, 1}, {"Qty", 0, 0}});
  std::vector<Key> keys;
  for (double price : {2.0, 1.0}) {
    for (int q = 0; q < 3; ++q) {
      Fields()[0].number = price;
      Fields()[1].number = q;
      Fields()[1].blank = q == 2;
      keys.push_back(Build(list));
    }
  }
  // Qty is still blank from the last round of the loop, so both parts of this seventh key are
  // blank.
  Fields()[0].blank = 1;
  keys.push_back(Build(list));
  std::sort(keys.begin(), keys.end(),
            [&](const Key& a, const Key& b) { return EXPRCMPVALS(a.data(), b.data(), list) < 0; });
  auto number = [](const Key& k, std::size_t at) {
    double d;
    std::memcpy(&d, k.data() + at, 8);
    return std::to_string(static_cast<int>(d));
  };
  // The first part fills bytes 0 to 8, so byte 9 is the flag of the second part and its number
  // starts at byte 10.
  auto show = [&](const Key& k) { return (k[0] ? "-" : number(k, 1)) + "," + (k[9] ? "-" : number(k, 10)); };
  std::string order;
  for (const Key& k : keys) order += show(k) + " ";
  EXPECT_EQ(order, "-,- 1,1 1,0 1,- 2,1 2,0 2,- ");
  Fields()[0].blank = 0;
  Fields()[1].blank = 0;
}

TEST_F(Keys, ConvertingKeys) {
  ExprList* source = Make({{"Price", 0, 1}, {"Shipped", 0, 1}, {"Nothing", 0, 1}});
  ExprList* target = Make({{"Name", 6, 1}, {"Qty", 0, 1}, {"Qty", 0, 1}, {"Qty", 0, 1}});
  target->entries[1].valueType = EXPR_NUMBER;
  const Key key = Build(source);
  // The target takes 7 + 3 * 9 = 34 bytes. Filling them with 0xEE makes a byte that the conversion
  // leaves unwritten show up in the comparison.
  Key converted(EXPRSIZES(target), 0xEE);
  EXPECT_EQ(EXPRCONVERTVALS(key.data(), converted.data(), source, target), 0);
  Key expected = TextPart("2.5", 6);
  // The date turns into the number of its day and the blank stays blank. The fourth target part
  // has no source part and becomes a blank as well.
  for (const Key& part : {NumberPart(730120), Blank(8), Blank(8)})
    expected.insert(expected.end(), part.begin(), part.end());
  EXPECT_EQ(converted, expected);
}

}  // namespace
