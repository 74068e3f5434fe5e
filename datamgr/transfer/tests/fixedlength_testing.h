// For the tests of fixed-length text files and of the dialog that makes their layout: text files
// written for a test, and fields checked against `cut -c` (a file's lines cut by a layout here and by
// cut).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "datamgr/transfer/fixedlengthlayout.h"

namespace fixedlengthtest {

// Files written into the test's temporary folder under names of this process (tests of one program
// run side by side), removed when it goes.
class TestFiles {
 public:
  TestFiles() = default;
  TestFiles(const TestFiles&) = delete;
  TestFiles& operator=(const TestFiles&) = delete;
  ~TestFiles() {
    for (const std::string& f : names_) std::remove(f.c_str());
  }
  // A name not written to.
  std::string Name(const char* stem) {
    std::string name = ::testing::TempDir() + stem + "_" + std::to_string(getpid()) + "_" +
                       std::to_string(names_.size()) + ".txt";
    names_.push_back(name);
    return name;
  }
  std::string Write(const std::string& text) {
    std::string name = Name("fixedlength");
    std::ofstream(name, std::ios::binary) << text;
    return name;
  }

 private:
  std::vector<std::string> names_;
};

inline bool HaveCut() {
  return std::system("echo x | cut -c 1 > /dev/null 2>&1") == 0 && std::system("tr -d x < /dev/null") == 0;
}

// The file's lines without their line ends.
inline std::vector<std::string> Lines(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// What `cut -c from-to` prints for each line of the file, its carriage returns taken off first.
inline std::vector<std::string> CutColumns(const std::string& file, int from, int to) {
  const std::string command =
      "tr -d '\\r' < '" + file + "' | cut -c " + std::to_string(from) + "-" + std::to_string(to);
  std::vector<std::string> lines;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return lines;
  std::string all;
  char buffer[256];
  while (size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) all.append(buffer, got);
  pclose(pipe);
  std::istringstream in(all);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Every field of every line of the file as the layout cuts it equals what cut prints.
inline void ExpectFieldsAsCut(const std::string& file, const FixedLengthField* layout, int count) {
  const std::vector<std::string> lines = Lines(file);
  ASSERT_FALSE(lines.empty()) << file;
  for (int f = 0; f < count; ++f) {
    SCOPED_TRACE(layout[f].name);
    const std::vector<std::string> cut =
        CutColumns(file, layout[f].start, layout[f].start + layout[f].width - 1);
    ASSERT_EQ(cut.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      char field[1100];
      CopyFixedLengthField(lines[i].data(), static_cast<int>(lines[i].size()), layout[f], field,
                           sizeof field);
      EXPECT_EQ(field, cut[i]) << "line " << i;
    }
  }
}

}  // namespace fixedlengthtest
