#include "winmgr/program/starttrace.h"

#include <cstdio>
#include <cstdlib>

namespace {

std::vector<std::string> g_trace;
std::string g_failing;

void AppendToFile(const std::string& line) {
  const char* path = std::getenv("VELQUIST_TRACE_FILE");
  if (!path || !*path) return;
  if (FILE* file = std::fopen(path, "a")) {
    std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
  }
}

}  // namespace

void TraceStartupStep(const char* step) {
  g_trace.emplace_back(step);
  AppendToFile(step);
}

void TraceStartupLine(const std::string& line) {
  AppendToFile(line);
}

bool StartupStepFails(const char* step) {
  if (g_failing.empty()) return false;
  // "SetMessageQueue" fails every "SetMessageQueue <size>".
  const std::string name = step;
  return name == g_failing || name.rfind(g_failing + " ", 0) == 0;
}

void SetFailingStartupStep(const char* step) {
  g_failing = step ? step : "";
}

const std::vector<std::string>& GetStartupTrace() {
  return g_trace;
}

void ClearStartupTrace() {
  g_trace.clear();
}
