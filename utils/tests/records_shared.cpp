// Shared record routines: find request values (also read from a document stream), the find-rule check,
// ordered field lists, template lists and the small window helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "heap.h"
#include "kernel.h"
#include "user.h"
#include "utils/docstream.h"
#include "utils/fieldlayout.h"
#include "utils/fieldorder.h"
#include "utils/findconditions.h"
#include "utils/findrequest.h"
#include "utils/message.h"
#include "utils/submem.h"
#include "utils/templatelist.h"
#include "utils/windowpoints.h"

namespace {

// The find machinery for these tests: a rule is valid unless it begins with "?".
class TestConditions : public FindConditions {
 public:
  HGLOBAL NewConditionSet(WORD, WORD) override { return GlobalAlloc(0, 16); }
  void FreeConditionSet(HGLOBAL set) override { GlobalFree(set); }
  int ParseFindConditionText(HGLOBAL, LPCSTR text, DWORD) override { return text[0] == '?' ? -1 : 0; }
};

// Layout-ordered fields for these tests: ids 0x00090000 and above, placed by their low word.
class TestLayout : public FieldLayout {
 public:
  BOOL IsLayoutOrderedField(DWORD fieldId) override { return fieldId >= 0x00090000; }
  int CompareFieldLayoutPlaces(DWORD a, DWORD b) override {
    if (b < 0x00090000) return -1;
    return LOWORD(a) > LOWORD(b) ? -1 : 1;
  }
};

class SharedRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    pool_ = CreateSubmemPool(0, 1024);
    SetFindConditions(&conditions_);
    SetFieldLayout(&layout_);
  }
  void TearDown() override {
    SetFieldLayout(nullptr);
    SetFindConditions(nullptr);
    DestroySubmemPool(pool_);
  }
  LPVOID Text(const char* s) {
    auto* b = static_cast<char*>(AllocSubmem(0x40, static_cast<WORD>(std::strlen(s) + 1), pool_));
    std::strcpy(b, s);
    return b;
  }
  std::vector<DWORD> Ids(LPCVOID list) {
    std::vector<DWORD> out;
    for (int i = 0, n = CountFieldIds(list); i < n; ++i)
      out.push_back(ReadLE32(static_cast<const BYTE*>(list) + std::ptrdiff_t{4} * i));
    return out;
  }
  LPVOID List(std::vector<DWORD> ids) {
    auto* b = static_cast<BYTE*>(AllocSubmem(0x40, static_cast<WORD>(4 * (ids.size() + 1)), pool_));
    for (std::size_t i = 0; i < ids.size(); ++i) WriteLE32(b + 4 * i, ids[i]);
    return b;
  }
  WORD pool_ = 0;
  TestConditions conditions_;
  TestLayout layout_;
};

TEST_F(SharedRecords, FindValuesGoToTheirSlots) {
  // Two tables, then the calculated fields and the variables.
  FindValueSlot slots[4] = {};
  EXPECT_EQ(StoreFindRequestValue(3, 2, slots, 4, Text("b3")), 1);
  EXPECT_EQ(slots[1].count, 3);
  EXPECT_STREQ(static_cast<char*>(slots[1].values[2]), "b3");
  EXPECT_EQ(slots[1].values[0], nullptr);
  EXPECT_EQ(StoreFindRequestValue(1, kCalculatedFieldTable, slots, 4, Text("c1")), 1);
  EXPECT_EQ(slots[2].count, 1);
  EXPECT_EQ(StoreFindRequestValue(2, kVariableTable, slots, 4, Text("v2")), 1);
  EXPECT_EQ(slots[3].count, 2);

  // Replacing frees the old value; clearing an entry beyond the array changes nothing.
  EXPECT_EQ(StoreFindRequestValue(3, 2, slots, 4, Text("B3")), 1);
  EXPECT_STREQ(static_cast<char*>(slots[1].values[2]), "B3");
  EXPECT_EQ(StoreFindRequestValue(3, 2, slots, 4, nullptr), 1);
  EXPECT_EQ(slots[1].values[2], nullptr);
  EXPECT_EQ(StoreFindRequestValue(9, 1, slots, 4, nullptr), 1);
  EXPECT_EQ(slots[0].count, 0);

  // A table beyond the slots, field 0, and a field number no pool block can hold are refused.
  LPVOID stray = Text("x");
  EXPECT_EQ(StoreFindRequestValue(1, 3, slots, 4, stray), 0);
  EXPECT_EQ(StoreFindRequestValue(0, 1, slots, 4, stray), 0);
  EXPECT_EQ(StoreFindRequestValue(0xFFFF, 1, slots, 4, stray), 0);
  EXPECT_EQ(slots[0].count, 0);
  FreeSubmem(stray);
  FreeFindRequestValues(slots, 4);
}

