// Minisign verification on Linux through libsodium: BLAKE2b-512 for the package's digest,
// Ed25519 for both signatures; the files' form is read by the shared minisign_format.
#include "platform/backend/signature.h"

#include <sodium.h>

#include <variant>

#include "platform/updater/minisign_format.h"

namespace tesselyn::updater {

struct PackageHasher::State {
  crypto_generichash_state state;
};

PackageHasher::PackageHasher() : state(std::make_unique<State>()) {}
PackageHasher::~PackageHasher() = default;

void hasher_init(PackageHasher& hasher) {
  crypto_generichash_init(&hasher.state->state, nullptr, 0, crypto_generichash_BYTES_MAX);
}

void hasher_update(PackageHasher& hasher, std::span<const std::uint8_t> bytes) {
  crypto_generichash_update(&hasher.state->state, bytes.data(), bytes.size());
}

Digest hasher_final(PackageHasher& hasher) {
  Digest digest{};
  crypto_generichash_final(&hasher.state->state, digest.data(), digest.size());
  return digest;
}

std::optional<std::string> verify_minisign(const Digest& digest, std::string_view signature,
                                           std::string_view public_key) {
  if (sodium_init() < 0) return "minisign verification is unavailable: the crypto library did not start";
  auto key = read_minisign_key(public_key);
  if (auto* refusal = std::get_if<std::string>(&key)) return *refusal;
  const auto& pk = std::get<MinisignKey>(key);
  auto read = read_minisign_signature(signature, pk);
  if (auto* refusal = std::get_if<std::string>(&read)) return *refusal;
  const auto& sig = std::get<MinisignSignature>(read);
  if (crypto_sign_verify_detached(sig.signature.data(), digest.data(), digest.size(), pk.key.data()) != 0)
    return std::string(kPackageSignatureFailed);
  // The global signature covers the signature and the trusted comment, so neither can be swapped.
  const auto signed_text = globally_signed_text(sig);
  if (crypto_sign_verify_detached(sig.global.data(), signed_text.data(), signed_text.size(), pk.key.data()) != 0)
    return std::string(kTrustedCommentFailed);
  return std::nullopt;
}

}  // namespace tesselyn::updater
