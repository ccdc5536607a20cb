// The signature's cryptography on Windows through libgcrypt (linked as its DLL, shipped beside the
// program): BLAKE2b-512 for the package's digest, Ed25519 for both signatures.
#include "platform/backend/signature.h"

#include <gcrypt.h>

#include <algorithm>
#include <mutex>

namespace tesselyn::updater {

struct PackageHasher::State {
  gcry_md_hd_t digest = nullptr;
  ~State() {
    if (digest) gcry_md_close(digest);
  }
};

namespace {

struct Sexp {
  gcry_sexp_t value = nullptr;
  ~Sexp() { gcry_sexp_release(value); }
};

}  // namespace

PackageHasher::PackageHasher() : state(std::make_unique<State>()) {}
PackageHasher::~PackageHasher() = default;

void hasher_init(PackageHasher& hasher) {
  hasher.state = std::make_unique<PackageHasher::State>();
  // Without the library the digest stays unset and hashes to nothing: the verification refuses it.
  if (crypto_ready()) gcry_md_open(&hasher.state->digest, GCRY_MD_BLAKE2B_512, 0);
}

void hasher_update(PackageHasher& hasher, std::span<const std::uint8_t> bytes) {
  if (hasher.state->digest) gcry_md_write(hasher.state->digest, bytes.data(), bytes.size());
}

Digest hasher_final(PackageHasher& hasher) {
  Digest digest{};
  if (!hasher.state->digest) return digest;
  if (const unsigned char* value = gcry_md_read(hasher.state->digest, GCRY_MD_BLAKE2B_512))
    std::copy_n(value, digest.size(), digest.begin());
  return digest;
}

// libgcrypt must be started once, before its first use, from one thread.
bool crypto_ready() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] {
    if (!gcry_check_version(GCRYPT_VERSION)) return;
    gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    ready = true;
  });
  return ready;
}

bool ed25519_verifies(std::span<const std::uint8_t, 64> signature, std::span<const std::uint8_t> message,
                      std::span<const std::uint8_t, 32> key) {
  Sexp public_key, sig, data;
  if (gcry_sexp_build(&public_key.value, nullptr, "(public-key (ecc (curve Ed25519) (flags eddsa) (q %b)))",
                      static_cast<int>(key.size()), key.data()) ||
      gcry_sexp_build(&sig.value, nullptr, "(sig-val (eddsa (r %b) (s %b)))", 32, signature.data(), 32,
                      signature.data() + 32) ||
      gcry_sexp_build(&data.value, nullptr, "(data (flags eddsa) (hash-algo sha512) (value %b))",
                      static_cast<int>(message.size()), message.data()))
    return false;
  return gcry_pk_verify(sig.value, data.value, public_key.value) == 0;
}

}  // namespace tesselyn::updater
