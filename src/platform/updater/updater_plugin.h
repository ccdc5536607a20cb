// The updater's plugin commands, as the page calls them:
//
//   plugin:updater|check {headers?: [[name, value], ...], timeout?: ms}
//       -> null (nothing newer) | {rid, currentVersion, version, date, body, rawJson}
//   plugin:updater|download {rid, onEvent: Channel}          -> null; the package is verified and staged
//   plugin:updater|install {rid}                             -> null; the staged package replaces the AppImage
//   plugin:updater|download_and_install {rid, onEvent: Channel} -> null
//   plugin:resources|close {rid}                             drops the update (and any staged file)
//
// Channel messages: {"event":"Started","data":{"contentLength":n|null}},
// {"event":"Progress","data":{"chunkLength":n}}, {"event":"Finished"}.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "config/app_context.h"
#include "platform/app.h"
#include "platform/backend/http_client.h"
#include "platform/updater/manifest.h"

namespace tesselyn::updater {

struct UpdaterSettings {
  std::string endpoint;
  std::string pubkey;
  std::string current_version;
  FetchSettings fetch;
};

// The updater's settings from the application's configuration.
UpdaterSettings updater_settings(const config::Config& config);

// Reads the manifest named by the settings; `args` are the check command's arguments.
ManifestReading check_for_update(UpdaterSettings settings, const platform::Json& args);

// What the page receives for a found update kept under resource `rid`.
platform::Json update_answer(const Update& update, std::uint32_t rid);

// Keeps a found update for the later download and install of the page `page` (the check's); its
// resource id, or nothing when another page shows by now.
std::optional<std::uint32_t> keep_update(platform::App& app, std::uint64_t page, const Update& update,
                                         const UpdaterSettings& settings);

// `stop_daemon` runs before an install that ends this program; it blocks until the daemon
// answered or gave up.
void register_updater_plugin(platform::App& app, std::function<void()> stop_daemon);

}  // namespace tesselyn::updater
