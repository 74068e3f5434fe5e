// Refreshing a view whose main table is a query file over the engine's selecting test module: the
// statement runs again only when asked, through the connection already logged in, and the view
// takes the new rows' count; the file's password reaches the driver's login.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "datamgr/documents/tests/docmemory.h"
#include "datamgr/engine/connections.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/engine/tests/driver_fixture.h"
#include "datamgr/finds/findprogress.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/viewrefresh.h"
#include "datamgr/records/viewstate.h"

namespace {

// The hourglass as the view windows would show it: each table refreshed under it.
std::string g_hourglass;
void CountHourglass(BOOL on) {
  g_hourglass += on ? "+" : "-";
}

class QueryView : public DriverFolder {
 protected:
  void SetUp() override {
    DriverFolder::SetUp();
    std::filesystem::create_directories(root_ / "temp");
    setenv("TMPDIR", (root_ / "temp").c_str(), 1);
    AddModule("dbselect");
    ASSERT_EQ(Build(), 0);
    state_ = StateOf("dbselect.so");
    ASSERT_NE(state_, nullptr);
    *state_ = TestDriverState{};
    state_->selectRows = 3;
    document_ = NewDocumentData("", 0);
    ASSERT_NE(document_, nullptr);
    previousDocument_ = SetCurrentDocument(document_);
  }
  void TearDown() override {
    FreeRecordSet();
    SetCurrentViewState(previousView_);
    if (document_ != nullptr) {
      TableDescriptor& t = document_->tables[0];
      if (t.openTable) CallCloseTable(t.openTable);
      t.openTable = nullptr;
      SetCurrentDocument(previousDocument_);
      FreeDocumentData(document_, TRUE);
    }
    FreeConnectionList();
    unsetenv("TMPDIR");
    DriverFolder::TearDown();
  }

  TestDriverState* state_ = nullptr;
  DocumentData* document_ = nullptr;
  DocumentData* previousDocument_ = nullptr;
  ViewState view_{};
  ViewState* previousView_ = nullptr;
};

TEST_F(QueryView, RefreshRerunsTheStatementOnlyWhenAsked) {
  const std::string path = (root_ / "ROWS.QRY").string();
  std::ofstream(path) << "TYPE=Test 1\nSERVER=srv\nUSER=ann\nPASSWORD=\"p w\"\nSELECT * FROM rows\n";
  WORD query = 0;
  ASSERT_TRUE(FindDatabaseType(&query, kTypeQuery, 0));
  ASSERT_TRUE(vlqtest::SetTableCount(document_, 1));
  ASSERT_TRUE(vlqtest::NameTable(document_, 1, path, "ROWS", query));
  TableDescriptor& table = document_->tables[0];
  BYTE options[12] = {};
  ASSERT_EQ(OpenTableThroughDriver(query, 0, path.c_str(), &table.openTable, options), 0);
  EXPECT_EQ(state_->selectCalls, 1);
  EXPECT_EQ(state_->loginCalls, 1);
  EXPECT_STREQ(state_->loginPassword, "p w");
  view_.document = document_;
  view_.mainTable = 1;
  previousView_ = SetCurrentViewState(&view_);

  state_->selectRows = 5;
  g_hourglass.clear();
  SetFindHourglassHook(CountHourglass);
  RefreshViewTables(FALSE);
  EXPECT_EQ(g_hourglass, "+-");
  EXPECT_EQ(state_->selectCalls, 1);
  EXPECT_EQ(table.recordCount, 3);
  RefreshViewTables(TRUE);
  EXPECT_EQ(state_->selectCalls, 2);
  EXPECT_EQ(state_->closeSelectCalls, 2);
  EXPECT_EQ(state_->loginCalls, 1) << "the logged-in connection serves again";
  EXPECT_EQ(table.recordCount, 5);
  SetFindHourglassHook(nullptr);
}

}  // namespace
