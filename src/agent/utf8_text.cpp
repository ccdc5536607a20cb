/*
 * Strict UTF-8 checking and Unicode trimming over one decoder. Both public functions step through
 * the text by the length decode_at reports; is_valid_utf8 stops at the first bad byte, while
 * trim_white_space carries on past it.
 */
#include "agent/utf8_text.h"

#include <cstdint>
#include <optional>

namespace tesselyn::agent {
namespace {

struct Decoded {
  char32_t code_point;
  std::size_t length;
};

// Decodes one code point at `at`; nothing when the bytes there are not strict UTF-8.
std::optional<Decoded> decode_at(std::string_view bytes, std::size_t at) {
  const auto lead = static_cast<std::uint8_t>(bytes[at]);
  if (lead < 0x80) return Decoded{lead, 1};
  std::size_t length;
  char32_t value;
  char32_t minimum;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    return std::nullopt;
  }
  // Checked before the loop so that it cannot read past the end: a lone 0xC3 as the last byte is
  // refused.
  if (at + length > bytes.size()) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<std::uint8_t>(bytes[at + i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    // Each continuation byte adds six bits: C3 A9 starts as 0x03, then 0x03 << 6 | 0x29 gives
    // 0xE9.
    value = (value << 6) | (next & 0x3F);
  }
  // The minimum refuses overlong forms: C0 AF would give 0x2F, below 0x80. Surrogates and values
  // past 0x10FFFF are refused too.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  return Decoded{value, length};
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const auto decoded = decode_at(bytes, at);
    if (!decoded) return false;
    at += decoded->length;
  }
  return true;
}

std::string trim_white_space(std::string_view text) {
  // Walk forward once, remembering where the last non-space code point ended.
  std::size_t begin = text.size();
  std::size_t end = 0;
  for (std::size_t at = 0; at < text.size();) {
    const auto decoded = decode_at(text, at);
    // A byte that does not decode counts as one byte of text, so it is kept and never trimmed.
    const std::size_t length = decoded ? decoded->length : 1;
    if (!decoded || !is_white_space(decoded->code_point)) {
      if (begin == text.size()) begin = at;
      end = at + length;
    }
    at += length;
  }
  // Empty or all-white text leaves begin at size() and end at 0, which gives an empty string.
  return begin < end ? std::string(text.substr(begin, end - begin)) : std::string();
}

}  // namespace tesselyn::agent
