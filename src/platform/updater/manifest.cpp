/*
 * Turns the manifest text into an update, an error text, or neither when the offered version is
 * not newer. Checks stop at the first failure and run from the outer object down to the target's
 * package entry. The versions are compared last, so a manifest with no usable package for the
 * target is an error even when this build is up to date.
 */
#include "platform/updater/manifest.h"

#include "platform/json_text.h"
#include "platform/updater/version.h"

namespace tesselyn::updater {
namespace {

ManifestReading failure(std::string text) { return {std::nullopt, std::move(text)}; }

// A missing field and one of another type both read as empty, so "notes" and "pub_date" are
// optional while url and signature are refused further down.
std::string text_field(const nlohmann::ordered_json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

ManifestReading read_manifest(std::string_view body, std::string_view current_version, std::string_view target) {
  auto manifest = platform::read_json<nlohmann::ordered_json>(body);
  if (manifest.is_discarded() || !manifest.is_object()) return failure("the update manifest is not a JSON object");

  auto version_text = text_field(manifest, "version");
  auto version = parse_version(version_text);
  if (!version) return failure("the update manifest has no valid version");
  auto current = parse_version(current_version);
  if (!current) return failure("this build's own version is not a valid version: " + std::string(current_version));

  auto platforms = manifest.find("platforms");
  if (platforms == manifest.end() || !platforms->is_object())
    return failure("the update manifest lists no platforms");
  auto entry = platforms->find(std::string(target));
  if (entry == platforms->end() || !entry->is_object())
    return failure("the update manifest has no package for " + std::string(target));
  auto url = text_field(*entry, "url");
  auto signature = text_field(*entry, "signature");
  if (!url.starts_with("https://")) return failure("the update package address is not an https address");
  if (signature.empty()) return failure("the update package has no signature");

  // Equal or older is no update: the updater never downgrades.
  if (compare_versions(*version, *current) <= 0) return {};

  // Keeps the version as the manifest spells it, together with the whole manifest.
  Update update{std::string(current_version), version_text, text_field(manifest, "pub_date"),
                text_field(manifest, "notes"), url, signature, manifest};
  return {std::move(update), {}};
}

}  // namespace tesselyn::updater
