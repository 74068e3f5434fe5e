// Tests that need a program from outside the project (Xvfb, python3-dbf, sqlite3, a PostgreSQL
// server, ...). On a developer's machine such a test skips when the program is missing; under CI
// (.ci/run sets VELQ_CI) it fails instead, so that a package that failed to install cannot turn the
// run green.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace velqtest {

inline bool RunningUnderCi() {
  const char* ci = std::getenv("VELQ_CI");
  return ci != nullptr && *ci != '\0' && *ci != '0';
}

// What a shell command writes to its standard output (its exit status is not looked at).
inline std::string ShellOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char chunk[512];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
    pclose(pipe);
  }
  return out;
}

// The same without the line ends it finishes with: a one-line answer as it reads.
inline std::string ShellLine(const std::string& command) {
  std::string out = ShellOutput(command);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

}  // namespace velqtest

// Skips (or, under CI, fails) the current test when `have` is false; `why` names what is missing.
// NOLINTBEGIN(bugprone-macro-parentheses): `why` may be a stream chain ("..." << detail)
#define VELQ_REQUIRE_TOOL(have, why)                   \
  do {                                                 \
    if (!(have)) {                                     \
      if (velqtest::RunningUnderCi()) {                \
        FAIL() << "needed in CI but missing: " << why; \
      } else {                                         \
        GTEST_SKIP() << why;                           \
      }                                                \
    }                                                  \
  } while (0)
// NOLINTEND(bugprone-macro-parentheses)
