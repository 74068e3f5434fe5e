// Index key ranges over ORDERS (CITY in mixed case, AMOUNT, SHIPPED, about one value in ten blank)
// with indexes on those fields: the ranges a field's conditions give, the marks they set, the index
// reads over them and the candidates of whole finds, each checked against a record pass that tests
// every record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "datamgr/fields/tests/formulastest.h"
#include "datamgr/finds/findevaluation.h"
#include "datamgr/finds/findparser.h"
#include "datamgr/finds/findscans.h"
#include "datamgr/finds/keyranges.h"
#include "datamgr/finds/positionsets.h"
#include "datamgr/records/fieldindexes.h"
#include "datamgr/records/sortkeys.h"
#include "datamgr/records/tests/joinedslices_fixture.h"
#include "kernel/profile.h"
#include "utils/intl.h"

namespace {

using namespace slicetest;

// ORDERS' fields.
enum : WORD { kOrdNo = 1, kCustNo = 2, kCity = 3, kAmount = 4, kShipped = 5 };
constexpr int kRows = 300;

const char* const kCities[] = {"Berlin", "bonn", "BERN",  "Paris", "paris",
                               "Rome",   "Brno", "Basel", "Lyon",  "berlin"};

DWORD Orders(WORD field) {
  return MakeFieldId(kOrders, field);
}

struct Typed {
  WORD field;
  std::string text;
};
using Request = std::vector<Typed>;
using Positions = std::set<DWORD>;

class KeyRanges : public JoinedTables {
 protected:
  void SetUp() override {
    JoinedTables::SetUp();
    ASSERT_NE(settings_ = formulatest::StartFormulaLibrary(), nullptr);
    SetIntlExprSettings(settings_);
    WriteProfileString("intl", "sDecimal", ".");
    WriteProfileString("intl", "sShortDate", "M/d/yyyy");
    WriteProfileString("intl", "iCountry", "1");
    LoadIntlSettings();
    InstallRecordSetServices();
    Open();
    if (HasFatalFailure()) return;
    state_.mainTable = kOrders;
  }
  void TearDown() override {
    if (set_) {
      if (base_) GlobalUnlock(set_);
      FreeConditionSet(set_);
    }
    for (ExprList* k : keyLists_) EXPRDELS(k);
    JoinedTables::TearDown();
  }

  void MakeTables() override {
    JoinedTables::MakeTables();
    std::vector<std::string> rows;
    for (int i = 1; i <= kRows; ++i) {
      char amount[16] = "       ";
      if (i % 11 != 0) std::snprintf(amount, sizeof amount, "%7.1f", ((i * 37) % 201 - 60) / 2.0);
      char day[16] = "        ";
      if (i % 13 != 0) {
        WORD y = 0, m = 0, d = 0;
        CONVDATE(TODATE(2003, 1, 1) + (i * 53) % 400, &y, &m, &d);
        std::snprintf(day, sizeof day, "%04u%02u%02u", unsigned{y}, unsigned{m}, unsigned{d});
      }
      char row[64];
      std::snprintf(row, sizeof row, " %5d%4d%-10s%s%s", 1000 + i, i % 3 ? 10 : 30,
                    i % 9 ? kCities[static_cast<size_t>(i) * 7 % std::size(kCities)] : "", amount, day);
      std::string wide = row;
      for (int n = 1; n <= notes_; ++n) {
        std::string note(kNoteWidth, ' ');
        note.replace(0, 3, n < notes_ ? "pad" : i % 2 ? "abc" : "xyz");
        wide += note;
      }
      rows.push_back(wide);
    }
    const std::string path = PathOf(kOrders);
    std::filesystem::remove(path);
    std::vector<dbftest::Field> fields = {{kValueNumber, 5, 0, "ORDNO"},
                                          {kValueNumber, 4, 0, "CUSTNO"},
                                          {kValueText, 10, 0, "CITY"},
                                          {kValueNumber, 5, 1, "AMOUNT"},
                                          {kValueDate, 8, 0, "SHIPPED"}};
    static const std::vector<std::string> names = [] {
      std::vector<std::string> n;
      for (int k = 1; k <= 20; ++k) n.push_back("NOTE" + std::to_string(k));
      return n;
    }();
    for (int n = 1; n <= notes_; ++n) fields.push_back({kValueText, kNoteWidth, 0, names[n - 1].c_str()});
    if (notes_ == 0) {
      dbftest::MakeTable(path, fields, kTableDbase3, rows);
    } else {
      WriteLongTable(path, fields, rows);
    }
  }

