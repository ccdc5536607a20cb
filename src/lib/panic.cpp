/*
 * Turns a panic into a report through one replaceable hook, then a PanicUnwind exception that
 * unwinds the thread. Uncaught exceptions reach the same hook through the terminate handler, which
 * then ends the process with code 101. All threads share the hook slot, and hook_mutex guards each
 * access to it.
 */
#include "lib/panic.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <fstream>
#include <mutex>

namespace tesselyn {

namespace {

void default_hook(const PanicInfo& info) {
  std::fprintf(stderr, "thread '%s' panicked at %s:%u:\n%s\n", info.thread.c_str(), info.file.c_str(), info.line,
               info.message ? info.message->c_str() : "(no message)");
  std::fflush(stderr);
}

std::mutex hook_mutex;
PanicHook& hook_slot() {
  // Never destroyed: a thread may panic while the process ends.
  static auto* hook = new PanicHook(default_hook);
  return *hook;
}

PanicHook current_hook() {
  std::lock_guard lock(hook_mutex);
  return hook_slot();
}

// Threads inherit the process's name unless they are given their own.
std::string process_name() {
  std::ifstream comm("/proc/self/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

}  // namespace

PanicHook take_panic_hook() {
  std::lock_guard lock(hook_mutex);
  PanicHook previous = std::move(hook_slot());
  // Moving from a std::function leaves it in an unspecified state, so the slot is refilled before
  // the lock is released.
  hook_slot() = default_hook;
  return previous ? previous : PanicHook(default_hook);
}

void set_panic_hook(PanicHook hook) {
  std::lock_guard lock(hook_mutex);
  hook_slot() = hook ? std::move(hook) : PanicHook(default_hook);
}

std::string current_thread_name() {
  // On Linux the first thread's id equals the process id.
  const bool main_thread = syscall(SYS_gettid) == getpid();
  char name[32] = {};
  if (pthread_getname_np(pthread_self(), name, sizeof name) != 0 || name[0] == '\0' ||
      name == process_name())
    return main_thread ? "main" : "unnamed";
  return name;
}

void report_panic(const PanicInfo& info) {
  // Calls a copy with hook_mutex already released, so a hook may itself panic or replace the hook
  // without locking the mutex twice.
  PanicHook hook = current_hook();
  try {
    hook(info);
  } catch (...) {
    // A failing hook must not hide the panic itself.
  }
}

void panic(std::string message, std::source_location where) {
  report_panic(PanicInfo{message, where.file_name(), static_cast<unsigned>(where.line()), current_thread_name()});
  throw PanicUnwind{std::move(message)};
}

void route_uncaught_exceptions_to_panic_hook() {
  std::set_terminate([] {
    if (auto error = std::current_exception()) {
      PanicInfo info{std::nullopt, "<unknown>", 0, current_thread_name()};
      try {
        // Rethrown to sort it by type: anything but a PanicUnwind or std::exception keeps the
        // empty message, which default_hook prints as "(no message)".
        std::rethrow_exception(error);
      } catch (const PanicUnwind&) {
        std::fflush(nullptr);
        _exit(101);  // already reported where it was raised
      } catch (const std::exception& e) {
        info.message = e.what();
      } catch (...) {
      }
      report_panic(info);
      std::fflush(nullptr);
      _exit(101);
    }
    // Reached when terminate runs without an exception, as when a joinable std::thread is
    // destroyed.
    std::abort();
  });
}

}  // namespace tesselyn
