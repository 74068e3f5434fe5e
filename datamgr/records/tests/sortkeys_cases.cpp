// Sort keys over a document's fields, and sort specifications as they are stored: keys of every value type
// with blanks first (and last when descending), parts read back one by one, a sort on a calculated field,
// index keys made of fields (a field that does not compile gives 32769) and match keys between two tables,
// equal and unequal.
#include "datamgr/records/sortkeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/tests/docmemory.h"
#include "datamgr/documents/tests/enginehome.h"
#include "datamgr/fields/fieldexpressions.h"
#include "datamgr/fields/tests/formulastest.h"
#include "datamgr/finds/tablescan.h"
#include "datamgr/records/formulaeval.h"
#include "kernel/memory.h"
#include "utils/memory.h"

namespace {

// Table ids count from 1, while doc_->tables counts from 0, so the helpers below index with id -
// 1.
constexpr WORD kPeople = 1;
constexpr WORD kVisits = 2;
// PEOPLE's fields, one of each type with a key form.
constexpr WORD kName = 1;
constexpr WORD kAmount = 2;
constexpr WORD kBorn = 3;
constexpr WORD kStart = 4;
constexpr WORD kMember = 5;
// VISITS' fields.
constexpr WORD kGuest = 1;
constexpr WORD kTotal = 2;
constexpr WORD kCode = 3;

constexpr DWORD kDoubled = MakeFieldId(kCalcTableId, 1);  // PEOPLE's AMOUNT times two

// A field as the tests declare it. length is the declared width, not the stored size: a text of 10
// is stored in 11 bytes, ending zero included.
struct FieldSpec {
  const char* name;
  WORD type;
  WORD length;
};

// One field's value in a record: nothing is blank.
struct Value {
  std::optional<std::string> text;
  std::optional<double> number;
  std::optional<LONG> day;  // date or time
  std::optional<WORD> flag;
};

// Builds a document with two tables and one calculated field afresh for each test. The helpers
// turn Values into record images, images into keys and keys into a row order, so a test states
// only values and the expected order.
class SortKeys : public ::testing::Test {
 protected:
  // The order matters: the document must be current and its tables must have their fields before
  // the calculated field is compiled, because the formula names AMOUNT and has to find it in
  // PEOPLE.
  void SetUp() override {
    // Field names are checked by the tables' database type.
    ASSERT_TRUE(folder_.Create());
    ASSERT_NE(formulatest::StartFormulaLibrary(), nullptr);
    doc_ = NewDocumentData("/tmp/sortkeys.vlq", 0);
    ASSERT_NE(doc_, nullptr);
    previous_ = SetCurrentDocument(doc_);
    ASSERT_TRUE(vlqtest::SetTableCount(doc_, 2));
    Table(kPeople, "PEOPLE",
          {{"NAME", EXPR_TEXT, 10},
           {"AMOUNT", EXPR_NUMBER, 10},
           {"BORN", EXPR_DATE, 8},
           {"START", EXPR_TIME, 8},
           {"MEMBER", EXPR_BOOLEAN, 1}});
    Table(kVisits, "VISITS", {{"GUEST", EXPR_TEXT, 10}, {"TOTAL", EXPR_NUMBER, 10}, {"CODE", EXPR_TEXT, 6}});
    FieldDescriptor* calc = Fields(doc_->calcTable, kCalcTableId, {{"DOUBLED", EXPR_NUMBER, 10}});
    ASSERT_EQ(CompileFormula("AMOUNT * 2", doc_, 0, kDocumentReferences, &calc[0].formula), 0);
    // The calculated table's one record takes 10 bytes: the status byte, a flag byte and an 8-byte
    // number. The 64 bytes hold it with room to spare, and zeroing them leaves no stray flags.
    doc_->calcTable->workRecord = static_cast<BYTE*>(AllocGlobalBlock(64));
    std::memset(doc_->calcTable->workRecord, 0, 64);
  }
  void TearDown() override {
    // The earlier document is made current again before this one is freed, so the current document
    // never points at freed memory.
    SetCurrentDocument(previous_);
    FreeDocumentData(doc_, TRUE);
    folder_.Remove();
  }

  // Lays the fields out one after another and gives the array to the table. Each field takes one
  // flag byte plus its value, after a status byte at offset 0. For PEOPLE that puts NAME at 1,
  // AMOUNT at 1 + 11 + 1 = 13, BORN at 13 + 8 + 1 = 22 and START at 22 + 4 + 1 = 27.
  FieldDescriptor* Fields(TableDescriptor* t, WORD id, const std::vector<FieldSpec>& specs) {
    const auto count = static_cast<WORD>(specs.size());
    auto* fields = static_cast<FieldDescriptor*>(AllocGlobalBlock(sizeof(FieldDescriptor) * count));
    std::memset(fields, 0, sizeof(FieldDescriptor) * count);
    WORD at = 1;
    for (WORD i = 0; i < count; ++i) {
      FieldDescriptor& f = fields[i];
      std::snprintf(f.name, sizeof f.name, "%s", specs[i].name);
      f.type = specs[i].type;
      f.length = specs[i].length;
      f.decimals = f.type == EXPR_NUMBER ? 2 : 0;
      f.valueSize = FieldValueSize(f.type, f.length);
      // The offset is that of the field's flag byte; the value itself starts one byte later.
      f.valueOffset = at;
      // The driver's number counts from 0, the number inside the field id from 1.
      f.driverFieldNumber = i;
      f.fieldId = MakeFieldId(id, static_cast<WORD>(i + 1));
      at = static_cast<WORD>(at + f.valueSize + 1);
    }
    // The table owns its field array, so one it already holds is released before being replaced.
    if (t->fields) FreeGlobalBlock(t->fields);
    t->fields = fields;
    t->fieldCount = count;
    t->tableId = id;
    // After the loop the running offset is one past the last value, which is the length of a whole
    // record.
    t->recordLength = at;
    return fields;
  }
  void Table(WORD id, const char* name, const std::vector<FieldSpec>& specs) {
    TableDescriptor* t = &doc_->tables[id - 1];
    std::snprintf(t->name, sizeof t->name, "%s", name);
    Fields(t, id, specs);
  }

