// Small text rules: strict UTF-8 and Unicode white space.
#pragma once

#include <string>
#include <string_view>

namespace tesselyn {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF. NUL bytes are valid.
bool is_valid_utf8(std::string_view bytes);

// Drops Unicode white space at both ends of valid UTF-8 text (line feeds, no-break spaces,
// ideographic spaces and the rest of the White_Space property).
std::string trim_white_space(std::string_view text);

// At most `max_chars` characters (code points) of UTF-8 text: a longer text keeps its first
// `max_chars` - 1 and ends with "\u2026". Cuts only between characters.
std::string shortened(std::string_view text, std::size_t max_chars);

// ASCII letters and digits only: every other byte, UTF-8 sequences included, is none of them
// and stays as it is.
constexpr bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
std::string ascii_lowered(std::string_view text);

}  // namespace tesselyn
