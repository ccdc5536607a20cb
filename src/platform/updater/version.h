// Release versions as the update manifest and the build carry them ("1.4.2", "v1.5.0-beta.2").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tesselyn::updater {

struct Version {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre;  // pre-release identifiers; empty for a release
};

// A leading "v" is accepted and build metadata ("+...") ignored; anything else malformed is nullopt.
std::optional<Version> parse_version(std::string_view text);

// Semantic-version precedence: negative, zero or positive.
int compare_versions(const Version& a, const Version& b);

}  // namespace tesselyn::updater
