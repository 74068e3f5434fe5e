// Bad scripts give one clear file:line message and a failed run; no input crashes the compiler.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "compile.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a fresh temporary directory, removed afterwards with all it holds. Most tests
// write scripts there and compile them in this process; one runs the built executable instead.
class RcErrors : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so the pattern has to be a writable string, and dir_ is
    // taken from it after the call.
    std::string pattern = (fs::temp_directory_path() / "velqrc-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& name, const std::string& text) {
    const fs::path p = dir_ / name;
    // Binary mode keeps the bytes as given. The stream is a temporary that closes at the end of
    // this statement, so the text is on disk before the path is handed to Compile.
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }

  // The error message of compiling the scripts, "" on success.
  std::string Compile(const std::vector<std::string>& scripts) {
    rc::Options options;
    options.scripts = scripts;
    options.includeDirs.push_back(dir_.string());
    rc::Compiled compiled;
    std::string error;
    const bool ok = rc::Compile(options, compiled, error);
    // Ties the two results together: a failure must leave a message and a success must leave none.
    // That lets the tests judge a run by the returned string alone.
    EXPECT_EQ(ok, error.empty());
    return error;
  }

  fs::path dir_;
};

// The line counts from 1 in the script text, and the message is a fragment to be found somewhere
// in the error, not the full wording.
struct BadScript {
  const char* text;
  int line;
  const char* message;
};

// The expected line is where the compiler notices the fault. A block with no END is reported at
// the last line with its opening line in the message, an empty menu at its END, but an unclosed
// #ifdef at the #ifdef itself.
const BadScript kBadScripts[] = {
    {"STRINGTABLE\nBEGIN\n  1 \"abc\nEND\n", 3, "unterminated string"},
    {"1 DIALOG 0, 0, 10, 10\nBEGIN\n  LTEXT \"a\", 1, 0, 0, 1, 1\n  FOOBAR \"x\", 2, 0, 0, 1, 1\nEND\n", 4,
     "unknown control 'FOOBAR'"},
    {"STRINGTABLE BEGIN\n 5 \"a\"\n 5 \"b\"\nEND\n", 3, "duplicate string id 5 (first defined at "},
    {"X RCDATA BEGIN 1 END\nx RCDATA BEGIN 2 END\n", 2, "duplicate resource \"X\" of type 10"},
    {"1 DIALOG 0, 0, 10, 10\nBEGIN\n  CONTROL \"a\", 1, FOO, 0, 0, 0, 1, 1\nEND\n", 3,
     "unknown control class"},
    {"1 DIALOG 0, 0, 10, 10\nFANCY 3\nBEGIN\nEND\n", 2, "unknown dialog option 'FANCY'"},
    {"STRINGTABLE BEGIN\n 1 \"a\"\n", 2, "missing END for the block begun at line 1"},
    {"STRINGTABLE BEGIN\n IDS_NOWHERE \"a\"\nEND\n", 2, "unknown identifier 'IDS_NOWHERE'"},
    {"STRINGTABLE BEGIN\n 1 2\nEND\n", 2, "expected the text of string 1"},
    {"STRINGTABLE BEGIN\n 70000 \"a\"\nEND\n", 2, "does not fit in 16 bits"},
    {"\n#include \"missing.h\"\n", 2, "cannot open include file 'missing.h'"},
    {"#frobnicate\n", 1, "unknown directive '#frobnicate'"},
    {"#ifdef A\n", 1, "#if without #endif"},
    {"#endif\n", 1, "#endif without #if"},
    {"#if 1\n#else\n#else\n#endif\n", 3, "#else after #else"},
    {"#error stop here\n", 1, "#error stop here"},
    {"#if 1 / 0\n#endif\n", 1, "division by zero"},
    {"#define F(x) x\n1 RCDATA BEGIN F(1) END\n", 2, "takes arguments"},
    {"#define A B\n#define B A\n1 RCDATA BEGIN A END\n", 3, "expands without end"},
    {"1 BITMAP \"nothere.bmp\"\n", 1, "cannot open"},
    {"1 RCDATA BEGIN 70000 END\n", 1, "a data word must fit in 16 bits"},
    {"1 RCDATA BEGIN 1 2 END\n", 1, "expected ',' between data items"},
    {"1 RCDATA BEGIN L\"wide\" END\n", 1, "wide strings"},
    {"1 RCDATA BEGIN 99999999999 END\n", 1, "number too large"},
    {"1 RCDATA BEGIN 12ab END\n", 1, "bad number"},
    {"1 RCDATA BEGIN @ END\n", 1, "unexpected character '@'"},
    {"1 RCDATA BEGIN (1 END\n", 1, "expected ')'"},
    {"1 MENU\nBEGIN\nEND\n", 3, "needs at least one item"},
    {"1 MENU\nBEGIN\n POPUP \"a\"\n BEGIN\n END\nEND\n", 5, "needs at least one item"},
    {"1 MENU\nBEGIN\n MENUITEM \"a\", 1, SHINY\nEND\n", 3, "unknown menu item option"},
    {"1 MENU\nBEGIN\n ITEM \"a\", 1\nEND\n", 3, "expected MENUITEM or POPUP"},
    {"1 ACCELERATORS\nBEGIN\n \"abc\", 1\nEND\n", 3, "one character"},
    {"1 ACCELERATORS\nBEGIN\n \"^1\", 1\nEND\n", 3, "followed by a letter"},
    {"1 ACCELERATORS\nBEGIN\n \"a\", 1, ASCII, VIRTKEY\nEND\n", 3, "both ASCII and VIRTKEY"},
    {"1 ACCELERATORS\nBEGIN\nEND\n", 2, "at least one entry"},
    {"1 VERSIONINFO\n", 1, "not supported"},
    {"1\n", 1, "expected a resource type"},
    {"\"\" RCDATA BEGIN END\n", 1, "cannot be empty"},
};

