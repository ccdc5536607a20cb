// Supervision with everything real but the daemon's address and the shipped copy's place: the
// stand-in plays an outdated daemon that refuses to stop, and a copy of it with the right
// version is what ships with the application.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <memory>
#include <vector>

#include "agent/supervision.h"
#include "platform/backend/processes.h"
#include "tests/native/agent_test_support.h"
#include "tests/standin/event_waits.h"
#include "tests/standin/standin_process.h"

namespace tesselyn::agent {
namespace {

using testing::ProcessHandle;
using testing::read_file;
using testing::ScopedEnv;
using testing::StandinProcess;
using testing::TempDir;
using testing::write_script;
namespace fs = std::filesystem;

int free_port() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  close(fd);
  return ntohs(address.sin_port);
}

TEST(SupervisionEndToEnd, ReplacesAnOutdatedDaemonThatRefusesToStop) {
  TempDir root;
  const fs::path home = root / "home";
  const fs::path shipped = root / "app" / "tesselyn";
  fs::create_directories(home);
  fs::create_directories(shipped.parent_path());
  fs::copy_file(TESSELYN_STANDIN_PATH, shipped);
  const fs::path task_log = root / "schtasks.log";
  // A leftover task exists until it has been deleted once.
  write_script(root / "tools" / "schtasks", "if [ \"$1\" = /Query ] && [ -f " + task_log.string() + " ]; then exit 1; fi\n" +
                                               "echo \"$*\" >> " + task_log.string());

  const std::string port = std::to_string(free_port());
  ScopedEnv home_env("HOME", home.string());
  ScopedEnv path_env("PATH", (root / "tools").string() + ":/usr/bin:/bin");
  // What the shipped copy will be started with: it inherits our environment.
  ScopedEnv port_env("TESSELYN_STANDIN_PORT", port);
  ScopedEnv version_env("TESSELYN_STANDIN_VERSION", "1.0.0");

  StandinProcess outdated(shipped, home, {"--port", port, "--daemon-version", "0.9.0 ", "--shutdown", "refuse"});
  DaemonEndpoint endpoint;
  endpoint.base_url = "http://127.0.0.1:" + port;
  ASSERT_EQ(fetch_status(endpoint), StatusAnswer{"0.9.0 "});

  SupervisionOps ops = production_supervision_ops();
  ops.fetch_status = [endpoint] { return fetch_status(endpoint); };
  ops.request_shutdown = [endpoint] { return request_daemon_shutdown(endpoint); };
  ops.shipped_copy = [shipped] { return std::optional<fs::path>(shipped); };

  EXPECT_TRUE(ensure_daemon_running(ops));
  EXPECT_EQ(fetch_status(endpoint), StatusAnswer{"1.0.0"});
  EXPECT_TRUE(outdated.exited()) << "the outdated daemon is still running";
  EXPECT_EQ(read_file(task_log),
            "/Query /TN Tesselyn Daemon\n/End /TN Tesselyn Daemon\n/Delete /TN Tesselyn Daemon /F\n");

  // A second run finds the right version and leaves it alone.
  const auto before = outdated.requests().size();
  EXPECT_TRUE(ensure_daemon_running(ops));
  EXPECT_EQ(fetch_status(endpoint), StatusAnswer{"1.0.0"});
  EXPECT_EQ(outdated.requests().size(), before);

  // The replacement is detached from us; it stops when asked. It is found by its program, the
  // shipped copy, and waited on through its process descriptor: one that stayed would hold the
  // test here until its time-out.
  std::vector<std::unique_ptr<ProcessHandle>> replacements;
  for (const auto& process : platform::list_processes()) {
    std::error_code ec;
    if (process.executable && fs::equivalent(*process.executable, shipped, ec))
      replacements.push_back(std::make_unique<ProcessHandle>(static_cast<pid_t>(process.pid)));
  }
  ASSERT_EQ(replacements.size(), 1u);
  ASSERT_TRUE(replacements[0]->valid());
  EXPECT_TRUE(request_daemon_shutdown(endpoint));
  replacements[0]->wait_for_end();
  EXPECT_FALSE(fetch_status(endpoint));
}

}  // namespace
}  // namespace tesselyn::agent
