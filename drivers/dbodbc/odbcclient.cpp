/*
 * Wraps the ODBC C interface in connections and statements. Connection::Open creates the shared
 * environment on first need; a Statement then runs a text on that connection, Fetch steps through
 * the rows and Get copies single values out, with no columns bound. The catalog queries use the
 * same path with a Statement of their own. Failures come back as false, null, -1 or an empty
 * result, mostly with the driver's diagnostic kept as text. Statements must end before their
 * connection, and connections before Shutdown.
 */
#include "drivers/dbodbc/odbcclient.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <map>

namespace odbc {

namespace {

// One environment serves the data source list and all connections; it is created on demand and
// freed by Shutdown.
SQLHENV g_environment = SQL_NULL_HENV;
// Counts connected handles only, so that Shutdown can tell whether the environment is still in
// use.
int g_connections = 0;

// SQL_SUCCESS_WITH_INFO also covers truncated output, so callers that care about length must check
// it themselves. SQL_NO_DATA is not success here; the callers that accept it test for it
// separately.
bool Ok(SQLRETURN result) {
  return result == SQL_SUCCESS || result == SQL_SUCCESS_WITH_INFO;
}

SQLHENV Environment() {
  if (g_environment == SQL_NULL_HENV) {
    if (!Ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &g_environment))) {
      // Back to null, so the next call tries the allocation again.
      g_environment = SQL_NULL_HENV;
      return g_environment;
    }
    // The version has to be set before a connection handle is allocated from the environment; the
    // driver manager refuses the allocation otherwise.
    SQLSetEnvAttr(g_environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  }
  return g_environment;
}

// The driver's first diagnostic: state and message.
std::string Diagnostic(SQLSMALLINT kind, SQLHANDLE handle) {
  // Five characters of SQLSTATE and the terminator.
  SQLCHAR state[6] = {};
  SQLCHAR message[512] = {};
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  // A message longer than the buffer is cut and still counts as success. The null test lets
  // TakeError run for a statement whose allocation failed.
  if (handle == SQL_NULL_HANDLE ||
      !Ok(SQLGetDiagRec(kind, handle, 1, state, &native, message, sizeof message, &length))) {
    return "no diagnostic";
  }
  return std::string(reinterpret_cast<char*>(state)) + " " + reinterpret_cast<char*>(message);
}

// ODBC declares its input texts without const, hence the cast. The pointer is valid only while the
// string lives and stays unchanged.
SQLCHAR* Text(const std::string& text) {
  return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str()));
}

// The text of a catalog column; empty for null.
std::string ColumnText(Statement& statement, int column) {
  Value value;
  statement.Get(column, Value::kText, &value);
  return value.kind == Value::kText ? value.bytes : std::string();
}

// Null gives 0 as well, so a caller cannot tell a missing number from a zero; the fraction is
// dropped.
long ColumnLong(Statement& statement, int column) {
  Value value;
  statement.Get(column, Value::kNumber, &value);
  return value.kind == Value::kNumber ? static_cast<long>(value.number) : 0;
}

}  // namespace

// --- Statement ------------------------------------------------------------------------------------

Statement::Statement(Connection& connection) : connection_(connection) {
  SQLHSTMT statement = SQL_NULL_HSTMT;
  if (Ok(SQLAllocHandle(SQL_HANDLE_STMT, static_cast<SQLHDBC>(connection.handle_), &statement))) {
    handle_ = statement;
  }
}

Statement::~Statement() {
  if (handle_ != nullptr) SQLFreeHandle(SQL_HANDLE_STMT, handle_);
}

void Statement::TakeError() {
  error_ = Diagnostic(SQL_HANDLE_STMT, handle_);
}

// SQL_CLOSE discards rows not yet fetched and is no error when no cursor is open. Resetting the
// parameters drops bindings that point into buffers of an earlier Execute. The handle and its row
// limit remain usable.
void Statement::Close() {
  if (handle_ == nullptr) return;
  SQLFreeStmt(handle_, SQL_CLOSE);
  SQLFreeStmt(handle_, SQL_RESET_PARAMS);
}

