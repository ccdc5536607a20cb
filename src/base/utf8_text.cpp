#include "base/utf8_text.h"

#include <cstdint>
#include <optional>

#include "base/utf8_lossy.h"

namespace tesselyn {
namespace {

// One code point at `at`: its value and length, or nothing when the bytes there are not
// strict UTF-8 (the shared decoder answers one replacement character for those).
struct Decoded {
  std::uint32_t code_point;
  std::size_t length;
};

std::optional<Decoded> decode_at(std::string_view bytes, std::size_t at) {
  std::uint32_t cp = 0;
  const std::size_t length = next_code_point(bytes, at, cp);
  if (cp == replacement_character && length == 1) return std::nullopt;
  return Decoded{cp, length};
}

bool is_white_space(std::uint32_t c) {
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
    const std::size_t length = decoded ? decoded->length : 1;
    if (!decoded || !is_white_space(decoded->code_point)) {
      if (begin == text.size()) begin = at;
      end = at + length;
    }
    at += length;
  }
  return begin < end ? std::string(text.substr(begin, end - begin)) : std::string();
}

std::string shortened(std::string_view text, std::size_t max_chars) {
  if (max_chars == 0) return {};
  // Characters start at every byte that does not continue one (10xxxxxx).
  std::size_t chars = 0, cut = text.size();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (chars == max_chars - 1) cut = i;
    if (++chars > max_chars) return std::string(text.substr(0, cut)) + "\u2026";
  }
  return std::string(text);
}

std::string ascii_lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

}  // namespace tesselyn
