// The picture fixtures of the imaging tests, made once a test program by makefixtures.py (python3-pil
// and ImageMagick) in a fresh folder, each with python3-pil's own decoding beside it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testing/outsidetools.h"

namespace imagingtest {

struct Fixture {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bytes;   // the file
  std::vector<std::uint8_t> rgb;     // python3-pil's decoding, width × height × 3
  std::vector<std::uint8_t> scaled;  // the same resized to 200 × 150, nearest neighbour
};

inline std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline bool HaveFixtureTools() {
  return velqtest::ShellLine("/usr/bin/python3 -c 'import PIL; print(1)' 2>/dev/null") == "1" &&
         !velqtest::ShellLine("command -v convert").empty();
}

// Empty when the tools are missing or the script failed.
inline const std::vector<Fixture>& Fixtures() {
  static const std::vector<Fixture> fixtures = [] {
    std::vector<Fixture> made;
    if (!HaveFixtureTools()) return made;
    char folder[] = "/tmp/velq-imgfx-XXXXXX";
    if (!mkdtemp(folder)) return made;
    const std::string dir = folder;
    const std::string script = std::string(VELQ_IMAGING_TESTS_DIR) + "/makefixtures.py";
    if (std::system(("/usr/bin/python3 " + script + " " + dir + " >/dev/null 2>&1").c_str()) != 0)
      return made;
    std::ifstream manifest(dir + "/manifest.txt");
    Fixture f;
    while (manifest >> f.name >> f.width >> f.height) {
      f.bytes = ReadAll(dir + "/" + f.name);
      f.rgb = ReadAll(dir + "/" + f.name + ".rgb");
      f.scaled = ReadAll(dir + "/" + f.name + ".scaled.rgb");
      made.push_back(f);
    }
    std::system(("rm -r " + dir).c_str());
    return made;
  }();
  return fixtures;
}

// The extension of a fixture's name, as the program would take it from the file name.
inline std::string ExtensionOf(const std::string& name) {
  return name.substr(name.rfind('.') + 1);
}

}  // namespace imagingtest

#define VELQ_REQUIRE_FIXTURES()                                                                  \
  do {                                                                                           \
    VELQ_REQUIRE_TOOL(imagingtest::HaveFixtureTools(), "python3-pil and ImageMagick's convert"); \
    ASSERT_FALSE(imagingtest::Fixtures().empty()) << "makefixtures.py made no fixtures";         \
  } while (0)
