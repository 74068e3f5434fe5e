// Reading by positional reads of many records at a time: in record order batches larger than one
// read and batches that cross the end of the file (or a file shorter than its count); in index
// order each batch's records read in order of position and delivered in the index's; a record
// another program appends during a scan is seen whole or not at all; a record another program
// changed under its lock is read as it is now, also by a scan that had read the records before it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "datamgr/builtin/indexbuild.h"
#include "datamgr/builtin/tablelock.h"
#include "datamgr/builtin/tests/writerecord_fixture.h"
#include "datamgr/enginestatus.h"

using namespace dbftest;
using namespace writetest;

namespace {

constexpr WORD kTextWidth = 250;
const std::vector<Field> kFields = {{kValueNumber, 6, 0, "SEQ"}, {kValueText, kTextWidth, 0, "TEXT"}};

// The text record seq carries: a torn record would hold another's text beside its number.
std::string Pattern(int seq, char tag = 'a') {
  std::string s = std::to_string(seq) + tag;
  std::string out;
  while (out.size() < kTextWidth) out += s;
  out.resize(kTextWidth);
  return out;
}

std::vector<std::string> Rows(int n, char tag = 'a') {
  std::vector<std::string> rows;
  for (int i = 1; i <= n; ++i) {
    char seq[16];
    std::snprintf(seq, sizeof seq, "%6d", i);
    rows.push_back(std::string(" ") + seq + Pattern(i, tag));
  }
  return rows;
}

int SeqOf(Record& r) {
  return static_cast<int>(NumberOf(r.Slot(0)));
}

std::string TextOf(Record& r) {
  return reinterpret_cast<const char*>(r.Slot(1) + 1);
}

// A child program that opens the table itself, reports 'o', and on each 'g' it is sent does the next
// step of its work, reporting each step's answer.
class Child {
 public:
  template <typename Work>
  Child(const std::string& path, Work work) {
    if (pipe2(report_, O_CLOEXEC) != 0 || pipe2(go_, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      alarm(120);  // never outlives a test that gave up on it
      close(report_[0]);
      close(go_[1]);
      OpenTableRecord* t = nullptr;
      TableOpenOptions options{};
      if (OpenTable(0, path.c_str(), &t, &options, nullptr) != 0) _exit(2);
      SetLockWait(3000);
      Send(report_[1], 'o');
      int code = work(
          t, [this] { return Take(go_[0]) == 'g'; }, [this](char c) { Send(report_[1], c); });
      CloseTable(t);
      _exit(code);
    }
    close(report_[1]);
    close(go_[0]);
  }
  ~Child() {
    close(report_[0]);
    close(go_[1]);
    if (pid_ > 0 && !waited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  char Report() { return Take(report_[0]); }
  void Go() { Send(go_[1], 'g'); }
  bool Running() {
    int status = 0;
    if (waited_ || waitpid(pid_, &status, WNOHANG) == 0) return !waited_;
    waited_ = true;
    exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return false;
  }
  int Wait() {
    if (!waited_) {
      int status = 0;
      waited_ = true;
      exit_ = waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return exit_;
  }

 private:
  static char Take(int fd) {
    char c = 0;
    return read(fd, &c, 1) == 1 ? c : '\0';
  }
  static void Send(int fd, char c) { (void)!write(fd, &c, 1); }

  int report_[2] = {-1, -1};
  int go_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool waited_ = false;
  int exit_ = -1;
};

class BatchTest : public WriteTest {
 protected:
  // Every live record in record order through batches of `batch`, alternately whole and with the
  // two fields listed.
  std::vector<std::vector<BYTE>> Scan(OpenTableRecord* t, WORD batch, SHORT* last = nullptr) {
    std::vector<std::vector<BYTE>> out;
    const size_t length = t->memoryRecordLength;
    std::vector<BYTE> buffer(batch * length);
    const WORD both[] = {0, 1};
    const ReadFieldList list{2, both};
    WORD count = batch;
    SHORT status = BuiltinReadFirst(t, 0, &count, buffer.data());
    for (int round = 1; (status == 0 || status == kEngineNothingDone) && count > 0; ++round) {
      for (WORD i = 0; i < count; ++i)
        out.emplace_back(buffer.begin() + static_cast<std::ptrdiff_t>(i * length),
                         buffer.begin() + static_cast<std::ptrdiff_t>((i + 1) * length));
      if (status != 0) break;
      DWORD position = ReadLE32(buffer.data() + (count - 1u) * length);
      count = batch;
      status = round % 2 ? BuiltinReadFields(t, 0, kReadFieldsNext, nullptr, &position, &count, buffer.data(),
                                             &list)
                         : BuiltinReadNext(t, 0, nullptr, &position, &count, buffer.data());
    }
    if (last != nullptr) *last = status;
    return out;
  }
  // The records are 1, 2, ... in order, each whole.
  static void ExpectWhole(OpenTableRecord* t, std::vector<std::vector<BYTE>>& records, char tag = 'a') {
    for (size_t i = 0; i < records.size(); ++i) {
      Record r(t);
      std::memcpy(r.data(), records[i].data(), records[i].size());
      ASSERT_EQ(r.Position(), i + 1);
      ASSERT_EQ(SeqOf(r), static_cast<int>(i + 1));
      ASSERT_EQ(TextOf(r), Pattern(SeqOf(r), tag)) << "record " << i + 1;
    }
  }
};

class SharedBatchTest : public BatchTest {
 protected:
  void SetUp() override {
    BatchTest::SetUp();
    *GetEngineSharing() = EngineSharing{0, 0, 1};
  }
};

TEST_F(BatchTest, BatchesLargerThanOneReadAndAcrossTheEnd) {
  // 257-byte records: one positional read holds about a thousand.
  const int kRecords = 5000;
  OpenTableRecord* t = Make("MANY.DBF", kFields, kTableDbase3, Rows(kRecords));
  ASSERT_NE(t, nullptr);
  for (WORD batch : {WORD{7}, WORD{1000}, WORD{4999}, WORD{5000}, WORD{6000}}) {
    SCOPED_TRACE(batch);
    SHORT last = -1;
    auto records = Scan(t, batch, &last);
    EXPECT_EQ(last, 0);
    ASSERT_EQ(records.size(), static_cast<size_t>(kRecords));
    ExpectWhole(t, records);
  }
  // Backwards across the start, from the end.
  std::vector<BYTE> buffer(std::size_t{6000} * t->memoryRecordLength);
  WORD count = 6000;
  ASSERT_EQ(BuiltinReadLast(t, 0, &count, buffer.data()), 0);
  ASSERT_EQ(count, kRecords);
  for (WORD i = 0; i < count; ++i)
    ASSERT_EQ(ReadLE32(buffer.data() + std::size_t{i} * t->memoryRecordLength),
              static_cast<DWORD>(kRecords - i));
}

TEST_F(BatchTest, AFileShorterThanItsCountEndsTheBatchAtTheFirstMissingRecord) {
  const int kRecords = 3000;
  std::string path = Path("SHORT.DBF");
  MakeTable(path, kFields, kTableDbase3, Rows(kRecords));
  // Cut the file in the middle of record 2500; the count still says 3000.
  std::string bytes = ReadAll(path);
  OpenTableRecord* t = OpenPath(path);
  ASSERT_NE(t, nullptr);
  const size_t cut = t->headerLength + 2499u * t->fileRecordLength + 100;
  Close(t);
  bytes.resize(cut);
  WriteAll(path, bytes);
  t = OpenPath(path);
  ASSERT_NE(t, nullptr);
  t->recordCount = kRecords;
  for (WORD batch : {WORD{100}, WORD{2000}, WORD{6000}}) {
    SCOPED_TRACE(batch);
    SHORT last = 0;
    auto records = Scan(t, batch, &last);
    EXPECT_EQ(last, kEngineNothingDone);
    ASSERT_EQ(records.size(), 2499u);
    ExpectWhole(t, records);
  }
  // Backwards, the records the file lacks are passed over and the rest delivered.
  std::vector<BYTE> buffer(std::size_t{3000} * t->memoryRecordLength);
  WORD count = 3000;
  ASSERT_EQ(BuiltinReadLast(t, 0, &count, buffer.data()), 0);
  ASSERT_EQ(count, 2499);
  EXPECT_EQ(ReadLE32(buffer.data()), 2499u);
}

// A file cut short behind the open table after a whole scan ends the next scan at the first record it
// lacks.
TEST_F(BatchTest, AFileCutShortAfterAScanEndsTheNextScanWhereItEnds) {
  const int kRecords = 3000;
  std::string path = Path("CUT.DBF");
  MakeTable(path, kFields, kTableDbase3, Rows(kRecords));
  OpenTableRecord* t = OpenPath(path);
  ASSERT_NE(t, nullptr);
  SHORT last = -1;
  ASSERT_EQ(Scan(t, 1000, &last).size(), static_cast<size_t>(kRecords));
  EXPECT_EQ(last, 0);
  std::filesystem::resize_file(path, t->headerLength + 2499u * t->fileRecordLength + 100);
  for (WORD batch : {WORD{100}, WORD{6000}}) {
    SCOPED_TRACE(batch);
    auto records = Scan(t, batch, &last);
    EXPECT_EQ(last, kEngineNothingDone);
    ASSERT_EQ(records.size(), 2499u);
    ExpectWhole(t, records);
  }
}

TEST_F(BatchTest, IndexOrderBatchesReadTheirRecordsInOnePass) {
  // Keys that repeat, so that a batch holds runs of neighbouring records as well as scattered ones.
  const int kRecords = 300;
  std::string path = Path("KEYED.DBF");
  std::vector<std::string> rows = Rows(kRecords);
  for (int i = 1; i <= kRecords; ++i) {
    char seq[16];
    std::snprintf(seq, sizeof seq, "%6d", i < 100 ? 7 : (i * 37) % 101);
    rows[i - 1].replace(1, 6, seq);
  }
  MakeTable(path, kFields, kTableDbase3, rows);
  OpenTableRecord* t = OpenPath(path);
  ASSERT_NE(t, nullptr);
  SelectTable(t);
  WORD position = 0;
  ASSERT_EQ(BuildIndex(0, nullptr, 3, &position, nullptr), 0);
  const WORD index = static_cast<WORD>(position + 1);
  std::vector<std::pair<int, int>> keyed;
  for (int i = 1; i <= kRecords; ++i) keyed.push_back({i < 100 ? 7 : (i * 37) % 101, i});
  std::sort(keyed.begin(), keyed.end());
  const size_t length = t->memoryRecordLength;
  auto check = [&](const std::vector<BYTE>& buffer, WORD count, size_t from, bool backwards) {
    for (WORD k = 0; k < count; ++k) {
      Record r(t);
      std::memcpy(r.data(), buffer.data() + k * length, length);
      size_t at = backwards ? keyed.size() - 1 - from - k : from + k;
      ASSERT_EQ(r.Position(), static_cast<DWORD>(keyed[at].second)) << k;
      ASSERT_EQ(TextOf(r), Pattern(keyed[at].second)) << k;
    }
  };
  std::vector<BYTE> buffer(100 * length);
  WORD count = 100;
  ASSERT_EQ(BuiltinReadFirst(t, index, &count, buffer.data()), 0);
  ASSERT_EQ(count, 100);
  check(buffer, count, 0, false);
  count = 100;
  ASSERT_EQ(BuiltinReadLast(t, index, &count, buffer.data()), 0);
  ASSERT_EQ(count, 100);
  check(buffer, count, 0, true);
}

TEST_F(SharedBatchTest, ARecordAppendedDuringAScanIsWholeOrUnseen) {
  const int kStart = 200;
  const int kAppended = 400;
  std::string path = Path("GROWS.DBF");
  MakeTable(path, kFields, kTableDbase3, Rows(kStart));
  Child child(path, [](OpenTableRecord* mine, auto go, auto) {
    if (!go()) return 3;
    for (int seq = kStart + 1; seq <= kStart + kAppended; ++seq) {
      Record r(mine);
      r.Number(0, seq).Text(1, Pattern(seq));
      SHORT status;
      while ((status = BuiltinInsertRecord(mine, r.data())) == kEngineBusy) {
      }
      if (status != 0) return 4;
    }
    return 0;
  });
  ASSERT_EQ(child.Report(), 'o');
  OpenTableRecord* t = OpenPath(path);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->lockingActive, 1);
  child.Go();
  size_t seen = 0;
  int scans = 0;
  for (bool running = true; running; ++scans) {
    running = child.Running();
    auto records = Scan(t, scans % 3 == 0 ? 1000 : 37);
    ASSERT_GE(records.size(), seen);
    ASSERT_LE(records.size(), static_cast<size_t>(kStart + kAppended));
    seen = records.size();
    ExpectWhole(t, records);
  }
  EXPECT_EQ(child.Wait(), 0);
  EXPECT_EQ(seen, static_cast<size_t>(kStart + kAppended));
}

TEST_F(SharedBatchTest, ARecordChangedUnderAnotherProgramsLockIsReadAsItIsNow) {
  std::string path = Path("CHANGES.DBF");
  MakeTable(path, kFields, kTableDbase3, Rows(20));
  Child child(path, [](OpenTableRecord* mine, auto go, auto report) {
    if (!go()) return 3;
    Record r(mine);
    WORD one = 1;
    DWORD p = 8;
    if (BuiltinReadRecord(mine, &one, &p, r.data(), 1) != 0 || mine->lockedRecord != 8) return 4;
    r.Text(1, Pattern(8, 'z'));
    if (BuiltinModifyRecord(mine, r.data()) != 0) return 5;
    if (UnlockRecord(mine) != 0) return 6;
    report('d');
    return 0;
  });
  ASSERT_EQ(child.Report(), 'o');
  OpenTableRecord* t = OpenPath(path);
  ASSERT_NE(t, nullptr);
  SelectTable(t);
  WORD position = 0;
  ASSERT_EQ(BuildIndex(0, nullptr, 3, &position, nullptr), 0);
  const WORD index = static_cast<WORD>(position + 1);
  const size_t length = t->memoryRecordLength;
  // The first five records are read, and the index too, before the change.
  std::vector<BYTE> buffer(20 * length);
  WORD count = 5;
  ASSERT_EQ(BuiltinReadFirst(t, 0, &count, buffer.data()), 0);
  ASSERT_EQ(count, 5);
  count = 20;
  ASSERT_EQ(BuiltinReadFirst(t, index, &count, buffer.data()), 0);
  child.Go();
  ASSERT_EQ(child.Report(), 'd');
  ASSERT_EQ(child.Wait(), 0);

  auto eighth = [&](const BYTE* records, WORD at) {
    Record r(t);
    std::memcpy(r.data(), records + at * length, length);
    EXPECT_EQ(r.Position(), 8u);
    return TextOf(r);
  };
  const DWORD fifth = 5;
  const WORD text[] = {1};
  const ReadFieldList list{1, text};
  count = 5;
  ASSERT_EQ(BuiltinReadNext(t, 0, nullptr, &fifth, &count, buffer.data()), 0);
  EXPECT_EQ(eighth(buffer.data(), 2), Pattern(8, 'z'));
  count = 5;
  ASSERT_EQ(BuiltinReadFields(t, 0, kReadFieldsNext, nullptr, &fifth, &count, buffer.data(), &list), 0);
  EXPECT_EQ(eighth(buffer.data(), 2), Pattern(8, 'z'));
  count = 20;
  ASSERT_EQ(BuiltinReadFirst(t, index, &count, buffer.data()), 0);
  EXPECT_EQ(eighth(buffer.data(), 7), Pattern(8, 'z'));
  WORD one = 1;
  DWORD p = 8;
  ASSERT_EQ(BuiltinReadRecord(t, &one, &p, buffer.data(), 0), 0);
  EXPECT_EQ(eighth(buffer.data(), 0), Pattern(8, 'z'));
}

}  // namespace
