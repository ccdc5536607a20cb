// Files compiled into the program: the web application (compressed, see backend/asset_table.h)
// and the icons (as they are). The tables are generated at build time from web/dist and
// assets/icons.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tesselyn::platform {

struct EmbeddedFile {
  const char* key;  // URL path, beginning with "/"
  const unsigned char* data;
  std::size_t stored_size;
  std::size_t plain_size;
};

struct EmbeddedAssets {
  bool compressed = true;
  std::span<const EmbeddedFile> files;  // sorted by key
  // Hash sources ("'sha256-…'") of every embedded script, for the policy's script-src.
  std::vector<std::string> script_hashes;
  // Per HTML page, the hash sources of its inline scripts.
  std::vector<std::pair<std::string, std::vector<std::string>>> inline_script_hashes;
};

EmbeddedAssets web_assets();
EmbeddedAssets icon_files();

// The plain bytes of the file with exactly this key; decompressed anew on every call.
std::optional<std::string> asset_bytes(const EmbeddedAssets& assets, std::string_view key);

// What the asset protocol answers for a request path.
struct ServedAsset {
  std::string key;
  std::string bytes;
  std::string content_type;
  std::string content_security_policy;  // empty unless the answer is an HTML page
};

// "/" or "" means "/index.html"; a missing key is tried with ".html", then "/index.html" appended.
// HTML answers carry `policy` with the script hashes added to its script-src.
std::optional<ServedAsset> serve_asset(const EmbeddedAssets& assets, std::string_view path,
                                       const std::string& policy);

std::string content_type_for(std::string_view key);

}  // namespace tesselyn::platform
