// Reading every record of a 1,000,000-record table of ten mixed fields through the built-in engine, in
// record order and in index order, beside shapelib (the C library GDAL's shapefile driver grew from)
// reading each field of each record in its own type in the same process (when libshp-dev was found at
// configure time), GDAL's OGR C API doing the same (when libgdal-dev was), and the file read through
// in pieces as cat reads it, all in the same run. Then the one-field scan over numbers as GDAL and
// other writers store them: 1,000,000 records with an N(24,15) amount ("     9478.649999999999636"),
// the amount alone read by the engine ("ReadFields") and by shapelib (DBFReadDoubleAttribute). A dump
// of every field as text (ogrinfo) is no peer: formatting dominates it. SQLite, the strongest peer,
// is in bench_engine_vs_sqlite. Prints each time and the ratios. The tables (and the index) are made
// once per run in the run's folder. Not run by CTest.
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

#include "bench/gdal_shape_support.h"

#ifdef VELQ_HAVE_GDAL
#include <gdal.h>
#include <ogr_api.h>
#endif
#ifdef VELQ_HAVE_SHAPELIB
#include <shapefil.h>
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

// The peers' names as they were found at configure time.
#ifdef VELQ_HAVE_GDAL
constexpr const char* kGdalHow = "GDAL (OGR C API)";
#else
constexpr const char* kGdalHow = "GDAL (no libgdal-dev at configure time)";
#endif
#ifdef VELQ_HAVE_SHAPELIB
constexpr const char* kShapelibHow = "shapelib 1.5 (C library)";
#else
constexpr const char* kShapelibHow = "shapelib (no libshp-dev at configure time)";
#endif

// Every record through GDAL, each field in its own type; -1 without GDAL.
double ReadWithGdal(const std::string& path, DWORD* features) {
  *features = 0;
#ifndef VELQ_HAVE_GDAL
  (void)path;
  return -1;
#else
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
#endif
}

// Every record through shapelib, each field read in its own type (numbers with decimals as doubles,
// others as integers, texts and dates as strings), deleted records passed over; opened before the
// clock starts, as the engine's table is. With only, that field alone, as a double. -1 without
// shapelib.
double ReadWithShapelib(const std::string& path, DWORD* records, int only = -1, double* sum = nullptr) {
  *records = 0;
#ifndef VELQ_HAVE_SHAPELIB
  (void)path;
  (void)only;
  (void)sum;
  return -1;
#else
  DBFHandle dbf = DBFOpen(path.c_str(), "rb");
  if (dbf == nullptr) return -1;
  const int fields = DBFGetFieldCount(dbf);
  std::vector<DBFFieldType> types(static_cast<size_t>(fields));
  for (int f = 0; f < fields; ++f) {
    int width = 0;
    int decimals = 0;
    types[static_cast<size_t>(f)] = DBFGetFieldInfo(dbf, f, nullptr, &width, &decimals);
  }
  auto start = Clock::now();
  const int n = DBFGetRecordCount(dbf);
  *records = 0;
  size_t bytes = 0;
  double total = 0;
  for (int r = 0; r < n; ++r) {
    if (DBFIsRecordDeleted(dbf, r)) continue;
    if (only >= 0) {
      total += DBFReadDoubleAttribute(dbf, r, only);
    } else {
      for (int f = 0; f < fields; ++f) {
        const DBFFieldType type = types[static_cast<size_t>(f)];
        if (type == FTDouble)
          bytes += DBFReadDoubleAttribute(dbf, r, f) >= 0 ? 1 : 2;
        else if (type == FTInteger)
          bytes += static_cast<size_t>(DBFReadIntegerAttribute(dbf, r, f) & 1) + 1;
        else
          bytes += std::strlen(DBFReadStringAttribute(dbf, r, f));
      }
    }
    ++*records;
  }
  double s = Seconds(start);
  DBFClose(dbf);
  if (sum != nullptr) *sum = total;
  if (only < 0 && bytes == 0) std::fprintf(stderr, "shapelib read no values\n");
  return s;
#endif
}

// The table as GDAL writes a real field: an id, an 80-wide name and the N(24,15) amount.
const bench::GdalField kGdalFields[] = {{"ID", 'N', 9, 0}, {"NAME", 'C', 80, 0}, {"AMOUNT", 'N', 24, 15}};

bool MakeGdalTable(const std::string& path) {
  std::mt19937 random(11);
  return bench::WriteGdalTable(
      path, kGdalFields, std::size(kGdalFields), kRecords, [&](DWORD i, char* out, size_t size) {
        return std::snprintf(out, size, " %9u%-80s%24.15f", static_cast<unsigned>(i + 1),
                             ("Name " + std::to_string(random() % 100000)).c_str(),
                             static_cast<double>(random() % 100000000) / 100.0);
      });
}

