// Sharing modes: which second open DOS admits beside a first, in one program and between two, and
// that a refused open leaves the file as it was.
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "file_testdir.h"
#include "kernel/file.h"

namespace {

constexpr int kModes[] = {OF_SHARE_COMPAT, OF_SHARE_EXCLUSIVE, OF_SHARE_DENY_WRITE, OF_SHARE_DENY_READ,
                          OF_SHARE_DENY_NONE};
constexpr int kAccesses[] = {OF_READ, OF_WRITE, OF_READWRITE};
constexpr const char* kModeNames[] = {"compat", "deny-all", "deny-write", "deny-read", "deny-none"};
constexpr const char* kAccessNames[] = {"R", "W", "RW"};

// The DOS answer: a row per first open (mode by mode, R W RW within each), a column per second
// open in the same order. Y admitted, N refused; 1 admitted only when the file has the read-only
// attribute (the places where DOS takes a compatibility-mode read of such a file as deny-write).
constexpr const char* kDosAnswers[15] = {
    "YYY NNN 1NN NNN 1NN",  // compat R
    "YYY NNN NNN NNN NNN",  // compat W
    "YYY NNN NNN NNN NNN",  // compat RW
    "NNN NNN NNN NNN NNN",  // deny-all R
    "NNN NNN NNN NNN NNN",  // deny-all W
    "NNN NNN NNN NNN NNN",  // deny-all RW
    "1NN NNN YNN NNN YNN",  // deny-write R
    "NNN NNN NNN YNN YNN",  // deny-write W
    "NNN NNN NNN NNN YNN",  // deny-write RW
    "NNN NNN NYN NNN NYN",  // deny-read R
    "NNN NNN NNN NYN NYN",  // deny-read W
    "NNN NNN NNN NNN NYN",  // deny-read RW
    "1NN NNN YYY NNN YYY",  // deny-none R
    "NNN NNN NNN YYY YYY",  // deny-none W
    "NNN NNN NNN NNN YYY",  // deny-none RW
};

struct OpenMode {
  int mode;
  std::string name;
};

std::vector<OpenMode> AllModes() {
  std::vector<OpenMode> all;
  for (int m = 0; m < 5; ++m) {
    for (int a = 0; a < 3; ++a)
      all.push_back({kModes[m] | kAccesses[a], std::string(kModeNames[m]) + " " + kAccessNames[a]});
  }
  return all;
}

// Whether DOS admits the second open beside the first (indexes into AllModes).
bool DosAdmits(int first, int second, bool readOnlyFile, bool twoPrograms) {
  char answer = kDosAnswers[first][second / 3 * 4 + second % 3];
  // Compatibility mode belongs to one program: another program's compatibility-mode open of a
  // writable file refuses and is refused like deny-all.
  if (twoPrograms && !readOnlyFile && (first < 3 || second < 3)) return false;
  return answer == 'Y' || (answer == '1' && readOnlyFile);
}

// A child that opens the file as told and holds the handle until told to close it.
class Holder {
 public:
  explicit Holder(const std::string& name) {
    started_ = turns_.Start([name](ChildTurns& t) {
      HFILE f = HFILE_ERROR;
      for (;;) {
        char c = t.Receive();
        if (c == 'q' || c == '\0') return 0;
        if (c == 'c') {
          if (f != HFILE_ERROR) _lclose(f);
          f = HFILE_ERROR;
          if (!t.Send('c')) return 1;
          continue;
        }
        f = _lopen(name.c_str(), c - 1);
        if (!t.Send(f != HFILE_ERROR ? 'o' : 'e')) return 1;
      }
    });
  }
  ~Holder() {
    turns_.Send('q');
    turns_.Wait();
  }
  bool started() const { return started_; }
  bool Open(int mode) { return turns_.Send(static_cast<char>(mode + 1)) && turns_.Receive() == 'o'; }
  bool Close() { return turns_.Send('c') && turns_.Receive() == 'c'; }

