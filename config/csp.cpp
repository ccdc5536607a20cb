/*
 * Holds the two policy texts and can extend either with script hashes, working on a copy so that
 * the constants stay as they are.
 */
#include "config/csp.h"

namespace tesselyn::config {

const std::string_view kContentSecurityPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; font-src 'self' data:; "
    "connect-src 'self' ipc: http://ipc.localhost http://127.0.0.1:36121; "
    "img-src 'self' blob: data: http://127.0.0.1:36121; media-src 'self' blob: data: http://127.0.0.1:36121; "
    "frame-src 'self' blob: http://localhost:* http://127.0.0.1:*";

const std::string_view kDevContentSecurityPolicy =
    "default-src 'self'; script-src 'self' 'unsafe-inline'; style-src 'self' 'unsafe-inline'; "
    "font-src 'self' data:; "
    "connect-src 'self' ipc: http://ipc.localhost ws://localhost:1420 http://localhost:1420 http://127.0.0.1:36121; "
    "img-src 'self' blob: data: http://127.0.0.1:36121; media-src 'self' blob: data: http://127.0.0.1:36121; "
    "frame-src 'self' blob: http://localhost:* http://127.0.0.1:*";

std::string policy_with_script_hashes(std::string_view policy, const std::vector<std::string>& hashes) {
  std::string out(policy);
  // Directives are separated by "; "; find the one whose name is exactly script-src.
  std::size_t start = 0;
  while (start < out.size()) {
    std::size_t end = out.find(';', start);
    if (end == std::string::npos) end = out.size();
    // Skips the space after the previous ";". In an empty last directive this gives npos, which is
    // not below end, so nothing is compared.
    std::size_t name_start = out.find_first_not_of(' ', start);
    // The space in the compared text keeps longer names such as script-src-elem from matching.
    if (name_start < end && out.compare(name_start, 11, "script-src ") == 0) {
      std::string added;
      for (const auto& h : hashes) added += " " + h;
      // Hashes go in as given, so they must bring their own quotes: 'sha256-x' turns "script-src
      // 'self';" into "script-src 'self' 'sha256-x';".
      out.insert(end, added);
      return out;
    }
    start = end + 1;
  }
  return out;
}

}  // namespace tesselyn::config
