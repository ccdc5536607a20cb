// Verification of minisign signatures: Ed25519 over the BLAKE2b-512 digest of the package
// ("prehashed"), plus the global signature that binds the trusted comment to it. Linux:
// libsodium; Windows: libsodium or libgcrypt.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tesselyn::updater {

using Digest = std::array<std::uint8_t, 64>;

// Hashes a package while it streams in, so a large download is verified without a second read.
struct PackageHasher {
  struct State;  // the crypto library's
  std::unique_ptr<State> state;
  PackageHasher();
  ~PackageHasher();
};
void hasher_init(PackageHasher& hasher);
void hasher_update(PackageHasher& hasher, std::span<const std::uint8_t> bytes);
Digest hasher_final(PackageHasher& hasher);

// Checks `digest` against `signature` (the Base64 text of a .minisig file) and `public_key`
// (the Base64 text of a minisign public-key file). Nullopt when everything verifies, else the
// reason; every reason names the signature, minisign or the public key.
std::optional<std::string> verify_minisign(const Digest& digest, std::string_view signature,
                                           std::string_view public_key);

}  // namespace tesselyn::updater
