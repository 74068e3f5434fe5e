// Sorting and finding in a table of a data source: INDEX over key lists of fields, the search modes
// in batches of 1 and 3 continued to the end, the key entries of SearchIdx, and the refusals. Every
// expected result is what the source's own client answers for the same condition and ORDER BY.
#pragma once

#include <optional>

#include "drivers/dbodbc/tests/odbc_fixture.h"
#include "expr/tests/testhost.h"
#include "expr/velqexpr.h"

inline const std::string kFindTable = "find \"me\"; it's";
inline const std::string kFindTableSql = "\"find \"\"me\"\"; it's\"";

// Duplicates and blanks in both fields; names compare the same in every collation the tests use
// (lower-case letters and one capital, which sorts before them by code point).
inline std::string CreateFindTableSql() {
  return "DROP TABLE IF EXISTS " + kFindTableSql + ";\nCREATE TABLE " + kFindTableSql +
         " (id INTEGER PRIMARY KEY, name VARCHAR(40), score INTEGER, note TEXT);\n"
         "INSERT INTO " +
         kFindTableSql +
         " (id, name, score) VALUES (1, 'bob', 3), (2, 'ann', NULL), (3, 'bob', 1), (4, NULL, 2), "
         "(5, 'carl', 3), (6, 'ann', 3), (7, 'it''s \"quoted\"; DROP TABLE x; --', 4), (8, NULL, NULL), "
         "(9, 'bob', 3), (10, 'dora', 2), (11, 'Bob', 1);\n";
}

// A key list compiled by the formula library from field names of the open table.
class KeyList {
 public:
  KeyList(const OpenTableHead* table, std::initializer_list<std::pair<const char*, WORD>> formulas) {
    testhost::Start();
    EXPECT_EQ(EXPRCREATES(&list_), 0);
    for (auto [text, ascending] : formulas) {
      std::vector<BYTE> code(200);
      WORD size = static_cast<WORD>(code.size());
      WORD span = 0;
      EXPECT_EQ(EXPRPARSE(text, &size, code.data(), &Lookup, nullptr, &span, reinterpret_cast<LPARAM>(table)),
                0)
          << text;
      WORD type = 0;
      WORD length = 0;
      EXPECT_EQ(EXPRTYPE(code.data(), &type, &length), 0);
      EXPECT_EQ(EXPRADDS(code.data(), size, type, length, ascending, &list_), 0);
    }
  }
  ~KeyList() { EXPRDELS(list_); }
  KeyList(const KeyList&) = delete;
  KeyList& operator=(const KeyList&) = delete;
  const ExprList* get() const { return list_; }

 private:
  static SHORT Lookup(LPCSTR, LPCSTR name, DWORD* fieldId, WORD* valueType, WORD* length, WORD* caseSensitive,
                      ExprContext context) {
    const auto* table = reinterpret_cast<const OpenTableHead*>(context);
    for (WORD i = 0; i < table->fieldCount; ++i) {
      const BYTE* entry = table->fieldEntries + static_cast<std::ptrdiff_t>(i) * 51;
      if (std::strcmp(name, reinterpret_cast<const char*>(entry + 6)) != 0) continue;
      *fieldId = i;
      *valueType = ReadLE16(entry);
      *length = *valueType == 0 ? 8 : ReadLE16(entry + 2);
      *caseSensitive = 0;
      return 0;
    }
    return -1;
  }
  ExprList* list_ = nullptr;
};

// A value of a key part: text, number or blank.
struct KeyValue {
  std::optional<std::string> text;
  std::optional<double> number;
  std::optional<LONG> day;
  static KeyValue Blank() { return {}; }
};
inline KeyValue Text(const std::string& text) {
  return {text, std::nullopt, std::nullopt};
}
inline KeyValue Number(double number) {
  return {std::nullopt, number, std::nullopt};
}
inline KeyValue Day(LONG day) {
  return {std::nullopt, std::nullopt, day};
}

