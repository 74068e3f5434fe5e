#include "winmgr/program/commandline.h"

#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <string>

#include "kernel.h"
#include "user.h"
#include "utils/memory.h"
#include "winmgr/program/programglobals.h"

namespace {

int g_argc = 0;
char** g_argv = nullptr;

// The prefix is given in upper case.
bool StartsWithNoCase(const char* text, const char* prefix) {
  for (; *prefix; ++text, ++prefix)
    if (std::toupper(static_cast<unsigned char>(*text)) != *prefix) return false;
  return true;
}

// "/" begins a DOS switch and a full file name alike. A "/" argument is a switch when it gives a
// login value (which may hold a "/") or is one word that names nothing on disk ("/P", "/print",
// "/Embedding"); any other is a file name, as the desktop and the shell hand them over.
bool IsSwitch(const char* argument) {
  if (argument[0] == '-') return true;
  if (argument[0] != '/') return false;
  if (StartsWithNoCase(argument + 1, "USER=") || StartsWithNoCase(argument + 1, "PWD=")) return true;
  struct stat info;
  return std::strchr(argument + 1, '/') == nullptr && stat(argument, &info) != 0;
}

// Compares the switch's text after its first character without regard to case.
bool SwitchIs(const char* argument, const char* name) {
  return IsSwitch(argument) && lstrcmpi(argument + 1, name) == 0;
}

bool SwitchStartsWith(const char* argument, const char* prefix) {
  return IsSwitch(argument) && StartsWithNoCase(argument + 1, prefix);
}

bool IsLoginSwitch(const char* argument) {
  return SwitchStartsWith(argument, "USER=") || SwitchStartsWith(argument, "PWD=");
}

// A switch other than a login value whose first letter is "P" asks to print.
bool IsPrintSwitch(const char* argument) {
  return !IsLoginSwitch(argument) && std::toupper(static_cast<unsigned char>(argument[1])) == 'P';
}

// Names come from the system in UTF-8; the program's texts are ANSI.
std::string CommandLineFileName(const char* argument) {
  return Utf8ToAnsi(argument);
}

// Arguments that belong to this program's own start rather than to the command line proper.
bool IsProgramOption(const char* argument) {
  return std::strcmp(argument, "--headless") == 0;
}

char* CopyToHeap(const char* text) {
  const size_t length = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(AllocZeroMemory(static_cast<WORD>(length > 0xFFFF ? 0xFFFF : length)));
  if (copy) lstrcpyn(copy, text, static_cast<int>(length > 0xFFFF ? 0xFFFF : length));
  return copy;
}

}  // namespace

void SetStartupArguments(int argc, char** argv) {
  g_argc = argc;
  g_argv = argv;
}

int StartupArgumentCount() {
  return g_argc;
}

char** StartupArguments() {
  return g_argv;
}

std::string BuildCommandLine(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (IsProgramOption(argv[i])) continue;
    if (!line.empty()) line += ' ';
    line += SwitchStartsWith(argv[i], "PWD=") ? std::string(argv[i], 5) : std::string(argv[i]);
  }
  return line;
}

ServerSwitches ReadServerSwitches(int argc, char** argv) {
  ServerSwitches switches;
  for (int i = 1; i < argc; ++i) {
    if (SwitchIs(argv[i], "Automation")) switches.automation = true;
    if (SwitchIs(argv[i], "Embedding")) switches.embedding = true;
  }
  return switches;
}

std::vector<std::string> GetCommandLineFiles(bool* print) {
  std::vector<std::string> files;
  *print = false;
  for (int i = 1; i < g_argc; ++i) {
    const char* argument = g_argv[i];
    if (IsProgramOption(argument) || argument[0] == '\0') continue;
    if (!IsSwitch(argument))
      files.push_back(CommandLineFileName(argument));
    else if (IsPrintSwitch(argument))
      *print = true;
  }
  return files;
}

HandOver ReadHandOver(int argc, char** argv) {
  HandOver handOver;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (IsProgramOption(argument) || argument[0] == '\0') continue;
    if (IsSwitch(argument)) {
      if (IsPrintSwitch(argument)) handOver.print = true;
      continue;
    }
    handOver.hasFile = true;
    handOver.fileName = CommandLineFileName(argument);
  }
  return handOver;
}

void ReadLoginSwitches(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    char* argument = argv[i];
    if (SwitchStartsWith(argument, "USER=")) {
      if (!LoginUserName) LoginUserName = CopyToHeap(argument + 6);
    } else if (SwitchStartsWith(argument, "PWD=")) {
      if (!LoginPassword) LoginPassword = CopyToHeap(argument + 5);
      // Gone from the process's own argument vector, so that nobody reads it from the process list.
      std::memset(argument + 5, 0, std::strlen(argument + 5));
    }
  }
}

void FreeLoginValues() {
  if (LoginPassword) {
    std::memset(LoginPassword, 0, std::strlen(LoginPassword));
    FreeMemory(LoginPassword);
  }
  FreeMemory(LoginUserName);
  LoginPassword = nullptr;
  LoginUserName = nullptr;
}
