/*
 * Words a type error from the value's JSON type: scalars are quoted with their content, arrays and
 * objects only named.
 */
#include "platform/json_mismatch.h"

#include "platform/json_text.h"

namespace tesselyn::platform {

std::string wrong_type_message(const Json& value, std::string_view expected) {
  std::string found;
  switch (value.type()) {
    case Json::value_t::null: found = "null"; break;
    case Json::value_t::boolean: found = std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`"; break;
    case Json::value_t::number_integer:
    // A 5 where `expected` is "a string" gives "invalid type: integer `5`, expected a string".
    case Json::value_t::number_unsigned: found = "integer `" + value.dump() + "`"; break;
    case Json::value_t::number_float: found = "floating point `" + value.dump() + "`"; break;
    // The JSON text brings its own quotes, and json_text does not throw on invalid UTF-8.
    case Json::value_t::string: found = "string " + json_text(value); break;
    case Json::value_t::array: found = "sequence"; break;
    case Json::value_t::object: found = "map"; break;
    default: found = "value"; break;
  }
  return "invalid type: " + found + ", expected " + std::string(expected);
}

}  // namespace tesselyn::platform
