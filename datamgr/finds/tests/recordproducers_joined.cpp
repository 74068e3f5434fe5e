// Record producers over CUSTOMER, ORDERS (joined on CUSTNO) and ITEMS (joined to ORDERS on ORDNO): a
// table's records in record order, filtered by a condition, from a position set, sorted through a
// temporary index; the joined records read for each, blank where a parent has no match; and the
// join pairs the tables wanted need.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/builtin/recordlistitems.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/fields/tests/formulastest.h"
#include "datamgr/finds/conditionsets.h"
#include "datamgr/finds/findevaluation.h"
#include "datamgr/finds/joinpairs.h"
#include "datamgr/finds/positionsets.h"
#include "datamgr/finds/recordproducers.h"
#include "datamgr/finds/tests/conditionsets_testing.h"
#include "datamgr/records/recordlists.h"
#include "datamgr/records/tableaccess.h"
#include "datamgr/records/tests/joinedslices_fixture.h"
#include "utils/memory.h"

namespace {

using namespace slicetest;

// The record positions of a list's items (each a table record, its id first).
std::vector<DWORD> ListPositions(HGLOBAL list, WORD length) {
  std::vector<DWORD> out;
  std::vector<BYTE> item(length);
  // Items are numbered from 1, and the first status other than 0 ends the loop, so an empty list
  // gives an empty vector. The length passed in must be at least the four bytes copied out as the
  // position.
  for (DWORD n = 1; ReadRecordListItem(list, n, item.data()) == 0; ++n) {
    DWORD p = 0;
    std::memcpy(&p, item.data(), sizeof p);
    out.push_back(p);
  }
  return out;
}

class Producers : public JoinedTables {
 protected:
  void SetUp() override {
    JoinedTables::SetUp();
    Open();
  }
  void TearDown() override {
    // Both lists may still be null here, since some tests never call Prepare and work with locals
    // instead.
    FreeRecordBufferList(buffers_);
    FreeJoinPairList(pairs_);
    JoinedTables::TearDown();
  }

  // Buffers for the scanned table (batch rows of it) and the pairs of the wanted tables.
  void Prepare(WORD table, WORD batch, const std::vector<WORD>& wantedTables) {
    // The flags are indexed by table id, and ids start at 1, so wanted[0] stays unused. The
    // document's tables array starts at 0, which is why table - 1 is used below.
    std::vector<BYTE> wanted(255, 0);
    for (WORD t : wantedTables) wanted[t] = 1;
    ASSERT_EQ(BuildJoinPairsFor(wanted.data(), &pairs_), 0);
    ASSERT_EQ(AddRecordBuffer(&buffers_, table, &batch), 0);
    // This step takes the pair list as input, so the pairs have to be built before it; the scanned
    // table's own buffer is added separately with the batch size the test chose.
    ASSERT_EQ(PrepareJoinPairBuffers(&buffers_, pairs_), 0);
    scan_ = ProducerScan{};
    scan_.tableId = table;
    scan_.table = doc_->tables[table - 1].openTable;
    scan_.buffers = buffers_;
    scan_.joinPairs = pairs_;
  }

  // A number field's value in the table's current record, -1 for a blank.
  double Number(WORD table, WORD field) {
    const BYTE* slot = LocateRecordBufferValue(buffers_, table, field);
    EXPECT_NE(slot, nullptr);
    // The first byte of a slot holds flags, 0x80 meaning blank, and the value starts right behind
    // it at an odd offset, hence the memcpy. The null test is needed although EXPECT_NE precedes
    // it, because EXPECT_NE records the failure and carries on.
    if (slot == nullptr || (slot[0] & 0x80)) return -1;
    double v = 0;
    std::memcpy(&v, slot + 1, sizeof v);
    return v;
  }
  std::string Text(WORD table, WORD field) {
    const BYTE* slot = LocateRecordBufferValue(buffers_, table, field);
    // Unlike Number, a slot that is not found is no failure here: it reads "-" just like a blank.
    // A text that is present loses its padding, so "BOLT" followed by spaces compares equal to
    // "BOLT".
    if (slot == nullptr || (slot[0] & 0x80)) return "-";
    std::string t(reinterpret_cast<const char*>(slot + 1));
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  }
  bool AllBlank(WORD table) {
    const BYTE* record = FindRecordBufferEntry(buffers_, table);
    // A buffered record is one byte shorter than recordLength. The whole image must consist of the
    // blank byte, so a joined record that was found but has some blank fields does not count as
    // missing.
    const WORD length = doc_->tables[table - 1].recordLength - 1;
    for (WORD i = 0; i < length; ++i) {
      if (record[i] != kBlankRecordByte) return false;
    }
    return true;
  }

