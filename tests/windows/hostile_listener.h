// A loopback HTTP listener of the test's own on a port the system picks, whose answers the test
// scripts: well-formed, redirecting, oversized, stalling or cut short. It records what reached
// it, so a test can tell that nothing was sent.
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>


namespace windows_test {

// A listening socket on 127.0.0.1 at a port the system picks, written to `port`.
inline SOCKET listen_on_loopback(std::uint16_t& port) {
  SOCKET listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(listener, 8);
  int length = sizeof address;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  port = ntohs(address.sin_port);
  return listener;
}

class HostileListener {
 public:
  // Writes the answer to one request (its head and body as received) on the socket.
  using Behaviour = std::function<void(HostileListener& self, SOCKET client, const std::string& request)>;

  explicit HostileListener(Behaviour behaviour) : behaviour_(std::move(behaviour)) {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    socket_ = listen_on_loopback(port_);
    thread_ = std::thread([this] { serve(); });
  }

  ~HostileListener() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      // A client that never finishes its request (a TLS handshake, say) would hold the reader.
      if (client_ != INVALID_SOCKET) ::shutdown(client_, SD_BOTH);
    }
    stop_.notify_all();
    ::closesocket(socket_);
    thread_.join();
    WSACleanup();
  }

  std::uint16_t port() const { return port_; }
  std::string url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int connections() const { return connections_; }
  std::vector<std::string> requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }

  // Waits for the test to end (or for `limit`), as a listener that stalls does.
  void stall(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    std::unique_lock lock(mutex_);
    stop_.wait_for(lock, limit, [&] { return stopping_; });
  }

  static void send_text(SOCKET client, const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
      int n = ::send(client, text.data() + sent, static_cast<int>(std::min<std::size_t>(text.size() - sent, 1 << 16)), 0);
      if (n <= 0) return;
      sent += static_cast<std::size_t>(n);
    }
  }

  // The request's head and, when it names one, its body; what came before the peer left when
  // it left sooner.
  static std::string read_request(SOCKET client) {
    std::string data;
    char buffer[4096];
    std::size_t head_end;
    while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
      int n = ::recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) return data;
      data.append(buffer, static_cast<std::size_t>(n));
    }
    std::size_t length = 0;
    for (const char* name : {"Content-Length:", "content-length:"})
      if (auto at = data.find(name); at != std::string::npos && at < head_end)
        length = std::stoul(data.substr(at + std::string(name).size()));
    while (data.size() < head_end + 4 + length) {
      int n = ::recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      data.append(buffer, static_cast<std::size_t>(n));
    }
    return data;
  }

 private:
  void serve() {
    for (;;) {
      SOCKET client = ::accept(socket_, nullptr, nullptr);
      if (client == INVALID_SOCKET) return;
      ++connections_;
      {
        std::lock_guard lock(mutex_);
        if (stopping_) ::shutdown(client, SD_BOTH);
        client_ = client;
      }
      std::string request = read_request(client);
      {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
      }
      behaviour_(*this, client, request);
      ::shutdown(client, SD_SEND);
      {
        std::lock_guard lock(mutex_);
        client_ = INVALID_SOCKET;
      }
      ::closesocket(client);
    }
  }

  Behaviour behaviour_;
  SOCKET socket_ = INVALID_SOCKET;
  SOCKET client_ = INVALID_SOCKET;  // the connection being served
  std::uint16_t port_ = 0;
  std::thread thread_;
  std::atomic<int> connections_{0};
  std::mutex mutex_;
  std::condition_variable stop_;
  bool stopping_ = false;
  std::vector<std::string> requests_;
};

// An answer with a status line, headers and a body of its own length.
inline std::string http_answer(const std::string& status, const std::string& body,
                               const std::string& extra_headers = {}) {
  return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extra_headers +
         "Connection: close\r\n\r\n" + body;
}

}  // namespace windows_test