// The byte lengths of a key's parts behind their flag bytes: a field's slot for a one-field key, the
// key list entries' lengths for more.
inline std::vector<WORD> PartLengths(const OpenTableHead* table, const ExprList* list) {
  std::vector<WORD> lengths;
  for (WORD i = 0; i < list->count; ++i) {
    if (list->count > 1) {
      lengths.push_back(list->entries[i].keyLength);
      continue;
    }
    DWORD id = 0;
    WORD ascending = 0;
    EXPECT_EQ(GETSORTFIELD(list, &id, &ascending, 0), 0);
    const BYTE* entry = table->fieldEntries + static_cast<std::ptrdiff_t>(LOWORD(id)) * 51;
    const WORD type = ReadLE16(entry);
    lengths.push_back(type == 1   ? static_cast<WORD>(ReadLE16(entry + 2) + 1)
                      : type == 0 ? 8
                      : type == 5 ? 2
                                  : 4);
  }
  return lengths;
}

inline std::vector<BYTE> MakeKey(const std::vector<WORD>& lengths, const std::vector<KeyValue>& values) {
  std::vector<BYTE> key;
  for (size_t i = 0; i < lengths.size(); ++i) {
    std::vector<BYTE> part(1u + lengths[i], 0);
    if (values[i].text) {
      std::memcpy(part.data() + 1, values[i].text->data(),
                  std::min<size_t>(values[i].text->size(), lengths[i] - 1u));
    } else if (values[i].number) {
      std::uint64_t bits = 0;
      std::memcpy(&bits, &*values[i].number, sizeof bits);
      for (int b = 0; b < 8; ++b) part[1 + b] = static_cast<BYTE>(bits >> (8 * b));
    } else if (values[i].day) {
      WriteLE32(part.data() + 1, static_cast<DWORD>(*values[i].day));
    } else {
      part[0] = 0x80;
    }
    key.insert(key.end(), part.begin(), part.end());
  }
  return key;
}

// A row as the client shows it and as the module delivered it: "id|name|score".
inline std::string RowText(DWORD position, const BYTE* record, const RecordAccess::FieldAt& name,
                           const RecordAccess::FieldAt& score) {
  std::string text = std::to_string(position) + "|" + RecordAccess::Text(record, name) + "|";
  if (!RecordAccess::Blank(record, score))
    text += std::to_string(static_cast<long>(RecordAccess::Number(record, score)));
  return text + "\n";
}

struct SearchCase {
  const char* index;  // "name", "score", or "pair" (name ascending, score descending)
  WORD mode;
  std::vector<KeyValue> key;
  std::string where;  // the same condition for the client
  std::string order;
};

inline const char kByName[] = "name NULLS FIRST, id";
inline const char kByNameBackward[] = "name DESC NULLS LAST, id DESC";
inline const char kByScore[] = "score NULLS FIRST, id";
inline const char kByPair[] = "name NULLS FIRST, score DESC NULLS LAST, id";

inline std::vector<SearchCase> SearchCases() {
  const std::string odd = "it's \"quoted\"; DROP TABLE x; --";
  return {
      {"name", 0, {Text("bob")}, "name = 'bob'", kByName},
      {"name", 19, {Text("bob")}, "name = 'bob'", kByName},
      {"name", 18, {Text("ann")}, "name = 'ann'", kByName},
      {"name", 0, {Text("zed")}, "name = 'zed'", kByName},
      {"name", 0, {KeyValue::Blank()}, "name IS NULL", kByName},
      {"name", 0, {Text(odd)}, "name = 'it''s \"quoted\"; DROP TABLE x; --'", kByName},
      {"name", 1, {Text("bob")}, "name > 'bob'", kByName},
      {"name", 1, {KeyValue::Blank()}, "name IS NOT NULL", kByName},
      {"name", 2, {Text("bob")}, "name >= 'bob'", kByName},
      {"name", 2, {Text("zzz")}, "name >= 'zzz'", kByName},
      {"name", 3, {Text("bob")}, "name IS NULL OR name < 'bob'", kByName},
      {"name", 3, {KeyValue::Blank()}, "1 = 0", kByName},
      {"name", 4, {Text("bob")}, "name IS NULL OR name <= 'bob'", kByName},
      {"name", 4, {Text("A")}, "name IS NULL OR name <= 'A'", kByName},
      {"name", 5, {}, "1 = 1", kByName},
      {"name", 6, {}, "1 = 1", kByNameBackward},
      {"score", 0, {Number(3)}, "score = 3", kByScore},
      {"score", 2, {Number(2.5)}, "score >= 2.5", kByScore},
      {"score", 3, {Number(2)}, "score IS NULL OR score < 2", kByScore},
      {"score", 6, {}, "1 = 1", "score DESC NULLS LAST, id DESC"},
      {"pair", 0, {Text("bob"), Number(3)}, "name = 'bob' AND score = 3", kByPair},
      {"pair",
       2,
       {Text("bob"), Number(3)},
       "name > 'bob' OR (name = 'bob' AND (score <= 3 OR score IS NULL))",
       kByPair},
      {"pair",
       3,
       {Text("bob"), Number(3)},
       "name IS NULL OR name < 'bob' OR (name = 'bob' AND score > 3)",
       kByPair},
      {"pair", 5, {}, "1 = 1", kByPair},
  };
}