  // A record image of the table: the status byte, then each field's flag byte and value.
  std::vector<BYTE> Image(WORD table, const std::vector<Value>& values) {
    const TableDescriptor& t = doc_->tables[table - 1];
    std::vector<BYTE> image(t.recordLength, 0);
    // Fields past the end of values are never visited and keep a zero flag, so they would read as
    // zero values and not as blanks. Tests therefore pass one Value for every field: five for
    // PEOPLE, three for VISITS.
    for (WORD i = 0; i < t.fieldCount && i < values.size(); ++i) {
      const FieldDescriptor& f = t.fields[i];
      BYTE* slot = image.data() + f.valueOffset;
      const Value& v = values[i];
      // The slot starts out blank and is cleared only once a value has been written; a blank
      // slot's value bytes stay zero.
      slot[0] = kKeyPartBlank;
      // valueSize counts the ending zero, so a longer text is cut to fit: CODE, of 7 bytes, keeps
      // six characters.
      if (v.text) std::snprintf(reinterpret_cast<char*>(slot + 1), f.valueSize, "%s", v.text->c_str());
      if (v.number) std::memcpy(slot + 1, &*v.number, 8);
      if (v.day) std::memcpy(slot + 1, &*v.day, 4);
      if (v.flag) std::memcpy(slot + 1, &*v.flag, 2);
      if (v.text || v.number || v.day || v.flag) slot[0] = 0;
    }
    return image;
  }

  // The key of the list for a record of PEOPLE and one of VISITS, their values read by a record pass.
  std::vector<BYTE> KeyOf(const ExprList* list, std::vector<BYTE>* people,
                          std::vector<BYTE>* visits = nullptr) {
    // The context lives on this stack frame and points into buffers_, which is enough because the
    // key is evaluated and copied before returning.
    ScanValueContext scan = Scan(people, visits);
    BYTE* key = nullptr;
    EXPECT_EQ(EXPREVALS(list, &FetchScanFieldValue, reinterpret_cast<ExprContext>(&scan), &key), 0);
    // The key is copied out, so keys of several records can be held side by side. A failed
    // evaluation that leaves no key gives an empty vector.
    return key ? std::vector<BYTE>(key, key + EXPRSIZES(list)) : std::vector<BYTE>();
  }
  // Makes the context from which FetchScanFieldValue reads the records. It points into buffers_,
  // which the next call overwrites, so a context must be used up before another is made.
  ScanValueContext Scan(std::vector<BYTE>* people, std::vector<BYTE>* visits) {
    // Up to two records are listed, so there is room for one entry beyond the list itself.
    buffers_.assign(sizeof(RecordBufferList) + sizeof(RecordBufferEntry), 0);
    auto* list = reinterpret_cast<RecordBufferList*>(buffers_.data());
    list->count = 0;
    for (auto [table, image] : {std::pair{kPeople, people}, std::pair{kVisits, visits}}) {
      // A table without an image gets no entry at all, rather than an empty one.
      if (!image) continue;
      RecordBufferEntry& e = list->entries[list->count++];
      e.buffer = image->data();
      // The current position is one byte into the image, past the status byte.
      e.current = image->data() + 1;
      e.count = 1;
      e.length = static_cast<WORD>(image->size());
      e.tableId = table;
    }
    return ScanValueContext{doc_, list, nullptr, 0};
  }

  // A list of one key on each field, in document references.
  ExprList* ListOf(const std::vector<std::pair<DWORD, WORD>>& keys) {
    // The finished list belongs to the caller, who releases it with EXPRDELS.
    ExprList* list = nullptr;
    EXPECT_EQ(EXPRCREATES(&list), 0);
    for (auto [id, ascending] : keys)
      EXPECT_EQ(AppendFieldKey(doc_, &list, id, kDocumentReferences, ascending), 0);
    return list;
  }

