#include "drivers/dbodbc/odbctable.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <set>

#include "datamgr/enginestatus.h"
#include "drivers/dbodbc/odbcvalues.h"

namespace odbctable {

namespace {

using odbc::Value;

constexpr WORD kMaxTextWidth = 254;
// A selection's texts go up to 255 characters: the local copy of a download takes them as they are.
constexpr WORD kMaxSelectionTextWidth = 255;
constexpr int kFieldEntrySize = 51;
constexpr int kFieldNameSize = 33;
constexpr WORD kMaxFields = 255;

bool IsLong(int type) {
  return type == odbc::kSqlLongVarChar || type == odbc::kSqlWLongVarChar || type == odbc::kSqlBinary ||
         type == odbc::kSqlVarBinary || type == odbc::kSqlLongVarBinary;
}

bool IsBinary(int type) {
  return type == odbc::kSqlBinary || type == odbc::kSqlVarBinary || type == odbc::kSqlLongVarBinary;
}

// The program's field for a column. Long texts and binary data become memo and picture fields, read
// and written apart from the record.
Field FieldFor(const odbc::ColumnInfo& column, bool selection) {
  Field field;
  field.column = column.name;
  field.sqlType = column.sqlType;
  const long size = column.size;
  switch (column.sqlType) {
    case odbc::kSqlInteger:
    case odbc::kSqlSmallInt:
    case odbc::kSqlTinyInt:
    case odbc::kSqlBigInt:
      field.type = kNumber;
      field.width = static_cast<WORD>(size > 0 && size < 19 ? size : 19);
      break;
    case odbc::kSqlNumeric:
    case odbc::kSqlDecimal: {
      field.type = kNumber;
      const long decimals = column.decimals > 0 && column.decimals <= 16 ? column.decimals : 0;
      long width = (size > 0 && size < 19 ? size : 19) - (decimals > 0 ? decimals + 1 : 0);
      field.width = static_cast<WORD>(width > 0 ? width : 1);
      field.decimals = static_cast<WORD>(decimals);
      break;
    }
    case odbc::kSqlFloat:
    case odbc::kSqlReal:
    case odbc::kSqlDouble:
      field.type = kNumber;
      field.width = 12;
      field.decimals = 6;
      break;
    case odbc::kSqlDate:
      field.type = kDate;
      field.width = 8;
      break;
    case odbc::kSqlTime:
      field.type = kTime;
      field.width = 8;
      break;
    case odbc::kSqlBit:
      field.type = kBoolean;
      field.width = 1;
      break;
    case odbc::kSqlTimestamp:
      // "YYYY-MM-DD HH:MM:SS" and the fraction the source keeps.
      field.type = kText;
      field.width = static_cast<WORD>(size > 19 && size <= kMaxTextWidth ? size : 26);
      break;
    default: {
      const long widest = selection ? kMaxSelectionTextWidth : kMaxTextWidth;
      if (IsLong(column.sqlType) || size <= 0 || size > widest) {
        field.type = IsBinary(column.sqlType) ? kPicture : kMemo;
        field.width = 10;
      } else {
        field.type = kText;
        field.width = static_cast<WORD>(size);
      }
      break;
    }
  }
  return field;
}

// Lays out the fields' slots and their 51-byte entries behind the 4-byte position.
bool LayOut(Table* table) {
  if (table->fields.size() > kMaxFields) table->fields.resize(kMaxFields);
  DWORD offset = 4;
  table->entries.assign(table->fields.size() * kFieldEntrySize, 0);
  std::set<std::string> names;
  for (size_t i = 0; i < table->fields.size(); ++i) {
    Field& field = table->fields[i];
    field.slot = static_cast<WORD>(offset);
    offset += 1u + ValueSize(field);
    if (offset > 0xFFF0) return false;
    BYTE* entry = &table->entries[i * kFieldEntrySize];
    WriteLE16(entry, field.type);
    WriteLE16(entry + 2, field.width);
    WriteLE16(entry + 4, field.decimals);
    const std::string whole = odbcvalues::Utf8ToAnsi(field.column).substr(0, kFieldNameSize - 1);
    std::string name = whole;
    // Names cut to 32 characters stay apart by a number at their end.
    for (int n = 2; names.count(name) != 0; ++n) {
      std::string suffix = "~" + std::to_string(n);
      name.assign(whole, 0, kFieldNameSize - 1 - suffix.size());
      name += suffix;
    }
    names.insert(name);
    std::memcpy(entry + 6, name.c_str(), name.size());
    WriteLE16(entry + 39, static_cast<WORD>(i));
    WriteLE16(entry + 41, field.slot);
  }
  table->head.fieldCount = static_cast<WORD>(table->fields.size());
  table->head.fieldEntries = table->entries.empty() ? nullptr : table->entries.data();
  table->head.memoryRecordLength = static_cast<WORD>(offset);
  table->head.recordIdSize = 4;
  return true;
}

void PutDouble(BYTE* out, double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 8; ++i) out[i] = static_cast<BYTE>(bits >> (8 * i));
}

double GetDouble(const BYTE* in) {
  std::uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(in[i]) << (8 * i);
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// "k1 = ? AND k2 IS NULL ..." for a row's key, with the values to bind.
std::string KeyCondition(const Table& table, const Row& row, std::vector<Value>* values,
                         std::vector<int>* types) {
  std::string text;
  for (size_t i = 0; i < table.keys.size(); ++i) {
    const Field& field = table.fields[table.keys[i]];
    if (i > 0) text += " AND ";
    if (row.key[i].kind == Value::kNull) {
      text += Quoted(table, field.column) + " IS NULL";
    } else {
      text += Quoted(table, field.column) + " = ?";
      values->push_back(row.key[i]);
      types->push_back(field.sqlType);
    }
  }
  return text;
}

std::string SelectList(const Table& table) {
  std::string text;
  for (size_t i = 0; i < table.fields.size(); ++i)
    text += (i > 0 ? ", " : "") + ColumnExpression(table, table.fields[i]);
  return text;
}

// The selection's current row into the record at its position. A selection has no key to fetch a
// long value by later, so memo and picture values come with the row and are kept for ReadMemo.
bool StoreSelectedRow(Table* table, DWORD position, BYTE* record) {
  WriteLE32(record, position);
  for (size_t i = 0; i < table->fields.size(); ++i) {
    const Field& field = table->fields[i];
    const int column = static_cast<int>(i + 1);
    Value value;
    if (!IsMemo(field)) {
      if (!table->selection->Get(column, KindToRead(field), &value)) return false;
      StoreValue(field, value, record);
      continue;
    }
    if (!table->selection->Get(column, field.type == kPicture ? Value::kBinary : Value::kText, &value)) {
      return false;
    }
    // An empty value is blank, as an empty text is.
    Value reference;
    if (value.kind != Value::kNull && !value.bytes.empty()) {
      reference.kind = Value::kNumber;
      reference.number = 1;
      table->selectedMemos[{position, static_cast<WORD>(i)}] = std::move(value);
    }
    StoreValue(field, reference, record);
  }
  return true;
}

// A memo or picture value as ReadMemo hands it over: a text in the program's code page with its
// terminating zero; only the length when it does not fit in *count bytes.
void HandOverMemo(const Field& memo, const Value& value, DWORD* count, BYTE* buffer, DWORD* total) {
  const bool picture = memo.type == kPicture;
  std::string data = picture ? value.bytes : odbcvalues::Utf8ToAnsi(value.bytes);
  if (!picture) data.push_back('\0');
  *total = value.kind == Value::kNull ? 0 : static_cast<DWORD>(data.size());
  if (*total > *count) {
    *count = 0;
    return;
  }
  if (*total > 0) std::memcpy(buffer, data.data(), *total);
  *count = *total;
}

// Reads the current row of a statement whose columns are the table's fields, in order.
bool StoreRow(Table* table, odbc::Statement& statement, BYTE* record) {
  for (size_t i = 0; i < table->fields.size(); ++i) {
    Value value;
    if (!statement.Get(static_cast<int>(i + 1), KindToRead(table->fields[i]), &value)) return false;
    StoreValue(table->fields[i], value, record);
  }
  return true;
}

Row* RowAt(Table* table, DWORD position) {
  if (position == 0 || position > table->rows.size()) return nullptr;
  Row* row = &table->rows[position - 1];
  return row->gone ? nullptr : row;
}

// The numbers of rows added since appear in the order the key gives them.
SHORT TakeKeys(Table* table, std::vector<DWORD>* added) {
  std::string columns;
  for (size_t i = 0; i < table->keys.size(); ++i) {
    columns += (i > 0 ? ", " : "") + Quoted(*table, table->fields[table->keys[i]].column);
  }
  odbc::Statement statement(*table->link);
  if (!statement.ExecuteDirect("SELECT " + columns + " FROM " + Quoted(*table, table->name) + " ORDER BY " +
                               columns)) {
    return kStatementFailed;
  }
  std::set<DWORD> seen;
  while (statement.Fetch()) {
    Row row;
    for (size_t i = 0; i < table->keys.size(); ++i) {
      Value value;
      if (!statement.Get(static_cast<int>(i + 1), Value::kText, &value)) return kStatementFailed;
      row.key.push_back(value);
    }
    const std::string text = KeyText(row.key);
    auto found = table->positions.find(text);
    if (found != table->positions.end()) {
      table->rows[found->second - 1].gone = false;
      seen.insert(found->second);
      continue;
    }
    table->rows.push_back(row);
    const DWORD position = static_cast<DWORD>(table->rows.size());
    table->positions[text] = position;
    seen.insert(position);
    if (added != nullptr) added->push_back(position);
  }
  for (DWORD p = 1; p <= table->rows.size(); ++p) {
    if (seen.count(p) == 0) table->rows[p - 1].gone = true;
  }
  return 0;
}

// The key text the record would give the row.
std::vector<Value> RecordKey(const Table& table, const BYTE* record) {
  std::vector<Value> key;
  for (int index : table.keys) key.push_back(SlotValue(table.fields[index], record));
  return key;
}

// Whether a stored key value and the value a record now holds name the same thing.
bool SameKeyValue(const Value& stored, const Value& now) {
  if (stored.kind == Value::kNull || now.kind == Value::kNull) return stored.kind == now.kind;
  if (now.kind == Value::kNumber) return std::strtod(stored.bytes.c_str(), nullptr) == now.number;
  return stored.bytes == now.bytes;
}

bool SameSlot(const Field& field, const BYTE* a, const BYTE* b) {
  return std::memcmp(a + field.slot, b + field.slot, 1u + ValueSize(field)) == 0;
}

// The row as the source has it now, into now; for a held row also the check that nobody changed it
// since it was read (kRecordGone when someone did; the hold ends either way).
SHORT FetchCurrent(Table* table, DWORD position, std::vector<BYTE>* now) {
  now->assign(table->head.memoryRecordLength, 0);
  SHORT status = FetchRow(table, position, now->data());
  auto held = table->held.find(position);
  if (held == table->held.end()) return status;
  const std::vector<BYTE> asRead = std::move(held->second);
  table->held.erase(held);
  if (status != 0) return status;
  for (const Field& field : table->fields) {
    if (!SameSlot(field, asRead.data(), now->data())) return kRecordGone;
  }
  return 0;
}

}  // namespace

WORD ValueSize(const Field& field) {
  switch (field.type) {
    case kNumber:
      return 8;
    case kText:
      // A text of 255 characters keeps one byte more behind its terminator, as the program's
      // selection layouts do.
      return static_cast<WORD>(field.width + (field.width == kMaxSelectionTextWidth ? 2 : 1));
    case kBoolean:
      return 2;
    default:
      return 4;
  }
}

bool IsMemo(const Field& field) {
  return field.type == kMemo || field.type == kPicture;
}

// Puts a column's value into the field's slot.
void StoreValue(const Field& field, const Value& value, BYTE* record) {
  BYTE* slot = record + field.slot;
  std::memset(slot, 0, 1u + ValueSize(field));
  bool blank = value.kind == Value::kNull;
  switch (field.type) {
    case kNumber:
      if (!blank) PutDouble(slot + 1, value.number);
      break;
    case kText: {
      std::string text = odbcvalues::Utf8ToAnsi(value.bytes).substr(0, field.width);
      blank = blank || text.empty();
      std::memcpy(slot + 1, text.c_str(), text.size() + 1);
      break;
    }
    case kDate: {
      LONG day = blank ? -1 : odbcvalues::TextToDayNumber(value.bytes);
      blank = day < 0;
      WriteLE32(slot + 1, blank ? 0 : static_cast<DWORD>(day));
      break;
    }
    case kTime: {
      LONG time = blank ? -1 : odbcvalues::TextToHundredths(value.bytes);
      blank = time < 0;
      WriteLE32(slot + 1, blank ? 0 : static_cast<DWORD>(time));
      break;
    }
    case kBoolean:
      WriteLE16(slot + 1, !blank && odbcvalues::TextToBoolean(value.bytes) ? 1 : 0);
      break;
    default:  // memo and picture: 1 marks a value to be read apart
      blank = blank || value.number == 0;
      WriteLE32(slot + 1, blank ? 0 : 1);
      break;
  }
  slot[0] = blank ? kBlank : 0;
}

// The value a field's slot holds, for a statement.
Value SlotValue(const Field& field, const BYTE* record) {
  const BYTE* slot = record + field.slot;
  Value value;
  if (slot[0] & kBlank) return value;
  switch (field.type) {
    case kNumber:
      value.kind = Value::kNumber;
      value.number = GetDouble(slot + 1);
      break;
    case kText: {
      const char* text = reinterpret_cast<const char*>(slot + 1);
      value.bytes = odbcvalues::AnsiToUtf8(std::string(text, strnlen(text, field.width)));
      value.kind = value.bytes.empty() ? Value::kNull : Value::kText;
      break;
    }
    case kDate:
      value.bytes = odbcvalues::DayNumberToText(static_cast<LONG>(ReadLE32(slot + 1)));
      value.kind = value.bytes.empty() ? Value::kNull : Value::kText;
      break;
    case kTime:
      value.bytes = odbcvalues::HundredthsToText(static_cast<LONG>(ReadLE32(slot + 1)));
      value.kind = value.bytes.empty() ? Value::kNull : Value::kText;
      break;
    case kBoolean:
      value.kind = Value::kText;
      value.bytes = ReadLE16(slot + 1) != 0 ? "1" : "0";
      break;
    default:
      break;
  }
  return value;
}

std::string KeyText(const std::vector<Value>& key) {
  std::string text;
  for (const Value& value : key) {
    text += value.kind == Value::kNull ? 'N' : 'T';
    text += std::to_string(value.bytes.size()) + ":" + value.bytes;
  }
  return text;
}

std::string Quoted(const Table& table, const std::string& name) {
  std::string quoted;
  QuoteIdentifier(table.quote, name, &quoted);
  return quoted;
}

Value::Kind KindToRead(const Field& field) {
  return field.type == kNumber || IsMemo(field) ? Value::kNumber : Value::kText;
}

// Fetches one row by its key into the record; kRecordGone when it is no longer there.
SHORT FetchRow(Table* table, DWORD position, BYTE* record) {
  Row* row = RowAt(table, position);
  if (row == nullptr) return kRecordGone;
  std::vector<Value> values;
  std::vector<int> types;
  std::string text = "SELECT " + SelectList(*table) + " FROM " + Quoted(*table, table->name) + " WHERE " +
                     KeyCondition(*table, *row, &values, &types);
  odbc::Statement statement(*table->link);
  if (!statement.Execute(text, values, types)) return kStatementFailed;
  if (!statement.Fetch()) {
    row->gone = true;
    return kRecordGone;
  }
  WriteLE32(record, position);
  return StoreRow(table, statement, record) ? 0 : kStatementFailed;
}

std::string ColumnExpression(const Table& table, const Field& field) {
  // Of a memo only whether it has a value; the value itself comes with ReadMemo.
  if (IsMemo(field)) return "CASE WHEN " + Quoted(table, field.column) + " IS NULL THEN 0 ELSE 1 END";
  return Quoted(table, field.column);
}

bool QuoteIdentifier(const std::string& quote, const std::string& name, std::string* quoted) {
  if (quote.empty()) {
    bool plain = !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0]));
    for (char c : name) plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    *quoted = name;
    return plain;
  }
  std::string text = quote;
  for (size_t at = 0; at < name.size();) {
    if (name.compare(at, quote.size(), quote) == 0) {
      text += quote + quote;
      at += quote.size();
    } else {
      text += name[at++];
    }
  }
  *quoted = text + quote;
  return true;
}

