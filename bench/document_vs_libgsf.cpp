// The document file: a document of 50 tables of 40 fields, 20 joins, 200 code blocks, 100 stored
// finds, 100 views of 100 objects, 20 custom menu bars and 100 macros of 20 steps written to a compound file
// (WriteDocumentStorage) and read back blocks only (ReadDocumentStorage, no table opened), beside the same
// "DOCUMENT" bytes written and read as one stream of a compound file through libgsf-1 (GsfOutfileMSOle,
// GsfInfileMSOle) in the same run. Prints the best of N rounds (20 unless the first argument says otherwise)
// of each and the ratios (the aim is within 2). Not run by CTest.
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/document_file_support.h"
#include "bench/document_views_support.h"
#include "bench/gsf_support.h"
#include "bench/stopwatch.h"
#include "datamgr/documents/docfile.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/documentparts.h"
#include "datamgr/documents/documents.h"
#include "datamgr/documents/macrorecords.h"
#include "datamgr/documents/tests/docbytes.h"
#include "datamgr/documents/tests/docmemory.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/driver.h"
#include "kernel/resource.h"
#include "storage.h"
#include "utils/memory.h"
#include "utils/message.h"
#include "utils/rstring.h"
#include "winmgr/commands/documentparts.h"
#include "winmgr/menus/menuitems.h"

namespace {

using bench::Clock;
using bench::Seconds;

constexpr WORD kTables = 50;
constexpr WORD kFields = 40;
constexpr WORD kJoins = 20;
constexpr WORD kCodeBlocks = 200;
constexpr WORD kFinds = 100;
constexpr WORD kViews = 100;
constexpr WORD kObjectsPerView = 100;
constexpr WORD kMenuBars = 20;
constexpr WORD kMacros = 100;
constexpr WORD kStepsPerMacro = 20;

// Bars of five menus of ten commands each, as a user's own bar might be.
bool AddMenuBars(DocumentData* d) {
  if (d->menus == nullptr) return false;
  for (WORD b = 0; b < kMenuBars; ++b) {
    auto bar = std::make_unique<RMenuList>();
    bar->Name = "Bar " + std::to_string(b + 1);
    for (WORD m = 0; m < 5; ++m) {
      RMenuList list;
      list.Name = "&Menu " + std::to_string(m + 1);
      for (WORD c = 0; c < 10; ++c)
        list.AddTail(new RMenuCommand("Command " + std::to_string(c + 1), 0, static_cast<WORD>(4000 + c)));
      bar->AddTail(new RSubMenu(list.Name, &list, 0));
    }
    d->menus->map.lists[bar->Name] = std::move(bar);
  }
  return true;
}

// Macros of steps with texts: switch to a view, show a message, open a file.
bool AddMacros(DocumentData* d) {
  if (d->macros == nullptr) return false;
  for (WORD n = 0; n < kMacros; ++n) {
    Macro30* macro = NewMacro30();
    if (macro == nullptr) return false;
    SetMacroName(macro, ("Macro " + std::to_string(n + 1)).c_str());
    if (d->macros->Add(macro) < 0) return false;
    for (WORD i = 1; i < kStepsPerMacro; ++i) {
      const int at = AddMacroStep(nullptr, macro);
      if (at < 0) return false;
      MMSTEP* step = GetMacroStep(macro, static_cast<WORD>(at));
      const SHORT kinds[] = {kStepView, kStepMessage, kStepOpen};
      InitMacroStepDefaults(kinds[i % 3], step);
      step->texts[0] = new RString(("Form " + std::to_string(i)).c_str());
      if (kinds[i % 3] == kStepMessage) step->texts[1] = new RString("Done");
    }
  }
  return true;
}

DocumentData* BuildDocument(const std::string& folder) {
  DocumentData* d = NewDocumentData((folder + "/bench.vlq").c_str(), 0);
  if (d == nullptr || !vlqtest::SetTableCount(d, kTables)) return nullptr;
  for (WORD t = 1; t <= kTables; ++t) {
    char name[16];
    std::snprintf(name, sizeof name, "T%02u", static_cast<unsigned>(t));
    if (!vlqtest::NameTable(d, t, folder + "/" + name + ".DBF", name, 0) ||
        !vlqtest::SetMemoryFields(&d->tables[t - 1], kFields)) {
      return nullptr;
    }
  }
  for (WORD j = 1; j <= kJoins; ++j) {
    if (!vlqtest::AddJoin(d, j, static_cast<WORD>(j + 1), {{MakeFieldId(j, 1), MakeFieldId(j + 1, 1)}})) {
      return nullptr;
    }
  }
  for (WORD c = 1; c <= kCodeBlocks; ++c) {
    if (AddDisplayFormat(d, reinterpret_cast<const BYTE*>(vlqtest::NumberCodeBlock(c).data())) != c)
      return nullptr;
  }
  for (WORD f = 0; f < kFinds; ++f) {
    std::string conditions(64, static_cast<char>(f));
    conditions[36] = conditions[37] = 0;  // no key area offset at byte 28
    if (!vlqtest::AddFind(d, 1, conditions, "key" + std::to_string(f))) return nullptr;
  }
  SetCurrentDocument(d);
  if (!bench::AddViews(d, kViews, kObjectsPerView, kCodeBlocks) || !AddMenuBars(d) || !AddMacros(d))
    return nullptr;
  return d;
}

std::string StreamBytes(IStorage* root, const char* name) {
  std::string bytes;
  IStream* stream = nullptr;
  if (root->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream) != S_OK) return bytes;
  char piece[65536];
  ULONG got = 0;
  while (stream->Read(piece, sizeof piece, &got) == S_OK && got > 0) bytes.append(piece, got);
  stream->Release();
  return bytes;
}

