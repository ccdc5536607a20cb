// One instance per user: a lock file and a Unix socket in a private per-user folder
// ($XDG_RUNTIME_DIR, else a folder of our own under the temporary folder). Works without a
// session bus.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/app.h"

namespace tesselyn::platform {

using SecondInstanceCallback =
    std::function<void(App& app, const std::vector<std::string>& args, const std::string& cwd)>;

// When another instance of this user runs, hands it this process's arguments and working folder
// and ends this process with code 0. Otherwise takes the lock and, once the event loop runs,
// calls `callback` on the main thread for every later start. The lock and the socket are closed
// on exec, so a restart that replaces the program image starts as the first instance again.
void register_single_instance(App& app, const std::string& identifier, SecondInstanceCallback callback);

// The folder that holds the lock and the socket; empty when no private folder can be had.
std::string single_instance_folder(const std::string& identifier);

}  // namespace tesselyn::platform