SHORT OpenTable(odbc::Connection* link, const std::string& name, Table** out) {
  *out = nullptr;
  std::unique_ptr<Table> table(new (std::nothrow) Table());
  if (!table) return kOutOfMemory;
  table->link = link;
  table->quote = link->QuoteCharacter();
  table->name = odbcvalues::AnsiToUtf8(name);
  std::string quoted;
  if (!QuoteIdentifier(table->quote, table->name, &quoted)) return kNameNotQuotable;
  std::vector<odbc::ColumnInfo> columns;
  if (!link->Columns(table->name, &columns)) return kEngineNotFound;
  for (const odbc::ColumnInfo& column : columns) {
    std::string ignored;
    if (!QuoteIdentifier(table->quote, column.name, &ignored)) return kNameNotQuotable;
    table->fields.push_back(FieldFor(column, false));
  }
  if (!LayOut(table.get())) return kEngineRecordTooLong;
  for (const std::string& key : link->KeyColumns(table->name)) {
    for (size_t i = 0; i < table->fields.size(); ++i) {
      if (table->fields[i].column == key && !IsMemo(table->fields[i])) {
        table->fields[i].key = true;
        table->keys.push_back(static_cast<int>(i));
      }
    }
  }
  // Without a key no row could be found again for a change.
  if (table->keys.empty()) return kNoSuchIndex;
  std::snprintf(table->head.path, kTablePathSize, "%s", name.c_str());
  SHORT status = TakeKeys(table.get(), nullptr);
  if (status != 0) return status;
  *out = table.release();
  return 0;
}

