// Peers outside the program, timed without their start: a file read through as cat reads it, done in
// the benchmark's own process, and Python scripts that time their own work and print the seconds.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <initializer_list>
#include <string>

#include "bench/page_buffer.h"
#include "bench/stopwatch.h"

namespace bench {

// The files read to their ends in pieces of cat's size (128 KB), as `cat FILES >/dev/null` reads them
// without the start of a process: the seconds, or -1 when one cannot be read.
inline double ReadFilesThrough(std::initializer_list<std::string> paths) {
  constexpr size_t kPiece = size_t{128} << 10;
  const PageBuffer buffer = NewPageBuffer(kPiece);
  const auto start = Clock::now();
  for (const std::string& path : paths) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    ssize_t got = 0;
    while ((got = read(fd, buffer.get(), kPiece)) > 0) {
    }
    close(fd);
    if (got < 0) return -1;
  }
  return Seconds(start);
}

// Runs python3 with the script (given with -c) and its arguments, each already quoted for the shell,
// and reads the count seconds it prints into times: false when it fails or prints fewer (or a
// negative one, which a script prints when its work went wrong).
inline bool RunTimedPython(const std::string& script, const std::string& arguments, int count,
                           double* times) {
  const std::string command = "/usr/bin/python3 -c \"" + script + "\" " + arguments;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return false;
  bool ok = true;
  for (int i = 0; i < count && ok; ++i) ok = std::fscanf(pipe, "%lf", &times[i]) == 1 && times[i] >= 0;
  ok &= pclose(pipe) == 0;
  return ok;
}

}  // namespace bench
