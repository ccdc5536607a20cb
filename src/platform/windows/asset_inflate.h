// The Windows build stores the web application zlib-compressed (the Linux build uses Brotli):
// the decoder its asset lookup uses.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace tesselyn::platform {

// The plain bytes of one stored entry, decompressed anew with 4,096-byte work buffers; nothing
// when the stream is damaged, truncated or followed by extra bytes.
std::optional<std::string> inflate_asset(const unsigned char* data, std::size_t size);

}  // namespace tesselyn::platform