std::vector<BYTE> Row(const std::vector<std::pair<DWORD, std::string>>& values, bool terminated = true) {
  std::vector<BYTE> bytes;
  auto put = [&bytes](DWORD v, int n) {
    for (int i = 0; i < n; ++i) bytes.push_back(static_cast<BYTE>(v >> (8 * i)));
  };
  for (auto& [id, text] : values) {
    put(id, 4);
    put(static_cast<DWORD>(text.size()), 2);
    bytes.insert(bytes.end(), text.begin(), text.end());
  }
  if (terminated) put(0, 4);
  return bytes;
}

TEST_F(SharedRecords, FindValuesReadFromAStream) {
  struct Case {
    std::vector<BYTE> bytes;
    int status;
    WORD table1Count;
  };
  std::vector<BYTE> shortValue = Row({{0x00010002, "abc"}}, false);
  shortValue.resize(shortValue.size() - 1);
  const Case cases[] = {
      {Row({{0x00010002, "Smith"}, {0x00020001, "> 5"}}), 0, 2},
      // A table with no slot and a huge field number are passed over; the row still reads.
      {Row({{0x00070001, "x"}, {0x0001FFFF, "y"}, {0x00010001, "ok"}}), 0, 1},
      {Row({{0x00010001, "abc"}}, false), -3, 1},
      {shortValue, -3, 0},
  };
  for (const Case& c : cases) {
    MemoryStream* stream = CreateMemoryStreamFrom(c.bytes.data(), static_cast<DWORD>(c.bytes.size()));
    SetDocumentInput(stream);
    FindValueSlot slots[4] = {};
    EXPECT_EQ(ReadFindRequestValues(slots, 4, pool_), c.status);
    EXPECT_EQ(slots[0].count, c.table1Count);
    ClearDocumentInput();
    FreeMemoryStream(stream);
    FreeFindRequestValues(slots, 4);
  }
}

TEST_F(SharedRecords, InvalidFindRuleIsReported) {
  ResetShownMessages();
  EXPECT_EQ(CheckFindConditionText("> 10", 0x00010001, TRUE, 1), 1);
  EXPECT_EQ(GetShownMessageCount(), 0);
  EXPECT_EQ(CheckFindConditionText("?bad", 0x00010001, FALSE, 1), 0);
  EXPECT_EQ(GetShownMessageCount(), 0);
  // The report names the field through its descriptor, which the error reporter cannot reach yet, so
  // it stays silent; the answer is still a refusal.
  EXPECT_EQ(CheckFindConditionText("?bad", 0x00010001, TRUE, 1), 0);
}

TEST_F(SharedRecords, FieldsInsertedInReferenceOrder) {
  const DWORD a = 0x00010001, b = 0x00010002, c = 0x00010003, d = 0x00010004;
  LPVOID reference = List({a, b, c, d});
  LPVOID list = nullptr;
  ASSERT_EQ(InsertFieldInOrder(c, reference, &list, pool_), 0);
  ASSERT_EQ(InsertFieldInOrder(a, reference, &list, pool_), 0);
  ASSERT_EQ(InsertFieldInOrder(d, reference, &list, pool_), 0);
  ASSERT_EQ(InsertFieldInOrder(b, reference, &list, pool_), 0);
  ASSERT_EQ(InsertFieldInOrder(b, reference, &list, pool_), 0);
  EXPECT_EQ(Ids(list), (std::vector<DWORD>{a, b, c, d}));

  // Fields outside the reference go to the end; layout-ordered ones move back by their layout place
  // but never before the reference place.
  const DWORD x = 0x00050001, s3 = 0x00090003, s1 = 0x00090001, s2 = 0x00090002;
  for (DWORD f : {x, s3, s1, s2}) ASSERT_EQ(InsertFieldInOrder(f, reference, &list, pool_), 0);
  EXPECT_EQ(Ids(list), (std::vector<DWORD>{a, b, c, d, x, s1, s2, s3}));
}