SHORT OpenSelection(odbc::Connection* link, const std::string& statement, Table** out) {
  *out = nullptr;
  std::unique_ptr<Table> table(new (std::nothrow) Table());
  if (!table) return kOutOfMemory;
  table->link = link;
  table->quote = link->QuoteCharacter();
  table->selection = std::make_unique<odbc::Statement>(*link);
  if (!table->selection->ExecuteDirect(odbcvalues::AnsiToUtf8(statement))) return kStatementFailed;
  const int count = table->selection->ResultColumns();
  for (int i = 1; i <= count; ++i) {
    odbc::ColumnInfo column;
    if (!table->selection->Describe(i, &column)) return kStatementFailed;
    table->fields.push_back(FieldFor(column, true));
  }
  if (!LayOut(table.get())) return kEngineRecordTooLong;
  std::snprintf(table->head.path, kTablePathSize, "%s", "Query");
  *out = table.release();
  return 0;
}

void CloseTable(Table* table) {
  delete table;
}

SHORT Refresh(Table* table) {
  return TakeKeys(table, nullptr);
}

DWORD LastPosition(const Table& table) {
  return static_cast<DWORD>(table.rows.size());
}

SHORT ReadOne(Table* table, DWORD position, BYTE* buffer, bool lock) {
  SHORT status = FetchRow(table, position, buffer);
  if (status == 0 && lock) {
    table->held[position].assign(buffer, buffer + table->head.memoryRecordLength);
  } else if (!lock) {
    table->held.erase(position);
  }
  return status;
}

