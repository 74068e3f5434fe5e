// Condition sets built from a stored find's typed texts, the texts as find mode stores them, and the
// check of a typed rule as the user sees it.
#include <string>
#include <vector>

#include "datamgr/documents/errorfields.h"
#include "datamgr/finds/conditionbuild.h"
#include "datamgr/finds/findconditioninstall.h"
#include "datamgr/finds/findparser_ids.h"
#include "datamgr/finds/findrequests.h"
#include "datamgr/finds/storedfindlist.h"
#include "findparser_testing.h"
#include "utils/findconditions.h"
#include "utils/findrequest.h"
#include "utils/resource_ids.h"

namespace parsertest {
namespace {

// Typed texts of one request: (table id, field number, text).
struct Typed {
  WORD table;
  // Counted from 1, so the text lands in slot field - 1 of its table's column.
  WORD field;
  const char* text;
};

// Each test lays typed texts out in a find with MakeFind, runs the code under test on it and reads
// the result back through Layout, Cell, FieldList or TextOf. One find exists at a time: FreeFind
// has to come before the next MakeFind, which overwrites find_.
class ConditionBuild : public ParserDocument {
 protected:
  void SetUp() override {
    ParserDocument::SetUp();
    // Setting null first hands back the conditions in force before the test, so TearDown can put
    // them back after InstallFindConditions has replaced them.
    previousConditions_ = SetFindConditions(nullptr);
    InstallFindConditions();
    InstallErrorFieldLookup();
  }
  void TearDown() override {
    // The find and its texts come from the document's pool, so they go before the base class takes
    // the document down.
    if (find_) FreeFind();
    SetFindConditions(previousConditions_);
    ParserDocument::TearDown();
  }

  // One column for each table of the document, then one for calculated fields and one for the
  // summary keys. A document with two tables has four columns.
  WORD Columns() const { return static_cast<WORD>(doc_->tableCount + 2); }

  // Tables count from 1 and columns from 0. With two tables, table 2 is column 1, the calculated
  // fields are column 2 and the summary keys column 3.
  static WORD Column(WORD table, WORD tableCount) {
    if (table == kCalcTableId) return tableCount;
    if (table == kSummaryKeyTable) return static_cast<WORD>(tableCount + 1);
    return static_cast<WORD>(table - 1);
  }

  LPSTR PoolText(const char* text) {
    auto* copy = static_cast<LPSTR>(AllocSubmem(0, static_cast<WORD>(std::strlen(text) + 1), doc_->pool));
    std::strcpy(copy, text);
    return copy;
  }

  // The document's one stored find, in find mode for the view, with the requests' texts.
  StoredFind* MakeFind(const std::vector<std::vector<Typed>>& requests) {
    // Zeroed memory matters here: conditions, keyBlock and the columns must start out null,
    // because the tests compare against that and the loop below tells a new column from one to
    // grow by its null texts.
    find_ = static_cast<StoredFind*>(AllocSubmem(GMEM_ZEROINIT, sizeof(StoredFind), doc_->pool));
    const WORD columns = Columns();
    const auto count = static_cast<WORD>(requests.size());
    auto* rows = static_cast<FindRequestColumn*>(AllocSubmem(
        GMEM_ZEROINIT, static_cast<WORD>(sizeof(FindRequestColumn) * columns * count), doc_->pool));
    for (WORD r = 0; r < count; ++r) {
      for (const Typed& t : requests[r]) {
        // The requests lie one after another, each a full row of columns. With two tables, table 2
        // of the second request is entry 1 * 4 + 1 = 5.
        FindRequestColumn& column = rows[std::size_t{r} * columns + Column(t.table, doc_->tableCount)];
        // A column grows just far enough for its highest field, and the zeroed slots in between
        // mean that nothing was typed there. A text for field 2 alone gives count 2 with texts[0]
        // null.
        if (column.count < t.field) {
          const auto size = static_cast<WORD>(sizeof(LPSTR) * t.field);
          column.texts = static_cast<LPSTR*>(column.texts ? ReallocSubmem(column.texts, size, GMEM_ZEROINIT)
                                                          : AllocSubmem(GMEM_ZEROINIT, size, doc_->pool));
          column.count = t.field;
        }
        column.texts[t.field - 1] = PoolText(t.text);
      }
    }
    find_->requestTexts = rows;
    find_->requestCount = count;
    find_->useCount = 1;
    doc_->finds = find_;
    doc_->findCount = 1;
    // Finds are numbered from 1; FreeFind sets 0 for none. The number and the mode word together
    // put the view into find mode on this find.
    state_.findNumber = 1;
    state_.modeWord = kViewModeFind;
    return find_;
  }

