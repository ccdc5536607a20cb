// The twelve host commands the page calls besides the plugin commands: names, argument decoding,
// threads and failure texts.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "platform/app.h"

namespace tesselyn {

// Handles a host command and answers it exactly once; false when `request` names none.
bool invoke_handler(platform::App& app, const platform::InvokeRequest& request, platform::Respond respond);

// The boolean argument `key`, or the text the call is rejected with.
std::variant<bool, std::string> decode_bool_arg(const platform::Json& args, std::string_view key,
                                                std::string_view command);

}  // namespace tesselyn