void ReleaseHeld(Table* table) {
  table->held.clear();
}

SHORT ReadRows(Table* table, DWORD start, int step, WORD* count, BYTE* buffer) {
  const WORD wanted = *count;
  WORD delivered = 0;
  const WORD length = table->head.memoryRecordLength;
  for (long position = static_cast<long>(start);
       delivered < wanted && position >= 1 && position <= static_cast<long>(table->rows.size());
       position += step) {
    SHORT status =
        FetchRow(table, static_cast<DWORD>(position), buffer + static_cast<size_t>(delivered) * length);
    if (status == kRecordGone) continue;
    if (status != 0) {
      *count = delivered;
      return status;
    }
    ++delivered;
  }
  *count = delivered;
  return 0;
}

SHORT CountRows(Table* table, DWORD* count) {
  odbc::Statement statement(*table->link);
  Value value;
  if (!statement.ExecuteDirect("SELECT COUNT(*) FROM " + Quoted(*table, table->name)) || !statement.Fetch() ||
      !statement.Get(1, Value::kNumber, &value)) {
    return kStatementFailed;
  }
  *count = static_cast<DWORD>(value.number);
  return 0;
}

SHORT InsertRow(Table* table, BYTE* record) {
  std::string columns;
  std::string markers;
  std::vector<Value> values;
  std::vector<int> types;
  // Blank fields are left to the source's defaults (a generated key among them).
  for (const Field& field : table->fields) {
    Value value = SlotValue(field, record);
    if (IsMemo(field) || value.kind == Value::kNull) continue;
    columns += (columns.empty() ? "" : ", ") + Quoted(*table, field.column);
    markers += markers.empty() ? "?" : ", ?";
    values.push_back(value);
    types.push_back(field.sqlType);
  }
  std::string text =
      "INSERT INTO " + Quoted(*table, table->name) +
      (columns.empty() ? std::string(" DEFAULT VALUES") : " (" + columns + ") VALUES (" + markers + ")");
  odbc::Statement statement(*table->link);
  if (!statement.Execute(text, values, types)) return kStatementFailed;
  // The new row's number: the added row whose key the record gives, else the last one added.
  std::vector<DWORD> added;
  SHORT status = TakeKeys(table, &added);
  if (status != 0) return status;
  if (added.empty()) return kRecordGone;
  DWORD position = added.back();
  const std::vector<Value> key = RecordKey(*table, record);
  for (DWORD candidate : added) {
    bool same = true;
    for (size_t i = 0; i < key.size(); ++i)
      same = same && SameKeyValue(table->rows[candidate - 1].key[i], key[i]);
    if (same) position = candidate;
  }
  WriteLE32(record, position);
  return 0;
}