  // What the find owns is released first, then the block of the find itself. Clearing find_ keeps
  // TearDown from freeing it a second time.
  void FreeFind() {
    FreeStoredFind(find_);
    FreeSubmem(find_);
    find_ = nullptr;
    doc_->finds = nullptr;
    doc_->findCount = 0;
    state_.findNumber = 0;
    state_.modeWord = 0;
  }

  // A composite record standing for request n (from 1) of the view's main table.
  std::vector<BYTE> RequestRecord(DWORD request) {
    std::vector<BYTE> record = Record(1, records_testing::Slice(0));
    // The request number goes in as a long behind the record's first byte, which is how the find
    // mode calls tell one request from another.
    records_testing::PutLong(record.data() + 1, request);
    return record;
  }

  std::string TextOf(const std::vector<BYTE>& record, DWORD fieldId) {
    char text[64];
    GetFindRequestText(record.data(), FieldNumber(fieldId), FieldTable(fieldId), text, sizeof text);
    return text;
  }

  // The list is a run of 4-byte field ids ended by a zero id. Ids are copied out bytewise because
  // the list is a plain byte pointer, and a null list gives an empty vector.
  static std::vector<DWORD> FieldList(const BYTE* list) {
    std::vector<DWORD> ids;
    for (; list; list += 4) {
      DWORD id = 0;
      std::memcpy(&id, list, 4);
      if (id == 0) break;
      ids.push_back(id);
    }
    return ids;
  }

  // Each condition as "table.field type/link/case first second".
  static std::vector<std::string> Layout(HGLOBAL set) {
    // Table and field come from the condition itself, the rest from DescribeCondition. The field
    // index counts from 0, so "2.0" is field 1 of table 2.
    std::vector<std::string> out;
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(set));
    for (WORD i = 0; i < ConditionCount(bytes); ++i) {
      const FindCondition* c = ConditionAt(bytes, i);
      out.push_back(std::to_string(c->tableId) + "." + std::to_string(c->fieldIndex) + " " +
                    DescribeCondition(bytes, i));
    }
    GlobalUnlock(set);
    return out;
  }

  // Gives the index of the condition at which a request's conditions on a table begin, or -1 if
  // the request has none there. The entry is a pointer into the locked set, so it is turned into
  // an index before unlocking.
  static SHORT Cell(HGLOBAL set, WORD request, WORD table) {
    auto* bytes = static_cast<BYTE*>(GlobalLock(set));
    const FindCondition* entry = GetConditionEntry(bytes, request, table);
    const SHORT index = entry ? static_cast<SHORT>(entry - ConditionAt(bytes, 0)) : SHORT{-1};
    GlobalUnlock(set);
    return index;
  }

