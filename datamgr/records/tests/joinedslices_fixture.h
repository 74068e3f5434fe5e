// Three joined dBASE tables made through the engine, in one document with a view on CUSTOMER:
// CUSTOMER (CUSTNO, NAME) holds customers 10, 20 and 30; ORDERS (ORDNO, CUSTNO) is joined to it on
// CUSTNO and holds 120 orders of customer 10, none of 20 and three of 30, spread among the others;
// ITEMS (ORDNO, ITEM) is joined to ORDERS on ORDNO. Order n is record n - 1000 of ORDERS.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/docblocks.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/documentparts.h"
#include "datamgr/documents/tests/enginehome.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/fields/joins.h"
#include "datamgr/records/cursors.h"
#include "datamgr/records/editbuffer.h"
#include "datamgr/records/joinedslices.h"
#include "datamgr/records/navigation.h"
#include "datamgr/records/recordcache.h"
#include "datamgr/records/recordlists.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/viewstate.h"
#include "utils/memory.h"
#include "utils/submem.h"

namespace slicetest {

inline constexpr WORD kCustomer = 1;
inline constexpr WORD kOrders = 2;
inline constexpr WORD kItems = 3;

// The orders of customer 30 (record numbers of ORDERS); the other 120 belong to customer 10.
inline const std::vector<int>& OrdersOf30() {
  static const std::vector<int> records = {7, 64, 123};
  return records;
}
inline constexpr int kOrderRecords = 123;

inline std::string Row(const char* format, int a, const char* b) {
  char row[64];
  std::snprintf(row, sizeof row, format, a, b);
  return row;
}

inline std::vector<std::string> CustomerRows() {
  return {Row(" %4d%-8s", 10, "ADAMS"), Row(" %4d%-8s", 20, "BAKER"), Row(" %4d%-8s", 30, "CLARK")};
}

inline std::vector<std::string> OrderRows() {
  std::vector<std::string> rows;
  for (int r = 1; r <= kOrderRecords; ++r) {
    bool of30 = false;
    for (int k : OrdersOf30()) of30 = of30 || k == r;
    char row[32];
    std::snprintf(row, sizeof row, " %5d%4d", 1000 + r, of30 ? 30 : 10);
    rows.push_back(row);
  }
  return rows;
}

// Items of orders 1001 (two), 1064 (the second of customer 30) and 1002, not in order-number order.
struct ItemRow {
  int order;
  const char* item;
};
inline const std::vector<ItemRow>& ItemRows() {
  static const std::vector<ItemRow> rows = {{1001, "BOLT"}, {1064, "NUT"}, {1001, "GEAR"}, {1002, "PIN"}};
  return rows;
}

// The view's main table, as the view windows would answer it.
class CustomerParts : public BasicDocumentParts {
 public:
  WORD CurrentMainTable() override { return kCustomer; }
};

class JoinedTables : public EngineHome {
 protected:
  void TearDown() override {
    CloseDocument();
    FreeScratchBuffer();
    EngineHome::TearDown();
  }

  // Ends the view and frees the document (its tables closed).
  void CloseDocument() {
    SetDocumentParts(previousParts_);
    if (!doc_) return;
    FreeEditBuffer();
    if (state_.relatedRows) FreeRecordSetCursors(state_.relatedRows);
    if (state_.relatedAnchor) FreeRecord(state_.relatedAnchor);
    if (state_.recordSet) FreeRecordSetCursors(state_.recordSet);
    FreeCursors(state_.cursors, state_.cursorCount);
    if (state_.calcPool) DestroySubmemPool(state_.calcPool);
    state_ = ViewState{};
    SetCurrentViewState(previous_);
    FreeDocumentData(doc_, TRUE);
    SetCurrentDocument(nullptr);
    doc_ = nullptr;
  }

  std::string PathOf(WORD table) const {
    static const char* const names[] = {"CUSTOMER.DBF", "ORDERS.DBF", "ITEMS.DBF"};
    return (root_ / names[table - 1]).string();
  }

  virtual void MakeTables() {
    dbftest::MakeTable(PathOf(kCustomer), {{kValueNumber, 4, 0, "CUSTNO"}, {kValueText, 8, 0, "NAME"}},
                       kTableDbase3, CustomerRows());
    dbftest::MakeTable(PathOf(kOrders), {{kValueNumber, 5, 0, "ORDNO"}, {kValueNumber, 4, 0, "CUSTNO"}},
                       kTableDbase3, OrderRows());
    std::vector<std::string> items;
    for (const ItemRow& i : ItemRows()) items.push_back(Row(" %5d%-8s", i.order, i.item));
    dbftest::MakeTable(PathOf(kItems), {{kValueNumber, 5, 0, "ORDNO"}, {kValueText, 8, 0, "ITEM"}},
                       kTableDbase3, items);
  }