class SearchChecks {
 public:
  SearchChecks(OdbcSource& source, int typeIndex) : source_(source), odbc_(source, typeIndex) {}

  void Open() {
    source_.Client(CreateFindTableSql());
    ASSERT_EQ(odbc_.Login(source_.User(), source_.Password()), 0);
    ASSERT_EQ(odbc_.Open(kFindTable), 0);
    RecordAccess access(odbc_.table_);
    name_ = access.Field("name");
    score_ = access.Field("score");
  }

  std::unique_ptr<KeyList> List(const std::string& index) {
    if (index == "name")
      return std::make_unique<KeyList>(odbc_.table_,
                                       std::initializer_list<std::pair<const char*, WORD>>{{"name", 1}});
    if (index == "score")
      return std::make_unique<KeyList>(odbc_.table_,
                                       std::initializer_list<std::pair<const char*, WORD>>{{"score", 1}});
    return std::make_unique<KeyList>(
        odbc_.table_, std::initializer_list<std::pair<const char*, WORD>>{{"name", 1}, {"score", 0}});
  }

  std::string Expected(const SearchCase& c) {
    return source_.Client("SELECT id, name, score FROM " + kFindTableSql + " WHERE " + c.where +
                          " ORDER BY " + c.order + ";");
  }

  // Search, then SearchNext from the last record until a batch comes back short.
  std::string Records(WORD number, const std::vector<BYTE>& key, WORD mode, WORD batch,
                      const std::vector<WORD>& lengths) {
    const WORD length = odbc_.table_->memoryRecordLength;
    std::vector<BYTE> buffer(static_cast<size_t>(batch) * length);
    std::string rows;
    WORD count = batch;
    EXPECT_EQ(CallSearch(odbc_.table_, number, key.data(), mode, &count, buffer.data()), 0);
    for (int calls = 0; calls < 50; ++calls) {
      for (WORD i = 0; i < count; ++i) {
        const BYTE* record = buffer.data() + static_cast<size_t>(i) * length;
        rows += RowText(ReadLE32(record), record, name_, score_);
      }
      if (count < batch) break;
      const BYTE* last = buffer.data() + static_cast<size_t>(count - 1) * length;
      const std::vector<BYTE> lastKey = RecordKey(last, lengths);
      const DWORD position = ReadLE32(last);
      count = batch;
      EXPECT_EQ(CallSearchNext(odbc_.table_, number, key.data(), lastKey.data(), &position, mode, &count,
                               buffer.data()),
                0);
    }
    return rows;
  }

  // SearchIdx, then SearchNextIdx from the last entry; each entry's row read by its position must
  // carry the entry's key.
  std::string Entries(WORD number, const std::vector<BYTE>& key, WORD mode, WORD batch,
                      const std::vector<WORD>& lengths) {
    size_t stride = 4;
    for (WORD l : lengths) stride += 1u + l;
    std::vector<BYTE> buffer(batch * stride);
    std::string rows;
    WORD count = batch;
    EXPECT_EQ(CallSearchIdx(odbc_.table_, number, key.data(), mode, &count, buffer.data()), 0);
    for (int calls = 0; calls < 50; ++calls) {
      for (WORD i = 0; i < count; ++i) {
        const BYTE* entry = buffer.data() + i * stride;
        std::vector<BYTE> record;
        EXPECT_EQ(odbc_.Read(ReadLE32(entry), &record), 0);
        rows += RowText(ReadLE32(entry), record.data(), name_, score_);
        EXPECT_EQ(std::vector<BYTE>(entry + 4, entry + stride), RecordKey(record.data(), lengths));
      }
      if (count < batch) break;
      const BYTE* last = buffer.data() + (count - 1) * stride;
      const DWORD position = ReadLE32(last);
      count = batch;
      EXPECT_EQ(CallSearchNextIdx(odbc_.table_, number, key.data(), last + 4, &position, mode, &count,
                                  buffer.data()),
                0);
    }
    return rows;
  }

