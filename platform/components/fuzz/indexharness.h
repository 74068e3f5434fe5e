// The frame of the index modules' fuzz targets. A small table lives in a temporary folder, opened
// once as the engine would hand it to a module. Each input is written beside it as the index file and
// attached through the module's own ordinals: its load walks every key; an append and a change then look up
// and move keys in the file's nodes; the flush ends the change, and a rebuild makes every key again from the
// table. Whatever a module accepted it must write so that it reads back with the same entries, which are
// checked against the same changes made to a copy read directly; a difference stops the run as a crash would.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "kernel.h"
#include "platform/components/kix3/keyexpr.h"
#include "platform/components/kix3/moduleentries.h"

namespace indexfuzz {

// Every tag's entries as (key, record), sorted, so that files are compared whatever order equal keys
// were left in.
using Entries = std::vector<std::vector<std::pair<std::vector<BYTE>, DWORD>>>;

// NAME C10, AMOUNT N8.2, DAY D8: the fields the seed files' expressions name.
constexpr WORD kRecordLength = 1 + 10 + 8 + 8;
constexpr int kRecords = 12;

inline std::string Record(int i, char flag = ' ') {
  char row[kRecordLength + 1];
  std::snprintf(row, sizeof row, "%c%-10s%8.2f%04d%02d%02d", flag,
                (i % 3 == 0 ? "Mixed" + std::to_string(i) : "n" + std::to_string((i * 37) % 101)).c_str(),
                (i * 13) % 50 - 20.5, 1990 + i % 30, 1 + i % 12, 1 + i % 28);
  return std::string(row, kRecordLength);
}

inline void Put(std::string* out, const void* bytes, size_t size) {
  out->append(static_cast<const char*>(bytes), size);
}

// The table as a dBASE III+ file, written byte by byte.
inline std::string TableBytes() {
  struct Field {
    const char* name;
    char type;
    BYTE width;
    BYTE decimals;
  } fields[] = {{"NAME", 'C', 10, 0}, {"AMOUNT", 'N', 8, 2}, {"DAY", 'D', 8, 0}};
  const WORD headerLength = 32 + 32 * 3 + 1;
  BYTE head[32] = {0x03, 126, 1, 1};
  WriteLE32(head + 4, kRecords);
  WriteLE16(head + 8, headerLength);
  WriteLE16(head + 10, kRecordLength);
  std::string out;
  Put(&out, head, 32);
  for (const Field& f : fields) {
    BYTE d[32] = {};
    std::memcpy(d, f.name, std::strlen(f.name));
    d[11] = static_cast<BYTE>(f.type);
    d[16] = f.width;
    d[17] = f.decimals;
    Put(&out, d, 32);
  }
  out += '\x0D';
  for (int i = 1; i <= kRecords; ++i) out += Record(i, i % 5 == 0 ? '*' : ' ');
  out += '\x1A';
  return out;
}

inline void WriteFile(const std::string& path, const void* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}

struct Table {
  std::string dir;
  std::string path;
  IndexedTable table{};
  std::vector<TableField> fields;
};

// Removes the folder when the run ends.
struct FolderRemover {
  std::string path;
  ~FolderRemover() {
    std::error_code error;
    std::filesystem::remove_all(path, error);
  }
};

inline Table& Shared() {
  static Table t = [] {
    Table made;
    char pattern[] = "/tmp/velq-indexfuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    made.dir = pattern;
    made.path = made.dir + "/T.DBF";
    std::string bytes = TableBytes();
    WriteFile(made.path, bytes.data(), bytes.size());
    HFILE dbf = _lopen(made.path.c_str(), OF_READ | OF_SHARE_DENY_NONE);
    if (dbf == HFILE_ERROR) std::abort();
    // Opened unshared, as the engine opens a local table.
    made.table.dbf = dbf;
    made.table.shared = FALSE;
    // No count: every accepted file is kept as it is, so that its own nodes are changed.
    made.table.records = 0xFFFFFFFF;
    if (ReadTableFields(dbf, &made.fields) != 0) std::abort();
    return made;
  }();
  // The identity and the name point into the table, so they are set where it stays.
  static const bool pointed = [] {
    t.table.identity = &t;
    t.table.path = t.path.c_str();
    return true;
  }();
  (void)pointed;
  static FolderRemover remover{t.dir};
  return t;
}

inline void Check(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "index fuzz: %s\n", what);
    std::abort();
  }
}

// INDEXFUZZ_TRACE set: each input's attach result, and the entries of a file that reads back wrong.
inline bool Tracing() {
  static const bool on = std::getenv("INDEXFUZZ_TRACE") != nullptr;
  return on;
}

