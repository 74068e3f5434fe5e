// Reading a 10,000-record table in the order of an expression index, in batches, from every kind of
// starting key and with the key bytes a caller may hand back for the next batch: every record comes
// once, in the index's order, and the read ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "datamgr/builtin/companion.h"
#include "datamgr/builtin/indexbuild.h"
#include "datamgr/builtin/indexcursor.h"
#include "datamgr/builtin/indextree.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/readrecord.h"
#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/builtin/tests/fuzzfound_keys.h"
#include "expr/tests/testhost.h"
#include "expr/velqexpr.h"

using namespace dbftest;

namespace {

constexpr int kRecords = 10000;
const std::vector<Field> kFields = {{kValueNumber, 6, 0, "KEY"}, {kValueText, 8, 0, "NAME"}};

SHORT LookupFields(LPCSTR, LPCSTR field, DWORD* fieldId, WORD* valueType, WORD* length, WORD* caseSensitive,
                   ExprContext) {
  BOOL key = std::strcmp(field, "KEY") == 0;
  if (!key && std::strcmp(field, "NAME") != 0) return -1;
  *fieldId = key ? 0 : 1;
  *valueType = key ? EXPR_NUMBER : EXPR_TEXT;
  *length = 8;
  *caseSensitive = 0;
  return 0;
}

using Part = fuzzfound::KeyPart;

// A key list of the parts (formula, value type), each 8 long and ascending; null when one fails.
ExprList* KeyList(const std::vector<Part>& parts) {
  return fuzzfound::ParseKeyParts(parts, &LookupFields);
}

std::vector<BYTE> NumberKey(double value) {
  std::vector<BYTE> key(9, 0);
  std::uint64_t bits;
  std::memcpy(&bits, &value, 8);
  WriteLE32(key.data() + 1, static_cast<DWORD>(bits));
  WriteLE32(key.data() + 5, static_cast<DWORD>(bits >> 32));
  return key;
}

// How the next batch is asked for: the caller hands back the key it started from, or the bytes of
// the last record it was given (neither is the index's key of that record).
enum class Handback { StartingKey, RecordBytes };

// The kinds of start of a read.
enum class Start { FirstOrLast, Middle, PastTheEnd, BeforeTheFirst, Garbage };

class ResumeTest : public EngineDir {
 protected:
  void SetUp() override {
    EngineDir::SetUp();
    ASSERT_NE(testhost::Start(), nullptr);
    MakeTable(Path("BIG.DBF"), kFields, kTableDbase3, KeyedRows(kRecords, 0, "N", 8, 777));
    ASSERT_EQ(Open(Path("BIG.DBF"), &table_), 0);
    buffer_.resize(static_cast<size_t>(kMaxIndexBatch + 10) * table_->memoryRecordLength);
  }
  void TearDown() override {
    SetCurrentIndex(nullptr);
    if (table_ != nullptr) CloseTable(table_);
    EngineDir::TearDown();
  }

  // Builds the index; answers its number.
  WORD Build(const std::vector<Part>& parts) {
    ExprList* keys = KeyList(parts);
    EXPECT_NE(keys, nullptr);
    if (keys == nullptr) return 0;
    SelectTable(table_);
    WORD position = 0;
    EXPECT_EQ(BuildIndex(-1, keys, 1, &position, nullptr), 0);
    EXPRDELS(keys);
    return static_cast<WORD>(position + 1);
  }

  // The index's entries along its leaf chain, with their keys, read through the cursor alone.
  void Walk(WORD number, std::vector<DWORD>* positions, std::vector<std::vector<BYTE>>* keys) {
    IndexDescriptor* d = &table_->indexEntries[number - 1];
    SelectTable(table_);
    ASSERT_EQ(MakeIndexUsable(d, FALSE), 0);
    DWORD* ref = nullptr;
    for (SHORT s = FirstIndexEntry(&ref); s == 0 && positions->size() <= kRecords; s = NextIndexEntry(&ref)) {
      positions->push_back(*ref);
      std::vector<BYTE> key(kMaxKeyLength, 0);
      ASSERT_EQ(CopyCurrentKey(key.data()), 0);
      keys->push_back(key);
    }
  }

  // One read to its end: the start, then one call per batch, handing back position and key bytes
  // as said. *ended: the read stopped by itself (a short batch), not by the guard.
  std::vector<DWORD> Read(WORD number, BOOL forward, Start start, const std::vector<BYTE>& startKey,
                          DWORD startPosition, Handback handback, BOOL* ended) {
    std::vector<DWORD> got;
    WORD length = table_->memoryRecordLength;
    WORD count = 250;  // more than a batch: at most 100 come
    SHORT status;
    if (start == Start::FirstOrLast) {
      status = forward ? BuiltinReadFirst(table_, number, &count, buffer_.data())
                       : BuiltinReadLast(table_, number, &count, buffer_.data());
    } else {
      status = forward
                   ? BuiltinReadNext(table_, number, startKey.data(), &startPosition, &count, buffer_.data())
                   : BuiltinReadPrev(table_, number, startKey.data(), &startPosition, &count, buffer_.data());
    }
    *ended = FALSE;
    for (int calls = 0; calls < kRecords / kMaxIndexBatch + 5; ++calls) {
      EXPECT_EQ(status, 0);
      EXPECT_LE(count, kMaxIndexBatch);
      if (status != 0) return got;
      for (WORD i = 0; i < count; ++i)
        got.push_back(ReadLE32(buffer_.data() + static_cast<std::ptrdiff_t>(i) * length));
      if (count < kMaxIndexBatch) {
        *ended = TRUE;
        return got;
      }
      DWORD last = got.back();
      const BYTE* lastRecord = buffer_.data() + static_cast<std::ptrdiff_t>((count - 1)) * length;
      std::vector<BYTE> key = startKey;
      if (handback == Handback::RecordBytes) {
        key.assign(lastRecord + 4, lastRecord + length);
        key.resize(kMaxKeyLength, 0);
      }
      count = 250;
      status = forward ? BuiltinReadNext(table_, number, key.data(), &last, &count, buffer_.data())
                       : BuiltinReadPrev(table_, number, key.data(), &last, &count, buffer_.data());
    }
    return got;
  }

