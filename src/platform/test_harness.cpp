/*
 * Prints tagged lines in test builds, flushing each so that a reader on a pipe sees it at once;
 * other builds get empty bodies.
 */
#include "platform/test_harness.h"

#include <cstdio>

namespace tesselyn::platform {

#ifdef TESSELYN_TEST_BUILD

void print_test_line(const char* tag, const std::string& text) {
  std::printf("%s %s\n", tag, text.c_str());
  std::fflush(stdout);
}

void test_event(const std::string& what) { print_test_line("TESSELYN-TEST-EVENT", what); }

#else

void print_test_line(const char*, const std::string&) {}
void test_event(const std::string&) {}

#endif

}  // namespace tesselyn::platform
