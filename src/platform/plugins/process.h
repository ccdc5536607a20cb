// Restarting the program (after an update was installed):  restart -> never answers on success.
// Ending the process from the page is not offered.
#pragma once

#include <string>
#include <vector>

#include "platform/app.h"

namespace tesselyn::platform {

// What to start again: the AppImage file when the program runs from one (the mounted copy
// goes away with the process), else the program's own file, also when an update replaced it.
std::string restart_executable(const char* appimage, const std::string& self_link);

void register_process_plugin(App& app);

}  // namespace tesselyn::platform