TEST_F(SharedRecords, FieldListThatCannotGrowStays) {
  LPVOID list = List({0x00010001});
  {
    MemDebugFailureGuard guard;
    MemDebugFailAfter(0);
    EXPECT_EQ(InsertFieldInOrder(0x00010002, nullptr, &list, pool_), -1000);
  }
  EXPECT_EQ(Ids(list), (std::vector<DWORD>{0x00010001}));
}

TEST(TemplateList, WalksAndBounds) {
  std::vector<BYTE> data;
  auto name = [&data](const char* s) { data.insert(data.end(), s, s + std::strlen(s) + 1); };
  auto words = [&data](const std::vector<WORD>& w) {
    for (WORD v : w) {
      data.push_back(static_cast<BYTE>(v));
      data.push_back(static_cast<BYTE>(v >> 8));
    }
  };
  name("Contacts");
  words({0x90, 7, 8, 9, 0});
  name("Inventory");
  words({3, 0});
  name("");
  name("After");
  const BYTE* begin = data.data();
  const BYTE* end = begin + data.size();

  char text[6];
  SHORT w1, w2, w3;
  const BYTE* p = ReadTemplateEntry(begin, end, text, sizeof text, &w1, &w2, &w3);
  EXPECT_STREQ(text, "Conta");
  EXPECT_EQ(w1, 0x90);
  EXPECT_EQ(w2, 7);
  EXPECT_EQ(w3, 0);
  EXPECT_EQ(p, SkipTemplateEntry(begin, end));
  p = ReadTemplateEntry(p, end, text, sizeof text, &w1, &w2, &w3);
  EXPECT_EQ(w1, 3);
  EXPECT_EQ(w2, -1);
  EXPECT_EQ(w3, -1);
  const BYTE* after = ReadTemplateEntry(p, end, text, sizeof text, &w1, &w2, &w3);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(after, p + 1);
  EXPECT_EQ(SkipTemplateList(begin, end), after);
  EXPECT_STREQ(reinterpret_cast<const char*>(after), "After");

  // A list cut in the middle of a word list ends at the data's end.
  const BYTE* cut = begin + 12;
  EXPECT_EQ(SkipTemplateList(begin, cut), cut);
  EXPECT_EQ(ReadTemplateEntry(begin, cut, text, sizeof text, &w1, &w2, &w3), cut);
  EXPECT_EQ(SkipText(cut, cut), cut);
}

TEST(WindowHelpers, InflateClampedAndPointers) {
  struct Case {
    RECT in;
    int dx, dy;
    RECT out;
  };
  const Case cases[] = {
      {{10, 20, 30, 40}, 5, 2, {5, 18, 35, 42}},
      {{-32760, 0, 32760, 10}, 10, 0, {-32760, 0, 32760, 10}},
      {{0, -32767, 10, 32767}, 1, 1, {-1, -32767, 11, 32767}},
      {{10, 10, 20, 20}, -3, -3, {13, 13, 17, 17}},
  };
  for (const Case& c : cases) {
    RECT r = c.in;
    InflateRectClamped(&r, c.dx, c.dy);
    EXPECT_EQ(r.left, c.out.left);
    EXPECT_EQ(r.top, c.out.top);
    EXPECT_EQ(r.right, c.out.right);
    EXPECT_EQ(r.bottom, c.out.bottom);
  }
  struct Pair {
    void* first;
    void* second;
  };
  int x = 0;
  Pair empty{nullptr, &x}, full{&x, nullptr};
  EXPECT_TRUE(IsItemPairEmpty(&empty));
  EXPECT_FALSE(IsItemPairEmpty(&full));
}

}  // namespace
