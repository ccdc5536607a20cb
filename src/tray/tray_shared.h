// The tray's state shared between the main thread (tray updates) and the theme watcher. Its
// presence as managed state is what says "a tray exists". Two locks, never held together:
// whoever needs both takes `theme`, lets it go, then takes `last`.
#pragma once

#include <mutex>

#include "platform/backend/tray.h"
#include "tray/tray_state.h"

namespace tesselyn::tray {

struct TrayShared {
  std::mutex theme_lock;
  TrayTheme theme = TrayTheme::dark;
  std::mutex last_lock;
  TrayState last;
};

TrayTheme read_theme(TrayShared& shared);
// Stores `theme` and answers the value it replaced.
TrayTheme exchange_theme(TrayShared& shared, TrayTheme theme);
DaemonState last_daemon_state(TrayShared& shared);
void store_last(TrayShared& shared, TrayState state);
TrayState read_last(TrayShared& shared);

}  // namespace tesselyn::tray
