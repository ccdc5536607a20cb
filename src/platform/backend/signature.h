// The cryptography under minisign signatures: the BLAKE2b-512 digest of the package
// ("prehashed") and the Ed25519 check; platform/updater/minisign.h verifies with them.
// Linux: libsodium; Windows: libgcrypt.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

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

// Starts the crypto library once (any thread); false when it cannot be used.
bool crypto_ready();

// Ed25519 (pure, as minisign signs): true only for a valid signature of `message` by `key`.
bool ed25519_verifies(std::span<const std::uint8_t, 64> signature, std::span<const std::uint8_t> message,
                      std::span<const std::uint8_t, 32> key);

}  // namespace tesselyn::updater