  // The order the keys put the rows in (0-based row numbers, equal keys in row order).
  std::vector<int> Order(const ExprList* list, std::vector<std::vector<BYTE>>& rows) {
    std::vector<std::vector<BYTE>> keys;
    keys.reserve(rows.size());
    // All keys are made before sorting, so each record is evaluated once however many comparisons
    // follow.
    for (auto& row : rows) keys.push_back(KeyOf(list, &row));
    std::vector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return EXPRCMPVALS(keys[a].data(), keys[b].data(), list) < 0; });
    return order;
  }

  ProgramFolder folder_;
  DocumentData* doc_ = nullptr;
  DocumentData* previous_ = nullptr;
  std::vector<BYTE> buffers_;
};

Value Text(const char* s) {
  return Value{std::string(s), {}, {}, {}};
}
// Number(0) is a value and not a blank: Image asks whether the optional is set, not whether it is
// zero. The same holds for Day(0) and Flag(0).
Value Number(double n) {
  return Value{{}, n, {}, {}};
}
Value Day(LONG d) {
  return Value{{}, {}, d, {}};
}
Value Flag(WORD f) {
  return Value{{}, {}, {}, f};
}
const Value kBlank{};

// One field of PEOPLE, its values in row order, and the ascending order they sort in.
struct TypeCase {
  const char* label;
  // Counts from 1, as in a field id, while the row numbers in ascending count from 0.
  WORD field;
  std::vector<Value> values;
  std::vector<int> ascending;
};

TEST_F(SortKeys, EveryTypeSortsBlanksFirstAndTurnsOverWhenDescending) {
  // The zeros matter here. In the time case row 3 holds 0 and row 1 is blank, and both have the
  // same value bytes in their images, yet the blank must come first, so only the flag can tell
  // them apart.
  const std::vector<TypeCase> cases = {
      {"text", kName, {Text("carol"), kBlank, Text("Alice"), Text("bob")}, {1, 2, 3, 0}},
      {"number", kAmount, {Number(2.5), Number(-7), kBlank, Number(0), Number(1e9)}, {2, 1, 3, 0, 4}},
      {"date",
       kBorn,
       {Day(TODATE(1999, 12, 31)), Day(TODATE(1901, 1, 1)), kBlank, Day(TODATE(2024, 2, 29))},
       {2, 1, 0, 3}},
      {"time", kStart, {Day(TOTIME(23, 59, 0, 0)), kBlank, Day(TOTIME(0, 0, 0, 1)), Day(0)}, {1, 3, 2, 0}},
      {"boolean", kMember, {Flag(1), Flag(0), kBlank}, {2, 1, 0}},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::vector<BYTE>> rows;
    for (const Value& v : c.values) {
      // All five fields are present, so the four not under test are real blanks.
      std::vector<Value> record(5);
      record[c.field - 1] = v;
      rows.push_back(Image(kPeople, record));
    }
    ExprList* up = ListOf({{MakeFieldId(kPeople, c.field), 1}});
    ExprList* down = ListOf({{MakeFieldId(kPeople, c.field), 0}});
    // Must hold before entries[0] is looked at below.
    ASSERT_EQ(up->count, 1);
    EXPECT_EQ(up->entries[0].valueType, doc_->tables[0].fields[c.field - 1].type);
    EXPECT_EQ(up->entries[0].keyLength, doc_->tables[0].fields[c.field - 1].valueSize);
    EXPECT_EQ(Order(up, rows), c.ascending);
    // Plain reversal is right only because no case has two equal values. Equal keys would stay in
    // row order in both directions, and the reversed list would then be wrong.
    std::vector<int> reversed(c.ascending.rbegin(), c.ascending.rend());
    EXPECT_EQ(Order(down, rows), reversed);
    EXPRDELS(up);
    EXPRDELS(down);
  }
}

TEST_F(SortKeys, EachPartOfAKeyReadsBackWithItsBlankFlag) {
  // AMOUNT is the one descending part, and its flag and value are expected to read back just like
  // those of the ascending parts.
  ExprList* list = ListOf({{MakeFieldId(kPeople, kName), 1},
                           {MakeFieldId(kPeople, kAmount), 0},
                           {MakeFieldId(kPeople, kBorn), 1},
                           {MakeFieldId(kPeople, kStart), 1},
                           {MakeFieldId(kPeople, kMember), 1}});
  ASSERT_EQ(list->count, 5);
  const LONG born = TODATE(1980, 6, 15);
  const LONG start = TOTIME(8, 30, 0, 0);
  // One record with every field filled, one with every field blank, and one that mixes them, so a
  // blank part must not disturb the parts after it.
  const std::vector<std::vector<Value>> records = {
      {Text("Dora"), Number(12.25), Day(born), Day(start), Flag(1)},
      {kBlank, kBlank, kBlank, kBlank, kBlank},
      {Text("Eve"), kBlank, Day(born), kBlank, Flag(0)},
  };
  for (size_t r = 0; r < records.size(); ++r) {
    SCOPED_TRACE(r);
    std::vector<BYTE> image = Image(kPeople, records[r]);
    const std::vector<BYTE> key = KeyOf(list, &image);
    ASSERT_EQ(key.size(), EXPRSIZES(list));
    for (WORD i = 0; i < list->count; ++i) {
      SCOPED_TRACE(i);
      const Value& v = records[r][i];
      BYTE out[64] = {0x55};
      // Neither 0 nor 1, so the check below passes only if the call sets the flag itself.
      WORD blank = 9;
      ASSERT_EQ(ReadSortKeyPart(list, key.data(), i, out, &blank), 0);
      const bool isBlank = !(v.text || v.number || v.day || v.flag);
      EXPECT_EQ(blank, isBlank ? 1 : 0);
      // Looks at the key's own flag byte as well, so the stored form is checked apart from what
      // the reader reports.
      EXPECT_EQ(key[KeyPartOffset(list, i)], isBlank ? kKeyPartBlank : 0);
      // Nothing is asked of the value bytes of a blank part.
      if (isBlank) continue;
      if (v.text) {
        EXPECT_STREQ(reinterpret_cast<const char*>(out), v.text->c_str());
      } else if (v.number) {
        double number = 0;
        // Copied out because a byte array need not be aligned for a double. Exact comparison is
        // fine, as the number is only copied and never computed with.
        std::memcpy(&number, out, 8);
        EXPECT_EQ(number, *v.number);
      } else if (v.day) {
        // Dates and times are signed 32-bit values, stored low byte first.
        EXPECT_EQ(static_cast<LONG>(ReadLE32(out)), *v.day);
      } else {
        EXPECT_EQ(ReadLE16(out), *v.flag);
      }
    }
  }
  EXPRDELS(list);
}

