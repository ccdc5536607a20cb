/*
 * Replaces the running process with a new start of the same program. restart_program picks the
 * file through restart_executable, copies the current arguments, marks the descriptors and calls
 * execv. A successful exec never returns, so the caller gets control back only on failure, with a
 * message to show.
 */
#include "platform/linux/restart.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/backend/processes.h"

namespace tesselyn::platform {

namespace {

std::vector<std::string> own_arguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string raw{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::string> out;
  // The kernel ends each argument with a NUL: "app\0--hidden\0" gives two entries, and an empty
  // argument is kept as an empty string. A last piece without a NUL runs to the end.
  for (size_t start = 0; start < raw.size();) {
    size_t end = raw.find('\0', start);
    if (end == std::string::npos) end = raw.size();
    out.push_back(raw.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// The new program must not inherit our descriptors: the single-instance lock and socket, the
// web view's connections.
void close_descriptors_on_exec() {
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return;
  const int own = dirfd(dir);
  while (dirent* entry = readdir(dir)) {
    int fd = std::atoi(entry->d_name);
    // Marking instead of closing keeps the descriptors open if execv fails. Standard input, output
    // and error pass on to the new program.
    if (fd > 2 && fd != own) fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
  }
  closedir(dir);
}

}  // namespace

std::string restart_program() {
  std::error_code error;
  const std::string target =
      restart_executable(std::getenv("APPIMAGE"), std::filesystem::read_symlink("/proc/self/exe", error).string());
  std::vector<std::string> args = own_arguments();
  if (args.empty()) args.push_back(target);
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  // execv finds the end of the list by this null pointer. The other pointers lead into args, which
  // must not change before the call.
  argv.push_back(nullptr);

  // Exec discards the process's memory, and with it any stdio output still buffered.
  std::fflush(nullptr);
  close_descriptors_on_exec();
  execv(target.c_str(), argv.data());
  return "failed to restart " + target + ": " + std::strerror(errno);
}

std::string restart_executable(const char* appimage, const std::string& self_link) {
  std::error_code error;
  if (appimage && *appimage && std::filesystem::is_regular_file(appimage, error)) return appimage;
  constexpr std::string_view replaced = " (deleted)";
  // Linux adds this suffix to the link once the running file was unlinked: "/opt/app (deleted)"
  // becomes "/opt/app", where a replacement would be.
  if (self_link.ends_with(replaced)) return self_link.substr(0, self_link.size() - replaced.size());
  return self_link;
}

}  // namespace tesselyn::platform
