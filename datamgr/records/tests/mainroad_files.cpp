// The road of an edited record, end to end without a window: tables written by python3-dbf, a
// document of them saved and opened again, the view stepped to the third customer, a joined field's
// display text read, typed values stored into the customer and its order, the record committed, and
// python3-dbfread finding the values in the files.
#include <cstdlib>
#include <string>
#include <vector>

#include "datamgr/documents/docfile.h"
#include "datamgr/documents/documents.h"
#include "datamgr/records/committing.h"
#include "datamgr/records/entering.h"
#include "datamgr/records/fielddisplay.h"
#include "datamgr/records/tests/joinedslices_fixture.h"
#include "datamgr/records/tests/tablewrites_testing.h"
#include "storage.h"
#include "testing/outsidetools.h"

using namespace slicetest;

namespace {

class MainRoad : public JoinedTables {
 protected:
  // The fixture's three tables, with the same fields and rows, written by python3-dbf.
  void MakeTables() override {
    VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbf"), "python3-dbf writes the tables");
    VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread reads them back");
    Write(kCustomer, "CUSTNO N(4,0); NAME C(8)", CustomerRows(), "(int(r[1:5]), r[5:].strip())");
    Write(kOrders, "ORDNO N(5,0); CUSTNO N(4,0)", OrderRows(), "(int(r[1:6]), int(r[6:10]))");
    std::vector<std::string> items;
    for (const ItemRow& i : ItemRows()) items.push_back(Row(" %5d%-8s", i.order, i.item));
    Write(kItems, "ORDNO N(5,0); ITEM C(8)", items, "(int(r[1:6]), r[6:].strip())");
  }

  // Each row in the fixture's fixed-width form goes through the Python expression into a record.
  void Write(WORD table, const char* fields, const std::vector<std::string>& rows, const char* record) {
    const std::string input = (root_ / ("rows" + std::to_string(table))).string();
    std::string text;
    for (const std::string& r : rows) text += r + "\n";
    FILE* file = std::fopen(input.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs(text.c_str(), file);
    std::fclose(file);
    const std::string script =
        "/usr/bin/python3 -c \"import dbf,sys\n"
        "t=dbf.Table(sys.argv[1], '" +
        std::string(fields) +
        "', dbf_type='db3'); t.open(dbf.READ_WRITE)\n"
        "for r in open(sys.argv[2]).read().splitlines(): t.append(" +
        record + ")\nt.close()\" " + PathOf(table) + " " + input;
    ASSERT_EQ(std::system(script.c_str()), 0) << script;
  }

  // Saves the document, closes it and opens it again from its file, the view started anew.
  void SaveAndReopen() {
    const std::string path = (root_ / "orders.vlq").string();
    ASSERT_EQ(WriteDocumentStorage(nullptr), 0);
    CloseDocument();
    OpenRequest request{};
    std::snprintf(request.fileName, sizeof request.fileName, "%s", path.c_str());
    request.typeIndex = -1;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0,
                             &request.storage),
              S_OK);
    HANDLE first = nullptr;
    ASSERT_NE(ReadDocumentStorage(&request, 0, &first, nullptr), FALSE);
    doc_ = GetCurrentDocumentData();
    ASSERT_NE(doc_, nullptr);
    ASSERT_EQ(doc_->tableCount, 3);
    StartView();
  }

  std::string DisplayText(WORD table, WORD field) {
    char text[64] = {};
    GetRecordFieldDisplayText(text, sizeof text - 1, MakeFieldId(table, field), 0, record_.data());
    return text;
  }
};

TEST_F(MainRoad, AnEditedCustomerAndItsOrderAreWrittenIntoTheFilesAnotherProgramReads) {
  Open();
  SaveAndReopen();
  OnCustomer(3);
  // The view holds the rows of the record it shows: the customer's, then its first order's once the
  // join has read it.
  ASSERT_TRUE(AdjustRowUseCount(record_.data(), kCustomer, 1));
  EXPECT_EQ(DisplayText(kCustomer, 2), "CLARK");
  ASSERT_EQ(ReadJoinedSlice(record_.data(), kOrders), 1);
  ASSERT_TRUE(AdjustRowUseCount(record_.data(), kOrders, 1));
  const std::string order = DisplayText(kOrders, 1);
  EXPECT_EQ(order, std::to_string(1000 + OrdersOf30().front()));
  EXPECT_EQ(DisplayText(kOrders, 2), "30");

  // Typing begins the edit of the record's tables, as the view does at the first key.
  WORD flags = 0;
  TableEditContext context{record_.data(), &flags, 0};
  ASSERT_EQ(WalkJoinTree(kCustomer, 0, &BeginTableEdit, &context), 1);
  BOOL changed = FALSE;
  ASSERT_EQ(StoreFieldText(record_.data(), MakeFieldId(kCustomer, 2), "CAROLINE", &changed), 1);
  EXPECT_TRUE(changed);
  ASSERT_EQ(StoreFieldText(record_.data(), MakeFieldId(kOrders, 1), "9007", &changed), 1);
  EXPECT_TRUE(changed);
  EXPECT_EQ(DisplayText(kCustomer, 2), "CAROLINE") << "the typed value shows before the commit";
  ASSERT_EQ(WriteEditedRecord(nullptr), 1);

  const std::vector<std::string> customers =
      writetest::DbfreadLines(PathOf(kCustomer), "'%d %s' % (r['CUSTNO'], r['NAME'])");
  ASSERT_EQ(customers.size(), CustomerRows().size());
  EXPECT_EQ(customers[2], "30 CAROLINE");
  EXPECT_EQ(customers[0].substr(0, 3), "10 ") << "the other customers stay";
  const std::vector<std::string> orders =
      writetest::DbfreadLines(PathOf(kOrders), "'%d %d' % (r['ORDNO'], r['CUSTNO'])");
  ASSERT_EQ(orders.size(), static_cast<size_t>(kOrderRecords));
  EXPECT_EQ(orders[OrdersOf30().front() - 1], "9007 30");
}

}  // namespace
