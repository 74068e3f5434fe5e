// The database-type cache file: its layout as another reader sees it, the round trip that spares
// loading unchanged modules, and every way a damaged or foreign file is turned down.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "datamgr/engine/tests/driver_fixture.h"
#include "datamgr/engine/typecache.h"
#include "utils/memory.h"

namespace {

class TypeCacheFile : public DriverFolder {
 protected:
  std::filesystem::path CachePath() const { return bin_ / kTypeCacheFileName; }

  std::vector<BYTE> ReadCacheBytes() const {
    std::ifstream in(CachePath(), std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  void WriteCacheBytes(const std::vector<BYTE>& bytes) const {
    std::ofstream out(CachePath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // The entry count ReadTypeCache accepts from the file as it stands.
  static WORD CachedCount() {
    BYTE* block = nullptr;
    WORD count = 0;
    EXPECT_EQ(ReadTypeCache(&block, &count), 0);
    EXPECT_EQ(block == nullptr, count == 0);
    FreeMemory(block);
    return count;
  }

  // Builds with the cache the last build wrote; TRUE when the type of that code had to be loaded.
  bool RebuildLoads(WORD code) {
    FreeDatabaseTypes();
    EXPECT_EQ(Build(), 0);
    int index = IndexOfCode(code);
    EXPECT_GE(index, 0);
    return index >= 0 && GetDatabaseType(index)->moduleHandle != nullptr;
  }
};

TEST_F(TypeCacheFile, LayoutOfTheWrittenFile) {
  AddModule("dbtest");
  ASSERT_EQ(Build(), 0);
  const std::vector<BYTE> bytes = ReadCacheBytes();
  ASSERT_EQ(bytes.size(), 12u + 784u);
  const BYTE tag[] = {0xFE, 0xF2, 0x01, 0x45};
  EXPECT_EQ(std::memcmp(bytes.data(), tag, 4), 0);
  EXPECT_EQ(ReadLE16(&bytes[4]), 3);
  EXPECT_EQ(ReadLE16(&bytes[6]), 255);
  EXPECT_EQ(ReadLE16(&bytes[8]), 12);
  EXPECT_EQ(ReadLE16(&bytes[10]), 1);
  const BYTE* entry = &bytes[12];
  // The checksum by its definition, computed here independently.
  DWORD sum = 0;
  for (int i = 12; i < 528; ++i) sum = 2 * sum + static_cast<DWORD>(static_cast<signed char>(entry[i]));
  EXPECT_EQ(ReadLE32(entry), sum);
  // The entry check: CRC-32 (the zlib polynomial, reflected) of bytes 12 to 783.
  DWORD crc = 0xFFFFFFFFu;
  for (int i = 12; i < 784; ++i) {
    crc ^= entry[i];
    for (int k = 0; k < 8; ++k) crc = (crc & 1u) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  EXPECT_EQ(ReadLE32(entry + 4), ~crc);
  for (int i = 8; i < 12; ++i) EXPECT_EQ(entry[i], 0) << i;
  EXPECT_STREQ(reinterpret_cast<const char*>(entry + 269), "dbtest.so");
  EXPECT_EQ(ReadLE16(entry + 12 + 112), 50);
  EXPECT_STREQ(reinterpret_cast<const char*>(entry + 12 + 270), "Test 1");
  EXPECT_STREQ(reinterpret_cast<const char*>(entry + 528), "tst");
  const std::filesystem::path module = bin_ / "dbtest.so";
  EXPECT_EQ(ReadLE32(entry + 524), std::filesystem::file_size(module));
}

TEST_F(TypeCacheFile, UnchangedModuleIsListedFromTheCacheWithoutLoading) {
  AddModule("dbtest");
  ASSERT_EQ(Build(), 0);
  const std::vector<BYTE> first = ReadCacheBytes();
  EXPECT_FALSE(RebuildLoads(50));
  const DatabaseType& type = *GetDatabaseType(IndexOfCode(50));
  EXPECT_EQ(type.driverSlot, kSlotNotLoaded);
  EXPECT_EQ(type.moduleWord, 0);
  EXPECT_STREQ(type.displayName, "Test 1");
  EXPECT_STREQ(type.moduleName, "dbtest.so");
  EXPECT_STREQ(GetTypeExtensionList(type), "tst");
  // Every entry was used, so the file was left as it was.
  EXPECT_EQ(ReadCacheBytes(), first);
  // The first operation that needs the type loads it.
  EXPECT_EQ(LoadDriver(IndexOfCode(50)), 0);
  EXPECT_NE(GetDatabaseType(IndexOfCode(50))->moduleHandle, nullptr);
}

TEST_F(TypeCacheFile, ReplacedModuleIsAskedAgain) {
  AddModule("dbtest");
  ASSERT_EQ(Build(), 0);
  std::vector<BYTE> bytes = ReadCacheBytes();
  WriteLE32(&bytes[12 + 524], ReadLE32(&bytes[12 + 524]) + 1);
  // Keep the checks right, so that only the size tells the module apart.
  WriteLE32(&bytes[12], ComputeCacheChecksum(&bytes[24]));
  WriteLE32(&bytes[16], ComputeCacheEntryCheck(&bytes[12]));
  WriteCacheBytes(bytes);
  EXPECT_EQ(CachedCount(), 1);
  EXPECT_TRUE(RebuildLoads(50));
  // The unused entry made the build write the file anew, with the true size.
  EXPECT_EQ(ReadLE32(&ReadCacheBytes()[12 + 524]), std::filesystem::file_size(bin_ / "dbtest.so"));
}

// One flipped bit anywhere in the stored record throws the whole cache away.
TEST_F(TypeCacheFile, OneFlippedBitDiscardsEveryEntry) {
  AddModule("dbtest");
  AddModule("dbtest", "dbother.so");
  ASSERT_EQ(Build(), 0);
  const std::vector<BYTE> good = ReadCacheBytes();
  ASSERT_EQ(ReadLE16(&good[10]), 2);
  for (size_t offset : {size_t{12 + 12}, size_t{12 + 12 + 300}, size_t{12 + 784 + 527},
                        size_t{12 + 784 + 600}, size_t{12 + 1}}) {
    for (int bit : {0, 7}) {
      std::vector<BYTE> bytes = good;
      bytes[offset] ^= static_cast<BYTE>(1u << bit);
      WriteCacheBytes(bytes);
      EXPECT_EQ(CachedCount(), 0) << offset << " bit " << bit;
    }
  }
  WriteCacheBytes(good);
  EXPECT_EQ(CachedCount(), 2);
  std::vector<BYTE> bytes = good;
  bytes[12 + 784 + 40] ^= 0x10;
  WriteCacheBytes(bytes);
  EXPECT_TRUE(RebuildLoads(50));
}

struct RejectCase {
  const char* what;
  void (*spoil)(std::vector<BYTE>& bytes);
};

const RejectCase kRejects[] = {
    {"version 2", [](std::vector<BYTE>& b) { WriteLE16(&b[4], 2); }},
    {"another tag", [](std::vector<BYTE>& b) { b[1] = 0xF3; }},
    {"no entries", [](std::vector<BYTE>& b) { WriteLE16(&b[10], 0); }},
    {"more than 83 entries", [](std::vector<BYTE>& b) { WriteLE16(&b[10], 84); }},
    {"more entries than the file holds", [](std::vector<BYTE>& b) { WriteLE16(&b[10], 2); }},
    {"entry offset past the end", [](std::vector<BYTE>& b) { WriteLE16(&b[8], 4000); }},
    {"short header", [](std::vector<BYTE>& b) { b.resize(11); }},
    {"short entry", [](std::vector<BYTE>& b) { b.resize(b.size() - 1); }},
};

TEST_F(TypeCacheFile, ForeignOrDamagedFilesAreNoCache) {
  AddModule("dbtest");
  ASSERT_EQ(Build(), 0);
  const std::vector<BYTE> good = ReadCacheBytes();
  for (const RejectCase& c : kRejects) {
    std::vector<BYTE> bytes = good;
    c.spoil(bytes);
    WriteCacheBytes(bytes);
    EXPECT_EQ(CachedCount(), 0) << c.what;
  }
  std::filesystem::remove(CachePath());
  EXPECT_EQ(CachedCount(), 0);
}

// Types are cached up to the first server type. A module whose run would be cut there is left out
// whole: a cached part of it would hide its remaining types at every later start.
TEST_F(TypeCacheFile, ScanStopsAtTheFirstServerTypeAndKeepsNoModuleHalfCached) {
  AddModule("dbmulti");  // file, file, server
  ASSERT_EQ(Build(), 0);
  const std::vector<BYTE> bytes = ReadCacheBytes();
  ASSERT_EQ(bytes.size(), 12u);
  EXPECT_EQ(ReadLE16(&bytes[10]), 0);
  EXPECT_EQ(CachedCount(), 0);
  EXPECT_TRUE(RebuildLoads(60));
  EXPECT_GE(IndexOfCode(62, 1), 0);
}

TEST_F(TypeCacheFile, FileTypesBeforeTheFirstServerTypeAreKept) {
  AddModule("dbtest");
  AddModule("dbmulti");
  ASSERT_EQ(Build(), 0);
  const std::vector<BYTE> bytes = ReadCacheBytes();
  const bool testFirst = IndexOfCode(50) < IndexOfCode(60);
  // The header tells the true count after the rewrite.
  ASSERT_EQ(ReadLE16(&bytes[10]), testFirst ? 1 : 0);
  ASSERT_EQ(bytes.size(), 12u + (testFirst ? 784u : 0u));
  if (testFirst) {
    EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[12 + 269]), "dbtest.so");
  }
  EXPECT_EQ(RebuildLoads(50), !testFirst);
  EXPECT_TRUE(RebuildLoads(60));
}

// An extension list the entry cannot hold whole keeps its type out of the cache, not cut short.
TEST_F(TypeCacheFile, TooLongExtensionListIsNotCached) {
  AddModule("dbtest");
  ASSERT_EQ(Build(), 0);
  DatabaseType* type = GetDatabaseType(IndexOfCode(50));
  type->extensionList = static_cast<char*>(AllocZeroMemory(300));
  ASSERT_NE(type->extensionList, nullptr);
  std::memset(type->extensionList, 'x', 299);
  BYTE* block = nullptr;
  WORD count = 0;
  ASSERT_EQ(WriteTypeCache(&block, &count), 0);
  EXPECT_EQ(count, 0);
  FreeMemory(block);
  EXPECT_EQ(CachedCount(), 0);
}

}  // namespace