TEST_F(SortKeys, MultiPartKeysOrderByTheFirstDifferingPart) {
  // MEMBER descending, then NAME ascending.
  ExprList* list = ListOf({{MakeFieldId(kPeople, kMember), 0}, {MakeFieldId(kPeople, kName), 1}});
  std::vector<std::vector<BYTE>> rows;
  const std::vector<std::pair<Value, Value>> values = {
      {Flag(0), Text("zed")}, {Flag(1), Text("yan")}, {kBlank, Text("abe")},
      {Flag(1), kBlank},      {Flag(0), Text("Amy")},
  };
  for (const auto& [member, name] : values) {
    std::vector<Value> record(5);
    record[kMember - 1] = member;
    record[kName - 1] = name;
    rows.push_back(Image(kPeople, record));
  }
  // MEMBER descending puts the ones first (rows 3 and 1), then the zeros (4 and 0), then the blank
  // (2). Within the ones the blank name of row 3 precedes "yan", and within the zeros "Amy"
  // precedes "zed".
  EXPECT_EQ(Order(list, rows), (std::vector<int>{3, 1, 4, 0, 2}));
  EXPRDELS(list);
}

TEST_F(SortKeys, ASortOnACalculatedFieldOrdersByItsValue) {
  ExprList* list = ListOf({{kDoubled, 0}});
  ASSERT_EQ(list->count, 1);
  EXPECT_EQ(list->entries[0].valueType, EXPR_NUMBER);
  std::vector<std::vector<BYTE>> rows;
  for (const Value& amount : {Number(3), Number(-1), Number(10), Number(0)}) {
    std::vector<Value> record(5);
    record[kAmount - 1] = amount;
    rows.push_back(Image(kPeople, record));
  }
  // The amounts 3, -1, 10 and 0 double to 6, -2, 20 and 0, which in descending order are rows 2,
  // 0, 3 and 1.
  EXPECT_EQ(Order(list, rows), (std::vector<int>{2, 0, 3, 1}));
  // Row 2 has the amount 10, so its key must hold the computed 20 and not the stored 10.
  std::vector<BYTE> key = KeyOf(list, &rows[2]);
  BYTE out[8] = {};
  WORD blank = 1;
  ASSERT_EQ(ReadSortKeyPart(list, key.data(), 0, out, &blank), 0);
  double value = 0;
  std::memcpy(&value, out, 8);
  EXPECT_EQ(blank, 0);
  EXPECT_EQ(value, 20.0);
  EXPRDELS(list);
}

// Values of a PEOPLE image for code compiled over the table: references by field index.
SHORT TableIndexValue(DWORD fieldId, LPVOID destination, WORD* blank, ExprContext context) {
  // The context is simply the address of the image, passed through the evaluator unchanged.
  const auto* image = reinterpret_cast<const std::vector<BYTE>*>(context);
  // Such code numbers fields from 0 and descriptors are looked up from 1, so AMOUNT arrives as 1
  // and is found as field 2.
  const FieldDescriptor* f =
      GetFieldDescriptor(GetCurrentDocumentData(), MakeFieldId(kPeople, FieldNumber(fieldId) + 1));
  *blank = 1;
  // A field that is not found, or a reference to any table but 0, is answered as a blank with
  // status 0, so the evaluation goes on.
  if (!f || FieldTable(fieldId) != 0) return 0;
  const BYTE* slot = image->data() + f->valueOffset;
  if (slot[0] & kKeyPartBlank) return 0;
  // destination points to a pointer to the receiving buffer, hence the extra step. A text is
  // copied with its whole slot, 11 bytes for NAME; 8 bytes is the size of a number, the other type
  // asked for here.
  std::memcpy(*static_cast<BYTE**>(destination), slot + 1, f->type == EXPR_TEXT ? f->valueSize : 8);
  *blank = 0;
  return 0;
}

