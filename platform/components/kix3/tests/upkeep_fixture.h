// Shared pieces of the index modules' tests: a table opened through the engine, records appended and
// rewritten through the record-level key upkeep, the engine's stored attach list, and output of the
// outside readers parsed into (key, record) pairs.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "datamgr/builtin/builtin.h"
#include "datamgr/builtin/outsideindex.h"
#include "datamgr/builtin/tests/dbf_testfiles.h"

namespace upkeeptest {

using Keyed = std::vector<std::pair<std::string, DWORD>>;

class UpkeepTest : public dbftest::EngineDir {
 protected:
  void TearDown() override {
    if (table_ != nullptr) CloseTable(table_);
    table_ = nullptr;
    dbftest::EngineDir::TearDown();
  }

  // Lines "key<separator>record" (the last separator on the line); other lines are left out.
  static Keyed Lines(const std::string& text, char separator) {
    std::istringstream lines(text);
    Keyed out;
    std::string line;
    while (std::getline(lines, line)) {
      size_t cut = line.find_last_of(separator);
      if (cut == std::string::npos || cut + 1 == line.size() ||
          line.find_first_not_of("0123456789", cut + 1) != std::string::npos)
        continue;
      std::string key = line.substr(0, cut);
      while (!key.empty() && key.back() == ' ') key.pop_back();
      out.push_back({key, static_cast<DWORD>(std::stoul(line.substr(cut + 1)))});
    }
    return out;
  }

  // index_dump's listing of one index (a tag argument makes it dump single-index files too).
  Keyed Dump(const std::string& file, const std::string& tag, const char* type = nullptr) {
    std::string options = type != nullptr ? std::string("--type ") + type + " " : "";
    return Lines(dbftest::RunCommand("index_dump " + options + Path(file) + " " + tag + " 2>&1"), ' ');
  }

  // The length of the table's stored attach list.
  WORD StoredLength() {
    char stored[1100] = {};
    WORD size = sizeof stored;
    WORD length = 0;
    EXPECT_EQ(BuiltinGetExtIdx(table_, &size, &length, stored), 0);
    return length;
  }

  // Appends records first..last and then rewrites the changed ones, each followed by the upkeep
  // call the record writer makes; answers every record as the file now holds it.
  std::vector<std::string> AppendAndChange(std::vector<std::string> rows, DWORD last,
                                           const std::function<std::string(DWORD)>& row,
                                           const std::vector<std::pair<DWORD, std::string>>& changes) {
    SelectTable(table_);
    for (DWORD p = static_cast<DWORD>(rows.size()) + 1; p <= last; ++p) {
      std::string r = row(p);
      Write(p, r);
      rows.push_back(r);
      EXPECT_EQ(UpdateOutsideKeys(nullptr, reinterpret_cast<const BYTE*>(r.data()), p), 0);
    }
    for (const auto& [p, r] : changes) {
      Write(p, r);
      EXPECT_EQ(UpdateOutsideKeys(reinterpret_cast<const BYTE*>(rows[p - 1].data()),
                                  reinterpret_cast<const BYTE*>(r.data()), p),
                0);
      rows[p - 1] = r;
    }
    BYTE count[4];
    WriteLE32(count, static_cast<DWORD>(rows.size()));
    _llseek(table_->dbfHandle, 4, FILE_BEGIN);
    _lwrite(table_->dbfHandle, count, 4);
    return rows;
  }

  // The (text, record) pairs of one field of the records, blanks cut off and sorted.
  static Keyed SortedTexts(const std::vector<std::string>& rows, size_t offset, size_t width,
                           BOOL upper = FALSE) {
    Keyed out;
    for (size_t p = 1; p <= rows.size(); ++p) {
      std::string text = rows[p - 1].substr(offset, width);
      while (!text.empty() && text.back() == ' ') text.pop_back();
      if (upper)
        for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
      out.push_back({text, static_cast<DWORD>(p)});
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  // A reader's listing of a numeric index against the numbers of one field of the records.
  static void ExpectNumberOrder(const Keyed& dumped, const std::vector<std::string>& rows, size_t offset,
                                size_t width) {
    std::vector<std::pair<double, DWORD>> expected;
    for (size_t p = 1; p <= rows.size(); ++p)
      expected.push_back({std::atof(rows[p - 1].substr(offset, width).c_str()), static_cast<DWORD>(p)});
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(dumped.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(std::atof(dumped[i].first.c_str()), expected[i].first) << i;
      EXPECT_EQ(dumped[i].second, expected[i].second) << i;
    }
  }

  // The blocks of `size` bytes in which two versions of a file differ, blocks added included.
  static size_t ChangedBlocks(const std::string& before, const std::string& after, size_t size) {
    size_t changed = 0;
    for (size_t at = 0; at < std::max(before.size(), after.size()); at += size)
      if (at >= before.size() || at >= after.size() || before.compare(at, size, after, at, size) != 0)
        ++changed;
    return changed;
  }

  OpenTableRecord* table_ = nullptr;

  // Puts a record into the table file as another program would, behind the engine.
  void Write(DWORD p, const std::string& row) {
    LONG at = static_cast<LONG>(table_->headerLength + (p - 1) * table_->fileRecordLength);
    ASSERT_EQ(_llseek(table_->dbfHandle, at, FILE_BEGIN), at);
    ASSERT_EQ(_lwrite(table_->dbfHandle, row.data(), static_cast<UINT>(row.size())), row.size());
  }
};

}  // namespace upkeeptest