  // The engine writes records of at most 4096 bytes but reads longer ones, which other programs
  // write: the dBASE III file is put together byte by byte.
  static void WriteLongTable(const std::string& path, const std::vector<dbftest::Field>& fields,
                             const std::vector<std::string>& rows) {
    auto put16 = [](std::string& s, size_t at, size_t v) {
      s[at] = static_cast<char>(v & 0xFF);
      s[at + 1] = static_cast<char>(v >> 8);
    };
    std::string file(32, '\0');
    file[0] = 0x03;
    file[1] = 103;
    file[2] = 1;
    file[3] = 1;
    for (int i = 0; i < 4; ++i) file[4 + i] = static_cast<char>(rows.size() >> (8 * i));
    size_t length = 1;
    for (const dbftest::Field& f : fields) {
      std::string d(32, '\0');
      std::memcpy(d.data(), f.name, std::strlen(f.name));
      d[11] = f.type == kValueNumber ? 'N' : f.type == kValueDate ? 'D' : 'C';
      const size_t width = f.type == kValueNumber && f.decimals ? f.width + f.decimals + 1u : f.width;
      d[16] = static_cast<char>(width);
      d[17] = static_cast<char>(f.decimals);
      length += width;
      file += d;
    }
    file += '\r';
    put16(file, 8, file.size());
    put16(file, 10, length);
    for (const std::string& r : rows) {
      ASSERT_EQ(r.size(), length);
      file += r;
    }
    file += '\x1a';
    dbftest::WriteAll(path, file);
  }

  TableDescriptor* OrdersTable() { return &doc_->tables[kOrders - 1]; }
  FieldDescriptor* Field(WORD field) { return &OrdersTable()->fields[field - 1]; }

  // The table's index on the field, built once.
  WORD IndexOn(WORD field) {
    WORD& index = indexes_[field];
    if (index) return index;
    // The engine's own form: the field's key over its table.
    ExprList* keys = MakeFieldKeyList(doc_, Orders(field), kSingleTableMode);
    EXPECT_NE(keys, nullptr);
    keyLists_.push_back(keys);
    EXPECT_EQ(CallIndex(OrdersTable()->openTable, keys, &index, 1, 0, 0), 0);
    return index;
  }

  // The condition set of the requests as find mode builds it, locked in base_.
  void Conditions(const std::vector<Request>& find) {
    if (set_) {
      if (base_) GlobalUnlock(set_);
      FreeConditionSet(set_);
    }
    base_ = nullptr;
    set_ = NewConditionSet(static_cast<WORD>(find.size()), static_cast<WORD>(doc_->tableCount + 2));
    ASSERT_NE(set_, nullptr);
    int last = -1;
    for (size_t r = 0; r < find.size(); ++r) {
      for (size_t g = 0; g < find[r].size(); ++g) {
        if (last >= 0 && g > 0) Link(static_cast<WORD>(last), kLinkNextField);
        WORD first = 0;
        ASSERT_EQ(ParseFindText(&set_, find[r][g].text.c_str(), Orders(find[r][g].field),
                                static_cast<WORD>(r), &first),
                  0)
            << find[r][g].text;
        auto* bytes = static_cast<BYTE*>(GlobalLock(set_));
        last = ConditionCount(bytes) - 1;
        GlobalUnlock(set_);
      }
    }
    Link(static_cast<WORD>(last), kLinkEndOfTable);
    base_ = static_cast<BYTE*>(GlobalLock(set_));
  }
  void Link(WORD index, WORD link) {
    auto* bytes = static_cast<BYTE*>(GlobalLock(set_));
    ConditionAt(bytes, index)->link = link;
    GlobalUnlock(set_);
  }
  FindCondition* First() { return GetConditionEntry(base_, 0, kOrders); }
  WORD FirstIndex() { return static_cast<WORD>(First() - ConditionAt(base_, 0)); }

