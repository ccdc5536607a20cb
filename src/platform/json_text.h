// JSON read and written without exceptions: what is read comes from outside (the page, a second
// instance, the update server), and what is written may hold bytes that are not UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

namespace tesselyn::platform {

// `value` on one line, letters beyond ASCII as they are, bytes that are not UTF-8 as U+FFFD.
template <class JsonValue>
std::string json_text(const JsonValue& value) {
  constexpr bool escape_beyond_ascii = false;
  return value.dump(-1, ' ', escape_beyond_ascii, JsonValue::error_handler_t::replace);
}

// `text` read as JSON, `watch` seeing each step of the reading; a discarded value
// (is_discarded()) when it is not JSON.
template <class JsonValue>
JsonValue read_json(std::string_view text, typename JsonValue::parser_callback_t watch = nullptr) {
  constexpr bool throw_when_invalid = false;
  return JsonValue::parse(text, std::move(watch), throw_when_invalid);
}

}  // namespace tesselyn::platform
