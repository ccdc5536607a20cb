// Reading a plugin command's arguments; a missing or mistyped one is answered with the same
// text shape as the host commands.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/app.h"

namespace tesselyn::platform {

// "invalid args `{key}` for command `{command}`: {reason}"
InvokeResult invalid_arg(const InvokeRequest& request, const std::string& key, const std::string& reason);

// The text under `key`; nothing when missing or not a text.
std::optional<std::string> string_arg(const Json& args, const std::string& key);

// The resource number under "rid"; nothing when missing or not an unsigned 32-bit number.
std::optional<std::uint32_t> rid_arg(const Json& args);

// Bytes given as a JSON list of numbers 0 to 255; nothing for any other value.
std::optional<std::vector<std::uint8_t>> bytes_arg(const Json& value);

}  // namespace tesselyn::platform
