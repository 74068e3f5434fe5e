// The condition sets of a saved document's stored finds: stored without a running find's state, read
// back by the outside block reader and by the program, and a damaged set left out with one message
// while its find keeps its number and the rest of the document opens.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "datamgr/documents/docblocks.h"
#include "datamgr/documents/documents_ids.h"
#include "datamgr/documents/tests/docblocks_testing.h"
#include "datamgr/documents/tests/docfile_fixture.h"
#include "datamgr/documents/tests/docfile_testing.h"
#include "datamgr/documents/tests/docmemory.h"
#include "datamgr/finds/tests/conditionsets_testing.h"
#include "kernel/memory.h"
#include "testing/outsidetools.h"

using namespace docfiletest;

namespace {

using blocktest::Le16;

// Two tables: a range and a number on table 1 in two requests, a pattern and a formula on table 2.
const std::vector<condtest::Spec> kSpecs = {
    {.type = kConditionRange, .field = 0, .text = "N1", .upperText = "N5"},
    {.type = kConditionAtLeast, .field = 1, .number = 2},
    {.type = kConditionEqual, .field = 1, .number = 7, .request = 1},
    {.type = kConditionPattern, .table = 2, .text = "N*"},
    {.type = kConditionFormula, .table = 2, .field = 1, .formula = "A > 1"},
};

class SavedFinds : public DocFileTest {
 protected:
  // The document of two tables with two finds, the first of them a running find's set.
  void SaveFinds() {
    vlq_ = Path("finds.vlq");
    DocumentData* d = MakeDocument(vlq_, 2);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(vlqtest::AddFind(d, 1, "first", "key"));
    ASSERT_TRUE(vlqtest::AddFind(d, 2, "second", "key"));
    FreeConditionSet(d->finds[0].conditions);
    HGLOBAL set = condtest::MakeSet(2, 4, kSpecs);
    ASSERT_NE(set, nullptr);
    d->finds[0].conditions = set;
    ASSERT_EQ(EnsureFormulaWorkBuffer(set, 800), 0);
    ASSERT_EQ(EnsureCalcValueBuffer(set, 30), 0);
    ConditionSetRuntime* running = GetConditionSetRuntime(set);
    running->scanDepth = 2;
    running->currentSlot = 1;
    running->scanWords[3] = 9;
    DWORD size = 0;
    std::memset(GetFormulaWorkBuffer(set, &size), 0x6B, size);
    held_ = condtest::Bytes(set);
    ASSERT_EQ(Save(), 0);
  }
  // The saved stream with the first find's condition record replaced.
  std::string WithFirstRecord(const std::string& record) const {
    std::vector<RawBlock> blocks = SplitBlocks(DocumentStream(vlq_));
    for (RawBlock& b : blocks) {
      if (b.tag == kBlockFind) {
        b.bytes =
            blocktest::Block(kBlockFind, Le16(1) + Le16(0) + record + blocktest::Counted("key") + Le16(0));
        break;
      }
    }
    return JoinBlocks(blocks);
  }

  std::string vlq_;
  std::vector<BYTE> held_;
};

// The operand as the block reader decodes it.
std::string OperandJson(const condtest::Spec& c, bool second) {
  if (second)
    return c.upperText.empty() ? R"({"kind": 1001})" : R"({"kind": 1, "text": ")" + c.upperText + "\"}";
  if (!c.formula.empty()) {
    const std::vector<BYTE> record = condtest::FormulaRecord(c.formula, EXPR_BOOLEAN);
    return R"({"kind": 1000, "done_by_index": 0, "formula": {"result_type": )" +
           std::to_string(record[2] | (record[3] << 8)) + R"(, "expected": 5, "code": ")" +
           vlqtest::Hex(record.data() + kFindFormulaPrefixSize, record.size() - kFindFormulaPrefixSize) +
           "\"}}";
  }
  if (!c.text.empty()) return R"({"kind": 1, "blank": false, "text_flag": 0, "text": ")" + c.text + "\"}";
  return R"({"kind": 0, "number": )" + std::to_string(static_cast<int>(c.number)) + ".0}";
}

