// ORDERS with ITEMS: two tables python3-dbf writes, ORDERS (ORDNO from 1, CUST) and ITEMS (ORDNO,
// ITEM, QTY; 1 to 7 items an order, written round by round so that an order's items lie apart in
// the file), checked with python3-dbfread, joined on ORDNO in a document of the program's own
// (ORDERS.VLQ) opened into its window. Views of the tests' kind over it hold repeating panels of
// the related items inside each order's record instance.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "winmgr/views/tests/reportwindow_testing.h"
#include "winmgr/views/tests/tablesdocument_testing.h"

namespace orderitems {

inline constexpr WORD kOrders = 1;
inline constexpr WORD kItems = 2;
inline constexpr int kOrderCount = 20;

// The items of order n (from 1): 1 to 7.
inline int ItemsOf(int order) {
  return (order * 3 + order / 4) % 7 + 1;
}

class OrdersWithItems : public reporttest::ReportWindow {
 protected:
  void SetUp() override {
    ReportWindow::SetUp();
    VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread");
  }

  // The two tables written, read back by python3-dbfread, made into ORDERS.VLQ with their join and
  // opened into its window: false when any step failed.
  bool OpenOrders() {
    const std::string script =
        "/usr/bin/python3 -c \"import dbf,sys\n"
        "o=dbf.Table(sys.argv[1]+'/ORDERS.DBF', 'ORDNO N(5,0); CUST C(12)', dbf_type='db3')\n"
        "o.open(dbf.READ_WRITE)\n"
        "n=" +
        std::to_string(kOrderCount) +
        "\n"
        "items=lambda k: (k*3+k//4)%7+1\n"
        "for k in range(1,n+1): o.append((k, 'Customer %d' % (k % 6)))\n"
        "o.close()\n"
        "i=dbf.Table(sys.argv[1]+'/ITEMS.DBF', 'ORDNO N(5,0); ITEM C(12); QTY N(3,0)', dbf_type='db3')\n"
        "i.open(dbf.READ_WRITE)\n"
        "for r in range(7):\n"
        "  for k in range(1,n+1):\n"
        "    if r < items(k): i.append((k, 'Item %d.%d' % (k, r+1), r+1))\n"
        "i.close()\" " +
        folder_.string();
    if (std::system(script.c_str()) != 0) return false;
    // What another program reads: the items of each order, counted.
    const std::string counts = dbftest::RunCommand(
        "/usr/bin/python3 -c \"import dbfread,sys,collections\n"
        "c=collections.Counter(int(r['ORDNO']) for r in dbfread.DBF(sys.argv[1]+'/ITEMS.DBF'))\n"
        "print(len(list(dbfread.DBF(sys.argv[1]+'/ORDERS.DBF'))), ' '.join(str(c[k]) for k in range(1," +
        std::to_string(kOrderCount + 1) + ")))\" " + folder_.string());
    std::string expected = std::to_string(kOrderCount) + " ";
    for (int k = 1; k <= kOrderCount; ++k)
      expected += std::to_string(ItemsOf(k)) + (k < kOrderCount ? " " : "\n");
    EXPECT_EQ(counts, expected);
    if (counts != expected || !MakeDocument()) return false;
    ResetShownMessages();
    if (OpenFileByName(kOpenFileMessage, 0, (folder_ / "ORDERS.VLQ").string().c_str()) != 1) return false;
    UserPumpUntilIdle();
    child_ = ActiveViewWindow;
    return child_ != nullptr;
  }

  // A view of the kind over ORDERS whose record line holds a repeating panel over ITEMS at panel
  // (against the record line), lines high a line, with lineCount lines when fixed.
  HANDLE AddOrdersView(WORD kindFlags, LONG pageBottom, LONG recordHeight, const LongRect& panel,
                       WORD lineCount, BYTE flags, const std::function<void(ViewRecord*)>& shape = nullptr) {
    return AddView(kindFlags, pageBottom, recordHeight, [&](ViewRecord* v) {
      v->mainLayout->tableId = kOrders;
      panel_ = CreateBandLayout(kItems, static_cast<WORD>(lineCount | (flags << 8)), v->mainLayout, &panel);
      if (shape) shape(v);
    });
  }

  // The record number of the table's slice of a record, 0 when it holds none.
  static DWORD RecordOf(BYTE* record, WORD table) {
    const BYTE* slice = GetCurrentRecordSlice(record, table);
    return slice && slice[0] == kSlicePresent ? ReadLE32(slice + 1) : 0;
  }
  // The order (record number of ORDERS) and its line (from 1) of an ITEMS record number, as the
  // items were written.
  struct ItemLine {
    int order;
    int line;
    bool operator==(const ItemLine&) const = default;
  };
  static ItemLine LineOfItem(DWORD itemRecord) {
    DWORD n = 0;
    for (int r = 0; r < 7; ++r)
      for (int k = 1; k <= kOrderCount; ++k)
        if (r < ItemsOf(k) && ++n == itemRecord) return ItemLine{k, r + 1};
    return ItemLine{0, 0};
  }
  static ItemLine LineOf(BYTE* record) { return LineOfItem(RecordOf(record, kItems)); }

  BandLayout* panel_ = nullptr;

 private:
  // ORDERS.VLQ beside the tables: both opened through the dBASE driver and joined on ORDNO.
  bool MakeDocument() {
    const tablesdocument::JoinedFields join{MakeFieldId(kOrders, 1), MakeFieldId(kItems, 1)};
    return tablesdocument::MakeTablesDocument(folder_ / "ORDERS.VLQ", {"ORDERS", "ITEMS"}, &join);
  }
};

}  // namespace orderitems
