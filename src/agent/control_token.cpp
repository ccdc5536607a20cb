/*
 * Reads the daemon's control token from the user's profile folder and lets it through only after
 * UTF-8, blank and control-character checks.
 */
#include <string>

#include "agent/daemon_link.h"
#include "base/utf8_path.h"
#include "base/utf8_text.h"
#include "platform/backend/files.h"
#include "platform/backend/folders.h"

namespace tesselyn::agent {

std::optional<std::string> read_control_token() {
  const auto profile = platform::profile_folder();
  if (!profile) return std::nullopt;
  const auto text = platform::read_regular_file(utf8_of(*profile / ".tesselyn" / "control-token"));
  if (!text || !is_valid_utf8(*text)) return std::nullopt;
  std::string token = trim_white_space(*text);
  if (token.empty()) return std::nullopt;
  for (const unsigned char c : token) {
    // White space at the ends is already gone, so this catches what sits inside: "ab\ncd" gives no
    // token.
    if (c < 0x20 || c == 0x7F) return std::nullopt;
  }
  return token;
}

}  // namespace tesselyn::agent