  // The records every request of the table's block holds for, each record tested in turn.
  Positions RecordPass() {
    RecordBufferList* buffers = nullptr;
    const WORD one = 1;
    EXPECT_EQ(AddRecordBuffer(&buffers, kOrders, &one), 0);
    BYTE* record = FindRecordBufferEntry(buffers, kOrders);
    BYTE* memo = nullptr;
    DWORD memoSize = 0;
    Positions out;
    for (DWORD p = 1; p <= kRows; ++p) {
      WORD count = 1;
      EXPECT_EQ(CallReadRecord(OrdersTable()->openTable, &count, &p, record, 0), 0);
      const FindTestContext scan{nullptr, buffers, nullptr, 0, &memo, &memoSize, p};
      const int held = EvaluateConditionList(base_, FirstIndex(), FALSE, TRUE, scan);
      EXPECT_GE(held, 0);
      if (held > 0) out.insert(p);
    }
    FreeFindMemoBuffer(&memo, &memoSize);
    FreeRecordBufferList(buffers);
    return out;
  }

  static Positions Held(void* set) {
    Positions out;
    EXPECT_EQ(RewindPositionSet(set), 0);
    DWORD p = 0;
    while (NextPosition(set, &p) == 0) out.insert(p);
    return out;
  }

  void* NewSet() {
    void* set = nullptr;
    EXPECT_EQ(CreateTableScan(nullptr, kOrders, OrdersTable()->openTable, kScanWholeTable, nullptr, &set), 0);
    return set;
  }

  // A sorted scan of the field's index over the ranges, filtered by the set's first request.
  KeyRangeScan RangeScan(WORD field, const KeyRange* ranges, WORD count) {
    KeyRangeScan scan{};
    scan.producer.tableId = kOrders;
    scan.producer.table = OrdersTable()->openTable;
    scan.producer.conditions = base_;
    scan.producer.firstCondition = FirstIndex();
    scan.producer.skipCovered = 1;
    scan.tableDescriptor = OrdersTable();
    scan.indexNumber = IndexOn(field);
    scan.ranges = ranges;
    scan.rangeCount = count;
    return scan;
  }

  // The marks of the conditions from first to last, "1" for marked.
  std::string Marks(const FindCondition* from, const FindCondition* to) {
    std::string out;
    for (const FindCondition* c = from; c <= to; ++c)
      out += c->first.doneByIndex == kOperandDoneByIndex ? '1' : '0';
    return out;
  }

  // Whether RunIndexRequest makes indexes yet.
  bool FieldIndexesBuilt() {
    IndexRequest probe{};
    const int status = RunIndexRequest(OrdersTable()->openTable, &probe, Orders(kOrdNo), kIndexWhenNeeded);
    if (probe.keyList) EXPRDELS(probe.keyList);
    return status == 0 && probe.indexNumber != 0;
  }

  static constexpr WORD kNoteWidth = 254;
  int notes_ = 0;  // text fields of kNoteWidth behind SHIPPED, the last one "abc" or "xyz"
  ExprSettings* settings_ = nullptr;
  HGLOBAL set_ = nullptr;
  BYTE* base_ = nullptr;
  WORD indexes_[8] = {};
  std::vector<ExprList*> keyLists_;
};

std::string Alternatives(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) text += (i > 1 ? "," : "") + std::to_string(i * 2);
  return text;
}

struct RangeCase {
  WORD field;
  std::string text;
  bool unusable;
  WORD ranges;
  std::string marks;  // of the field group's conditions while usable
};

