// The application object's native part and the main thread's event loop.
#pragma once

#include <functional>
#include "base/result.h"
#include "platform/app.h"

namespace tesselyn::platform {

// What the backend keeps in the application object (its toolkit's loop, window, web view).
// Defined by each backend; shared code only passes it along.
struct NativeApp;

// Prepares the toolkit for `app` (program name, application name, display) and creates its
// loop; fails with a description when there is no display to show a window on. Main thread,
// once, before anything else of the backend.
Done open_display(App& app);

// Runs the loop on the calling (main) thread until `quit_main_loop`.
void run_main_loop(App& app);

// Makes `run_main_loop` return; from the main thread or any other.
void quit_main_loop(App& app);

// Runs `task` on the main thread, from any thread; tasks run in the order they were posted, each
// through `run_main_task` (shared_calls.h).
void post_to_main(App& app, std::function<void()> task);

// The system's requests to end the program (SIGTERM and SIGINT; the console's close and the
// session's end) call `request_exit(app, 0)` on the main thread from now on.
void route_termination_requests(App& app);

}  // namespace tesselyn::platform