SHORT ModifyRow(Table* table, BYTE* record) {
  const DWORD position = ReadLE32(record);
  Row* row = RowAt(table, position);
  if (row == nullptr) return kRecordGone;
  std::vector<BYTE> now;
  if (SHORT status = FetchCurrent(table, position, &now); status != 0) return status;
  std::string assignments;
  std::vector<Value> values;
  std::vector<int> types;
  bool keyChanged = false;
  for (size_t i = 0; i < table->fields.size(); ++i) {
    const Field& field = table->fields[i];
    // Only what the record changes is written: a value the field shows cut short (a long text, a
    // number of more digits than a double holds) stays as the source has it.
    if (IsMemo(field) || SameSlot(field, record, now.data())) continue;
    Value value = SlotValue(field, record);
    if (field.key) {
      size_t k = 0;
      while (table->keys[k] != static_cast<int>(i)) ++k;
      // A key left as it was is not set again, so that the row keeps its number.
      if (SameKeyValue(row->key[k], value)) continue;
      keyChanged = true;
    }
    assignments += (assignments.empty() ? "" : ", ") + Quoted(*table, field.column) + " = ?";
    values.push_back(value);
    types.push_back(field.sqlType);
  }
  if (assignments.empty()) return 0;
  std::string text = "UPDATE " + Quoted(*table, table->name) + " SET " + assignments + " WHERE " +
                     KeyCondition(*table, *row, &values, &types);
  odbc::Statement statement(*table->link);
  if (!statement.Execute(text, values, types)) return kStatementFailed;
  if (statement.RowCount() == 0) {
    row->gone = true;
    return kRecordGone;
  }
  if (!keyChanged) return 0;
  // A new key is a new row to the source: it gets the next number.
  std::vector<DWORD> added;
  SHORT status = TakeKeys(table, &added);
  if (status == 0 && !added.empty()) WriteLE32(record, added.back());
  return status;
}