 private:
  ChildTurns turns_;
  bool started_ = false;
};

using FileShare = TempFolderTest;

// Every pair of a first and a second open, with the first held in this program or in another.
void CheckEveryPair(const std::string& name, bool readOnlyFile, bool twoPrograms) {
  std::vector<OpenMode> modes = AllModes();
  Holder holder(name);
  ASSERT_TRUE(!twoPrograms || holder.started());
  for (size_t i = 0; i < modes.size(); ++i) {
    // A read-only file cannot be opened for writing at all.
    if (readOnlyFile && (modes[i].mode & 3) != OF_READ) continue;
    for (size_t j = 0; j < modes.size(); ++j) {
      if (readOnlyFile && (modes[j].mode & 3) != OF_READ) continue;
      SCOPED_TRACE(modes[i].name + " then " + modes[j].name);
      HFILE first = HFILE_ERROR;
      if (twoPrograms) {
        ASSERT_TRUE(holder.Open(modes[i].mode));
      } else {
        first = _lopen(name.c_str(), modes[i].mode);
        ASSERT_NE(first, HFILE_ERROR);
      }
      SetLastDosError(0);
      HFILE second = _lopen(name.c_str(), modes[j].mode);
      if (DosAdmits(static_cast<int>(i), static_cast<int>(j), readOnlyFile, twoPrograms)) {
        EXPECT_NE(second, HFILE_ERROR);
      } else {
        EXPECT_EQ(second, HFILE_ERROR);
        EXPECT_EQ(GetLastDosError(), 32u);
      }
      if (second != HFILE_ERROR) _lclose(second);
      if (twoPrograms) {
        ASSERT_TRUE(holder.Close());
      } else {
        _lclose(first);
      }
    }
  }
}

TEST_F(FileShare, EveryPairInOneProgramGetsTheDosAnswer) {
  Make("t.dbf", "data");
  CheckEveryPair(In("t.dbf"), false, false);
}

TEST_F(FileShare, EveryPairInTwoProgramsGetsTheDosAnswer) {
  Make("t.dbf", "data");
  CheckEveryPair(In("t.dbf"), false, true);
}

TEST_F(FileShare, AReadOnlyFileReadInCompatibilityModeCountsAsDenyWrite) {
  Make("ro.dbf", "data");
  chmod(In("ro.dbf").c_str(), 0444);
  CheckEveryPair(In("ro.dbf"), true, false);
  CheckEveryPair(In("ro.dbf"), true, true);
}

// Deleting and renaming beside a handle of every mode, held in this program or in another: DOS
// refuses both while any handle has the file open, whatever its mode, and the file stays as it was;
// once the handle is closed both go through.
TEST_F(FileShare, DeleteAndRenameAreRefusedWhileAnyHandleHoldsTheFile) {
  const std::string name = In("t.dbf");
  const std::string moved = In("moved.dbf");
  Make("t.dbf", "data");
  Holder holder(name);
  ASSERT_TRUE(holder.started());
  struct Change {
    const char* name;
    UINT (*run)(const std::string& from, const std::string& to);
  };
  const Change changes[] = {
      {"delete", [](const std::string& from, const std::string&) { return DosDelete(from.c_str()); }},
      {"rename",
       [](const std::string& from, const std::string& to) { return DosRename(from.c_str(), to.c_str()); }},
  };
  for (const OpenMode& mode : AllModes()) {
    for (bool twoPrograms : {false, true}) {
      for (const Change& change : changes) {
        SCOPED_TRACE(std::string(change.name) + " beside " + mode.name +
                     (twoPrograms ? " of another program" : ""));
        HFILE held = HFILE_ERROR;
        if (twoPrograms) {
          ASSERT_TRUE(holder.Open(mode.mode));
        } else {
          held = _lopen(name.c_str(), mode.mode);
          ASSERT_NE(held, HFILE_ERROR);
        }
        SetLastDosError(0);
        EXPECT_EQ(change.run(name, moved), 32u);
        EXPECT_EQ(GetLastDosError(), 32u);
        EXPECT_EQ(Contents("t.dbf"), "data");
        EXPECT_FALSE(Exists("moved.dbf"));
        if (twoPrograms) {
          ASSERT_TRUE(holder.Close());
        } else {
          _lclose(held);
        }
        EXPECT_EQ(change.run(name, moved), 0u);
        EXPECT_FALSE(Exists("t.dbf"));
        if (Exists("moved.dbf")) {
          ASSERT_EQ(DosRename(moved.c_str(), name.c_str()), 0u);
        } else {
          Make("t.dbf", "data");
        }
      }
    }
  }
}

TEST_F(FileShare, ARefusedCreateLeavesTheFileWhole) {
  Make("kept.dbf", "records");
  std::string name = In("kept.dbf");
  Holder holder(name);
  ASSERT_TRUE(holder.started());
  ASSERT_TRUE(holder.Open(OF_READWRITE | OF_SHARE_DENY_WRITE));
  EXPECT_EQ(_lcreat(name.c_str(), 0), HFILE_ERROR);
  EXPECT_EQ(GetLastDosError(), 32u);
  OFSTRUCT of{};
  EXPECT_EQ(OpenFile(name.c_str(), &of, OF_CREATE | OF_READWRITE | OF_SHARE_EXCLUSIVE), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, 32);
  EXPECT_EQ(OpenFile(name.c_str(), &of, OF_EXIST | OF_READWRITE | OF_SHARE_DENY_NONE), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, 32);
  EXPECT_EQ(Contents("kept.dbf"), "records");
  // Reading beside the other program's writes is what deny-write leaves open.
  HFILE reader = OpenFile(name.c_str(), &of, OF_READ | OF_SHARE_DENY_NONE);
  EXPECT_NE(reader, HFILE_ERROR);
  _lclose(reader);
  ASSERT_TRUE(holder.Close());
  HFILE made = _lcreat(name.c_str(), 0);
  ASSERT_NE(made, HFILE_ERROR);
  _lclose(made);
  EXPECT_EQ(Contents("kept.dbf"), "");
}

TEST_F(FileShare, TheMarksGoWithTheHandleAndTheProgram) {
  Make("t.dbf", "data");
  std::string name = In("t.dbf");
  {
    // Started first, so that it inherits no handle of this program.
    Holder holder(name);
    ASSERT_TRUE(holder.started());
    // Two compatibility-mode handles of this program: closing one still keeps the other program out.
    HFILE a = _lopen(name.c_str(), OF_READWRITE);
    HFILE b = _lopen(name.c_str(), OF_READ);
    ASSERT_NE(a, HFILE_ERROR);
    ASSERT_NE(b, HFILE_ERROR);
    _lclose(a);
    EXPECT_FALSE(holder.Open(OF_READ));
    _lclose(b);
    EXPECT_TRUE(holder.Open(OF_READ | OF_SHARE_EXCLUSIVE));
    EXPECT_EQ(_lopen(name.c_str(), OF_READ | OF_SHARE_DENY_NONE), HFILE_ERROR);
  }
  // The other program ended without closing its handle.
  HFILE c = _lopen(name.c_str(), OF_READWRITE | OF_SHARE_EXCLUSIVE);
  EXPECT_NE(c, HFILE_ERROR);
  _lclose(c);
}

TEST_F(FileShare, RegionLocksAndSharingModesLeaveEachOtherAlone) {
  Make("t.dbf", "data");
  std::string name = In("t.dbf");
  HFILE a = _lopen(name.c_str(), OF_READWRITE | OF_SHARE_DENY_NONE);
  ASSERT_NE(a, HFILE_ERROR);
  ASSERT_EQ(DosLockFile(a, 0, 0xFFFFFFFFu), 0u);
  HFILE b = _lopen(name.c_str(), OF_READWRITE | OF_SHARE_DENY_NONE);
  ASSERT_NE(b, HFILE_ERROR);
  EXPECT_EQ(DosLockFile(b, 0xFFFFFFFFu, 0xFFFFFFFFu), 0u);
  EXPECT_EQ(DosLockFile(b, 10, 1), 33u);
  _lclose(b);
  _lclose(a);
}

// Two programs opening the file at the same moment, round after round, released together once
// both are ready; each holds its handle until both have tried, so that the two opens meet, and
// closes it before the next round. How many rounds ended with 0, 1 and 2 handles; false when a
// program could not be run or failed otherwise than by a sharing violation. The first program opens
// through firstOpen.
using Opener = HFILE (*)(LPCSTR name, int mode);
bool RaceOpens(const std::string& name, int firstMode, int secondMode, int rounds, int (*outcomes)[3],
               Opener firstOpen = _lopen) {
  struct Shared {
    std::atomic<int> arrived{0};
    std::atomic<int> generation{0};
  };
  const size_t bytes = sizeof(Shared) + sizeof(std::atomic<int>) * static_cast<size_t>(rounds);
  void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return false;
  auto* shared = new (memory) Shared;
  // How many handles each round gave.
  auto* opened = new (shared + 1) std::atomic<int>[static_cast<size_t>(rounds)] {};
  auto meet = [shared] {
    const int generation = shared->generation.load();
    if (shared->arrived.fetch_add(1) == 1) {
      shared->arrived.store(0);
      shared->generation.fetch_add(1);
    } else {
      while (shared->generation.load() == generation) {
      }
    }
  };
  pid_t children[2] = {-1, -1};
  for (int i = 0; i < 2; ++i) {
    children[i] = fork();
    if (children[i] == 0) {
      bool ok = true;
      for (int round = 0; round < rounds; ++round) {
        meet();
        HFILE f = i == 0 ? firstOpen(name.c_str(), firstMode) : _lopen(name.c_str(), secondMode);
        if (f != HFILE_ERROR) opened[round].fetch_add(1);
        ok &= f != HFILE_ERROR || GetLastDosError() == 32;
        meet();
        if (f != HFILE_ERROR) _lclose(f);
        meet();
      }
      _exit(ok ? 0 : 1);
    }
  }
  bool ran = children[0] > 0 && children[1] > 0;
  if (!ran) {
    for (pid_t child : children) {
      if (child > 0) kill(child, SIGKILL);
    }
  }
  // A program that ends early leaves the other waiting for it: it goes too.
  for (int left = (children[0] > 0) + (children[1] > 0); left > 0; --left) {
    int status = 0;
    const pid_t ended = wait(&status);
    if (ended < 0) return false;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      ran = false;
      for (pid_t child : children) {
        if (child > 0 && child != ended) kill(child, SIGKILL);
      }
    }
  }
  for (int round = 0; round < rounds; ++round) ++(*outcomes)[opened[round].load()];
  munmap(memory, bytes);
  return ran;
}

