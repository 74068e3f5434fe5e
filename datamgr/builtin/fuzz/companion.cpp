// libFuzzer target: the input as the companion index file (.VDX), and as the old settings file
// (.INF), beside a small sound table. The table is opened as the program opens it, allowed to
// convert older layouts, which loads the companion's index directory; then every
// index the directory lists is read as a program reads it: the index kinds, record batches both
// ways, searches of every mode and key lists; then an index is built and must list every live
// record. The table file must stay as it was.
//
// With VELQ_FUZZ_SEEDS set to a folder, the target writes companion files of that table made by the
// engine itself there (the seed corpus) and ends.
#include <unistd.h>

#include "datamgr/builtin/fuzz/fuzzfiles.h"
#include "datamgr/builtin/indexbuild.h"

using namespace fuzzfiles;

namespace {

constexpr int kRecords = 40;
constexpr int kLiveRecords = kRecords - kRecords / 9;
const std::vector<Field> kFields = {{kValueNumber, 6, 0, "NUM"},
                                    {kValueText, 8, 0, "NAME"},
                                    {kValueDate, 8, 0, "BORN"},
                                    {kValueBoolean, 1, 0, "OK"}};

// Record i holds (i * 37) % 23, so that keys repeat, a name of i % 7 and a date of i % 11; every
// ninth record is deleted.
const std::string& TableBytes() {
  static const std::string bytes = [] {
    std::vector<std::string> rows;
    for (int i = 1; i <= kRecords; ++i) {
      char row[40];
      std::snprintf(row, sizeof row, "%c%6d%-8s199901%02d%c", i % 9 == 0 ? '*' : ' ', (i * 37) % 23,
                    ("n" + std::to_string(i % 7)).c_str(), 1 + i % 11, i % 2 ? 'T' : 'F');
      rows.push_back(row);
    }
    std::string path = Folder("vdxfuzz") + "SOUND.DBF";
    MakeTable(path, kFields, kTableDbase3, rows);
    std::string made = ReadFile(path);
    unlink(path.c_str());
    return made;
  }();
  return bytes;
}

void WriteSeeds(const std::string& out) {
  const std::string& folder = Folder("vdxfuzz");
  const std::string table = folder + "C.DBF";
  const SHORT fieldSets[][3] = {{-1}, {0, -1}, {1, 3, -1}};
  int n = 0;
  for (const auto& set : fieldSets) {
    WriteFile(table, TableBytes().data(), TableBytes().size());
    unlink((folder + "C.VDX").c_str());
    OpenTableRecord* t = nullptr;
    Check(Open(table, &t, 0, kTableDbase3) == 0, "the seed table opens");
    SelectTable(t);
    for (SHORT field : set) {
      if (field < 0) break;
      WORD position = 0;
      Check(BuildIndex(field, nullptr, 3, &position, nullptr) == 0, "a seed index");
    }
    CloseTable(t);
    std::string companion = ReadFile(folder + "C.VDX");
    WriteFile(out + "/seed" + std::to_string(n++) + ".vdx", companion.data(), companion.size());
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* seeds = std::getenv("VELQ_FUZZ_SEEDS")) {
    WriteSeeds(seeds);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = Folder("vdxfuzz");
  const std::string table = folder + "C.DBF";
  const std::string& sound = TableBytes();
  WriteFile(table, sound.data(), sound.size());
  WriteFile(folder + "C.VDX", data, size);
  // The same bytes as the old settings file, read when the companion is of an older layout.
  WriteFile(folder + "C.INF", data, size);
  unlink((folder + "C.OYZ").c_str());

  OpenTableRecord* t = nullptr;
  SHORT status = Open(table, &t, kOpenAllowConvert, kTableDbase3);
  if (status != 0) {
    Check(status < 0 && t == nullptr, "a failed open answered a table");
  } else {
    BYTE kinds[8] = {};
    BuiltinGetIndexes(t, kinds);
    DWORD count = 0;
    if (BuiltinRecordCount(t, &count, 0) == 0) Check(count <= kRecords, "a count past the table");
    const WORD indexes = std::min<WORD>(t->indexCount, 6);
    for (WORD index = 1; index <= indexes; ++index) {
      ReadEveryWay(t, index, 16, 3);
      Records first(t, 1);
      WORD one = 1;
      if (BuiltinReadFirst(t, index, &one, first.data()) == 0 && one == 1) SearchEveryMode(t, index, first);
    }
    // An index built now, over whatever page store the file has, lists every live record (one
    // found in the file instead is as damaged as the file).
    SelectTable(t);
    WORD index = 0;
    const WORD before = t->indexCount;
    if (BuildIndex(static_cast<SHORT>(size % kFields.size()), nullptr, 3, &index, nullptr) == 0 &&
        t->indexCount > before) {
      Records all(t, kMaxIndexBatch);
      WORD got = kMaxIndexBatch;
      Check(BuiltinReadFirst(t, static_cast<WORD>(index + 1), &got, all.data()) == 0, "a new index reads");
      Check(got == kLiveRecords, "a new index lists other records than the table's");
    }
    CloseTable(t);
  }
  Check(ReadFile(table) == sound, "the table file changed");
  return 0;
}