  // The positions the producer delivers until it ends, with what each record's joined tables read.
  template <typename Produce>
  std::vector<DWORD> Run(Produce produce, std::vector<std::string>* joined = nullptr) {
    // The scan is neither reset before nor finished after the loop, so a second Run goes on from
    // where the producer stopped. The index test relies on this to read one group after another.
    std::vector<DWORD> out;
    for (;;) {
      const BYTE* key = nullptr;
      const BYTE* record = nullptr;
      const SHORT status = produce(&scan_, &key, &record);
      if (status != 0) {
        EXPECT_EQ(status, kNoMoreRecords);
        break;
      }
      EXPECT_EQ(record, scan_.record) << "without a row producer the record itself is delivered";
      out.push_back(scan_.position);
      if (joined != nullptr) {
        // Describe looks at the same buffers the joined records are read into, so this read must
        // come first; otherwise it would describe the matches of the record before.
        EXPECT_EQ(ReadJoinedRecords(buffers_, pairs_, scan_.tableId), 0);
        joined->push_back(Describe());
      }
      // Ends the test with a wrong result instead of a hang if a producer never reports its end;
      // at most 1001 positions are collected.
      if (out.size() > 1000) break;
    }
    return out;
  }
  std::string Describe() {
    std::string s;
    // The cast to int keeps the text short: to_string of the double would give "1001.000000" where
    // the tests expect "1001".
    s += AllBlank(kOrders) ? "no order" : std::to_string(static_cast<int>(Number(kOrders, 0)));
    s += "/";
    s += AllBlank(kItems) ? "no item" : Text(kItems, 1);
    return s;
  }

