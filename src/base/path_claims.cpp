#include "base/path_claims.h"

#include <mutex>

namespace tesselyn {

void with_path_claims(const std::function<void(std::set<std::string>& claimed)>& step) {
  // Never destroyed: a worker thread may still write a file while the process ends.
  static auto* mutex = new std::mutex;
  static auto* claimed = new std::set<std::string>;
  std::lock_guard lock(*mutex);
  step(*claimed);
}

}  // namespace tesselyn