TEST_F(SortKeys, AnIndexKeyHoldsTheFieldsOwnExpressionsOverTheirTable) {
  IndexRequest request{};
  // DOUBLED belongs to the calculated table, but its formula reads only AMOUNT, so it can stand in
  // a key over PEOPLE.
  const DWORD ids[] = {MakeFieldId(kPeople, kName), kDoubled};
  // Without an index engine the request is answered "no index" after its key is made.
  EXPECT_EQ(BuildFieldIndexKey(doc_, nullptr, &request, ids, 2), kNoSuchIndex);
  ASSERT_NE(request.keyList, nullptr);
  EXPECT_EQ(request.indexNumber, 0);
  ASSERT_EQ(request.keyList->count, 2);
  EXPECT_EQ(request.keySize, EXPRSIZES(request.keyList));
  // NAME takes 10 characters and an ending zero, DOUBLED 8 bytes, and each part one flag byte: 21
  // in all.
  EXPECT_EQ(request.keySize, 11 + 1 + 8 + 1);
  for (WORD i = 0; i < 2; ++i) EXPECT_EQ(request.keyList->entries[i].ascending, 1);

  std::vector<Value> record(5);
  record[kName - 1] = Text("Nora");
  record[kAmount - 1] = Number(4.5);
  std::vector<BYTE> image = Image(kPeople, record);
  BYTE* key = nullptr;
  // Needs TableIndexValue and not FetchScanFieldValue, because the expressions of an index key
  // refer to fields by their index in the table.
  ASSERT_EQ(EXPREVALS(request.keyList, &TableIndexValue, reinterpret_cast<ExprContext>(&image), &key), 0);
  BYTE out[16] = {};
  WORD blank = 1;
  ASSERT_EQ(ReadSortKeyPart(request.keyList, key, 0, out, &blank), 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(out), "Nora");
  ASSERT_EQ(ReadSortKeyPart(request.keyList, key, 1, out, &blank), 0);
  double doubled = 0;
  std::memcpy(&doubled, out, 8);
  // 4.5 times 2: the key holds the formula's result, evaluated from the image.
  EXPECT_EQ(doubled, 9.0);

  // A request that holds its key already keeps it.
  ExprList* kept = request.keyList;
  // No field ids are passed this time. The list already in the request is enough to get as far as
  // looking for an index; without one the answer would be kIndexKeyMissing, as the next test
  // shows.
  EXPECT_EQ(BuildFieldIndexKey(doc_, nullptr, &request, nullptr, 0), kNoSuchIndex);
  EXPECT_EQ(request.keyList, kept);
  EXPRDELS(request.keyList);
}

TEST_F(SortKeys, AFieldWithoutACompiledExpressionGives32769AndNoKey) {
  // The field at fault is alone in the first case and follows a good one in the others, so a list
  // already begun must be dropped and not left in the request.
  const std::vector<std::vector<DWORD>> cases = {
      {MakeFieldId(kPeople, 99)},
      {MakeFieldId(kPeople, kName), MakeFieldId(kCalcTableId, 7)},
      {MakeFieldId(kPeople, kAmount), kNoField},
  };
  for (const auto& ids : cases) {
    IndexRequest request{};
    EXPECT_EQ(BuildFieldIndexKey(doc_, nullptr, &request, ids.data(), static_cast<WORD>(ids.size())), 32769);
    EXPECT_EQ(request.keyList, nullptr);
    EXPECT_EQ(request.keySize, 0);
  }
  IndexRequest empty{};
  // No fields and no list differs from a bad field: there is nothing to make a key of, and no
  // index can be run for it either.
  EXPECT_EQ(BuildFieldIndexKey(doc_, nullptr, &empty, nullptr, 0), kIndexKeyMissing);
  EXPECT_EQ(RunIndexRequest(nullptr, &empty, kNoField, kIndexWhenNeeded), kIndexKeyMissing);
}

// A field pair array of (flags, PEOPLE field, VISITS field) entries.
struct Pair {
  WORD flags;
  DWORD first;
  DWORD second;
};
// Owns an array in the packed form that BuildMatchKey reads, and releases it on destruction.
struct PairArray {
  explicit PairArray(const std::vector<Pair>& pairs) : count(static_cast<WORD>(pairs.size())) {
    bytes = static_cast<BYTE*>(AllocFieldPairArray(count));
    for (WORD i = 0; i < count; ++i) {
      // An entry is written by offset: flags at 0, first field at 2, second at 6. Copying a Pair
      // whole would not do, since the compiler pads it to align the field ids.
      BYTE* e = bytes + std::size_t{i} * kFieldPairEntrySize;
      WriteLE16(e, pairs[i].flags);
      WriteLE32(e + 2, pairs[i].first);
      WriteLE32(e + 6, pairs[i].second);
    }
  }
  ~PairArray() { FreeLockedGlobal(bytes); }
  // A copy would share the block, and both destructors would free it.
  PairArray(const PairArray&) = delete;
  PairArray& operator=(const PairArray&) = delete;
  BYTE* bytes;
  WORD count;
};

// The match bit is what counts: the next test has a pair with 0x0001 alone, and neither side's key
// takes it.
constexpr WORD kMatch = kFieldPairMatch | 0x0001;

