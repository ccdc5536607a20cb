// Reading text that should be UTF-8 but may not be: each byte that does not start a valid
// sequence counts as one U+FFFD, so nothing from outside can make us emit invalid text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tesselyn {

inline constexpr std::uint32_t replacement_character = 0xFFFD;

// Decodes the character at `text[at]` into `cp` and answers how many bytes it used (at least
// one); an invalid sequence yields U+FFFD and uses one byte.
std::size_t next_code_point(std::string_view text, std::size_t at, std::uint32_t& cp);

void append_utf8(std::string& out, std::uint32_t cp);

// `text` with every invalid sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view text);

}  // namespace tesselyn
