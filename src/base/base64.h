// Base64 with the standard alphabet and padding, strict both ways.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tesselyn {

std::string base64_encode(const std::vector<std::uint8_t>& bytes);

// Nothing for text that is not padded base64 of the standard alphabet (no white space, no
// characters outside it, "=" only at the end) or whose bits dropped by the padding are not
// zero: only the text base64_encode gives is read.
std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text);

}  // namespace tesselyn
