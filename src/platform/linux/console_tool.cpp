#include "platform/linux/console_tool.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "base/utf8_text.h"

extern char** environ;

namespace tesselyn {
namespace {

constexpr auto poll_period = std::chrono::milliseconds(30);
// The tools we ask write a few hundred bytes; past this the answer is not one of theirs, and a
// writer that never stops (a grandchild holding the pipe) must not keep us reading.
constexpr std::size_t output_limit = 1 << 20;

struct Pipe {
  int read_end = -1;
  int write_end = -1;
  ~Pipe() {
    if (read_end >= 0) close(read_end);
    if (write_end >= 0) close(write_end);
  }
};

struct Output {
  std::string bytes;
  bool failed = false;
};

// Starts the tool with standard input and error on the null device and standard output on
// `stdout_fd` (the null device when -1). The child keeps no other descriptor of ours and
// starts with default signal handling, whatever this process blocks or ignores.
std::optional<pid_t> spawn_tool(const std::string& path, const std::vector<std::string>& arguments,
                                int stdout_fd) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (posix_spawn_file_actions_init(&actions) != 0) return std::nullopt;
  if (posix_spawnattr_init(&attributes) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return std::nullopt;
  }
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (stdout_fd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, stdout_fd, 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);

  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  pid_t pid = -1;
  const int error = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) return std::nullopt;
  return pid;
}

// Reads what the pipe holds right now, without waiting.
void drain(int fd, Output& output) {
  char buffer[4096];
  while (!output.failed) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      output.bytes.append(buffer, static_cast<std::size_t>(n));
      if (output.bytes.size() > output_limit) output.failed = true;
    } else if (n == 0 || errno == EAGAIN || errno == EWOULDBLOCK) {
      return;
    } else if (errno != EINTR) {
      output.failed = true;
    }
  }
}

// Waits for the tool as the runner's contract says; the exit status when it ended in time.
std::optional<int> await_tool(pid_t pid, unsigned timeout_seconds, int output_fd, Output* output) {
  const auto started = std::chrono::steady_clock::now();
  const auto limit = std::chrono::seconds(timeout_seconds);
  for (;;) {
    // Reading while we wait keeps a chatty tool from blocking on a full pipe.
    if (output) drain(output_fd, *output);
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      if (output) drain(output_fd, *output);
      return status;
    }
    if (done < 0 && errno != EINTR) return std::nullopt;  // not ours to wait for any more
    if (std::chrono::steady_clock::now() - started > limit) {
      kill(pid, SIGKILL);
      // SIGKILL cannot be caught, so this wait is short; it leaves no zombie behind.
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      return std::nullopt;
    }
    std::this_thread::sleep_for(poll_period);
  }
}

bool exited_cleanly(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

}  // namespace

std::vector<std::string> absolute_path_folders(const char* path_value) {
  std::vector<std::string> folders;
  if (!path_value) return folders;
  const std::string value(path_value);
  std::size_t begin = 0;
  while (begin <= value.size()) {
    std::size_t end = value.find(':', begin);
    if (end == std::string::npos) end = value.size();
    std::string folder = value.substr(begin, end - begin);
    if (!folder.empty() && folder.front() == '/') folders.push_back(std::move(folder));
    begin = end + 1;
  }
  return folders;
}

std::optional<std::string> resolve_tool(const std::string& program) {
  if (program.empty()) return std::nullopt;
  if (program.find('/') != std::string::npos) return program;
  for (const auto& folder : absolute_path_folders(std::getenv("PATH"))) {
    std::string candidate = folder + "/" + program;
    struct stat info {};
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return std::nullopt;
}

std::optional<std::string> run_hidden_capture(const std::string& program,
                                              const std::vector<std::string>& arguments,
                                              unsigned timeout_seconds) {
  const auto path = resolve_tool(program);
  if (!path) return std::nullopt;
  Pipe pipe;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
  pipe.read_end = ends[0];
  pipe.write_end = ends[1];
  if (fcntl(pipe.read_end, F_SETFL, O_NONBLOCK) != 0) return std::nullopt;

  const auto pid = spawn_tool(*path, arguments, pipe.write_end);
  if (!pid) return std::nullopt;
  // Only the child may hold the write end, so the pipe ends when the tool (and its heirs) do.
  close(pipe.write_end);
  pipe.write_end = -1;

  Output output;
  const auto status = await_tool(*pid, timeout_seconds, pipe.read_end, &output);
  if (!status || !exited_cleanly(*status) || output.failed) return std::nullopt;
  if (!is_valid_utf8(output.bytes)) return std::nullopt;
  return std::move(output.bytes);
}

bool run_hidden_status(const std::string& program, const std::vector<std::string>& arguments,
                       unsigned timeout_seconds) {
  const auto path = resolve_tool(program);
  if (!path) return false;
  const auto pid = spawn_tool(*path, arguments, -1);
  if (!pid) return false;
  const auto status = await_tool(*pid, timeout_seconds, -1, nullptr);
  return status && exited_cleanly(*status);
}

}  // namespace tesselyn
