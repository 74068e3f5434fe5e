// Reading an Excel 4 worksheet as records through ReadExcelRows in batches of the record set's size,
// beside python3-xlrd reading every cell's value of the same file, in the same run. The worksheet is
// generated with a heading row and 16,383 rows (a text, a number, a date and a time each), as many as
// the format has, and each side reads it six times a round: 98,298 rows. Prints both times and their
// ratio; xlrd's passes are timed inside its script, without the interpreter's start. The worksheet is
// made once in the temporary folder. Not run by CTest.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/outside_peers.h"
#include "bench/run_folder.h"
#include "bench/stopwatch.h"
#include "datamgr/fields/driverfieldentry.h"
#include "datamgr/records/navigation.h"
#include "datamgr/transfer/excelfiles.h"
#include "datamgr/transfer/excelrows.h"
#include "expr/velqexpr.h"
#include "kernel/file.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRows = 16383;
constexpr int kPasses = 6;

void Put16(std::string* out, unsigned v) {
  out->push_back(static_cast<char>(v & 0xFF));
  out->push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Record(std::string* out, unsigned type, const std::string& body) {
  Put16(out, type);
  Put16(out, static_cast<unsigned>(body.size()));
  *out += body;
}
std::string Cell(unsigned row, unsigned column, unsigned xf) {
  std::string body;
  Put16(&body, row);
  Put16(&body, column);
  Put16(&body, xf);
  return body;
}
void Label(std::string* out, unsigned row, unsigned column, const std::string& text) {
  std::string body = Cell(row, column, 0);
  Put16(&body, static_cast<unsigned>(text.size()));
  Record(out, 0x0204, body + text);
}
void Number(std::string* out, unsigned row, unsigned column, unsigned xf, double value) {
  std::string body = Cell(row, column, xf);
  body.append(reinterpret_cast<const char*>(&value), sizeof value);
  Record(out, 0x0203, body);
}

// Formats 0, 14 (a date), 21 (a time); XF 0, 1 and 2 use them.
std::string MakeWorksheet() {
  std::string out;
  Record(&out, 0x0409, std::string("\0\0\x10\0\0\0", 6));
  const std::pair<unsigned, std::string> formats[] = {{0, "General"}, {14, "m/d/yy"}, {21, "h:mm:ss"}};
  for (const auto& [index, text] : formats) {
    std::string body;
    Put16(&body, index);
    body.push_back(static_cast<char>(text.size()));
    Record(&out, 0x041E, body + text);
  }
  for (unsigned format : {0u, 14u, 21u})
    Record(&out, 0x0443, std::string(1, '\0') + static_cast<char>(format) + std::string(10, '\0'));
  const char* const names[] = {"Name", "Amount", "Day", "Time"};
  for (unsigned c = 0; c < 4; ++c) Label(&out, 0, c, names[c]);
  for (unsigned r = 1; r <= kRows; ++r) {
    Label(&out, r, 0, "customer " + std::to_string(r % 977));
    Number(&out, r, 1, 0, (r % 10007) * 0.25);
    Number(&out, r, 2, 1, 36000 + r % 5000);
    Number(&out, r, 3, 2, (r % 86400) / 86400.0);
  }
  Record(&out, 0x000A, "");
  return out;
}

// Every record through the Excel type's ReadFirst and ReadNext entries: the number read.
long ReadAll(const std::string& path) {
  ExcelFileState state{};
  InitExcelFileState(&state);
  state.handle = _lopen(path.c_str(), OF_READ | OF_SHARE_DENY_WRITE);
  if (state.handle == HFILE_ERROR) return -1;
  state.firstDataRow = 1;
  const WORD types[] = {EXPR_TEXT, EXPR_NUMBER, EXPR_DATE, EXPR_TIME};
  const WORD sizes[] = {31, 8, 4, 4};
  std::vector<BYTE> entries(std::size_t{4} * kDriverFieldEntrySize, 0);
  WORD length = 0;
  for (WORD i = 0; i < 4; ++i) {
    BYTE* e = entries.data() + std::size_t{i} * kDriverFieldEntrySize;
    SetEntryWordAt(e, fieldentry::kType, types[i]);
    SetEntryWordAt(e, fieldentry::kLength, types[i] == EXPR_TEXT ? 30 : sizes[i]);
    SetEntryWordAt(e, fieldentry::kNumber, i);
    SetEntryWordAt(e, fieldentry::kValueOffset, length);
    length = static_cast<WORD>(length + 1 + sizes[i]);
  }
  state.head.fieldCount = 4;
  state.head.fieldEntries = entries.data();
  state.head.memoryRecordLength = length;
  std::vector<BYTE> buffer(std::size_t{kMaxBatchRecords} * length);
  long records = 0;
  WORD count = kMaxBatchRecords;
  SHORT status = ReadExcelRowsFromStart(&state.head, 0, &count, buffer.data());
  while (status == 0 && count > 0) {
    records += count;
    count = kMaxBatchRecords;
    status = ReadExcelRows(&state.head, 0, nullptr, nullptr, &count, buffer.data());
  }
  _lclose(state.handle);
  return status == 0 ? records : -1;
}

}  // namespace

int main() {
  const std::string folder = bench::MakeRunFolder("velq-bench-excel-rows");
  if (folder.empty()) return 1;
  const fs::path path = fs::path(folder) / "rows.xls";
  std::ofstream(path, std::ios::binary) << MakeWorksheet();
  long records = 0;
  const double ours = bench::BestOf(3, [&] {
    for (int p = 0; p < kPasses; ++p)
      if ((records = ReadAll(path.string())) != kRows) return false;
    return true;
  });
  // The script times its own passes, so that the interpreter's start and the import stay outside.
  const std::string xlrd =
      "import sys, time, xlrd\nn = 0\nstart = time.perf_counter()\nfor p in range(" +
      std::to_string(kPasses) +
      "):\n"
      "  s = xlrd.open_workbook(sys.argv[1], logfile=open('/dev/null', 'w')).sheet_by_index(0)\n"
      "  for r in range(1, s.nrows):\n    v = s.row_values(r); n += 1\n"
      "print(time.perf_counter() - start if n == " +
      std::to_string(kRows * kPasses) + " else -1)";
  double peer = 1e30;
  for (int round = 0; round < 3; ++round) {
    double seconds = -1;
    if (!bench::RunTimedPython(xlrd, "'" + path.string() + "'", 1, &seconds)) {
      std::fprintf(stderr, "python3-xlrd did not read the rows\n");
      return 1;
    }
    peer = std::min(peer, seconds);
  }
  std::printf("%d rows read %d times, batches of %u records\n", kRows, kPasses, unsigned{kMaxBatchRecords});
  std::printf("  ReadExcelRows   %8.3f s\n", ours);
  std::printf("  python3-xlrd    %8.3f s\n", peer);
  std::printf("ReadExcelRows vs python3-xlrd: %.2fx the time\n", ours / peer);
  return 0;
}