TEST_F(SortKeys, MatchKeysTakeOneSideOfTheMarkedPairs) {
  // The unmarked BORN pair is left out on both sides. The last pair has no PEOPLE field, so it
  // adds CODE to the VISITS key only, and the two keys end up with two and three parts.
  PairArray pairs({{kMatch, MakeFieldId(kPeople, kName), MakeFieldId(kVisits, kGuest)},
                   {0x0001, MakeFieldId(kPeople, kBorn), MakeFieldId(kVisits, kCode)},
                   {kMatch, MakeFieldId(kPeople, kAmount), MakeFieldId(kVisits, kTotal)},
                   {kMatch, kNoField, MakeFieldId(kVisits, kCode)}});
  MatchKey people{};
  MatchKey visits{};
  // The second argument picks the side: 1 takes the first field of each pair, 0 the second.
  // Success is 1 here, not 0 as with most calls in these tests.
  ASSERT_EQ(BuildMatchKey(&people, 1, doc_, kPeople, pairs.bytes, pairs.count), 1);
  ASSERT_EQ(BuildMatchKey(&visits, 0, doc_, kVisits, pairs.bytes, pairs.count), 1);
  EXPECT_EQ(people.document, doc_);
  EXPECT_EQ(people.table, kPeople);
  EXPECT_EQ(GetSortSpecTable(people.keyList), kPeople);
  EXPECT_EQ(GetSortSpecTable(visits.keyList), kVisits);
  ASSERT_EQ(people.keyList->count, 2);  // NAME, AMOUNT
  ASSERT_EQ(visits.keyList->count, 3);  // GUEST, TOTAL, CODE
  EXPECT_EQ(people.keyLength, EXPRSIZES(people.keyList));
  EXPECT_EQ(visits.keyLength, EXPRSIZES(visits.keyList));
  EXPECT_EQ(people.keyList->entries[1].valueType, EXPR_NUMBER);
  // Six characters of CODE and the ending zero.
  EXPECT_EQ(visits.keyList->entries[2].keyLength, 7);
  ASSERT_NE(people.keyBuffer, nullptr);
  EXPECT_TRUE(
      std::all_of(people.keyBuffer, people.keyBuffer + people.keyLength, [](BYTE b) { return b == 0; }));
  // The handle's block is the buffer itself. Locking adds to the lock count, so the unlock below
  // must balance it.
  EXPECT_EQ(GlobalLock(people.keyBufferHandle), people.keyBuffer);
  GlobalUnlock(people.keyBufferHandle);
  FreeMatchKey(&people);
  FreeMatchKey(&visits);
  // Freeing also clears the members, so no pointer to released memory stays behind.
  EXPECT_EQ(people.keyList, nullptr);
  EXPECT_EQ(people.keyBufferHandle, nullptr);
}

// Two records' values on each side of one pair, and whether their keys are equal.
struct MatchCase {
  const char* label;
  Pair pair;
  Value first;
  Value second;
  int sign;  // of the first side's key against the second's
};

TEST_F(SortKeys, MatchKeysCompareEqualAndUnequal) {
  const DWORD name = MakeFieldId(kPeople, kName);
  const DWORD amount = MakeFieldId(kPeople, kAmount);
  const DWORD guest = MakeFieldId(kVisits, kGuest);
  const DWORD total = MakeFieldId(kVisits, kTotal);
  const DWORD code = MakeFieldId(kVisits, kCode);
  // Two pairs join different types, AMOUNT with the text CODE, and 12.5 must equal "12.5". In the
  // last case ABCDEFGH in NAME comes out above ABCDEF in CODE, so sharing all the characters CODE
  // can hold does not make the keys equal.
  const std::vector<MatchCase> cases = {
      {"same text", {kMatch, name, guest}, Text("ADAMS"), Text("ADAMS"), 0},
      {"text without case", {kMatch, name, guest}, Text("adams"), Text("Adams"), 0},
      {"text below", {kMatch, name, guest}, Text("ADAMS"), Text("BAKER"), -1},
      {"blank below a value", {kMatch, name, guest}, kBlank, Text("A"), -1},
      {"both blank", {kMatch, name, guest}, kBlank, kBlank, 0},
      {"same number", {kMatch, amount, total}, Number(12.5), Number(12.5), 0},
      {"number above", {kMatch, amount, total}, Number(13), Number(12.5), 1},
      {"number against its text", {kMatch, amount, code}, Number(12.5), Text("12.5"), 0},
      {"number against another text", {kMatch, amount, code}, Number(12.5), Text("40"), -1},
      {"a text cut to the shorter field", {kMatch, name, code}, Text("ABCDEFGH"), Text("ABCDEF"), 1},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.label);
    PairArray pairs({c.pair});
    MatchKey people{};
    MatchKey visits{};
    ASSERT_EQ(BuildMatchKey(&people, 1, doc_, kPeople, pairs.bytes, pairs.count), 1);
    ASSERT_EQ(BuildMatchKey(&visits, 0, doc_, kVisits, pairs.bytes, pairs.count), 1);
    // One Value for each field of the table, so every field but the compared one is blank.
    std::vector<Value> a(5);
    a[FieldNumber(c.pair.first) - 1] = c.first;
    std::vector<Value> b(3);
    b[FieldNumber(c.pair.second) - 1] = c.second;
    std::vector<BYTE> imageA = Image(kPeople, a);
    std::vector<BYTE> imageB = Image(kVisits, b);
    ScanValueContext scanA = Scan(&imageA, nullptr);
    // Evaluated before Scan is called again, because the second context reuses the buffer behind
    // the first. Each MatchKey has a key buffer of its own, so both keys are still there for the
    // comparison.
    ASSERT_EQ(EvaluateMatchKey(&people, &FetchScanFieldValue, reinterpret_cast<ExprContext>(&scanA)), 0);
    ScanValueContext scanB = Scan(nullptr, &imageB);
    ASSERT_EQ(EvaluateMatchKey(&visits, &FetchScanFieldValue, reinterpret_cast<ExprContext>(&scanB)), 0);
    const SHORT c1 = CompareMatchKeys(&people, &visits);
    // Only the sign is compared, as the size of the result carries no promise.
    EXPECT_EQ(c1 < 0 ? -1 : c1 > 0 ? 1 : 0, c.sign);
    FreeMatchKey(&people);
    FreeMatchKey(&visits);
  }
}

