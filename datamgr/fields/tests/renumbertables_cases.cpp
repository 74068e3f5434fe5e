// The new numbers of open and closed tables: the last open table fills each closed slot, closed
// tables are dropped with their fields, and the field ids follow their table's new number.
#include "datamgr/fields/renumbertables.h"

#include "datamgr/fields/tests/fieldstest.h"

using namespace fieldtest;

namespace {

class RenumberTables : public FieldsTest {};

TEST_F(RenumberTables, OpenTablesTakeConsecutiveNumbers) {
  struct Case {
    const char* what;
    std::vector<bool> open;
    std::vector<WORD> numbers;
  } cases[] = {
      {"1 open, 2 closed, 3 open, 4 closed", {true, false, true, false}, {1, 0, 2, 0}},
      {"every table open", {true, true, true}, {1, 2, 3}},
      {"the last fills the first gap", {true, false, true, true}, {1, 0, 3, 2}},
      {"two gaps before two tables", {false, false, true, true}, {0, 0, 2, 1}},
      {"closed tables at the end", {true, true, false, false}, {1, 2, 0, 0}},
      {"every table closed", {false, false}, {0, 0}},
      {"one open table", {true}, {1}},
      {"a gap between closed tables", {false, true, false}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tables(std::vector<WORD>(c.open.size(), 2));
    WORD open = 0;
    for (size_t t = 0; t < c.open.size(); ++t) {
      if (!c.open[t]) doc_->tables[t].openTable = nullptr;
      open += c.open[t] ? 1 : 0;
    }
    EXPECT_EQ(RenumberOpenTables(doc_), open);
    for (size_t t = 0; t < c.open.size(); ++t) {
      const TableDescriptor& d = doc_->tables[t];
      EXPECT_EQ(d.tableId, c.numbers[t]) << "table " << t + 1;
      const DWORD second = c.numbers[t] ? MakeFieldId(c.numbers[t], 2) : 0;
      EXPECT_EQ(d.fields[1].linkedField, second) << "table " << t + 1;
    }
  }
}

TEST_F(RenumberTables, ANewNumberMapsEveryFieldOfTheTable) {
  Tables({3});
  EXPECT_EQ(SetNewTableNumber(doc_, 1, 5), 0);
  for (WORD n = 0; n < 3; ++n) EXPECT_EQ(doc_->tables[0].fields[n].linkedField, MakeFieldId(5, n + 1));
  EXPECT_EQ(SetNewTableNumber(doc_, 1, 0), 0);
  for (WORD n = 0; n < 3; ++n) EXPECT_EQ(doc_->tables[0].fields[n].linkedField, 0u);
  EXPECT_EQ(SetNewTableNumber(doc_, 2, 1), 1) << "no such table";
  EXPECT_EQ(SetNewTableNumber(nullptr, 1, 1), 1);
}

}  // namespace
