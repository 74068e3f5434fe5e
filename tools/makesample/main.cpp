// velq_makesample FOLDER: writes the sample document and its tables into the folder.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/driver.h"
#include "kernel.h"
#include "tools/makesample/sampledocument.h"
#include "utils/memory.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: velq_makesample FOLDER\n");
    return 2;
  }
  // The engine's own settings live in a folder of their own, not beside the sample.
  char settings[] = "/tmp/velq-makesample-XXXXXX";
  if (!mkdtemp(settings)) return 1;
  setenv("VELQUIST_HOME", settings, 1);
  DatabaseType* types = nullptr;
  WORD count = 0;
  int status = BuildDatabaseTypeTable(GetModuleHandle(nullptr), &types, &count);
  if (status == 0 && !AllocScratchBuffer()) status = -1000;
  if (status == 0) status = MakeSampleDocument(std::filesystem::absolute(argv[1]).string());
  FreeScratchBuffer();
  FreeDatabaseTypes();
  std::filesystem::remove_all(settings);
  if (status != 0) std::fprintf(stderr, "velq_makesample: the sample could not be made (%d)\n", status);
  return status == 0 ? 0 : 1;
}
