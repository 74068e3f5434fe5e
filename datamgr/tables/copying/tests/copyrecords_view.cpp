// Copying the records of a view's table as the view reads them (its record set and joins) into a
// table of another document, and the view's state put back afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datamgr/records/tests/navigation_fixture.h"
#include "datamgr/records/tests/tablewrites_testing.h"
#include "datamgr/tables/copying/copyrecords.h"
#include "testing/outsidetools.h"
#include "utils/message.h"
#include "utils/submem.h"

namespace {

// Builds a one-table document by hand beside the fixture's own and has CopyTableRecords fill its
// table 1 from table 1 of the view's document. MakeTarget works with target_ as the current
// document only inside its scope, so the copy itself starts with doc_ current. The test then
// closes the new table and checks the file on disk, not the records in memory.
class CopyView : public navtest::NavigationTable {
 protected:
  // target_ is still null when a test ends before MakeTarget, and then there is nothing to free.
  // Otherwise the target is current while its data is freed, and doc_ is current again before the
  // base class tears down.
  void TearDown() override {
    if (target_) {
      SetCurrentDocument(target_);
      FreeDocumentData(target_, TRUE);
      SetCurrentDocument(doc_);
    }
    NavigationTable::TearDown();
  }

  // A document of one new table of the view table's fields.
  void MakeTarget() {
    targetPath_ = (root_ / "COPIED.DBF").string();
    target_ = NewDocumentData((root_ / "copied.vlq").c_str(), 0);
    ASSERT_NE(target_, nullptr);
    CurrentDocumentScope scope(target_);
    FreeSubmem(target_->tables);
    // The new array comes zeroed from the target's own pool, so whatever is not set below starts
    // as zero or null.
    target_->tables =
        static_cast<TableDescriptor*>(AllocSubmem(GMEM_ZEROINIT, sizeof(TableDescriptor), target_->pool));
    target_->tableCount = 1;
    TableDescriptor* t = &target_->tables[0];
    t->tableId = 1;
    std::snprintf(t->name, sizeof t->name, "COPIED");
    ASSERT_EQ(SetTableFileName(target_, t, targetPath_.c_str()), 0);
    GetDatabaseTypeId(&t->typeId, 0);
    const std::vector<BYTE> entries =
        dbftest::Entries({{kValueText, 8, 0, "NAME"}, {kValueNumber, 4, 0, "QTY"}});
    BYTE options[12] = {};
    ASSERT_EQ(CreateTableThroughDriver(0, 0, targetPath_.c_str(), 2, entries.data(), &t->openTable, options),
              0);
    ASSERT_TRUE(LoadTableFields(t, FALSE));
    ASSERT_TRUE(LayoutTableRecord(t));
    ASSERT_TRUE(LayoutTableRecord(target_->calcTable));
    ASSERT_TRUE(LayoutTableRecord(target_->pseudoTable));
  }

  DocumentData* target_ = nullptr;
  std::string targetPath_;
};

TEST_F(CopyView, TheViewsRecordsAreCopiedInItsOrderAndItsStateIsPutBack) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread is not installed");
  Open(12, 4);  // records 4, 8 and 12 deleted
  MakeTarget();
  state_.modeWord = kViewModeBrowse;
  const FieldPair map[] = {{kMapEntryUsed, 0, MakeFieldId(1, 1), MakeFieldId(1, 1)},
                           {kMapEntryUsed, 0, MakeFieldId(1, 2), MakeFieldId(1, 2)}};
  // Success is a nonzero result here, while the driver calls in MakeTarget report it as 0.
  EXPECT_NE(CopyTableRecords(target_, 1, doc_, 1, 1, FALSE, FALSE, {2, map}), 0);
  EXPECT_EQ(state_.modeWord, kViewModeBrowse);
  EXPECT_EQ(state_.mainTable, 1);
  EXPECT_EQ(GetCurrentDocumentData(), doc_);
  EXPECT_EQ(GetShownMessageCount(), 0);
  // The table is closed before another process reads its file, and the pointer is cleared so that
  // nothing uses the closed table again.
  CallCloseTable(target_->tables[0].openTable);
  target_->tables[0].openTable = nullptr;
  EXPECT_EQ(writetest::DbfreadRows(targetPath_),
            (std::vector<std::string>{"N1 10", "N2 20", "N3 30", "N5 50", "N6 60", "N7 70", "N9 90",
                                      "N10 100", "N11 110"}));
}

}  // namespace