TEST_F(SavedFinds, TheBlockReaderFindsTheSetWithoutItsRunningState) {
  VELQ_REQUIRE_TOOL(vlqtest::HaveOlefile(), "python3-olefile is not installed");
  ASSERT_NO_FATAL_FAILURE(SaveFinds());
  const DWORD size = condtest::Long(held_, kSetSize);
  const DWORD scanStack = condtest::Long(held_, kSetScanStack);
  // Links as the builder leaves them: next field, end of request, end of table; next field, end.
  const int links[] = {2, 128, 129, 2, 129};
  std::string conditions;
  for (size_t i = 0; i < kSpecs.size(); ++i) {
    const condtest::Spec& c = kSpecs[i];
    conditions += (i ? ", " : "") + std::string(R"({"type": )") + std::to_string(c.type) +
                  R"(, "case": 0, "link": )" + std::to_string(links[i]) + R"(, "field": )" +
                  std::to_string(c.field) + R"(, "table": )" + std::to_string(c.table) + R"(, "first": )" +
                  OperandJson(c, false) + R"(, "second": )" + OperandJson(c, true) + "}";
  }
  const std::string expected =
      R"({"finds": [{"use_count": 1, "condition_set": {"size": )" + std::to_string(size) +
      R"(, "record_size": )" + std::to_string(size) +
      R"(, "count": 5, "requests": 2, "rows": 4, "rows_in_use": 2,
       "rows_at": )" +
      std::to_string(condtest::Long(held_, kSetTableRows)) + R"(, "value_low": )" +
      std::to_string(condtest::Long(held_, kSetValueLow)) + R"(, "work_buffer": )" +
      std::to_string(scanStack - 256) +
      R"(, "work_size": 256, "work_inside": 1, "scan_depth": 0, "scan_stack": )" + std::to_string(scanStack) +
      R"(, "current_slot": 0, "calc_buffer": 0, "calc_size": 0, "level_slots_zero": true,
       "work_buffer_zero": true, "scan_stack_zero": true, "conditions": [)" +
      conditions + R"(],
       "table_rows": [[1, 0, 2], [2, 3, -1], [43690, -1, -1], [43690, -1, -1]]}},
      {"use_count": 2, "condition_set": {"count": 1, "work_inside": 1,
       "conditions": [{"type": 3, "link": 129, "first": {"text": "second"}}]}}]})";
  EXPECT_EQ(vlqtest::CheckDocumentFile(vlq_, expected), "ok\n");
}

TEST_F(SavedFinds, TheProgramReadsTheSetsBack) {
  ASSERT_NO_FATAL_FAILURE(SaveFinds());
  ResetShownMessages();
  ASSERT_TRUE(Open(vlq_, kReadBlocksOnly));
  EXPECT_TRUE(Shown().empty());
  const DocumentData* d = GetCurrentDocumentData();
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->findCount, 2);
  ASSERT_NE(d->finds[0].conditions, nullptr);
  const std::vector<BYTE> back = condtest::Bytes(d->finds[0].conditions);
  ASSERT_EQ(back.size(), held_.size());
  // The conditions, values and rows as held; the work buffer inside, the running state gone.
  const DWORD work = condtest::Long(held_, kSetScanStack) - 256;
  EXPECT_TRUE(std::equal(held_.begin() + kConditionSetHeaderSize, held_.begin() + work,
                         back.begin() + kConditionSetHeaderSize));
  EXPECT_TRUE(std::equal(held_.begin() + condtest::Long(held_, kSetTableRows), held_.end(),
                         back.begin() + condtest::Long(held_, kSetTableRows)));
  EXPECT_EQ(condtest::Long(back, kSetWorkBuffer), work);
  EXPECT_EQ(condtest::Word(back, kSetWorkBufferInside), 1);
  EXPECT_EQ(GetConditionSetRuntime(d->finds[0].conditions)->scanDepth, 0);
  EXPECT_EQ(condtest::OperandText(back.data(), ConditionAt(back.data(), 0)->second), "N5");
  ASSERT_NE(d->finds[1].conditions, nullptr);
  EXPECT_EQ(d->finds[1].useCount, 2);
}

