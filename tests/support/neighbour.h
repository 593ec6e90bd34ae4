// A neighbour who gets in a run's way: a reader holding a lock, and the
// fault library's fast clock that brings a lock wait's bound near.
#ifndef VINDREL_TESTS_NEIGHBOUR_H_
#define VINDREL_TESTS_NEIGHBOUR_H_

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "run_tool.h"

namespace neighbour {

using namespace run_tool;

// A process that holds the exclusive flock of a file or folder it opened
// for reading only, as NOBODY when the tests run as root (anyone who may
// read it can), until the object ends.
class ReaderHoldingALock {
 public:
  explicit ReaderHoldingALock(const fs::path& path) {
    int ready[2], hold[2];
    // Kept from the tool's runs, whose holding the write end would keep
    // the holder waiting.
    if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(hold, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(hold[1]);
      if (as_root() && (setgroups(0, nullptr) != 0 || setgid(NOBODY) != 0 || setuid(NOBODY) != 0))
        _exit(1);
      int fd = open(path.c_str(), O_RDONLY);
      if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(1);
      char byte = 'x';
      if (write(ready[1], &byte, 1) != 1) _exit(1);
      static_cast<void>(read(hold[0], &byte, 1));  // until the pipe closes
      _exit(0);
    }
    close(ready[1]);
    close(hold[0]);
    hold_ = hold[1];
    char byte = 0;
    held_ = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
  }
  ~ReaderHoldingALock() { release(); }
  bool held() const { return held_; }
  void release() {
    if (hold_ >= 0) close(hold_);
    hold_ = -1;
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int hold_ = -1;
  bool held_ = false;
};

// Waits for `child` at most `seconds`, then kills it: a run that would
// wait for ever fails the test instead of hanging it.
inline Result finish_within(Child& child, int seconds) {
  auto ended = [&] {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(child.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == child.pid;
  };
  for (int polls = 0; polls < seconds * 100 && !ended(); ++polls) usleep(10000);
  if (!ended()) {
    ADD_FAILURE() << "still running after " << seconds << " s: killed";
    kill(child.pid, SIGKILL);
  }
  return finish(child);
}

// `how` with the fault library preloaded for its clock, which runs 100
// times as fast: a lock wait's bound of 60 s comes in 0.6 s.
inline Launch with_fast_clock(Launch how) {
  std::string asan = std::getenv("ASAN_OPTIONS") != nullptr ? std::getenv("ASAN_OPTIONS") : "";
  how.env = {"LD_PRELOAD=" FAULT_INJECT_PATH, "VINDREL_CLOCK_SCALE=100",
             "ASAN_OPTIONS=" + asan + (asan.empty() ? "" : ":") + "verify_asan_link_order=0"};
  return how;
}

}  // namespace neighbour

#endif  // VINDREL_TESTS_NEIGHBOUR_H_
