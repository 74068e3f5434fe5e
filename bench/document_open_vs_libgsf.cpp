// Opening a document: 50 dBASE tables of 10,000 records and 20 fields, a document over them with 100
// forms of 20 objects each saved with WriteDocumentStorage, then read back as the program opens it
// (ReadDocumentStorage with the tables opened and their record counts read). Prints the best of N rounds (10
// unless the first argument says otherwise) of each phase it can tell apart: reading the file (blocks only),
// opening the tables, reading their record counts, laying their records out and reconciling the opened
// document with its (unchanged) tables' files; beside reading every stream of the same compound file
// through libgsf-1 in the same run, in turns with the reading phase, and the reading phase's ratio to
// it (the aim is within 2). Each side's time ends with its file closed; freeing the read document,
// which closing the document does, is printed apart. Not run by CTest.
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>
#ifdef VELQ_HAVE_SHAPELIB
#include <shapefil.h>
#endif
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "bench/document_file_support.h"
#include "bench/document_tables_support.h"
#include "bench/document_views_support.h"
#include "bench/gsf_support.h"
#include "bench/stopwatch.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/docfile.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/documents.h"
#include "datamgr/documents/tests/docbytes.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/engine/driver.h"
#include "datamgr/fields/reconcile.h"
#include "kernel/memory.h"
#include "kernel/resource.h"
#include "storage.h"
#include "utils/memory.h"
#include "utils/message.h"
#include "utils/submem.h"

