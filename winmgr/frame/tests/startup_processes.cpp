// Two real program processes: the second hands its file to the first, which receives it as message
// 1026; the password given to a process is gone from its command line; headless runs print the PNG
// of their first screen.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "testing/outsidetools.h"
#include "winmgr/frame/tests/testhome.h"

namespace {

// Starts the program with the trace going to the given file and its output to another, in the given
// folder (empty: this one).
pid_t Start(const std::vector<std::string>& args, const std::string& trace, const std::string& output,
            const std::string& folder = "") {
  const pid_t pid = fork();
  if (pid == 0) {
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
    setenv("VELQUIST_TRACE_FILE", trace.c_str(), 1);
    std::freopen(output.c_str(), "w", stdout);
    std::vector<char*> argv;
    std::vector<std::string> storage = args;
    storage.insert(storage.begin(), VELQUIST_EXE);
    storage.insert(storage.begin() + 1, "--headless");
    argv.reserve(storage.size() + 1);
    for (std::string& s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);
    execv(VELQUIST_EXE, argv.data());
    _exit(127);
  }
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A first instance that a failed assertion left running is ended with the test, so that nothing
// keeps the test's output open.
class FirstInstance {
 public:
  explicit FirstInstance(pid_t pid) : pid_(pid) {}
  ~FirstInstance() {
    if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  FirstInstance(const FirstInstance&) = delete;
  FirstInstance& operator=(const FirstInstance&) = delete;
  // Asks it to close as Ctrl+C would: its exit code.
  int Close() {
    kill(pid_, SIGTERM);
    const int code = Wait(pid_);
    pid_ = -1;
    return code;
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_;
};

// Waits (up to a generous bound, so a broken program fails rather than hangs) until the file holds
// the text.
bool WaitFor(const std::string& path, const std::string& text) {
  for (int i = 0; i < 600; ++i) {
    if (ReadText(path).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

class ProcessTest : public ::testing::Test {
 protected:
  std::string Path(const char* name) { return WinmgrTestHome::Dir() + "/" + name; }
};

TEST_F(ProcessTest, TheSecondInstanceHandsItsLastFileToTheFirst) {
  const std::string trace = Path("first.txt");
  FirstInstance first(Start({"/PWD=hunter2"}, trace, Path("first.out")));
  ASSERT_TRUE(WaitFor(trace, "RunMessageLoop"));
  // The password given on its command line is no longer readable from the process list.
  const std::string cmdline = ReadText("/proc/" + std::to_string(first.pid()) + "/cmdline");
  EXPECT_NE(cmdline.find("/PWD="), std::string::npos);
  EXPECT_EQ(cmdline.find("hunter2"), std::string::npos);

  // "/p" alone passes nothing; then two files, of which the last counts; then a print.
  EXPECT_EQ(Wait(Start({"/p"}, Path("second1.txt"), Path("second1.out"))), 0);
  EXPECT_EQ(
      Wait(Start({"/PWD=secret", "a.vlq", "x-Embedding.vlq"}, Path("second2.txt"), Path("second2.out"))), 0);
  EXPECT_EQ(Wait(Start({"/P", "report.vlq"}, Path("second3.txt"), Path("second3.out"))), 0);
  // The names arrive whole, in the folder the second instances were started in.
  const std::string here = std::filesystem::current_path().string() + "/";
  ASSERT_TRUE(WaitFor(trace, "1027 1 " + here + "report.vlq"));
  EXPECT_EQ(first.Close(), 0);

  const std::string received = ReadText(trace);
  EXPECT_NE(received.find("\n1026 1 " + here + "x-Embedding.vlq\n1027 1 " + here + "report.vlq\n"),
            std::string::npos)
      << received;
  EXPECT_EQ(received.find("a.vlq"), std::string::npos);
  EXPECT_EQ(received.find("secret"), std::string::npos);
  EXPECT_EQ(received.find("hunter2"), std::string::npos);
  EXPECT_NE(received.find("HeapReport"), std::string::npos);  // the first instance shut down in order
  // The second instances ended at the hand-over.
  EXPECT_EQ(ReadText(Path("second2.txt")),
            "SetMessageQueue 96\nMemRegisterTask\nServerSwitches\nFindPreviousInstance\n");
}

TEST_F(ProcessTest, ASecondStartInAnotherFolderHandsOverTheFullName) {
  const std::string trace = Path("first-folder.txt");
  FirstInstance first(Start({}, trace, Path("first-folder.out")));
  ASSERT_TRUE(WaitFor(trace, "RunMessageLoop"));
  const std::filesystem::path folder = std::filesystem::canonical(WinmgrTestHome::Dir()) / "elsewhere";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "orders.vlq") << "x";
  EXPECT_EQ(
      Wait(Start({"orders.vlq"}, Path("second-folder.txt"), Path("second-folder.out"), folder.string())), 0);
  const std::string expected = "\n1026 1 " + (folder / "orders.vlq").string() + "\n";
  EXPECT_TRUE(WaitFor(trace, expected)) << ReadText(trace);
  EXPECT_EQ(first.Close(), 0);
}

TEST_F(ProcessTest, AHeadlessRunPrintsThePathOfItsFirstScreen) {
  const std::string trace = Path("headless.txt");
  const std::string output = Path("headless.out");
  FirstInstance program(Start({"start.vlq"}, trace, output));
  ASSERT_TRUE(WaitFor(output, ".png\n"));
  // The picture is taken once the splash has closed and the start-up work has taken the file named
  // on the command line, not of the splash over the frame.
  EXPECT_NE(ReadText(trace).find("\n1026 0 start.vlq\n"), std::string::npos) << ReadText(trace);
  EXPECT_EQ(program.Close(), 0);
  const std::string text = ReadText(output);
  const std::string prefix = "Screen written to ";
  ASSERT_EQ(text.rfind(prefix, 0), 0u) << text;
  const std::string png = text.substr(prefix.size(), text.find('\n') - prefix.size());
  const std::string bytes = ReadText(png);
  ASSERT_GT(bytes.size(), 8u);
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  std::filesystem::remove(png);
}

// "/P" prints the document's first view to the printer of "device=" and ends the program: a port
// that is a path, relative to the document, names the PDF file.
TEST_F(ProcessTest, APrintFromTheCommandLineWritesThePdfTheDeviceNamesAndEnds) {
  const std::filesystem::path folder = std::filesystem::canonical(WinmgrTestHome::Dir()) / "printed";
  std::filesystem::create_directories(folder / "out");
  for (const char* name : {"SAMPLE.VLQ", "CONTACTS.dbf", "CONTACTS.dbt", "CALLS.dbf", "CALLS.dbt"})
    std::filesystem::copy_file(std::filesystem::path(VELQ_SAMPLES_DIR) / name, folder / name,
                               std::filesystem::copy_options::overwrite_existing);
  const std::string winIni = WinmgrTestHome::Dir() + "/WIN.INI";
  const std::string kept = ReadText(winIni);
  std::ofstream(winIni) << "[windows]\ndevice=Velquist PDF,PDF,out/print.pdf\n";
  FirstInstance program(
      Start({"/P", (folder / "SAMPLE.VLQ").string()}, Path("print.txt"), Path("print.out")));
  int code = -1;
  for (int i = 0; i < 600 && code < 0; ++i) {
    int status = 0;
    if (waitpid(program.pid(), &status, WNOHANG) == program.pid())
      code = WIFEXITED(status) ? WEXITSTATUS(status) : 99;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::ofstream(winIni) << kept;
  EXPECT_EQ(code, 0) << "the program ends by itself";
  // The sample's form prints into the file the port names, with its first contact's values.
  const std::string pdf = (folder / "out" / "print.pdf").string();
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_EQ(ReadText(pdf).substr(0, 5), "%PDF-");
  VELQ_REQUIRE_TOOL(access("/usr/bin/qpdf", X_OK) == 0 && access("/usr/bin/pdftotext", X_OK) == 0,
                    "qpdf and poppler-utils");
  EXPECT_EQ(std::system(("/usr/bin/qpdf --check '" + pdf + "' >/dev/null").c_str()), 0);
  const std::string text = velqtest::ShellOutput("/usr/bin/pdftotext -layout '" + pdf + "' -");
  // The form prints every contact, one page each, in the table's order as python3-dbfread reads it.
  std::istringstream names(velqtest::ShellOutput(
      "/usr/bin/python3 -c \"import dbfread,sys\nfor r in dbfread.DBF(sys.argv[1]): print(r['NAME'])\" '" +
      (folder / "CONTACTS.dbf").string() + "'"));
  size_t count = 0;
  size_t at = 0;
  for (std::string name; std::getline(names, name); ++count) {
    const size_t found = text.find(name, at);
    ASSERT_NE(found, std::string::npos) << name << " after the contacts before it:\n" << text;
    at = found + name.size();
  }
  EXPECT_GT(count, 1u) << "python3-dbfread reads the contacts";
  // The labels above the fields, at the top of the form's body, lie inside what the printer prints:
  // each page has them.
  size_t labels = 0;
  for (size_t found = text.find("CONTACTNO"); found != std::string::npos;
       found = text.find("CONTACTNO", found + 1))
    ++labels;
  EXPECT_EQ(labels, count) << text;
  const std::string info = velqtest::ShellOutput("/usr/bin/pdfinfo '" + pdf + "'");
  const size_t pages = info.find("Pages:");
  ASSERT_NE(pages, std::string::npos) << info;
  EXPECT_EQ(std::strtoul(info.c_str() + pages + 6, nullptr, 10), count) << info;
}

}  // namespace
