// Reading every record of a 1,000,000-record table of ten mixed fields through the built-in engine, in
// record order and in index order, beside GDAL's OGR C API reading each field in its own type (when it
// was found at configure time), python3-dbfread (timed inside its script) and the file read through in
// pieces as cat reads it, all in the same run. A dump of every field as text (ogrinfo) is no peer:
// formatting dominates it. SQLite, the strongest peer, is
// in bench_engine_vs_sqlite. Prints each time and the ratios. The table (and its index) is made once
// and kept in the temporary folder. Not run by CTest.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/engine_bench_support.h"
#include "bench/outside_peers.h"
#include "datamgr/builtin/indexbuild.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/readrecord.h"
#include "kernel/file.h"

#ifdef VELQ_HAVE_GDAL
#include <gdal.h>
#include <ogr_api.h>
#endif

namespace fs = std::filesystem;

namespace {

constexpr DWORD kRecords = 1000000;
constexpr WORD kRecordBatch = 1000;

using bench::Clock;
using bench::Seconds;
using bench::TableField;

const TableField kFields[] = {
    {kValueNumber, 8, 0, "ID"},  {kValueText, 20, 0, "NAME"}, {kValueNumber, 6, 2, "PRICE"},
    {kValueDate, 8, 0, "BORN"},  {kValueBoolean, 1, 0, "OK"}, {kValueText, 12, 0, "CITY"},
    {kValueNumber, 6, 0, "QTY"}, {kValueDate, 8, 0, "SEEN"},  {kValueNumber, 2, 1, "RATE"},
    {kValueText, 8, 0, "CODE"},
};

// Writes the table: header through the engine's writer, records in large pieces. A number field's
// width is its integer digits; the file holds width + decimals + 1 characters.
bool MakeTable(const std::string& path) {
  WORD length = 0;
  HFILE file = bench::CreateTable(path, kFields, std::size(kFields), &length);
  if (file == HFILE_ERROR) return false;
  std::mt19937 random(7);
  static const char* const kCities[] = {"Lisbon", "Oslo", "Quito", "Perth", "Turku", "Accra", "Lima", "Bern"};
  std::string piece;
  const std::size_t flushAt = static_cast<std::size_t>(length) * 10000u;
  piece.reserve(flushAt);
  char row[256];
  for (DWORD r = 1; r <= kRecords; ++r) {
    DWORD key = static_cast<DWORD>(random() % 500000);
    int n = std::snprintf(
        row, sizeof row, " %8u%-20s%9.2f%04u%02u%02u%c%-12s%6u%04u%02u%02u%4.1f%-8s",
        static_cast<unsigned>(key), ("Name " + std::to_string(random() % 100000)).c_str(),
        static_cast<double>(random() % 10000000) / 100.0, static_cast<unsigned>(1900 + random() % 120),
        static_cast<unsigned>(1 + random() % 12), static_cast<unsigned>(1 + random() % 28),
        "TF"[random() % 2], kCities[random() % 8], static_cast<unsigned>(random() % 1000),
        static_cast<unsigned>(2000 + random() % 25), static_cast<unsigned>(1 + random() % 12),
        static_cast<unsigned>(1 + random() % 28), static_cast<double>(random() % 1000) / 10.0,
        ("C" + std::to_string(r % 1000000)).c_str());
    if (!bench::AppendRecord(file, &piece, row, n, length, flushAt, r == kRecords)) return false;
  }
  bench::FinishTable(file, kRecords);
  return true;
}

double ReadRecordOrder(OpenTableRecord* t, DWORD* delivered) {
  std::vector<BYTE> buffer(static_cast<size_t>(kRecordBatch) * t->memoryRecordLength);
  auto start = Clock::now();
  WORD count = kRecordBatch;
  SHORT status = BuiltinReadFirst(t, 0, &count, buffer.data());
  *delivered = 0;
  while (status == 0 && count > 0) {
    *delivered += count;
    DWORD last = ReadLE32(buffer.data() + static_cast<std::ptrdiff_t>(count - 1) * t->memoryRecordLength);
    count = kRecordBatch;
    status = BuiltinReadNext(t, 0, nullptr, &last, &count, buffer.data());
  }
  return Seconds(start);
}

double ReadIndexOrder(OpenTableRecord* t, WORD index, DWORD* delivered) {
  std::vector<BYTE> buffer(static_cast<size_t>(kMaxIndexBatch) * t->memoryRecordLength);
  auto start = Clock::now();
  WORD count = kMaxIndexBatch;
  SHORT status = BuiltinReadFirst(t, index, &count, buffer.data());
  *delivered = 0;
  while (status == 0 && count > 0) {
    *delivered += count;
    const BYTE* last = buffer.data() + static_cast<std::ptrdiff_t>(count - 1) * t->memoryRecordLength;
    DWORD position = ReadLE32(last);
    count = kMaxIndexBatch;
    status = BuiltinReadNext(t, index, last + 4, &position, &count, buffer.data());
  }
  if (status != 0) std::fprintf(stderr, "index read stopped with %d\n", status);
  return Seconds(start);
}

#ifdef VELQ_HAVE_GDAL
double ReadWithGdal(const std::string& path, DWORD* features) {
  GDALAllRegister();
  // Opened before the clock starts, as the engine's table is.
  GDALDatasetH dataset =
      GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
  if (dataset == nullptr) return -1;
  auto start = Clock::now();
  OGRLayerH layer = GDALDatasetGetLayer(dataset, 0);
  *features = 0;
  size_t bytes = 0;
  OGRFeatureH feature;
  while ((feature = OGR_L_GetNextFeature(layer)) != nullptr) {
    int n = OGR_F_GetFieldCount(feature);
    for (int i = 0; i < n; ++i) {
      OGRFieldType type = OGR_Fld_GetType(OGR_F_GetFieldDefnRef(feature, i));
      if (type == OFTInteger || type == OFTInteger64)
        bytes += static_cast<size_t>(OGR_F_GetFieldAsInteger64(feature, i) & 1) + 1;
      else if (type == OFTReal)
        bytes += OGR_F_GetFieldAsDouble(feature, i) >= 0 ? 1 : 2;
      else
        bytes += std::strlen(OGR_F_GetFieldAsString(feature, i));
    }
    OGR_F_Destroy(feature);
    ++*features;
  }
  double s = Seconds(start);
  GDALClose(dataset);
  if (bytes == 0) std::fprintf(stderr, "GDAL read no values\n");
  return s;
}
#endif

void Ratio(const char* what, double ours, double theirs) {
  if (ours <= 0 || theirs <= 0) {
    std::printf("  %-44s n/a\n", what);
    return;
  }
  std::printf("  %-44s %6.2fx %s\n", what, theirs / ours, theirs >= ours ? "faster" : "slower");
}

}  // namespace

