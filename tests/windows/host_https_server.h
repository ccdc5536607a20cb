// A local HTTPS server for the Windows tests, run on the host under Wine (drive Z: is the host's
// file system): the updater tests' Node server with a certificate authority made for this server
// alone, which nobody trusts. (Wine's certificate checks take no root added at run time, so a
// trusted server cannot be made here.)
#pragma once

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "test_support.h"

namespace windows_test {

inline std::filesystem::path host_path(std::string unix_path) {
  std::replace(unix_path.begin(), unix_path.end(), '/', '\\');
  return std::filesystem::path("Z:" + unix_path);
}

// Starts a host program with the given command line. Wine hands back no handle of a host
// program and connects none of our pipes to it: it is watched through the files it writes.
inline bool start_host(const std::string& program, const std::string& arguments) {
  std::wstring command = host_path(program).wstring() + L" " + std::wstring(arguments.begin(), arguments.end());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(host_path(program).c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process))
    return false;
  for (HANDLE handle : {process.hThread, process.hProcess})
    if (handle) CloseHandle(handle);
  return true;
}

class HostHttpsServer {
 public:
  // Serves the files of `files()` (a folder of its own) until it is destroyed, which removes the
  // folder and with it the file whose removal ends the server.
  HostHttpsServer() {
    unix_dir_ = "/tmp/tesselyn-win-https-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount64());
    std::filesystem::create_directories(host_path(unix_dir_ + "/files"));
    const std::string d = "'" + unix_dir_ + "/";
    const std::string script =
        "exec 2>/dev/null >/dev/null; openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=tesselyn-test-ca -keyout " + d + "ca.key' -out " + d +
        "ca.pem' && openssl req -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -keyout " + d + "server.key' -out " + d +
        "server.csr' && printf 'subjectAltName=IP:127.0.0.1\\nextendedKeyUsage=serverAuth\\n' > " + d +
        "ext.cnf' && openssl x509 -req -in " + d + "server.csr' -CA " + d + "ca.pem' -CAkey " + d +
        "ca.key' -CAcreateserial -days 2 -extfile " + d + "ext.cnf' -out " + d + "server.tmp' && mv " + d +
        "server.tmp' " + d + "server.pem'";
    if (!start_host("/bin/sh", "-c \"" + script + "\"")) return;
    // Wine does not wait for a host program: the certificate's arrival (renamed into place once
    // whole) says it is done.
    const auto certificate = host_path(unix_dir_ + "/server.pem");
    if (!tesselyn::platform::windows::test::wait_for_file(certificate)) return;

    const auto port_file = host_path(unix_dir_ + "/port");
    if (!start_host("/usr/bin/node", std::string(TESSELYN_SOURCE_DIR) + "/tests/updater/https_server.mjs " + unix_dir_ +
                                         "/server.pem " + unix_dir_ + "/server.key " + unix_dir_ +
                                         "/files --port-file " + unix_dir_ + "/port"))
      return;
    if (!tesselyn::platform::windows::test::wait_for_file(port_file)) return;
    std::ifstream port(port_file);
    port >> port_;
  }

  ~HostHttpsServer() {
    std::error_code ignored;
    std::filesystem::remove_all(host_path(unix_dir_), ignored);
  }

  int port() const { return port_; }
  std::string url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }
  std::filesystem::path files() const { return host_path(unix_dir_ + "/files"); }

 private:
  std::string unix_dir_;
  int port_ = 0;
};

}  // namespace windows_test
