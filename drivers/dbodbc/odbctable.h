// The open-table record of the ODBC module and what it does with a table of a data source.
//
// Rows are known by position, as the program expects: the module keeps the key of every row it has
// seen (the primary key, else the first unique index) and numbers the rows in key order when the table
// is opened; rows that appear later get the next numbers, rows that vanish leave their number unused.
// Every statement names the table and its columns as quoted identifiers and carries the values as
// bound parameters. A change writes only the fields the record changes.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "datamgr/driverapi.h"
#include "drivers/dbodbc/odbcclient.h"
#include "wintypes.h"

namespace odbctable {

inline constexpr SHORT kLoginFailed = -7001;      // the data source refused the login
inline constexpr SHORT kStatementFailed = -7003;  // the data source refused a statement
inline constexpr SHORT kNoConnection = -7004;     // the connection handle names no login
inline constexpr SHORT kNameNotQuotable = -7005;  // the source has no quote character and the name needs one

// The program's value types.
enum : WORD { kNumber = 0, kText = 1, kDate = 2, kTime = 3, kMemo = 4, kBoolean = 5, kPicture = 6 };
inline constexpr BYTE kBlank = 0x80;  // the flag byte of a blank value

struct Field {
  std::string column;  // the data source's name (UTF-8)
  int sqlType = 0;
  WORD type = 0;  // the program's value type
  WORD width = 0;
  WORD decimals = 0;
  WORD slot = 0;  // offset of the field's slot in the memory record
  bool key = false;
};

// One field of an index's key: its value takes keyLength bytes behind a flag byte.
struct IndexPart {
  int field = 0;
  WORD keyLength = 0;
  bool ascending = true;
  bool operator==(const IndexPart&) const = default;
};

// An index the program asked for: the order of its fields, kept by the module (the source is not
// changed). Index n is indexes[n - 1].
struct Index {
  std::vector<IndexPart> parts;
  WORD keyLength = 0;  // flag bytes included
};

struct Row {
  std::vector<odbc::Value> key;  // the key columns' values as text
  bool gone = false;
};

struct Table {
  OpenTableHead head{};  // first: the program holds the record by its head
  odbc::Connection* link = nullptr;
  std::string quote;
  std::string name;  // UTF-8
  std::vector<Field> fields;
  std::vector<int> keys;  // indexes into fields, in key order
  std::vector<BYTE> entries;
  std::vector<Row> rows;  // position p is rows[p - 1]
  std::map<std::string, DWORD> positions;
  std::vector<Index> indexes;
  // Records read with the lock flag, as they were read: a change is made only while the row still
  // holds those values, so nobody's change in between is overwritten unseen.
  std::map<DWORD, std::vector<BYTE>> held;
  // A selection made by OpenSelect: read forwards only.
  std::unique_ptr<odbc::Statement> selection;
  DWORD selected = 0;
  // The memo and picture values of the rows the last ReadSelection delivered, by position and field.
  std::map<std::pair<DWORD, WORD>, odbc::Value> selectedMemos;
};

// A name as an identifier of the source: in its quote character with that character doubled inside.
// False when the source has no quote character and the name is not a plain word.
bool QuoteIdentifier(const std::string& quote, const std::string& name, std::string* quoted);

// Opens the table (name in the program's code page): its columns as fields, its key, the positions of
// its rows. 0, kNoSuchIndex without a key, kEngineNotFound when the source has no such table,
// kOutOfMemory, or a failure.
SHORT OpenTable(odbc::Connection* link, const std::string& name, Table** table);
// Runs a statement (program code page); its result is read with ReadSelection.
SHORT OpenSelection(odbc::Connection* link, const std::string& statement, Table** table);
void CloseTable(Table* table);

// Reads in position order from start, stepping by step (+1 or -1), up to *count records.
SHORT ReadRows(Table* table, DWORD start, int step, WORD* count, BYTE* buffer);
// With lock set the record is held as read until it is changed, deleted or unlocked.
SHORT ReadOne(Table* table, DWORD position, BYTE* buffer, bool lock);
void ReleaseHeld(Table* table);
// Takes in rows that others added since and drops those gone.
SHORT Refresh(Table* table);
DWORD LastPosition(const Table& table);
SHORT CountRows(Table* table, DWORD* count);

SHORT InsertRow(Table* table, BYTE* record);
// kRecordGone when the row is gone, or when it was held and someone changed it since.
SHORT ModifyRow(Table* table, BYTE* record);
SHORT DeleteRow(Table* table, DWORD position);

// Of a selection, only the values of the rows its last ReadSelection delivered (kRecordGone for others).
SHORT ReadMemoValue(Table* table, DWORD position, WORD field, DWORD* count, BYTE* buffer, DWORD* total);
SHORT WriteMemoValue(Table* table, DWORD position, WORD field, BYTE* slot, DWORD count, const BYTE* data);

SHORT ReadSelection(Table* table, WORD* count, BYTE* buffer);
SHORT DropTable(Table* table);

// --- Pieces the searches build their statements and records from ----------------------------------

// Bytes of a field's value in the memory record (without the flag byte).
WORD ValueSize(const Field& field);
bool IsMemo(const Field& field);
// The name as an identifier of the table's source (see QuoteIdentifier).
std::string Quoted(const Table& table, const std::string& name);
// What a statement selects for the field: its column, for a memo only whether it has a value.
std::string ColumnExpression(const Table& table, const Field& field);
// How the field's column is read from a result.
odbc::Value::Kind KindToRead(const Field& field);
// A column's value into the field's slot of the record; the value a slot holds, for a statement.
void StoreValue(const Field& field, const odbc::Value& value, BYTE* record);
odbc::Value SlotValue(const Field& field, const BYTE* record);
// The text a row's key values are known by in Table::positions.
std::string KeyText(const std::vector<odbc::Value>& key);
// Fetches the row at a position into the record; kRecordGone when it is no longer there.
SHORT FetchRow(Table* table, DWORD position, BYTE* record);

}  // namespace odbctable
