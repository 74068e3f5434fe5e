// The new local replica through the groupware client's stand-in, which records every call: the
// source's path for "Local" and for a server, the cut-off time of each day count, the two copies,
// the undoing of a failure at each entry (no new database file left), the new database opened
// where it was created.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "datamgr/documents/localreplica.h"
#include "platform/components/gwclient/gwclient.h"
#include "utils/components.h"

namespace fs = std::filesystem;

namespace {

class Replica : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velq-gw-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "data");
    fs::create_directories(root_ / "servers" / "Alpha");
    fs::create_directories(root_ / "servers" / "Beta");
    std::ofstream(root_ / "data" / "SRC.NSF") << "source";
    std::ofstream(root_ / "servers" / "Alpha" / "SRC.NSF") << "source";
    ResetGwClient((root_ / "data").c_str(), (root_ / "servers").c_str());
    RegisterBuiltinComponent(kGroupwareClientLibrary, GwClientEntry);
    SetBuiltinComponentHidden(kGroupwareClientLibrary, false);
    ASSERT_TRUE(StartGroupwareLink());
    // The new replica's bare name is taken in the current folder: the test's own.
    previous_ = fs::current_path();
    fs::current_path(root_);
  }
  void TearDown() override {
    fs::current_path(previous_);
    EndGroupwareLink();
    fs::remove_all(root_);
  }

  static ReplicaRequest Request(const char* server, SHORT days, const char* secondServer = nullptr) {
    return ReplicaRequest{RString(server), "SRC.NSF", secondServer, "NEW.NSF", days};
  }
  std::vector<std::string> Log() const {
    std::vector<std::string> lines;
    const std::string& text = GwClientLog();
    for (size_t at = 0; at < text.size();) {
      const size_t end = text.find('\n', at);
      lines.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    return lines;
  }
  bool HasLine(const std::string& line) const {
    const std::vector<std::string> lines = Log();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  std::string Data(const char* file) const { return (root_ / "data" / file).string(); }
  std::string Server(const char* server, const char* file) const {
    return (root_ / "servers" / server / file).string();
  }

  fs::path root_;
  fs::path previous_;
};

TEST_F(Replica, LocalAndANamedServerTakeTheirPaths) {
  ASSERT_EQ(CreateLocalReplica(Request("Local", -1)), 0);
  EXPECT_EQ(Log()[0], "GwDataDirPath");
  EXPECT_EQ(Log()[1], "GwOpenDb " + Data("SRC.NSF"));
  EXPECT_TRUE(fs::exists(root_ / "NEW.NSF"));
  ResetGwClient((root_ / "data").c_str(), (root_ / "servers").c_str());
  fs::remove(root_ / "NEW.NSF");
  ASSERT_EQ(CreateLocalReplica(Request("Alpha", -1)), 0);
  EXPECT_EQ(Log()[0], "GwBuildNetPath 0 0 Alpha SRC.NSF");
  EXPECT_EQ(Log()[1], "GwOpenDb " + Server("Alpha", "SRC.NSF"));
}

TEST_F(Replica, TheWholeRoadInOrder) {
  ASSERT_EQ(CreateLocalReplica(Request("Local", 90)), 0);
  const std::vector<std::string> expected = {
      "GwDataDirPath",
      "GwOpenDb " + Data("SRC.NSF"),
      "GwCreateDb NEW.NSF 0xFF01 0",
      "GwOpenDb NEW.NSF",
      "GwReadInfo1 1",
      "GwWriteInfo1 2 GwReadInfo1 of 1",
      "GwReadInfo2 1",
      "GwWriteInfo2 2 GwReadInfo2 of 1",
      "GwCopyDbSettings 1 2",
      "GwCurrentTime",
      "GwTimeFromCurrent 0",
      "GwAdjustTime -89 0",
      "GwGetTime 2",
      "GwCopyEntries 1 2 day -2 0x7FFE",
      "GwCopyEntries 1 2 day 911 0x0001",
      "GwCloseDb 2",
      "GwCloseDb 1",
  };
  EXPECT_EQ(Log(), expected);
}

TEST_F(Replica, TheCutOffOfEachDayCount) {
  const struct {
    SHORT days;
    const char* cutoff;  // the second copy's time
    bool adjusted;
  } cases[] = {{-1, "day -2", false}, {0, "day 1000", false}, {90, "day 911", true}, {1, "day 1000", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.days);
    ResetGwClient((root_ / "data").c_str(), (root_ / "servers").c_str());
    fs::remove(root_ / "NEW.NSF");
    ASSERT_EQ(CreateLocalReplica(Request("Local", c.days)), 0);
    EXPECT_TRUE(HasLine(std::string("GwCopyEntries 1 2 ") + c.cutoff + " 0x0001"));
    EXPECT_EQ(HasLine("GwCurrentTime"), c.days != -1);
    bool adjusted = false;
    for (const std::string& line : Log()) adjusted |= line.rfind("GwAdjustTime", 0) == 0;
    EXPECT_EQ(adjusted, c.adjusted);
  }
  EXPECT_TRUE(HasLine("GwAdjustTime 0 0")) << "one day: moved by 1 - 1 = 0 days";
}

// A failure at each entry: the masked status, what is undone, and no new database left behind.
TEST_F(Replica, AFailureAtEachEntryIsUndoneAsFarAsItGot) {
  struct Case {
    const char* entry;
    int nth;
    std::vector<std::string> undo;  // the calls after the failing one
  };
  const std::vector<Case> cases = {
      {"GwBuildNetPath", 1, {}},
      {"GwOpenDb", 1, {}},
      {"GwBuildNetPath", 2, {"GwCloseDb 1"}},
      {"GwCreateDb", 1, {"GwCloseDb 1"}},
      {"GwOpenDb", 2, {"GwDeleteDb NEWPATH", "GwCloseDb 1"}},
      {"GwReadInfo1", 1, {"GwCloseDb 2", "GwDeleteDb NEWPATH", "GwCloseDb 1"}},
      {"GwWriteInfo1", 1, {"GwCloseDb 2", "GwDeleteDb NEWPATH", "GwCloseDb 1"}},
      {"GwReadInfo2", 1, {"GwCloseDb 2", "GwDeleteDb NEWPATH", "GwCloseDb 1"}},
      {"GwWriteInfo2", 1, {"GwCloseDb 2", "GwDeleteDb NEWPATH", "GwCloseDb 1"}},
      {"GwCopyDbSettings", 1, {"GwCloseDb 2", "GwDeleteDb NEWPATH", "GwCloseDb 1"}},
      {"GwCopyEntries", 1, {"GwCloseDb 2", "GwDeleteDb NEWPATH", "GwCloseDb 1"}},
      {"GwCopyEntries", 2, {"GwCloseDb 2", "GwDeleteDb NEWPATH", "GwCloseDb 1"}},
      {"GwCloseDb", 1, {"GwDeleteDb NEWPATH", "GwCloseDb 1"}},
      {"GwCloseDb", 2, {}},
  };
  const std::string newPath = Server("Beta", "NEW.NSF");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.entry) + " " + std::to_string(c.nth));
    ResetGwClient((root_ / "data").c_str(), (root_ / "servers").c_str());
    fs::remove(newPath);
    FailGwClientEntry(c.entry, c.nth, 0x7123);
    EXPECT_EQ(CreateLocalReplica(Request("Alpha", 30, "Beta")), 0x3123);
    const std::vector<std::string> log = Log();
    std::vector<std::string> expected;
    for (const std::string& line : c.undo)
      expected.push_back(line == "GwDeleteDb NEWPATH" ? "GwDeleteDb " + newPath : line);
    // The failing call, then exactly the undoing calls.
    int seen = 0;
    size_t failedAt = log.size();
    for (size_t i = 0; i < log.size(); ++i) {
      if (log[i].rfind(c.entry, 0) == 0 && log[i].size() > std::strlen(c.entry) &&
          log[i][std::strlen(c.entry)] == ' ' && ++seen == c.nth)
        failedAt = i;
    }
    ASSERT_LT(failedAt, log.size());
    EXPECT_EQ(std::vector<std::string>(log.begin() + static_cast<std::ptrdiff_t>(failedAt) + 1, log.end()),
              expected);
    EXPECT_EQ(fs::exists(newPath), c.entry == std::string("GwCloseDb") && c.nth == 2)
        << "only a failing close of the source leaves the finished replica";
  }
}