TEST_F(KeyRanges, AFieldsConditionsGiveRangesWhoseIndexReadsFindWhatTheRecordPassFinds) {
  const RangeCase cases[] = {
      // Texts compare without regard to case: a prefix, an equal value, a range.
      {kCity, "Ber", false, 1, "1"},
      {kCity, "B", false, 1, "1"},
      {kCity, "=berlin", false, 1, "1"},
      {kCity, "b..BO", false, 1, "1"},
      {kCity, ">Bern & <Paris", false, 1, "11"},
      {kCity, "Ber, par", false, 2, "11"},
      // A case-sensitive condition is never narrowed.
      {kCity, "!Berlin", true, 0, ""},
      {kCity, "!Berlin, Par", true, 0, ""},
      // Begins-with and equal in one alternative: equal with that beginning, or nothing.
      {kCity, "Ber & =Berlin", false, 1, "11"},
      {kCity, "Ber & =Paris", false, 0, ""},
      // A bound the prefix does not settle stays to be tested on each key.
      {kCity, "Ber & >=Berlin", false, 1, "10"},
      {kCity, "Ber & <Berlin", false, 1, "10"},
      {kCity, ">Ber & Ber", false, 1, "11"},
      {kCity, "Be & Ber", false, 1, "11"},
      {kCity, "Ber & Bo", false, 0, ""},
      // Only a not-equal: nothing narrows.
      {kCity, "<>Paris", true, 0, ""},
      // Blanks sort first, as the record pass compares them.
      {kCity, "=", false, 1, "1"},
      {kCity, "<C", false, 1, "1"},
      // A formula reading the record cannot be narrowed; a fixed one is tested on each key.
      {kCity, "if AMOUNT > 5", true, 0, ""},
      {kAmount, "> @AMOUNT", true, 0, ""},
      {kAmount, ">= 10 & < @2 * 10", false, 1, "10"},
      // Numbers: at least and at most joined by "&" give one range, an empty one when crossed.
      {kAmount, ">=10 & <=20", false, 1, "11"},
      {kAmount, ">=20 & <=10", false, 0, ""},
      {kAmount, ">=10 & >=15", false, 1, "11"},
      {kAmount, ">10 & <>12", false, 1, "10"},
      {kAmount, "5..15, >60", false, 2, "11"},
      {kAmount, "=12.5", false, 1, "1"},
      {kAmount, "=", false, 1, "1"},
      {kAmount, "-20...27.5", false, 1, "1"},
      {kAmount, "=12.5 & >12.5", false, 0, ""},
      {kAmount, "<0", false, 1, "1"},
      {kAmount, Alternatives(29), false, 29, std::string(29, '1')},
      // Thirty alternatives fall back to a scan.
      {kAmount, Alternatives(30), true, 0, ""},
      // Dates.
      {kShipped, ">=3/1/2003 & <6/1/2003", false, 1, "11"},
      {kShipped, "<1/15/2003", false, 1, "1"},
      {kShipped, "=3/29/2003", false, 1, "1"},
      {kShipped, "1/1/2004..1/31/2004, =2/2/2003", false, 2, "11"},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.text);
    Conditions({{{c.field, c.text}}});
    if (HasFatalFailure()) return;
    const Positions expected = RecordPass();
    FindCondition* cursor = First();
    KeyRange ranges[kMaxKeyRanges];
    WORD count = 99;
    BOOL unusable = FALSE;
    ASSERT_EQ(BuildKeyRanges(base_, &cursor, ranges, &count, &unusable), 0);
    EXPECT_EQ(cursor, ConditionAt(base_, static_cast<WORD>(ConditionCount(base_) - 1)));
    EXPECT_EQ(unusable != FALSE, c.unusable);
    EXPECT_EQ(count, c.ranges);
    if (unusable) {
      EXPECT_EQ(Marks(First(), cursor), std::string(ConditionCount(base_), '0'));
      continue;
    }
    if (!c.marks.empty()) {
      EXPECT_EQ(Marks(First(), cursor), c.marks);
    }
    // The index read over the ranges finds exactly the field's records.
    void* read = NewSet();
    ASSERT_EQ(ReadRangePositions(OrdersTable(), IndexOn(c.field), base_, count, ranges, read), 0);
    EXPECT_EQ(Held(read), expected);
    FreeScanWorkBlock(read);
    // The sorted scan delivers them once each, in key order.
    KeyRangeScan scan = RangeScan(c.field, ranges, count);
    ASSERT_EQ(ScanKeyRanges(&scan), 0);
    std::vector<DWORD> delivered;
    std::vector<BYTE> previous;
    const WORD type = Field(c.field)->type;
    SHORT status = 0;
    while ((status = ProduceRangeRecord(&scan, nullptr, nullptr)) == 0) {
      delivered.push_back(scan.producer.position);
      const BYTE* value = LocateRecordBufferValue(scan.producer.buffers, kOrders, c.field - 1);
      ASSERT_NE(value, nullptr);
      std::vector<BYTE> current(value, value + Field(c.field)->valueSize + 1);
      current.push_back(0);
      if (!previous.empty()) {
        EXPECT_LE(CMPVALUES(previous.data(), current.data(), type, 0), 0);
      }
      previous = current;
    }
    EXPECT_EQ(status, kNoMoreRecords);
    EXPECT_EQ(scan.producer.delivered, delivered.size());
    FinishKeyRangeScan(&scan);
    EXPECT_EQ(Positions(delivered.begin(), delivered.end()), expected);
    EXPECT_EQ(delivered.size(), expected.size());
  }
}

