// Compound files crossing to other programs: what is written here reads back byte for byte in
// python3-olefile, libolecf's olecfinfo and olecfexport, and libgsf's gsf; files libgsf writes
// (the committed fixtures, and fresh ones when libgsf-1-dev and a C compiler are present) read here
// as olefile reads them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "storage.h"
#include "storage_testing.h"
#include "testing/outsidetools.h"

using namespace stgtest;

namespace {

std::string DataFolder() {
  const char* data = std::getenv("VELQ_TEST_DATA");
  return data != nullptr ? data : "";
}

std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string FromHex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

bool HaveOlefile() {
  std::string out;
  return RunCommand("/usr/bin/python3 -c 'import olefile' 2>/dev/null && echo yes", &out) == 0 &&
         out == "yes\n";
}

class Outside : public TempDir {
 protected:
  // The tree as python3-olefile reads it; empty when it refused the file.
  Tree OlefileTree(const std::string& file) {
    std::string out;
    std::filesystem::create_directory(In("olefile"));
    std::string script = DataFolder() + "/olefile_tree.py";
    int status = RunCommand(
        "/usr/bin/python3 " + Quote(script) + " " + Quote(file) + " " + Quote(In("olefile")), &out);
    EXPECT_EQ(status, 0) << out;
    Tree tree;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
      std::vector<std::string> f;
      std::istringstream fields(line);
      std::string field;
      while (std::getline(fields, field, '\t')) f.push_back(field);
      std::string path;
      std::istringstream parts(f.size() > 1 ? f[1] : "");
      std::string part;
      while (std::getline(parts, part, '/')) path += (path.empty() ? "" : "/") + FromHex(part);
      if (f[0] == "D") {
        tree[path.empty() ? "" : path + "/"] = f[2];
      } else {
        tree[path] = Bytes(In("olefile/" + f[3]));
      }
    }
    return tree;
  }

  std::string WriteSampleFile(Tree* expected) {
    std::string file = In("sample.vlq");
    IStorage* root = nullptr;
    EXPECT_EQ(StgCreateDocfile(file.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root),
              S_OK);
    EXPECT_EQ(WriteSample(root, true, expected), S_OK);
    root->Release();
    return file;
  }
};

TEST_F(Outside, OlefileReadsWhatIsWrittenHere) {
  VELQ_REQUIRE_TOOL(HaveOlefile(), "python3-olefile is not installed");
  Tree expected;
  std::string file = WriteSampleFile(&expected);
  EXPECT_EQ(OlefileTree(file), expected);
}

TEST_F(Outside, LibolecfReadsWhatIsWrittenHere) {
  VELQ_REQUIRE_TOOL(HaveCommand("olecfexport") && HaveCommand("olecfinfo"),
                    "libolecf-utils is not installed");
  Tree expected;
  std::string file = WriteSampleFile(&expected);
  std::string out;
  ASSERT_EQ(RunCommand("olecfinfo " + Quote(file) + " 2>&1", &out), 0) << out;
  EXPECT_NE(out.find("Sector size\t\t: 512"), std::string::npos) << out;
  ASSERT_EQ(RunCommand("olecfexport -t " + Quote(In("export")) + " " + Quote(file) + " 2>&1", &out), 0)
      << out;
  for (const auto& [path, bytes] : expected) {
    if (path.empty() || path.back() == '/') continue;
    std::string exported = path;
    if (exported[0] == '\1') exported = "\\x01" + exported.substr(1);
    std::string leaf = In("export.export/" + exported + "/StreamData.bin");
    ASSERT_TRUE(std::filesystem::exists(leaf)) << path;
    EXPECT_EQ(Bytes(leaf), bytes) << path;
  }
}

TEST_F(Outside, GsfReadsWhatIsWrittenHere) {
  VELQ_REQUIRE_TOOL(HaveCommand("gsf"), "libgsf-bin is not installed");
  Tree expected;
  std::string file = WriteSampleFile(&expected);
  std::string listing;
  ASSERT_EQ(RunCommand("gsf list " + Quote(file) + " 2>&1", &listing), 0) << listing;
  for (const auto& [path, bytes] : expected) {
    if (path.empty() || path.back() == '/' || path[0] == '\1') continue;
    EXPECT_NE(listing.find(std::to_string(bytes.size()) + " " + path + "\n"), std::string::npos) << path;
    std::string out;
    // The sizes that cross the mini-stream and sector limits, and the deep ones, stream by stream.
    if (path.rfind("Many/", 0) == 0 && path != "Many/Item 299") continue;
    ASSERT_EQ(RunCommand("gsf cat " + Quote(file) + " " + Quote(path), &out), 0) << path;
    EXPECT_EQ(out, bytes) << path;
  }
}

