// What the asset tests need of the platform they run on: an entry compressed the way this
// platform's embed tool stores the web application, and the SHA-256 digest of a text.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tesselyn::test {

std::string compress_like_embed_tool(const std::string& plain);
std::array<std::uint8_t, 32> sha256(const std::string& text);

}  // namespace tesselyn::test