// The first find's record spoilt one way: kept as a find without conditions, one message naming the
// file, the second find whole.
TEST_F(SavedFinds, ADamagedSetIsLeftOutAndTheDocumentOpens) {
  ASSERT_NO_FATAL_FAILURE(SaveFinds());
  const std::vector<BYTE> image = condtest::Image(GetCurrentDocumentData()->finds[0].conditions);
  using condtest::Long;
  using condtest::PutLong;
  using condtest::PutWord;
  auto at = [](std::vector<BYTE>* b, WORD n) { return ConditionAt(b->data(), n); };
  struct Case {
    const char* what;
    std::function<void(std::vector<BYTE>*)> spoil;
  } cases[] = {
      {"size too large",
       [](auto* b) {
         b->resize(b->size() + 16);
         PutLong(b, kSetSize, static_cast<DWORD>(b->size()));
       }},
      {"size too small",
       [](auto* b) {
         b->resize(b->size() - 16);
         PutLong(b, kSetSize, static_cast<DWORD>(b->size()));
       }},
      {"count past the block", [](auto* b) { PutWord(b, kSetConditionCount, 300); }},
      {"an offset outside the block",
       [&](auto* b) { SetOperandOffset(&at(b, 0)->first, Long(*b, kSetSize) + 40); }},
      {"type 12", [&](auto* b) { at(b, 1)->type = 12; }},
      {"link 7", [&](auto* b) { at(b, 2)->link = 7; }},
      {"a text without NUL",
       [&](auto* b) {
         const DWORD text = OperandOffset(at(b, 3)->first);
         std::fill(b->begin() + text + 1, b->begin() + Long(*b, kSetWorkBuffer), 'N');
       }},
      {"a code length past the area",
       [&](auto* b) { PutWord(b, OperandOffset(at(b, 4)->first), static_cast<WORD>(Long(*b, kSetSize))); }},
      {"a row cell past the count", [](auto* b) { PutWord(b, Long(*b, kSetTableRows) + 2, 5); }},
  };
  const std::string damaged = Path("damaged.vlq");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> spoilt = image;
    c.spoil(&spoilt);
    WriteStreamFile(damaged, WithFirstRecord(std::string(spoilt.begin(), spoilt.end())));
    ResetShownMessages();
    ASSERT_TRUE(Open(damaged, kReadBlocksOnly));
    ASSERT_EQ(Shown(), std::vector<UINT>{IDS_ERR_FINDS_NOT_READ});
    EXPECT_NE(std::string(GetShownMessageText(0)).find("damaged.vlq"), std::string::npos);
    const DocumentData* d = GetCurrentDocumentData();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->tableCount, 2);
    ASSERT_EQ(d->findCount, 2);
    EXPECT_EQ(d->finds[0].conditions, nullptr);
    EXPECT_EQ(d->finds[0].useCount, 1);
    EXPECT_NE(d->finds[1].conditions, nullptr);
  }
  // The good record put back opens whole, without a message.
  WriteStreamFile(damaged, WithFirstRecord(std::string(image.begin(), image.end())));
  ResetShownMessages();
  ASSERT_TRUE(Open(damaged, kReadBlocksOnly));
  EXPECT_TRUE(Shown().empty());
  EXPECT_NE(GetCurrentDocumentData()->finds[0].conditions, nullptr);
}

// Two damaged sets in one document give one message.
TEST_F(SavedFinds, TwoDamagedSetsGiveOneMessage) {
  ASSERT_NO_FATAL_FAILURE(SaveFinds());
  std::vector<RawBlock> blocks = SplitBlocks(DocumentStream(vlq_));
  for (RawBlock& b : blocks) {
    if (b.tag == kBlockFind)
      b.bytes[6 + 2 + 2 + 98] = 12;  // the first condition's type (the size long is the set's first)
  }
  const std::string damaged = Path("twice.vlq");
  WriteStreamFile(damaged, JoinBlocks(blocks));
  ResetShownMessages();
  ASSERT_TRUE(Open(damaged, kReadBlocksOnly));
  EXPECT_EQ(Shown(), std::vector<UINT>{IDS_ERR_FINDS_NOT_READ});
  ASSERT_EQ(GetCurrentDocumentData()->findCount, 2);
  EXPECT_EQ(GetCurrentDocumentData()->finds[1].conditions, nullptr);
}

}  // namespace