TEST_F(KeyRanges, OverlappingAlternativesAreDeliveredOnceInKeyOrder) {
  // The second alternative starts inside the first and takes a key the first one refuses.
  Conditions({{{kAmount, "0..30 & <>12, 12..40"}}});
  const Positions expected = RecordPass();
  FindCondition* cursor = First();
  KeyRange ranges[kMaxKeyRanges];
  WORD count = 0;
  BOOL unusable = FALSE;
  ASSERT_EQ(BuildKeyRanges(base_, &cursor, ranges, &count, &unusable), 0);
  ASSERT_EQ(count, 2);
  // The later range first: the scan orders them.
  std::swap(ranges[0], ranges[1]);
  KeyRangeScan scan = RangeScan(kAmount, ranges, count);
  ASSERT_EQ(ScanKeyRanges(&scan), 0);
  std::vector<double> amounts;
  std::vector<DWORD> delivered;
  while (ProduceRangeRecord(&scan, nullptr, nullptr) == 0) {
    delivered.push_back(scan.producer.position);
    const BYTE* value = LocateRecordBufferValue(scan.producer.buffers, kOrders, kAmount - 1);
    double amount = 0;
    std::memcpy(&amount, value + 1, sizeof amount);
    amounts.push_back(amount);
  }
  FinishKeyRangeScan(&scan);
  EXPECT_TRUE(std::is_sorted(amounts.begin(), amounts.end()));
  EXPECT_EQ(delivered.size(), expected.size());
  EXPECT_EQ(Positions(delivered.begin(), delivered.end()), expected);
  EXPECT_TRUE(std::count(amounts.begin(), amounts.end(), 12.0) > 0);
}

TEST_F(KeyRanges, APrefixAgainstABound) {
  struct Row {
    const char* prefix;
    const char* bound;  // typed, null for an open bound
    SHORT kind;
    SHORT answer;
    WORD flag;
  };
  const Row rows[] = {
      {"Ber", nullptr, kKeyOpen, kKeyBeginsWith, 0},
      {"Ber", "=Berlin", kKeyEqual, kKeyBoundKept, 0},
      {"Ber", "=BERLIN", kKeyEqual, kKeyBoundKept, 0},
      {"Ber", "=Paris", kKeyEqual, kKeyEmpty, 0},
      {"Ber", ">Ber", kKeyGreater, kKeyBeginsWith, 1},
      {"Ber", ">Be", kKeyGreater, kKeyBeginsWith, 0},
      {"Ber", ">Berlin", kKeyGreater, kKeyBoundKept, 0},
      {"Ber", ">Bes", kKeyGreater, kKeyEmpty, 0},
      {"Ber", ">=BER", kKeyAtLeast, kKeyBeginsWith, 0},
      {"Ber", ">=Berlin", kKeyAtLeast, kKeyBoundKept, 0},
      {"Ber", ">=Bes", kKeyAtLeast, kKeyEmpty, 0},
      {"Ber", "<Bes", kKeyLess, kKeyBeginsWith, 0},
      {"Ber", "<Ber", kKeyLess, kKeyEmpty, 0},
      {"Ber", "<Berlin", kKeyLess, kKeyBoundKept, 0},
      {"Ber", "<Bea", kKeyLess, kKeyEmpty, 0},
      {"Ber", "<=Ber", kKeyAtMost, kKeyBoundKept, 0},
      {"Ber", "<=Bf", kKeyAtMost, kKeyBeginsWith, 0},
      {"Ber", "<=Bea", kKeyAtMost, kKeyEmpty, 0},
      // Two prefixes: the shorter must begin the longer, which wins.
      {"Ber", "Berl", kKeyBeginsWith, kKeyBoundKept, 0},
      {"berl", "BER", kKeyBeginsWith, kKeyBeginsWith, 0},
      {"Ber", "Bon", kKeyBeginsWith, kKeyEmpty, 0},
      // Accented letters sort beside plain ones: such texts decide nothing.
      {"B\xe9", "<Bf", kKeyLess, kKeyBoundKept, 0},
      {"Ber", ">=B\xe9z", kKeyAtLeast, kKeyBoundKept, 0},
  };
  std::vector<Request> find;
  for (const Row& r : rows) {
    find.push_back({{kCity, std::string("'") + r.prefix + "'"}});
    if (r.bound) find.push_back({{kCity, r.bound}});
  }
  Conditions(find);
  WORD at = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.prefix) + " " + (r.bound ? r.bound : "open"));
    const FindCondition* prefix = ConditionAt(base_, at++);
    ASSERT_EQ(prefix->type, kConditionBeginsWith);
    const ConditionOperand* bound = r.bound ? &ConditionAt(base_, at++)->first : nullptr;
    WORD flag = 9;
    EXPECT_EQ(CombinePrefixBound(base_, &prefix->first, r.kind, bound, &flag), r.answer);
    EXPECT_EQ(flag, r.flag);
  }
}

