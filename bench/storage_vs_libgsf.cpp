// Compound files: 2,000 small streams and 50 streams of 256 KB spread over three storages, written
// to a file and read back whole, through the storage layer and through libgsf-1 (GsfOutfileMSOle,
// GsfInfileMSOle) in the same run. Prints the best of N rounds (5 unless the first argument says
// otherwise) of each and the ratios (the aim is under 1.5). Not run by CTest.
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/gsf_support.h"
#include "bench/run_folder.h"
#include "bench/stopwatch.h"
#include "storage.h"

namespace {

using bench::Clock;
using bench::Seconds;

constexpr int kStorages = 3;
constexpr int kSmall = 2000;
constexpr int kLarge = 50;
// The size of the longest stream as well as of each large one: both readers allocate their single
// buffer from it, so a longer item would not fit.
constexpr size_t kLargeBytes = size_t{256} * 1024;

// One stream to write and to expect back: storage is an index from 0 to kStorages - 1 into the
// arrays of open storages, and bytes is what the readers compare against.
struct Item {
  int storage;
  std::string name;
  std::string bytes;
};

// Builds the same items on every run, since the generator starts from a fixed seed. The small
// streams come first, then the large, and i % kStorages deals them out in turn: small0 goes to
// storage 0, small1 to 1, small2 to 2, small3 to 0 again.
std::vector<Item> Items() {
  std::vector<Item> items;
  items.reserve(kSmall + kLarge);
  unsigned x = 12345;
  // x is captured by reference and carries on from one call to the next, so each stream continues
  // the sequence instead of repeating the last one's bytes. The unsigned arithmetic wraps by
  // definition.
  auto fill = [&](size_t n) {
    std::string s(n, '\0');
    for (char& c : s) {
      x = x * 1103515245u + 12345u;
      c = static_cast<char>(x >> 16);
    }
    return s;
  };
  for (int i = 0; i < kSmall; ++i) {
    // Sizes run from 40 to 939 bytes: i = 24 gives 40 + 888 = 928, i = 25 gives 40 + 925 % 900 =
    // 65. All stay under the 4096 bytes below which a compound file keeps a stream in its mini
    // stream, while the large ones lie well above it.
    items.push_back({i % kStorages, "small" + std::to_string(i), fill(40 + (i * 37) % 900)});
  }
  for (int i = 0; i < kLarge; ++i)
    items.push_back({i % kStorages, "large" + std::to_string(i), fill(kLargeBytes)});
  return items;
}

// Writers and readers both take the names from here, which lets either reader open either file.
std::string StorageName(int i) {
  return "Storage" + std::to_string(i);
}

// Bytes of all items together, summed once in main for the printed size.
size_t total = 0;

// Writes every item in list order with all three storages open, so consecutive streams land in
// different storages. STGM_CREATE replaces the file left by the round before.
bool WriteOurs(const std::string& path, const std::vector<Item>& items) {
  IStorage* root = nullptr;
  if (StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root) != S_OK) {
    return false;
  }
  IStorage* storages[kStorages] = {};
  for (int i = 0; i < kStorages; ++i) {
    root->CreateStorage(StorageName(i).c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                        &storages[i]);
  }
  bool ok = true;
  for (const Item& item : items) {
    IStream* stream = nullptr;
    ok &= storages[item.storage]->CreateStream(
              item.name.c_str(), STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream) == S_OK;
    ULONG written = 0;
    ok &= stream->Write(item.bytes.data(), static_cast<ULONG>(item.bytes.size()), &written) == S_OK;
    stream->Release();
  }
  for (IStorage* s : storages) s->Release();
  // Committed after the streams and storages are released and before the root is, so that the
  // commit's result counts towards the round.
  ok &= root->Commit(STGC_DEFAULT) == S_OK;
  root->Release();
  return ok;
}

bool ReadOurs(const std::string& path, const std::vector<Item>& items) {
  IStorage* root = nullptr;
  if (StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &root) != S_OK) {
    return false;
  }
  IStorage* storages[kStorages] = {};
  for (int i = 0; i < kStorages; ++i) {
    root->OpenStorage(StorageName(i).c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                      &storages[i]);
  }
  std::vector<char> buffer(kLargeBytes);
  bool ok = true;
  for (const Item& item : items) {
    IStream* stream = nullptr;
    if (storages[item.storage]->OpenStream(item.name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                           &stream) != S_OK) {
      ok = false;
      continue;
    }
    ULONG got = 0;
    // Asks for the whole buffer, not the expected length, so a small stream that came back too
    // long shows up in got.
    stream->Read(buffer.data(), static_cast<ULONG>(buffer.size()), &got);
    // The length is checked first; memcmp then runs only when got equals the item's size and stays
    // inside both blocks.
    ok &= got == item.bytes.size() && std::memcmp(item.bytes.data(), buffer.data(), got) == 0;
    stream->Release();
  }
  for (IStorage* s : storages) s->Release();
  root->Release();
  return ok;
}

