// Whose listener a loopback request would reach. The daemon's control token travels in a header,
// so a request goes to 127.0.0.1 only when every listener that could take the connection belongs
// to a process of this user (the system's TCP table names each socket's owning process).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tesselyn::platform::windows {

// One IPv4 row of the system's TCP table; addresses and ports in host order.
struct TcpRow {
  std::uint32_t state = 0;  // MIB_TCP_STATE_*
  std::uint32_t local_ip = 0;
  std::uint16_t local_port = 0;
  std::uint32_t remote_ip = 0;
  std::uint16_t remote_port = 0;
  std::uint32_t pid = 0;
};

inline constexpr std::uint32_t kLoopbackIp = 0x7F000001;

// The system's IPv4 TCP table with owning processes; empty when it will not say.
std::vector<TcpRow> system_tcp_table();

// The processes listening where a connection to 127.0.0.1:`port` can land: on 127.0.0.1 or on
// every address; empty when nothing listens.
std::vector<std::uint32_t> loopback_listeners(const std::vector<TcpRow>& rows, std::uint16_t port);

// Whether the process runs as the user this process runs as; false when it cannot be asked
// (it is gone, it is the system's own, or we may not look).
bool process_of_this_user(std::uint32_t pid);

// The decision: at least one listener, and each of this user.
bool loopback_listener_is_ours(std::uint16_t port);

#ifdef TESSELYN_TEST_BUILD
// Test builds only: the table the decision reads (none: the system's). Wine names no owning
// processes, so tests give rows of their own.
void set_tcp_table_source(std::function<std::vector<TcpRow>()> source);
#endif

}  // namespace tesselyn::platform::windows
