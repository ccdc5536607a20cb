// Shared helpers of the updater tests: a temporary folder, minisign keys and signatures made
// with the minisign tool, and a local HTTPS server with a certificate authority of its own.
#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <signal.h>
#include <sodium.h>
#include <sys/wait.h>
#include <unistd.h>

namespace updater_test {

namespace fs = std::filesystem;

inline fs::path make_temp_dir() {
  std::string pattern = (fs::temp_directory_path() / "tesselyn-updater-XXXXXX").string();
  return fs::path(::mkdtemp(pattern.data()));
}

inline std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string base64(const std::string& bytes) {
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);
  return out;
}

// Runs a fixed command line of the test's own (no outside input); true on exit code 0.
inline bool sh(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

struct KeyPair {
  fs::path secret;
  std::string public_b64;  // Base64 of the public-key file, as the build setting holds it
};

inline KeyPair make_keys(const fs::path& dir, const std::string& name) {
  auto pub = dir / (name + ".pub"), sec = dir / (name + ".key");
  if (!sh("minisign -G -W -p '" + pub.string() + "' -s '" + sec.string() + "'")) return {};
  return {sec, base64(read_file(pub))};
}

// Base64 of the .minisig file for `file`; `legacy` asks for the old non-prehashed format.
inline std::string sign(const KeyPair& keys, const fs::path& file, bool legacy = false,
                        const std::string& comment = "release") {
  auto sig = fs::path(file.string() + ".minisig");
  fs::remove(sig);
  if (!sh("minisign -S " + std::string(legacy ? "-l " : "") + "-s '" + keys.secret.string() + "' -m '" +
          file.string() + "' -t '" + comment + "'"))
    return {};
  return base64(read_file(sig));
}

// A local HTTPS server serving `root`, with a certificate signed by a CA made for the test.
struct HttpsServer {
  pid_t pid = -1;
  int port = 0;
  fs::path ca_file;

  HttpsServer(const fs::path& dir, const fs::path& root) {
    ca_file = dir / "ca.pem";
    auto d = "'" + dir.string() + "/";
    bool made =
        sh("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=test-ca -keyout " + d + "ca.key' -out " + d +
           "ca.pem'") &&
        sh("openssl req -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -keyout " + d + "server.key' -out " + d +
           "server.csr'") &&
        sh("printf 'subjectAltName=IP:127.0.0.1\\n' > " + d + "ext.cnf'") &&
        sh("openssl x509 -req -in " + d + "server.csr' -CA " + d + "ca.pem' -CAkey " + d +
           "ca.key' -CAcreateserial -days 2 -extfile " + d + "ext.cnf' -out " + d + "server.pem'");
    if (!made) return;
    int out[2];
    if (::pipe(out) != 0) return;
    pid = ::fork();
    if (pid == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::close(out[1]);
      auto script = std::string(TESSELYN_SOURCE_DIR) + "/tests/updater/https_server.mjs";
      auto cert = (dir / "server.pem").string(), key = (dir / "server.key").string(), r = root.string();
      ::execlp("node", "node", script.c_str(), cert.c_str(), key.c_str(), r.c_str(), nullptr);
      ::_exit(127);
    }
    ::close(out[1]);
    std::array<char, 32> line{};
    ssize_t n = ::read(out[0], line.data(), line.size() - 1);
    ::close(out[0]);
    if (n > 0) port = std::atoi(line.data());
  }

  ~HttpsServer() {
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
  }

  std::string url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port) + path; }
};

}  // namespace updater_test
