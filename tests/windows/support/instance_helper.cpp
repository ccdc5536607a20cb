// A second program for the single-instance tests.
//   <suffix> args...             claims the instance named after the suffix, hands the rest over,
//                                and prints what it became ("first", "handed_over", "alone")
//   restart <suffix> <file> args...  claims the instance and restarts itself; the restarted copy
//                                claims it again and writes what it became and its arguments
//                                to the file, then sets the event written_event_name(suffix)
#include <windows.h>

#include <cstdio>
#include <fstream>

#include "platform/backend/environment.h"
#include "platform/backend/processes.h"
#include "platform/windows/processes/single_instance_claim.h"
#include "platform/windows/system/wide_text.h"
#include "instance_helper_event.h"

namespace {

using namespace tesselyn;

const char* role_text(platform::windows::InstanceRole role) {
  return role == platform::windows::InstanceRole::first         ? "first"
         : role == platform::windows::InstanceRole::handed_over ? "handed_over"
                                                      : "alone";
}

platform::windows::InstanceRole claim(const std::string& suffix, const std::vector<std::string>& args) {
  const auto names = platform::windows::instance_names("dev.tesselyn.test", suffix);
  if (!names) return platform::windows::InstanceRole::alone;
  return platform::windows::claim_instance(*names, args, "C:\\helper", [](auto, auto) {});
}

int restart(const std::vector<std::string>& args) {
  if (args.size() < 3) return 2;
  const std::string& suffix = args[1];
  if (!platform::environment_variable("TESSELYN_TEST_RESTARTED")) {
    SetEnvironmentVariableW(L"TESSELYN_TEST_RESTARTED", L"1");  // the restarted copy inherits it
    if (claim(suffix, {}) != platform::windows::InstanceRole::first) return 3;
    const std::string failure = platform::restart_program();
    std::fputs(failure.c_str(), stdout);
    return 4;
  }
  const auto role = claim(suffix, {});
  {
    std::ofstream out(std::filesystem::path(*platform::windows::to_wide(args[2])), std::ios::binary);
    out << role_text(role);
    for (std::size_t i = 3; i < args.size(); ++i) out << '\n' << args[i];
  }
  // The file is whole: the test waits for this event rather than looking at the file again and again.
  if (HANDLE written = OpenEventW(EVENT_MODIFY_STATE, FALSE, written_event_name(suffix).c_str())) {
    SetEvent(written);
    CloseHandle(written);
  }
  platform::windows::release_single_instance();
  return 0;
}

}  // namespace

int main() {
  auto args = platform::program_arguments(0, nullptr);
  if (args.empty()) return 2;
  if (args.front() == "restart") return restart(args);
  const std::string suffix = args.front();
  args.erase(args.begin());
  std::fputs(role_text(claim(suffix, args)), stdout);
  std::fflush(stdout);
  return 0;
}
