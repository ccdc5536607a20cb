// Listeners of the test's own that count as this user's (test builds only: the hook it sets is
// defined there alone).
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "platform/windows/network/loopback_owner.h"

namespace windows_test {

// Wine names no owning process in its TCP table: while one of these lives, the listeners on the
// given ports count as owned by `pid` (this process unless said otherwise).
class OwnedPorts {
 public:
  OwnedPorts(std::vector<std::uint16_t> ports, std::uint32_t pid = GetCurrentProcessId()) {
    tesselyn::platform::windows::set_tcp_table_source([ports, pid] {
      auto rows = tesselyn::platform::windows::system_tcp_table();
      for (auto& row : rows)
        for (auto port : ports)
          if (row.local_port == port) row.pid = pid;
      return rows;
    });
  }
  ~OwnedPorts() { tesselyn::platform::windows::set_tcp_table_source(nullptr); }
};

}  // namespace windows_test
