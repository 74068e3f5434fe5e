// For the worksheet tests: fixtures of tests/data, files named by test and process, field entries
// and memory records laid out as a driver lays them out, and the outside readers (gnumeric's
// ssconvert, python3-xlrd) run on a file.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "datamgr/fields/driverfieldentry.h"
#include "expr/velqexpr.h"
#include "testing/outsidetools.h"

namespace worksheettest {

inline std::string DataFolder() {
  const char* folder = std::getenv("VELQ_TEST_DATA");
  return folder ? folder : "";
}

inline std::string Fixture(const char* name) {
  return DataFolder() + "/" + name;
}

// A temporary file's name of the running test and this process.
inline std::string TempName(const char* extension) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return ::testing::TempDir() + "sheets_" + info->test_suite_name() + "_" + info->name() + "_" +
         std::to_string(getpid()) + extension;
}

inline std::string ReadBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void WriteBytes(const std::string& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

inline std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  pclose(pipe);
  return out;
}

inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

inline bool HaveSsconvert() {
  return std::system("ssconvert --version > /dev/null 2>&1") == 0;
}
inline bool HaveXlrd() {
  return std::system("/usr/bin/python3 -c 'import xlrd' > /dev/null 2>&1") == 0;
}

// The worksheet as CSV lines, as gnumeric reads it.
inline std::vector<std::string> SsconvertLines(const std::string& file) {
  const std::string csv = TempName(".csv");
  std::system(("ssconvert -T Gnumeric_stf:stf_csv '" + file + "' '" + csv + "' > /dev/null 2>&1").c_str());
  std::vector<std::string> lines;
  std::ifstream in(csv, std::ios::binary);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::remove(csv.c_str());
  return lines;
}

// One field of a memory record: its entry (type, length, decimals, column, slot offset).
struct FieldSpec {
  WORD type;
  WORD length;
  WORD column;
};

inline WORD ValueSize(const FieldSpec& f) {
  switch (f.type) {
    case EXPR_NUMBER:
      return 8;
    case EXPR_TEXT:
      return static_cast<WORD>(f.length + 1);
    case EXPR_BOOLEAN:
      return 2;
    default:
      return 4;
  }
}

// The field entries and the memory record length of the fields in order.
struct FieldLayout {
  std::vector<BYTE> entries;
  std::vector<WORD> slots;
  WORD recordLength = 0;
  explicit FieldLayout(const std::vector<FieldSpec>& fields)
      : entries(fields.size() * kDriverFieldEntrySize, 0) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      BYTE* e = entries.data() + i * kDriverFieldEntrySize;
      SetEntryWordAt(e, fieldentry::kType, fields[i].type);
      SetEntryWordAt(e, fieldentry::kLength, fields[i].type == EXPR_NUMBER ? 8 : fields[i].length);
      SetEntryWordAt(e, fieldentry::kDecimals, fields[i].type == EXPR_NUMBER ? 2 : 0);
      SetEntryWordAt(e, fieldentry::kNumber, fields[i].column);
      SetEntryWordAt(e, fieldentry::kValueOffset, recordLength);
      slots.push_back(recordLength);
      recordLength = static_cast<WORD>(recordLength + 1 + ValueSize(fields[i]));
    }
  }
};

inline bool IsBlank(const BYTE* record, WORD slot) {
  return (record[slot] & 0x80) != 0;
}
inline double NumberAt(const BYTE* record, WORD slot) {
  double d = 0;
  std::memcpy(&d, record + slot + 1, sizeof d);
  return d;
}
inline DWORD LongAt(const BYTE* record, WORD slot) {
  return ReadLE32(record + slot + 1);
}
inline std::string TextAt(const BYTE* record, WORD slot) {
  return reinterpret_cast<const char*>(record + slot + 1);
}

}  // namespace worksheettest
