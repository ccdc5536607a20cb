// The update manifest: which release is published and where this build's package is.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tesselyn::updater {

struct Update {
  std::string current_version;
  std::string version;
  std::string date;
  std::string notes;
  std::string url;
  std::string signature;
  nlohmann::ordered_json raw;  // the manifest as it arrived
};

struct ManifestReading {
  std::optional<Update> update;  // empty with an empty error: nothing newer is published
  std::string error;
};

// Reads `body` for the packages of `target` (update_platform_key()); only a version strictly newer
// than `current_version` is an update.
ManifestReading read_manifest(std::string_view body, std::string_view current_version, std::string_view target);

}  // namespace tesselyn::updater