  StoredFind* find_ = nullptr;
  FindConditions* previousConditions_ = nullptr;
};

// Conditions are grouped by table first and by request within a table. "a,b" becomes two
// conditions, and the blank text for kPaid becomes none.
TEST_F(ConditionBuild, TwoTablesAndTwoRequestsAreLaidOutTableByTable) {
  StoredFind* find = MakeFind({
      {{1, kName, "a,b"}, {1, kAmount, "5"}, {2, 1, "x"}, {1, kPaid, "   "}},
      {{1, kAmount, ">3"}, {kCalcTableId, 1, "7"}},
  });
  ASSERT_EQ(BuildConditionSet(find, 0), 1);
  ASSERT_NE(find->conditions, nullptr);
  const std::vector<std::string> expected = {
      "1.0 3/1/0 T'a' -", "1.0 3/2/0 T'b' -",   "1.1 7/128/0 N5 -",
      "1.1 2/129/0 N3 -", "2.0 3/129/0 T'x' -", "32767.0 7/129/0 N7 -",
  };
  EXPECT_EQ(Layout(find->conditions), expected);
  EXPECT_EQ(Cell(find->conditions, 0, 1), 0);
  // The first request takes indexes 0 to 2 on table 1 (two for the name, one for the amount), so
  // the second request's amount starts at 3.
  EXPECT_EQ(Cell(find->conditions, 1, 1), 3);
  EXPECT_EQ(Cell(find->conditions, 0, 2), 4);
  EXPECT_EQ(Cell(find->conditions, 1, 2), -1);
  EXPECT_EQ(Cell(find->conditions, 0, kCalcTableId), -1);
  EXPECT_EQ(Cell(find->conditions, 1, kCalcTableId), 5);
  auto* bytes = static_cast<BYTE*>(GlobalLock(find->conditions));
  EXPECT_EQ(GetFindTableId(bytes, 0), 1);
  EXPECT_EQ(GetFindTableId(bytes, 1), 2);
  EXPECT_EQ(GetFindTableId(bytes, 2), kCalcTableId);
  // Three tables have rows, so asking for a fourth answers that there is none.
  EXPECT_EQ(GetFindTableId(bytes, 3), kNoConditionTable);
  GlobalUnlock(find->conditions);
  // A field is listed once however many requests use it: kAmount appears in both requests but a
  // single time here. kPaid, left blank, is missing.
  EXPECT_EQ(FieldList(find->keyBlock), (std::vector<DWORD>{Item(kName), Item(kAmount), MakeFieldId(2, 1),
                                                           MakeFieldId(kCalcTableId, 1)}));

  // Built again, the find takes the new set and list in place of the old ones.
  ASSERT_EQ(BuildConditionSet(find, 1), 1);
  // Building for table 1 alone leaves out the conditions on table 2 and on the calculated field,
  // and their fields drop out of the list too.
  EXPECT_EQ(Layout(find->conditions), (std::vector<std::string>{"1.0 3/1/0 T'a' -", "1.0 3/2/0 T'b' -",
                                                                "1.1 7/128/0 N5 -", "1.1 2/129/0 N3 -"}));
  EXPECT_EQ(FieldList(find->keyBlock), (std::vector<DWORD>{Item(kName), Item(kAmount)}));
}

TEST_F(ConditionBuild, AFailedBuildLeavesTheFindAsItWas) {
  struct Case {
    std::vector<std::vector<Typed>> requests;
    WORD table;
    int built;
  };
  const Case cases[] = {
      {{{{1, kAmount, "abc"}}}, 0, 0},                          // not a number
      {{{{1, kName, "'x'y"}}}, 0, 0},                           // text behind a condition
      {{{{1, kName, "   "}, {2, 2, ""}}}, 0, 0},                // no condition at all
      {{{{1, kName, "a"}}, {{2, 1, "b"}}}, 1, 0},               // a request without a text for table 1
      {{{{1, kName, "a"}}, {{1, kAmount, "2"}}}, 1, 1},         // every request has one
      {{{{1, kName, "a"}}, {{2, 1, "b"}}}, kPseudoTableId, 0},  // no such column
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.requests.size());
    StoredFind* find = MakeFind(c.requests);
    HGLOBAL old = NewConditionSet(1, Columns());
    // An existing set is planted so that a failed build can be recognised by the handle staying
    // the same. The key list starts null and must stay null.
    find->conditions = old;
    EXPECT_EQ(BuildConditionSet(find, c.table), c.built);
    if (!c.built) {
      EXPECT_EQ(find->conditions, old);
      EXPECT_EQ(find->keyBlock, nullptr);
    }
    // A refused text is not reported by the build itself, not even "abc" in a number field;
    // CheckFindConditionText is what tells the user.
    EXPECT_EQ(GetShownMessageCount(), 0);
    FreeFind();
  }
}

