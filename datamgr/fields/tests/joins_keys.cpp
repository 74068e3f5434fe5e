// What the joins mean for records: the comparison of two records' join keys, whether a field takes
// part in a join (itself or through a calculated field), and which deletes cascade on the current
// view's join tree.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/docblocks.h"
#include "datamgr/documents/documentparts.h"
#include "datamgr/fields/joins.h"
#include "datamgr/fields/tests/fieldstest.h"

namespace {

inline constexpr BYTE kBlankFlag = 0x80;

class JoinKeys : public fieldtest::FieldsTest {
 protected:
  // Tables of three fields (number, text of 10, date), their value slots laid out one after another
  // behind the status byte.
  void ThreeFieldTables(WORD count) {
    Tables(std::vector<WORD>(count, 3));
    for (WORD t = 1; t <= count; ++t) {
      WORD offset = 1;
      for (WORD f = 1; f <= 3; ++f) {
        FieldDescriptor& d = Field(MakeFieldId(t, f));
        d.valueOffset = offset;
        offset = static_cast<WORD>(offset + d.valueSize + 1);
      }
    }
  }
  WORD Join(WORD a, WORD b, const std::vector<std::pair<DWORD, DWORD>>& pairs, WORD optionsA = 0,
            WORD optionsB = 0) {
    const WORD n = AddJoin(doc_);
    EXPECT_EQ(SetJoinSides(doc_, n, a, optionsA, b, optionsB), 0);
    for (const auto& [x, y] : pairs) EXPECT_EQ(AddJoinPair(doc_, n, x, y), 0);
    return n;
  }
  struct Values {
    double number;
    std::string text;
    bool numberBlank = false;
    BYTE date = 0;  // table 1's date field is in no pair
  };
  // A record slice of table 1.
  std::vector<BYTE> Slice(const Values& v) {
    std::vector<BYTE> slice(64, 0);
    const FieldDescriptor& number = Field(MakeFieldId(1, 1));
    const FieldDescriptor& text = Field(MakeFieldId(1, 2));
    slice[number.valueOffset] = v.numberBlank ? kBlankFlag : 0;
    std::memcpy(&slice[number.valueOffset + 1u], &v.number, sizeof v.number);
    std::memcpy(&slice[text.valueOffset + 1u], v.text.data(), v.text.size());
    slice[Field(MakeFieldId(1, 3)).valueOffset + 1u] = v.date;
    return slice;
  }
};

TEST_F(JoinKeys, RecordsCompareOnTheirJoinFieldsByUnsignedBytes) {
  ThreeFieldTables(2);
  CalculatedFields({{MakeFieldId(1, 3)}});
  // A calculated pair between the table pairs: it compares as blank on both records.
  Join(2, 1,
       {{MakeFieldId(2, 1), MakeFieldId(1, 1)},
        {MakeFieldId(2, 3), MakeFieldId(kCalcTableId, 1)},
        {MakeFieldId(2, 2), MakeFieldId(1, 2)}});
  struct Case {
    const char* what;
    Values first;
    Values second;
    int order;
  } cases[] = {
      {"same values", {2.0, "ABC"}, {2.0, "ABC"}, 0},
      {"a field outside the join differs", {2.0, "ABC", false, 1}, {2.0, "ABC", false, 9}, 0},
      {"second pair smaller", {2.0, "ABC"}, {2.0, "ABD"}, -1},
      {"second pair larger", {2.0, "ABD"}, {2.0, "ABC"}, 1},
      {"the first pair decides", {2.0, "ZZZ"}, {3.0, "AAA"}, -1},
      {"a blank above a value", {2.0, "ABC", true}, {2.0, "ABC"}, 1},
      {"a value below a blank", {2.0, "ABC"}, {2.0, "ABC", true}, -1},
      {"bytes above 127 above ASCII", {2.0, "\xE9"}, {2.0, "z"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CompareJoinKeys(doc_, 1, 2, Slice(c.first).data(), Slice(c.second).data()), c.order);
  }
  EXPECT_EQ(CompareJoinKeys(doc_, 1, 1, Slice({1.0, "A"}).data(), Slice({2.0, "B"}).data()), 0)
      << "no join: nothing to compare";
}

// A field takes part on a's side itself or through the formula of a calculated field paired there,
// and only while it carries the join-field mark.
TEST_F(JoinKeys, AFieldIsInAJoinOnItsOwnSideOrThroughAFormula) {
  ThreeFieldTables(3);
  CalculatedFields({{MakeFieldId(1, 3)}});
  Join(1, 2, {{MakeFieldId(1, 1), MakeFieldId(2, 1)}, {MakeFieldId(kCalcTableId, 1), MakeFieldId(2, 2)}});
  for (DWORD id : {MakeFieldId(1, 1), MakeFieldId(1, 2), MakeFieldId(2, 1)})
    Field(id).marks |= kMarkJoinField;
  struct Case {
    DWORD field;
    bool marked;
    WORD a;
    WORD b;
    int result;
  } cases[] = {
      {MakeFieldId(1, 1), true, 1, 2, 1},  {MakeFieldId(1, 1), false, 1, 2, 0},  // the mark missing
      {MakeFieldId(2, 1), true, 2, 1, 1},  // the join stored the other way round
      {MakeFieldId(1, 1), true, 2, 1, 0},  // not on a's side
      {MakeFieldId(1, 2), true, 1, 2, 0},  // marked, in no pair
      {MakeFieldId(1, 3), true, 1, 2, 1},  // through the calculated field
      {MakeFieldId(1, 3), false, 1, 2, 0}, {MakeFieldId(1, 1), true, 1, 3, 0},  // no such join
      {MakeFieldId(1, 9), true, 1, 2, 0},                                       // no such field
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.field << " " << c.marked << " " << c.a << "-" << c.b);
    if (FieldDescriptor* f = GetFieldDescriptor(doc_, c.field)) {
      if (c.marked)
        f->marks |= kMarkJoinField;
      else
        f->marks &= static_cast<WORD>(~kMarkJoinField);
    }
    EXPECT_EQ(IsFieldInJoin(doc_, c.field, c.a, c.b), c.result);
  }
}

class MainTableParts : public BasicDocumentParts {
 public:
  WORD CurrentMainTable() override { return main; }
  WORD main = 0;
};

// 1 - 2 - 3: the delete option of a table's side toward its parent decides, whichever table is the
// current view's main table.
TEST_F(JoinKeys, ADeleteCascadesWhereTheChildsSideAllowsIt) {
  ThreeFieldTables(3);
  Join(1, 2, {{MakeFieldId(1, 1), MakeFieldId(2, 1)}}, kJoinDelete | kJoinInsert, kJoinDelete);
  Join(3, 2, {{MakeFieldId(3, 2), MakeFieldId(2, 2)}}, kJoinInsert, kJoinInsert);
  ASSERT_EQ(BuildJoinPathMatrix(doc_), 1);
  MainTableParts parts;
  DocumentParts* previous = SetDocumentParts(&parts);
  struct Case {
    WORD main;
    WORD table;
    int result;
  } cases[] = {
      {1, 1, 1},  // the main table has no parent
      {1, 2, 1}, {1, 3, 0}, {3, 2, 0}, {3, 1, 1}, {2, 1, 1}, {2, 3, 0}, {0, 3, 1},  // no view
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "main " << c.main << ", table " << c.table);
    parts.main = c.main;
    EXPECT_EQ(AllowsCascadeDelete(c.table), c.result);
  }
  SetDocumentParts(previous);
}

}  // namespace
