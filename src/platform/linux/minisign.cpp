/*
 * Verifies a minisign signature over a package's digest. The package goes through hasher_init,
 * hasher_update and hasher_final in that order, and the digest then goes to verify_minisign. That
 * function decodes the public key and the signature file, compares their key ids and checks two
 * signatures; nullopt means all of it held, a string says why not. Key and signature each arrive
 * as Base64 of a whole minisign file whose lines hold Base64 again, so each is decoded twice.
 */
#include "platform/backend/signature.h"

#include <sodium.h>

#include <algorithm>
#include <vector>

namespace tesselyn::updater {

struct PackageHasher::State {
  crypto_generichash_state state;
};

PackageHasher::PackageHasher() : state(std::make_unique<State>()) {}
// Defined here because deleting the state needs the complete State type.
PackageHasher::~PackageHasher() = default;

namespace {

constexpr std::size_t key_id_size = 8;

std::optional<std::vector<std::uint8_t>> from_base64(std::string_view text) {
  // Four characters give at most three bytes, and the extra 3 covers the remainder lost in the
  // division: 10 characters reserve 2 * 3 + 3 = 9 bytes.
  std::vector<std::uint8_t> out(text.size() / 4 * 3 + 3);
  std::size_t len = 0;
  // White space is skipped. With no end pointer given, characters left over after the Base64 text
  // make the call fail instead of being ignored.
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), " \t\r\n", &len, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0)
    return std::nullopt;
  out.resize(len);
  return out;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

// Splits a minisign file into its lines, without their line ends.
std::vector<std::string_view> lines_of(std::string_view text) {
  // The views point into `text`, so the decoded buffer must outlive them. A final newline adds no
  // empty line: "a\r\nb\n" gives "a" and "b".
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    auto end = text.find('\n');
    auto line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

struct PublicKey {
  std::array<std::uint8_t, key_id_size> id;
  std::array<std::uint8_t, crypto_sign_PUBLICKEYBYTES> key;
};

std::optional<PublicKey> decode_public_key(std::string_view encoded_file) {
  auto file = from_base64(trim(encoded_file));
  if (!file) return std::nullopt;
  auto lines = lines_of(std::string_view(reinterpret_cast<const char*>(file->data()), file->size()));
  if (lines.size() < 2 || !lines[0].starts_with("untrusted comment:")) return std::nullopt;
  auto raw = from_base64(trim(lines[1]));
  // Two algorithm letters, an 8-byte key id and a 32-byte key make 42 bytes; another length is
  // refused, which keeps the copies below in range.
  if (!raw || raw->size() != 2 + key_id_size + crypto_sign_PUBLICKEYBYTES || (*raw)[0] != 'E' || (*raw)[1] != 'd')
    return std::nullopt;
  PublicKey pk;
  std::copy_n(raw->begin() + 2, key_id_size, pk.id.begin());
  std::copy_n(raw->begin() + 2 + key_id_size, pk.key.size(), pk.key.begin());
  return pk;
}

}  // namespace

void hasher_init(PackageHasher& hasher) {
  // Unkeyed BLAKE2b with a 64-byte result. The length is itself an input of the hash, so a shorter
  // setting would give a different digest and not a prefix of this one.
  crypto_generichash_init(&hasher.state->state, nullptr, 0, crypto_generichash_BYTES_MAX);
}

void hasher_update(PackageHasher& hasher, std::span<const std::uint8_t> bytes) {
  crypto_generichash_update(&hasher.state->state, bytes.data(), bytes.size());
}

// Finishing uses up the state: the hasher needs hasher_init again before it can take another
// package.
Digest hasher_final(PackageHasher& hasher) {
  Digest digest{};
  crypto_generichash_final(&hasher.state->state, digest.data(), digest.size());
  return digest;
}

std::optional<std::string> verify_minisign(const Digest& digest, std::string_view signature,
                                           std::string_view public_key) {
  // sodium_init returns 1 when the library is already running, so only a negative result is a
  // failure.
  if (sodium_init() < 0) return "minisign verification is unavailable: the crypto library did not start";
  if (trim(public_key).empty()) return "this build has no updater public key (pubkey): updates are refused";
  auto pk = decode_public_key(public_key);
  if (!pk) return "the updater public key (pubkey) is not a minisign public key";

  auto file = from_base64(trim(signature));
  if (!file) return "the update signature is not Base64 text";
  auto lines = lines_of(std::string_view(reinterpret_cast<const char*>(file->data()), file->size()));
  if (lines.size() < 4 || !lines[0].starts_with("untrusted comment:") ||
      !lines[2].starts_with("trusted comment: "))
    return "the update signature is not a minisign signature file";
  auto sig = from_base64(trim(lines[1]));
  auto global = from_base64(trim(lines[3]));
  // The signature line holds 2 + 8 + 64 = 74 bytes; the global signature is a bare 64 bytes,
  // without letters or key id.
  if (!sig || sig->size() != 2 + key_id_size + crypto_sign_BYTES || !global || global->size() != crypto_sign_BYTES)
    return "the update signature is not a minisign signature file";
  // In the legacy format the signature covers the file itself, but only its digest is at hand
  // here. "ED" marks the format that signs the digest.
  if ((*sig)[0] == 'E' && (*sig)[1] == 'd')
    return "the update signature uses the legacy minisign format, which is refused";
  if ((*sig)[0] != 'E' || (*sig)[1] != 'D') return "the update signature names an unknown minisign algorithm";
  // The id is only a label, compared to give a clear message for a wrong key. The proof comes from
  // the two checks below.
  if (!std::equal(pk->id.begin(), pk->id.end(), sig->begin() + 2))
    return "the update signature was made with another key than the updater public key";

  const std::uint8_t* sig_bytes = sig->data() + 2 + key_id_size;
  if (crypto_sign_verify_detached(sig_bytes, digest.data(), digest.size(), pk->key.data()) != 0)
    return "the update signature does not match the package (minisign verification failed)";

  // The global signature covers the signature and the trusted comment, so neither can be swapped.
  auto comment = lines[2].substr(std::string_view("trusted comment: ").size());
  // The message is rebuilt as minisign signs it: the 64 signature bytes without letters and id,
  // then the comment without its prefix. A comment of 20 bytes gives 84 bytes.
  std::vector<std::uint8_t> signed_text(sig_bytes, sig_bytes + crypto_sign_BYTES);
  signed_text.insert(signed_text.end(), comment.begin(), comment.end());
  if (crypto_sign_verify_detached(global->data(), signed_text.data(), signed_text.size(), pk->key.data()) != 0)
    return "the update signature's trusted comment does not verify (minisign global signature failed)";
  return std::nullopt;
}

}  // namespace tesselyn::updater