namespace {

constexpr WORD kTables = 50;
constexpr unsigned kFields = 20;
constexpr unsigned kRecords = 10000;
constexpr unsigned kWidth = 10;
constexpr WORD kViews = 100;
constexpr WORD kObjectsPerView = 20;
constexpr WORD kCodeBlocks = 20;

void PutLe(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

// A dBASE III table of text and number fields in turn, each kWidth wide.
bool WriteDbf(const std::string& path) {
  const std::uint32_t recordLength = 1 + kFields * kWidth;
  std::string out;
  out += '\x03';
  out += static_cast<char>(126);  // last update 2026-12-27
  out += static_cast<char>(12);
  out += static_cast<char>(27);
  PutLe(out, kRecords, 4);
  PutLe(out, 32 + 32 * kFields + 1, 2);
  PutLe(out, recordLength, 2);
  out.append(20, '\0');
  for (unsigned f = 0; f < kFields; ++f) {
    std::string name = "F" + std::to_string(f + 1);
    name.resize(11, '\0');
    out += name;
    out += f % 2 == 0 ? 'C' : 'N';
    out.append(4, '\0');
    out += static_cast<char>(kWidth);
    out += '\0';
    out.append(14, '\0');
  }
  out += '\x0D';
  for (unsigned r = 0; r < kRecords; ++r) {
    out += ' ';
    for (unsigned f = 0; f < kFields; ++f) {
      char cell[kWidth + 1];
      if (f % 2 == 0) {
        std::snprintf(cell, sizeof cell, "R%-9u", r);
      } else {
        std::snprintf(cell, sizeof cell, "%10u", r * kFields + f);
      }
      out.append(cell, kWidth);
    }
  }
  out += '\x1A';
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  ok &= std::fclose(file) == 0;
  return ok;
}

// The document over the tables, with its code blocks and views, saved to its own file.
bool SaveDocument(const std::string& folder, const std::string& path) {
  DocumentData* d = bench::NewDocumentOverTables(path, folder, kTables, kRecords, WriteDbf);
  bool ok = d != nullptr;
  for (WORD c = 1; ok && c <= kCodeBlocks; ++c)
    ok = AddDisplayFormat(d, reinterpret_cast<const BYTE*>(vlqtest::NumberCodeBlock(c).data())) == c;
  ok = ok && bench::AddViews(d, kViews, kObjectsPerView, kCodeBlocks) && bench::LayOutDocument(d) &&
       WriteDocumentStorage(nullptr) == 0;
  if (d != nullptr) FreeDocumentData(d, TRUE);
  SetCurrentDocument(nullptr);
  return ok;
}

// The read document freed, as closing it does.
void FreeRead(DocumentData* read) {
  FreeDocumentData(read, TRUE);
  SetCurrentDocument(nullptr);
}

// Reads the document with the flags; null (and nothing left) when it fails or has not what was saved.
DocumentData* Read(const std::string& path, WORD flags) {
  DocumentData* read = bench::ReadDocumentFile(path, flags);
  bool ok = read != nullptr && read->tableCount == kTables && read->viewCount == kViews;
  if ((flags & kReadBlocksOnly) == 0 && (flags & kReadNoRecordCounts) == 0) {
    for (WORD t = 0; ok && t < kTables; ++t) ok = read->tables[t].recordCount == static_cast<LONG>(kRecords);
  }
  if (read != nullptr && !ok) FreeRead(read);
  return ok ? read : nullptr;
}

// The best times of rounds reads with the flags, each timed until the document is read; freeing it,
// which closing a document does and opening does not, is timed apart. A peer given runs as many
// rounds, taking turns with the reads a few rounds at a time: on a machine whose speed changes both
// sides meet the same spells, and each still runs warm from its own rounds before.
struct ReadTimes {
  double read = 1e30;
  double free = 1e30;
  double peer = 1e30;
};

ReadTimes BestReads(int rounds, const std::string& path, WORD flags,
                    const std::function<bool()>& peer = nullptr) {
  constexpr int kTurn = 10;
  ReadTimes best;
  for (int done = 0; done < rounds; done += kTurn) {
    const int turn = std::min(kTurn, rounds - done);
    for (int r = 0; r < turn; ++r) {
      const auto start = bench::Clock::now();
      DocumentData* read = Read(path, flags);
      const double taken = bench::Seconds(start);
      if (read == nullptr) {
        std::fprintf(stderr, "a round failed\n");
        std::exit(1);
      }
      const auto freeing = bench::Clock::now();
      FreeRead(read);
      best.free = std::min(best.free, bench::Seconds(freeing));
      best.read = std::min(best.read, taken);
    }
    if (peer) best.peer = std::min(best.peer, bench::BestOf(turn, peer));
  }
  return best;
}

#ifdef VELQ_HAVE_SHAPELIB
// shapelib opening the same tables and reading each one's record count, each file closed again.
bool OpenWithShapelib(const std::string& folder) {
  bool ok = true;
  for (WORD t = 0; t < kTables && ok; ++t) {
    DBFHandle dbf = DBFOpen(bench::DocumentTablePath(folder, t).c_str(), "rb");
    ok = dbf != nullptr && DBFGetRecordCount(dbf) == static_cast<int>(kRecords);
    if (dbf != nullptr) DBFClose(dbf);
  }
  return ok;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const std::string folder = bench::MakeProgramFolder("velq-bench-open");
  if (folder.empty()) return 1;

  const std::string path = folder + "/bench.vlq";
  if (!SaveDocument(folder, path)) {
    std::fprintf(stderr, "the document could not be made\n");
    return 1;
  }
  // A document is opened from a folder that was not changed a moment before: a folder changed in
  // the last two seconds (counted in whole seconds) is listed again at each look for a name in
  // another case, as its stamps may be too coarse to show a later change.
  std::this_thread::sleep_for(std::chrono::milliseconds(3100));
  // The peer's buffer stays from round to round, as the read document's memory comes back to the
  // program's heap between reads.
  size_t streamBytes = 0;
  bench::GsfStreamBuffer buffer;
  const ReadTimes blocks = BestReads(rounds, path, kReadBlocksOnly,
                                     [&] { return bench::ReadGsfStreams(path, buffer, streamBytes); });
  const double noCounts = BestReads(rounds, path, kReadNoRecordCounts).read;
#ifdef VELQ_HAVE_SHAPELIB
  const ReadTimes full = BestReads(rounds, path, 0, [&] { return OpenWithShapelib(folder); });
#else
  const ReadTimes full = BestReads(rounds, path, 0);
#endif
  DocumentData* opened = Read(path, 0);
  if (opened == nullptr) return 1;
  const double layout = bench::BestOf(rounds, [&] { return bench::LayOutDocument(opened); });
  const double reconcile = bench::BestOf(rounds, [&] { return ReconcileDocumentTables(opened) != 0; });
  FreeRead(opened);

  std::printf("%u tables of %u records and %u fields, %u views of %u objects, best of %d rounds\n",
              static_cast<unsigned>(kTables), kRecords, kFields, static_cast<unsigned>(kViews),
              static_cast<unsigned>(kObjectsPerView), rounds);
  std::printf("open (tables opened, record counts read): %.3f ms\n", full.read * 1e3);
  std::printf("  reading the file (blocks only): %.3f ms\n", blocks.read * 1e3);
  std::printf("  opening the tables and laying them out: %.3f ms\n",
              std::max(0.0, noCounts - blocks.read) * 1e3);
  std::printf("  reading the record counts: %.3f ms\n", std::max(0.0, full.read - noCounts) * 1e3);
  std::printf("  laying the opened tables out again: %.3f ms\n", layout * 1e3);
  std::printf("  reconciling the opened document with its files: %.3f ms\n", reconcile * 1e3);
  std::printf("freeing the document read (blocks only), timed apart: %.3f ms\n", blocks.free * 1e3);
  std::printf("libgsf %d.%d.%d, every stream of the same file read (%zu bytes): %.3f ms\n",
              libgsf_major_version, libgsf_minor_version, libgsf_micro_version, streamBytes,
              blocks.peer * 1e3);
  std::printf("reading the file: ratio %.2f (goal: within 2)\n", blocks.read / blocks.peer);
#ifdef VELQ_HAVE_SHAPELIB
  std::printf(
      "shapelib, the %u tables opened and their record counts read (DBFOpen read-only, DBFGetRecordCount, "
      "DBFClose; its files as warm in the page cache as ours): %.3f ms\n",
      static_cast<unsigned>(kTables), full.peer * 1e3);
  std::printf(
      "opening the tables and reading their counts (all but reading the file): ratio %.2f to shapelib "
      "(goal: within 3)\n",
      std::max(0.0, full.read - blocks.read) / full.peer);
#else
  std::printf("shapelib: not built with libshp-dev, left out\n");
#endif
  FreeDatabaseTypes();
  std::filesystem::remove_all(folder);
  gsf_shutdown();
  return 0;
}
