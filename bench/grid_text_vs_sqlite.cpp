// Copying a worksheet's cells as text beside the sqlite3 shell writing the same cells to a file, in
// the same run. The program's frame opens a table of 100,000 records (or the count given as the first
// argument) into its window, whose worksheet shows a grid of ten columns (the table's four fields,
// then again, then ID and NAME once more) on the record axis; with nothing selected the view window is
// asked for CF_TEXT as the clipboard asks, every record read and written with a tab after each cell and
// CR LF after each line. The peer is `sqlite3 -separator <tab>` writing the same ten columns of every
// row to a file. The same for the first 10,000 rows (a block selected; a tenth of the time shows
// linear growth). Best of three rounds; prints the times and the ratio (aim: within 2x). Not run by
// CTest.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/customer_table_support.h"
#include "bench/frame_view_support.h"
#include "bench/stopwatch.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/grids/gridparts.h"
#include "winmgr/frame/tests/frame_teardown.h"
#include "winmgr/grids/grid.h"
#include "winmgr/views/gridpanes.h"
#include "winmgr/views/objectclipboard.h"

namespace fs = std::filesystem;

namespace {

using bench::Clock;
using bench::Seconds;

constexpr int kRounds = 3;
constexpr int kColumns = 10;
constexpr WORD kFields[kColumns] = {1, 2, 3, 4, 1, 2, 3, 4, 1, 2};
constexpr const char* kTitles[4] = {"ID", "NAME", "CITY", "AMOUNT"};
constexpr DWORD kBlockRows = 10000;
constexpr const char* kPeerColumns = "ID, NAME, CITY, AMOUNT, ID, NAME, CITY, AMOUNT, ID, NAME";

// The frame with the table's worksheet shown as its grid.
class CopiedWorksheet {
 public:
  bool Open(const std::string& path) {
    child_ = bench::OpenTableInFrame(path);
    if (!child_) return false;
    HANDLE worksheet = NthView(GetCurrentDocumentData(), 2);
    ViewRecord* v = worksheet ? LockViewRecord(worksheet) : nullptr;
    if (!v || ViewKindOf(v->kindFlags) != kViewWorksheet) return false;
    auto* columns = new RTablePart;
    const auto twips = static_cast<WORD>(GetTwipsPerPixel());
    for (WORD field : kFields)
      columns->AddTail(
          new TableColumn(MakeFieldId(1, field), kTitles[field - 1], static_cast<WORD>(80 * twips)));
    GridSpec spec(columns, new RowPart(static_cast<WORD>(20 * twips)), new GridDataPart, true);
    grid_ = ConstructGrid(GetViewPane(child_), &spec, false);
    v->gridObject = grid_;
    UnlockViewRecord(worksheet);
    if (!grid_ || SwitchView(0, worksheet, FALSE) != 1) return false;
    SetCurrentView(child_);
    auto* across = new HeaderPane(grid_, RECT{30, 0, 800, 22}, grid_->axisParts[0], TRUE);
    auto* down = new HeaderPane(grid_, RECT{0, 22, 30, 600}, grid_->axisParts[1], FALSE);
    grid_->dataPanes[0] = new DataPane(grid_, RECT{30, 22, 800, 600}, across, down);
    grid_->columnHeaders[0] = across;
    grid_->rowHeaders[0] = down;
    across->firstVisible = grid_->axisParts[0]->WalkFromFirst()->ClonePosition();
    RecordItem* first = ConstructRecordItem(grid_->axisParts[1]);
    if (!first) return false;
    ResetRecordItem(first);
    down->firstVisible = first;
    grid_->rect = RECT{0, 0, 800, 600};
    return true;
  }
  void Close() { TearDownMainFrame(); }

