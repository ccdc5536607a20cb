// Waits on events rather than on time, for tests on Linux: a folder's entries changing and a
// process ending. Each blocks until its event comes; a test whose event never comes is ended by
// its own time-out, however long a loaded machine takes to bring it.
#pragma once

#include <poll.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace tesselyn::testing {

// A process to wait on by its number, a child of ours or not: its descriptor becomes readable
// when it ends.
class ProcessHandle {
 public:
  explicit ProcessHandle(pid_t pid) : fd_(static_cast<int>(syscall(SYS_pidfd_open, pid, 0))) {}
  ~ProcessHandle() {
    if (fd_ >= 0) close(fd_);
  }
  ProcessHandle(const ProcessHandle&) = delete;
  ProcessHandle& operator=(const ProcessHandle&) = delete;

  // False when the process could not be opened (it had already ended and been reaped).
  bool valid() const { return fd_ >= 0; }
  int descriptor() const { return fd_; }

  // Returns once the process has ended.
  void wait_for_end() const {
    pollfd ended{fd_, POLLIN, 0};
    while (fd_ >= 0 && poll(&ended, 1, -1) < 0 && errno == EINTR) {
    }
  }

 private:
  int fd_;
};

// Changes to the entries of one folder (made, removed, renamed in or out, written and closed),
// watched from construction on.
class FolderWatch {
 public:
  explicit FolderWatch(const std::filesystem::path& folder) : fd_(inotify_init1(IN_CLOEXEC)) {
    if (fd_ >= 0 &&
        inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM | IN_CLOSE_WRITE) < 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~FolderWatch() {
    if (fd_ >= 0) close(fd_);
  }
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // Returns whether `done()` holds, looking again after each change to the folder. When `process`
  // is given and ends first, looks a last time and returns that.
  template <class Done>
  bool wait_until(Done done, const ProcessHandle* process = nullptr) const {
    if (fd_ < 0) return done();
    char events[4096];
    while (!done()) {
      pollfd watched[2] = {{fd_, POLLIN, 0}, {process ? process->descriptor() : -1, POLLIN, 0}};
      if (poll(watched, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return done();
      }
      if (watched[1].revents != 0) return done();
      if (read(fd_, events, sizeof events) < 0 && errno != EINTR) return done();
    }
    return true;
  }

 private:
  int fd_;
};

}  // namespace tesselyn::testing
