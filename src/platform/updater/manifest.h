// The update manifest: which release is published and where this build's package is.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tesselyn::updater {

// The manifest key of the packages this build can install.
#ifdef _WIN32
inline constexpr std::string_view update_target = "windows-x86_64";
#else
inline constexpr std::string_view update_target = "linux-x86_64";
#endif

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

// Reads `body`; only a version strictly newer than `current_version` is an update.
ManifestReading read_manifest(std::string_view body, std::string_view current_version,
                              std::string_view target = update_target);

}  // namespace tesselyn::updater
