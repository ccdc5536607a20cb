/*
 * Lists processes from /proc, kills one by id, and starts programs that live on apart from this
 * process. start_detached prepares everything, then forks a child that runs become_daemon; this
 * forks again, and the grandchild executes the program. A pipe that closes on exec tells
 * start_detached whether that worked.
 */
#include "platform/backend/processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>

extern char** environ;

namespace tesselyn::platform {
namespace {

namespace fs = std::filesystem;

std::optional<ProcessId> pid_of(const char* name) {
  char* end = nullptr;
  const long value = std::strtol(name, &end, 10);
  // The whole name must be a positive number: "1234" passes, while "self", "12a" and "0" do not.
  if (!*name || *end || value <= 0) return std::nullopt;
  return static_cast<ProcessId>(value);
}

// A zero byte ends each argument, so the last one adds no empty entry, while two in a row keep an
// empty argument. Empty input gives no arguments.
std::vector<std::string> split_arguments(const std::string& raw) {
  std::vector<std::string> arguments;
  std::size_t begin = 0;
  while (begin < raw.size()) {
    std::size_t end = raw.find('\0', begin);
    if (end == std::string::npos) end = raw.size();
    arguments.push_back(raw.substr(begin, end - begin));
    begin = end + 1;
  }
  return arguments;
}

// A descriptor at 3 or above, so that it cannot collide with the standard streams we set up.
int above_standard_streams(int fd) {
  if (fd < 0 || fd > 2) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  close(fd);
  return moved;
}

// Between fork and exec only async-signal-safe calls: the other threads' locks are gone here.
[[noreturn]] void become_daemon(const char* program, char* const argv[], char* const envp[], int null_fd, int report_fd) {
  // The new session has no controlling terminal. The second fork leaves the grandchild without the
  // session leader's ability to gain one, and lets the child exit at once, so the waitpid in
  // start_detached is short.
  setsid();
  const pid_t grandchild = fork();
  if (grandchild != 0) {
    if (grandchild < 0) {
      const int error = errno;
      (void)!write(report_fd, &error, sizeof error);
    }
    _exit(grandchild < 0 ? 1 : 0);
  }
  // Copies made by dup2 do not close on exec, so the program keeps these three streams.
  dup2(null_fd, 0);
  dup2(null_fd, 1);
  dup2(null_fd, 2);
  // Everything above the standard streams is closed except the report pipe: with report_fd 7, that
  // is 3 to 6 and then 8 upwards.
  if (report_fd > 3) close_range(3, static_cast<unsigned>(report_fd) - 1, 0);
  close_range(static_cast<unsigned>(report_fd) + 1, ~0U, 0);
  struct sigaction defaults {};
  defaults.sa_handler = SIG_DFL;
  // Ignored signals and the signal mask survive exec, so both are reset for the new program. The
  // calls for SIGKILL and SIGSTOP fail, which does not matter.
  for (int signal = 1; signal < NSIG; ++signal) sigaction(signal, &defaults, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execve(program, argv, envp);
  const int error = errno;
  (void)!write(report_fd, &error, sizeof error);  // the report pipe closes on a successful exec
  _exit(127);
}

}  // namespace

std::vector<ProcessEntry> list_processes() {
  std::vector<ProcessEntry> processes;
  DIR* proc = opendir("/proc");
  if (!proc) return processes;
  while (const dirent* entry = readdir(proc)) {
    const auto pid = pid_of(entry->d_name);
    if (!pid) continue;
    const fs::path folder = fs::path("/proc") / entry->d_name;
    std::ifstream cmdline(folder / "cmdline", std::ios::binary);
    // A process may end while the folder is being read; it is then left out.
    if (!cmdline) continue;
    const std::string raw((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
    ProcessEntry process{*pid, split_arguments(raw), std::nullopt};
    std::error_code ec;
    const fs::path executable = fs::read_symlink(folder / "exe", ec);
    // The link of another user's process may be unreadable; the entry then stays, without an
    // executable.
    if (!ec) process.executable = executable;
    processes.push_back(std::move(process));
  }
  closedir(proc);
  return processes;
}

void end_process(ProcessId pid) {
  // kill takes 0 and negative numbers as process groups, so only ids that stay positive after the
  // cast are let through.
  if (pid > 0 && pid <= static_cast<ProcessId>(INT32_MAX)) kill(static_cast<pid_t>(pid), SIGKILL);
}

bool start_detached(const fs::path& program, const std::vector<std::string>& arguments) {
  std::string program_text = program.string();
  std::vector<std::string> texts = arguments;
  // The pointers lead into the local copies, which must stay unchanged until the fork. The list is
  // built now because the child may not allocate memory.
  std::vector<char*> argv{program_text.data()};
  for (auto& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);

  const int null_fd = above_standard_streams(open("/dev/null", O_RDWR | O_CLOEXEC));
  if (null_fd < 0) return false;
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    close(null_fd);
    return false;
  }
  report[0] = above_standard_streams(report[0]);
  report[1] = above_standard_streams(report[1]);

  const pid_t child = report[0] < 0 || report[1] < 0 ? -1 : fork();
  if (child == 0) become_daemon(program_text.c_str(), argv.data(), environ, null_fd, report[1]);
  // This copy of the write end must go before the read below, or the pipe would never end.
  if (report[1] >= 0) close(report[1]);
  close(null_fd);
  bool started = false;
  if (child > 0) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The pipe ends empty when exec succeeded; otherwise it carries the error.
    int error = 0;
    ssize_t n;
    while ((n = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    // A failed exec sends its errno, so n is above 0; a failed second fork also shows as exit
    // status 1.
    started = n == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  if (report[0] >= 0) close(report[0]);
  return started;
}

}  // namespace tesselyn::platform