int main() {
  const std::string dir = bench::BenchSettingsFolder("velq-bench-engine-read");
  std::string path = dir + "/BENCH.DBF";
  if (!fs::exists(path)) {
    std::printf("making %u records in %s ...\n", kRecords, path.c_str());
    fs::remove(dir + "/BENCH.VDX");
    if (!MakeTable(path)) {
      fs::remove(path);
      return 1;
    }
  }
  if (!bench::StartEngine()) return 1;
  OpenTableRecord* t = bench::OpenCurrentTable(path);
  if (t == nullptr) return 1;
  WORD position = 0;
  auto buildStart = Clock::now();
  if (BuildIndex(0, nullptr, 1, &position, nullptr) != 0) return 1;
  double build = Seconds(buildStart);
  if (build > 1) std::printf("index on ID built in %.1f s (kept for later runs)\n", build);

  // A first pass warms the page cache for every reader alike.
  bench::ReadFilesThrough({path});
  DWORD inRecordOrder = 0;
  DWORD inIndexOrder = 0;
  double recordOrder = ReadRecordOrder(t, &inRecordOrder);
  double indexOrder = ReadIndexOrder(t, static_cast<WORD>(position + 1), &inIndexOrder);
  double cat = bench::ReadFilesThrough({path});
  // The table opened before dbfread's clock starts, as the engine's is.
  double dbfread = -1;
  if (!bench::RunTimedPython("import sys, time, dbfread\nt = dbfread.DBF(sys.argv[1])\nn = 0\n"
                             "s = time.perf_counter()\nfor r in t: n += 1\n"
                             "print(time.perf_counter() - s if n == " +
                                 std::to_string(kRecords) + " else -1)",
                             "'" + path + "'", 1, &dbfread)) {
    std::fprintf(stderr, "python3-dbfread did not read the table\n");
    dbfread = -1;
  }
  double gdal = -1;
  DWORD features = 0;
#ifdef VELQ_HAVE_GDAL
  gdal = ReadWithGdal(path, &features);
  const char* gdalHow = "GDAL (OGR C API)";
#else
  const char* gdalHow = "GDAL (no C API at configure time)";
#endif
  CloseTable(t);
  BuiltinExitDB(nullptr);

  std::printf("records: %u in record order, %u in index order\n", inRecordOrder, inIndexOrder);
  std::printf("  engine, record order       %8.3f s\n", recordOrder);
  std::printf("  engine, index order        %8.3f s\n", indexOrder);
  std::printf("  %-26s %8.3f s (%u features)\n", gdalHow, gdal, features);
  std::printf("  python3-dbfread            %8.3f s\n", dbfread);
  std::printf("  the file read through      %8.3f s\n", cat);
  std::printf("ratios (how much faster the engine is):\n");
  Ratio("record order vs GDAL (goal 3x)", recordOrder, gdal);
  Ratio("index order vs GDAL", indexOrder, gdal);
  Ratio("record order vs python3-dbfread", recordOrder, dbfread);
  Ratio("record order vs the file read (goal: within 2x, >= 0.5x)", recordOrder, cat);
  Ratio("index order vs the file read", indexOrder, cat);
  return inRecordOrder == kRecords && inIndexOrder == kRecords ? 0 : 1;
}
