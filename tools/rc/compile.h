// One run of the resource compiler: scripts in, the generated C++ table (and a dependency list) out.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "resources.h"

namespace rc {

struct Options {
  std::vector<std::string> scripts;
  std::vector<std::string> includeDirs;
  std::vector<std::pair<std::string, std::string>> defines;
  std::string module;  // "" for the program itself
};

struct Compiled {
  ResourceSet resources;
  std::vector<std::string> dependencies;  // the scripts and every file they read
};

// Answers false with the first error (file:line: error: ...) in `error`.
bool Compile(const Options& options, Compiled& out, std::string& error);

// The C++ source that holds the table and registers it with the kernel under options.module.
std::string EmitSource(const Compiled& compiled, const std::string& module);

// A make-style dependency line for `target`.
std::string EmitDepfile(const std::string& target, const std::vector<std::string>& dependencies);

}  // namespace rc