TEST_F(FileShare, OfTwoRacingOpensThatRefuseEachOtherExactlyOnePasses) {
  Make("t.dbf", "data");
  const std::string name = In("t.dbf");
  struct Race {
    int first, second;
    const char* what;
  };
  const Race races[] = {
      {OF_READWRITE | OF_SHARE_EXCLUSIVE, OF_READWRITE | OF_SHARE_EXCLUSIVE, "deny-all RW, deny-all RW"},
      {OF_READ | OF_SHARE_DENY_WRITE, OF_READWRITE | OF_SHARE_DENY_NONE, "deny-write R, deny-none RW"},
      {OF_READ | OF_SHARE_DENY_READ, OF_READ | OF_SHARE_DENY_NONE, "deny-read R, deny-none R"},
      {OF_READWRITE, OF_READ | OF_SHARE_DENY_NONE, "compat RW, deny-none R"},
      {OF_READWRITE, OF_READWRITE, "compat RW, compat RW"},
  };
  for (const Race& race : races) {
    SCOPED_TRACE(race.what);
    int outcomes[3] = {0, 0, 0};
    ASSERT_TRUE(RaceOpens(name, race.first, race.second, 2000, &outcomes));
    EXPECT_EQ(outcomes[0], 0) << "rounds in which both were refused";
    EXPECT_EQ(outcomes[2], 0) << "rounds in which both passed";
  }
}

