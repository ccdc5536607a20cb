// The process's environment and arguments, as UTF-8.
#pragma once

#include <optional>
#include <cstddef>
#include <string>
#include <vector>

namespace tesselyn::platform {

// The variable's value; nothing when it is not set.
std::optional<std::string> environment_variable(const char* name);

// The program's arguments after the program's own name.
std::vector<std::string> program_arguments(int argc, char** argv);

// The system's random generator; blocks until it can answer.
void fill_random(unsigned char* bytes, std::size_t count);

}  // namespace tesselyn::platform