bool WriteOurs(const std::string& path) {
  IStorage* root = nullptr;
  if (StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root) != S_OK) {
    return false;
  }
  bool ok = WriteDocumentStorage(root) == 0;
  ok &= root->Commit(STGC_DEFAULT) == S_OK;
  root->Release();
  return ok;
}

bool ReadOurs(const std::string& path, DocumentData* keep) {
  OpenRequest request{};
  std::snprintf(request.fileName, sizeof request.fileName, "%s", path.c_str());
  if (StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &request.storage) !=
      S_OK) {
    return false;
  }
  HANDLE first = nullptr;
  bool ok = ReadDocumentStorage(&request, kReadBlocksOnly, &first, nullptr) != FALSE;
  DocumentData* read = GetCurrentDocumentData();
  ok &= read != nullptr && read->tableCount == kTables && read->joinCount == kJoins &&
        read->codeCount == kCodeBlocks && read->findCount == kFinds && read->viewCount == kViews &&
        read->macros != nullptr && read->macros->Count() == kMacros && read->menus != nullptr &&
        read->menus->map.lists.size() == kMenuBars + 1u;
  if (read != nullptr) FreeDocumentData(read, TRUE);
  SetCurrentDocument(keep);
  return ok;
}

// The storage layer's share of a read: the compound file opened and "DOCUMENT" copied out.
bool ReadStream(const std::string& path, const std::string& document) {
  IStorage* root = nullptr;
  if (StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root) != S_OK) {
    return false;
  }
  const bool ok = StreamBytes(root, kDocumentStreamName) == document;
  root->Release();
  return ok;
}

void Sync(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb+");
  if (f != nullptr) {
    fsync(fileno(f));
    std::fclose(f);
  }
}

bool WriteGsf(const std::string& path, const std::string& document) {
  GError* error = nullptr;
  GsfOutput* sink = gsf_output_stdio_new(path.c_str(), &error);
  if (sink == nullptr) return false;
  GsfOutfile* ole = gsf_outfile_msole_new(sink);
  GsfOutput* child = gsf_outfile_new_child(ole, "DOCUMENT", FALSE);
  bool ok = gsf_output_write(child, document.size(), reinterpret_cast<const guint8*>(document.data()));
  ok &= gsf_output_close(child);
  g_object_unref(child);
  ok &= gsf_output_close(GSF_OUTPUT(ole));
  g_object_unref(ole);
  g_object_unref(sink);
  // The storage layer syncs the file at its commit; so must the peer, to be compared.
  Sync(path);
  return ok;
}

