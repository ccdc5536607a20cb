// The tray's state shared between the main thread (tray updates) and the theme watcher. Its
// presence as managed state is what says "a tray exists". Two locks, never held together:
// whoever needs both takes `dark`, lets it go, then takes `last`.
#pragma once

#include <mutex>

#include "tray/tray_state.h"

namespace tesselyn::tray {

struct TrayShared {
  std::mutex dark_lock;
  bool dark = true;
  std::mutex last_lock;
  TrayState last;
};

bool read_dark(TrayShared& shared);
// Stores `dark` and answers the value it replaced.
bool exchange_dark(TrayShared& shared, bool dark);
bool last_reachable(TrayShared& shared);
void store_last(TrayShared& shared, TrayState state);
TrayState read_last(TrayShared& shared);

}  // namespace tesselyn::tray
