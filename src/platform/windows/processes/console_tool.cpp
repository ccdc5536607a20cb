#include "platform/backend/console_tool.h"
#include "platform/backend/environment.h"

#include <windows.h>

#include <atomic>
#include <chrono>

#include "platform/windows/processes/start_process.h"
#include "platform/windows/processes/tool_table.h"
#include "platform/windows/system/wide_text.h"

namespace tesselyn {
namespace {

using namespace platform::windows;
using Clock = std::chrono::steady_clock;

constexpr DWORD poll_period_ms = 30;
// The tools we ask write a few hundred bytes; past this the answer is not one of theirs.
constexpr std::size_t output_limit = 1 << 20;

// The tool's output pipe. An anonymous pipe cannot be read with a time-out, so this is a named
// pipe of a unique name, read end overlapped (ours), write end plain and inheritable (the tool's).
struct OutputPipe {
  Handle read_end, write_end;
};

std::optional<OutputPipe> open_output_pipe() {
  static std::atomic<unsigned> counter{0};
  unsigned char random[8] = {};
  // A name nobody can guess, so nobody can have made it first; FIRST_PIPE_INSTANCE checks anyway.
  platform::fill_random(random, sizeof random);
  std::wstring name = L"\\\\.\\pipe\\tesselyn-tool-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                      std::to_wstring(counter.fetch_add(1)) + L"-";
  for (const unsigned char byte : random) name += std::to_wstring(byte);

  OutputPipe pipe;
  pipe.read_end = Handle(CreateNamedPipeW(
      name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
      PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0, 4096, 0, nullptr));
  if (!pipe.read_end) return std::nullopt;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  pipe.write_end = Handle(CreateFileW(name.c_str(), GENERIC_WRITE, 0, &inherit, OPEN_EXISTING, 0, nullptr));
  if (!pipe.write_end) return std::nullopt;
  return pipe;
}

// Reads the pipe as bytes come, while watching the tool; the tool's exit ends the reading
// at once, so a grandchild that inherited the pipe cannot keep us here.
struct Reader {
  HANDLE pipe;
  Handle event{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  OVERLAPPED overlapped{};
  char buffer[16384];
  bool pending = false;
  bool ended = false;  // end of the pipe, or a failure
  bool failed = false;
  std::string bytes;

  explicit Reader(HANDLE handle) : pipe(handle) { overlapped.hEvent = event.get(); }

  ~Reader() {
    if (pending) {
      CancelIo(pipe);
      DWORD n = 0;
      GetOverlappedResult(pipe, &overlapped, &n, TRUE);
    }
  }

  void take(DWORD n) {
    bytes.append(buffer, n);
    if (bytes.size() > output_limit) {
      failed = true;
      ended = true;
    }
  }

  // Takes what is there and starts the next read; stops at the end or on a failure.
  void pump() {
    while (!ended) {
      DWORD n = 0;
      if (pending) {
        if (!GetOverlappedResult(pipe, &overlapped, &n, FALSE)) {
          const DWORD error = GetLastError();
          if (error == ERROR_IO_INCOMPLETE) return;
          pending = false;
          ended = true;
          failed = error != ERROR_BROKEN_PIPE;
          return;
        }
        pending = false;
        take(n);
        continue;
      }
      ResetEvent(event.get());
      if (ReadFile(pipe, buffer, sizeof buffer, &n, &overlapped)) {
        // Done at once; the event says so too, but the bytes are counted here.
        GetOverlappedResult(pipe, &overlapped, &n, FALSE);
        take(n);
        continue;
      }
      const DWORD error = GetLastError();
      if (error == ERROR_IO_PENDING) {
        pending = true;
        return;
      }
      ended = true;
      failed = error != ERROR_BROKEN_PIPE;
    }
  }
};

enum class Outcome { exited, timed_out, failed };

// Waits for the tool, reading its output (when `reader` is given) as it comes.
Outcome await_tool(HANDLE process, unsigned timeout_seconds, Reader* reader) {
  const auto started = Clock::now();
  const auto limit = std::chrono::seconds(timeout_seconds);
  for (;;) {
    if (reader) reader->pump();
    if (reader && reader->failed) {
      // Too much, or the pipe broke: the answer is lost either way, and a tool writing into a
      // pipe nobody reads would only wait out its time-out.
      TerminateProcess(process, 1);
      return Outcome::failed;
    }
    HANDLE waits[2] = {process, reader ? reader->event.get() : nullptr};
    const DWORD count = reader && reader->pending ? 2 : 1;
    const DWORD woke = WaitForMultipleObjects(count, waits, FALSE, poll_period_ms);
    if (woke == WAIT_OBJECT_0) {
      if (reader) reader->pump();  // what the tool wrote before it ended is in the pipe already
      return Outcome::exited;
    }
    if (woke == WAIT_FAILED) return Outcome::failed;
    // Checked whatever woke us: a tool that keeps writing a little must not outlive its time.
    if (Clock::now() - started > limit) {
      TerminateProcess(process, 1);
      return Outcome::timed_out;
    }
  }
}

bool exit_code_zero(HANDLE process) {
  DWORD code = 1;
  return GetExitCodeProcess(process, &code) && code == 0;
}

}  // namespace

std::optional<std::string> run_hidden_capture(const std::string& program, const std::vector<std::string>& arguments,
                                              unsigned timeout_seconds) {
  const auto path = resolve_tool(program);
  const auto wide = wide_arguments(arguments);
  if (!path || !wide) return std::nullopt;
  Handle null_device = open_null_device();
  auto pipe = open_output_pipe();
  if (!null_device || !pipe) return std::nullopt;
  auto started = start_process(*path, *wide, null_device.get(), pipe->write_end.get(), null_device.get(),
                               CREATE_NO_WINDOW);
  // Only the tool may hold the write end now, so the pipe ends when it (and its heirs) do.
  pipe->write_end.reset();
  if (!started) return std::nullopt;

  Reader reader(pipe->read_end.get());
  if (!reader.event) {
    TerminateProcess(started->process.get(), 1);
    return std::nullopt;
  }
  if (await_tool(started->process.get(), timeout_seconds, &reader) != Outcome::exited) return std::nullopt;
  if (reader.failed || !exit_code_zero(started->process.get())) return std::nullopt;
  if (!to_wide(reader.bytes)) return std::nullopt;  // not UTF-8
  return std::move(reader.bytes);
}

bool run_hidden_status(const std::string& program, const std::vector<std::string>& arguments,
                       unsigned timeout_seconds) {
  const auto path = resolve_tool(program);
  const auto wide = wide_arguments(arguments);
  if (!path || !wide) return false;
  Handle null_device = open_null_device();
  if (!null_device) return false;
  auto started = start_process(*path, *wide, null_device.get(), null_device.get(), null_device.get(),
                               CREATE_NO_WINDOW);
  if (!started) return false;
  return await_tool(started->process.get(), timeout_seconds, nullptr) == Outcome::exited &&
         exit_code_zero(started->process.get());
}

}  // namespace tesselyn