// "DOCUMENT" read through libgsf-1 into buffer, which the read overwrites; with check its bytes are
// compared with the document's (left out of the timed rounds, as the reader's side compares nothing).
bool ReadGsf(const std::string& path, const std::string& document, bench::GsfStreamBuffer& buffer,
             bool check) {
  GsfInfile* ole = bench::OpenGsfFile(path);
  if (ole == nullptr) return false;
  GsfInput* child = gsf_infile_child_by_name(ole, "DOCUMENT");
  bool ok = child != nullptr;
  if (ok) {
    const auto size = static_cast<size_t>(gsf_input_size(child));
    guint8* bytes = buffer.Room(size);
    ok = size == document.size() && gsf_input_read(child, size, bytes) != nullptr &&
         (!check || std::memcmp(bytes, document.data(), size) == 0);
    g_object_unref(child);
  }
  g_object_unref(ole);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  const std::string folder = bench::MakeProgramFolder("velq-bench-document");
  if (folder.empty()) return 1;
  // The window side's parts: the custom menu bars and the object-stream classes.
  InstallWindowDocumentParts();

  DocumentData* d = BuildDocument(folder);
  if (d == nullptr) {
    std::fprintf(stderr, "the document could not be built\n");
    return 1;
  }
  const std::string ours = folder + "/ours.vlq";
  const std::string theirs = folder + "/gsf.cfb";
  double writeOurs = bench::BestOf(rounds, [&] { return WriteOurs(ours); });
  IStorage* root = nullptr;
  if (StgOpenStorage(ours.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root) != S_OK)
    return 1;
  const std::string document = StreamBytes(root, kDocumentStreamName);
  root->Release();
  double writeGsf = bench::BestOf(rounds, [&] { return WriteGsf(theirs, document); });
  double readOurs = bench::BestOf(rounds, [&] { return ReadOurs(ours, d); });
  bench::GsfStreamBuffer gsfBuffer;
  if (!ReadGsf(theirs, document, gsfBuffer, true)) {
    std::fprintf(stderr, "libgsf read other bytes than were written\n");
    return 1;
  }
  double readGsf = bench::BestOf(rounds, [&] { return ReadGsf(theirs, document, gsfBuffer, false); });
  double readStream = bench::BestOf(rounds, [&] { return ReadStream(ours, document); });

  std::printf(
      "%u tables of %u fields, %u joins, %u code blocks, %u stored finds, %u views of %u objects, %u menu "
      "bars, %u macros of %u steps: \"DOCUMENT\" %zu bytes, best of %d rounds\n",
      kTables, kFields, kJoins, kCodeBlocks, kFinds, kViews, kObjectsPerView, kMenuBars, kMacros,
      kStepsPerMacro, document.size(), rounds);
  std::printf("write: document %.3f ms, libgsf stream %.3f ms, ratio %.2f\n", writeOurs * 1e3, writeGsf * 1e3,
              writeOurs / writeGsf);
  std::printf("read (blocks only): document %.3f ms, libgsf stream %.3f ms, ratio %.2f\n", readOurs * 1e3,
              readGsf * 1e3, readOurs / readGsf);
  std::printf("  of the read, the compound file opened and \"DOCUMENT\" copied out: %.3f ms\n",
              readStream * 1e3);
  std::printf("write and read: ratio %.2f (goal: within 2)\n", (writeOurs + readOurs) / (writeGsf + readGsf));
  SetCurrentDocument(nullptr);
  FreeDocumentData(d, TRUE);
  FreeDatabaseTypes();
  std::filesystem::remove_all(folder);
  gsf_shutdown();
  return 0;
}
