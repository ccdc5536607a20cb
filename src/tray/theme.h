// The watcher that swaps the tray icon when the desktop's theme changes between light and dark
// (probe_dark_theme of platform/backend/tray.h).
#pragma once

#include "platform/app.h"
#include "platform/backend/tray.h"

namespace tesselyn::tray {

// Every 30 s: probe, store the answer in the tray's shared state and swap the icon when it
// changed. Runs until the process ends, or returns when there is no tray.
void watch_system_theme(platform::App& app);

}  // namespace tesselyn::tray
