// The data entry option check: from/to and one-of values that do not convert for the field, a
// formula that is not yes/no, and an option that asks for nothing.
#include "datamgr/fields/validationcheck.h"

#include <string>

#include "datamgr/documents/documents_ids.h"
#include "datamgr/fields/tests/fieldstest.h"

using namespace fieldtest;

namespace {

inline constexpr BYTE kOpEqual = 8;
// Each list text is zero-padded to this many bytes, so a case's texts may have at most 11
// characters: one of 12 would lose its NUL, and a longer one would make the padding length wrap.
inline constexpr WORD kEntrySize = 12;

class ValidationCheck : public FieldsTest {
 protected:
  // The option block: the head, the from/to list, the one-of list, then the formula record.
  void* Option(BYTE unique, const std::vector<std::string>& range, const std::vector<std::string>& values,
               const std::vector<BYTE>& code) {
    // The block opens with zeroed room for the head, so no part can lie at offset 0, which the
    // head uses for a missing part. The head itself goes in last, when the offsets are known.
    std::string block(sizeof(ValidationHead), '\0');
    ValidationHead head = {};
    head.unique = unique;
    auto addList = [&](const std::vector<std::string>& texts) -> WORD {
      if (texts.empty()) return 0;
      const auto at = static_cast<WORD>(block.size());
      const auto count = static_cast<WORD>(texts.size());
      // The list head is the count and the entry size, low byte first, and a zero kind byte. The
      // texts "1" and "10" give 2, 0, 12, 0, 0 and then 24 bytes of entries, 29 in all.
      block += std::string{static_cast<char>(count), 0, static_cast<char>(kEntrySize), 0, 0};
      for (const std::string& t : texts) block += t + std::string(kEntrySize - t.size(), '\0');
      return at;
    };
    head.rangeOffset = addList(range);
    head.listOffset = addList(values);
    if (!code.empty()) {
      head.formulaOffset = static_cast<WORD>(block.size());
      FormulaRecordHead f = {};
      f.codeLength = static_cast<WORD>(code.size());
      block.append(reinterpret_cast<const char*>(&f), kFormulaHeadSize);
      block.append(code.begin(), code.end());
    }
    std::memcpy(block.data(), &head, sizeof head);
    void* option = AllocSubmem(0, static_cast<WORD>(block.size()), doc_->pool);
    std::memcpy(option, block.data(), block.size());
    return option;
  }
};

TEST_F(ValidationCheck, EachPartOfTheOptionMustSuitTheField) {
  Tables({2});
  FieldDescriptor& number = Field(MakeFieldId(1, 1));
  std::vector<BYTE> comparison = SumCode({MakeFieldId(1, 1)});
  // The last byte comes off so that the code can go on with a second reference to the same field
  // and kOpEqual; a 0 then closes it.
  comparison.pop_back();
  PutReference(comparison, MakeFieldId(1, 1));
  comparison.push_back(kOpEqual);
  comparison.push_back(0);
  struct Case {
    const char* what;
    std::vector<std::string> range;
    std::vector<std::string> values;
    std::vector<BYTE> code;
    WORD answer;
  };
  const std::vector<Case> cases = {
      {"from/to numbers", {"1", "10"}, {}, {}, 0},
      {"a from/to end that is no number", {"x", "10"}, {}, {}, IDS_ERR_RANGE_NOT_VALID},
      {"one-of numbers", {}, {"3", "4.5"}, {}, 0},
      {"a one-of value that is no number", {}, {"3", "abc"}, {}, IDS_ERR_LIST_NOT_VALID},
      {"a yes/no formula", {}, {}, comparison, 0},
      {"a number formula", {}, {}, SumCode({MakeFieldId(1, 1)}), IDS_ERR_VALIDATION_NOT_BOOLEAN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    void* kept = Option(1, {"0", "1"}, {}, {});
    number.validation = kept;
    void* option = Option(1, c.range, c.values, c.code);
    EXPECT_EQ(CheckValidationOption(&number, option), c.answer);
    EXPECT_EQ(number.validation, c.answer ? kept : option);
    // A refused option still belongs to the test. An accepted one is the field's by now, and
    // freeing it here would leave number.validation dangling.
    if (c.answer) FreeSubmem(option);
  }
  // The last case was refused, so the field still holds that case's kept option; the check below
  // frees it and this block as well.
  void* nothing = Option(0, {}, {}, {});
  EXPECT_EQ(CheckValidationOption(&number, nothing), 0);
  EXPECT_EQ(number.validation, nullptr) << "an option that asks for nothing is dropped";
}

}  // namespace