// A file edited in place: streams read, replaced by longer and shorter ones and added through
// read-write opens over several commits, so that the file's reads at offsets and its writes
// interleave; then read here by a reader that others may write beside (read piece by piece) and
// by python3-olefile as the edits left it.
TEST_F(Outside, DocplatFilesEditedInPlaceReadInOlefileAsHere) {
  VELQ_REQUIRE_TOOL(HaveOlefile(), "python3-olefile is not installed");
  const std::string file = In("edited.vlq");
  Tree expected;
  IStorage* root = nullptr;
  ASSERT_EQ(StgCreateDocfile(file.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root),
            S_OK);
  ASSERT_EQ(WriteSample(root, false, &expected), S_OK);
  root->Release();
  const size_t sizes[] = {0, 63, 64, 4095, 4096, 4097, 9000, 70000, 511, 200000};
  for (unsigned round = 0; round < 4; ++round) {
    ASSERT_EQ(StgOpenStorage(file.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root),
              S_OK);
    for (unsigned i = 0; i < 6; ++i) {
      const std::string name = "Edit " + std::to_string(i);
      std::string bytes;
      if (expected.count(name) != 0) {
        ASSERT_EQ(ReadStream(root, name, &bytes), S_OK) << round << name;
        EXPECT_EQ(bytes, expected[name]) << round << name;
      }
      const std::string now = Pattern(sizes[(round * 7 + i * 3) % std::size(sizes)], round * 10 + i);
      ASSERT_EQ(WriteStream(root, name, now), S_OK) << round << name;
      expected[name] = now;
    }
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK) << round;
    root->Release();
  }
  ASSERT_EQ(StgOpenStorage(file.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_NONE, nullptr, 0, &root), S_OK);
  Tree ours;
  ASSERT_EQ(ReadTree(root, "", &ours), S_OK);
  root->Release();
  EXPECT_EQ(ours, expected);
  EXPECT_EQ(OlefileTree(file), expected);
}

// The libgsf fixtures: an .xls-shaped and a .doc-shaped file with 512-byte sectors, and one with
// 4,096-byte sectors (version 4).
const char* const kFixtures[] = {"gsf-workbook.xls", "gsf-document.doc", "gsf-version4.cfb"};

TEST_F(Outside, FilesLibgsfWroteReadAsOlefileReadsThem) {
  VELQ_REQUIRE_TOOL(HaveOlefile(), "python3-olefile is not installed");
  for (const char* leaf : kFixtures) {
    std::string file = DataFolder() + "/" + leaf;
    Tree ours;
    ASSERT_EQ(ReadFileTree(file, &ours), S_OK) << leaf;
    EXPECT_EQ(ours, OlefileTree(file)) << leaf;
    EXPECT_GT(ours.size(), 3u) << leaf;
  }
}

// Makes the fixtures again with libgsf-1 and reads the fresh ones; with VELQ_REGENERATE_FIXTURES
// set they replace the committed ones.
TEST_F(Outside, FreshFilesFromLibgsfReadAsOlefileReadsThem) {
  std::string probe;
  bool haveGsf =
      RunCommand("pkg-config --exists libgsf-1 && command -v cc >/dev/null && echo yes", &probe) == 0 &&
      probe == "yes\n";
  VELQ_REQUIRE_TOOL(haveGsf, "libgsf-1-dev or a C compiler is not installed");
  VELQ_REQUIRE_TOOL(HaveOlefile(), "python3-olefile is not installed");
  std::string out;
  std::string program = In("make_fixtures");
  ASSERT_EQ(RunCommand("cc " + Quote(DataFolder() + "/make_fixtures.c") + " -o " + Quote(program) +
                           " $(pkg-config --cflags --libs libgsf-1) 2>&1",
                       &out),
            0)
      << out;
  const char* regenerate = std::getenv("VELQ_REGENERATE_FIXTURES");
  std::string target = regenerate != nullptr && *regenerate ? DataFolder() : dir_;
  ASSERT_EQ(RunCommand(Quote(program) + " " + Quote(target) + " 2>&1", &out), 0) << out;
  for (const char* leaf : kFixtures) {
    std::string file = target + "/" + leaf;
    Tree ours;
    ASSERT_EQ(ReadFileTree(file, &ours), S_OK) << leaf;
    EXPECT_EQ(ours, OlefileTree(file)) << leaf;
  }
}

}  // namespace
