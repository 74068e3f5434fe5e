// Another program holding a file: a child process that opens it and keeps it open until the test
// ends it, so that share modes meet a holder outside the program.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace holdtest {

// The child runs hold and keeps what it opened. Its id, or 0 after a failure (hold answered false).
inline pid_t HoldElsewhere(const std::function<bool()>& hold) {
  int ready[2];
  if (pipe(ready) != 0) return 0;
  const pid_t child = fork();
  if (child == 0) {
    const char c = hold() ? 'y' : 'n';
    (void)!write(ready[1], &c, 1);
    pause();
    _exit(0);
  }
  char c = 0;
  const bool held = read(ready[0], &c, 1) == 1 && c == 'y';
  close(ready[0]);
  close(ready[1]);
  if (held) return child;
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  return 0;
}

inline void EndHolding(pid_t child) {
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
}

}  // namespace holdtest
