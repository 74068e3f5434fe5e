#include "drivers/dbodbc/odbcsearch.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/driverapi.h"
#include "datamgr/enginestatus.h"
#include "expr/velqexpr.h"

namespace odbcsearch {

namespace {

using odbc::Value;
using odbctable::Field;
using odbctable::Index;
using odbctable::IndexPart;
using odbctable::Table;

using namespace searchmode;

// Records come at most this many a call, as from the built-in engine's indexes.
constexpr WORD kMaxRecordBatch = 100;

WORD NormalMode(WORD mode) {
  return mode == 18 || mode == 19 ? WORD{kEqual} : mode;
}

// A column of the order: a field of the index, or of the table's key behind them.
struct Term {
  const Field* field;
  bool ascending;
  bool emptyIsBlank;  // a text column of the index: the empty text is blank, as the record shows it
};

// How the row's terms stand to the values given, in the order of the terms.
enum class Relation { kEqual, kAfter, kAfterOrEqual, kBefore, kBeforeOrEqual };

// A statement's text and the values bound to its markers, in order.
struct Sql {
  std::string text;
  std::vector<Value> values;
  std::vector<int> types;
};

std::string Column(const Table& table, const Term& term) {
  return odbctable::Quoted(table, term.field->column);
}

// The empty text is looked for in the column's text form: a driver may show another kind of column
// (a boolean) as text, and the server refuses '' as a value of that kind.
std::string AsText(const Table& table, const Term& term) {
  return "CAST(" + Column(table, term) + " AS VARCHAR(254))";
}

std::string IsBlank(const Table& table, const Term& term) {
  const std::string column = Column(table, term);
  return term.emptyIsBlank ? "(" + column + " IS NULL OR " + AsText(table, term) + " = '')"
                           : column + " IS NULL";
}

std::string IsNotBlank(const Table& table, const Term& term) {
  const std::string column = Column(table, term);
  return term.emptyIsBlank ? "(" + column + " IS NOT NULL AND " + AsText(table, term) + " <> '')"
                           : column + " IS NOT NULL";
}

// A number is bound as a double; a source that types the marker by its column (an integer) would
// refuse a fraction, so the marker says its own type.
std::string Bound(Sql* sql, const Term& term, const Value& value) {
  sql->values.push_back(value);
  sql->types.push_back(term.field->sqlType);
  return value.kind == Value::kNumber ? "CAST(? AS FLOAT)" : "?";
}

constexpr char kFalse[] = "1 = 0";
constexpr char kTrue[] = "1 = 1";

// One term against its value: equal, or strictly after or before it in the term's order. Blank
// values sort first.
enum class Atom { kEqual, kAfter, kBefore };
std::string Condition(const Table& table, const Term& term, const Value& value, Atom atom, Sql* sql) {
  if (atom == Atom::kEqual) {
    return value.kind == Value::kNull ? IsBlank(table, term)
                                      : Column(table, term) + " = " + Bound(sql, term, value);
  }
  const bool greater = (atom == Atom::kAfter) == term.ascending;
  if (value.kind == Value::kNull) return greater ? IsNotBlank(table, term) : kFalse;
  if (greater) return Column(table, term) + " > " + Bound(sql, term, value);
  return "(" + IsBlank(table, term) + " OR " + Column(table, term) + " < " + Bound(sql, term, value) + ")";
}

// The terms from `from` on against the values, compared as one key: the first term that differs
// decides. The markers are bound in the order they appear in the text.
std::string Compare(const Table& table, const std::vector<Term>& terms, const std::vector<Value>& values,
                    Relation relation, Sql* sql, size_t from = 0) {
  if (relation == Relation::kEqual) {
    std::string text;
    for (size_t i = from; i < terms.size(); ++i)
      text += (i > from ? " AND " : "") + Condition(table, terms[i], values[i], Atom::kEqual, sql);
    return text.empty() ? kTrue : "(" + text + ")";
  }
  if (from == terms.size()) return kTrue;
  const bool after = relation == Relation::kAfter || relation == Relation::kAfterOrEqual;
  const bool orEqual = relation == Relation::kAfterOrEqual || relation == Relation::kBeforeOrEqual;
  const std::string strict =
      Condition(table, terms[from], values[from], after ? Atom::kAfter : Atom::kBefore, sql);
  if (from + 1 == terms.size() && !orEqual) return "(" + strict + ")";
  const std::string equal = Condition(table, terms[from], values[from], Atom::kEqual, sql);
  if (from + 1 == terms.size()) return "(" + strict + " OR " + equal + ")";
  const std::string rest = Compare(table, terms, values, relation, sql, from + 1);
  return "(" + strict + " OR (" + equal + " AND " + rest + "))";
}

// Only a column of characters can hold the empty text (a timestamp shown as text cannot).
bool HoldsCharacters(const Field& field) {
  switch (field.sqlType) {
    case odbc::kSqlChar:
    case odbc::kSqlVarChar:
    case odbc::kSqlLongVarChar:
    case odbc::kSqlWChar:
    case odbc::kSqlWVarChar:
    case odbc::kSqlWLongVarChar:
      return field.type == odbctable::kText;
    default:
      return false;
  }
}

std::vector<Term> IndexTerms(const Table& table, const Index& index) {
  std::vector<Term> terms;
  for (const IndexPart& part : index.parts) {
    const Field& field = table.fields[part.field];
    terms.push_back({&field, part.ascending, HoldsCharacters(field)});
  }
  return terms;
}

// The index's fields, then the table's key.
std::vector<Term> OrderTerms(const Table& table, const Index& index) {
  std::vector<Term> terms = IndexTerms(table, index);
  for (int key : table.keys) terms.push_back({&table.fields[key], true, false});
  return terms;
}

std::string OrderBy(const Table& table, const std::vector<Term>& terms, bool backward) {
  std::string text;
  for (const Term& term : terms) {
    const char* direction = term.ascending != backward ? " ASC" : " DESC";
    text += (text.empty() ? "" : ", ") + std::string("CASE WHEN ") + IsBlank(table, term) +
            " THEN 0 ELSE 1 END" + direction + ", " + Column(table, term) + direction;
  }
  return text;
}

// The values a key holds, one per part of the index.
std::vector<Value> DecodeKey(const Table& table, const Index& index, const BYTE* key) {
  std::vector<Value> values;
  size_t at = 0;
  for (const IndexPart& part : index.parts) {
    const BYTE* piece = key + at;
    at += 1u + part.keyLength;
    if (piece[0] & odbctable::kBlank) {
      values.emplace_back();
      continue;
    }
    Field field = table.fields[part.field];
    const WORD size = odbctable::ValueSize(field);
    std::vector<BYTE> slot(1u + size, 0);
    if (field.type == odbctable::kText) {
      // A text ends at its zero: a key of one text field may be no longer than that.
      const size_t length =
          strnlen(reinterpret_cast<const char*>(piece + 1), std::min<WORD>(part.keyLength, field.width));
      std::memcpy(slot.data() + 1, piece + 1, length);
    } else {
      std::memcpy(slot.data() + 1, piece + 1, std::min(part.keyLength, size));
    }
    field.slot = 0;
    values.push_back(odbctable::SlotValue(field, slot.data()));
  }
  return values;
}

// The index's key of a memory record.
void EncodeKey(const Table& table, const Index& index, const BYTE* record, BYTE* key) {
  std::memset(key, 0, index.keyLength);
  for (const IndexPart& part : index.parts) {
    const Field& field = table.fields[part.field];
    const BYTE* slot = record + field.slot;
    if (slot[0] & odbctable::kBlank) {
      key[0] = odbctable::kBlank;
    } else if (field.type == odbctable::kText) {
      const size_t room = part.keyLength > 0 ? part.keyLength - 1u : 0u;
      std::memcpy(key + 1, slot + 1,
                  strnlen(reinterpret_cast<const char*>(slot + 1), std::min<size_t>(room, field.width)));
    } else {
      std::memcpy(key + 1, slot + 1, std::min(part.keyLength, odbctable::ValueSize(field)));
    }
    key += 1u + part.keyLength;
  }
}

Relation RelationOf(WORD mode) {
  switch (mode) {
    case kGreater:
      return Relation::kAfter;
    case kGreaterOrEqual:
      return Relation::kAfterOrEqual;
    case kLess:
      return Relation::kBefore;
    case kLessOrEqual:
      return Relation::kBeforeOrEqual;
    default:
      return Relation::kEqual;
  }
}

Index* IndexOf(Table* table, WORD number) {
  return number >= 1 && number <= table->indexes.size() ? &table->indexes[number - 1] : nullptr;
}

// A result row before it has its position.
struct Found {
  std::vector<Value> key;
  std::vector<Value> values;
};

// Runs the SELECT (condition and binds in sql) in the index's order and delivers up to asked rows.
SHORT Deliver(Table* table, const Index& index, const Sql& sql, bool backward, bool entries, WORD asked,
              WORD* count, BYTE* buffer) {
  std::vector<const Field*> fields;
  if (entries) {
    for (const IndexPart& part : index.parts) fields.push_back(&table->fields[part.field]);
  } else {
    for (const Field& field : table->fields) fields.push_back(&field);
  }
  std::string select;
  for (int key : table->keys)
    select += (select.empty() ? "" : ", ") + odbctable::Quoted(*table, table->fields[key].column);
  for (const Field* field : fields) select += ", " + odbctable::ColumnExpression(*table, *field);
  const std::string text = "SELECT " + select + " FROM " + odbctable::Quoted(*table, table->name) +
                           (sql.text.empty() ? "" : " WHERE " + sql.text) + " ORDER BY " +
                           OrderBy(*table, OrderTerms(*table, index), backward);
  std::vector<Found> found;
  {
    odbc::Statement statement(*table->link);
    statement.SetMaxRows(asked);
    if (!statement.Execute(text, sql.values, sql.types)) return odbctable::kStatementFailed;
    const int keys = static_cast<int>(table->keys.size());
    while (found.size() < asked && statement.Fetch()) {
      Found row;
      row.key.resize(table->keys.size());
      row.values.resize(fields.size());
      for (int i = 0; i < keys; ++i) {
        if (!statement.Get(i + 1, Value::kText, &row.key[i])) return odbctable::kStatementFailed;
      }
      for (size_t i = 0; i < fields.size(); ++i) {
        if (!statement.Get(keys + static_cast<int>(i) + 1, odbctable::KindToRead(*fields[i]), &row.values[i]))
          return odbctable::kStatementFailed;
      }
      found.push_back(std::move(row));
    }
  }
  const WORD length = table->head.memoryRecordLength;
  std::vector<BYTE> scratch(length, 0);
  BYTE* out = buffer;
  bool refreshed = false;
  WORD delivered = 0;
  for (const Found& row : found) {
    const std::string name = odbctable::KeyText(row.key);
    auto at = table->positions.find(name);
    // A row added since the table was read gets its number first.
    if (at == table->positions.end() && !refreshed) {
      refreshed = true;
      if (SHORT status = odbctable::Refresh(table); status != 0) return status;
      at = table->positions.find(name);
    }
    if (at == table->positions.end()) continue;
    const DWORD position = at->second;
    table->rows[position - 1].gone = false;
    BYTE* record = entries ? scratch.data() : out;
    WriteLE32(record, position);
    for (size_t i = 0; i < fields.size(); ++i) odbctable::StoreValue(*fields[i], row.values[i], record);
    if (entries) {
      WriteLE32(out, position);
      EncodeKey(*table, index, record, out + 4);
      out += 4u + index.keyLength;
    } else {
      out += length;
    }
    ++delivered;
  }
  *count = delivered;
  return 0;
}

// The count a call may deliver: at most 100 records, as many entries as asked.
WORD Batch(WORD asked, bool entries) {
  return entries ? asked : std::min(asked, kMaxRecordBatch);
}

}  // namespace

SHORT DefineIndex(Table* table, const void* keyList, WORD* number) {
  const auto* list = static_cast<const ExprList*>(keyList);
  // A selection has no key to find its rows again by.
  if (list == nullptr || list->count == 0 || table->keys.empty() || table->selection)
    return kEngineMissingEntry;
  std::vector<DWORD> ids(list->count);
  std::vector<WORD> ascending(list->count);
  for (WORD i = 0; i < list->count; ++i) {
    if (GETSORTFIELD(list, &ids[i], &ascending[i], i) != 0) return kEngineMissingEntry;
  }
  Index index;
  for (WORD i = 0; i < list->count; ++i) {
    const WORD field = LOWORD(ids[i]);
    if (field >= table->fields.size()) return kFieldIndexInvalid;
    const Field& f = table->fields[field];
    if (odbctable::IsMemo(f)) return kFieldTypeInvalid;
    IndexPart part;
    part.field = field;
    if (list->count == 1) {
      // A single field's key is its slot, in ascending order, as the built-in engine keeps it.
      part.keyLength = odbctable::ValueSize(f);
    } else {
      const ExprListEntry& entry = list->entries[i];
      part.keyLength = entry.keyLength;
      part.ascending = ascending[i] != 0;
      const WORD least = f.type == odbctable::kText ? 1 : odbctable::ValueSize(f);
      if (entry.valueType != f.type || part.keyLength < least) return kFieldTypeInvalid;
    }
    if (index.keyLength + 1u + part.keyLength > 0xFFFF) return kFieldTypeInvalid;
    index.keyLength = static_cast<WORD>(index.keyLength + 1u + part.keyLength);
    index.parts.push_back(part);
  }
  for (size_t i = 0; i < table->indexes.size(); ++i) {
    if (table->indexes[i].parts == index.parts) {
      *number = static_cast<WORD>(i + 1);
      return 0;
    }
  }
  if (table->indexes.size() >= 0xFFFF) return kNoFreeIndexSlot;
  table->indexes.push_back(std::move(index));
  *number = static_cast<WORD>(table->indexes.size());
  return 0;
}

SHORT Find(Table* table, WORD number, const BYTE* key, WORD mode, WORD* count, BYTE* buffer, bool entries) {
  if (count == nullptr) return kRecordGone;
  mode = NormalMode(mode);
  const WORD asked = Batch(*count, entries);
  *count = 0;
  if (mode > kAllBackward) return kEngineCannotServe;
  if (asked == 0) return 0;
  Index* index = IndexOf(table, number);
  if (index == nullptr) return kNoSuchIndex;
  if (buffer == nullptr) return kRecordGone;
  Sql sql;
  if (mode < kAll) {
    if (key == nullptr) return kEngineCannotServe;
    sql.text =
        Compare(*table, IndexTerms(*table, *index), DecodeKey(*table, *index, key), RelationOf(mode), &sql);
  }
  return Deliver(table, *index, sql, mode == kAllBackward, entries, asked, count, buffer);
}

SHORT FindNext(Table* table, WORD number, const BYTE* key, const BYTE* lastKey, const DWORD* position,
               WORD mode, WORD* count, BYTE* buffer, bool entries) {
  if (count == nullptr) return kRecordGone;
  mode = NormalMode(mode);
  const WORD asked = Batch(*count, entries);
  *count = 0;
  if (mode > kAllBackward || asked == 0) return 0;
  Index* index = IndexOf(table, number);
  if (index == nullptr) return kNoSuchIndex;
  if (position == nullptr || buffer == nullptr) return kRecordGone;
  const bool compares = mode == kEqual || mode == kLess || mode == kLessOrEqual;
  if (compares && key == nullptr) return kEngineCannotServe;
  std::vector<Value> last;
  if (lastKey != nullptr) {
    last = DecodeKey(*table, *index, lastKey);
  } else {
    std::vector<BYTE> record(table->head.memoryRecordLength, 0);
    if (SHORT status = odbctable::FetchRow(table, *position, record.data()); status != 0) return status;
    for (const IndexPart& part : index->parts)
      last.push_back(odbctable::SlotValue(table->fields[part.field], record.data()));
  }
  const bool backward = mode == kAllBackward;
  Sql sql;
  if (*position >= 1 && *position <= table->rows.size()) {
    // Equal keys go in the order of the table's key.
    for (const Value& value : table->rows[*position - 1].key) last.push_back(value);
    sql.text = Compare(*table, OrderTerms(*table, *index), last,
                       backward ? Relation::kBefore : Relation::kAfter, &sql);
  } else if (*position == 0) {
    // Before every row of the key: its rows come too.
    sql.text = Compare(*table, IndexTerms(*table, *index), last,
                       backward ? Relation::kBefore : Relation::kAfterOrEqual, &sql);
  } else {
    sql.text = Compare(*table, IndexTerms(*table, *index), last,
                       backward ? Relation::kBeforeOrEqual : Relation::kAfter, &sql);
  }
  if (compares) {
    sql.text += " AND " + Compare(*table, IndexTerms(*table, *index), DecodeKey(*table, *index, key),
                                  RelationOf(mode), &sql);
  }
  return Deliver(table, *index, sql, backward, entries, asked, count, buffer);
}

}  // namespace odbcsearch
