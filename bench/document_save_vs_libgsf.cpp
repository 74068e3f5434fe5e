// Saving a document: 50 dBASE tables of 20 fields (text and number in turn, 10 wide) and 10,000
// records, with 100 forms of 20 objects held as view records (no view windows), saved under its own
// name (SaveDocumentData) and read again as the program opens it (ReadDocumentStorage, the tables
// opened and their record counts read); then Save As with exact copies of every table
// (SaveDocumentAs through the table copying, the dialogs answered by the benchmark). Each beside
// a copy of the same files in this process (copy_file_range, as `cp` copies) and libgsf-1 writing (and, for
// the open, reading) the same streams, in the same run: the saved file's streams for the save, those and each
// table's bytes as a stream for Save As; the document's 50 tables fill the engine's table of open files
// (kOpenFileSlots). Prints the best of N rounds (5 unless the first argument says otherwise) and the ratios
// against the faster peer. Not run by CTest.
#include <gsf/gsf-infile.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "bench/document_file_support.h"
#include "bench/document_tables_support.h"
#include "bench/document_views_support.h"
#include "bench/engine_bench_support.h"
#include "bench/gsf_support.h"
#include "bench/stopwatch.h"
#include "datamgr/builtin/openfiles.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/docfile.h"
#include "datamgr/documents/docsave.h"
#include "datamgr/documents/docsaveas.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/documents.h"
#include "datamgr/documents/tests/docbytes.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/engine/driver.h"
#include "datamgr/tables/copying/copytables.h"
#include "kernel/codepage.h"
#include "storage.h"
#include "utils/submem.h"
#include "winmgr/commands/documentparts.h"

