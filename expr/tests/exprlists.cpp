// Expression lists: the block layout, adding and removing entries (a failed add leaves the list
// usable), list comparison, field queries over the entries, case headers, extraction for a table
// and the sort field of a plain field entry.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "expr/tests/codebytes.h"
#include "expr/tests/formulahost.h"

namespace {

using namespace codebytes;
using formulahost::Compile;

constexpr WORD kHeader = offsetof(ExprList, entries);

class ExprLists : public formulahost::Formulas {
 protected:
  // Frees the lists the test recorded and empties the host procedures, so that those set by
  // Extraction do not carry over to another test.
  void TearDown() override {
    for (ExprList* l : lists_) EXPRDELS(l);
    ExprSettings* s = settings_;
    s->hostProcs = ExprHostProcs{};
  }
  // Builds a list as a host would: compile each formula, ask EXPRTYPE for its value type and size,
  // then add it with both. The second item of a pair is 1 for ascending and 0 for descending.
  ExprList* Make(std::initializer_list<std::pair<const char*, WORD>> formulas) {
    ExprList* list = nullptr;
    EXPECT_EQ(EXPRCREATES(&list), 0);
    for (auto [text, ascending] : formulas) {
      std::vector<BYTE> code;
      EXPECT_EQ(Compile(text, code), 0) << text;
      WORD type = 0;
      WORD size = 0;
      EXPECT_EQ(EXPRTYPE(code.data(), &type, &size), 0);
      EXPECT_EQ(EXPRADDS(code.data(), static_cast<WORD>(code.size()), type, size, ascending, &list), 0);
    }
    // Recorded after the last add, because EXPRADDS takes the address of the pointer and may
    // change it.
    lists_.push_back(list);
    return list;
  }
  // TearDown deletes each pointer held here, so a list must be recorded once and under its current
  // address.
  std::vector<ExprList*> lists_;
};

TEST_F(ExprLists, Layout) {
  ExprList* empty = Make({});
  EXPECT_EQ(empty->size, kHeader);
  EXPECT_EQ(empty->count, 0);
  EXPECT_EQ(EXPRSIZES(empty), 0);
  EXPECT_EQ(empty->handle, GlobalHandle(empty));
  ExprList* list = Make({{"Price", 1}, {"Name", 0}});
  ASSERT_EQ(list->count, 2);
  const ExprListEntry& a = list->entries[0];
  const ExprListEntry& b = list->entries[1];
  // The codes start right after the entry table and follow each other without gaps, in entry
  // order; the list's size is where the last one ends.
  EXPECT_EQ(a.codeOffset, kHeader + 2 * sizeof(ExprListEntry));
  EXPECT_EQ(b.codeOffset, a.codeOffset + a.codeLength);
  EXPECT_EQ(list->size, b.codeOffset + b.codeLength);
  EXPECT_EQ(a.valueType, EXPR_NUMBER);
  EXPECT_EQ(a.keyLength, 8);
  EXPECT_EQ(b.valueType, EXPR_TEXT);
  // Each part of the key takes its key length plus one byte: 8 + 1 for Price, then the same for
  // Name.
  EXPECT_EQ(EXPRSIZES(list), 9 + b.keyLength + 1);
  std::vector<BYTE> price;
  ASSERT_EQ(Compile("Price", price), 0);
  EXPECT_EQ(std::memcmp(reinterpret_cast<BYTE*>(list) + a.codeOffset, price.data(), price.size()), 0);
}

TEST_F(ExprLists, FailedAddLeavesTheListUsable) {
  ExprList* list = Make({{"Price", 1}});
  // 65520 bytes of code leave only 15 below the largest WORD, too few for the header, the entries
  // and the code already there.
  std::vector<BYTE> big(0xFFF0, 0);
  EXPECT_EQ(EXPRADDS(big.data(), static_cast<WORD>(big.size()), EXPR_NUMBER, 8, 1, &list), EXPR_ERR_MEMORY);
  // The failed call may also have changed the pointer, and TearDown must free the current one.
  lists_.back() = list;
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count, 1);
  EXPECT_EQ(EXPRSIZES(list), 9);
  DWORD id = 0;
  WORD ascending = 0;
  EXPECT_EQ(GETSORTFIELD(list, &id, &ascending, 0xFFFF), 0);
  EXPECT_EQ(id, 1u);
}

TEST_F(ExprLists, Comparison) {
  ExprList* a = Make({{"Price", 1}, {"Name", 1}});
  ExprList* b = Make({{"Price", 1}, {"Name", 1}});
  ExprList* c = Make({{"Price", 1}, {"Name", 0}});
  ExprList* d = Make({{"Price", 1}, {"Qty", 1}});
  EXPECT_EQ(EXPRCMPS(a, a), 0);
  EXPECT_EQ(EXPRCMPS(a, b), 0);
  EXPECT_EQ(EXPRCMPS(a, c), -1);
  EXPECT_EQ(EXPRCMPS(a, d), -1);
}

