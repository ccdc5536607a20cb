// One instance per user. Linux: a lock file and a Unix socket in a private per-user folder.
// Windows: a named mutex and a named pipe in the user's session, both named after the
// identifier and the user.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/app.h"

namespace tesselyn::platform {

using SecondInstanceCallback =
    std::function<void(App& app, const std::vector<std::string>& args, const std::string& cwd)>;

// When another instance of this user runs, hands it this process's arguments and working folder
// (UTF-8) and ends this process with code 0. Otherwise becomes the first instance and, once the
// event loop runs, calls `callback` on the main thread for every later start. Only this user's
// processes may hand over; a handover larger than 64 KiB or slower than 2 s is dropped. Nothing
// it holds is inherited by a program the process starts, so a restart starts as the first
// instance again. Without a place to coordinate the program runs alone.
void register_single_instance(App& app, const std::string& identifier, SecondInstanceCallback callback);

}  // namespace tesselyn::platform