  // The whole grid (rows 0) or its first rows as a selected block, copied as text: its bytes, 0
  // when no text came.
  size_t Copy(DWORD rows, double* seconds) {
    SetCurrentView(child_);
    if (rows == 0) {
      AssignItemRange(&grid_->dataPart->selection, nullptr, nullptr, nullptr, nullptr);
    } else {
      RecordItem* top = ConstructRecordItem(grid_->axisParts[1]);
      ResetRecordItem(top);
      VPos* bottom = top->ClonePosition();
      for (DWORD i = 1; i < rows; ++i) StepRowInUse(bottom);
      VPos* left = grid_->axisParts[0]->SeekIndex(0)->ClonePosition();
      VPos* right = grid_->axisParts[0]->SeekIndex(kColumns - 1)->ClonePosition();
      AssignItemRange(&grid_->dataPart->selection, left, top, right, bottom);
      delete left;
      delete top;
      delete right;
      delete bottom;
    }
    const auto start = Clock::now();
    auto text = reinterpret_cast<HGLOBAL>(SendMessage(child_, kViewRenderFormatMessage, CF_TEXT, 0));
    *seconds = Seconds(start);
    SetCurrentView(child_);
    if (!text) return 0;
    const size_t size = std::strlen(static_cast<const char*>(GlobalLock(text)));
    GlobalUnlock(text);
    GlobalFree(text);
    return size;
  }

 private:
  HWND child_ = nullptr;
  Grid* grid_ = nullptr;
};

// The shell's run writing the rows' ten columns to the file: its seconds (negative when it failed)
// and the file's size.
double SqliteShell(const std::string& db, const std::string& out, DWORD limit, size_t* size) {
  std::string query = std::string("SELECT ") + kPeerColumns + " FROM people ORDER BY ID";
  if (limit) query += " LIMIT " + std::to_string(limit);
  const std::string command =
      "sqlite3 -separator \"$(printf '\\t')\" '" + db + "' '" + query + "' > '" + out + "'";
  const auto start = Clock::now();
  const int rc = std::system(command.c_str());
  const double seconds = Seconds(start);
  std::error_code ignored;
  *size = static_cast<size_t>(fs::file_size(out, ignored));
  return rc == 0 ? seconds : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const DWORD records = bench::BenchRecordCount(argc, argv, 100000);
  const std::string dir = bench::BenchSettingsFolder("velq-bench-grid-text");
  const std::string stem = dir + "/G" + std::to_string(records);
  const std::string path = stem + ".DBF";
  const std::string sqlitePath = stem + ".sqlite";
  const std::string out = dir + "/cells.txt";
  if (!bench::EnsurePeopleTables(path, sqlitePath, records)) return 1;
  CopiedWorksheet sheet;
  bool ok = sheet.Open(path);
  double ours[2] = {1e30, 1e30}, theirs[2] = {1e30, 1e30};
  size_t ourBytes[2] = {}, theirBytes[2] = {};
  const DWORD block = std::min(kBlockRows, records);
  for (int i = 0; i < kRounds && ok; ++i) {
    for (int part = 0; part < 2 && ok; ++part) {
      double round = 0;
      ourBytes[part] = sheet.Copy(part == 0 ? 0 : block, &round);
      const double peer = SqliteShell(sqlitePath, out, part == 0 ? 0 : block, &theirBytes[part]);
      ok = ourBytes[part] > 0 && peer >= 0;
      ours[part] = std::min(ours[part], round);
      theirs[part] = std::min(theirs[part], peer);
    }
  }
  sheet.Close();
  if (!ok) {
    std::fprintf(stderr, "the worksheet's copy or the sqlite3 shell failed\n");
    return 1;
  }
  std::printf("a worksheet of %u records and %d columns copied as CF_TEXT, best of %d rounds\n", records,
              kColumns, kRounds);
  std::printf(
      "  all rows    copy %9.3f ms (%zu bytes)   sqlite3 -separator tab %9.3f ms (%zu bytes)   %5.2fx"
      "  (aim: within 2x)\n",
      ours[0] * 1e3, ourBytes[0], theirs[0] * 1e3, theirBytes[0], ours[0] / theirs[0]);
  std::printf("  %u rows copy %9.3f ms (%zu bytes)   sqlite3 -separator tab %9.3f ms (%zu bytes)   %5.2fx\n",
              block, ours[1] * 1e3, ourBytes[1], theirs[1] * 1e3, theirBytes[1], ours[1] / theirs[1]);
  return 0;
}