// Takes effect for executions that follow and stays set through Close; 0 means no limit.
void Statement::SetMaxRows(unsigned long count) {
  if (handle_ != nullptr) {
    SQLSetStmtAttr(handle_, SQL_ATTR_MAX_ROWS, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(count)), 0);
  }
}

bool Statement::ExecuteDirect(const std::string& text) {
  if (handle_ == nullptr) return false;
  Close();
  SQLRETURN result = SQLExecDirect(handle_, Text(text), SQL_NTS);
  // SQL_NO_DATA is the answer to an UPDATE or DELETE that matched no row, which is a valid
  // outcome; RowCount tells how many there were.
  if (Ok(result) || result == SQL_NO_DATA) return true;
  TakeError();
  return false;
}

// Binds values[i] to the question mark number i + 1. The matching entry in types is the column's
// SQL type; 0 or a missing entry means SQL_VARCHAR. The bindings point straight into values, which
// therefore must not change until the call returns.
bool Statement::Execute(const std::string& text, const std::vector<Value>& values,
                        const std::vector<int>& types) {
  if (handle_ == nullptr) return false;
  Close();
  if (!Ok(SQLPrepare(handle_, Text(text), SQL_NTS))) {
    TakeError();
    return false;
  }
  // The indicators and the null placeholder must outlive the execution.
  std::vector<SQLLEN> indicators(values.size());
  // Gives null and empty values a valid address to bind; it is never written.
  static char nothing[2] = {};
  for (size_t i = 0; i < values.size(); ++i) {
    const Value& value = values[i];
    SQLSMALLINT type = static_cast<SQLSMALLINT>(i < types.size() && types[i] != 0 ? types[i] : SQL_VARCHAR);
    SQLRETURN result;
    SQLUSMALLINT number = static_cast<SQLUSMALLINT>(i + 1);
    switch (value.kind) {
      case Value::kNumber:
        indicators[i] = 0;
        // Numbers ignore the types list: they go as SQL_DOUBLE with 15 digits, and the source
        // converts them to the column's type.
        result = SQLBindParameter(handle_, number, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0,
                                  const_cast<double*>(&value.number), 0, &indicators[i]);
        break;
      case Value::kText:
      case Value::kBinary: {
        indicators[i] = static_cast<SQLLEN>(value.bytes.size());
        const bool binary = value.kind == Value::kBinary;
        // The size is raised to 1 for an empty value because drivers may reject a size of 0. The
        // indicator remains 0, so the value arrives as empty and not as null.
        result = SQLBindParameter(handle_, number, SQL_PARAM_INPUT, binary ? SQL_C_BINARY : SQL_C_CHAR, type,
                                  std::max<SQLULEN>(1, value.bytes.size()), 0,
                                  const_cast<char*>(value.bytes.empty() ? nothing : value.bytes.data()),
                                  static_cast<SQLLEN>(value.bytes.size()), &indicators[i]);
        break;
      }
      case Value::kNull:
      default:
        // The indicator alone makes the parameter null; the bound buffer is not read.
        indicators[i] = SQL_NULL_DATA;
        result = SQLBindParameter(handle_, number, SQL_PARAM_INPUT, SQL_C_CHAR, type, 1, 0, nothing, 0,
                                  &indicators[i]);
        break;
    }
    if (!Ok(result)) {
      TakeError();
      return false;
    }
  }
  SQLRETURN result = SQLExecute(handle_);
  if (Ok(result) || result == SQL_NO_DATA) return true;
  TakeError();
  return false;
}

// False stands for both the end of the rows and a failure; only a failure stores a new error text.
bool Statement::Fetch() {
  if (handle_ == nullptr) return false;
  SQLRETURN result = SQLFetch(handle_);
  if (Ok(result)) return true;
  if (result != SQL_NO_DATA) TakeError();
  return false;
}

