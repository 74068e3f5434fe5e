// velq_makesample FOLDER: writes the sample document and its tables into the folder.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/driver.h"
#include "expr/velqexpr.h"
#include "kernel.h"
#include "tools/makesample/sampledocument.h"
#include "utils/intl.h"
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
  // The formula library writes the document information's dates and times, in the forms of the
  // international settings, as the program does.
  ExprSettings* library = nullptr;
  ExprHostProcs* procs = nullptr;
  if (status == 0) status = EXPRINIT(GetModuleHandle(nullptr), &library, &procs, 1);
  if (status == 0) {
    SetIntlExprSettings(library);
    LoadIntlSettings();
    if (!GetIntlSettings()) status = -1000;
  }
  if (status == 0 && !AllocScratchBuffer()) status = -1000;
  if (status == 0) status = MakeSampleDocument(std::filesystem::absolute(argv[1]).string());
  FreeScratchBuffer();
  if (library) {
    SetIntlExprSettings(nullptr);
    EXPREXIT();
  }
  FreeIntlSettings();
  FreeDatabaseTypes();
  std::filesystem::remove_all(settings);
  if (status != 0) std::fprintf(stderr, "velq_makesample: the sample could not be made (%d)\n", status);
  return status == 0 ? 0 : 1;
}
