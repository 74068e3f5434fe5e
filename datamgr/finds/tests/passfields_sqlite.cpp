// A pass over ORDERS decodes only the fields its keys and conditions read, when its rows are made by
// a producer declared to read just the record id: a table of keys and finds gives the fields chosen
// (or a whole record: another table's field, a calculated field, a producer not declared, a target
// set), a pass hands such a producer records whose other fields were not decoded yet sorts and finds
// as SQLite does, and a read of the same records afterwards decodes every field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/engine/dispatch.h"
#include "datamgr/finds/finddriver.h"
#include "datamgr/finds/passfields.h"
#include "datamgr/finds/tests/ordersfind_fixture.h"

using namespace orderstest;

namespace {

struct Seen {
  WORD ordNoSlot = 0;
  WORD amountSlot = 0;
  std::vector<DWORD> positions;
  int ordNoDecoded = 0;  // records whose ORDNO slot held the record's number
  int amountWrong = 0;   // records whose AMOUNT slot differed from the row's
  const std::vector<OrderRow>* rows = nullptr;
  BYTE item[4] = {};
};

// Declared as reading the id only; it also looks at two slots to see what the pass decoded.
SHORT IdOnlyItem(const BYTE* record, BYTE** item, void* context) {
  auto* seen = static_cast<Seen*>(context);
  DWORD p = 0;
  std::memcpy(&p, record, sizeof p);
  double ordNo = 0, amount = 0;
  std::memcpy(&ordNo, record + seen->ordNoSlot + 1, sizeof ordNo);
  std::memcpy(&amount, record + seen->amountSlot + 1, sizeof amount);
  if (ordNo == 1000.0 + p) ++seen->ordNoDecoded;
  const OrderRow& row = (*seen->rows)[p - 1];
  const bool blank = (record[seen->amountSlot] & 0x80) != 0;
  if (blank != !row.amount.has_value() || (row.amount && amount != *row.amount)) ++seen->amountWrong;
  seen->positions.push_back(p);
  std::memcpy(seen->item, &p, sizeof p);
  *item = seen->item;
  return 0;
}

// Not declared: it may read any field.
SHORT AnyFieldItem(const BYTE*, BYTE** item, void* context) {
  *item = static_cast<Seen*>(context)->item;
  return 0;
}

class PassFields : public OrdersAgainstSqlite {
 protected:
  int RowCount() const override { return 600; }
  void SetUp() override {
    OrdersAgainstSqlite::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    DeclareIdOnlyRowProducer(&IdOnlyItem);
    seen_.ordNoSlot = static_cast<WORD>(GetFieldDescriptor(doc_, Orders(kOrdNo))->valueOffset - 1);
    seen_.amountSlot = static_cast<WORD>(GetFieldDescriptor(doc_, Orders(kAmount))->valueOffset - 1);
    seen_.rows = &orders_;
  }
  WORD Driver(WORD field) { return GetFieldDescriptor(doc_, Orders(field))->driverFieldNumber; }