// Produces the same storages and streams as WriteOurs, but goes through the list once per storage
// and picks out that storage's items.
bool WriteGsf(const std::string& path, const std::vector<Item>& items) {
  GError* error = nullptr;
  GsfOutput* sink = gsf_output_stdio_new(path.c_str(), &error);
  if (sink == nullptr) return false;
  GsfOutfile* ole = gsf_outfile_msole_new(sink);
  std::vector<GsfOutfile*> storages;
  storages.reserve(kStorages);
  for (int i = 0; i < kStorages; ++i) {
    storages.push_back(GSF_OUTFILE(gsf_outfile_new_child(ole, StorageName(i).c_str(), TRUE)));
  }
  // libgsf writes one child at a time: each storage's streams go in before the next storage's.
  for (int s = 0; s < kStorages; ++s) {
    for (const Item& item : items) {
      if (item.storage != s) continue;
      GsfOutput* child = gsf_outfile_new_child(storages[s], item.name.c_str(), FALSE);
      gsf_output_write(child, item.bytes.size(), reinterpret_cast<const guint8*>(item.bytes.data()));
      gsf_output_close(child);
      g_object_unref(child);
    }
    gsf_output_close(GSF_OUTPUT(storages[s]));
    g_object_unref(storages[s]);
  }
  // The container is closed last, after every child, and its result decides the round. The sink
  // has a reference of its own to drop.
  bool ok = gsf_output_close(GSF_OUTPUT(ole));
  g_object_unref(ole);
  g_object_unref(sink);
  // Our writer syncs the file at its commit; so must the peer, to be compared.
  FILE* f = std::fopen(path.c_str(), "rb+");
  if (f != nullptr) {
    fsync(fileno(f));
    std::fclose(f);
  }
  return ok;
}

bool ReadGsf(const std::string& path, const std::vector<Item>& items) {
  GsfInfile* ole = bench::OpenGsfFile(path);
  if (ole == nullptr) return false;
  std::vector<GsfInfile*> storages;
  storages.reserve(kStorages);
  for (int i = 0; i < kStorages; ++i) {
    storages.push_back(GSF_INFILE(gsf_infile_child_by_name(ole, StorageName(i).c_str())));
  }
  std::vector<guint8> buffer(kLargeBytes);
  bool ok = true;
  for (const Item& item : items) {
    GsfInput* child = gsf_infile_child_by_name(storages[item.storage], item.name.c_str());
    if (child == nullptr) {
      ok = false;
      continue;
    }
    gsf_off_t size = gsf_input_size(child);
    // The size is compared before the read because size bytes go into the buffer: a match bounds
    // them by the item's length, at most kLargeBytes.
    ok &= static_cast<size_t>(size) == item.bytes.size() &&
          gsf_input_read(child, size, buffer.data()) != nullptr &&
          std::memcmp(item.bytes.data(), buffer.data(), item.bytes.size()) == 0;
    g_object_unref(child);
  }
  for (GsfInfile* s : storages) g_object_unref(s);
  g_object_unref(ole);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  // An argument that is zero, negative or not a number gives one round, as atoi returns 0 for text
  // such as "abc".
  int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  gsf_init();
  std::vector<Item> items = Items();
  for (const Item& item : items) total += item.bytes.size();
  const std::string folder = bench::MakeRunFolder("velq-bench-storage");
  if (folder.empty()) return 1;
  std::string ours = folder + "/ours.cfb";
  std::string theirs = folder + "/gsf.cfb";

  // The writes must come before the reads, which open the files left by the last round of each
  // writer. BestOf ends the program on a failed round, so the figures printed below come from
  // rounds that all succeeded.
  double writeOurs = bench::BestOf(rounds, [&] { return WriteOurs(ours, items); });
  double writeGsf = bench::BestOf(rounds, [&] { return WriteGsf(theirs, items); });
  // Each reads the other's file too, so that neither layout is favoured.
  double readOurs = bench::BestOf(rounds, [&] { return ReadOurs(ours, items) && ReadOurs(theirs, items); });
  double readGsf = bench::BestOf(rounds, [&] { return ReadGsf(theirs, items) && ReadGsf(ours, items); });

  std::printf("%d streams (%.1f MB) in %d storages, best of %d rounds\n", kSmall + kLarge,
              static_cast<double>(total) / 1e6, kStorages, rounds);
  // A ratio above 1 means the storage layer took longer: 0.30 s against 0.20 s prints 1.50.
  std::printf("write: storage %.3f s, libgsf %.3f s, ratio %.2f\n", writeOurs, writeGsf,
              writeOurs / writeGsf);
  // Each read time covers two files, so twice the megabytes printed above.
  std::printf("read (both files): storage %.3f s, libgsf %.3f s, ratio %.2f\n", readOurs, readGsf,
              readOurs / readGsf);
  std::filesystem::remove_all(folder);
  gsf_shutdown();
  return 0;
}