TEST_F(ConditionBuild, MoreThanFiveTablesAreRefusedWithAMessage) {
  Release();
  // The fixture's document is replaced by one with five tables, which together with the calculated
  // fields makes six tables a find can name.
  MakeParserDocument(5);
  std::vector<Typed> five = {{1, kName, "a"}, {2, 1, "b"}, {3, 1, "c"}, {4, 1, "d"}, {kCalcTableId, 1, "1"}};
  ASSERT_EQ(BuildConditionSet(MakeFind({five}), 0), 1);
  FreeFind();
  // The sixth table may come from another request: the set holds rows for five.
  StoredFind* find = MakeFind({five, {{5, 2, "9"}}});
  // The answer to the message is set before the call that shows it.
  ShowMessageAnswer(kAnswerOk);
  EXPECT_EQ(BuildConditionSet(find, 0), 0);
  EXPECT_EQ(find->conditions, nullptr);
  EXPECT_EQ(GetShownMessageIds(), (std::vector<UINT>{IDS_FIND_TOO_MANY_TABLES}));
  // Only one table compiled fits.
  EXPECT_EQ(BuildConditionSet(find, 5), 0) << "the first request has no text for table 5";
  EXPECT_EQ(BuildConditionSet(find, 1), 0) << "nor the second for table 1";
  // Still the one message from the build over all tables: failing for want of a text is silent.
  EXPECT_EQ(GetShownMessageCount(), 1);
}