TEST_F(KeyRanges, BoundsCompareByValueThenByKind) {
  Conditions({{{kAmount, "=5"}}, {{kAmount, "=7"}}, {{kCity, "=berlin"}}, {{kCity, "=BERLIN"}}});
  const ConditionOperand* five = &ConditionAt(base_, 0)->first;
  const ConditionOperand* seven = &ConditionAt(base_, 1)->first;
  const ConditionOperand* lower = &ConditionAt(base_, 2)->first;
  const ConditionOperand* upper = &ConditionAt(base_, 3)->first;
  struct Row {
    SHORT kindA;
    const ConditionOperand* a;
    BOOL aLow;
    SHORT kindB;
    const ConditionOperand* b;
    BOOL bLow;
    int answer;
  };
  const Row rows[] = {
      {kKeyOpen, nullptr, TRUE, kKeyAtLeast, five, TRUE, -1},
      {kKeyOpen, nullptr, FALSE, kKeyAtMost, five, FALSE, 1},
      {kKeyAtMost, five, FALSE, kKeyOpen, nullptr, TRUE, 1},
      {kKeyOpen, nullptr, TRUE, kKeyOpen, nullptr, FALSE, -1},
      {kKeyOpen, nullptr, FALSE, kKeyOpen, nullptr, FALSE, 0},
      {kKeyAtLeast, five, TRUE, kKeyAtLeast, seven, TRUE, -1},
      {kKeyAtMost, seven, FALSE, kKeyGreater, five, TRUE, 1},
      {kKeyGreater, five, TRUE, kKeyAtLeast, five, TRUE, 1},
      {kKeyLess, five, FALSE, kKeyAtMost, five, FALSE, -1},
      {kKeyEqual, five, TRUE, kKeyAtLeast, five, TRUE, 0},
      {kKeyGreater, five, TRUE, kKeyLess, five, FALSE, 1},
      {kKeyBeginsWith, lower, TRUE, kKeyEqual, upper, TRUE, 0},
      {kKeyGreater, upper, TRUE, kKeyAtMost, lower, FALSE, 1},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(CompareKeyBounds(base_, r.kindA, r.a, r.aLow, r.kindB, r.b, r.bLow), r.answer)
        << r.kindA << " " << r.kindB;
  }
}

