#include "platform/backend/environment.h"

#include <windows.h>
#include <bcrypt.h>

#include <cstdlib>

#include "platform/windows/processes/command_line.h"
#include "platform/windows/system/wide_text.h"

namespace tesselyn::platform {

std::optional<std::string> environment_variable(const char* name) {
  const auto wide_name = windows::to_wide(name);
  if (!wide_name || wide_name->empty()) return std::nullopt;
  // The C runtime's getenv answers in the ANSI code page, which cannot hold every name.
  std::wstring value(256, L'\0');
  for (;;) {
    SetLastError(ERROR_SUCCESS);
    const DWORD length = GetEnvironmentVariableW(wide_name->c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string();
    }
    if (length < value.size()) {
      value.resize(length);
      return windows::to_utf8(value);
    }
    value.resize(length);
  }
}

std::vector<std::string> program_arguments(int, char**) {
  // The narrow argv of main is in the ANSI code page; the wide command line has every letter.
  auto wide = windows::split_command_line(GetCommandLineW());
  std::vector<std::string> arguments;
  for (std::size_t i = 1; i < wide.size(); ++i) arguments.push_back(windows::to_utf8(wide[i]));
  return arguments;
}

void fill_random(unsigned char* bytes, std::size_t count) {
  while (count > 0) {
    const ULONG chunk = count > 0x10000000 ? 0x10000000 : static_cast<ULONG>(count);
    if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, bytes, chunk, BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
      // Without the system's generator nothing that depends on it may go on.
      std::abort();
    }
    bytes += chunk;
    count -= chunk;
  }
}

}  // namespace tesselyn::platform