TEST_F(SortKeys, AMatchKeyOnAFieldThatDoesNotCompileHoldsNothing) {
  // VISITS has three fields, so field 40 cannot compile, while the PEOPLE side of the same pair is
  // sound.
  PairArray pairs({{kMatch, MakeFieldId(kPeople, kName), MakeFieldId(kVisits, 40)}});
  MatchKey visits{};
  EXPECT_EQ(BuildMatchKey(&visits, 0, doc_, kVisits, pairs.bytes, pairs.count), kIndexKeyMissing);
  EXPECT_EQ(visits.keyList, nullptr);
  EXPECT_EQ(visits.keyBuffer, nullptr);
  EXPECT_EQ(visits.keyBufferHandle, nullptr);
  // A key that was never built may be freed too.
  FreeMatchKey(&visits);
}

}  // namespace

namespace {

// The stored image of a list, written here byte by byte: header, entries, codes.
struct ImageEntry {
  WORD valueType;
  WORD keyLength;
  WORD ascending;
  std::vector<BYTE> code;
};
// Writes an 8-byte header (handle, total size, table, count), then 10 bytes per entry (code
// offset, value type, key length, code length, direction), then the codes. With two entries the
// first code starts at 8 + 2 * 10 = 28.
std::vector<BYTE> StoredImage(WORD table, const std::vector<ImageEntry>& entries, WORD handle = 0x1234) {
  const WORD count = static_cast<WORD>(entries.size());
  std::vector<BYTE> image(8 + 10 * count, 0);
  WriteLE16(image.data(), handle);  // a handle from another session means nothing
  WriteLE16(image.data() + 4, table);
  WriteLE16(image.data() + 6, count);
  for (WORD i = 0; i < count; ++i) {
    // Taken anew on each pass, because appending a code can move the vector's storage.
    BYTE* e = image.data() + 8 + std::size_t{10} * i;
    // Read before the code is appended, so the present size is the offset at which this code will
    // start.
    WriteLE16(e, static_cast<WORD>(image.size()));
    WriteLE16(e + 2, entries[i].valueType);
    WriteLE16(e + 4, entries[i].keyLength);
    WriteLE16(e + 6, static_cast<WORD>(entries[i].code.size()));
    WriteLE16(e + 8, entries[i].ascending);
    image.insert(image.end(), entries[i].code.begin(), entries[i].code.end());
  }
  // Written last, when every code is in and the total is known.
  WriteLE16(image.data() + 2, static_cast<WORD>(image.size()));
  return image;
}

std::vector<BYTE> CodeOf(const ExprList* list, WORD index) {
  // Code offsets count from the start of the list itself. The bytes are copied, so they outlive
  // the list.
  const BYTE* code = reinterpret_cast<const BYTE*>(list) + list->entries[index].codeOffset;
  return std::vector<BYTE>(code, code + list->entries[index].codeLength);
}

TEST_F(SortKeys, AStoredSortSpecificationReadsBackAsItsList) {
  ExprList* source = ListOf({{MakeFieldId(kPeople, kName), 1}, {MakeFieldId(kPeople, kBorn), 0}});
  SetSortSpecTable(source, kPeople);
  const std::vector<BYTE> image =
      StoredImage(kPeople, {{EXPR_TEXT, 11, 1, CodeOf(source, 0)}, {EXPR_DATE, 4, 0, CodeOf(source, 1)}});
  ExprList* read = nullptr;
  ASSERT_EQ(ReadSortSpecImage(image.data(), static_cast<DWORD>(image.size()), &read), 0);
  ASSERT_NE(read, nullptr);
  // Also shows that the stored handle is ignored, since the image carries 0x1234 there.
  EXPECT_EQ(EXPRCMPS(source, read), 0);
  EXPECT_EQ(GetSortSpecTable(read), kPeople);
  // The list works as the one it was stored from.
  std::vector<Value> record(5);
  record[kName - 1] = Text("Ivy");
  record[kBorn - 1] = Day(TODATE(1970, 1, 2));
  std::vector<BYTE> people = Image(kPeople, record);
  EXPECT_EQ(KeyOf(read, &people), KeyOf(source, &people));
  EXPRDELS(read);

  // A block larger than the list it holds is read as the list.
  std::vector<BYTE> padded = image;
  // The filler is not zero, so reading past the size given in the header would show.
  padded.resize(image.size() + 16, 0xEE);
  ASSERT_EQ(ReadSortSpecImage(padded.data(), static_cast<DWORD>(padded.size()), &read), 0);
  EXPECT_EQ(EXPRCMPS(source, read), 0);
  EXPRDELS(read);
  EXPRDELS(source);
}

TEST_F(SortKeys, AListIsStoredWithoutTheCodesOfRemovedEntries) {
  ExprList* list = ListOf({{MakeFieldId(kPeople, kName), 1},
                           {MakeFieldId(kPeople, kAmount), 0},
                           {MakeFieldId(kPeople, kMember), 1}});
  SetSortSpecTable(list, kVisits);
  // Removes AMOUNT; entries count from 0, so MEMBER moves from index 2 to 1 and CodeOf(list, 1)
  // below means MEMBER's code.
  ASSERT_EQ(EXPRDELPARTS(list, 1), 0);
  HGLOBAL block = nullptr;
  DWORD length = 0;
  ASSERT_EQ(MakeSortSpecImage(list, &block, &length), 0);
  ASSERT_NE(block, nullptr);
  const auto* stored = static_cast<const BYTE*>(GlobalLock(block));
  // Takes length bytes and does not ask for the block's size, which may be larger than what was
  // requested.
  const std::vector<BYTE> image(stored, stored + length);
  GlobalUnlock(block);
  // The block belongs to the caller once the image is made.
  GlobalFree(block);
  // The whole image is compared, so the handle must be 0 and the two codes must lie together, with
  // no gap where AMOUNT's code was.
  EXPECT_EQ(
      image,
      StoredImage(kVisits, {{EXPR_TEXT, 11, 1, CodeOf(list, 0)}, {EXPR_BOOLEAN, 2, 1, CodeOf(list, 1)}}, 0));
  EXPRDELS(list);
}

// One fault of a stored image, made on a sound one.
struct DamageCase {
  const char* label;
  void (*damage)(std::vector<BYTE>& image);
};

TEST_F(SortKeys, ADamagedStoredSortSpecificationIsRefused) {
  ExprList* source = ListOf({{MakeFieldId(kPeople, kName), 1}, {MakeFieldId(kPeople, kAmount), 1}});
  const std::vector<BYTE> sound =
      StoredImage(kPeople, {{EXPR_TEXT, 11, 1, CodeOf(source, 0)}, {EXPR_NUMBER, 8, 1, CodeOf(source, 1)}});
  // The sound image holds copies of the codes, so the list is no longer needed.
  EXPRDELS(source);
  // The entries start at 8 and 18, and their code lengths are at 14 and 24. A count of 200 would
  // need 8 + 200 * 10 = 2008 bytes. A code offset of 10 falls inside the first entry, while the
  // entry table ends at 28.
  const std::vector<DamageCase> cases = {
      {"cut inside the header", [](std::vector<BYTE>& i) { i.resize(7); }},
      {"cut inside the codes", [](std::vector<BYTE>& i) { i.pop_back(); }},
      {"more entries than the size holds", [](std::vector<BYTE>& i) { WriteLE16(i.data() + 6, 200); }},
      {"a size beyond the block",
       [](std::vector<BYTE>& i) { WriteLE16(i.data() + 2, ReadLE16(i.data() + 2) + 1); }},
      {"a code inside the entry table", [](std::vector<BYTE>& i) { WriteLE16(i.data() + 18, 10); }},
      {"an empty code", [](std::vector<BYTE>& i) { WriteLE16(i.data() + 8 + 6, 0); }},
      {"a code past the end",
       [](std::vector<BYTE>& i) { WriteLE16(i.data() + 18 + 6, ReadLE16(i.data() + 24) + 1); }},
      {"a code without its end byte",
       [](std::vector<BYTE>& i) {
         // The first code loses its last byte from its length only; the image keeps its size and
         // every offset stays within it.
         WriteLE16(i.data() + 8 + 6, static_cast<WORD>(ReadLE16(i.data() + 14) - 1));
       }},
      {"an unknown value type", [](std::vector<BYTE>& i) { WriteLE16(i.data() + 8 + 2, 9); }},
      {"keys too long to build",
       [](std::vector<BYTE>& i) {
         // Each length fits a WORD on its own, but the two add up to 131040, more than 16 bits can
         // hold.
         WriteLE16(i.data() + 8 + 4, 0xFFF0);
         WriteLE16(i.data() + 18 + 4, 0xFFF0);
       }},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case damages a fresh copy, so faults do not add up.
    std::vector<BYTE> image = sound;
    c.damage(image);
    ExprList untouched{};
    // Starts out not null, so finding null afterwards proves that the failed call cleared it.
    ExprList* read = &untouched;
    EXPECT_EQ(ReadSortSpecImage(image.data(), static_cast<DWORD>(image.size()), &read), EXPR_ERR_MALFORMED);
    EXPECT_EQ(read, nullptr);
  }
}

}  // namespace