TEST_F(KeyRanges, ConditionsAreKeyableWhenTheyCompareWithFixedValues) {
  struct Row {
    WORD field;
    const char* text;
    int answer;
    BOOL otherField;
  };
  const Row rows[] = {
      {kCity, "Ber", 1, FALSE},          {kCity, "<>Paris", 0, FALSE},     {kCity, "B*n", 0, FALSE},
      {kAmount, "5..9", 1, FALSE},       {kAmount, "> @2 * 3", 0, FALSE},  {kAmount, "> @AMOUNT", 1, TRUE},
      {kCity, "if AMOUNT > 5", 0, TRUE}, {kAmount, "<> @AMOUNT", 0, TRUE},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    Conditions({{{r.field, r.text}}});
    BOOL other = FALSE;
    const int answer = IsKeyableCondition(base_, First(), &other);
    EXPECT_EQ(answer != 0, r.answer != 0);
    EXPECT_EQ(other, r.otherField);
  }
  // A formula reading another table is refused.
  Conditions({{{kAmount, "> @CUSTOMER.CUSTNO"}}});
  BOOL other = FALSE;
  EXPECT_EQ(IsKeyableCondition(base_, First(), &other), kKeyOtherTableFormula);
}

TEST_F(KeyRanges, UsableFieldsAreCountedAndOneIsChosenForAnIndexOrderRead) {
  struct Row {
    std::vector<Request> find;
    WORD count;
    WORD countOneRequest;
    WORD chosen;  // the chosen field of the first request, 0 none
  };
  const Row rows[] = {
      {{{{kCity, "Ber"}, {kAmount, "<>5"}}}, 1, 1, kCity},
      {{{{kCity, "!Ber"}, {kAmount, ">5"}}}, 1, 1, kAmount},
      {{{{kCity, "Ber"}}, {{kAmount, ">5"}, {kShipped, ">1/1/2003"}}}, 3, 1, 0},
      {{{{kCity, "Ber"}}, {{kAmount, "<>5"}}}, 0, 1, 0},
      {{{{kAmount, Alternatives(30)}}}, 0, 0, 0},
      {{{{kAmount, Alternatives(29)}}}, 1, 1, kAmount},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.find[0][0].text);
    Conditions(r.find);
    WORD count = 99;
    ASSERT_EQ(CountKeyableFields(base_, First(), &count, FALSE), 0);
    EXPECT_EQ(count, r.count);
    ASSERT_EQ(CountKeyableFields(base_, First(), &count, TRUE), 0);
    EXPECT_EQ(count, r.countOneRequest);
    const FindCondition* chosen = ChooseKeyField(OrdersTable(), base_, First(), FALSE);
    EXPECT_EQ(chosen ? chosen->fieldIndex + 1 : 0, r.chosen);
  }
  // A field that has its index is preferred to the first usable one.
  Conditions({{{kCity, "Ber"}, {kAmount, ">5"}}});
  Field(kAmount)->indexRequest.indexNumber = IndexOn(kAmount);
  const FindCondition* chosen = ChooseKeyField(OrdersTable(), base_, First(), FALSE);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->fieldIndex + 1, kAmount);
  Field(kAmount)->indexRequest.indexNumber = 0;
  // Several requests are read in one index's order only for the first one.
  Conditions({{{kCity, "Ber"}}, {{kAmount, ">5"}}});
  EXPECT_EQ(ChooseKeyField(OrdersTable(), base_, First(), FALSE), nullptr);
  EXPECT_EQ(ChooseKeyField(OrdersTable(), base_, First(), TRUE), First());
}

struct CandidateCase {
  std::vector<Request> find;
  int answer;
  bool check;
};

