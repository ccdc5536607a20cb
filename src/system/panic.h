// Panics: a broken invariant or a broken build. A panic runs the process-wide panic hook (which
// may record it), then unwinds the panicking thread; our threads catch it at their top, any
// other place ends the process with exit code 101.
#pragma once

#include <functional>
#include <optional>
#include <source_location>
#include <string>

namespace tesselyn {

struct PanicInfo {
  std::optional<std::string> message;  // nothing when the payload is not text
  std::string file;                    // as the compiler gave it, folders included
  unsigned line = 0;
  std::string thread;  // the thread's name; "main" or "unnamed" for threads without one
};

using PanicHook = std::function<void(const PanicInfo&)>;

// Takes the current hook out (the default one, which writes to standard error, when none was
// installed), leaving the default in its place.
PanicHook take_panic_hook();
void set_panic_hook(PanicHook hook);

// What a panic throws after the hook has run. Not derived from std::exception, so ordinary
// error handling does not swallow it.
struct PanicUnwind {
  std::string message;
};

[[noreturn]] void panic(std::string message, std::source_location where = std::source_location::current());

// Runs the hook for `info` without unwinding (for uncaught exceptions).
void report_panic(const PanicInfo& info);

// Uncaught exceptions go through the panic hook before the process ends.
void route_uncaught_exceptions_to_panic_hook();

// The calling thread's name as the panic hook reports it.
std::string current_thread_name();

}  // namespace tesselyn
