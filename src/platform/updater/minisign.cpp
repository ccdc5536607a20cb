/*
 * Chains the format readers and the two Ed25519 checks and stops at the first refusal, so the
 * reason returned belongs to the earliest step that failed.
 */
#include "platform/updater/minisign.h"

#include <variant>

#include "platform/updater/minisign_format.h"

namespace tesselyn::updater {

std::optional<std::string> verify_minisign(const Digest& digest, std::string_view signature,
                                           std::string_view public_key) {
  if (!crypto_ready()) return "minisign verification is unavailable: the crypto library did not start";
  auto key = read_minisign_key(public_key);
  if (auto* refusal = std::get_if<std::string>(&key)) return *refusal;
  const auto& pk = std::get<MinisignKey>(key);
  // The parsed key goes in because the reader compares key ids, so a package signed with another
  // key gets its own reason instead of a plain mismatch.
  auto read = read_minisign_signature(signature, pk);
  if (auto* refusal = std::get_if<std::string>(&read)) return *refusal;
  const auto& sig = std::get<MinisignSignature>(read);
  if (!ed25519_verifies(sig.signature, digest, pk.key)) return std::string(kPackageSignatureFailed);
  // The global signature covers the signature and the trusted comment, so neither can be swapped.
  if (!ed25519_verifies(sig.global, globally_signed_text(sig), pk.key)) return std::string(kTrustedCommentFailed);
  return std::nullopt;
}

}  // namespace tesselyn::updater