SHORT DeleteRow(Table* table, DWORD position) {
  Row* row = RowAt(table, position);
  if (row == nullptr) return kRecordGone;
  std::vector<BYTE> now;
  if (SHORT status = FetchCurrent(table, position, &now); status != 0) return status;
  std::vector<Value> values;
  std::vector<int> types;
  std::string text =
      "DELETE FROM " + Quoted(*table, table->name) + " WHERE " + KeyCondition(*table, *row, &values, &types);
  odbc::Statement statement(*table->link);
  if (!statement.Execute(text, values, types)) return kStatementFailed;
  row->gone = true;
  return statement.RowCount() == 0 ? kRecordGone : 0;
}

SHORT ReadMemoValue(Table* table, DWORD position, WORD field, DWORD* count, BYTE* buffer, DWORD* total) {
  if (field >= table->fields.size() || !IsMemo(table->fields[field])) return kFieldIndexInvalid;
  if (table->selection) {
    auto kept = table->selectedMemos.find({position, field});
    if (kept == table->selectedMemos.end()) return kRecordGone;
    HandOverMemo(table->fields[field], kept->second, count, buffer, total);
    return 0;
  }
  Row* row = RowAt(table, position);
  if (row == nullptr) return kRecordGone;
  const Field& memo = table->fields[field];
  std::vector<Value> values;
  std::vector<int> types;
  std::string text = "SELECT " + Quoted(*table, memo.column) + " FROM " + Quoted(*table, table->name) +
                     " WHERE " + KeyCondition(*table, *row, &values, &types);
  odbc::Statement statement(*table->link);
  Value value;
  if (!statement.Execute(text, values, types)) return kStatementFailed;
  if (!statement.Fetch()) return kRecordGone;
  if (!statement.Get(1, memo.type == kPicture ? Value::kBinary : Value::kText, &value))
    return kStatementFailed;
  HandOverMemo(memo, value, count, buffer, total);
  return 0;
}

