// Starts the stand-in daemon for a test on a port of its own and stops it afterwards.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "agent/daemon_link.h"
#include "event_waits.h"

extern char** environ;

namespace tesselyn::testing {

class StandinProcess {
 public:
  // Runs `program agent --port 0 --port-file ... --log-dir ... <options>` with HOME set to `home`
  // and waits until it listens: until its port file is moved into place, or it ends first.
  StandinProcess(const std::filesystem::path& program, const std::filesystem::path& home,
                 const std::vector<std::string>& options)
      : work_(home / ("standin-" + std::to_string(counter()++))) {
    std::filesystem::create_directories(work_ / "requests");
    std::vector<std::string> args = {program.string(), "agent", "--port", "0", "--port-file",
                                     (work_ / "port").string(), "--log-dir", (work_ / "requests").string()};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<std::string> env = {"HOME=" + home.string()};
    for (char** e = environ; *e; ++e) {
      if (std::string(*e).rfind("HOME=", 0) != 0) env.emplace_back(*e);
    }
    auto argv = pointers(args);
    auto envp = pointers(env);
    const FolderWatch work(work_);
    if (posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) {
      throw std::runtime_error("cannot start the stand-in");
    }
    const ProcessHandle started(pid_);
    if (!work.wait_until([this] { return std::filesystem::exists(work_ / "port"); }, &started)) {
      throw std::runtime_error("the stand-in ended without listening");
    }
    std::ifstream(work_ / "port") >> port_;
  }
  ~StandinProcess() { stop(); }
  StandinProcess(const StandinProcess&) = delete;
  StandinProcess& operator=(const StandinProcess&) = delete;

  int port() const { return port_; }
  pid_t pid() const { return pid_; }
  std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  agent::DaemonEndpoint endpoint() const {
    agent::DaemonEndpoint endpoint;
    endpoint.base_url = base_url();
    return endpoint;
  }

  // The raw requests it received, in order of arrival.
  std::vector<std::string> requests() const {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(work_ / "requests")) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<std::string> raw;
    for (const auto& file : files) {
      std::ifstream in(file, std::ios::binary);
      raw.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return raw;
  }

  // Whether it has exited by now (reaping it when it has).
  bool exited() {
    if (pid_ <= 0) return true;
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;
    return pid_ <= 0;
  }

  // Returns once it has exited, reaping it. One that never exits is ended by the test's time-out.
  void wait_for_exit() {
    if (pid_ > 0 && waitpid(pid_, nullptr, 0) == pid_) pid_ = -1;
  }

  void stop() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }

 private:
  static int& counter() {
    static int value = 0;
    return value;
  }
  static std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (auto& text : texts) result.push_back(text.data());
    result.push_back(nullptr);
    return result;
  }

  std::filesystem::path work_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace tesselyn::testing
