// The command line: server switches as whole arguments, what a second instance passes on, and the
// login values read once with the password blanked in the argument vector.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "winmgr/frame/startup.h"
#include "winmgr/frame/tests/testhome.h"

namespace {

// Owns mutable copies of the arguments, as the start-up code's vector would be.
struct Args {
  explicit Args(std::vector<std::string> args) : storage(std::move(args)) {
    storage.insert(storage.begin(), "velquist");
    for (std::string& s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(storage.size()); }
  std::vector<std::string> storage;
  std::vector<char*> argv;
};

struct SwitchCase {
  std::vector<std::string> args;
  bool automation;
  bool embedding;
};

TEST(ServerSwitches, AreWholeArgumentsInEitherForm) {
  const SwitchCase cases[] = {
      {{"-Automation"}, true, false},        {{"/automation"}, true, false},
      {{"/Embedding"}, false, true},         {{"-Embedding", "-Automation"}, true, true},
      {{"x-Embedding.vlq"}, false, false},   {{"/Automation.vlq"}, false, false},
      {{"report-Automation"}, false, false}, {{}, false, false},
  };
  for (const SwitchCase& c : cases) {
    Args args(c.args);
    SCOPED_TRACE(args.storage.size() > 1 ? args.storage[1] : "(none)");
    const ServerSwitches s = ReadServerSwitches(args.argc(), args.argv.data());
    EXPECT_EQ(s.automation, c.automation);
    EXPECT_EQ(s.embedding, c.embedding);
  }
}

struct HandOverCase {
  std::vector<std::string> args;
  bool hasFile;
  bool print;
  const char* file;
};

TEST(HandOver, PassesTheLastFileAndNeverTheLogin) {
  const HandOverCase cases[] = {
      {{"a.vlq", "b.vlq"}, true, false, "b.vlq"},      {{"/p"}, false, true, ""},
      {{"/P", "c.vlq"}, true, true, "c.vlq"},          {{"/PWD=secret", "d.vlq"}, true, false, "d.vlq"},
      {{"/USER=ann", "-pwd=x"}, false, false, ""},     {{"x-Embedding.vlq"}, true, false, "x-Embedding.vlq"},
      {{"--headless", "e.vlq"}, true, false, "e.vlq"},
  };
  for (const HandOverCase& c : cases) {
    Args args(c.args);
    SCOPED_TRACE(args.storage[1]);
    const HandOver h = ReadHandOver(args.argc(), args.argv.data());
    EXPECT_EQ(h.hasFile, c.hasFile);
    EXPECT_EQ(h.print, c.print);
    EXPECT_EQ(h.fileName, c.file);
  }
}

struct ArgumentCase {
  std::vector<std::string> args;
  std::vector<std::string> files;
  bool print;
  bool automation;
  bool embedding;
};

// Full file names begin with "/" as DOS switches do: each argument is one or the other, alike for the
// first instance's start-up work, the hand-over and the server switches.
TEST(CommandLine, FullFileNamesAreNotTakenForSwitches) {
  const ArgumentCase cases[] = {
      {{"/home/u/CUSTOMER.DBF"}, {"/home/u/CUSTOMER.DBF"}, false, false, false},
      {{"/tmp/p.dbf"}, {"/tmp/p.dbf"}, false, false, false},
      {{"/P", "report.vlq"}, {"report.vlq"}, true, false, false},
      {{"/print", "/tmp/r.vlq"}, {"/tmp/r.vlq"}, true, false, false},
      {{"/p"}, {}, true, false, false},
      {{"-p", "a.vlq"}, {"a.vlq"}, true, false, false},
      {{"/pwd=x", "a.vlq"}, {"a.vlq"}, false, false, false},
      {{"/PWD=a/b", "/USER=dom/ann"}, {}, false, false, false},
      {{"/tmp/PWD=x.vlq"}, {"/tmp/PWD=x.vlq"}, false, false, false},
      {{"sub/a.vlq", "b.vlq"}, {"sub/a.vlq", "b.vlq"}, false, false, false},
      {{"x-Embedding.vlq"}, {"x-Embedding.vlq"}, false, false, false},
      {{"/Embedding"}, {}, false, false, true},
      {{"-Automation", "/tmp/a.vlq"}, {"/tmp/a.vlq"}, false, true, false},
      {{"/Automation"}, {}, false, true, false},
      // One word after the "/" that names something on disk is a file name too.
      {{"/tmp"}, {"/tmp"}, false, false, false},
      // The system's names are UTF-8; the program's are ANSI.
      {{"/tmp/\xC3\x96lung.vlq"}, {"/tmp/\xD6lung.vlq"}, false, false, false},
  };
  for (const ArgumentCase& c : cases) {
    Args args(c.args);
    SCOPED_TRACE(args.storage[1]);
    SetStartupArguments(args.argc(), args.argv.data());
    bool print = !c.print;
    EXPECT_EQ(GetCommandLineFiles(&print), c.files);
    EXPECT_EQ(print, c.print);
    const HandOver h = ReadHandOver(args.argc(), args.argv.data());
    EXPECT_EQ(h.hasFile, !c.files.empty());
    EXPECT_EQ(h.fileName, c.files.empty() ? "" : c.files.back());
    EXPECT_EQ(h.print, c.print);
    const ServerSwitches s = ReadServerSwitches(args.argc(), args.argv.data());
    EXPECT_EQ(s.automation, c.automation);
    EXPECT_EQ(s.embedding, c.embedding);
  }
  SetStartupArguments(0, nullptr);
}

TEST(LoginSwitches, AreReadOnceAndThePasswordIsBlankedInTheVector) {
  Args args({"/USER=ann", "/PWD=secret", "/PWD=other", "f.vlq"});
  const std::string line = BuildCommandLine(args.argc(), args.argv.data());
  EXPECT_EQ(line.find("secret"), std::string::npos);
  EXPECT_EQ(line, "/USER=ann /PWD= /PWD= f.vlq");
  ReadLoginSwitches(args.argc(), args.argv.data());
  ASSERT_NE(LoginUserName, nullptr);
  ASSERT_NE(LoginPassword, nullptr);
  EXPECT_STREQ(LoginUserName, "ann");
  EXPECT_STREQ(LoginPassword, "secret");
  EXPECT_STREQ(args.argv[2], "/PWD=");
  EXPECT_EQ(std::memchr(args.storage[2].data(), 's', args.storage[2].size()), nullptr);
  EXPECT_STREQ(args.argv[3], "/PWD=");
  FreeLoginValues();
  EXPECT_EQ(LoginPassword, nullptr);
}

TEST(LoginSwitches, APasswordWithASlashIsBlankedAndAFileNameIsLeftAlone) {
  Args args({"/pwd=a/b", "/tmp/PWD=x.vlq"});
  ReadLoginSwitches(args.argc(), args.argv.data());
  ASSERT_NE(LoginPassword, nullptr);
  EXPECT_STREQ(LoginPassword, "a/b");
  EXPECT_STREQ(args.argv[1], "/pwd=");
  EXPECT_STREQ(args.argv[2], "/tmp/PWD=x.vlq");
  FreeLoginValues();
}

}  // namespace
