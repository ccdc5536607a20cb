#include "platform/linux/loopback_policy.h"

#include <arpa/inet.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace tesselyn::platform {

namespace {

// An address and port as the kernel's table writes them ("0100007F:8CB9").
std::optional<std::string> table_address(std::string_view ip, long port) {
  in_addr address{};
  if (inet_pton(AF_INET, std::string(ip).c_str(), &address) != 1 || port < 0 || port > 65535) return std::nullopt;
  char text[32];
  std::snprintf(text, sizeof text, "%08X:%04lX", static_cast<unsigned>(address.s_addr), port);
  return std::string(text);
}

constexpr std::string_view kListening = "0A";

int on_connected(void* data, char* peer_ip, char* own_ip, int peer_port, int own_port) {
  // The daemon's peer is its socket for this connection (the listener's owner, inherited).
  auto owner = loopback_socket_owner(peer_ip, peer_port, own_ip, own_port);
  return owner && *owner == ::getuid() ? CURL_PREREQFUNC_OK : CURL_PREREQFUNC_ABORT;
}

}  // namespace

std::optional<unsigned> loopback_socket_owner(std::string_view local_ip, long local_port, std::string_view remote_ip,
                                              long remote_port, const std::string& proc_net) {
  auto local = table_address(local_ip, local_port);
  auto remote = table_address(remote_ip, remote_port);
  auto any = table_address("0.0.0.0", local_port);
  if (!local || !remote || !any) return std::nullopt;
  std::ifstream table(proc_net + "/tcp");
  std::optional<unsigned> listener;
  std::string line;
  std::getline(table, line);  // the heading
  while (std::getline(table, line)) {
    // sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid ...
    std::istringstream fields(line);
    std::string slot, own, peer, state, queues, timer, retransmits;
    unsigned uid = 0;
    if (!(fields >> slot >> own >> peer >> state >> queues >> timer >> retransmits >> uid)) continue;
    if (own == *local && peer == *remote) return uid;
    if (state == kListening && (own == *local || own == *any)) listener = uid;
  }
  return listener;
}

bool apply_loopback_policy(CURL* h) {
  return curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http") == CURLE_OK &&
         // An empty proxy turns proxies off, including those named by http_proxy and friends.
         curl_easy_setopt(h, CURLOPT_PROXY, "") == CURLE_OK && curl_easy_setopt(h, CURLOPT_NOPROXY, "*") == CURLE_OK &&
         curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
         curl_easy_setopt(h, CURLOPT_VERBOSE, 0L) == CURLE_OK && curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
         curl_easy_setopt(h, CURLOPT_PREREQFUNCTION, on_connected) == CURLE_OK &&
         curl_easy_setopt(h, CURLOPT_PREREQDATA, nullptr) == CURLE_OK;
}

}  // namespace tesselyn::platform
