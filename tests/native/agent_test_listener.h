// A loopback listener inside the test process that plays a broken or hostile daemon: it keeps
// the head of every request it receives and then runs the given behaviour on the connection.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "agent/daemon_link.h"

namespace tesselyn::testing {

// An acceptor thread takes connections and gives each one its own worker thread, so a behaviour
// that stalls on one connection doesn't hold up the others. A behaviour must return soon after
// `stopping` turns true, because the destructor joins every worker. It must not close `fd`, which
// the worker does afterwards.
class TestListener {
 public:
  using Behaviour = std::function<void(int fd, const std::atomic<bool>& stopping)>;

  explicit TestListener(Behaviour behaviour) : behaviour_(std::move(behaviour)) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zeroed address asks for port 0, so the kernel picks a free port; getsockname reads back
    // the real one for endpoint().
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 16);
    socklen_t size = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { accept_loop(); });
  }

  ~TestListener() {
    stopping_ = true;
    // The acceptor goes first: it alone adds to workers_, so after this join the vector can be
    // walked without a lock.
    acceptor_.join();
    for (auto& worker : workers_) worker.join();
    close(listener_);
  }

  agent::DaemonEndpoint endpoint(std::chrono::milliseconds request_timeout = std::chrono::seconds(2)) const {
    agent::DaemonEndpoint endpoint;
    endpoint.base_url = "http://127.0.0.1:" + std::to_string(port_);
    endpoint.connect_timeout = std::chrono::seconds(1);
    endpoint.request_timeout = request_timeout;
    return endpoint;
  }

  std::vector<std::string> heads() const {
    std::lock_guard lock(mutex_);
    return heads_;
  }

  // Sends all of `text`; false once the peer has gone.
  static bool send_all(int fd, const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
      // Without MSG_NOSIGNAL, writing to a peer that has gone would raise SIGPIPE and end the
      // whole test process.
      const ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }

 private:
  void accept_loop() {
    while (!stopping_) {
      pollfd ready{listener_, POLLIN, 0};
      // The 50 ms limit lets the loop notice stopping_ when no client connects.
      if (poll(&ready, 1, 50) <= 0) continue;
      const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      workers_.emplace_back([this, fd] {
        record_head(fd);
        behaviour_(fd, stopping_);
        close(fd);
      });
    }
  }

  void record_head(int fd) {
    std::string head;
    char buffer[1024];
    // Reads until the blank line that ends the head, so body bytes from the same recv may be kept
    // too. On a 2 s silence or a closed peer, whatever came is recorded, even an empty string.
    while (head.find("\r\n\r\n") == std::string::npos) {
      pollfd ready{fd, POLLIN, 0};
      if (poll(&ready, 1, 2000) <= 0) break;
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      head.append(buffer, static_cast<std::size_t>(n));
    }
    std::lock_guard lock(mutex_);
    heads_.push_back(head);
  }

  Behaviour behaviour_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  std::vector<std::thread> workers_;
  mutable std::mutex mutex_;
  std::vector<std::string> heads_;
};

}  // namespace tesselyn::testing
