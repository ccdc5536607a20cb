/*
 * Gives each of the two shared values its own mutex; the functions hold one lock just long enough
 * to copy, move or exchange, and hand out values, not references.
 */
#include "tray/tray_shared.h"

#include <utility>

namespace tesselyn::tray {

TrayTheme read_theme(TrayShared& shared) {
  std::lock_guard lock(shared.theme_lock);
  return shared.theme;
}

// Read and write share one lock, so no other exchange can slip between them.
TrayTheme exchange_theme(TrayShared& shared, TrayTheme theme) {
  std::lock_guard lock(shared.theme_lock);
  return std::exchange(shared.theme, theme);
}

DaemonState last_daemon_state(TrayShared& shared) {
  std::lock_guard lock(shared.last_lock);
  return shared.last.reachable ? DaemonState::running : DaemonState::stopped;
}

void store_last(TrayShared& shared, TrayState state) {
  std::lock_guard lock(shared.last_lock);
  shared.last = std::move(state);
}

TrayState read_last(TrayShared& shared) {
  std::lock_guard lock(shared.last_lock);
  return shared.last;
}

}  // namespace tesselyn::tray