// Null is a success: the result is true and the kind stays kNull. False means the driver refused
// the read. Columns count from 1.
bool Statement::Get(int column, Value::Kind kind, Value* value) {
  value->kind = Value::kNull;
  value->bytes.clear();
  value->number = 0;
  if (handle_ == nullptr) return false;
  SQLUSMALLINT number = static_cast<SQLUSMALLINT>(column);
  SQLLEN indicator = 0;
  if (kind == Value::kNumber) {
    double result = 0;
    if (!Ok(SQLGetData(handle_, number, SQL_C_DOUBLE, &result, sizeof result, &indicator))) {
      TakeError();
      return false;
    }
    if (indicator != SQL_NULL_DATA) {
      value->kind = Value::kNumber;
      value->number = result;
    }
    return true;
  }
  // Texts and binary data in pieces, however long.
  const SQLSMALLINT target = kind == Value::kBinary ? SQL_C_BINARY : SQL_C_CHAR;
  // Character pieces end with a zero byte that takes room in the buffer, so a full piece carries
  // 4095 bytes of text but 4096 of binary data.
  const SQLLEN terminator = kind == Value::kBinary ? 0 : 1;
  char piece[4096];
  // Each call continues where the last one stopped, and the indicator gives what was left before
  // the call. A text of 10000 bytes reports 10000, 5905 and 1810, and adds 4095, 4095 and 1810
  // bytes.
  for (;;) {
    SQLRETURN result = SQLGetData(handle_, number, target, piece, sizeof piece, &indicator);
    if (result == SQL_NO_DATA) break;
    if (!Ok(result)) {
      TakeError();
      return false;
    }
    if (indicator == SQL_NULL_DATA) return true;
    // Set before the length is looked at, so an empty text comes back as kText with no bytes,
    // distinct from null.
    value->kind = kind;
    SQLLEN held = static_cast<SQLLEN>(sizeof piece) - terminator;
    // SQL_NO_TOTAL means the driver does not know the remaining length; the piece is then taken as
    // full and reading goes on.
    if (indicator != SQL_NO_TOTAL && indicator <= held) {
      value->bytes.append(piece, static_cast<size_t>(indicator));
      break;
    }
    value->bytes.append(piece, static_cast<size_t>(held));
  }
  return true;
}

// 0 also for a statement that yields no rows, such as an UPDATE.
int Statement::ResultColumns() {
  SQLSMALLINT count = 0;
  if (handle_ == nullptr || !Ok(SQLNumResultCols(handle_, &count))) return 0;
  return count;
}

bool Statement::Describe(int column, ColumnInfo* info) {
  SQLCHAR name[256] = {};
  SQLSMALLINT nameLength = 0;
  SQLSMALLINT type = 0;
  SQLULEN size = 0;
  SQLSMALLINT decimals = 0;
  SQLSMALLINT nullable = 0;
  // Without a handle this call is refused too, and the failure branch copes with a null handle.
  if (!Ok(SQLDescribeCol(handle_, static_cast<SQLUSMALLINT>(column), name, sizeof name, &nameLength, &type,
                         &size, &decimals, &nullable))) {
    TakeError();
    return false;
  }
  info->name = reinterpret_cast<char*>(name);
  info->sqlType = type;
  info->size = static_cast<long>(size);
  info->decimals = decimals;
  return true;
}

// -1 means unknown: either the call failed or the driver itself reports -1, as many do for a
// SELECT.
long Statement::RowCount() {
  SQLLEN count = 0;
  if (handle_ == nullptr || !Ok(SQLRowCount(handle_, &count))) return -1;
  return static_cast<long>(count);
}

// --- Connection -----------------------------------------------------------------------------------

