// The text of minisign files, apart from the cryptography: the public key and the signature file
// as the updater receives them (each the Base64 text of the whole file), decoded and checked for
// their form. Each crypto backend verifies the two Ed25519 signatures it finds here.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tesselyn::updater {

// Standard Base64 with padding; spaces, tabs and line ends are skipped. Nothing on any other
// character or a wrong length.
std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text);

struct MinisignKey {
  std::array<std::uint8_t, 8> id{};
  std::array<std::uint8_t, 32> key{};
};

struct MinisignSignature {
  std::array<std::uint8_t, 64> signature{};  // Ed25519 over the BLAKE2b-512 digest of the file
  std::string trusted_comment;
  std::array<std::uint8_t, 64> global{};  // Ed25519 over `signature` followed by the comment
};

// The key, or the reason it cannot be used.
std::variant<MinisignKey, std::string> read_minisign_key(std::string_view public_key);

// The signature when it is of the prehashed form and made with `key`, else the reason.
std::variant<MinisignSignature, std::string> read_minisign_signature(std::string_view signature,
                                                                     const MinisignKey& key);

// What the global signature covers.
std::vector<std::uint8_t> globally_signed_text(const MinisignSignature& signature);

inline constexpr std::string_view kPackageSignatureFailed =
    "the update signature does not match the package (minisign verification failed)";
inline constexpr std::string_view kTrustedCommentFailed =
    "the update signature's trusted comment does not verify (minisign global signature failed)";

}  // namespace tesselyn::updater
