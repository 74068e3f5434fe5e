// The join-path test over a built join matrix: a tree 1-2, 1-3, 3-4, 4-5.
#include "datamgr/fields/joinpath.h"

#include "datamgr/documents/docblocks.h"
#include "datamgr/fields/tests/fieldstest.h"

using namespace fieldtest;

namespace {

class JoinPath : public FieldsTest {
 protected:
  void SetUp() override {
    FieldsTest::SetUp();
    Tables({1, 1, 1, 1, 1});
    for (auto [a, b] : {std::pair<WORD, WORD>{1, 2}, {1, 3}, {3, 4}, {4, 5}})
      ASSERT_NE(vlqtest::AddJoin(doc_, a, b, {{MakeFieldId(a, 1), MakeFieldId(b, 1)}}), nullptr);
    ASSERT_EQ(BuildJoinPathMatrix(doc_), 1);
  }
};

TEST_F(JoinPath, AnswersForTheTablesBetweenCAndTheRoot) {
  struct Case {
    WORD r, b, c;
    int on;
  };
  const Case cases[] = {
      {1, 4, 5, 1}, {1, 3, 5, 1}, {1, 1, 5, 1},  // every table toward the root, the root included
      {1, 5, 5, 0},                              // c itself never counts
      {1, 2, 5, 0},                              // a side branch
      {1, 1, 1, 0},                              // c = r
      {5, 3, 2, 1}, {5, 2, 3, 0},                // another root turns the path round
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsOnJoinPath(doc_, c.r, c.b, c.c), c.on) << c.r << " " << c.b << " " << c.c;
}

TEST_F(JoinPath, NoMatrixGivesZero) {
  WORD* matrix = doc_->joinMatrix;
  doc_->joinMatrix = nullptr;
  EXPECT_EQ(IsOnJoinPath(doc_, 1, 1, 5), 0);
  doc_->joinMatrix = matrix;
}

}  // namespace
