// A program that supervises the daemon as the real one does, from wherever a test copied it:
//   (no arguments)  runs the supervision with no daemon answering, so that it starts the first
//                   candidate there is; prints "started" or "nothing started"
//   agent           what a started daemon is given: records that this program was started as one
// A started program (a stand-in, or this one) writes how it was started to the file named by
// TESSELYN_RECORD_FILE; the supervision's waits last until that file is there.
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "agent/supervision.h"
#include "platform/backend/environment.h"
#include "platform/windows/system/wide_text.h"

namespace {

using namespace tesselyn;

std::filesystem::path record_file() {
  return std::filesystem::path(*platform::windows::to_wide(platform::environment_variable("TESSELYN_RECORD_FILE").value_or("")));
}

}  // namespace

int main() {
  const auto args = platform::program_arguments(0, nullptr);
  if (args == std::vector<std::string>{"agent"}) {
    std::ofstream(record_file(), std::ios::binary) << "the supervising program itself, as agent";
    return 0;
  }
  agent::SupervisionOps ops = agent::production_supervision_ops();
  ops.fetch_status = [] { return std::nullopt; };
  ops.request_shutdown = [] { return false; };
  ops.run_status = [](auto&&...) { return false; };  // no scheduled task to remove
  bool started = false;
  const auto start = ops.start_detached;
  ops.start_detached = [&](const std::filesystem::path& program) { return started = start(program); };
  ops.sleep = [](std::chrono::milliseconds) {
    std::error_code ec;
    while (!std::filesystem::exists(record_file(), ec)) Sleep(20);
  };
  agent::ensure_daemon_running(ops);
  std::fputs(started ? "started" : "nothing started", stdout);
  std::fflush(stdout);
  return 0;
}
