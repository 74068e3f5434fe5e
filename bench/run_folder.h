// Temporary folders of a benchmark run's own: made by mkdtemp, so that two runs at once never share
// one, and removed with all they hold when the run ends, whether main returns, the program calls
// exit, or it is stopped by SIGINT, SIGTERM or SIGHUP.
#pragma once

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace bench {

namespace runfolder {

inline constexpr int kMostFolders = 16;
inline constexpr size_t kPathSize = 4096;

// Fixed storage, so that the signal handler reads only what was whole before the count took it in.
struct Folders {
  char paths[kMostFolders][kPathSize];
  volatile sig_atomic_t count;
};

inline Folders& Registered() {
  static Folders folders{};
  return folders;
}

inline void RemoveAtExit() {
  Folders& f = Registered();
  for (int i = 0; i < f.count; ++i) {
    std::error_code ignored;
    std::filesystem::remove_all(f.paths[i], ignored);
  }
}

// Only calls a handler may make: each folder goes through rm in a child, then the signal is raised
// again with its default action, so that the run ends as it would have.
inline void RemoveOnSignal(int signal) {
  Folders& f = Registered();
  for (int i = 0; i < f.count; ++i) {
    const pid_t child = fork();
    if (child == 0) {
      char rm[] = "/bin/rm";
      char flags[] = "-rf";
      char end[] = "--";
      char* const argv[] = {rm, flags, end, f.paths[i], nullptr};
      char* const env[] = {nullptr};
      execve(rm, argv, env);
      _exit(127);
    }
    if (child > 0) waitpid(child, nullptr, 0);
  }
  ::signal(signal, SIG_DFL);
  raise(signal);
}

inline bool Register(const std::string& path) {
  Folders& f = Registered();
  if (f.count >= kMostFolders || path.size() >= kPathSize) return false;
  if (f.count == 0) {
    std::atexit(&RemoveAtExit);
    struct sigaction action {};
    action.sa_handler = &RemoveOnSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
  }
  std::memcpy(f.paths[f.count], path.c_str(), path.size() + 1);
  f.count = f.count + 1;
  return true;
}

}  // namespace runfolder

// A new folder stem + "-XXXXXX" in the temporary folder, removed when the run ends; empty when it
// cannot be made (or more than 16 were asked for in one run).
inline std::string MakeRunFolder(const char* stem) {
  std::string folder = (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
  if (mkdtemp(folder.data()) == nullptr) return {};
  if (!runfolder::Register(folder)) {
    rmdir(folder.c_str());
    return {};
  }
  return folder;
}

}  // namespace bench