TEST_F(ExprLists, DeletingAPart) {
  ExprList* list = Make({{"Name", 1}, {"Price", 0}});
  const WORD before = EXPRSIZES(list);
  // A part is one byte wider than its key length, so this is where the second part starts in the
  // key.
  const WORD first = list->entries[0].keyLength + 1;
  BYTE* key = nullptr;
  ASSERT_EQ(EXPREVALS(list, formulahost::Values, 0, &key), 0);
  // Copied before the deletion. The remaining entry must later give the same bytes, which shows
  // that its code and offset still belong together.
  std::vector<BYTE> second(key + first, key + before);
  EXPECT_EQ(EXPRDELPARTS(list, 0), 0);
  EXPECT_EQ(list->count, 1);
  EXPECT_EQ(EXPRSIZES(list), before - first);
  ASSERT_EQ(EXPREVALS(list, formulahost::Values, 0, &key), 0);
  EXPECT_EQ(std::vector<BYTE>(key, key + EXPRSIZES(list)), second);
  // An index past the end is no error and removes nothing.
  EXPECT_EQ(EXPRDELPARTS(list, 5), 0);
  EXPECT_EQ(list->count, 1);
}

TEST_F(ExprLists, SortField) {
  ExprList* plain = Make({{"Price", 0}});
  ExprList* computed = Make({{"Price * 2", 1}});
  ExprList* two = Make({{"Price", 1}, {"Qty", 1}});
  DWORD id = 0;
  WORD ascending = 9;
  // The index 0xFFFF asks for the field of a list with a single entry. The same index fails for
  // two entries, where 0 or 1 has to name the one wanted.
  EXPECT_EQ(GETSORTFIELD(plain, &id, &ascending, 0xFFFF), 0);
  EXPECT_EQ(id, 1u);
  EXPECT_EQ(ascending, 0);
  EXPECT_EQ(GETSORTFIELD(computed, &id, &ascending, 0), EXPR_ERR_NOTFIELD);
  EXPECT_EQ(GETSORTFIELD(two, &id, &ascending, 0xFFFF), EXPR_ERR_NOTFIELD);
  EXPECT_EQ(GETSORTFIELD(two, &id, &ascending, 1), 0);
  EXPECT_EQ(id, 2u);
  EXPECT_EQ(GETSORTFIELD(two, &id, &ascending, 2), EXPR_ERR_NOTFIELD);
}

// Counts the references through the context and turns field 1 into text field 4 of length 20. All
// three items are rewritten in place: type at byte 0, id at byte 1, length at byte 5.
SHORT Visit(BYTE* reference, ExprContext context) {
  ++*reinterpret_cast<int*>(context);
  // The host renumbers a field and changes its type: the entry's type follows.
  if (ReadLE32(reference + 1) == 1) {
    WriteLE32(reference + 1, 4);
    reference[0] = EXPR_TEXT;
    WriteLE16(reference + 5, 20);
  }
  return 0;
}

void CaseOfName(DWORD id, WORD* flag, ExprContext) {
  if (id == 4) *flag = 1;
}

TEST_F(ExprLists, FieldsTypesAndCase) {
  ExprList* list = Make({{"Price", 1}, {"Qty + 1", 1}});
  EXPECT_EQ(EXPRUSESFLDS(list, 2), 1);
  EXPECT_EQ(EXPRUSESFLDS(list, 9), 0);
  int visits = 0;
  EXPECT_EQ(EXPRFINDFLDS(list, Visit, reinterpret_cast<ExprContext>(&visits)), 0);
  EXPECT_EQ(visits, 2);
  EXPECT_EQ(list->entries[0].valueType, EXPR_TEXT);
  EXPECT_EQ(list->entries[0].keyLength, 20);
  // An entry without a header gets one; the procedure then sets it.
  ExprList* bare = nullptr;
  ASSERT_EQ(EXPRCREATES(&bare), 0);
  const Code noHeader = Cat({Field(4, EXPR_TEXT, 20), Op(0)});
  const Code withHeader = Formula(Field(1, EXPR_NUMBER, 8));
  ASSERT_EQ(EXPRADDS(noHeader.data(), static_cast<WORD>(noHeader.size()), EXPR_TEXT, 20, 1, &bare), 0);
  ASSERT_EQ(EXPRADDS(withHeader.data(), static_cast<WORD>(withHeader.size()), EXPR_NUMBER, 8, 1, &bare), 0);
  const WORD size = bare->size;
  // Takes the address of the pointer, since adding a header byte makes the list grow and may move
  // it. The code addresses below are therefore worked out afterwards.
  ASSERT_EQ(EXPRSETCASES(&bare, CaseOfName, 0), 0);
  lists_.push_back(bare);
  EXPECT_EQ(bare->size, size + 1);  // a header byte for the code that lacked one
  EXPECT_EQ(bare->entries[0].codeLength, noHeader.size() + 1);
  const BYTE* first = reinterpret_cast<BYTE*>(bare) + bare->entries[0].codeOffset;
  const BYTE* second = reinterpret_cast<BYTE*>(bare) + bare->entries[1].codeOffset;
  // A header of 24 makes text comparisons respect case, as CaseOfName asks for field 4. The second
  // entry uses only field 1, so its code stays as it was.
  EXPECT_EQ(first[0], 24);
  EXPECT_EQ(std::vector<BYTE>(first + 1, first + bare->entries[0].codeLength), noHeader);
  EXPECT_EQ(std::vector<BYTE>(second, second + bare->entries[1].codeLength), withHeader);
  EXPECT_EQ(bare->handle, GlobalHandle(bare));
}