// A reader at offsets, whose descriptor is read-only, settles a race through the gate as any
// handle of a file it could write does.
TEST_F(FileShare, DocplatOfTwoRacingOpensOneAReaderAtOffsetsExactlyOnePasses) {
  Make("t.dbf", "data");
  const std::string name = In("t.dbf");
  const Opener atOffsets = [](LPCSTR file, int mode) {
    std::uint64_t size = 0;
    return DosOpenExisting(file, mode, &size);
  };
  const int races[][2] = {
      {OF_READ | OF_SHARE_DENY_WRITE, OF_READWRITE | OF_SHARE_DENY_NONE},
      {OF_READ | OF_SHARE_DENY_WRITE, OF_READ | OF_SHARE_DENY_READ},
      {OF_READ, OF_READ | OF_SHARE_DENY_NONE},  // compatibility mode, behind the gate throughout
  };
  for (const auto& race : races) {
    SCOPED_TRACE(race[0]);
    int outcomes[3] = {0, 0, 0};
    ASSERT_TRUE(RaceOpens(name, race[0], race[1], 2000, &outcomes, atOffsets));
    EXPECT_EQ(outcomes[0], 0) << "rounds in which both were refused";
    EXPECT_EQ(outcomes[2], 0) << "rounds in which both passed";
  }
}

TEST_F(FileShare, TwoRacingOpensThatAdmitEachOtherBothPass) {
  Make("t.dbf", "data");
  const std::string name = In("t.dbf");
  for (int second : {OF_READ | OF_SHARE_DENY_NONE, OF_READ | OF_SHARE_DENY_WRITE}) {
    int outcomes[3] = {0, 0, 0};
    ASSERT_TRUE(RaceOpens(name, OF_READ | OF_SHARE_DENY_WRITE, second, 500, &outcomes));
    EXPECT_EQ(outcomes[2], 500);
  }
  int outcomes[3] = {0, 0, 0};
  ASSERT_TRUE(
      RaceOpens(name, OF_READWRITE | OF_SHARE_DENY_NONE, OF_WRITE | OF_SHARE_DENY_NONE, 500, &outcomes));
  EXPECT_EQ(outcomes[2], 500);
}

TEST_F(FileShare, AnUnknownSharingModeIsRefused) {
  Make("t.dbf", "data");
  EXPECT_EQ(_lopen(In("t.dbf").c_str(), OF_READ | 0x50), HFILE_ERROR);
  EXPECT_EQ(GetLastDosError(), 12u);
}

}  // namespace
