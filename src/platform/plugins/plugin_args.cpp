/*
 * Reads typed values from a command's JSON arguments, returning nothing on a wrong type so that
 * handlers can answer with invalid_arg.
 */
#include "platform/plugins/plugin_args.h"

#include <limits>

namespace tesselyn::platform {

InvokeResult invalid_arg(const InvokeRequest& request, const std::string& key, const std::string& reason) {
  return fail("invalid args `" + key + "` for command `" + request.command + "`: " + reason);
}

std::optional<std::string> string_arg(const Json& args, const std::string& key) {
  if (!args.is_object()) return std::nullopt;
  auto it = args.find(key);
  if (it == args.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::optional<std::uint32_t> rid_arg(const Json& args) {
  if (!args.is_object()) return std::nullopt;
  auto it = args.find("rid");
  if (it == args.end() || !it->is_number_integer()) return std::nullopt;
  // Widened to 64 bits before the range test, so -1 or 4294967296 is refused here rather than
  // wrapping to a valid-looking number in the cast.
  auto value = it->get<std::int64_t>();
  if (value < 0 || value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

std::optional<std::vector<std::uint8_t>> bytes_arg(const Json& value) {
  if (!value.is_array()) return std::nullopt;
  std::vector<std::uint8_t> out;
  out.reserve(value.size());
  for (const auto& item : value) {
    // One bad item, such as 256 or 1.5, rejects the whole list; an empty list gives an empty
    // vector, not nothing.
    if (!item.is_number_integer() || item.get<std::int64_t>() < 0 || item.get<std::int64_t>() > 255)
      return std::nullopt;
    out.push_back(static_cast<std::uint8_t>(item.get<std::int64_t>()));
  }
  return out;
}

}  // namespace tesselyn::platform