SHORT Related(WORD table, DWORD fieldId, WORD* tableOfField) {
  // Table 2 is reachable from table 1 and counts as table 3; table 5 is not.
  if (table == 1 && *tableOfField == 2) {
    *tableOfField = 3;
    return 1;
  }
  (void)fieldId;
  return 0;
}

// A field id holds the field number in its low word and the table in its high word. The calculated
// field leads to field 7 of table 2. The code is static because the caller receives a pointer into
// it.
FormulaCode* CalculatedCode(DWORD fieldId) {
  static Code code = Formula(Field(MAKELONG(7, 2), EXPR_NUMBER, 8));
  return fieldId == MAKELONG(1, 0x7FFF) ? code.data() : nullptr;
}

TEST_F(ExprLists, Extraction) {
  settings_->hostProcs.isTableRelated = Related;
  settings_->hostProcs.fieldCode = CalculatedCode;
  ExprList* list = nullptr;
  ASSERT_EQ(EXPRCREATES(&list), 0);
  lists_.push_back(list);
  const Code own = Formula(Field(MAKELONG(1, 1), EXPR_NUMBER, 8));
  const Code related =
      Formula(Cat({Field(MAKELONG(2, 1), EXPR_NUMBER, 8), Field(MAKELONG(3, 2), EXPR_NUMBER, 8), Op(10)}));
  const Code unrelated = Formula(Field(MAKELONG(1, 5), EXPR_NUMBER, 8));
  const Code calculated = Formula(Field(MAKELONG(1, 0x7FFF), EXPR_NUMBER, 8));
  for (const Code* c : {&own, &related, &unrelated, &calculated}) {
    ASSERT_EQ(EXPRADDS(c->data(), static_cast<WORD>(c->size()), EXPR_NUMBER, 8, 1, &list), 0);
  }
  lists_.back() = list;
  const WORD tables[] = {4};  // the host's record: its table count first
  ExprList* extracted = nullptr;
  BYTE* map = nullptr;
  ASSERT_EQ(EXPREXTRACTS(list, 1, &extracted, &map, reinterpret_cast<ExprContext>(tables)), 0);
  ASSERT_NE(extracted, nullptr);
  lists_.push_back(extracted);
  // The calculated entry stays because its formula leads to table 2, which Related accepts from
  // table 1.
  ASSERT_EQ(extracted->count, 3);  // the unrelated entry is left out
  ASSERT_NE(map, nullptr);
  // One byte for each of the 4 tables, starting with table 1. Table 2 was used but Related counts
  // it as table 3, so bytes 1 and 3 are set and byte 2 is not.
  EXPECT_EQ(std::vector<BYTE>(map, map + 4), (std::vector<BYTE>{1, 0, 1, 0}));
  // A locked global block, as the program's own global-block routines make them.
  GlobalUnlock(GlobalHandle(map));
  GlobalFree(GlobalHandle(map));
  // Only the given table: no map.
  ExprList* ownOnly = nullptr;
  ASSERT_EQ(EXPRCREATES(&ownOnly), 0);
  ASSERT_EQ(EXPRADDS(own.data(), static_cast<WORD>(own.size()), EXPR_NUMBER, 8, 1, &ownOnly), 0);
  lists_.push_back(ownOnly);
  ExprList* again = nullptr;
  // The pointer map still holds the address of the freed block, so the null check below also shows
  // that the call sets it.
  ASSERT_EQ(EXPREXTRACTS(ownOnly, 1, &again, &map, reinterpret_cast<ExprContext>(tables)), 0);
  lists_.push_back(again);
  EXPECT_EQ(map, nullptr);
  EXPECT_EQ(EXPRCMPS(again, ownOnly), 0);
  // No table: a copy of the whole list in a block of its own.
  ExprList* copy = nullptr;
  // With 0xAAAA for the table, the call needs neither a map nor a host record.
  ASSERT_EQ(EXPREXTRACTS(list, 0xAAAA, &copy, nullptr, 0), 0);
  lists_.push_back(copy);
  EXPECT_NE(copy, list);
  EXPECT_EQ(EXPRCMPS(copy, list), 0);
  EXPECT_EQ(copy->handle, GlobalHandle(copy));
}

}  // namespace
