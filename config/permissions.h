// The permission set: which plugin commands the page may call, from where, and within which scopes.
// Host commands are not part of it. Checked by the bridge before any plugin command runs.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/app.h"

namespace tesselyn::config {

// One allowed command: its key ("plugin:http|fetch") and its command scope (0 = none).
struct AllowedCommand {
  std::string_view key;
  int scope = 0;
};

// Every allowed command, ordered by key.
std::span<const AllowedCommand> allowed_commands();
const AllowedCommand* find_allowed_command(std::string_view key);

// Allow list of a command scope (1 to 6); an empty list for any other number.
const tesselyn::platform::Json& command_scope(int number);
// Allow list that applies to every command of `plugin` ("opener"); empty for the others.
const tesselyn::platform::Json& global_scope(std::string_view plugin);

// Nothing when the call may go ahead; otherwise the text the page's promise rejects with.
std::optional<std::string> permission_refusal(const tesselyn::platform::InvokeRequest& request,
                                              tesselyn::platform::CallOrigin origin);

}  // namespace tesselyn::config
