/*
 * Answers request paths from tables of embedded files, giving bytes, a content type and, for HTML,
 * a security policy. serve_asset tries its candidate keys in order through asset_bytes, which
 * finds the entry by binary search and decompresses it if the table is compressed. The tables are
 * only read, and each answer owns its bytes.
 */
#include "platform/assets.h"

#include <algorithm>

#include "config/csp.h"
#include "platform/backend/asset_table.h"

namespace tesselyn::platform {

namespace {

const EmbeddedFile* find_file(const EmbeddedAssets& assets, std::string_view key) {
  // Needs files sorted by key. The search gives the first key not below the wanted one: with "/a"
  // and "/c" stored, "/b" lands on "/c", which the equality test then rejects.
  auto it = std::lower_bound(assets.files.begin(), assets.files.end(), key,
                             [](const EmbeddedFile& f, std::string_view k) { return std::string_view(f.key) < k; });
  if (it == assets.files.end() || std::string_view(it->key) != key) return nullptr;
  return &*it;
}

bool ends_with(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

std::optional<std::string> asset_bytes(const EmbeddedAssets& assets, std::string_view key) {
  const EmbeddedFile* file = find_file(assets, key);
  if (!file) return std::nullopt;
  if (!assets.compressed) return std::string(reinterpret_cast<const char*>(file->data), file->stored_size);
  return decompress_asset(file->data, file->stored_size);
}

std::string content_type_for(std::string_view key) {
  static const std::pair<std::string_view, std::string_view> types[] = {
      {".html", "text/html"},        {".js", "text/javascript"},  {".mjs", "text/javascript"},
      {".css", "text/css"},          {".json", "application/json"}, {".svg", "image/svg+xml"},
      {".png", "image/png"},         {".jpg", "image/jpeg"},      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},         {".webp", "image/webp"},     {".ico", "image/x-icon"},
      {".woff", "font/woff"},        {".woff2", "font/woff2"},    {".ttf", "font/ttf"},
      {".wasm", "application/wasm"}, {".txt", "text/plain"},      {".glb", "model/gltf-binary"},
  };
  // Case matters, so "/A.PNG" falls through to the default. The leading dot keeps ".js" from
  // matching "/x.mjs".
  for (const auto& [ext, type] : types)
    if (ends_with(key, ext)) return std::string(type);
  return "application/octet-stream";
}

std::optional<ServedAsset> serve_asset(const EmbeddedAssets& assets, std::string_view path,
                                       const std::string& policy) {
  std::string key = path.empty() || path == "/" ? std::string("/index.html") : std::string(path);
  // For "/about" these are "/about", "/about.html" and "/about/index.html"; an exact key wins.
  const std::string candidates[] = {key, key + ".html", key + "/index.html"};
  for (const auto& candidate : candidates) {
    auto bytes = asset_bytes(assets, candidate);
    // An entry that fails to decompress counts as missing too, and the next candidate is tried.
    if (!bytes) continue;
    ServedAsset served{candidate, std::move(*bytes), content_type_for(candidate), {}};
    if (served.content_type == "text/html") {
      std::vector<std::string> hashes = assets.script_hashes;
      // Compared with the key that was found, not the requested path: "/" gets the inline hashes
      // of "/index.html".
      for (const auto& [page, inline_hashes] : assets.inline_script_hashes)
        if (page == candidate) hashes.insert(hashes.end(), inline_hashes.begin(), inline_hashes.end());
      served.content_security_policy = config::policy_with_script_hashes(policy, hashes);
    }
    return served;
  }
  return std::nullopt;
}

}  // namespace tesselyn::platform
