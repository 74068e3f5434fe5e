// Typed cell text reaching the record a grid shows: a memo column's text as a memo value in a block of
// its own, any other column's through the field's text entry, and a plain source keeping nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "datamgr/grids/cellsources.h"
#include "datamgr/records/entering.h"
#include "datamgr/records/recordservices.h"
#include "kernel/memory.h"

namespace {

// Checks which way typed text leaves a cell source by putting a recorder at the end of each route.
// MemoServices catches memo values through the record services that the fixture installs, and
// StoreFieldText catches the text of other columns. Both note what they were given in a Seen and
// return an answer chosen beforehand, so a test can see the result passed back.
struct Seen {
  int calls = 0;
  DWORD fieldId = 0;
  BYTE* record = nullptr;
  std::string text;
  DWORD length = 0;
};
Seen g_fieldText;
// SetUp does not reset this, so the summary test relies on the 1 set here or by the table's last
// case.
int g_fieldTextAnswer = 1;

class MemoServices : public RecordServices {
 public:
  int StoreMemoFieldValue(DWORD fieldId, BYTE* record, HGLOBAL value, DWORD length) override {
    ++seen.calls;
    seen.fieldId = fieldId;
    seen.record = record;
    seen.length = length;
    const auto* text = static_cast<const char*>(GlobalLock(value));
    // A failed lock shows up as a text mismatch instead of a read through null.
    seen.text = text ? text : "<unlocked>";
    GlobalUnlock(value);
    // Ownership follows the answer: nonzero means the block was taken over here, while 0 leaves it
    // with the caller. The text is copied first, as it is gone after this.
    if (answer) GlobalFree(value);  // kept, as the edit buffer would, then let go
    return answer;
  }
  Seen seen;
  int answer = 1;
};

}  // namespace

// The test's stand-in for the field's text entry.
int StoreFieldText(BYTE* record, DWORD fieldId, LPCSTR text, BOOL* changed) {
  ++g_fieldText.calls;
  g_fieldText.fieldId = fieldId;
  g_fieldText.record = record;
  g_fieldText.text = text;
  *changed = TRUE;
  return g_fieldTextAnswer;
}

namespace {

class CellSources : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = SetRecordServices(&services_);
    g_fieldText = Seen{};
  }
  // The services object dies with the fixture, so the earlier one must be back in place by then.
  void TearDown() override { SetRecordServices(old_); }
  MemoServices services_;
  RecordServices* old_ = nullptr;
};

TEST_F(CellSources, EachColumnKindStoresThroughItsOwnRoute) {
  BYTE shown[16] = {};
  RecordCellSource source(shown);
  const struct {
    WORD kindBits;
    int answer;
    bool memo;
  } cases[] = {
      {kItemKindMemo, 1, true},    {kItemKindMemo, 0, true},     {0, 1, false},
      {kItemKindNumber, 0, false}, {kItemKindPicture, 1, false}, {kItemKindNumber | 0x0020, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kindBits);
    TableColumn column;
    column.fieldId = 0x00020003;
    // The extra bit is set in every case, so the route has to depend on the kind bits and not on
    // the whole word.
    column.flags = static_cast<WORD>(0x0040 | c.kindBits);
    // Both records are cleared for each case, otherwise the call counts of 1 and 0 would add up
    // over the table.
    services_.seen = Seen{};
    services_.answer = c.answer;
    g_fieldText = Seen{};
    g_fieldTextAnswer = c.answer;
    EXPECT_EQ(source.StoreCellText(nullptr, &column, "typed text"), c.answer);
    const Seen& used = c.memo ? services_.seen : g_fieldText;
    const Seen& unused = c.memo ? g_fieldText : services_.seen;
    EXPECT_EQ(used.calls, 1);
    EXPECT_EQ(unused.calls, 0);
    EXPECT_EQ(used.fieldId, 0x00020003u);
    EXPECT_EQ(used.record, shown);
    EXPECT_EQ(used.text, "typed text");
    if (c.memo) {
      // The length leaves out the closing zero: "typed text" has 10 characters.
      EXPECT_EQ(used.length, 10u);
    }
  }
}

TEST_F(CellSources, ASummaryColumnStoresIntoItsOwnField) {
  BYTE shown[4] = {};
  RecordCellSource source(shown);
  RSummaryPart summary;
  summary.fieldId = 0x00010002;
  EXPECT_EQ(source.StoreCellText(nullptr, &summary, "12"), 1);
  EXPECT_EQ(g_fieldText.fieldId, 0x00010002u);
}

TEST_F(CellSources, APlainSourceStoresNothing) {
  GridCellSource plain;
  TableColumn column;
  EXPECT_EQ(plain.StoreCellText(nullptr, &column, "x"), 0);
  EXPECT_EQ(plain.ShownRecord(), nullptr);
  EXPECT_EQ(g_fieldText.calls, 0);
  EXPECT_EQ(services_.seen.calls, 0);
}

}  // namespace
