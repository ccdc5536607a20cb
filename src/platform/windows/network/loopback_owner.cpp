#include "platform/windows/network/loopback_owner.h"

#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include <algorithm>
#include <mutex>

#include "platform/windows/processes/user_sid.h"

namespace tesselyn::platform::windows {
namespace {

#ifdef TESSELYN_TEST_BUILD
std::mutex source_mutex;
std::function<std::vector<TcpRow>()> table_source;
#endif

std::vector<TcpRow> current_table() {
#ifdef TESSELYN_TEST_BUILD
  {
    std::lock_guard lock(source_mutex);
    if (table_source) return table_source();
  }
#endif
  return system_tcp_table();
}

}  // namespace

std::vector<TcpRow> system_tcp_table() {
  std::vector<std::uint8_t> buffer;
  DWORD size = 0;
  DWORD result = ERROR_INSUFFICIENT_BUFFER;
  // The table can grow between the two calls; a few tries settle it.
  for (int attempt = 0; attempt < 4 && result == ERROR_INSUFFICIENT_BUFFER; ++attempt) {
    buffer.resize(size);
    result = GetExtendedTcpTable(buffer.empty() ? nullptr : buffer.data(), &size, FALSE, AF_INET,
                                 TCP_TABLE_OWNER_PID_ALL, 0);
  }
  std::vector<TcpRow> rows;
  if (result != NO_ERROR) return rows;
  const auto* table = reinterpret_cast<const MIB_TCPTABLE_OWNER_PID*>(buffer.data());
  for (DWORD i = 0; i < table->dwNumEntries; ++i) {
    const MIB_TCPROW_OWNER_PID& row = table->table[i];
    rows.push_back({row.dwState, ntohl(row.dwLocalAddr), ntohs(static_cast<u_short>(row.dwLocalPort)),
                    ntohl(row.dwRemoteAddr), ntohs(static_cast<u_short>(row.dwRemotePort)), row.dwOwningPid});
  }
  return rows;
}

std::vector<std::uint32_t> loopback_listeners(const std::vector<TcpRow>& rows, std::uint16_t port) {
  std::vector<std::uint32_t> owners;
  for (const TcpRow& row : rows) {
    // A listener on 127.0.0.1 takes the connection before one on every address, but both count:
    // either may be the one the system picks while the other comes and goes.
    if (row.state == MIB_TCP_STATE_LISTEN && row.local_port == port &&
        (row.local_ip == kLoopbackIp || row.local_ip == INADDR_ANY))
      owners.push_back(row.pid);
  }
  return owners;
}

bool process_of_this_user(std::uint32_t pid) {
  // 0 and 4 are the system's idle and kernel processes, never a user's listener.
  if (pid == 0 || pid == 4) return false;
  return runs_as_us(pid);
}

bool loopback_listener_is_ours(std::uint16_t port) {
  auto owners = loopback_listeners(current_table(), port);
  return !owners.empty() && std::all_of(owners.begin(), owners.end(), process_of_this_user);
}

#ifdef TESSELYN_TEST_BUILD
void set_tcp_table_source(std::function<std::vector<TcpRow>()> source) {
  std::lock_guard lock(source_mutex);
  table_source = std::move(source);
}
#endif

}  // namespace tesselyn::platform::windows
