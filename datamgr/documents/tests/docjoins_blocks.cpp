// The join blocks of a saved document: read back by the outside block reader and by the program, and
// a damaged join left out with one message while the rest of the document opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datamgr/documents/docblocks.h"
#include "datamgr/documents/documents_ids.h"
#include "datamgr/documents/tests/docblocks_testing.h"
#include "datamgr/documents/tests/docfile_fixture.h"
#include "datamgr/documents/tests/docfile_testing.h"
#include "expr/velqexpr.h"
#include "kernel/memory.h"
#include "testing/outsidetools.h"

using namespace docfiletest;

namespace {

using blocktest::Le16;
using blocktest::Le32;

// One side of a join payload in the current layout.
std::string Side(WORD table, WORD options, const std::vector<DWORD>& fields) {
  std::string s = Le16(table) + Le16(options);
  for (DWORD id : fields) s += Le32(id);
  return s;
}

class SavedJoins : public DocFileTest {
 protected:
  // Three tables of two fields (NAME, QTY): 1-2 on one pair with options, 2-3 on both fields.
  void SaveJoined() {
    vlq_ = Path("joins.vlq");
    DocumentData* d = MakeDocument(vlq_, 3);
    AddJoin(d, 1, 2, 1);
    AddJoin(d, 2, 3, 2);
    d->joins->sides[0].options = kJoinDelete | kJoinInsert;
    d->joins->sides[1].options = kJoinInsert;
    ASSERT_EQ(Save(), 0);
  }
  // The saved stream with its second join block's payload replaced.
  std::string WithSecondJoin(const std::string& payload) const {
    std::vector<RawBlock> blocks = SplitBlocks(DocumentStream(vlq_));
    int joins = 0;
    for (RawBlock& b : blocks) {
      if (b.tag == kBlockJoin && ++joins == 2) b.bytes = blocktest::Block(kBlockJoin, payload);
    }
    EXPECT_EQ(joins, 2);
    return JoinBlocks(blocks);
  }

  std::string vlq_;
};

TEST_F(SavedJoins, SavedJoinsReadBackOutsideAndIn) {
  VELQ_REQUIRE_TOOL(vlqtest::HaveOlefile(), "python3-olefile is not installed");
  ASSERT_NO_FATAL_FAILURE(SaveJoined());
  const std::string expected =
      "{\"joins\": ["
      "{\"pair_count\": 1, \"sides\": [{\"table\": 1, \"options\": 3, \"fields\": [" +
      std::to_string(MakeFieldId(1, 1)) + "]}, {\"table\": 2, \"options\": 2, \"fields\": [" +
      std::to_string(MakeFieldId(2, 1)) +
      "]}]}, "
      "{\"pair_count\": 2, \"sides\": [{\"table\": 2, \"options\": 0, \"fields\": [" +
      std::to_string(MakeFieldId(2, 1)) + ", " + std::to_string(MakeFieldId(2, 2)) +
      "]}, {\"table\": 3, \"options\": 0, \"fields\": [" + std::to_string(MakeFieldId(3, 1)) + ", " +
      std::to_string(MakeFieldId(3, 2)) + "]}]}]}";
  EXPECT_EQ(vlqtest::CheckDocumentFile(vlq_, expected), "ok\n");

  ResetShownMessages();
  ASSERT_TRUE(Open(vlq_));
  EXPECT_TRUE(Shown().empty());
  const DocumentData* d = GetCurrentDocumentData();
  ASSERT_EQ(d->joinCount, 2);
  const JoinRecord* first = d->joins;
  const JoinRecord* second = first->next;
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->next, nullptr);
  EXPECT_EQ(first->sides[0].options, kJoinDelete | kJoinInsert);
  EXPECT_EQ(first->sides[1].fieldIds[0], MakeFieldId(2, 1));
  EXPECT_EQ(second->pairCount, 2);
  EXPECT_EQ(second->sides[1].fieldIds - second->sides[0].fieldIds, 4) << "room for the pairs rounded up to 4";
  EXPECT_EQ(second->sides[1].fieldIds[1], MakeFieldId(3, 2));
  EXPECT_EQ(second->basePairCount, 0);
}

