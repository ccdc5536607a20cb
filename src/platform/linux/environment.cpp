/*
 * Reads environment variables and program arguments, and fills buffers with random bytes from the
 * kernel.
 */
#include "platform/backend/environment.h"

#include <sys/random.h>

#include <cstdlib>

namespace tesselyn::platform {

std::optional<std::string> environment_variable(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

std::vector<std::string> program_arguments(int argc, char** argv) {
  // Leaves out the program's own name; argc must be at least 1.
  return std::vector<std::string>(argv + 1, argv + argc);
}

void fill_random(unsigned char* bytes, std::size_t count) {
  std::size_t filled = 0;
  while (filled < count) {
    // A call may give fewer bytes than asked, so the next continues behind them.
    const ssize_t n = getrandom(bytes + filled, count - filled, 0);
    if (n > 0) filled += static_cast<std::size_t>(n);
  }
}

}  // namespace tesselyn::platform