  OpenTableRecord* table_ = nullptr;
  std::vector<BYTE> buffer_;
};

TEST_F(ResumeTest, NumberExpressionIndexHoldsEveryRecordInKeyOrder) {
  WORD number = Build({{"0-KEY", EXPR_NUMBER}});
  ASSERT_GT(number, 0);
  std::vector<DWORD> order;
  std::vector<std::vector<BYTE>> keys;
  Walk(number, &order, &keys);
  std::vector<std::pair<int, DWORD>> sorted;
  for (int i = 1; i <= kRecords; ++i) sorted.push_back({-((i * 37) % 101), static_cast<DWORD>(i)});
  std::sort(sorted.begin(), sorted.end());
  std::vector<DWORD> expected;
  expected.reserve(sorted.size());
  for (auto& s : sorted) expected.push_back(s.second);
  EXPECT_EQ(order, expected);
}

TEST_F(ResumeTest, EveryStartEndsAfterTheRecordsOfTheIndexEachOnceInOrder) {
  struct Index {
    const char* name;
    std::vector<Part> parts;
    std::vector<BYTE> below, above;  // keys less and greater than every key of the index
  };
  std::vector<BYTE> textBelow(9, 0);  // the empty text
  std::vector<BYTE> textAbove(9, 0);
  std::memcpy(textAbove.data() + 1, "zzzzzzz", 7);
  std::vector<BYTE> pairBelow = textBelow;
  pairBelow.resize(18, 0);
  std::vector<BYTE> pairAbove = textAbove;
  std::vector<BYTE> big = NumberKey(1e9);
  pairAbove.insert(pairAbove.end(), big.begin(), big.end());
  std::vector<Index> indexes = {
      {"number", {{"0-KEY", EXPR_NUMBER}}, NumberKey(-1e9), NumberKey(1e9)},
      {"text", {{"NAME", EXPR_TEXT}}, textBelow, textAbove},
      {"text and number", {{"NAME", EXPR_TEXT}, {"0-KEY", EXPR_NUMBER}}, pairBelow, pairAbove},
  };
  std::mt19937 random(26);
  for (const Index& index : indexes) {
    WORD number = Build(index.parts);
    ASSERT_GT(number, 0);
    WORD keyLength = table_->indexEntries[number - 1].keyLength;
    std::vector<DWORD> order;
    std::vector<std::vector<BYTE>> keys;
    Walk(number, &order, &keys);
    ASSERT_EQ(order.size(), static_cast<size_t>(kRecords)) << index.name;
    const size_t middle = 4321;
    for (BOOL forward : {TRUE, FALSE}) {
      for (Start start :
           {Start::FirstOrLast, Start::Middle, Start::PastTheEnd, Start::BeforeTheFirst, Start::Garbage}) {
        for (Handback handback : {Handback::StartingKey, Handback::RecordBytes}) {
          SCOPED_TRACE(std::string(index.name) + (forward ? " forward" : " backward") + " start " +
                       std::to_string(static_cast<int>(start)) + " handback " +
                       std::to_string(static_cast<int>(handback)));
          std::vector<BYTE> key(kMaxKeyLength, 0);
          DWORD position = 0;
          // What the read must deliver, in index order (reversed for a backward read).
          size_t from = 0;
          size_t to = order.size();
          switch (start) {
            case Start::FirstOrLast:
              break;
            case Start::Middle:
              key = keys[middle];
              position = order[middle];
              if (forward)
                from = middle + 1;
              else
                to = middle;
              break;
            case Start::PastTheEnd:
              std::copy(index.above.begin(), index.above.end(), key.begin());
              if (forward) from = to;
              break;
            case Start::BeforeTheFirst:
              std::copy(index.below.begin(), index.below.end(), key.begin());
              if (!forward) to = from;
              break;
            case Start::Garbage:
              for (WORD i = 0; i < keyLength; ++i) key[i] = static_cast<BYTE>(random());
              position = 123456789;
              break;
          }
          // Each read starts afresh: nothing an earlier read left may help it.
          table_->continuation = ReadContinuation{};
          BOOL ended = FALSE;
          std::vector<DWORD> got = Read(number, forward, start, key, position, handback, &ended);
          EXPECT_TRUE(ended) << "the read did not end after " << got.size() << " records";
          if (!forward) std::reverse(got.begin(), got.end());
          if (start == Start::Garbage) {
            // Wherever the bytes sort, the read goes from there to the end of the index.
            if (got.size() > order.size()) {
              ADD_FAILURE() << got.size() << " records of an index of " << order.size();
              continue;
            }
            if (forward)
              from = order.size() - got.size();
            else
              to = got.size();
          }
          EXPECT_EQ(got, std::vector<DWORD>(order.begin() + static_cast<long>(from),
                                            order.begin() + static_cast<long>(to)));
        }
      }
    }
  }
}

}  // namespace