// Each damage to the second join leaves that join out, shows one message naming the file, and opens
// the rest of the document with the first join.
TEST_F(SavedJoins, ADamagedJoinIsLeftOutAndTheDocumentOpens) {
  ASSERT_NO_FATAL_FAILURE(SaveJoined());
  const std::string good = Le16(2) + Side(2, 0, {MakeFieldId(2, 1), MakeFieldId(2, 2)}) +
                           Side(3, 0, {MakeFieldId(3, 1), MakeFieldId(3, 2)});
  struct Case {
    const char* what;
    std::string payload;
  } cases[] = {
      {"a pair count past the block", Le16(3) + Side(2, 0, {MakeFieldId(2, 1), MakeFieldId(2, 2)}) +
                                          Side(3, 0, {MakeFieldId(3, 1), MakeFieldId(3, 2)})},
      {"a table above the count",
       Le16(1) + Side(2, 0, {MakeFieldId(2, 1)}) + Side(4, 0, {MakeFieldId(4, 1)})},
      {"table 0", Le16(1) + Side(0, 0, {MakeFieldId(0, 1)}) + Side(3, 0, {MakeFieldId(3, 1)})},
      {"a table joined to itself",
       Le16(1) + Side(2, 0, {MakeFieldId(2, 1)}) + Side(2, 0, {MakeFieldId(2, 2)})},
      {"a field of the other table",
       Le16(1) + Side(2, 0, {MakeFieldId(3, 1)}) + Side(3, 0, {MakeFieldId(3, 2)})},
      {"a field past its table's fields",
       Le16(1) + Side(2, 0, {MakeFieldId(2, 3)}) + Side(3, 0, {MakeFieldId(3, 1)})},
      {"field number 0", Le16(1) + Side(2, 0, {MakeFieldId(2, 0)}) + Side(3, 0, {MakeFieldId(3, 1)})},
      {"a calculated field the document lacks",
       Le16(1) + Side(2, 0, {MakeFieldId(kCalcTableId, 1)}) + Side(3, 0, {MakeFieldId(3, 1)})},
      {"the same field twice on one side", Le16(2) + Side(2, 0, {MakeFieldId(2, 1), MakeFieldId(2, 1)}) +
                                               Side(3, 0, {MakeFieldId(3, 1), MakeFieldId(3, 2)})},
      {"the same field twice on the other side", Le16(2) +
                                                     Side(2, 0, {MakeFieldId(2, 1), MakeFieldId(2, 2)}) +
                                                     Side(3, 0, {MakeFieldId(3, 2), MakeFieldId(3, 2)})},
      {"a block cut inside side B", good.substr(0, good.size() - 3)},
      {"a block cut inside its pair count", good.substr(0, 1)},
      {"an empty block", ""},
  };
  const std::string damaged = Path("damaged.vlq");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteStreamFile(damaged, WithSecondJoin(c.payload));
    ResetShownMessages();
    ASSERT_TRUE(Open(damaged));
    ASSERT_EQ(Shown(), std::vector<UINT>{IDS_ERR_JOINS_NOT_READ});
    EXPECT_NE(std::string(GetShownMessageText(0)).find("damaged.vlq"), std::string::npos);
    const DocumentData* d = GetCurrentDocumentData();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->tableCount, 3);
    ASSERT_EQ(d->joinCount, 1);
    EXPECT_EQ(d->joins->next, nullptr);
    EXPECT_EQ(d->joins->sides[1].tableId, 2) << "the first join kept";
  }
  // The good payload put back opens whole, without a message.
  WriteStreamFile(damaged, WithSecondJoin(good));
  ResetShownMessages();
  ASSERT_TRUE(Open(damaged));
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(GetCurrentDocumentData()->joinCount, 2);
}

// Pairs cleared since the join was made (a field that went) are not written, nor a join left without a
// pair or to a table that left the document: what is saved opens without a message.
TEST_F(SavedJoins, ClearedPairsAndJoinsToNoTableAreNotSaved) {
  vlq_ = Path("cleared.vlq");
  DocumentData* d = MakeDocument(vlq_, 3);
  AddJoin(d, 1, 2, 2);
  AddJoin(d, 2, 3, 1);
  AddJoin(d, 1, 3, 1);
  JoinRecord* first = d->joins;
  first->sides[0].fieldIds[0] = kNoField;
  first->sides[1].fieldIds[0] = kNoField;
  first->next->sides[1].tableId = kNoTableAlt;
  first->next->sides[1].fieldIds[0] = kNoField;
  first->next->next->sides[0].fieldIds[0] = kNoField;
  ASSERT_EQ(Save(), 0);
  ResetShownMessages();
  ASSERT_TRUE(Open(vlq_));
  EXPECT_TRUE(Shown().empty());
  const DocumentData* read = GetCurrentDocumentData();
  ASSERT_EQ(read->joinCount, 1);
  EXPECT_EQ(read->joins->pairCount, 1);
  EXPECT_EQ(read->joins->sides[0].fieldIds[0], MakeFieldId(1, 2));
  EXPECT_EQ(read->joins->sides[1].fieldIds[0], MakeFieldId(2, 2));
}

// A join's key lists are the formula library's lists: freeing the document frees them (the sanitizers
// see a wrong free or a leak).
TEST_F(SavedJoins, FreeingTheDocumentFreesItsJoinsKeyLists) {
  DocumentData* d = MakeDocument(Path("keys.vlq"), 2);
  AddJoin(d, 1, 2, 1);
  std::vector<HGLOBAL> handles;
  for (JoinSide& side : d->joins->sides) {
    ExprList* keys = nullptr;
    ASSERT_EQ(EXPRCREATES(&keys), 0);
    side.keyList = keys;
    handles.push_back(GlobalHandle(keys));
    ASSERT_NE(GlobalSize(handles.back()), 0u);
  }
  FreeDocumentData(d, TRUE);
  SetCurrentDocument(nullptr);
  for (HGLOBAL h : handles) EXPECT_EQ(GlobalSize(h), 0u) << "the key list's block is freed";
}

// A file that ends inside a join block cannot be read any further: refused with one message.
TEST_F(SavedJoins, AFileCutInsideItsJoinsNeverCrashes) {
  ASSERT_NO_FATAL_FAILURE(SaveJoined());
  const std::string whole = DocumentStream(vlq_);
  std::vector<size_t> cuts;
  size_t at = 0;
  for (const RawBlock& b : SplitBlocks(whole)) {
    if (b.tag == kBlockJoin)
      for (size_t n = 1; n < b.bytes.size(); ++n) cuts.push_back(at + n);
    at += b.bytes.size();
  }
  ASSERT_FALSE(cuts.empty());
  OpenEachCut(whole, cuts, Path("cut.vlq"));
}

}  // namespace