  // The key a record gives an index of these part lengths (name first, then score when two).
  std::vector<BYTE> RecordKey(const BYTE* record, const std::vector<WORD>& lengths) const {
    std::vector<KeyValue> values;
    const RecordAccess::FieldAt* fields[] = {lengths.size() == 1 && lengths[0] == 8 ? &score_ : &name_,
                                             &score_};
    for (size_t i = 0; i < lengths.size(); ++i) {
      const RecordAccess::FieldAt& f = *fields[i];
      if (RecordAccess::Blank(record, f))
        values.push_back(KeyValue::Blank());
      else if (f.type == 1)
        values.push_back(Text(RecordAccess::Text(record, f)));
      else
        values.push_back(Number(RecordAccess::Number(record, f)));
    }
    return MakeKey(lengths, values);
  }

  OdbcSource& source_;
  OdbcChecks odbc_;
  RecordAccess::FieldAt name_;
  RecordAccess::FieldAt score_;
};

// Every case in batches of 1 and 3 (and 100 for records), records and key entries, against the client.
inline void RunSearchModes(OdbcSource& source, int typeIndex) {
  SearchChecks checks(source, typeIndex);
  checks.Open();
  ASSERT_NE(checks.odbc_.table_, nullptr);
  for (const SearchCase& c : SearchCases()) {
    std::unique_ptr<KeyList> list = checks.List(c.index);
    WORD number = 0;
    ASSERT_EQ(CallIndex(checks.odbc_.table_, list->get(), &number, 1, 0, 0), 0) << c.index;
    const std::vector<WORD> lengths = PartLengths(checks.odbc_.table_, list->get());
    const std::vector<BYTE> key = c.key.empty() ? std::vector<BYTE>(64, 0) : MakeKey(lengths, c.key);
    const std::string expected = checks.Expected(c);
    const std::string label = std::string(c.index) + " mode " + std::to_string(c.mode) + " where " + c.where;
    for (WORD batch : {1, 3, 100}) {
      EXPECT_EQ(checks.Records(number, key, c.mode, batch, lengths), expected) << label << " batch " << batch;
    }
    for (WORD batch : {1, 3}) {
      EXPECT_EQ(checks.Entries(number, key, c.mode, batch, lengths), expected)
          << label << " entries " << batch;
    }
  }
  // Nothing the texts carried reached the source as statement text.
  EXPECT_EQ(source.Client("SELECT COUNT(*) FROM " + kFindTableSql + ";"), "11\n");
  EXPECT_EQ(source.Client("SELECT COUNT(*) FROM \"odd \"\"name\"\"; it's\";"), "3\n");
}