// With a server path built for the new replica, it is opened there, not by its bare name.
TEST_F(Replica, TheNewDatabaseIsOpenedWhereItWasCreated) {
  ASSERT_EQ(CreateLocalReplica(Request("Local", 0, "Beta")), 0);
  EXPECT_TRUE(HasLine("GwCreateDb " + Server("Beta", "NEW.NSF") + " 0xFF01 0"));
  EXPECT_TRUE(HasLine("GwOpenDb " + Server("Beta", "NEW.NSF")));
  EXPECT_FALSE(HasLine("GwOpenDb NEW.NSF"));
  EXPECT_TRUE(fs::exists(root_ / "servers" / "Beta" / "NEW.NSF"));
}

TEST_F(Replica, WithoutTheClientNothingIsBound) {
  EndGroupwareLink();
  SetBuiltinComponentHidden(kGroupwareClientLibrary, true);
  EXPECT_FALSE(StartGroupwareLink());
  EXPECT_EQ(GetGroupwareEntryTable(), nullptr);
  EXPECT_NE(CreateLocalReplica(Request("Local", -1)), 0);
  EXPECT_EQ(GwClientLog(), "");
  SetBuiltinComponentHidden(kGroupwareClientLibrary, false);
}

TEST_F(Replica, ANameTooLongForThePathIsRefusedBeforeAnythingOpens) {
  ReplicaRequest request = Request("Local", -1);
  const std::string longName(120, 'n');
  request.sourceFile = longName.c_str();
  EXPECT_EQ(CreateLocalReplica(request), kReplicaPathTooLong);
  EXPECT_EQ(Log(), std::vector<std::string>{"GwDataDirPath"});
}

}  // namespace
