// libFuzzer target: the input as a query file's header. The file is read as the Query type reads it;
// whatever the bytes, the reader answers success or one of the header faults, keeps every value
// within its room, and on success leaves the file at a "SELECT" that the header says starts there.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/driver.h"
#include "datamgr/engine/queryheader.h"
#include "kernel.h"
#include "kernel/codepage.h"
#include "kernel/file.h"

namespace {

// Aborting makes libFuzzer record a failed check as a crash and keep the input that caused it.
void Check(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "query header fuzz: %s\n", what);
    std::abort();
  }
}

// The first call creates the temporary folder and builds the type table; later calls return the
// same path, so each input overwrites one file and the table is built only once per run.
const std::string& QueryPath() {
  static const std::string path = [] {
    char pattern[] = "/tmp/velq-qryfuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    setenv("VELQUIST_HOME", pattern, 1);
    std::filesystem::create_directories(std::string(pattern) + "/bin");
    // Must come before the table is built, since the build scans for driver modules and would
    // otherwise look in the program's own folder.
    SetDriverDirectoryForTests((std::string(pattern) + "/bin").c_str());
    DatabaseType* types = nullptr;
    WORD count = 0;
    if (BuildDatabaseTypeTable(GetModuleHandle(nullptr), &types, &count) != 0) std::abort();
    return std::string(pattern) + "/FUZZ.QRY";
  }();
  // Constructed after path, so destroyed before it at exit, and it holds its own copy of the
  // folder. The error_code overload keeps a failed removal from throwing out of the destructor.
  static const struct Remover {
    std::filesystem::path root;
    ~Remover() {
      std::error_code error;
      std::filesystem::remove_all(root, error);
    }
  } remover{std::filesystem::path(path).parent_path()};
  return path;
}

// The search is bounded by the array size, so a missing terminator is found without reading past
// the end.
template <size_t N>
bool Terminated(const char (&text)[N]) {
  return std::memchr(text, 0, N) != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = QueryPath();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  // An empty input skips the write, but opening with "wb" has already cut the file to nothing.
  if (size != 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  const HFILE file = _lopen(path.c_str(), OF_READ);
  Check(file != HFILE_ERROR, "the file opens");
  QueryHeader header;
  const SHORT status = ReadQueryHeader(file, &header);
  Check(status == 0 || status == kQueryNoType || status == kQueryNoSelect || status == kQueryUnknownType ||
            status == kQueryReadError,
        "a known answer");
  Check(Terminated(header.server) && Terminated(header.user) && Terminated(header.password) &&
            Terminated(header.database),
        "every value ends within its room");
  // Relies on the termination check above, as strlen would otherwise run past the arrays.
  Check(std::strlen(header.user) <= kQueryUserLength &&
            std::strlen(header.password) <= kQueryPasswordLength &&
            std::strlen(header.database) <= kQueryDatabaseLength,
        "values cut to their kept lengths");
  if (status == 0) {
    Check(header.typeIndex >= 0 && GetDatabaseType(header.typeIndex) != nullptr, "a type of the table");
    // Guards the copy below: a statement at offset 10 needs an input of at least 16 bytes.
    Check(header.statementOffset + 6 <= size, "the statement lies in the file");
    char word[7] = {};
    std::memcpy(word, data + header.statementOffset, 6);
    // The seventh, zeroed byte ends the word, and the comparison ignores case, so "select" passes
    // too.
    Check(lstrcmpi(word, "SELECT") == 0, "the statement starts with SELECT");
    // Seeking 0 bytes from the current place moves nothing and returns the position.
    Check(_llseek(file, 0, FILE_CURRENT) == static_cast<LONG>(header.statementOffset),
          "left at the statement");
  }
  _lclose(file);
  return 0;
}
