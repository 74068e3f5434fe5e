// libFuzzer target: the input as the database-type cache file. The first byte chooses whether the
// entries' checksums are made right first, so that the contents of entries reach the reader too.
// The table is built from the file as at start; then every entry is looked up and taken as a module's
// types would be, and the cache written from those types must read back as written.
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/driver.h"
#include "datamgr/engine/typecache.h"
#include "kernel/file.h"
#include "utils/memory.h"

namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/velq-cachefuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    std::string bin = std::string(pattern) + "/bin/";
    if (mkdir(bin.c_str(), 0700) != 0) std::abort();
    setenv("VELQUIST_HOME", pattern, 1);
    SetDriverDirectoryForTests(bin.c_str());
    SetTypeCacheRetryWaitForTests(1);
    return bin;
  }();
  // The folder goes when the run ends.
  static const struct Remover {
    std::filesystem::path root;
    ~Remover() {
      std::error_code error;
      std::filesystem::remove_all(root, error);
    }
  } remover{std::filesystem::path(folder).parent_path().parent_path()};
  return folder;
}

void WriteCache(const std::vector<BYTE>& bytes) {
  FILE* f = std::fopen((Folder() + kTypeCacheFileName).c_str(), "wb");
  if (f == nullptr) std::abort();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  std::fclose(f);
}

void Check(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "cache fuzz: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const BOOL mend = data[0] & 1;
  std::vector<BYTE> bytes(data + 1, data + size);
  if (mend) {
    for (size_t at = kTypeCacheHeaderSize; at + kTypeCacheEntrySize <= bytes.size();
         at += kTypeCacheEntrySize) {
      BYTE* entry = bytes.data() + at;
      WriteLE32(entry, ComputeCacheChecksum(entry + kTypeCacheRecordOffset));
      WriteLE32(entry + kTypeCacheCheckOffset, ComputeCacheEntryCheck(entry));
    }
  }
  WriteCache(bytes);

  // As at start: no module in the folder, so the cache is read and then written again.
  DatabaseType* table = nullptr;
  WORD count = 0;
  Check(BuildDatabaseTypeTable(nullptr, &table, &count) == 0, "build");
  FreeDatabaseTypes();

  WriteCache(bytes);
  BYTE* block = nullptr;
  WORD entries = 0;
  Check(ReadTypeCache(&block, &entries) == 0, "read");
  Check((block == nullptr) == (entries == 0), "a block without entries");
  if (block == nullptr) return 0;
  Check(AddBuiltinDatabaseTypes() == 0, "built-in types");
  for (int i = 0; i < entries; ++i) {
    const BYTE* record = block + i * kTypeCacheEntrySize + kTypeCacheRecordOffset;
    BYTE find[kFindRecordSize] = {};
    std::memcpy(find + kFindNameOffset, record + dbrec::kModuleName, kModuleNameSize - 1);
    WriteLE16(find + kFindTimeOffset, ReadLE16(record + dbrec::kFileTime));
    WriteLE16(find + kFindDateOffset, ReadLE16(record + dbrec::kFileDate));
    WriteLE32(find + kFindSizeOffset, ReadLE32(record + dbrec::kFileSize));
    int found = FindCachedDriverEntry(block, entries, find);
    Check(found <= i, "an entry found past itself");
    if (found < 0) continue;
    WORD taken = 0;
    Check(AddCachedDriverTypes(block, entries, found, &taken) == 0 && taken >= 1, "cached types");
  }
  for (int i = 0; i < GetDatabaseTypeCount(); ++i) {
    const DatabaseType* type = GetDatabaseType(i);
    Check(std::strlen(GetTypeExtensionList(*type)) < 256 && IsFileDatabaseType(*type) <= 1, "a type");
  }
  // What the cache is written from must read back as written.
  Check(WriteTypeCache(&block, &entries) == 0, "write");
  BYTE* again = nullptr;
  WORD againCount = 0;
  Check(ReadTypeCache(&again, &againCount) == 0, "read again");
  Check(againCount == entries, "the written cache reads back another count");
  Check(entries == 0 || std::memcmp(again, block, entries * size_t{kTypeCacheEntrySize}) == 0,
        "the written cache reads back other entries");
  FreeMemory(again);
  FreeMemory(block);
  FreeDatabaseTypes();
  return 0;
}
