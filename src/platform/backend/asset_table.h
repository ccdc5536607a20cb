// The compressed entries of the embedded web application. Each build's embed tool compresses the
// table in the form its platform decodes best: Brotli on Linux, zlib's deflate on Windows (which
// would otherwise carry Brotli as one more library).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace tesselyn::platform {

// The plain bytes of one stored entry, decompressed anew with 4,096-byte work buffers; nothing
// when the entry is damaged, truncated or followed by extra bytes.
std::optional<std::string> decompress_asset(const unsigned char* data, std::size_t size);

}  // namespace tesselyn::platform
