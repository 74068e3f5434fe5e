// Shared piece of the index modules' damaged-file tests: a temporary folder in which a file's bytes
// are written and read straight back by a module's file type, outside the engine.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/components/kix3/keyexpr.h"

namespace damagedtest {

// The table the files' expressions name: NAME, 10 characters.
inline const std::vector<TableField> kNameField = {{"NAME", 'C', 1, 10}};

class IndexFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("velq-index-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Writes the bytes as the named file and loads it with its entries: the load's status.
  template <typename File>
  SHORT Load(const std::string& name, const std::string& bytes, File* file) {
    std::string path = Path(name);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<long>(bytes.size()));
    file->keepEntries = TRUE;
    return file->Load(path.c_str(), kNameField);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  std::filesystem::path dir_;
};

}  // namespace damagedtest
