// Whose listener a loopback request would reach: the decision on tables of rows, the system's
// table as Wine gives it, and the comparison of a process's user with ours.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include <algorithm>

#include "hostile_listener.h"
#include "platform/windows/network/loopback_owner.h"

namespace {

using tesselyn::platform::windows::kLoopbackIp;
using tesselyn::platform::windows::loopback_listeners;
using tesselyn::platform::windows::TcpRow;

constexpr std::uint32_t kListen = MIB_TCP_STATE_LISTEN, kEstablished = MIB_TCP_STATE_ESTAB;

TEST(WindowsLoopbackOwner, ListenersWhereAConnectionTo127001CanLand) {
  struct Case {
    const char* name;
    std::vector<TcpRow> rows;
    std::vector<std::uint32_t> owners;
  };
  const Case cases[] = {
      {"nothing listens", {}, {}},
      {"on 127.0.0.1", {{kListen, kLoopbackIp, 36121, 0, 0, 10}}, {10}},
      {"on every address", {{kListen, 0, 36121, 0, 0, 11}}, {11}},
      {"both count", {{kListen, 0, 36121, 0, 0, 11}, {kListen, kLoopbackIp, 36121, 0, 0, 12}}, {11, 12}},
      {"another loopback address or port does not",
       {{kListen, 0x7F000002, 36121, 0, 0, 13}, {kListen, kLoopbackIp, 36122, 0, 0, 14}, {kListen, 0x0A000001, 36121, 0, 0, 15}},
       {}},
      {"connections are not listeners",
       {{kEstablished, kLoopbackIp, 36121, kLoopbackIp, 50000, 16}, {kEstablished, kLoopbackIp, 50000, kLoopbackIp, 36121, 17}},
       {}},
  };
  for (const auto& c : cases) EXPECT_EQ(loopback_listeners(c.rows, 36121), c.owners) << c.name;
}

TEST(WindowsLoopbackOwner, TheSystemTableShowsOurListenerOnItsPort) {
  windows_test::HostileListener listener([](auto&, SOCKET, auto&) {});
  auto rows = tesselyn::platform::windows::system_tcp_table();
  // Wine leaves the owning process at 0; the row itself must be there with the right port.
  EXPECT_EQ(loopback_listeners(rows, listener.port()).size(), 1u);
}

TEST(WindowsLoopbackOwner, OnlyOurOwnUsersProcessesCount) {
  using tesselyn::platform::windows::process_of_this_user;
  EXPECT_TRUE(process_of_this_user(GetCurrentProcessId()));
  EXPECT_FALSE(process_of_this_user(0));
  EXPECT_FALSE(process_of_this_user(4));
  EXPECT_FALSE(process_of_this_user(0x7FFFFFF0));
}

TEST(WindowsLoopbackOwner, EveryListenerMustBeOurs) {
  windows_test::HostileListener listener([](auto&, SOCKET, auto&) {});
  const auto port = listener.port();
  const auto ours = GetCurrentProcessId();
  struct Case {
    const char* name;
    std::vector<TcpRow> rows;
    bool allowed;
  };
  const Case cases[] = {
      {"ours", {{kListen, kLoopbackIp, port, 0, 0, ours}}, true},
      {"nobody's", {}, false},
      {"a stranger's", {{kListen, kLoopbackIp, port, 0, 0, 0x7FFFFFF0}}, false},
      {"ours beside a stranger's on every address", {{kListen, kLoopbackIp, port, 0, 0, ours}, {kListen, 0, port, 0, 0, 4}}, false},
  };
  for (const auto& c : cases) {
    tesselyn::platform::windows::set_tcp_table_source([&] { return c.rows; });
    EXPECT_EQ(tesselyn::platform::windows::loopback_listener_is_ours(port), c.allowed) << c.name;
  }
  tesselyn::platform::windows::set_tcp_table_source(nullptr);
}

}  // namespace
