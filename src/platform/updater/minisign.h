// Verifies a package's minisign signature: the key, then the signature over the package's
// digest, then the global signature over the trusted comment. The order and the reasons are the
// same on every system; the backend gives the digest and the Ed25519 check (backend/signature.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/backend/signature.h"

namespace tesselyn::updater {

// Checks `digest` against `signature` (the Base64 text of a .minisig file) and `public_key`
// (the Base64 text of a minisign public-key file). Nullopt when everything verifies, else the
// reason; every reason names the signature, minisign or the public key.
std::optional<std::string> verify_minisign(const Digest& digest, std::string_view signature,
                                           std::string_view public_key);

}  // namespace tesselyn::updater
