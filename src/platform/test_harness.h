// Test builds only: lets an end-to-end test run a script inside the real page and observe the
// program. In other builds these do nothing.
#pragma once

#include <string>

#include "platform/app.h"

namespace tesselyn::platform {

// With TESSELYN_TEST_SCRIPT naming a file, runs its text as the body of an async function in
// the page each time the page has loaded (its argument `load` counts the loads from 1), and
// prints "TESSELYN-TEST-RESULT <json>" (or "TESSELYN-TEST-ERROR <text>") on standard output.
// Each backend attaches it to its web view.
void attach_test_harness(App& app);

// Prints "TESSELYN-TEST-EVENT <what>" on standard output.
void test_event(const std::string& what);

// Prints "<tag> <text>" as one line on standard output, at once.
void print_test_line(const char* tag, const std::string& text);

}  // namespace tesselyn::platform