  // The driver's field numbers the scan would decode, sorted; {0xFFFF} for the whole record.
  std::vector<WORD> Chosen(const std::vector<Key>& keys, const std::vector<Request>& find,
                           FoundRecordProc producer, void* target = nullptr) {
    ExprList* list = Keys(keys);
    HGLOBAL set = Conditions(find);
    ProducerScan scan{};
    scan.tableId = kOrders;
    scan.values.document = doc_;
    scan.rowProducer = producer;
    scan.keys = list;
    scan.conditionSet = set;
    scan.target = target;
    PassFieldList fields;
    LimitPassFields(&scan, &fields);
    std::vector<WORD> out = {0xFFFF};
    if (scan.fields) out.assign(scan.fields->fields, scan.fields->fields + scan.fields->count);
    std::sort(out.begin(), out.end());
    if (set) FreeConditionSet(set);
    if (list) EXPRDELS(list);
    return out;
  }
  Seen seen_;
};

TEST_F(PassFields, TheKeysAndConditionsChooseTheFields) {
  const DWORD amount = Orders(kAmount), city = Orders(kCity), paid = Orders(kPaid);
  const DWORD name = MakeFieldId(kCustomer, kCustomerName);
  const DWORD buyer = MakeFieldId(kCalcTableId, 1);
  struct Case {
    const char* name;
    std::vector<Key> keys;
    std::vector<Request> find;
    std::vector<WORD> fields;  // {0xFFFF}: the whole record
  };
  auto sorted = [](std::vector<WORD> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  const std::vector<Case> cases = {
      {"two keys", {{city, true}, {amount, false}}, {}, sorted({Driver(kCity), Driver(kAmount)})},
      {"a key and a find on another field",
       {{city, true}},
       {{{paid, "yes"}}},
       sorted({Driver(kCity), Driver(kPaid)})},
      {"a field both key and condition", {{amount, true}}, {{{amount, ">0"}}}, {Driver(kAmount)}},
      {"two requests", {}, {{{amount, "10...50"}}, {{city, "b"}}}, sorted({Driver(kAmount), Driver(kCity)})},
      {"neither keys nor conditions", {}, {}, {}},
      {"a key of the joined customer", {{name, true}}, {}, {0xFFFF}},
      {"a key on a calculated field", {{buyer, true}}, {}, {0xFFFF}},
      {"a condition on a calculated field", {}, {{{buyer, "b"}}}, {0xFFFF}},
  };
  for (const Case& c : cases) EXPECT_EQ(Chosen(c.keys, c.find, &IdOnlyItem), c.fields) << c.name;
  EXPECT_EQ(Chosen({{city, true}}, {}, &AnyFieldItem), std::vector<WORD>{0xFFFF})
      << "a producer not declared";
  EXPECT_EQ(Chosen({{city, true}}, {}, nullptr), std::vector<WORD>{0xFFFF}) << "the records delivered";
  int target = 0;
  EXPECT_EQ(Chosen({{city, true}}, {}, &IdOnlyItem, &target), std::vector<WORD>{0xFFFF}) << "a target set";
}

TEST_F(PassFields, APassDecodesItsFieldsOnlyAndALaterReadSeesEveryField) {
  const DWORD amount = Orders(kAmount), city = Orders(kCity);
  const std::vector<Key> keys = {{city, false}, {amount, true}};
  HGLOBAL set = Conditions({{{amount, ">0"}}});
  ExprList* list = Keys(keys);
  auto* bytes = static_cast<BYTE*>(GlobalLock(set));
  FindCondition* first = GetConditionEntry(bytes, 0, kOrders);
  GlobalUnlock(set);
  ASSERT_NE(first, nullptr);
  FindScanState* state = nullptr;
  HGLOBAL found = nullptr;
  ASSERT_EQ(FindByRecordPass(set, first, &state, &IdOnlyItem, &seen_, 4, &found, list, nullptr, FALSE,
                             nullptr, TRUE, FALSE),
            0);
  // Every record tested had its AMOUNT decoded; none its ORDNO.
  EXPECT_FALSE(seen_.positions.empty());
  EXPECT_EQ(seen_.amountWrong, 0);
  EXPECT_EQ(seen_.ordNoDecoded, 0);
  EXPECT_EQ(ListedRecords(found), Sqlite("o.amount > 0", keys));
  FreeScanState(state);
  if (found) CloseEngineWorkFile(found, 1);
  // The same records read afterwards come whole.
  OpenTableHead* table = GetTableDescriptor(doc_, kOrders)->openTable;
  std::vector<BYTE> record(GetTableDescriptor(doc_, kOrders)->recordLength + 8u, 0);
  for (DWORD p : {DWORD{1}, DWORD{2}, static_cast<DWORD>(RowCount())}) {
    WORD one = 1;
    ASSERT_EQ(CallReadRecord(table, &one, &p, record.data(), 0), 0);
    double ordNo = 0;
    std::memcpy(&ordNo, record.data() + seen_.ordNoSlot + 1, sizeof ordNo);
    EXPECT_EQ(ordNo, 1000.0 + p);
  }
  EXPRDELS(list);
  FreeConditionSet(set);
}

}  // namespace
