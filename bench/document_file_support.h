// What the document-file benchmarks share: a program folder of their own with the type table built
// and messages written to stderr instead of shown.
#pragma once

#include <gsf/gsf-utils.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/gsf_support.h"
#include "bench/run_folder.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/driver.h"
#include "kernel/resource.h"
#include "utils/memory.h"
#include "utils/message.h"

namespace bench {

inline int QuietMessage(UINT id, LPCSTR text, LPCSTR, UINT) {
  std::fprintf(stderr, "message %u: %s\n", id, text);
  return kAnswerNo;
}

// The temporary program folder of the run (its name from the stem), removed when the run ends;
// empty when it cannot be made.
inline std::string MakeProgramFolder(const char* stem) {
  std::string folder = MakeRunFolder(stem);
  if (folder.empty()) return {};
  const std::string bin = folder + "/bin";
  mkdir(bin.c_str(), 0700);
  // The settings file a program that ran once has (its first start writes it), so that a setting
  // looked up is read from it rather than missed.
  if (std::FILE* ini = std::fopen((folder + "/WIN.INI").c_str(), "wb")) {
    std::fputs("[intl]\r\nsLanguage=enu\r\n", ini);
    std::fclose(ini);
  }
  setenv("VELQUIST_HOME", folder.c_str(), 1);
  SetDriverDirectoryForTests(bin.c_str());
  DatabaseType* types = nullptr;
  WORD count = 0;
  if (BuildDatabaseTypeTable(GetModuleHandle(nullptr), &types, &count) != 0 || !AllocScratchBuffer())
    return {};
  SetMessageDialogRunner(&QuietMessage);
  gsf_init();
  return folder;
}

}  // namespace bench