  void Join(WORD a, WORD fieldA, WORD b, WORD fieldB) {
    const WORD join = AddJoin(doc_);
    ASSERT_NE(join, 0);
    ASSERT_EQ(SetJoinSides(doc_, join, a, 0, b, 0), 0);
    ASSERT_EQ(AddJoinPair(doc_, join, MakeFieldId(a, fieldA), MakeFieldId(b, fieldB)), 0);
  }

  // The document, its joins and matrix, a view on CUSTOMER with its cursors, and a record whose
  // slices are all unread.
  void Open() {
    MakeTables();
    ASSERT_TRUE(AllocScratchBuffer());
    doc_ = NewDocumentData((root_ / "orders.vlq").c_str(), 0);
    ASSERT_NE(doc_, nullptr);
    SetCurrentDocument(doc_);
    FreeSubmem(doc_->tables);
    doc_->tables =
        static_cast<TableDescriptor*>(AllocSubmem(GMEM_ZEROINIT, 3 * sizeof(TableDescriptor), doc_->pool));
    ASSERT_NE(doc_->tables, nullptr);
    doc_->tableCount = 3;
    static const char* const names[] = {"CUSTOMER", "ORDERS", "ITEMS"};
    for (WORD id = 1; id <= 3; ++id) {
      TableDescriptor* t = &doc_->tables[id - 1];
      t->tableId = id;
      ASSERT_EQ(SetTableFileName(doc_, t, PathOf(id).c_str()), 0);
      std::snprintf(t->name, sizeof t->name, "%s", names[id - 1]);
      GetDatabaseTypeId(&t->typeId, 0);
      t->typeIndex = 0;
      BYTE options[12] = {0x08};
      ASSERT_EQ(OpenTableThroughDriver(0, 0, PathOf(id).c_str(), &t->openTable, options), 0);
      ASSERT_TRUE(LoadTableFields(t, FALSE));
      ASSERT_TRUE(LayoutTableRecord(t));
    }
    ASSERT_TRUE(LayoutTableRecord(doc_->calcTable));
    ASSERT_TRUE(LayoutTableRecord(doc_->pseudoTable));
    ASSERT_NE(LayoutRecordSlices(), nullptr);
    Join(kCustomer, 1, kOrders, 2);
    Join(kOrders, 1, kItems, 1);
    ASSERT_EQ(BuildJoinPathMatrix(doc_), 1);
    StartView();
  }

  // A view on CUSTOMER over the current document with its cursors, and a record whose slices are all
  // unread.
  void StartView() {
    state_ = ViewState{};
    state_.document = doc_;
    state_.mainTable = kCustomer;
    state_.modeWord = kViewModeBrowse;
    previous_ = SetCurrentViewState(&state_);
    previousParts_ = SetDocumentParts(&parts_);
    ASSERT_EQ(BuildCursors(), 1);
    ASSERT_EQ(ResetCalcValueCache(), 1);
    InstallNavigation();
    record_.assign(GetCompositeRecordSize(0), 0);
    InitCompositeRecord(record_.data(), 0);
    for (WORD t = 1; t <= 3; ++t) Slice(t)[0] = kSliceNotRead;
  }

  BYTE* Slice(WORD table) { return GetCurrentRecordSlice(record_.data(), table); }
  BYTE Status(WORD table) { return Slice(table)[0]; }

  // The record number of the table's slice, 0 for anything but a record.
  long RecordNumber(WORD table) {
    const BYTE* s = Slice(table);
    if (s[0] != kSlicePresent) return 0;
    return static_cast<long>(s[1] | s[2] << 8 | s[3] << 16 | static_cast<DWORD>(s[4]) << 24);
  }
  // The order number the ORDERS slice stands on (record number + 1000), 0 for none.
  long Order() { return RecordNumber(kOrders) ? 1000 + RecordNumber(kOrders) : 0; }

  // Puts the record on the n-th customer (from 1) by stepping the main table.
  void OnCustomer(int n) {
    ASSERT_EQ(StepMainRecord(record_.data(), kCustomer, kStepFirst), 1);
    for (int i = 1; i < n; ++i) ASSERT_EQ(StepMainRecord(record_.data(), kCustomer, kStepNext), 1);
    ASSERT_EQ(RecordNumber(kCustomer), n);
  }

  // The record numbers of ORDERS that belong to customer 10 or 30, in record order.
  static std::vector<long> OrdersOfCustomer(int customer) {
    std::vector<long> out;
    for (int r = 1; r <= kOrderRecords; ++r) {
      bool of30 = false;
      for (int k : OrdersOf30()) of30 = of30 || k == r;
      if ((customer == 30) == of30 && customer != 20) out.push_back(r);
    }
    return out;
  }

  DocumentData* doc_ = nullptr;
  ViewState state_{};
  ViewState* previous_ = nullptr;
  CustomerParts parts_;
  DocumentParts* previousParts_ = nullptr;
  std::vector<BYTE> record_;
};

}  // namespace slicetest
