#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "agent/daemon_link.h"
#include "agent/utf8_text.h"

namespace tesselyn::agent {
namespace {

// The whole file, when it is a regular file that can be read. The main thread reads it, so a
// folder or a pipe planted in its place must fail at once instead of throwing or blocking.
std::optional<std::string> read_regular_file(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> bytes;
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    bytes.emplace();
    char buffer[4096];
    for (;;) {
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n > 0) {
        bytes->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0) {
        break;
      } else if (errno != EINTR) {
        bytes.reset();
        break;
      }
    }
  }
  close(fd);
  return bytes;
}

}  // namespace

std::optional<std::string> read_control_token() {
  const char* home = std::getenv("HOME");
  // An empty HOME would make the path relative to the current folder.
  if (!home || !*home) return std::nullopt;
  const auto text = read_regular_file(std::string(home) + "/.tesselyn/control-token");
  if (!text || !is_valid_utf8(*text)) return std::nullopt;
  std::string token = trim_white_space(*text);
  if (token.empty()) return std::nullopt;
  for (const unsigned char c : token) {
    if (c < 0x20 || c == 0x7F) return std::nullopt;
  }
  return token;
}

}  // namespace tesselyn::agent