// An invalid rule is shown naming its field; a valid one answers 1 without a message.
TEST_F(ConditionBuild, CheckingATypedRuleReportsTheField) {
  struct Case {
    DWORD field;
    const char* text;
    int answer;
  };
  const Case cases[] = {
      {Item(kDue), "13/45/2020", 0}, {Item(kAmount), "12 apples", 0}, {Item(kName), "'a'b", 0},
      {Item(kAmount), "> 10", 1},    {Item(kDue), "1/2/2020..", 1},   {Item(kName), "iffy", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Message counts and ids add up across calls, so each case starts from none.
    ResetShownMessages();
    ShowMessageAnswer(kAnswerOk);
    EXPECT_EQ(CheckFindConditionText(c.text, c.field, TRUE, doc_->tableCount), c.answer);
    if (c.answer) {
      EXPECT_EQ(GetShownMessageCount(), 0);
      continue;
    }
    ASSERT_EQ(GetShownMessageCount(), 1);
    EXPECT_EQ(GetShownMessageId(0), static_cast<UINT>(IDS_INVALID_FIND_RULE));
    const std::string name = GetFieldDescriptor(doc_, c.field)->name;
    EXPECT_EQ(std::string(GetShownMessageText(0)), "The find rule in " + name + " is not valid.");
  }
  ResetShownMessages();
  // With FALSE the rule is judged the same way, but the refusal stays silent.
  EXPECT_EQ(CheckFindConditionText("abc", Item(kAmount), FALSE, doc_->tableCount), 0);
  EXPECT_EQ(GetShownMessageCount(), 0);
}

TEST_F(ConditionBuild, FindModeStoresTheTypedTexts) {
  // The first request starts with a text to be overwritten, the second with no columns filled, so
  // storing has to make room there.
  MakeFind({{{1, kName, "old"}}, {}});
  const std::vector<BYTE> first = RequestRecord(1);
  const std::vector<BYTE> second = RequestRecord(2);
  EXPECT_EQ(StoreFindRequestText(const_cast<BYTE*>(first.data()), Item(kName), "Sm*th"), 1);
  EXPECT_EQ(StoreFindRequestText(const_cast<BYTE*>(second.data()), Item(kAt), "10:30"), 1);
  // A blank text passes the check and is kept exactly as typed; it is pruning that removes it
  // later.
  EXPECT_EQ(StoreFindRequestText(const_cast<BYTE*>(second.data()), MakeFieldId(2, 2), "  "), 1);
  EXPECT_EQ(TextOf(first, Item(kName)), "Sm*th");
  EXPECT_EQ(TextOf(second, Item(kAt)), "10:30");
  EXPECT_EQ(TextOf(second, MakeFieldId(2, 2)), "  ");
  EXPECT_EQ(GetShownMessageCount(), 0);

  // A rule that is not valid is refused and told; the text before stays.
  ShowMessageAnswer(kAnswerOk);
  EXPECT_EQ(StoreFindRequestText(const_cast<BYTE*>(second.data()), Item(kAt), "lunch"), 0);
  EXPECT_EQ(GetShownMessageIds(), (std::vector<UINT>{IDS_INVALID_FIND_RULE}));
  EXPECT_EQ(TextOf(second, Item(kAt)), "10:30");
  // An empty text is valid for a time field too and clears what was stored.
  EXPECT_EQ(StoreFindRequestText(const_cast<BYTE*>(second.data()), Item(kAt), ""), 1);
  EXPECT_EQ(TextOf(second, Item(kAt)), "");
  // Outside find mode nothing is stored here.
  state_.modeWord = 0;
  EXPECT_EQ(StoreFindRequestText(const_cast<BYTE*>(first.data()), Item(kName), "x"), 0);
  state_.modeWord = kViewModeFind;
  EXPECT_EQ(TextOf(first, Item(kName)), "Sm*th");

  // Pruning drops the blank texts and keeps the find while a rule is left.
  EXPECT_EQ(PruneStoredFind(TRUE), 1);
  // The rows are read from the find again after pruning, at the second request's column for table
  // 2.
  const auto* rows = static_cast<const FindRequestColumn*>(find_->requestTexts);
  const FindRequestColumn& table2 = rows[std::size_t{1} * Columns() + 1];
  // Pruning may shorten the column or just null the slot, and either will do. The count is tested
  // first so that texts[1] is not read past the end.
  EXPECT_TRUE(table2.count < 2 || table2.texts[1] == nullptr);
  EXPECT_EQ(TextOf(first, Item(kName)), "Sm*th");
}

TEST_F(ConditionBuild, PruningChecksTheRulesAndFreesAnEmptyFind) {
  MakeFind({{{1, kAmount, "many"}, {1, kName, " "}}});
  ShowMessageAnswer(kAnswerOk);
  EXPECT_EQ(PruneStoredFind(TRUE), 0) << "a rule that is not valid";
  EXPECT_EQ(GetShownMessageIds(), (std::vector<UINT>{IDS_INVALID_FIND_RULE}));
  EXPECT_EQ(state_.findNumber, 1);
  // The blank name is no rule, but "many" still counts as one when rules are not checked, so the
  // find is kept.
  EXPECT_EQ(PruneStoredFind(FALSE), 1) << "unchecked, the text stays";
  FreeFind();

  // Both requests hold blanks alone, so no rule is left and pruning gives up the find, taking the
  // view's find number back to 0.
  MakeFind({{{1, kName, "   "}}, {{2, 1, ""}}});
  EXPECT_EQ(PruneStoredFind(TRUE), 0);
  EXPECT_EQ(state_.findNumber, 0);
  EXPECT_EQ(find_->useCount, 0);
  EXPECT_EQ(find_->requestTexts, nullptr) << "freed with the find";
  // Pruning has already released the find's contents, so FreeFind, which would release them again,
  // is bypassed. The block itself is still ours to free, and a null find_ makes TearDown skip it.
  doc_->finds = nullptr;
  doc_->findCount = 0;
  FreeSubmem(find_);
  find_ = nullptr;
}

}  // namespace
}  // namespace parsertest
