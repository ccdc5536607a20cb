// What the standard thread library does not say: stack sizes and thread names.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace tesselyn::platform {

// Runs `body` on a new thread with a stack of `stack_bytes`, named `name`, and waits for it to
// end. False when the thread could not be started (then `body` never ran).
bool run_on_thread_with_stack(std::size_t stack_bytes, const std::string& name, const std::function<void()>& body);

// The calling thread's own name; nothing when it has none (or only the one it inherited from
// the process).
std::optional<std::string> own_thread_name();

// Whether the calling thread is the process's first thread.
bool is_first_thread();

}  // namespace tesselyn::platform
