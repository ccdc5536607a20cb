#include "system/start_at_login.h"

#include <system_error>

#include "base/small_file.h"
#include "platform/backend/folders.h"

namespace tesselyn {
namespace fs = std::filesystem;
namespace {

std::optional<std::string> write_marker(const fs::path& marker) {
  std::error_code ec;
  fs::create_directories(marker.parent_path(), ec);
  return write_small_file(marker, "on\n");
}

}  // namespace

std::optional<fs::path> start_at_login_marker_path(const std::string& identifier) {
  auto config = platform::user_config_folder();
  if (!config || identifier.empty()) return std::nullopt;
  return *config / identifier / "start-at-login-chosen";
}

void start_at_login_first_run(const std::string& identifier) {
  auto marker = start_at_login_marker_path(identifier);
  if (!marker) return;
  std::error_code ec;
  if (fs::exists(fs::symlink_status(*marker, ec))) return;
  if (!enable_login_item().ok()) return;  // not chosen yet: the next start tries again
  write_marker(*marker);
}

Result<bool> set_start_at_login(const std::string& identifier, bool enabled) {
  if (auto changed = enabled ? enable_login_item() : disable_login_item(); !changed.ok())
    return Failure{changed.error()};
  // The user has chosen: a later start must not turn it back on, even if its own first
  // attempt never got as far as writing the marker.
  if (auto marker = start_at_login_marker_path(identifier)) write_marker(*marker);
  return login_item_state();
}

bool start_at_login_enabled() {
  auto state = login_item_state();
  return state.ok() && *state;
}

}  // namespace tesselyn