std::unique_ptr<Connection> Connection::Open(const std::string& dataSource, const std::string& user,
                                             const std::string& password, std::string* error) {
  SQLHENV environment = Environment();
  if (environment == SQL_NULL_HENV) {
    *error = "no ODBC environment";
    return nullptr;
  }
  SQLHDBC handle = SQL_NULL_HDBC;
  if (!Ok(SQLAllocHandle(SQL_HANDLE_DBC, environment, &handle))) {
    *error = Diagnostic(SQL_HANDLE_ENV, environment);
    return nullptr;
  }
  // Separate arguments: nothing the user typed becomes part of a connection string.
  SQLRETURN result = SQLConnect(handle, Text(dataSource), SQL_NTS, user.empty() ? nullptr : Text(user),
                                user.empty() ? 0 : SQL_NTS, password.empty() ? nullptr : Text(password),
                                password.empty() ? 0 : SQL_NTS);
  // The diagnostic belongs to the handle, so it is read before the handle is freed.
  if (!Ok(result)) {
    *error = Diagnostic(SQL_HANDLE_DBC, handle);
    SQLFreeHandle(SQL_HANDLE_DBC, handle);
    return nullptr;
  }
  std::unique_ptr<Connection> connection(new Connection());
  connection->handle_ = handle;
  // Counted only once connected; the destructor takes it back.
  ++g_connections;
  return connection;
}

Connection::~Connection() {
  if (handle_ == nullptr) return;
  // A connected handle cannot be freed, so disconnecting comes first. It also drops statements
  // still allocated on the connection, which is why Statement objects must be gone by then.
  SQLDisconnect(static_cast<SQLHDBC>(handle_));
  SQLFreeHandle(SQL_HANDLE_DBC, handle_);
  --g_connections;
}

// A driver without quoted identifiers reports a single blank, which becomes an empty string here.
// If the question itself fails, the double quote of standard SQL is assumed.
std::string Connection::QuoteCharacter() {
  SQLCHAR quote[8] = {};
  SQLSMALLINT length = 0;
  if (!Ok(SQLGetInfo(static_cast<SQLHDBC>(handle_), SQL_IDENTIFIER_QUOTE_CHAR, quote, sizeof quote,
                     &length))) {
    return "\"";
  }
  std::string text(reinterpret_cast<char*>(quote));
  return text == " " ? std::string() : text;
}

std::string Connection::DatabaseName() {
  SQLCHAR name[256] = {};
  SQLSMALLINT length = 0;
  if (!Ok(SQLGetInfo(static_cast<SQLHDBC>(handle_), SQL_DATABASE_NAME, name, sizeof name, &length)))
    return "";
  return reinterpret_cast<char*>(name);
}

