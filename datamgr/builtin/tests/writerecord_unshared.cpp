// Two programs appending to one table that is not opened shared (a local dBASE table with sharing
// of local tables off, any FoxPro table): the second is refused as in use while the first has it
// open, and once the first has closed it, the second appends in turn; no record is lost.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "datamgr/builtin/tests/writerecord_fixture.h"
#include "datamgr/enginestatus.h"

using namespace dbftest;
using namespace writetest;

namespace {

const std::vector<Field> kFields = {{kValueNumber, 2, 0, "WHO"}, {kValueNumber, 5, 0, "SEQ"}};
constexpr int kEach = 5000;

// A child program and the pipes through which it reports and is told to go on, a byte at a time.
class Appender {
 public:
  Appender(const std::string& path, WORD type, int who) {
    if (pipe2(report_, O_CLOEXEC) != 0 || pipe2(go_, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      // Never outlives a test that gave up on it.
      alarm(120);
      close(report_[0]);
      close(go_[1]);
      _exit(Run(path, type, who));
    }
    close(report_[1]);
    close(go_[0]);
    report_[1] = go_[0] = -1;
  }
  ~Appender() {
    for (int fd : {report_[0], go_[1]}) close(fd);
    if (pid_ > 0 && !waited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool started() const { return pid_ > 0; }
  char Report() { return Read(report_[0]); }
  bool Go() { return Write(go_[1], 'g'); }
  int Wait() {
    int status = 0;
    waited_ = true;
    if (waitpid(pid_, &status, 0) != pid_ || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }

 private:
  static char Read(int fd) {
    char c = 0;
    return read(fd, &c, 1) == 1 ? c : '\0';
  }
  static bool Write(int fd, char c) { return write(fd, &c, 1) == 1; }

  // Opens the table and reports 'o' (open for writing), 'r' (refused as in use), 'w' (read-only) or
  // 'e'; once told, appends its records when it has the table, else waits to be told again and
  // tries once more.
  int Run(const std::string& path, WORD type, int who) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      OpenTableRecord* t = nullptr;
      TableOpenOptions options{};
      options.type = type;
      SHORT status = OpenTable(0, path.c_str(), &t, &options, nullptr);
      char answer = status == kEngineInUse            ? 'r'
                    : status != 0                     ? 'e'
                    : (options.flags & kOpenReadOnly) ? 'w'
                                                      : 'o';
      if (!Write(report_[1], answer) || Read(go_[0]) != 'g') return 1;
      if (answer == 'r') continue;
      if (answer != 'o') return 2;
      for (int seq = 1; seq <= kEach; ++seq) {
        Record r(t);
        r.Number(0, who).Number(1, seq);
        if (BuiltinInsertRecord(t, r.data()) != 0) return 3;
      }
      if (CloseTable(t) != 0) return 4;
      return Write(report_[1], 'd') ? 0 : 1;
    }
    return 5;
  }

  int report_[2] = {-1, -1};
  int go_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool waited_ = false;
};

struct UnsharedCase {
  const char* name;
  WORD type;
  WORD shareLocal;
};

void PrintTo(const UnsharedCase& c, std::ostream* out) {
  *out << c.name;
}

class UnsharedWriteTest : public WriteTest, public ::testing::WithParamInterface<UnsharedCase> {};

TEST_P(UnsharedWriteTest, TheSecondProgramIsRefusedAndNoRecordIsLost) {
  const UnsharedCase& c = GetParam();
  *GetEngineSharing() = EngineSharing{0, 0, c.shareLocal};
  std::string path = Path(std::string(c.name) + ".DBF");
  OpenTableRecord* made = Make(std::string(c.name) + ".DBF", kFields, c.type);
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(made->openedShared, 0);
  Close(made);

  Appender one(path, c.type, 1);
  Appender two(path, c.type, 2);
  ASSERT_TRUE(one.started() && two.started());
  std::vector<char> answers = {one.Report(), two.Report()};
  std::multiset<char> seen(answers.begin(), answers.end());
  ASSERT_EQ(seen, (std::multiset<char>{'o', 'r'})) << "both programs opened the table for writing";
  Appender& first = answers[0] == 'o' ? one : two;
  Appender& second = answers[0] == 'o' ? two : one;
  // While the first has it open, this program is refused too, even for reading.
  OpenTableRecord* t = nullptr;
  EXPECT_EQ(Open(path, &t, 0, c.type), kEngineInUse);
  EXPECT_EQ(Open(path, &t, kOpenReadOnly, c.type), kEngineInUse);
  ASSERT_TRUE(first.Go());
  ASSERT_EQ(first.Report(), 'd');
  ASSERT_TRUE(second.Go());
  ASSERT_EQ(second.Report(), 'o');
  ASSERT_TRUE(second.Go());
  ASSERT_EQ(second.Report(), 'd');
  EXPECT_EQ(first.Wait(), 0);
  EXPECT_EQ(second.Wait(), 0);

  // Every record once, each whole, and the header counts them.
  std::string file = ReadAll(path);
  ASSERT_GE(file.size(), 12u);
  DWORD count = ReadLE32(file.data() + 4);
  WORD headerLength = static_cast<BYTE>(file[8]) | static_cast<BYTE>(file[9]) << 8;
  WORD recordLength = static_cast<BYTE>(file[10]) | static_cast<BYTE>(file[11]) << 8;
  ASSERT_EQ(count, 2u * kEach);
  ASSERT_EQ(file.size(), headerLength + size_t{count} * recordLength + 1);
  EXPECT_EQ(file.back(), '\x1A');
  std::set<std::pair<int, int>> records;
  for (DWORD i = 0; i < count; ++i) {
    std::string r = file.substr(headerLength + size_t{i} * recordLength, recordLength);
    ASSERT_EQ(r[0], ' ') << "record " << i + 1;
    records.insert({std::stoi(r.substr(1, 2)), std::stoi(r.substr(3, 5))});
  }
  EXPECT_EQ(records.size(), 2u * kEach);
  EXPECT_EQ(records.begin()->second, 1);
  EXPECT_EQ(records.rbegin()->second, kEach);
  // And the table reopens with them.
  t = OpenPath(path, c.type);
  ASSERT_NE(t, nullptr);
  DWORD reopened = 0;
  ASSERT_EQ(ReadRecordCount(t, &reopened), 0);
  EXPECT_EQ(reopened, 2u * kEach);
}

INSTANTIATE_TEST_SUITE_P(Tables, UnsharedWriteTest,
                         ::testing::Values(UnsharedCase{"DBASE", kTableDbase3, 0},
                                           UnsharedCase{"FOXPRO", kTableFoxPro, 1}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