// The amount alone, in record order through "ReadFields": its sum.
double SumAmounts(OpenTableRecord* t, double* sum, DWORD* delivered) {
  FieldEntry amount;
  LoadFieldEntry(t->fieldEntries + std::size_t{2} * kFieldEntrySize, &amount);
  const WORD wanted[] = {2};
  const ReadFieldList fields{1, wanted};
  std::vector<BYTE> buffer(static_cast<size_t>(kRecordBatch) * t->memoryRecordLength);
  auto start = Clock::now();
  WORD count = kRecordBatch;
  SHORT status = BuiltinReadFields(t, 0, kReadFieldsFirst, nullptr, nullptr, &count, buffer.data(), &fields);
  *sum = 0;
  *delivered = 0;
  while (status == 0 && count > 0) {
    for (WORD k = 0; k < count; ++k) {
      double v;
      std::memcpy(
          &v, buffer.data() + static_cast<size_t>(k) * t->memoryRecordLength + amount.memoryOffset + 1, 8);
      *sum += v;
    }
    *delivered += count;
    DWORD last = ReadLE32(buffer.data() + static_cast<std::ptrdiff_t>(count - 1) * t->memoryRecordLength);
    count = kRecordBatch;
    status = BuiltinReadFields(t, 0, kReadFieldsNext, nullptr, &last, &count, buffer.data(), &fields);
  }
  return Seconds(start);
}

void Ratio(const char* what, double ours, double theirs) {
  if (ours <= 0 || theirs <= 0) {
    std::printf("  %-44s n/a\n", what);
    return;
  }
  // Either way the factor is at least 1, so that "slower" reads as how many times the peer's time.
  if (theirs >= ours)
    std::printf("  %-44s %6.2fx faster\n", what, theirs / ours);
  else
    std::printf("  %-44s %6.2fx slower\n", what, ours / theirs);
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
  DWORD shapelibRecords = 0;
  const double shapelib = ReadWithShapelib(path, &shapelibRecords);
  DWORD features = 0;
  const double gdal = ReadWithGdal(path, &features);
  const WORD width = t->fileRecordLength;
  CloseTable(t);

  // The one-field scan of N(24,15) numbers.
  const std::string gdalPath = dir + "/GDALSHAP.DBF";
  if (!MakeGdalTable(gdalPath)) return 1;
  bench::ReadFilesThrough({gdalPath});
  OpenTableRecord* g = bench::OpenCurrentTable(gdalPath);
  if (g == nullptr) return 1;
  double engineSum = 0;
  DWORD summed = 0;
  double amounts = SumAmounts(g, &engineSum, &summed);
  double shapelibSum = 0;
  DWORD shapelibSummed = 0;
  const double shapelibAmounts = ReadWithShapelib(gdalPath, &shapelibSummed, 2, &shapelibSum);
  CloseTable(g);
  BuiltinExitDB(nullptr);

  std::printf("%u records of ten mixed fields (%u bytes), page cache warm:\n", kRecords, unsigned{width});
  std::printf("  engine, record order       %8.3f s\n", recordOrder);
  std::printf("  engine, index order        %8.3f s\n", indexOrder);
  std::printf("  %-26s %8.3f s (%u records, every field in its type, in this process)\n", kShapelibHow,
              shapelib, shapelibRecords);
  std::printf("  %-26s %8.3f s (%u features)\n", kGdalHow, gdal, features);
  std::printf("  the file read through      %8.3f s\n", cat);
  std::printf("%u records of 114 bytes as GDAL writes them (AMOUNT N(24,15)), the amount alone:\n", kRecords);
  std::printf("  engine, ReadFields         %8.3f s (sum %.17g)\n", amounts, engineSum);
  std::printf("  %-26s %8.3f s (sum %.17g, DBFReadDoubleAttribute)\n", kShapelibHow, shapelibAmounts,
              shapelibSum);
  std::printf("ratios (how many times faster or slower the engine is):\n");
  Ratio("record order vs shapelib", recordOrder, shapelib);
  Ratio("index order vs shapelib", indexOrder, shapelib);
  Ratio("record order vs GDAL (goal 3x)", recordOrder, gdal);
  Ratio("index order vs GDAL", indexOrder, gdal);
  Ratio("N(24,15) amounts vs shapelib", amounts, shapelibAmounts);
  Ratio("record order vs the file read (goal: within 2x, >= 0.5x)", recordOrder, cat);
  Ratio("index order vs the file read", indexOrder, cat);
  const bool sumsAgree = shapelibAmounts < 0 || (shapelibSummed == summed && shapelibSum == engineSum);
  if (!sumsAgree) std::fprintf(stderr, "the sums of the amounts differ\n");
  return inRecordOrder == kRecords && inIndexOrder == kRecords && summed == kRecords && sumsAgree ? 0 : 1;
}
