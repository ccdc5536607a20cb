// What every request to a listener on the loopback address gets, whether the native daemon link
// or the page's HTTP plugin makes it: the daemon's token may travel with it, so it goes only to
// a listener of this user.
#pragma once

#include <curl/curl.h>

#include <optional>
#include <string>
#include <string_view>

namespace tesselyn::platform {

// Sets http only, no proxy whatever the environment says, no redirects, no verbose logging
// (the token travels in a header), and the owner check: once connected, before anything is
// sent, the listener's socket must belong to this user, or the transfer ends with
// CURLE_ABORTED_BY_CALLBACK ("not reachable"; nothing was sent). False when libcurl refused an
// option.
bool apply_loopback_policy(CURL* handle);

// The user owning the socket at `local` (ip:port) connected to `remote` (ip:port), or else the
// listener at `local`, from the kernel's socket tables under `proc_net` (IPv4 only).
std::optional<unsigned> loopback_socket_owner(std::string_view local_ip, long local_port, std::string_view remote_ip,
                                              long remote_port, const std::string& proc_net = "/proc/net");

}  // namespace tesselyn::platform
