// Start-up and shutdown: the run function assembles the application and hands the main thread
// to the event loop for good.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/app_run.h"

namespace tesselyn {

[[noreturn]] void run(int argc, char** argv);

// What each platform's entry point calls with its arguments in UTF-8: `run`, where a panic that
// reaches the top (already reported by the panic hook) ends the process with exit code 101.
[[noreturn]] void run_program(int argc, char** argv);

// Registers every plugin command the page may call.
void register_plugins(platform::App& app);

// Work done at exit on a thread of its own; it sets the flag when it has finished.
using ExitWork = std::function<void(const std::shared_ptr<std::atomic<bool>>& done)>;

// Starts `work` on a new thread (detached, never joined) and waits for its flag: up to `rounds`
// sleeps of `step`, the flag read before each. True when the flag was set in time.
bool wait_for_exit_work(ExitWork work, int rounds = 50,
                        std::chrono::milliseconds step = std::chrono::milliseconds(100));

// The run-event handler: on the exit event, the daemon's shutdown request, waited for at most 5 s.
void on_run_event(platform::App& app, const platform::RunEvent& event);

// A second start of the program: its arguments and working folder are ignored.
void focus_on_second_instance(platform::App& app, const std::vector<std::string>& args, const std::string& cwd);

}  // namespace tesselyn
