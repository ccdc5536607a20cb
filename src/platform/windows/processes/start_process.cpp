#include "platform/windows/processes/start_process.h"

#include <memory>

#include "platform/windows/processes/command_line.h"
#include "platform/windows/system/wide_text.h"

namespace tesselyn::platform::windows {

Handle open_null_device() {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return Handle(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                            OPEN_EXISTING, 0, nullptr));
}

std::optional<std::vector<std::wstring>> wide_arguments(const std::vector<std::string>& arguments) {
  std::vector<std::wstring> wide;
  for (const auto& argument : arguments) {
    auto converted = to_wide(argument);
    // A NUL would end the command line early and drop every argument after it.
    if (!converted || converted->find(L'\0') != std::wstring::npos) return std::nullopt;
    wide.push_back(std::move(*converted));
  }
  return wide;
}

std::optional<StartedProcess> start_process(const std::wstring& program, const std::vector<std::wstring>& arguments,
                                            HANDLE input, HANDLE output, HANDLE error, DWORD flags) {
  std::wstring line = command_line(program, arguments);
  // The limit of CreateProcess; a longer line would be cut, not refused.
  if (line.size() >= 32767) return std::nullopt;

  // The list of handles the child inherits: without it, every inheritable handle of the process
  // (another thread's pipe, say) would leak into the child and could hold a pipe open.
  HANDLE inherited[3] = {input, output, error};
  DWORD count = 0;
  for (HANDLE handle : {input, output, error}) {
    bool seen = false;
    for (DWORD i = 0; i < count; ++i) seen = seen || inherited[i] == handle;
    if (!seen) inherited[count++] = handle;
  }
  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  auto storage = std::make_unique<unsigned char[]>(size);
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.get());
  if (!InitializeProcThreadAttributeList(attributes, 1, 0, &size)) return std::nullopt;
  const bool listed = UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                                count * sizeof(HANDLE), nullptr, nullptr);

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = input;
  startup.StartupInfo.hStdOutput = output;
  startup.StartupInfo.hStdError = error;
  startup.lpAttributeList = listed ? attributes : nullptr;
  PROCESS_INFORMATION info{};
  const BOOL started = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE,
                                      flags | CREATE_UNICODE_ENVIRONMENT | (listed ? EXTENDED_STARTUPINFO_PRESENT : 0),
                                      nullptr, nullptr, &startup.StartupInfo, &info);
  const DWORD failure = GetLastError();
  DeleteProcThreadAttributeList(attributes);
  if (!started) {
    SetLastError(failure);
    return std::nullopt;
  }
  CloseHandle(info.hThread);
  return StartedProcess{Handle(info.hProcess), info.dwProcessId};
}

}  // namespace tesselyn::platform::windows
