// A data-entry option checked against the field it is to serve, kind by kind and type by type: the
// message of each refusal, the field holding the option only once it is accepted.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/documentdata.h"
#include "datamgr/fields/autoentry.h"
#include "datamgr/fields/tests/formulastest.h"
#include "kernel.h"
#include "utils/submem.h"

namespace {

// Field type codes as FieldDescriptor::type holds them; a formula's resultType uses the same
// codes.
constexpr WORD kNumber = 0;
constexpr WORD kText = 1;
constexpr WORD kDate = 2;
constexpr WORD kTime = 3;

// The document serves here only as the owner of the pool that the options are allocated from; the
// fields under test are local variables in no table.
class AutoEntryOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(formulatest::StartFormulaLibrary(), nullptr);
    doc_ = NewDocumentData("/tmp/AUTOENTRY.VLQ", 0);
    ASSERT_NE(doc_, nullptr);
  }
  void TearDown() override { FreeDocumentData(doc_, TRUE); }
  // An option of the kind whose data are the bytes given.
  DefaultValueHead* Option(WORD kind, const std::vector<BYTE>& data) {
    // One byte more than the data is asked for. With the zeroed block it ends a text option with a
    // null, which the length does not count.
    auto* o = static_cast<DefaultValueHead*>(AllocSubmem(
        GMEM_ZEROINIT, static_cast<WORD>(sizeof(DefaultValueHead) + data.size() + 1), doc_->pool));
    o->kind = kind;
    o->length = static_cast<WORD>(data.size());
    // An empty vector may give a null data pointer, which memcpy must not be handed even for zero
    // bytes.
    if (!data.empty()) std::memcpy(o + 1, data.data(), data.size());
    return o;
  }
  // The number goes in as its raw bytes in memory order, the way kind 2 carries its value.
  static std::vector<BYTE> Long(LONG value) {
    std::vector<BYTE> b(sizeof value);
    std::memcpy(b.data(), &value, sizeof value);
    return b;
  }
  static std::vector<BYTE> Text(const std::string& text) {
    return std::vector<BYTE>(text.begin(), text.end());
  }
  // A formula option is a record head followed by its code. One zero byte of code is enough here,
  // because the cases turn on the result type.
  static std::vector<BYTE> FormulaOf(WORD resultType) {
    FormulaRecordHead head{};
    head.resultType = resultType;
    head.codeLength = 1;
    std::vector<BYTE> b(sizeof head + 1, 0);
    std::memcpy(b.data(), &head, sizeof head);
    return b;
  }

  DocumentData* doc_ = nullptr;
};

TEST_F(AutoEntryOptions, EachKindSuitsItsFieldTypes) {
  struct Case {
    WORD kind;
    std::vector<BYTE> data;
    WORD type, length, decimals;
    WORD expected;
  };
  // For kind 2 the digits must fit the field's length: 999 fits a text of 3 and 1000 does not,
  // while a number field of length 0 sets no limit. Kinds 3 and 7 are refused with 55617 and kinds
  // 4 and 8 with 55618 on an unsuitable type. A formula may give a number to a text field, but not
  // a date to a number field.
  const Case cases[] = {
      {1, {}, kDate, 8, 0, 0},
      {2, Long(12345), kDate, 8, 0, 55616},
      {2, Long(12345), kText, 5, 0, 0},
      {2, Long(12345), kText, 4, 0, 55623},
      {2, Long(12345), kNumber, 10, 0, 0},
      {2, Long(12345), kNumber, 4, 0, 55623},
      {2, Long(12345), kNumber, 0, 0, 0},
      {2, Long(1000), kText, 3, 0, 55623},
      {2, Long(999), kText, 3, 0, 0},
      {2, Long(0), kNumber, 1, 0, 0},
      {3, {}, kDate, 8, 0, 0},
      {3, {}, kText, 10, 0, 0},
      {3, {}, kNumber, 10, 0, 55617},
      {7, {}, kTime, 4, 0, 55617},
      {4, {}, kTime, 4, 0, 0},
      {4, {}, kDate, 8, 0, 55618},
      {8, {}, kNumber, 10, 0, 55618},
      {5, Text("12"), kNumber, 10, 0, 0},
      {5, Text("abc"), kNumber, 10, 0, 55620},
      {5, Text("no date"), kDate, 8, 0, 55621},
      {5, Text("no time"), kTime, 4, 0, 55622},
      {5, Text("too long"), kText, 3, 0, 55619},
      {6, FormulaOf(kDate), kDate, 8, 0, 0},
      {6, FormulaOf(kDate), kNumber, 10, 2, 33057},
      {9, FormulaOf(kNumber), kText, 10, 0, 0},
      {9, FormulaOf(kText), kTime, 4, 0, 33057},
      {10, {}, kText, 10, 0, 32769},
      {0, {}, kText, 10, 0, 32769},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " on type " + std::to_string(c.type) + " of " +
                 std::to_string(c.length));
    FieldDescriptor field{};
    field.type = c.type;
    field.length = c.length;
    field.decimals = c.decimals;
    // The field starts with an option of its own, so a refusal that cleared or replaced it would
    // show.
    DefaultValueHead* earlier = Option(1, {});
    field.defaultValue = earlier;
    DefaultValueHead* option = Option(c.kind, c.data);
    EXPECT_EQ(ValidateAutoEnterOption(option, &field), c.expected);
    // The value size is worked out from type and length even when the option is refused.
    EXPECT_EQ(field.valueSize, FieldValueSize(c.type, c.length));
    if (c.expected == 0) {
      EXPECT_EQ(field.defaultValue, option) << "the field holds the accepted option";
    } else {
      EXPECT_EQ(field.defaultValue, earlier) << "a refused option leaves the field as it was";
      // A refused option still belongs to the caller. An accepted one belongs to the field, and is
      // freed below through the field.
      FreeSubmemChecked(option);
    }
    FreeSubmemChecked(field.defaultValue);
  }
}

// A null option is a request to remove the default, not an error, and returns 0 like any accepted
// option.
TEST_F(AutoEntryOptions, NoOptionRemovesTheFieldsOwn) {
  FieldDescriptor field{};
  field.type = kText;
  field.length = 10;
  field.defaultValue = Option(3, {});
  EXPECT_EQ(ValidateAutoEnterOption(nullptr, &field), 0);
  EXPECT_EQ(field.defaultValue, nullptr);
  DefaultValueHead* same = Option(3, {});
  field.defaultValue = same;
  // Passing the field's own option back must not release it as the replaced one, or the field
  // would be left pointing at freed memory.
  EXPECT_EQ(ValidateAutoEnterOption(same, &field), 0);
  EXPECT_EQ(field.defaultValue, same) << "the same block is kept, not freed";
  FreeSubmemChecked(same);
}

}  // namespace
