// The module's only door to unixODBC: connections, catalog queries and statements with bound
// parameters, in plain C++ types. The ODBC headers bring their own Windows-like types, so they stay
// inside odbcclient.cpp. Texts are the data source's bytes (UTF-8 with the drivers in use).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace odbc {

// SQL data types the module tells apart (the ODBC values).
enum SqlType : int {
  kSqlChar = 1,
  kSqlNumeric = 2,
  kSqlDecimal = 3,
  kSqlInteger = 4,
  kSqlSmallInt = 5,
  kSqlFloat = 6,
  kSqlReal = 7,
  kSqlDouble = 8,
  kSqlVarChar = 12,
  kSqlDate = 91,
  kSqlTime = 92,
  kSqlTimestamp = 93,
  kSqlLongVarChar = -1,
  kSqlBinary = -2,
  kSqlVarBinary = -3,
  kSqlLongVarBinary = -4,
  kSqlBigInt = -5,
  kSqlTinyInt = -6,
  kSqlBit = -7,
  kSqlWChar = -8,
  kSqlWVarChar = -9,
  kSqlWLongVarChar = -10,
};

struct ColumnInfo {
  std::string name;
  int sqlType = 0;
  long size = 0;
  int decimals = 0;
};

// A value handed to or taken from a statement.
struct Value {
  enum Kind { kNull, kText, kNumber, kBinary } kind = kNull;
  std::string bytes;  // text or binary data
  double number = 0;
};

class Connection;

class Statement {
 public:
  explicit Statement(Connection& connection);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Runs text with the values bound to its markers in order, each as the SQL type given (0: text).
  bool Execute(const std::string& text, const std::vector<Value>& values, const std::vector<int>& types);
  // Asks the source to stop a result after count rows (0: no limit); a source that cannot is read
  // only that far anyway.
  void SetMaxRows(unsigned long count);
  // Runs text without markers.
  bool ExecuteDirect(const std::string& text);
  bool Fetch();
  // Column from 1; kind asks text, number or binary. False on failure.
  bool Get(int column, Value::Kind kind, Value* value);
  int ResultColumns();
  bool Describe(int column, ColumnInfo* info);
  long RowCount();
  void Close();
  const std::string& Error() const { return error_; }

 private:
  friend class Connection;
  void TakeError();
  Connection& connection_;
  void* handle_ = nullptr;
  std::string error_;
};

class Connection {
 public:
  ~Connection();
  // A login by data source name; user and password may be empty (the data source's own then count).
  // Null with the driver's message in *error when it fails.
  static std::unique_ptr<Connection> Open(const std::string& dataSource, const std::string& user,
                                          const std::string& password, std::string* error);
  // The identifier quote character; empty when the source has none.
  std::string QuoteCharacter();
  std::string DatabaseName();
  std::vector<std::string> Tables();
  bool Columns(const std::string& table, std::vector<ColumnInfo>* columns);
  // The primary key's columns in key order; else those of the first unique index; empty when none.
  std::vector<std::string> KeyColumns(const std::string& table);
  const std::string& Error() const { return error_; }

 private:
  friend class Statement;
  Connection() = default;
  void* handle_ = nullptr;
  std::string error_;
};

// The data source names the ODBC configuration offers.
std::vector<std::string> DataSources();
// Frees the environment once no connection is left (the module's ExitDB).
void Shutdown();

}  // namespace odbc
