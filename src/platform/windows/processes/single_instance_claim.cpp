#include "platform/windows/processes/single_instance_claim.h"

#include <windows.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/instance_handover.h"
#include "platform/windows/processes/user_sid.h"
#include "platform/windows/system/handle.h"
#include "platform/windows/system/wide_text.h"

namespace tesselyn::platform::windows {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kMaxHandover = 64 * 1024;
// How long a connected second start has to send its arguments, and how long it waits for the first
// instance to answer: bounds for a peer that stalls, far beyond what a loaded machine needs.
constexpr auto kSendTime = std::chrono::seconds(5);
constexpr auto kAnswerTime = std::chrono::seconds(15);
// How long a second start keeps trying to reach a first instance that is starting or ending.
constexpr auto kClaimTime = std::chrono::seconds(30);

enum class Transfer { done, late, closed, failed };

// Waits for an overlapped transfer until `deadline`; one that is not done by then is cancelled
// (and counts as late even when it completed meanwhile: its bytes are not used).
Transfer finish(HANDLE pipe, OVERLAPPED& overlapped, DWORD& transferred, Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  if (WaitForSingleObject(overlapped.hEvent, left > 0 ? static_cast<DWORD>(left) : 0) != WAIT_OBJECT_0) {
    CancelIo(pipe);
    GetOverlappedResult(pipe, &overlapped, &transferred, TRUE);
    return Transfer::late;
  }
  if (GetOverlappedResult(pipe, &overlapped, &transferred, FALSE)) return Transfer::done;
  const DWORD error = GetLastError();
  if (error == ERROR_MORE_DATA) return Transfer::done;
  return error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED || error == ERROR_NO_DATA ? Transfer::closed
                                                                                                   : Transfer::failed;
}

bool write_all(HANDLE pipe, const std::string& text, Clock::time_point deadline) {
  Handle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  std::size_t done = 0;
  while (event && done < text.size()) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = event.get();
    DWORD n = 0;
    if (!WriteFile(pipe, text.data() + done, static_cast<DWORD>(text.size() - done), nullptr, &overlapped) &&
        GetLastError() != ERROR_IO_PENDING)
      return false;
    if (finish(pipe, overlapped, n, deadline) != Transfer::done || n == 0) return false;
    done += n;
  }
  return event && done == text.size();
}

// A line read up to its line feed (without it), or how the reading ended before one came.
struct Line {
  Transfer ending = Transfer::failed;  // done: `text` is the line
  std::string text;
};

// Up to a line feed, at most `limit` bytes; the other end closing first ends it as closed.
Line read_line(HANDLE pipe, std::size_t limit, Clock::time_point deadline) {
  Handle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!event) return {};
  std::string text;
  char buffer[4096];
  for (;;) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = event.get();
    DWORD n = 0;
    if (!ReadFile(pipe, buffer, sizeof buffer, nullptr, &overlapped)) {
      const DWORD error = GetLastError();
      if (error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED) return {Transfer::closed, {}};
      if (error != ERROR_IO_PENDING && error != ERROR_MORE_DATA) return {};
    }
    const Transfer read = finish(pipe, overlapped, n, deadline);
    if (read != Transfer::done) return {read, {}};
    text.append(buffer, n);
    if (text.size() > limit) return {};
    const auto end = text.find('\n');
    if (end != std::string::npos) return {Transfer::done, text.substr(0, end)};
  }
}

// Whether some process serves the name already. Right after we made the mutex no instance of ours
// can: the first one closes its pipe before its mutex.
bool name_taken(const std::wstring& name) {
  Handle probe(CreateFileW(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr));
  return probe || GetLastError() == ERROR_PIPE_BUSY || GetLastError() == ERROR_ACCESS_DENIED;
}

Handle create_pipe(const std::wstring& name) {
  if (name_taken(name)) return Handle();
  PSECURITY_DESCRIPTOR descriptor = this_user_only();
  if (!descriptor) return Handle();
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
  // FIRST_PIPE_INSTANCE: when someone else made the name first, this fails instead of joining.
  Handle pipe(CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                               PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 4096,
                               4096, 0, &attributes));
  LocalFree(descriptor);
  return pipe;
}

// The second start's side: whether a running instance of this user has our arguments. Only a
// closed connection or no connection at all is tried again: an instance that took the message
// but was slow to answer must not get it twice.
bool hand_over(const std::wstring& pipe_name, const std::string& message) {
  const auto connect_deadline = Clock::now() + kSendTime;
  Handle pipe;
  while (!pipe) {
    // Identification only: a server must never act as us with what we send.
    pipe = Handle(CreateFileW(pipe_name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr));
    if (pipe) break;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(connect_deadline - Clock::now()).count();
    if (GetLastError() != ERROR_PIPE_BUSY || left <= 0 || !WaitNamedPipeW(pipe_name.c_str(), static_cast<DWORD>(left)))
      return false;
  }
  ULONG server = 0;
  if (!GetNamedPipeServerProcessId(pipe.get(), &server) || !runs_as_us(server)) return false;
  if (!write_all(pipe.get(), message, Clock::now() + kSendTime)) return false;
  const Line answer = read_line(pipe.get(), 16, Clock::now() + kAnswerTime);
  if (answer.ending == Transfer::late) return true;
  return answer.ending == Transfer::done && answer.text == "ok";
}