std::vector<std::string> Connection::Tables() {
  std::vector<std::string> names;
  Statement statement(*this);
  if (statement.handle_ == nullptr) return names;
  static const std::string kTypes = "TABLE,VIEW";
  // Null catalog, schema and name mean no restriction. Equal names from different schemas each
  // appear in the list.
  if (!Ok(SQLTables(statement.handle_, nullptr, 0, nullptr, 0, nullptr, 0, Text(kTypes), SQL_NTS))) {
    error_ = Diagnostic(SQL_HANDLE_STMT, statement.handle_);
    return names;
  }
  while (statement.Fetch()) {
    std::string name = ColumnText(statement, 3);
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

bool Connection::Columns(const std::string& table, std::vector<ColumnInfo>* columns) {
  columns->clear();
  Statement statement(*this);
  if (statement.handle_ == nullptr) return false;
  // The name is a search pattern here: escape its wildcards, then keep only exact matches.
  SQLCHAR escapeText[8] = {};
  SQLSMALLINT length = 0;
  // The result needs no check: on failure the zeroed buffer leaves the escape empty, and the name
  // then goes out unescaped.
  SQLGetInfo(static_cast<SQLHDBC>(handle_), SQL_SEARCH_PATTERN_ESCAPE, escapeText, sizeof escapeText,
             &length);
  const std::string escape(reinterpret_cast<char*>(escapeText));
  std::string pattern;
  for (char c : table) {
    // With a backslash as escape, A_B becomes A\_B. Without an escape, A_B also finds AXB, and the
    // comparison on the fetched rows drops it.
    if (!escape.empty() && (c == '_' || c == '%' || escape == std::string(1, c))) pattern += escape;
    pattern += c;
  }
  if (!Ok(SQLColumns(statement.handle_, nullptr, 0, nullptr, 0, Text(pattern), SQL_NTS, nullptr, 0))) {
    error_ = Diagnostic(SQL_HANDLE_STMT, statement.handle_);
    return false;
  }
  std::string schema;
  bool first = true;
  while (statement.Fetch()) {
    if (ColumnText(statement, 3) != table) continue;
    // The first schema that holds the table is the one taken.
    std::string rowSchema = ColumnText(statement, 2);
    // Rows arrive sorted by schema and then by position, so the columns come out in table order.
    // If both HR and SALES hold the table, HR's columns are kept and those of SALES skipped.
    if (first) schema = rowSchema;
    first = false;
    if (rowSchema != schema) continue;
    ColumnInfo info;
    info.name = ColumnText(statement, 4);
    info.sqlType = static_cast<int>(ColumnLong(statement, 5));
    info.size = ColumnLong(statement, 7);
    // Types without decimals have null here, which reads as 0.
    info.decimals = static_cast<int>(ColumnLong(statement, 9));
    columns->push_back(info);
  }
  // A table that was not found counts as failure, though no error text is set for it.
  return !columns->empty();
}

// Takes the primary key or, failing that, the first unique index listed. The result is empty when
// the table has neither, or when the catalog calls fail.
std::vector<std::string> Connection::KeyColumns(const std::string& table) {
  // Keyed by the column's place in the key: rows (2, LINE) and (1, ORDER) come out as ORDER, LINE,
  // whatever order the driver sends. The inner blocks free the first statement before the second
  // starts, so the two catalog results are never open together.
  std::map<long, std::string> ordered;
  {
    Statement statement(*this);
    if (statement.handle_ != nullptr &&
        Ok(SQLPrimaryKeys(statement.handle_, nullptr, 0, nullptr, 0, Text(table), SQL_NTS))) {
      while (statement.Fetch()) {
        // The name is an ordinary argument in this call, not a pattern, so it goes unescaped.
        if (ColumnText(statement, 3) != table) continue;
        ordered[ColumnLong(statement, 5)] = ColumnText(statement, 4);
      }
    }
  }
  if (ordered.empty()) {
    Statement statement(*this);
    if (statement.handle_ != nullptr &&
        Ok(SQLStatistics(statement.handle_, nullptr, 0, nullptr, 0, Text(table), SQL_NTS, SQL_INDEX_UNIQUE,
                         SQL_QUICK))) {
      std::string index;
      while (statement.Fetch()) {
        // The SQL_TABLE_STAT row describes the table itself and names no index column.
        if (ColumnText(statement, 3) != table || ColumnLong(statement, 7) == SQL_TABLE_STAT) continue;
        std::string name = ColumnText(statement, 6);
        // The first index name met is kept; rows of other indexes are ignored, so columns of two
        // indexes never mix.
        if (index.empty()) index = name;
        if (name == index) ordered[ColumnLong(statement, 8)] = ColumnText(statement, 9);
      }
    }
  }
  std::vector<std::string> names;
  names.reserve(ordered.size());
  for (const auto& [position, name] : ordered) names.push_back(name);
  return names;
}

// Needs the environment only, no connection. The loop ends at the last source and equally at an
// error, keeping the names found so far.
std::vector<std::string> DataSources() {
  std::vector<std::string> names;
  SQLHENV environment = Environment();
  if (environment == SQL_NULL_HENV) return names;
  SQLCHAR name[SQL_MAX_DSN_LENGTH + 1];
  SQLCHAR description[256];
  SQLSMALLINT nameLength = 0;
  SQLSMALLINT descriptionLength = 0;
  for (SQLUSMALLINT direction = SQL_FETCH_FIRST;
       Ok(SQLDataSources(environment, direction, name, sizeof name, &nameLength, description,
                         sizeof description, &descriptionLength));
       direction = SQL_FETCH_NEXT) {
    names.push_back(reinterpret_cast<char*>(name));
  }
  return names;
}

// Does nothing while a connection is open, since the environment cannot be freed under it; callers
// drop their connections first, as ExitDB does with its logins. A later Environment call starts
// afresh.
void Shutdown() {
  if (g_connections == 0 && g_environment != SQL_NULL_HENV) {
    SQLFreeHandle(SQL_HANDLE_ENV, g_environment);
    g_environment = SQL_NULL_HENV;
  }
}

}  // namespace odbc
