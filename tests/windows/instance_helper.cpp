// A second program for the single-instance tests: claims the instance named after its first
// argument, hands the rest over, and prints what it became ("first", "handed_over", "alone").
#include <windows.h>

#include <cstdio>

#include "platform/backend/environment.h"
#include "platform/windows/single_instance_claim.h"

int main() {
  auto args = tesselyn::platform::program_arguments(0, nullptr);
  if (args.empty()) return 2;
  const std::string suffix = args.front();
  args.erase(args.begin());
  const auto names = tesselyn::windows::instance_names("dev.tesselyn.test", suffix);
  if (!names) return 2;
  const auto role = tesselyn::windows::claim_instance(*names, args, "C:\\helper", [](auto, auto) {});
  const char* text = role == tesselyn::windows::InstanceRole::first         ? "first"
                     : role == tesselyn::windows::InstanceRole::handed_over ? "handed_over"
                                                                            : "alone";
  std::fputs(text, stdout);
  std::fflush(stdout);
  return 0;
}