// Reading in index order with ReadFirst and ReadNext, ReadLast and ReadPrev; rows others add and delete
// meanwhile are seen by the next batch.
inline void RunIndexOrderReads(OdbcSource& source, int typeIndex) {
  SearchChecks checks(source, typeIndex);
  checks.Open();
  OpenTableHead* table = checks.odbc_.table_;
  ASSERT_NE(table, nullptr);
  std::unique_ptr<KeyList> list = checks.List("name");
  WORD number = 0;
  ASSERT_EQ(CallIndex(table, list->get(), &number, 1, 0, 0), 0);
  const std::vector<WORD> lengths = PartLengths(table, list->get());
  const WORD length = table->memoryRecordLength;
  std::vector<BYTE> buffer(std::size_t{2} * length);
  auto readAll = [&](bool backward) {
    std::string rows;
    WORD count = 2;
    EXPECT_EQ(backward ? CallReadLast(table, number, &count, buffer.data())
                       : CallReadFirst(table, number, &count, buffer.data()),
              0);
    for (int calls = 0; count > 0 && calls < 50; ++calls) {
      for (std::ptrdiff_t i = 0; i < count; ++i) {
        const BYTE* record = buffer.data() + i * length;
        rows += RowText(ReadLE32(record), record, checks.name_, checks.score_);
      }
      const BYTE* last = buffer.data() + static_cast<std::ptrdiff_t>(count - 1) * length;
      const std::vector<BYTE> key = checks.RecordKey(last, lengths);
      const DWORD position = ReadLE32(last);
      // The first of the next batch comes after the given one, whatever the record buffer holds.
      count = 2;
      EXPECT_EQ(backward ? CallReadPrev(table, number, key.data(), &position, &count, buffer.data())
                         : CallReadNext(table, number, key.data(), &position, &count, buffer.data()),
                0);
    }
    return rows;
  };
  const std::string all = "SELECT id, name, score FROM " + kFindTableSql + " ORDER BY ";
  EXPECT_EQ(readAll(false), source.Client(all + kByName + ";"));
  EXPECT_EQ(readAll(true), source.Client(all + kByNameBackward + ";"));

  // A row the client adds gets the next position and its place in the order; a deleted one is gone.
  source.Client("INSERT INTO " + kFindTableSql + " (id, name, score) VALUES (12, 'bob', 0); DELETE FROM " +
                kFindTableSql + " WHERE id = 3;");
  const std::vector<BYTE> bob = MakeKey(lengths, {Text("bob")});
  EXPECT_EQ(checks.Records(number, bob, 0, 3, lengths), "1|bob|3\n9|bob|3\n12|bob|0\n");
  EXPECT_EQ(checks.Entries(number, bob, 0, 1, lengths), "1|bob|3\n9|bob|3\n12|bob|0\n");

  // Without its key a read goes on from the row's own values.
  const DWORD nine = 9;
  WORD count = 2;
  ASSERT_EQ(CallReadNext(table, number, nullptr, &nine, &count, buffer.data()), 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(ReadLE32(buffer.data()), 12u);
  EXPECT_EQ(RecordAccess::Text(buffer.data() + length, checks.name_), "carl");
}

// INDEX answers one number per key list, refuses what it cannot order by, and the modes it does not
// know are refused by the fresh searches and empty for the following ones.
inline void RunSearchRefusals(OdbcSource& source, int typeIndex) {
  SearchChecks checks(source, typeIndex);
  checks.Open();
  OpenTableHead* table = checks.odbc_.table_;
  ASSERT_NE(table, nullptr);
  WORD byName = 0;
  WORD again = 0;
  WORD pair = 0;
  WORD descending = 0;
  ASSERT_EQ(CallIndex(table, checks.List("name")->get(), &byName, 1, 0, 0), 0);
  EXPECT_EQ(byName, 1);
  ASSERT_EQ(CallIndex(table, checks.List("pair")->get(), &pair, 1, 0, 0), 0);
  EXPECT_EQ(pair, 2);
  ASSERT_EQ(CallIndex(table, checks.List("name")->get(), &again, 3, 0, 0), 0);
  EXPECT_EQ(again, byName);
  // One field is kept ascending, as the built-in engine keeps it.
  ASSERT_EQ(CallIndex(table, KeyList(table, {{"name", 0}}).get(), &descending, 1, 0, 0), 0);
  EXPECT_EQ(descending, byName);

  WORD number = 77;
  EXPECT_EQ(CallIndex(table, KeyList(table, {{"score * 2", 1}}).get(), &number, 1, 0, 0), -3001);
  EXPECT_EQ(CallIndex(table, KeyList(table, {{"name", 1}, {"score + 1", 1}}).get(), &number, 1, 0, 0), -3001);
  EXPECT_EQ(CallIndex(table, KeyList(table, {{"note", 1}}).get(), &number, 1, 0, 0), -1038);
  EXPECT_EQ(number, 77);

  std::vector<BYTE> buffer(std::size_t{8} * table->memoryRecordLength);
  const std::vector<BYTE> key = MakeKey({41}, {Text("bob")});
  const DWORD position = 1;
  for (WORD mode : {7, 17, 20}) {
    WORD count = 3;
    EXPECT_EQ(CallSearch(table, byName, key.data(), mode, &count, buffer.data()), -2008) << mode;
    EXPECT_EQ(count, 0);
    count = 3;
    EXPECT_EQ(CallSearchIdx(table, byName, key.data(), mode, &count, buffer.data()), -2008) << mode;
    EXPECT_EQ(count, 0);
    count = 3;
    EXPECT_EQ(CallSearchNext(table, byName, key.data(), key.data(), &position, mode, &count, buffer.data()),
              0);
    EXPECT_EQ(count, 0);
    count = 3;
    EXPECT_EQ(
        CallSearchNextIdx(table, byName, key.data(), key.data(), &position, mode, &count, buffer.data()), 0);
    EXPECT_EQ(count, 0);
  }
  WORD count = 3;
  EXPECT_EQ(CallSearch(table, 9, key.data(), 0, &count, buffer.data()), -1021);
  count = 3;
  EXPECT_EQ(CallReadFirst(table, 9, &count, buffer.data()), -1021);
  // A count of 0 asks for nothing.
  count = 0;
  EXPECT_EQ(CallSearch(table, byName, key.data(), 0, &count, buffer.data()), 0);
  EXPECT_EQ(count, 0);
}

// Keys of other kinds on the table of the other checks: a date, a number with decimals, a text in the
// program's code page, and the empty text, which the record shows blank and which is found as blank.
inline void RunDateBlankAndCodePageKeys(OdbcSource& source, int typeIndex) {
  const std::string odd = "\"odd \"\"name\"\"; it's\"";
  source.Client("INSERT INTO " + odd + " (id, name, amount, born) VALUES (4, '', 0, '2000-01-01');");
  OdbcChecks odbc(source, typeIndex);
  ASSERT_EQ(odbc.Login(source.User(), source.Password()), 0);
  ASSERT_EQ(odbc.Open(kOddTable), 0);
  OpenTableHead* table = odbc.table_;
  constexpr LONG kMillennium = 730120;  // 2000-01-01
  struct Case {
    const char* field;
    WORD mode;
    KeyValue key;
    std::string where;
  };
  const Case cases[] = {
      {"born", 2, Day(kMillennium), "born >= '2000-01-01'"},
      {"born", 3, Day(kMillennium), "born IS NULL OR born < '2000-01-01'"},
      {"born", 0, Day(kLeapDay), "born = '2024-02-29'"},
      {"name", 0, KeyValue::Blank(), "name IS NULL OR name = ''"},
      {"name", 0, Text("\xe9t\xe9"), "name = '\xc3\xa9t\xc3\xa9'"},
      {"name", 1, Text("bob"), "name > 'bob'"},
      {"amount", 4, Number(0), "amount IS NULL OR amount <= 0"},
      {"amount", 1, Number(-3.25), "amount > -3.25"},
  };
  const WORD length = table->memoryRecordLength;
  std::vector<BYTE> buffer(std::size_t{2} * length);
  for (const Case& c : cases) {
    KeyList list(table, {{c.field, 1}});
    WORD number = 0;
    ASSERT_EQ(CallIndex(table, list.get(), &number, 1, 0, 0), 0);
    const std::vector<BYTE> key = MakeKey(PartLengths(table, list.get()), {c.key});
    const WORD slot = RecordAccess(table).Field(c.field).slot;
    std::string found;
    WORD count = 2;
    ASSERT_EQ(CallSearch(table, number, key.data(), c.mode, &count, buffer.data()), 0);
    for (int calls = 0; calls < 20; ++calls) {
      for (std::ptrdiff_t i = 0; i < count; ++i)
        found += std::to_string(ReadLE32(buffer.data() + i * length)) + "\n";
      if (count < 2) break;
      // A record's slot of the index's field is its key.
      const BYTE* last = buffer.data() + length;
      const DWORD position = ReadLE32(last);
      count = 2;
      ASSERT_EQ(
          CallSearchNext(table, number, key.data(), last + slot, &position, c.mode, &count, buffer.data()),
          0);
    }
    EXPECT_EQ(found, source.Client("SELECT id FROM " + odd + " WHERE " + c.where + " ORDER BY " + c.field +
                                   " NULLS FIRST, id;"))
        << c.field << " mode " << c.mode << " where " << c.where;
  }
}

// The checks above as tests of a fixture that has source_ and type_.
#define SEARCH_CHECKS(Fixture)                          \
  TEST_F(Fixture, SearchModesInBatchesMatchTheClient) { \
    RunSearchModes(*source_, type_);                    \
  }                                                     \
  TEST_F(Fixture, ReadingInIndexOrder) {                \
    RunIndexOrderReads(*source_, type_);                \
  }                                                     \
  TEST_F(Fixture, IndexAndSearchRefusals) {             \
    RunSearchRefusals(*source_, type_);                 \
  }                                                     \
  TEST_F(Fixture, DateBlankAndCodePageKeys) {           \
    RunDateBlankAndCodePageKeys(*source_, type_);       \
  }
