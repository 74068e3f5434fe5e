// Collecting unsorted records into a record list: the records come back in delivery order, each item
// with room for its key behind it, whether they fit the one buffer or spill to a file; a producer that ends
// at once gives an empty list; a failure at any point leaves no list, no file and no slot behind.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "datamgr/finds/finddriver.h"
#include "datamgr/records/tests/recordlists_fixture.h"

using namespace recordlists_testing;

namespace {

class Collect : public ListFixture {};

// count records of length bytes (each its number, repeated) with keys of keyLength bytes.
Pairs Numbered(size_t count, WORD length, WORD keyLength) {
  Pairs p;
  for (size_t i = 0; i < count; ++i) {
    p.records.emplace_back(length, static_cast<BYTE>(i * 7 + 1));
    std::memcpy(p.records.back().data(), &i, std::min<size_t>(sizeof i, length));
    if (keyLength) p.keys.emplace_back(keyLength, static_cast<BYTE>(0xF0 - i % 16));
  }
  return p;
}

TEST_F(Collect, ItemsInDeliveryOrderWithTheirKeys) {
  struct Case {
    size_t count;
    WORD length;
    WORD keyLength;
  };
  // One item, a full buffer's worth, and enough to spill over several buffers to the file.
  for (const Case c : {Case{1, 12, 0}, Case{500, 40, 6}, Case{6000, 100, 8}, Case{2000, 30, 0}}) {
    SCOPED_TRACE(c.count);
    Pairs p = Numbered(c.count, c.length, c.keyLength);
    HGLOBAL list = nullptr;
    ASSERT_EQ(CollectIntoRecordList(&Pairs::Produce, &p, c.keyLength, c.length, &list), 0);
    ASSERT_NE(list, nullptr);
    const RecordList r = Record(list);
    EXPECT_EQ(r.engine.count, c.count);
    EXPECT_EQ(r.engine.itemLength, c.length + c.keyLength);
    EXPECT_EQ(r.engine.keyLength, c.keyLength);
    for (DWORD n = 1; n <= r.engine.count; ++n) {
      std::vector<BYTE> item(r.engine.recordLength);
      ASSERT_EQ(ReadRecordListItem(list, n, item.data()), 0) << n;
      ASSERT_EQ(item, p.records[n - 1]) << n;
    }
    CloseEngineWorkFile(list, 1);
    EXPECT_EQ(ListFiles(), 0);
  }
}

TEST_F(Collect, NoProducerOrAnEndAtOnceMakesAnEmptyList) {
  Pairs none;
  for (RecordProducer producer : {RecordProducer{nullptr}, RecordProducer{&Pairs::Produce}}) {
    HGLOBAL list = nullptr;
    ASSERT_EQ(CollectIntoRecordList(producer, &none, 0, 20, &list), 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Record(list).engine.count, 0u);
    std::vector<BYTE> item(20);
    EXPECT_EQ(ReadRecordListItem(list, 1, item.data()), kPastRecordListEnd);
    CloseEngineWorkFile(list, 1);
  }
}

TEST_F(Collect, AFailureLeavesNothing) {
  // Before the first item, inside the first buffer, and after the items went to the file.
  for (size_t failAfter : {size_t{0}, size_t{3}, size_t{5000}}) {
    SCOPED_TRACE(failAfter);
    Pairs p = Numbered(6000, 100, 4);
    p.failAfter = failAfter;
    HGLOBAL list = reinterpret_cast<HGLOBAL>(1);
    EXPECT_EQ(CollectIntoRecordList(&Pairs::Produce, &p, 4, 100, &list), -42);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(ListFiles(), 0);
    EXPECT_EQ(ListSlots(), 0);
  }
}

}  // namespace
