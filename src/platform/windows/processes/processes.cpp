/*
 * Lists, ends and starts processes, and restarts the program itself. The listing takes a snapshot
 * of process ids, then opens each process to read its command line and executable path, leaving
 * out what it may not read. Both ways of starting go through start_process with the null device as
 * all three standard streams. A restart also gives up the single-instance claim before the new
 * process starts.
 */
#include "platform/backend/processes.h"

#include <windows.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <cstdlib>

#include "platform/backend/environment.h"
#include "platform/backend/folders.h"
#include "platform/windows/processes/command_line.h"
#include "platform/windows/processes/single_instance_claim.h"
#include "platform/windows/processes/start_process.h"
#include "platform/windows/system/handle.h"
#include "platform/windows/system/system_path.h"
#include "platform/windows/system/wide_text.h"

namespace tesselyn::platform {
namespace {

using windows::Handle;

// The command line of another process, from the system (Windows 8.1 and later), else read out of
// the process's own parameter block.
std::optional<std::wstring> command_line_of(HANDLE process) {
  const auto query = NtQueryInformationProcess;
  constexpr auto command_line_information = static_cast<PROCESSINFOCLASS>(60);
  ULONG size = 0;
  // Asked without a buffer, the call only reports the size needed. Its status is ignored, because
  // a size left at 0 already leads to the fallback below.
  query(process, command_line_information, nullptr, 0, &size);
  // A smaller answer could not hold the structure read below, and 1 MiB caps what is allocated on
  // the system's word.
  if (size >= sizeof(UNICODE_STRING) && size < (1u << 20)) {
    // The extra element covers an odd byte count: 101 bytes give 50 + 1 elements, or 102 bytes.
    std::wstring storage(size / sizeof(wchar_t) + 1, L'\0');
    if (NT_SUCCESS(query(process, command_line_information, storage.data(), size, &size))) {
      const auto* text = reinterpret_cast<const UNICODE_STRING*>(storage.data());
      // Buffer points into `storage`, so the text must be copied out before that goes. Length
      // counts bytes: 20 means 10 characters.
      return std::wstring(text->Buffer, text->Length / sizeof(wchar_t));
    }
  }

  PROCESS_BASIC_INFORMATION basic{};
  // The addresses found from here on belong to the other process, so each structure is copied over
  // with ReadProcessMemory before its pointers are used. That needs PROCESS_VM_READ; a handle
  // without it ends in nullopt.
  if (!NT_SUCCESS(query(process, ProcessBasicInformation, &basic, sizeof basic, nullptr)) || !basic.PebBaseAddress)
    return std::nullopt;
  PEB peb{};
  RTL_USER_PROCESS_PARAMETERS parameters{};
  SIZE_T read = 0;
  if (!ReadProcessMemory(process, basic.PebBaseAddress, &peb, sizeof peb, &read) || !peb.ProcessParameters ||
      !ReadProcessMemory(process, peb.ProcessParameters, &parameters, sizeof parameters, &read))
    return std::nullopt;
  std::wstring line(parameters.CommandLine.Length / sizeof(wchar_t), L'\0');
  // An empty command line is a valid answer and needs no read.
  if (!line.empty() &&
      !ReadProcessMemory(process, parameters.CommandLine.Buffer, line.data(), parameters.CommandLine.Length, &read))
    return std::nullopt;
  return line;
}

// The program file, spelled as the file system stores it (as the daemon's candidates are).
std::optional<std::filesystem::path> image_of(HANDLE process) {
  std::wstring path(32768, L'\0');
  // In: the room in characters; out: the length without the terminator, to which the path is then
  // cut.
  DWORD size = static_cast<DWORD>(path.size());
  if (!QueryFullProcessImageNameW(process, 0, path.data(), &size)) return std::nullopt;
  path.resize(size);
  const auto stored = windows::final_path(path);
  return std::filesystem::path(stored ? *stored : path);
}

}  // namespace

std::vector<ProcessEntry> list_processes() {
  std::vector<ProcessEntry> processes;
  Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  // A failed snapshot looks the same to the caller as a system with no processes.
  if (!snapshot) return processes;
  PROCESSENTRY32W entry{};
  // Process32FirstW fails unless the structure's size is set beforehand.
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
    if (entry.th32ProcessID == 0) continue;  // the idle process
    // Processes of other users cannot be opened: they are listed without what they run.
    ProcessEntry process{entry.th32ProcessID, {}, std::nullopt};
    Handle handle(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ, FALSE, entry.th32ProcessID));
    // Some processes refuse memory reading but still allow a query, which is enough for the path
    // and for the system's own answer about the command line.
    if (!handle) handle = Handle(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
    if (handle) {
      DWORD code = 0;
      // An ended process can still be opened while its object exists, so the exit code decides.
      if (GetExitCodeProcess(handle.get(), &code) && code != STILL_ACTIVE) continue;  // gone meanwhile
      if (auto line = command_line_of(handle.get()))
        for (const auto& argument : windows::split_command_line(*line))
          process.arguments.push_back(windows::to_utf8(argument));
      process.executable = image_of(handle.get());
    }
    processes.push_back(std::move(process));
  }
  return processes;
}

// Termination is only requested: nothing waits for the process to be gone, and a failure is not
// reported.
void end_process(ProcessId pid) {
  if (pid == 0) return;
  Handle process(OpenProcess(PROCESS_TERMINATE, FALSE, pid));
  if (process) TerminateProcess(process.get(), 1);
}

bool start_detached(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
  const auto path = windows::system_path(program);
  const auto wide = windows::wide_arguments(arguments);
  if (!path || !wide) return false;
  windows::Handle null_device = windows::open_null_device();
  if (!null_device) return false;
  // No console window, and no console of ours: it outlives us.
  constexpr DWORD flags = CREATE_NO_WINDOW | DETACHED_PROCESS;
  return windows::start_process(*path, *wide, null_device.get(), null_device.get(), null_device.get(), flags)
      .has_value();
}

// Returns only on failure, with the text to show; on success this process ends here.
std::string restart_program() {
  const auto program = program_file();
  if (!program) return "the program's own path cannot be read";
  const auto path = windows::system_path(*program);
  std::vector<std::wstring> arguments;
  for (const auto& argument : windows::split_command_line(GetCommandLineW())) arguments.push_back(argument);
  // The first element names the program, which start_process gets separately as `path`.
  if (!arguments.empty()) arguments.erase(arguments.begin());
  // Tested before the release below, so this failure leaves the claim held.
  if (!path) return "the program's own path cannot be started";
  // Still holding them, the new process would find us and hand its start over to us.
  windows::release_single_instance();
  Handle null_device = windows::open_null_device();
  const auto started =
      windows::start_process(*path, arguments, null_device.get(), null_device.get(), null_device.get(), 0);
  if (!started) return windows::error_text(GetLastError());
  // _Exit runs no destructors or exit handlers and need not flush streams, so buffered output is
  // written out first.
  std::fflush(nullptr);
  std::_Exit(0);
}

}  // namespace tesselyn::platform
