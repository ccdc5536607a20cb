/*
 * Converts between UTF-8 bytes and code points, one at a time. The lossy copy feeds each decoded
 * value straight to the encoder; since the decoder uses at least one byte even on bad input, that
 * loop always ends.
 */
#include "base/utf8_lossy.h"

namespace tesselyn {

// `at` must be below text.size(), because the lead byte is read unchecked.
std::size_t next_code_point(std::string_view text, std::size_t at, std::uint32_t& cp) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(at);
  std::size_t n;
  std::uint32_t min;
  cp = replacement_character;
  if (lead < 0x80) { cp = lead; return 1; }
  if ((lead & 0xE0) == 0xC0) { n = 2; min = 0x80; }
  else if ((lead & 0xF0) == 0xE0) { n = 3; min = 0x800; }
  else if ((lead & 0xF8) == 0xF0) { n = 4; min = 0x10000; }
  else return 1;
  if (at + n > text.size()) return 1;
  // Keeps the lead byte's payload: for n = 3 the mask is 0x0F, so E2 82 AC gives 2, then 0x82,
  // then 0x20AC.
  std::uint32_t value = lead & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(at + k) & 0xC0) != 0x80) return 1;
    value = (value << 6) | (byte(at + k) & 0x3F);
  }
  // `min` catches overlong forms: C0 80 decodes to 0, below 0x80.
  if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 1;
  cp = value;
  return n;
}

// Does not check `cp`: a surrogate or a value above U+10FFFF would come out as invalid UTF-8.
void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string utf8_lossy(std::string_view text) {
  std::string out;
  // Only a first guess, as one bad byte grows to three.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::uint32_t cp;
    i += next_code_point(text, i, cp);
    append_utf8(out, cp);
  }
  return out;
}

}  // namespace tesselyn
