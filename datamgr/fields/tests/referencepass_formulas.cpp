// A formula's references through both passes: followed through the other data set, checked against
// the document's fields, and the answer that tells whether the formula still names a usable field.
#include "datamgr/fields/referencepass.h"

#include "datamgr/fields/tests/fieldstest.h"

using namespace fieldtest;

namespace {

class RemapFormulas : public FieldsTest {
 protected:
  void SetUp() override {
    FieldsTest::SetUp();
    Tables({4});
    // Fields 1 and 2 stay (and swap places), 3 and 4 go.
    Field(MakeFieldId(1, 1)).linkedField = MakeFieldId(1, 2);
    Field(MakeFieldId(1, 2)).linkedField = MakeFieldId(1, 1);
  }
};

struct PassCase {
  const char* what;
  WORD pass;
  std::vector<DWORD> ids;
  WORD result;
  std::vector<DWORD> after;
};

TEST_F(RemapFormulas, EachPassAnswersWhetherAFieldIsLeft) {
  const DWORD gone = MakeFieldId(1, 3);
  const DWORD missing = MakeFieldId(1, 9);
  const std::vector<PassCase> cases = {
      {"pass 1, only reference gone", kPassRemap, {gone}, 0, {kNoField}},
      {"pass 1, one gone one kept", kPassRemap, {gone, MakeFieldId(1, 1)}, 1, {kNoField, MakeFieldId(1, 2)}},
      {"pass 1, no reference", kPassRemap, {}, 1, {}},
      {"pass 1, both followed",
       kPassRemap,
       {MakeFieldId(1, 1), MakeFieldId(1, 2)},
       1,
       {MakeFieldId(1, 2), MakeFieldId(1, 1)}},
      {"pass 2, only reference missing", kPassPrune, {missing}, 0, {kNoField}},
      {"pass 2, missing and valid",
       kPassPrune,
       {missing, MakeFieldId(1, 2)},
       1,
       {kNoField, MakeFieldId(1, 2)}},
      {"pass 2, no reference", kPassPrune, {}, 1, {}},
      {"pass 2, invalid stays invalid", kPassPrune, {kNoField}, 0, {kNoField}},
  };
  for (const PassCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> code = SumCode(c.ids);
    ReferencePassScope scope(c.pass, c.pass == kPassRemap ? doc_ : nullptr);
    EXPECT_EQ(RemapFormulaReferences(code.data(), 1), c.result);
    EXPECT_EQ(ReferencedIds(code.data()), c.after);
  }
}

TEST_F(RemapFormulas, PassTwoSetsTypeAndLengthAndRefusesMemoWhenAsked) {
  FieldDescriptor& memo = Field(MakeFieldId(1, 4));
  memo.type = 4;
  memo.length = 10;
  memo.valueSize = 4;
  Field(MakeFieldId(1, 3)).type = 6;  // a picture is never usable in a formula
  ReferencePassScope scope(kPassPrune, nullptr);
  struct Case {
    DWORD id;
    WORD memoAllowed;
    WORD result;
    BYTE type;
    WORD length;
  };
  const Case cases[] = {
      // text(30), written over the stored number type: its value size, as the parse writes it
      {MakeFieldId(1, 2), 0, 1, 1, 31},
      {MakeFieldId(1, 4), 1, 1, 4, 4},
      {MakeFieldId(1, 4), 0, 0, 1, 1},
      {MakeFieldId(1, 3), 1, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.id << " memo allowed " << c.memoAllowed);
    std::vector<BYTE> code = SumCode({c.id});
    EXPECT_EQ(RemapFormulaReferences(code.data(), c.memoAllowed), c.result);
    EXPECT_EQ(code[2], c.type);
    EXPECT_EQ(code[7] | (code[8] << 8), c.length);
    EXPECT_EQ(GetReferencePass().memoRefused, FALSE) << "the caller's refusal comes back";
  }
}

TEST_F(RemapFormulas, PassTwoReappliesTheCaseRule) {
  static ServerConnection* const kServer = reinterpret_cast<ServerConnection*>(&doc_);
  doc_->tables[0].connection = kServer;
  ReferencePassScope scope(kPassPrune, nullptr);
  std::vector<BYTE> text = SumCode({MakeFieldId(1, 2)});
  std::vector<BYTE> number = SumCode({MakeFieldId(1, 1)});
  RemapFormulaReferences(text.data(), 1);
  RemapFormulaReferences(number.data(), 1);
  doc_->tables[0].connection = nullptr;
  EXPECT_EQ(text[0], 24) << "a server's text compares with case";
  EXPECT_EQ(number[0], kNoCaseHeader);
}

TEST_F(RemapFormulas, AScopeRestoresTheEarlierPass) {
  ReferencePassScope outer(kPassRemap, doc_);
  {
    ReferencePassScope inner(kPassPrune, nullptr);
    EXPECT_EQ(GetReferencePass().pass, kPassPrune);
    EXPECT_EQ(ResolveSourceField(MakeFieldId(1, 1)), MakeFieldId(1, 1)) << "no other data set";
  }
  EXPECT_EQ(GetReferencePass().pass, kPassRemap);
  EXPECT_EQ(ResolveSourceField(MakeFieldId(1, 1)), MakeFieldId(1, 2));
}

}  // namespace
