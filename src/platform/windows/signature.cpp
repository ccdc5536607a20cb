// Minisign verification on Windows through libgcrypt (linked as its DLL, shipped beside the
// program): BLAKE2b-512 for the package's digest, Ed25519 for both signatures.
#include "platform/backend/signature.h"

#include <gcrypt.h>

#include <algorithm>
#include <mutex>
#include <variant>

#include "platform/updater/minisign_format.h"

namespace tesselyn::updater {

struct PackageHasher::State {
  gcry_md_hd_t digest = nullptr;
  ~State() {
    if (digest) gcry_md_close(digest);
  }
};

namespace {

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

struct Sexp {
  gcry_sexp_t value = nullptr;
  ~Sexp() { gcry_sexp_release(value); }
};

// Ed25519 (pure, as minisign signs): true only for a valid signature of `message` by `key`.
bool ed25519_verifies(const std::array<std::uint8_t, 64>& signature, const std::vector<std::uint8_t>& message,
                      const std::array<std::uint8_t, 32>& key) {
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

std::optional<std::string> verify_minisign(const Digest& digest, std::string_view signature,
                                           std::string_view public_key) {
  if (!crypto_ready()) return "minisign verification is unavailable: the crypto library did not start";
  auto key = read_minisign_key(public_key);
  if (auto* refusal = std::get_if<std::string>(&key)) return *refusal;
  const auto& pk = std::get<MinisignKey>(key);
  auto read = read_minisign_signature(signature, pk);
  if (auto* refusal = std::get_if<std::string>(&read)) return *refusal;
  const auto& sig = std::get<MinisignSignature>(read);
  if (!ed25519_verifies(sig.signature, std::vector<std::uint8_t>(digest.begin(), digest.end()), pk.key))
    return std::string(kPackageSignatureFailed);
  // The global signature covers the signature and the trusted comment, so neither can be swapped.
  if (!ed25519_verifies(sig.global, globally_signed_text(sig), pk.key)) return std::string(kTrustedCommentFailed);
  return std::nullopt;
}

}  // namespace tesselyn::updater