  RecordBufferList* buffers_ = nullptr;
  JoinPairList* pairs_ = nullptr;
  ProducerScan scan_{};
};

TEST_F(Producers, AFoundRecordIsCopiedBehindStatusOneIntoAZeroedBufferAndCounted) {
  const WORD size = GetCompositeRecordSize(0);
  const TableDescriptor* td = DocumentTable(GetCurrentDocumentData(), 1);
  ASSERT_NE(td, nullptr);
  ASSERT_GT(td->recordLength, 1);
  // Leaves at least one byte behind the copied record; with no such tail the check for zeros at
  // the end would pass on an empty range.
  ASSERT_LT(td->recordLength, size);
  // The 0xEE filling makes bytes that were not cleared visible, and the image counts up from 1, so
  // a copy shifted by one byte would not match.
  std::vector<BYTE> buffer(size, 0xEE);
  std::vector<BYTE> image(td->recordLength - 1u);
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<BYTE>(i + 1);
  DWORD matches = 4;
  FoundRecordCopy copy{1, &matches, buffer.data()};
  BYTE* item = nullptr;
  EXPECT_EQ(CopyFoundRecord(image.data(), &item, &copy), 0);
  EXPECT_EQ(item, buffer.data());
  EXPECT_EQ(matches, 5u);
  EXPECT_EQ(buffer[0], 1);
  EXPECT_TRUE(std::equal(image.begin(), image.end(), buffer.begin() + 1));
  EXPECT_TRUE(std::all_of(buffer.begin() + td->recordLength, buffer.end(), [](BYTE b) { return b == 0; }));
}

TEST_F(Producers, TheWantedTablesGetPairsInTreeOrder) {
  // Parents come before their children in the expected lists, and CUSTOMER, being at the top, gets
  // no pair of its own. Wanting ITEMS alone therefore gives two pairs, ORDERS at depth 1 and ITEMS
  // at depth 2.
  struct Case {
    std::vector<WORD> wanted;
    std::vector<std::pair<WORD, WORD>> pairs;  // parent, child
    std::vector<WORD> depths;
  } cases[] = {
      {{}, {}, {}},
      {{kCustomer}, {}, {}},
      {{kOrders}, {{kCustomer, kOrders}}, {1}},
      // ORDERS is not wanted but lies on the way to ITEMS.
      {{kItems}, {{kCustomer, kOrders}, {kOrders, kItems}}, {1, 2}},
      {{kCustomer, kOrders, kItems}, {{kCustomer, kOrders}, {kOrders, kItems}}, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wanted.size());
    std::vector<BYTE> wanted(255, 0);
    for (WORD t : c.wanted) wanted[t] = 1;
    JoinPairList* list = nullptr;
    ASSERT_EQ(BuildJoinPairsFor(wanted.data(), &list), 0);
    // When no join is needed the result is a null list, not a list with a count of 0, so callers
    // have to expect null.
    if (c.pairs.empty()) {
      EXPECT_EQ(list, nullptr);
      continue;
    }
    ASSERT_NE(list, nullptr);
    // This has to be an ASSERT: the loop below runs to list->count but also indexes the expected
    // pairs and depths, and a longer list would read past them.
    ASSERT_EQ(list->count, c.pairs.size());
    for (WORD i = 0; i < list->count; ++i) {
      EXPECT_EQ(list->pairs[i].link.firstTable, c.pairs[i].first);
      EXPECT_EQ(list->pairs[i].link.secondTable, c.pairs[i].second);
      EXPECT_EQ(list->pairs[i].depth, c.depths[i]);
      EXPECT_EQ(list->pairs[i].childTable, doc_->tables[c.pairs[i].second - 1].openTable);
    }
    // Counted again with the list, nothing more is needed.
    const WORD* parents = doc_->joinMatrix;
    EXPECT_EQ(CountNeededJoins(doc_, kCustomer, parents, wanted.data(), list), 1);
    FreeJoinPairList(list);
  }
}

TEST_F(Producers, EachCustomerReadsItsFirstOrderAndItemOrBlanksBelowAMissingMatch) {
  // Asking for ITEMS is enough for Describe to read orders too, since the path to ITEMS brings in
  // the ORDERS pair and its buffer.
  Prepare(kCustomer, 2, {kItems});
  std::vector<std::string> joined;
  // Batches of two records: the second batch is read after the last record of the first.
  EXPECT_EQ(Run(ProduceRecordOrderRecord, &joined), (std::vector<DWORD>{1, 2, 3}));
  // Customer 20 has no order, so no item either; order 1007 of customer 30 has no item.
  EXPECT_EQ(joined, (std::vector<std::string>{"1001/BOLT", "no order/no item", "1007/no item"}));
  EXPECT_EQ(scan_.delivered, 3u);
  // Past the end the producer stays at its end.
  const BYTE* key = nullptr;
  const BYTE* record = nullptr;
  EXPECT_EQ(ProduceRecordOrderRecord(&scan_, &key, &record), kNoMoreRecords);
}

TEST_F(Producers, AConditionKeepsTheMatchingRecordsInRecordOrder) {
  Prepare(kOrders, 16, {kItems});
  // Field 0 of an order is its number, 1000 plus its position, and field 1 is its customer. Below
  // 1003 there are thus orders 1001 and 1002, at positions 1 and 2; nothing lies above 5000, so
  // that scan ends without delivering a record.
  struct Case {
    condtest::Spec spec;
    std::vector<DWORD> positions;
  } cases[] = {
      {{kConditionEqual, kOrders, 1, "", "", 30}, {7, 64, 123}},
      {{kConditionLess, kOrders, 0, "", "", 1003}, {1, 2}},
      {{kConditionGreater, kOrders, 0, "", "", 5000}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec.number);
    HGLOBAL set = condtest::MakeSet(1, 4, {c.spec});
    ASSERT_NE(set, nullptr);
    auto* bytes = static_cast<BYTE*>(GlobalLock(set));
    // The previous case left the scan at its end, so it starts over from zero while the buffers
    // and pairs made by Prepare are used again.
    scan_ = ProducerScan{};
    scan_.tableId = kOrders;
    scan_.table = doc_->tables[kOrders - 1].openTable;
    scan_.buffers = buffers_;
    scan_.joinPairs = pairs_;
    scan_.conditions = bytes;
    scan_.firstCondition = 0;
    EXPECT_EQ(Run(ProduceTableRecord), c.positions);
    // The scan points into the locked condition set, so it is finished before the set is unlocked
    // and freed.
    FinishProducerScan(&scan_);
    GlobalUnlock(set);
    FreeConditionSet(set);
  }
}

TEST_F(Producers, ASetsRecordsAreFilteredAndTheFailingOnesTakenOut) {
  Prepare(kOrders, 1, {kItems});
  void* set = nullptr;
  ASSERT_EQ(NewBitmapPositionSet(&set, kOrders, scan_.table, kOrderRecords), 0);
  for (DWORD p : {1u, 7u, 8u, 64u, 100u}) ASSERT_EQ(AddPosition(set, p, FALSE), 0);
  HGLOBAL conditions = condtest::MakeSet(1, 4, {{kConditionEqual, kOrders, 1, "", "", 30}});
  ASSERT_NE(conditions, nullptr);
  scan_.positions = set;
  scan_.conditions = static_cast<BYTE*>(GlobalLock(conditions));
  // Positions 1, 8 and 100 belong to other customers and are taken out of the set while the scan
  // passes them, leaving 7 and 64. Position 123 meets the condition as well but was never added,
  // so it is not delivered.
  scan_.removeFailing = 1;
  ASSERT_EQ(RewindPositionSet(set), 0);
  std::vector<std::string> joined;
  EXPECT_EQ(Run(ProducePositionRecord, &joined), (std::vector<DWORD>{7, 64}));
  EXPECT_EQ(joined, (std::vector<std::string>{"1007/no item", "1064/NUT"}));
  DWORD count = 0;
  EXPECT_EQ(GetPositionCount(set, &count), 0);
  EXPECT_EQ(count, 2u) << "the records that failed left the set";
  // Without a filter the set producer gives what is left.
  ASSERT_EQ(RewindPositionSet(set), 0);
  scan_.conditions = nullptr;
  EXPECT_EQ(Run(ProduceSetRecord), (std::vector<DWORD>{7, 64}));
  FinishProducerScan(&scan_);
  GlobalUnlock(conditions);
  FreeConditionSet(conditions);
  FreeTableScan(set);
}

TEST_F(Producers, CandidatesAreCollectedIntoARecordListInSetOrder) {
  void* set = nullptr;
  OpenTableHead* orders = doc_->tables[kOrders - 1].openTable;
  ASSERT_EQ(NewBitmapPositionSet(&set, kOrders, orders, kOrderRecords), 0);
  // Added out of order on purpose: a bitmap set gives positions back by number, so 123, 5, 64
  // comes out as 5, 64, 123.
  for (DWORD p : {123u, 5u, 64u}) ASSERT_EQ(AddPosition(set, p, FALSE), 0);
  ProducerScan scan{};
  scan.tableId = kOrders;
  scan.table = orders;
  scan.positions = set;
  const WORD length = static_cast<WORD>(doc_->tables[kOrders - 1].recordLength - 1);
  HGLOBAL list = nullptr;
  ASSERT_EQ(ProduceCandidateRecords(&scan, length, &list), 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(ListPositions(list, length), (std::vector<DWORD>{5, 64, 123}));
  EXPECT_EQ(scan.buffers, nullptr) << "the buffers made for the run are gone again";
  CloseEngineWorkFile(list, 1);
  FreeTableScan(set);
}

TEST_F(Producers, KeysOnAJoinedTableSortTheRecordsWithBlanksFirstAscending) {
  ASSERT_NE(formulatest::StartFormulaLibrary(), nullptr);
  FormulaRecord* ordno = nullptr;
  ASSERT_EQ(CompileFormula("ORDERS.ORDNO", doc_, 0, kDocumentReferences, &ordno), 0);
  struct Case {
    WORD ascending;
    // Customer 1 sorts by order 1001 and customer 3 by 1007, while customer 2 has no order and a
    // blank key. Blank comes before any number, so ascending gives 2, 1, 3 and descending the
    // exact reverse.
    std::vector<DWORD> customers;
  } cases[] = {{1, {2, 1, 3}}, {0, {3, 1, 2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ascending);
    ExprList* keys = nullptr;
    ASSERT_EQ(EXPRCREATES(&keys), 0);
    ASSERT_EQ(EXPRADDS(FormulaCodeOf(ordno), ordno->codeLength, EXPR_NUMBER, 8, c.ascending, &keys), 0);
    ExprList* tableKeys = nullptr;
    JoinPairList* pairs = nullptr;
    ASSERT_EQ(BuildJoinPairList(keys, kCustomer, &tableKeys, &pairs), 0);
    ASSERT_NE(tableKeys, nullptr) << "CUSTOMER reaches ORDERS through its join";
    ASSERT_NE(pairs, nullptr);
    ASSERT_EQ(pairs->count, 1);
    EXPECT_EQ(pairs->pairs[0].link.secondTable, kOrders);
    WORD batch = 8;
    RecordBufferList* buffers = nullptr;
    ASSERT_EQ(AddRecordBuffer(&buffers, kCustomer, &batch), 0);
    ASSERT_EQ(PrepareJoinPairBuffers(&buffers, pairs), 0);
    ProducerScan scan{};
    scan.tableId = kCustomer;
    scan.table = doc_->tables[kCustomer - 1].openTable;
    scan.buffers = buffers;
    scan.joinPairs = pairs;
    // The scan takes the key list made for CUSTOMER together with the pairs that reach ORDERS, not
    // the list the keys were first added to. Both lists are deleted separately at the end of the
    // pass.
    scan.keys = tableKeys;
    const WORD length = static_cast<WORD>(doc_->tables[kCustomer - 1].recordLength - 1);
    HGLOBAL list = nullptr;
    ASSERT_EQ(
        SortIntoTempIndex(&ProduceRecordOrderRecord, &scan, EXPRSIZES(tableKeys), length, &list, tableKeys),
        0);
    EXPECT_EQ(ListPositions(list, length), c.customers);
    CloseEngineWorkFile(list, 1);
    FinishProducerScan(&scan);
    FreeRecordBufferList(buffers);
    FreeJoinPairList(pairs);
    EXPRDELS(tableKeys);
    EXPRDELS(keys);
  }
}

TEST_F(Producers, AnIndexIsReadInGroupsOfEqualKeysPassingOverRecordsNotMatched) {
  ASSERT_NE(formulatest::StartFormulaLibrary(), nullptr);
  FormulaRecord* custno = nullptr;
  ASSERT_EQ(CompileFormula("CUSTNO", doc_, kOrders, kSingleTableMode, &custno), 0);
  ExprList* keys = nullptr;
  ASSERT_EQ(EXPRCREATES(&keys), 0);
  ASSERT_EQ(EXPRADDS(FormulaCodeOf(custno), custno->codeLength, EXPR_NUMBER, 8, 1, &keys), 0);
  Prepare(kOrders, 1, {});
  WORD index = 0;
  ASSERT_EQ(CallIndex(scan_.table, keys, &index, 1, 0, 0), 0);
  void* match = nullptr;
  ASSERT_EQ(NewBitmapPositionSet(&match, kOrders, scan_.table, kOrderRecords), 0);
  for (DWORD p = 1; p <= kOrderRecords; ++p) {
    // Leaves out position 64, an order of customer 30, and all multiples of ten, so the scan has
    // index entries to pass over in both groups.
    if (p != 64 && p % 10 != 0) {
      ASSERT_EQ(AddPosition(match, p, FALSE), 0);
    }
  }
  // Batches of 16 entries, each a position and the key.
  const WORD entrySize = static_cast<WORD>(sizeof(DWORD) + EXPRSIZES(keys));
  // Customer 10 has more than 100 matched orders, so the group runs over several batches of 16 and
  // the producer must carry the group's key from one batch to the next.
  std::vector<BYTE> entries(std::size_t{16} * entrySize);
  std::vector<BYTE> groupKey(entrySize);
  scan_.indexNumber = index;
  scan_.searchMode = 5;
  scan_.entries = entries.data();
  scan_.entrySize = entrySize;
  scan_.entryCapacity = 16;
  scan_.groupKey = groupKey.data();
  scan_.match = static_cast<PositionSetScan*>(match);
  std::vector<DWORD> of10;
  for (DWORD p = 1; p <= kOrderRecords; ++p) {
    if (p != 7 && p != 64 && p != 123 && p % 10 != 0) of10.push_back(p);
  }
  EXPECT_EQ(Run(ProduceIndexGroupRecord), of10) << "customer 10's orders, in the index's record order";
  // The group ends where customer 30's entries begin, yet the buffer still holds a record of
  // customer 10: noticing the next group must not load its record.
  EXPECT_EQ(Number(kOrders, 1), 10);
  EXPECT_EQ(Run(ProduceIndexGroupRecord), (std::vector<DWORD>{7, 123})) << "then customer 30's";
  EXPECT_EQ(Run(ProduceIndexGroupRecord), (std::vector<DWORD>{})) << "and the index is used up";
  // The end of a group and the end of the index both answer kNoMoreRecords; atEnd is what tells a
  // caller to stop asking for groups.
  EXPECT_EQ(scan_.atEnd, 1);
  FreeTableScan(match);
  EXPRDELS(keys);
}

}  // namespace
