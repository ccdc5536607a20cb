// What a restart starts on Linux.
#pragma once

#include <string>

namespace tesselyn::platform {

// The AppImage file when the program runs from one (the mounted copy goes away with the
// process), else the program's own file, also when an update replaced it.
std::string restart_executable(const char* appimage, const std::string& self_link);

}  // namespace tesselyn::platform
