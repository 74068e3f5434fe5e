// The automation socket of a real program started headless with "-Automation": an outside client
// in Python reads Application and Class, malformed requests close only their own connection, a
// process of another user is refused, and the program ends by itself when its last client goes.
// velquist-automate, with no program running, starts one and prints what it answers.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ole.h"
#include "testing/outsidetools.h"
#include "winmgr/frame/tests/testhome.h"
#include "winmgr/ole/tests/runtimefolder.h"

namespace {

// Each test's own runtime folder, so that no other program of the user is met.
class AutomationProgramTest : public RuntimeFolderTest {
 protected:
  void SetUp() override {
    RuntimeFolderTest::SetUp();
    socket_ = RuntimeSocketPath(kAutomationSocketSuffix);
    ASSERT_FALSE(socket_.empty());
  }
  void TearDown() override {
    if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    RuntimeFolderTest::TearDown();
  }

  void StartProgram() {
    pid_ = fork();
    if (pid_ == 0) {
      std::freopen("/dev/null", "w", stdout);
      char program[] = VELQUIST_EXE;
      char automation[] = "-Automation";
      char headless[] = "--headless";
      char* argv[] = {program, automation, headless, nullptr};
      execv(VELQUIST_EXE, argv);
      _exit(127);
    }
    for (int i = 0; i < 600 && !std::filesystem::exists(socket_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(std::filesystem::exists(socket_)) << "the program never listened";
  }

  // Whether the program ended within a bounded time (20 s: far beyond its own end).
  bool Ended() {
    for (int i = 0; i < 400; ++i) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  static int Run(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string socket_;
  pid_t pid_ = -1;
};

const std::string kClient = std::string(VELQ_OLE_TESTS) + "/automation_client.py";

TEST_F(AutomationProgramTest, AnOutsideClientIsAnsweredAndTheProgramEndsWhenItGoes) {
  VELQ_REQUIRE_TOOL(Run("/usr/bin/python3 -c pass") == 0, "/usr/bin/python3");
  StartProgram();
  EXPECT_EQ(Run("/usr/bin/python3 " + kClient + " " + socket_ + " check"), 0);
  EXPECT_TRUE(Ended()) << "a program started for automation closes itself when its last client goes";
}

TEST_F(AutomationProgramTest, AProcessOfAnotherUserIsRefused) {
  VELQ_REQUIRE_TOOL(Run("/usr/bin/python3 -c pass") == 0, "/usr/bin/python3");
  if (getuid() != 0) GTEST_SKIP() << "only root can run a client as another user (setpriv --reuid=65534)";
  VELQ_REQUIRE_TOOL(Run("setpriv --version > /dev/null") == 0, "setpriv");
  StartProgram();
  // The folder and the socket file keep other users out already; opened up here, the program's own
  // check of its peer must refuse the connection all the same.
  chmod(runtime_.c_str(), 0711);
  chmod(socket_.c_str(), 0666);
  EXPECT_EQ(Run("setpriv --reuid=65534 --regid=65534 --clear-groups /usr/bin/python3 " + kClient + " " +
                socket_ + " refused"),
            0);
  chmod(runtime_.c_str(), 0700);
  // The program is unharmed: it still serves its own user, and ends when that client goes.
  EXPECT_EQ(Run("/usr/bin/python3 " + kClient + " " + socket_ + " check"), 0);
  EXPECT_TRUE(Ended());
}

TEST_F(AutomationProgramTest, VelquistAutomateStartsTheProgramAndPrintsWhatItAnswers) {
  const std::string output = velqtest::ShellOutput(std::string(VELQUIST_AUTOMATE) + " --program " +
                                                   VELQUIST_EXE + " --headless --wait-exit Application");
  EXPECT_EQ(output, "Velquist\n");
  const std::string again = velqtest::ShellOutput(std::string(VELQUIST_AUTOMATE) + " --program " +
                                                  VELQUIST_EXE + " --headless --wait-exit Files.Count");
  EXPECT_EQ(again, "0\n");
  EXPECT_FALSE(std::filesystem::exists(socket_)) << "the program it started ended and took its socket along";
}

}  // namespace