TEST_F(KeyRanges, FindCandidatesAreTheRecordsOfTheRequests) {
  const CandidateCase cases[] = {
      // Two indexed fields: the records in both fields' ranges only.
      {{{{kCity, "Ber"}, {kAmount, ">=10 & <=20"}}}, 0, false},
      {{{{kCity, "=paris"}, {kShipped, ">=6/1/2003"}, {kAmount, "<0"}}}, 0, false},
      // A field that cannot be narrowed is left to the caller's check.
      {{{{kCity, "Ber"}, {kAmount, "<>12"}}}, 0, true},
      {{{{kCity, "!Berlin"}, {kAmount, ">=10"}}}, 0, true},
      // Requests are united; each with an uncovered field is filtered first.
      {{{{kCity, "=Paris"}}, {{kAmount, ">60"}}}, 0, false},
      {{{{kCity, "Ber"}, {kAmount, "<>12"}}, {{kCity, "=Rome"}, {kShipped, "<>3/1/2003"}}}, 0, false},
      {{{{kAmount, "="}}}, 0, false},
      {{{{kCity, "B"}}}, 0, false},
      // Nothing matches: no positions.
      {{{{kAmount, ">=20 & <=10"}}}, 0, false},
      // A request that cannot use an index: the find must scan.
      {{{{kCity, "=Paris"}}, {{kAmount, "<>5"}}}, kNoKeyCandidates, false},
      {{{{kAmount, Alternatives(30)}}}, kNoKeyCandidates, false},
      {{{{kCity, "!Berlin"}}}, kNoKeyCandidates, false},
  };
  const bool built = FieldIndexesBuilt();
  for (const CandidateCase& c : cases) {
    SCOPED_TRACE(c.find[0][0].text);
    Conditions(c.find);
    const Positions expected = RecordPass();
    BOOL check = FALSE;
    void* candidates = nullptr;
    const int answer = BuildFindCandidates(OrdersTable(), base_, First(), &check, &candidates, FALSE);
    if (!built) {
      // Without field indexes no request can be covered.
      EXPECT_EQ(answer, kNoKeyCandidates);
      EXPECT_EQ(candidates, nullptr);
      continue;
    }
    ASSERT_EQ(answer, c.answer);
    if (answer != 0) {
      EXPECT_EQ(candidates, nullptr);
      continue;
    }
    ASSERT_NE(candidates, nullptr);
    EXPECT_EQ(check != FALSE, c.check);
    const Positions found = Held(candidates);
    if (check) {
      EXPECT_TRUE(std::includes(found.begin(), found.end(), expected.begin(), expected.end()));
      ASSERT_EQ(FilterCandidates(OrdersTable(), base_, First(), candidates), 0);
    }
    EXPECT_EQ(Held(candidates), expected);
    DWORD count = 0;
    ASSERT_EQ(GetPositionCount(candidates, &count), 0);
    EXPECT_EQ(count, expected.size());
    FreeScanWorkBlock(candidates);
  }
  if (!built) GTEST_SKIP() << "RunIndexRequest makes no field indexes yet";
}

TEST_F(KeyRanges, CoveredFieldsAreMarkedAndUncoveredOnesAreNot) {
  if (!FieldIndexesBuilt()) GTEST_SKIP() << "RunIndexRequest makes no field indexes yet";
  Conditions({{{kCity, "Ber & >=Berlin"}, {kAmount, "<>12"}, {kShipped, ">=6/1/2003"}}});
  BOOL check = FALSE;
  void* candidates = nullptr;
  ASSERT_EQ(BuildFindCandidates(OrdersTable(), base_, First(), &check, &candidates, TRUE), 0);
  EXPECT_TRUE(check);
  // The index read tested every condition of a covered field on its key.
  EXPECT_EQ(Marks(First(), ConditionAt(base_, static_cast<WORD>(ConditionCount(base_) - 1))), "1101");
  ASSERT_EQ(FilterCandidates(OrdersTable(), base_, First(), candidates), 0);
  EXPECT_EQ(Held(candidates), RecordPass());
  FreeScanWorkBlock(candidates);
}

// ORDERS with notes behind its fields that make a record longer than 4096 bytes.
class LongRecords : public KeyRanges {
 protected:
  LongRecords() { notes_ = 17; }
};

TEST_F(LongRecords, CandidatesAreFilteredOnTheWholeRecord) {
  ASSERT_GT(OrdersTable()->recordLength, 4096);
  const WORD lastNote = static_cast<WORD>(kShipped + notes_);
  // The note cannot be narrowed: the filter reads it behind the first 4096 bytes.
  Conditions({{{kCity, "Ber"}, {lastNote, "<>xyz"}}});
  BOOL check = FALSE;
  void* candidates = nullptr;
  ASSERT_EQ(BuildFindCandidates(OrdersTable(), base_, First(), &check, &candidates, TRUE), 0);
  EXPECT_TRUE(check);
  ASSERT_EQ(FilterCandidates(OrdersTable(), base_, First(), candidates), 0);
  const Positions expected = RecordPass();
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(Held(candidates), expected);
  FreeScanWorkBlock(candidates);
}

}  // namespace
