// The command line: server switches as whole arguments, what a second instance passes on, and the
// login values read once with the password blanked in the argument vector.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "winmgr/startup.h"
#include "winmgr/tests/testhome.h"

namespace {

// Owns mutable copies of the arguments, as the start-up code's vector would be.
struct Args {
  // The program name goes in before any pointer is taken: inserting moves the strings, and a short
  // string may keep its characters inside itself, so earlier pointers could dangle. Copying an
  // Args would leave the copy's argv pointing into the first one's storage.
  explicit Args(std::vector<std::string> args) : storage(std::move(args)) {
    storage.insert(storage.begin(), "velquist");
    for (std::string& s : storage) argv.push_back(s.data());
    // Ends the vector as main's argv ends; argc() does not count it.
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
    // Entry 0 is the program name, so the case without arguments has no entry 1 to show.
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

// The last file wins, and login values, given with a slash or a dash, count neither as a file nor
// as a print request.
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
    EXPECT_STREQ(h.fileName, c.file);
  }
}

TEST(LoginSwitches, AreReadOnceAndThePasswordIsBlankedInTheVector) {
  Args args({"/USER=ann", "/PWD=secret", "/PWD=other", "f.vlq"});
  // Built before the login values are read, while the vector still holds both passwords, so that
  // leaving them out is shown to be BuildCommandLine's own work.
  const std::string line = BuildCommandLine(args.argc(), args.argv.data());
  EXPECT_EQ(line.find("secret"), std::string::npos);
  EXPECT_EQ(line, "/USER=ann /PWD= /PWD= f.vlq");
  ReadLoginSwitches(args.argc(), args.argv.data());
  ASSERT_NE(LoginUserName, nullptr);
  ASSERT_NE(LoginPassword, nullptr);
  EXPECT_STREQ(LoginUserName, "ann");
  // The first of the two passwords is kept, yet both are blanked.
  EXPECT_STREQ(LoginPassword, "secret");
  EXPECT_STREQ(args.argv[2], "/PWD=");
  // The string keeps its 11 bytes, so this search goes on past the terminator that ends the
  // comparison above.
  EXPECT_EQ(std::memchr(args.storage[2].data(), 's', args.storage[2].size()), nullptr);
  EXPECT_STREQ(args.argv[3], "/PWD=");
  FreeLoginValues();
  EXPECT_EQ(LoginPassword, nullptr);
}

}  // namespace
