// velquist-automate: an automation client of the program. It asks the program on the current
// settings folder for its active Application object and calls a member on it, or a chain of members
// ("Files.Count"), printing the result. When no program answers it starts one with "-Automation", as
// OLE starts a local server, and waits for its socket; that program ends by itself once the last
// client is gone.
//
//   velquist-automate [--program PATH] [--headless] [--timeout SECONDS] [--wait-exit] MEMBER[.MEMBER...]
//   [ARG...]
//
// Arguments go as texts; the program converts them to the types its members list. The program to
// start is PATH, else $VELQUIST_PROGRAM, else the server command of the application class in the
// registration database, else "velquist" beside this tool, else "velquist" on the search path.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ole.h"
#include "shell.h"

extern char** environ;

namespace {

constexpr CLSID kApplicationClass = {0x00028700, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr char kAutomationSwitch[] = "-Automation";

struct Options {
  std::string program;
  bool headless = false;
  bool waitExit = false;
  int timeoutSeconds = 30;
  std::vector<std::string> members;
  std::vector<std::string> arguments;
};

int Fail(const std::string& what) {
  std::fprintf(stderr, "velquist-automate: %s\n", what.c_str());
  return 1;
}

std::string Status(HRESULT hr) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
  return text;
}

bool ParseOptions(int argc, char** argv, Options* options) {
  int i = 1;
  for (; i < argc && argv[i][0] == '-' && argv[i][1] == '-'; ++i) {
    const std::string option = argv[i];
    if (option == "--program" && i + 1 < argc) {
      options->program = argv[++i];
    } else if (option == "--timeout" && i + 1 < argc) {
      options->timeoutSeconds = std::atoi(argv[++i]);
    } else if (option == "--headless") {
      options->headless = true;
    } else if (option == "--wait-exit") {
      options->waitExit = true;
    } else {
      return false;
    }
  }
  if (i >= argc) return false;
  std::string chain = argv[i++];
  for (size_t start = 0;;) {
    const size_t dot = chain.find('.', start);
    options->members.push_back(chain.substr(start, dot - start));
    if (options->members.back().empty()) return false;
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  for (; i < argc; ++i) options->arguments.emplace_back(argv[i]);
  return options->arguments.size() <= kRemoteMaxArguments;
}

// The program to start, as the header says.
std::string ProgramToStart(const Options& options) {
  if (!options.program.empty()) return options.program;
  if (const char* program = std::getenv("VELQUIST_PROGRAM"); program && *program) return program;
  char braced[kGuidTextSize];
  StringFromGUID2(kApplicationClass, braced, sizeof braced);
  const std::string key = std::string("CLSID\\") + braced + "\\LocalServer";
  char command[PATH_MAX + 32];
  LONG size = sizeof command;
  if (RegQueryValue(HKEY_CLASSES_ROOT, key.c_str(), command, &size) == ERROR_SUCCESS) {
    std::string server = command;
    const std::string suffix = std::string(" ") + kAutomationSwitch;
    if (server.size() > suffix.size() &&
        server.compare(server.size() - suffix.size(), suffix.size(), suffix) == 0)
      server.erase(server.size() - suffix.size());
    if (access(server.c_str(), X_OK) == 0) return server;
  }
  char self[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) {
    std::string beside(self, static_cast<size_t>(n));
    beside.erase(beside.rfind('/') + 1);
    beside += "velquist";
    if (access(beside.c_str(), X_OK) == 0) return beside;
  }
  return "velquist";
}

// Starts the program for automation, its output to nowhere; 0 when it cannot be started.
pid_t StartProgram(const Options& options) {
  const std::string program = ProgramToStart(options);
  std::vector<std::string> words = {program, kAutomationSwitch};
  if (options.headless) words.emplace_back("--headless");
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return failed ? 0 : pid;
}

void Sleep(long milliseconds) {
  timespec pause{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  nanosleep(&pause, nullptr);
}

// Connects to the running program, or starts one and waits for it to answer.
bool ConnectOrStart(const Options& options, RemoteClient* client, pid_t* started) {
  const std::string path = RuntimeSocketPath(kAutomationSocketSuffix);
  if (path.empty()) return false;
  if (client->Connect(path)) return true;
  *started = StartProgram(options);
  if (*started == 0) return false;
  for (long waited = 0; waited < options.timeoutSeconds * 1000L; waited += 100) {
    if (client->Connect(path)) return true;
    int status = 0;
    if (waitpid(*started, &status, WNOHANG) == *started) {
      *started = 0;
      return false;
    }
    Sleep(100);
  }
  return false;
}

void Print(const RemoteValue& value) {
  switch (value.type) {
    case VT_BSTR:
      std::printf("%s\n", value.text.c_str());
      break;
    case VT_I2:
    case VT_I4:
    case VT_ERROR:
      std::printf("%ld\n", static_cast<long>(value.number));
      break;
    case VT_BOOL:
      std::printf("%s\n", value.number ? "True" : "False");
      break;
    case VT_DISPATCH:
    case VT_UNKNOWN:
      std::printf("%s\n", value.handle ? "(object)" : "(no object)");
      break;
    default:
      break;
  }
}

// Calls the chain of members, the arguments going to the last; answers the exit code.
int CallChain(RemoteClient* client, const Options& options) {
  DWORD handle = 0;
  HRESULT hr = client->GetActiveObject(kApplicationClass, &handle);
  if (FAILED(hr)) return Fail("the program has no active Application object (" + Status(hr) + ")");
  for (size_t i = 0; i < options.members.size(); ++i) {
    const bool last = i + 1 == options.members.size();
    std::vector<DISPID> ids;
    hr = client->GetIDsOfNames(handle, {options.members[i]}, &ids);
    if (FAILED(hr)) {
      client->Release(handle);
      return Fail("no member \"" + options.members[i] + "\" (" + Status(hr) + ")");
    }
    std::vector<RemoteValue> arguments;
    if (last)
      for (const std::string& text : options.arguments) arguments.push_back(RemoteValue{VT_BSTR, 0, text, 0});
    RemoteValue result;
    hr = client->Invoke(handle, ids[0], DISPATCH_METHOD | DISPATCH_PROPERTYGET, arguments, &result);
    client->Release(handle);
    if (FAILED(hr)) return Fail("\"" + options.members[i] + "\" failed (" + Status(hr) + ")");
    if (last) {
      Print(result);
      if (result.handle) client->Release(result.handle);
      return 0;
    }
    if ((result.type != VT_DISPATCH && result.type != VT_UNKNOWN) || result.handle == 0)
      return Fail("\"" + options.members[i] + "\" gave no object");
    handle = result.handle;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    std::fprintf(stderr,
                 "usage: velquist-automate [--program PATH] [--headless] [--timeout SECONDS] [--wait-exit] "
                 "MEMBER[.MEMBER...] [ARG...]\n");
    return 2;
  }
  RemoteClient client;
  pid_t started = 0;
  if (!ConnectOrStart(options, &client, &started))
    return Fail("no program answers and none could be started");
  const int code = CallChain(&client, options);
  client.Close();
  if (started != 0 && options.waitExit) {
    int status = 0;
    for (long waited = 0; waited < options.timeoutSeconds * 1000L; waited += 100) {
      if (waitpid(started, &status, WNOHANG) == started) return code;
      Sleep(100);
    }
    return Fail("the program it started did not end");
  }
  return code;
}