inline void Dump(const Entries& tags) {
  for (const auto& tag : tags) {
    std::fprintf(stderr, "tag:");
    for (const auto& [key, record] : tag) {
      std::fprintf(stderr, " [");
      for (BYTE b : key) std::fprintf(stderr, "%02x", b);
      std::fprintf(stderr, "]%u", record);
    }
    std::fprintf(stderr, "\n");
  }
}

// Runs one input. File is the module's file type; entriesOf gives a loaded file's sorted entries.
template <typename File, typename EntriesOf>
int RunIndexInput(OutsideModuleTable module, const std::string& name, const uint8_t* data, size_t size,
                  EntriesOf entriesOf) {
  Table& t = Shared();
  const std::string path = t.dir + "/" + name;
  WriteFile(path, data, size);
  auto attach = reinterpret_cast<ModuleAttachProc>(module(2));
  auto close = reinterpret_cast<ModuleTableProc>(module(3));
  auto detach = reinterpret_cast<ModuleAttachProc>(module(4));
  auto update = reinterpret_cast<ModuleUpdateProc>(module(5));
  auto rebuild = reinterpret_cast<ModuleTableProc>(module(6));
  auto flush = reinterpret_cast<ModuleTableProc>(module(8));

  File direct;
  direct.keepEntries = TRUE;
  SHORT loaded = direct.Load(path.c_str(), t.fields);
  SHORT attached = attach(&t.table, name.c_str());
  Check(loaded == attached, "the module and a direct load disagree");
  if (Tracing()) std::fprintf(stderr, "attach %s: %d\n", name.c_str(), attached);
  if (attached != 0) {
    Check(close(&t.table) == 0, "close after a refused attach");
    return 0;
  }
  // The table gets a record after the last one the file names: a file that names records the table
  // lacks is refused when the engine tells the module its count, but the harness tells none, so that
  // the upkeep also meets such files' nodes.
  DWORD highest = kRecords;
  for (const auto& tag : entriesOf(direct))
    for (const auto& entry : tag) highest = std::max(highest, entry.second);
  if (highest == 0xFFFFFFFF) {
    Check(close(&t.table) == 0, "close of a file that names the last record there can be");
    return 0;
  }
  const DWORD appended = highest + 1;
  // An append (told twice, as a retry would) and a change of a record that is there.
  const std::string added = Record(static_cast<int>(appended % 1000));
  const std::string before = Record(2);
  const std::string after = Record(40);
  const BYTE* a = reinterpret_cast<const BYTE*>(added.data());
  const BYTE* b = reinterpret_cast<const BYTE*>(before.data());
  const BYTE* c = reinterpret_cast<const BYTE*>(after.data());
  Check(update(&t.table, nullptr, a, appended) == 0, "append");
  Check(update(&t.table, nullptr, a, appended) == 0, "append again");
  Check(update(&t.table, b, c, 2) == 0, "change");
  direct.Replace(t.fields, nullptr, a, appended);
  direct.Replace(t.fields, nullptr, a, appended);
  direct.Replace(t.fields, b, c, 2);
  Check(flush(&t.table) == 0, "flush");
  {
    File back;
    back.keepEntries = TRUE;
    Check(back.Load(path.c_str(), t.fields) == 0, "a written file does not read back");
    if (Tracing()) {
      Dump(entriesOf(direct));
      Dump(entriesOf(back));
    }
    Check(entriesOf(back) == entriesOf(direct), "a written file reads back other entries");
  }
  // Every key again from the table's records.
  Check(rebuild(&t.table) == 0, "rebuild");
  {
    File back;
    back.keepEntries = TRUE;
    Check(back.Load(path.c_str(), t.fields) == 0, "a rebuilt file does not read back");
    direct.Clear();
    for (int i = 1; i <= kRecords; ++i) {
      std::string r = Record(i, i % 5 == 0 ? '*' : ' ');
      direct.Add(t.fields, reinterpret_cast<const BYTE*>(r.data()), static_cast<DWORD>(i));
    }
    direct.Order();
    Check(entriesOf(back) == entriesOf(direct), "a rebuilt file reads back other entries");
  }
  Check(update(&t.table, c, b, 2) == 0, "change back");
  Check(detach(&t.table, name.c_str()) == 0, "detach");
  Check(attach(&t.table, name.c_str()) == 0, "attach again");
  Check(close(&t.table) == 0, "close");
  return 0;
}

template <typename Entry>
std::vector<std::pair<std::vector<BYTE>, DWORD>> Sorted(const std::vector<Entry>& entries) {
  std::vector<std::pair<std::vector<BYTE>, DWORD>> out;
  for (const Entry& e : entries) out.push_back({e.key, e.record});
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace indexfuzz
