#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <strings.h>

#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

#include "kernel.h"
#include "shell.h"
#include "spawn.h"

extern char** environ;

namespace {

std::mutex g_hookLock;
std::function<bool(const std::vector<std::string>&)> g_hook;

bool IsExecutable(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Splits a command line at blanks outside double quotes; the quotes themselves are dropped.
std::vector<std::string> SplitCommandLine(LPCSTR line) {
  std::vector<std::string> out;
  std::string word;
  bool quoted = false, any = false;
  for (const char* p = line ? line : ""; *p; ++p) {
    if (*p == '"') {
      quoted = !quoted;
      any = true;
    } else if ((*p == ' ' || *p == '\t') && !quoted) {
      if (any) out.push_back(word);
      word.clear();
      any = false;
    } else {
      word += *p;
      any = true;
    }
  }
  if (any) out.push_back(word);
  return out;
}

// A DOS-style or system path to a system path (UTF-8); names without a directory stay as they are for
// the search path.
std::string SystemPath(const std::string& name) {
  if (name.find_first_of("\\/:") == std::string::npos) return name;
  std::string resolved;
  if (ResolveDosPath(name.c_str(), &resolved) == 0 && !resolved.empty()) return resolved;
  return name;
}

}  // namespace

std::string FindProgramFile(const std::string& name) {
  if (name.empty()) return {};
  if (name.find('/') != std::string::npos) return IsExecutable(name) ? name : std::string();
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (std::size_t at = 0; at <= dirs.size();) {
    std::size_t end = dirs.find(':', at);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(at, end - at);
    // An empty entry would mean the current folder; programs are never taken from there.
    if (!dir.empty() && dir[0] == '/') {
      std::string candidate = dir;
      candidate += '/';
      candidate += name;
      if (IsExecutable(candidate)) return candidate;
    }
    at = end + 1;
  }
  return {};
}

bool StartProgram(const std::vector<std::string>& argv) {
  {
    std::lock_guard<std::mutex> hold(g_hookLock);
    if (g_hook) return g_hook(argv);
  }
  if (argv.empty()) return false;
  std::string program = FindProgramFile(argv[0]);
  if (program.empty()) return false;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawn(&child, program.c_str(), nullptr, nullptr, args.data(), environ) != 0) return false;
  std::thread([child] { waitpid(child, nullptr, 0); }).detach();
  return true;
}

void SetProgramStartHook(std::function<bool(const std::vector<std::string>&)> hook) {
  std::lock_guard<std::mutex> hold(g_hookLock);
  g_hook = std::move(hook);
}

UINT WinExec(LPCSTR commandLine, UINT) {
  std::vector<std::string> argv = SplitCommandLine(commandLine);
  if (argv.empty()) return 2;
  argv[0] = SystemPath(argv[0]);
  bool hooked;
  {
    std::lock_guard<std::mutex> hold(g_hookLock);
    hooked = static_cast<bool>(g_hook);
  }
  if (!hooked && FindProgramFile(argv[0]).empty()) return 2;
  return StartProgram(argv) ? 33 : 0;
}

HINSTANCE ShellExecute(HWND, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR, UINT) {
  auto answer = [](std::uintptr_t code) { return reinterpret_cast<HINSTANCE>(code); };
  if (!file || !*file) return answer(2);
  std::string target = SystemPath(file);
  bool open = !operation || strcasecmp(operation, "open") == 0;
  std::vector<std::string> argv;
  if (open && !FindProgramFile(target).empty()) {
    argv.push_back(target);
    for (std::string& p : SplitCommandLine(parameters)) argv.push_back(std::move(p));
  } else {
    struct stat info {};
    if (stat(target.c_str(), &info) != 0) return answer(2);
    if (FindProgramFile("xdg-open").empty()) {
      std::lock_guard<std::mutex> hold(g_hookLock);
      if (!g_hook) return answer(31);
    }
    argv = {"xdg-open", target};
  }
  return answer(StartProgram(argv) ? 42 : 0);
}
