#include "tray/tray_shared.h"

#include <utility>

namespace tesselyn::tray {

bool read_dark(TrayShared& shared) {
  std::lock_guard lock(shared.dark_lock);
  return shared.dark;
}

bool exchange_dark(TrayShared& shared, bool dark) {
  std::lock_guard lock(shared.dark_lock);
  return std::exchange(shared.dark, dark);
}

bool last_reachable(TrayShared& shared) {
  std::lock_guard lock(shared.last_lock);
  return shared.last.reachable;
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
