// velqrc: compiles resource scripts into a C++ source that registers them with the kernel.
//   velqrc [-I dir]... [-D name[=value]]... [--module name] -o out.cpp [--depfile out.d] script.rc...
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "compile.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: velqrc [-I dir]... [-D name[=value]]... [--module name] -o out.cpp [--depfile out.d] "
               "script.rc...\n");
  return 2;
}

bool WriteIfChanged(const std::string& path, const std::string& text) {
  {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (old == text) return true;
    }
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
  rc::Options options;
  std::string output;
  std::string depfile;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if ((arg == "-I" || arg == "-D" || arg == "-o" || arg == "--module" || arg == "--depfile") && !hasValue) {
      return Usage();
    }
    if (arg == "-I") {
      options.includeDirs.push_back(argv[++i]);
    } else if (arg.rfind("-I", 0) == 0 && arg.size() > 2) {
      options.includeDirs.push_back(arg.substr(2));
    } else if (arg == "-D" || (arg.rfind("-D", 0) == 0 && arg.size() > 2)) {
      const std::string def = arg == "-D" ? argv[++i] : arg.substr(2);
      const std::size_t eq = def.find('=');
      options.defines.emplace_back(def.substr(0, eq), eq == std::string::npos ? "1" : def.substr(eq + 1));
    } else if (arg == "-o") {
      output = argv[++i];
    } else if (arg == "--module") {
      options.module = argv[++i];
    } else if (arg == "--depfile") {
      depfile = argv[++i];
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage();
    } else {
      options.scripts.push_back(arg);
    }
  }
  if (output.empty() || options.scripts.empty()) return Usage();

  rc::Compiled compiled;
  std::string error;
  if (!rc::Compile(options, compiled, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  if (!WriteIfChanged(output, rc::EmitSource(compiled, options.module))) {
    std::fprintf(stderr, "error: cannot write '%s'\n", output.c_str());
    return 1;
  }
  if (!depfile.empty() && !WriteIfChanged(depfile, rc::EmitDepfile(output, compiled.dependencies))) {
    std::fprintf(stderr, "error: cannot write '%s'\n", depfile.c_str());
    return 1;
  }
  return 0;
}
