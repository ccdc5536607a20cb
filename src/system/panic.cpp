/*
 * Keeps one process-wide hook behind a mutex and runs it for panics and uncaught exceptions. A
 * panic reports first and throws afterwards; if nothing catches the PanicUnwind, the terminate
 * handler recognises it and exits without a second report. Other exceptions are reported in that
 * handler, and a terminate without an exception aborts.
 */
#include "system/panic.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>

#include "platform/backend/threads.h"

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

// Answers a copy so the hook runs with the mutex released; a hook that itself installs another
// would otherwise deadlock.
PanicHook current_hook() {
  std::lock_guard lock(hook_mutex);
  return hook_slot();
}

}  // namespace

PanicHook take_panic_hook() {
  std::lock_guard lock(hook_mutex);
  // A moved-from std::function has an unspecified value, so the slot is refilled under the same
  // lock.
  PanicHook previous = std::move(hook_slot());
  hook_slot() = default_hook;
  return previous ? previous : PanicHook(default_hook);
}

void set_panic_hook(PanicHook hook) {
  std::lock_guard lock(hook_mutex);
  // Calling an empty std::function throws, so an empty hook means the default one.
  hook_slot() = hook ? std::move(hook) : PanicHook(default_hook);
}

std::string current_thread_name() {
  if (auto name = platform::own_thread_name()) return *name;
  return platform::is_first_thread() ? "main" : "unnamed";
}

void report_panic(const PanicInfo& info) {
  PanicHook hook = current_hook();
  try {
    hook(info);
  } catch (...) {
    // A failing hook must not hide the panic itself.
  }
}

void panic(std::string message, std::source_location where) {
  // The message is copied here because the throw below moves it.
  report_panic(PanicInfo{message, where.file_name(), static_cast<unsigned>(where.line()), current_thread_name()});
  throw PanicUnwind{std::move(message)};
}

void route_uncaught_exceptions_to_panic_hook() {
  std::set_terminate([] {
    if (auto error = std::current_exception()) {
      PanicInfo info{std::nullopt, "<unknown>", 0, current_thread_name()};
      try {
        std::rethrow_exception(error);
      } catch (const PanicUnwind&) {
        std::fflush(nullptr);
        std::_Exit(101);  // already reported where it was raised
      } catch (const std::exception& e) {
        info.message = e.what();
      } catch (...) {
      }
      report_panic(info);
      // _Exit doesn't promise to flush open streams, so the report could be lost without this.
      std::fflush(nullptr);
      std::_Exit(101);
    }
    std::abort();
  });
}

}  // namespace tesselyn