void serve_connection(HANDLE pipe, const HandoverReceiver& receiver) {
  const auto deadline = Clock::now() + kSendTime;
  ULONG client = 0;
  if (!GetNamedPipeClientProcessId(pipe, &client) || !runs_as_us(client)) return;
  const Line line = read_line(pipe, kMaxHandover, deadline);
  if (line.ending != Transfer::done) return;
  auto handover = platform::read_handover(line.text);
  if (!handover) return;
  receiver(std::move(handover->args), std::move(handover->cwd));
  write_all(pipe, "ok\n", Clock::now() + kSendTime);
  FlushFileBuffers(pipe);
}

struct Listener {
  Handle mutex;
  Handle pipe;
  Handle stop{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  HandoverReceiver receiver;
  std::thread thread;
};

std::mutex listener_lock;
// Never destroyed at exit: the process's end closes the handles, and a destructor would meet a
// thread still waiting for connections.
Listener* listener = nullptr;

void listen(Listener* self) {
  Handle connected(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  while (connected) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = connected.get();
    ResetEvent(connected.get());
    bool ready = ConnectNamedPipe(self->pipe.get(), &overlapped);
    if (!ready) {
      const DWORD error = GetLastError();
      if (error == ERROR_PIPE_CONNECTED) {
        ready = true;
      } else if (error == ERROR_IO_PENDING) {
        HANDLE waits[2] = {connected.get(), self->stop.get()};
        if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
          CancelIo(self->pipe.get());
          DWORD n = 0;
          GetOverlappedResult(self->pipe.get(), &overlapped, &n, TRUE);
          return;
        }
        DWORD n = 0;
        ready = GetOverlappedResult(self->pipe.get(), &overlapped, &n, FALSE);
      }
    }
    if (ready) {
      // A receiver that throws must not end the listening.
      try {
        serve_connection(self->pipe.get(), self->receiver);
      } catch (...) {
      }
    }
    DisconnectNamedPipe(self->pipe.get());
    if (WaitForSingleObject(self->stop.get(), 0) == WAIT_OBJECT_0) return;
  }
}

}  // namespace

std::optional<InstanceNames> instance_names(const std::string& identifier, const std::string& suffix) {
  const auto sid = own_user();
  DWORD session = 0;
  if (!sid || !ProcessIdToSessionId(GetCurrentProcessId(), &session)) return std::nullopt;
  // Kernel object names take no backslash; keep the identifier's plain letters only.
  std::wstring base;
  for (const char c : identifier + suffix) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '-' || c == '_';
    base.push_back(plain ? static_cast<wchar_t>(c) : L'_');
  }
  base += L"-" + *sid;
  return InstanceNames{L"Local\\" + base + L"-instance", L"\\\\.\\pipe\\" + base + L"-" + std::to_wstring(session)};
}

InstanceRole claim_instance(const InstanceNames& names, const std::vector<std::string>& args, const std::string& cwd,
                            HandoverReceiver receiver) {
  const std::string message = platform::handover_line({args, cwd});
  const auto give_up = Clock::now() + kClaimTime;
  for (;;) {
    // The mutex exists while the first instance holds it; whoever makes it is the first.
    Handle mutex(CreateMutexW(nullptr, FALSE, names.mutex.c_str()));
    if (!mutex) return InstanceRole::alone;
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
      auto self = std::make_unique<Listener>();
      self->mutex = std::move(mutex);
      self->pipe = create_pipe(names.pipe);
      // A squatted pipe: the program runs, later starts cannot reach it.
      if (!self->pipe || !self->stop) return InstanceRole::alone;
      self->receiver = std::move(receiver);
      std::lock_guard lock(listener_lock);
      listener = self.release();
      listener->thread = std::thread(listen, listener);
      return InstanceRole::first;
    }
    mutex.reset();
    if (hand_over(names.pipe, message)) return InstanceRole::handed_over;
    // The first instance may be just starting (no pipe yet) or just ending (mutex about to go).
    if (Clock::now() > give_up) return InstanceRole::alone;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

void release_single_instance() {
  std::unique_ptr<Listener> self;
  {
    std::lock_guard lock(listener_lock);
    self.reset(std::exchange(listener, nullptr));
  }
  if (!self) return;
  SetEvent(self->stop.get());
  if (self->thread.joinable()) self->thread.join();
  // The pipe goes before the mutex, so that whoever makes the mutex next finds the name free.
  self->pipe.reset();
  self->mutex.reset();
}

}  // namespace tesselyn::platform::windows