namespace {

constexpr WORD kTables = 50;
// The tables of the timed Save As: every table the document can hold.
constexpr WORD kCopiedTables = kTables;
constexpr WORD kFields = 20;
constexpr DWORD kRecords = 10000;
constexpr WORD kWidth = 10;
constexpr WORD kViews = 100;
constexpr WORD kObjectsPerView = 20;
constexpr WORD kCodeBlocks = 20;

// The stream of a compound file: its path inside and its bytes.
using Stream = std::pair<std::string, std::string>;

bool MakeTable(const std::string& path) {
  std::vector<std::string> names;
  std::vector<bench::TableField> fields;
  names.reserve(kFields);
  fields.reserve(kFields);
  for (WORD f = 0; f < kFields; ++f) names.push_back("F" + std::to_string(f + 1));
  for (WORD f = 0; f < kFields; ++f)
    fields.push_back(
        {static_cast<WORD>(f % 2 == 0 ? kValueText : kValueNumber), kWidth, 0, names[f].c_str()});
  WORD length = 0;
  HFILE file = bench::CreateTable(path, fields.data(), fields.size(), &length);
  if (file == HFILE_ERROR) return false;
  std::string piece;
  std::string row;
  char cell[kWidth + 1];
  for (DWORD r = 0; r < kRecords; ++r) {
    row.assign(1, ' ');
    for (WORD f = 0; f < kFields; ++f) {
      if (f % 2 == 0) {
        std::snprintf(cell, sizeof cell, "R%-9u", static_cast<unsigned>(r));
      } else {
        std::snprintf(cell, sizeof cell, "%10u", static_cast<unsigned>(r * kFields + f));
      }
      row.append(cell, kWidth);
    }
    if (!bench::AppendRecord(file, &piece, row.data(), static_cast<int>(row.size()), length, 1 << 20,
                             r + 1 == kRecords)) {
      _lclose(file);
      return false;
    }
  }
  bench::FinishTable(file, kRecords);
  return true;
}

// The current document over the tables, with its code blocks and views, marked as saved under its
// name so that a save asks nothing.
DocumentData* BuildDocument(const std::string& folder, const std::string& path, WORD tables) {
  DocumentData* d = bench::NewDocumentOverTables(
      path, folder, tables, static_cast<LONG>(kRecords),
      [](const std::string& file) { return std::filesystem::exists(file) || MakeTable(file); });
  if (d == nullptr) return nullptr;
  bool ok = true;
  for (WORD c = 1; ok && c <= kCodeBlocks; ++c)
    ok = AddDisplayFormat(d, reinterpret_cast<const BYTE*>(vlqtest::NumberCodeBlock(c).data())) == c;
  ok = ok && bench::AddViews(d, kViews, kObjectsPerView, kCodeBlocks) && bench::LayOutDocument(d);
  d->saved |= kDocumentSavedCurrent;
  if (ok) return d;
  FreeDocumentData(d, TRUE);
  SetCurrentDocument(nullptr);
  return nullptr;
}

// The document of that many tables read with the flags (0: as the program opens it), then freed,
// or kept current in *kept.
bool Reopen(const std::string& path, WORD tables, WORD flags, DocumentData** kept = nullptr) {
  DocumentData* read = bench::ReadDocumentFile(path, flags);
  bool ok = read != nullptr && read->tableCount == tables && read->viewCount == kViews;
  for (WORD t = 0; ok && (flags & kReadBlocksOnly) == 0 && t < tables; ++t)
    ok = read->tables[t].recordCount == static_cast<LONG>(kRecords);
  if (ok && kept != nullptr) {
    *kept = read;
    return true;
  }
  if (read != nullptr) FreeDocumentData(read, TRUE);
  SetCurrentDocument(nullptr);
  return ok;
}

void CollectStreams(GsfInfile* storage, const std::string& prefix, std::vector<Stream>* streams) {
  const int children = gsf_infile_num_children(storage);
  for (int i = 0; i < children; ++i) {
    GsfInput* child = gsf_infile_child_by_index(storage, i);
    if (child == nullptr) continue;
    const std::string name = prefix + gsf_infile_name_by_index(storage, i);
    if (GSF_IS_INFILE(child) && gsf_infile_num_children(GSF_INFILE(child)) >= 0) {
      CollectStreams(GSF_INFILE(child), name + "/", streams);
    } else {
      std::string bytes(static_cast<size_t>(gsf_input_size(child)), '\0');
      if (bytes.empty() || gsf_input_read(child, bytes.size(), reinterpret_cast<guint8*>(bytes.data())))
        streams->emplace_back(name, std::move(bytes));
    }
    g_object_unref(child);
  }
}

// Every stream of the compound file, read through libgsf-1; empty when it cannot be opened.
std::vector<Stream> ReadStreams(const std::string& path) {
  std::vector<Stream> streams;
  GsfInfile* ole = bench::OpenGsfFile(path);
  if (ole == nullptr) return streams;
  CollectStreams(ole, "", &streams);
  g_object_unref(ole);
  return streams;
}

// The streams written through libgsf-1 into a new compound file, storages made as their paths
// say, and the file synced as the storage layer syncs at its commit.
bool WriteStreams(const std::string& path, const std::vector<Stream>& streams) {
  GError* error = nullptr;
  GsfOutput* sink = gsf_output_stdio_new(path.c_str(), &error);
  if (sink == nullptr) return false;
  GsfOutfile* ole = gsf_outfile_msole_new(sink);
  std::vector<std::pair<std::string, GsfOutfile*>> storages;
  bool ok = true;
  for (const auto& [name, bytes] : streams) {
    GsfOutfile* parent = ole;
    size_t from = 0;
    for (size_t slash = name.find('/'); ok && slash != std::string::npos; slash = name.find('/', from)) {
      const std::string storage = name.substr(0, slash);
      auto found =
          std::find_if(storages.begin(), storages.end(), [&](const auto& s) { return s.first == storage; });
      if (found == storages.end()) {
        GsfOutput* made = gsf_outfile_new_child(parent, name.substr(from, slash - from).c_str(), TRUE);
        ok = made != nullptr;
        if (!ok) break;
        storages.emplace_back(storage, GSF_OUTFILE(made));
        parent = GSF_OUTFILE(made);
      } else {
        parent = found->second;
      }
      from = slash + 1;
    }
    GsfOutput* child = ok ? gsf_outfile_new_child(parent, name.substr(from).c_str(), FALSE) : nullptr;
    ok = child != nullptr &&
         gsf_output_write(child, bytes.size(), reinterpret_cast<const guint8*>(bytes.data()));
    if (child != nullptr) {
      ok &= gsf_output_close(child) != FALSE;
      g_object_unref(child);
    }
  }
  for (auto s = storages.rbegin(); s != storages.rend(); ++s) {
    ok &= gsf_output_close(GSF_OUTPUT(s->second)) != FALSE;
    g_object_unref(s->second);
  }
  ok &= gsf_output_close(GSF_OUTPUT(ole)) != FALSE;
  g_object_unref(ole);
  g_object_unref(sink);
  FILE* f = std::fopen(path.c_str(), "rb+");
  if (f == nullptr) return false;
  fsync(fileno(f));
  std::fclose(f);
  return ok;
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The files copied into the folder in this process as cp copies them (copy_file_range, which lets the
// file system share or copy the blocks itself; no sync), without the start of a process of its own.
bool Copy(const std::vector<std::string>& files, const std::string& folder) {
  for (const std::string& f : files) {
    std::error_code error;
    const auto size = static_cast<off_t>(std::filesystem::file_size(f, error));
    std::FILE* from = std::fopen(f.c_str(), "rb");
    std::FILE* to = std::fopen((folder + "/" + std::filesystem::path(f).filename().string()).c_str(), "wb");
    bool ok = !error && from != nullptr && to != nullptr;
    for (off_t left = ok ? size : 0; ok && left > 0;) {
      const ssize_t n =
          copy_file_range(fileno(from), nullptr, fileno(to), nullptr, static_cast<size_t>(left), 0);
      ok = n > 0;
      left -= n;
    }
    if (from != nullptr) std::fclose(from);
    if (to != nullptr) std::fclose(to);
    if (!ok) return false;
  }
  return true;
}

// The Save As dialogs: the document's new name with exact copies, then each table's copy in turn.
std::string g_targetFolder;
WORD g_nextTable = 0;

int ChooseDocument(OpenRequest* request, WORD* choice) {
  lstrcpyn(request->fileName, (g_targetFolder + "/saved.vlq").c_str(), sizeof request->fileName);
  *choice = kChoiceExactCopy;
  g_nextTable = 0;
  return 1;
}

int ChooseDatabase(OpenRequest* request) {
  lstrcpyn(request->fileName, bench::DocumentTablePath(g_targetFolder, g_nextTable++).c_str(),
           sizeof request->fileName);
  return 1;
}

std::string RoundFolder(const std::string& folder, const char* what, int round) {
  std::string made = folder + "/" + what + std::to_string(round);
  std::filesystem::create_directories(made);
  return made;
}

void Report(const char* what, double ours, double cp, double gsf) {
  std::printf(
      "%s: %.3f ms, copy %.3f ms, libgsf %.3f ms; ratio %.2f to the copy, %.2f to libgsf, %.2f to the "
      "faster\n",
      what, ours * 1e3, cp * 1e3, gsf * 1e3, ours / cp, ours / gsf, ours / std::min(cp, gsf));
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::string folder = bench::MakeProgramFolder("velq-bench-save");
  if (folder.empty()) return 1;
  InstallWindowDocumentParts();
  const SaveAsDialogs dialogs{ChooseDocument, ChooseDatabase};
  SetSaveAsDialogs(&dialogs);
  SetDocumentTableCopier(&CopyDocumentTables);

  const std::string path = folder + "/bench.vlq";
  DocumentData* d = BuildDocument(folder, path, kTables);
  if (d == nullptr) {
    std::fprintf(stderr, "the document could not be made\n");
    return 1;
  }
  const double save = bench::BestOf(rounds, [&] { return SaveDocumentData(d) != 0; });
  // The saved document's tables are closed before the reopened ones take their entries of the
  // engine's table of open files.
  SetCurrentDocument(nullptr);
  FreeDocumentData(d, TRUE);
  const double reopen = bench::BestOf(rounds, [&] { return Reopen(path, kTables, 0); });
  const double blocks = bench::BestOf(rounds, [&] { return Reopen(path, kTables, kReadBlocksOnly); });
  const std::vector<Stream> streams = ReadStreams(path);
  size_t streamBytes = 0;
  for (const Stream& s : streams) streamBytes += s.second.size();
  int round = 0;
  const double cpSave =
      bench::BestOf(rounds, [&] { return Copy({path}, RoundFolder(folder, "cp", round++)); });
  const std::string gsfPath = folder + "/gsf.cfb";
  const double gsfSave = bench::BestOf(rounds, [&] { return WriteStreams(gsfPath, streams); });
  size_t gsfBytes = 0;
  bench::GsfStreamBuffer gsfBuffer;
  const double gsfRead = bench::BestOf(
      rounds, [&] { return bench::ReadGsfStreams(gsfPath, gsfBuffer, gsfBytes) && gsfBytes == streamBytes; });
  for (int r = 0; r < round; ++r) std::filesystem::remove_all(folder + "/cp" + std::to_string(r));

  // Save As timed: each round copies the tables of the round before into a folder of its own.
  const std::string copiedPath = folder + "/copied.vlq";
  d = BuildDocument(folder, copiedPath, kCopiedTables);
  if (d == nullptr || SaveDocumentData(d) == 0) return 1;
  std::vector<std::string> files{copiedPath};
  std::vector<Stream> copied = ReadStreams(copiedPath);
  for (WORD t = 0; t < kCopiedTables; ++t) {
    files.push_back(bench::DocumentTablePath(folder, t));
    copied.emplace_back("T" + std::to_string(t + 1), FileBytes(bench::DocumentTablePath(folder, t)));
  }
  std::string previous;
  round = 0;
  const double saveAs = bench::BestOf(rounds, [&] {
    g_targetFolder = RoundFolder(folder, "as", round++);
    const bool ok = SaveDocumentAs(d, nullptr, nullptr, 0) == 1 &&
                    bench::DocumentTablePath(g_targetFolder, 0) == GetTableFileName(&d->tables[0]);
    if (!previous.empty()) std::filesystem::remove_all(previous);
    previous = g_targetFolder;
    return ok;
  });
  round = 0;
  const double cpSaveAs = bench::BestOf(rounds, [&] {
    const std::string target = RoundFolder(folder, "cpas", round++);
    const bool ok = Copy(files, target);
    std::filesystem::remove_all(target);
    return ok;
  });
  const double gsfSaveAs = bench::BestOf(rounds, [&] { return WriteStreams(gsfPath, copied); });

  std::printf(
      "%u tables of %u fields and %u records, %u views of %u objects, %u code blocks; %zu streams of %zu "
      "bytes; best of %d rounds\n",
      kTables, kFields, static_cast<unsigned>(kRecords), kViews, kObjectsPerView, kCodeBlocks, streams.size(),
      streamBytes, rounds);
  Report("save (SaveDocumentData)", save, cpSave, gsfSave);
  Report("reopen (tables opened, counts read; peers: a copy of the file, libgsf reading every stream)",
         reopen, cpSave, gsfRead);
  Report("  of it, the file read (blocks only)", blocks, cpSave, gsfRead);
  std::printf(
      "Save As with exact copies of %u tables (peers: a copy of the file and the tables in this process by "
      "copy_file_range, as cp copies them; libgsf writing them as streams):\n",
      kCopiedTables);
  Report("  Save As", saveAs, cpSaveAs, gsfSaveAs);
  SetCurrentDocument(nullptr);
  FreeDocumentData(d, TRUE);
  SetSaveAsDialogs(nullptr);
  FreeDatabaseTypes();
  std::filesystem::remove_all(folder);
  gsf_shutdown();
  return 0;
}
