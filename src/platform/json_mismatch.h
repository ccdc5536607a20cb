// The words for a JSON value of the wrong type, as the page's decoders answer everywhere.
#pragma once

#include <string>
#include <string_view>

#include "platform/app.h"

namespace tesselyn::platform {

// "invalid type: <what `value` is>, expected <expected>".
std::string wrong_type_message(const Json& value, std::string_view expected);

}  // namespace tesselyn::platform