TEST_F(RcErrors, BadScriptsNameFileAndLine) {
  for (const BadScript& c : kBadScripts) {
    SCOPED_TRACE(c.text);
    const std::string path = Write("bad.rc", c.text);
    const std::string error = Compile({path});
    // rfind with position 0 can match only at the start, so this is a starts-with test. For the
    // first script the error has to begin with the path followed by ":3: error: ".
    EXPECT_EQ(error.rfind(path + ":" + std::to_string(c.line) + ": error: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST_F(RcErrors, DeepNestingIsRefusedNotOverflowed) {
  // The depth is far beyond what a recursive parser's stack could be trusted to hold, so the
  // parser must count its levels and stop with a message. Parentheses, unary operators, popups and
  // includes are tried in turn, since each nests in its own way.
  const std::string parens =
      "1 RCDATA BEGIN " + std::string(100000, '(') + "1" + std::string(100000, ')') + " END\n";
  EXPECT_NE(Compile({Write("p.rc", parens)}).find("nested too deeply"), std::string::npos);
  const std::string minus = "1 RCDATA BEGIN " + std::string(100000, '~') + "1 END\n";
  EXPECT_NE(Compile({Write("m.rc", minus)}).find("nested too deeply"), std::string::npos);
  // The popups are never closed, so the depth limit has to be hit before the end of the text is,
  // or the message would be about a missing END.
  std::string menu = "1 MENU BEGIN\n";
  for (int i = 0; i < 10000; ++i) menu += "POPUP \"p\" BEGIN\n";
  EXPECT_NE(Compile({Write("n.rc", menu)}).find("nested too deeply"), std::string::npos);
  EXPECT_NE(Compile({Write("self.rc", "#include \"self.rc\"\n")}).find("nested too deeply"),
            std::string::npos);
}

TEST_F(RcErrors, ErrorInAnIncludedHeaderNamesTheHeader) {
  Write("ids.h", "#define GOOD 1\n\n#if\n#endif\n");
  const std::string error = Compile({Write("ok.rc", "#include \"ids.h\"\n")});
  EXPECT_EQ(error.rfind((dir_ / "ids.h").string() + ":3: error: #if needs an expression", 0), 0u) << error;
}

// The second script starts with an empty line, so the two places differ in line as well as in file
// and cannot be mixed up unnoticed.
TEST_F(RcErrors, DuplicateAcrossScriptsOfOneRun) {
  const std::string a = Write("a.rc", "STRINGTABLE BEGIN 1 \"a\" END\n");
  const std::string b = Write("b.rc", "\nSTRINGTABLE BEGIN 1 \"b\" END\n");
  const std::string error = Compile({a, b});
  EXPECT_EQ(error.rfind(b + ":2: error: duplicate string id 1 (first defined at " + a + ":1)", 0), 0u)
      << error;
}

TEST_F(RcErrors, ExecutableExitsNonZeroWithTheMessage) {
  const std::string script = Write("bad.rc", "STRINGTABLE BEGIN\n 1 \"open\nEND\n");
  const std::string out = (dir_ / "out.cpp").string();
  // The shell sends stderr into the pipe too, so the message is caught whichever stream it is
  // written to.
  const std::string command = std::string(VELQRC_PATH) + " -o " + out + " " + script + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buf[256];
  while (std::fgets(buf, sizeof buf, pipe)) output += buf;
  // pclose answers a wait status, not an exit code, so WIFEXITED has to hold before WEXITSTATUS
  // means anything.
  const int status = pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  // The whole output is compared, so a second message or any extra line fails the test.
  EXPECT_EQ(output, script + ":2: error: unterminated string\n");
  EXPECT_FALSE(fs::exists(out));
}

// Every prefix of a script using all statement kinds either compiles or fails with a placed message.
TEST_F(RcErrors, TruncatedScriptsNeverCrash) {
  const fs::path data = fs::path(VELQ_TEST_DATA_DIR);
  // The header and the bitmap must lie in the test's directory, the one Compile searches for
  // includes.
  for (const char* f : {"all_ids.h", "tiny.bmp"}) fs::copy_file(data / f, dir_ / f);
  std::ifstream in(data / "all.rc", std::ios::binary);
  const std::string full((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that did not open would read as empty, and the loop below would then pass after trying
  // a single empty script.
  ASSERT_GT(full.size(), 1000u);
  // The length grows by 5, so cuts fall inside words, strings and numbers as well as between them.
  // The full length is reached here only when it is a multiple of 5, hence the separate whole
  // compile at the end.
  for (std::size_t n = 0; n <= full.size(); n += 5) {
    const std::string path = Write("cut.rc", full.substr(0, n));
    const std::string error = Compile({path});
    if (!error.empty()) {
      // A placed message begins with the script's path, and so with this directory; one without a
      // place would begin with "error: ".
      EXPECT_EQ(error.rfind(dir_.string(), 0), 0u) << n << ": " << error;
    }
  }
  EXPECT_EQ(Compile({Write("whole.rc", full)}), "");
}

}  // namespace