SHORT WriteMemoValue(Table* table, DWORD position, WORD field, BYTE* slot, DWORD count, const BYTE* data) {
  Row* row = RowAt(table, position);
  if (row == nullptr) return kRecordGone;
  if (field >= table->fields.size() || !IsMemo(table->fields[field])) return kFieldIndexInvalid;
  const Field& memo = table->fields[field];
  Value value;
  if (count > 0) {
    std::string bytes(reinterpret_cast<const char*>(data), count);
    if (memo.type == kPicture) {
      value.kind = Value::kBinary;
      value.bytes = bytes;
    } else {
      // A text's count includes its terminating zero.
      value.kind = Value::kText;
      value.bytes = odbcvalues::AnsiToUtf8(std::string(bytes.c_str()));
    }
  }
  std::vector<Value> values{value};
  std::vector<int> types{memo.sqlType};
  std::string text = "UPDATE " + Quoted(*table, table->name) + " SET " + Quoted(*table, memo.column) +
                     " = ? WHERE " + KeyCondition(*table, *row, &values, &types);
  odbc::Statement statement(*table->link);
  if (!statement.Execute(text, values, types)) return kStatementFailed;
  if (statement.RowCount() == 0) return kRecordGone;
  slot[0] = value.kind == Value::kNull ? kBlank : 0;
  WriteLE32(slot + 1, value.kind == Value::kNull ? 0 : 1);
  return 0;
}

SHORT ReadSelection(Table* table, WORD* count, BYTE* buffer) {
  const WORD wanted = *count;
  WORD delivered = 0;
  table->selectedMemos.clear();
  if (table->selection && table->selection->ResultColumns() > 0) {
    while (delivered < wanted && table->selection->Fetch()) {
      BYTE* record = buffer + static_cast<size_t>(delivered) * table->head.memoryRecordLength;
      if (!StoreSelectedRow(table, ++table->selected, record)) {
        *count = delivered;
        return kStatementFailed;
      }
      ++delivered;
    }
  }
  *count = delivered;
  return 0;
}

SHORT DropTable(Table* table) {
  odbc::Statement statement(*table->link);
  return statement.ExecuteDirect("DROP TABLE " + Quoted(*table, table->name)) ? 0 : kStatementFailed;
}

}  // namespace odbctable
