// The signature's cryptography on Linux through libsodium: BLAKE2b-512 for the package's digest,
// Ed25519 for both signatures.
#include "platform/backend/signature.h"

#include <sodium.h>


namespace tesselyn::updater {

struct PackageHasher::State {
  crypto_generichash_state state;
};

// Only allocates; hasher_init must run before the first hasher_update.
PackageHasher::PackageHasher() : state(std::make_unique<State>()) {}
// Defaulted here because deleting a State needs its full definition.
PackageHasher::~PackageHasher() = default;

void hasher_init(PackageHasher& hasher) {
  // No key is used. BLAKE2b mixes the output length into its starting state, so this length and
  // the digest size in hasher_final have to agree.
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

// sodium_init gives 0 the first time, 1 when already done and -1 on failure, so repeated calls
// stay true.
bool crypto_ready() { return sodium_init() >= 0; }

bool ed25519_verifies(std::span<const std::uint8_t, 64> signature, std::span<const std::uint8_t> message,
                      std::span<const std::uint8_t, 32> key) {
  return crypto_sign_verify_detached(signature.data(), message.data(), message.size(), key.data()) == 0;
}

}  // namespace tesselyn::updater
