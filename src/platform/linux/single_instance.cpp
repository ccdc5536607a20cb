#include "platform/backend/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <glib-unix.h>
#include <glib.h>

#include "platform/app_object.h"
#include "platform/instance_handover.h"
#include "platform/test_harness.h"

namespace tesselyn::platform {

namespace {

constexpr std::size_t kMaxHandover = 64 * 1024;

int lock_fd = -1;
int listen_fd = -1;

// A folder that only this user can reach: ours, a real folder (no link), no access for others.
bool private_folder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

bool socket_address(const std::string& folder, sockaddr_un& addr) {
  const std::string path = folder + "/instance.sock";
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// Sends on a socket; a peer that went away is an error, not a SIGPIPE.
bool send_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Reads up to a line feed or the end, at most `limit` bytes.
std::optional<std::string> read_line(int fd, std::size_t limit) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return text;
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() > limit) return std::nullopt;
    const auto end = text.find('\n');
    if (end != std::string::npos) return text.substr(0, end);
  }
}

void set_timeouts(int fd, int seconds) {
  timeval tv{seconds, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// The second start's side: true when a running instance took our arguments.
bool hand_over(const sockaddr_un& addr, const std::vector<std::string>& args) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  set_timeouts(fd, 2);
  bool done = false;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) {
    gchar* cwd = g_get_current_dir();
    const std::string text = handover_line({args, cwd});
    g_free(cwd);
    done = send_all(fd, text) && read_line(fd, 16).value_or("") == "ok";
  }
  close(fd);
  return done;
}

struct Listener {
  App* app;
  SecondInstanceCallback callback;
};

void serve_connection(Listener* listener, int fd) {
  std::thread([listener, fd] {
    set_timeouts(fd, 2);
    // Only this user's own processes may hand over (the folder is private as well).
    ucred peer{};
    socklen_t length = sizeof peer;
    const bool same_user = getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == getuid();
    auto line = same_user ? read_line(fd, kMaxHandover) : std::nullopt;
    auto handover = line ? read_handover(*line) : std::nullopt;
    if (handover) {
      run_on_main(*listener->app, [listener, handover = std::move(*handover)] {
        listener->callback(*listener->app, handover.args, handover.cwd);
        test_event("second-instance");
      });
      send_all(fd, "ok\n");
    }
    close(fd);
  }).detach();
}

gboolean on_connection(gint fd, GIOCondition, gpointer data) {
  const int client = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
  if (client >= 0) serve_connection(static_cast<Listener*>(data), client);
  return G_SOURCE_CONTINUE;
}

// The folder that holds the lock and the socket: $XDG_RUNTIME_DIR, else a folder of our own under
// the temporary folder; empty when no private folder can be had.
std::string single_instance_folder(const std::string& identifier) {
  const char* runtime = g_getenv("XDG_RUNTIME_DIR");
  struct stat st {};
  if (runtime && *runtime == '/' && stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid()) {
    const std::string folder = std::string(runtime) + "/" + identifier;
    if (private_folder(folder)) return folder;
  }
  const std::string folder = std::string(g_get_tmp_dir()) + "/" + identifier + "-" + std::to_string(getuid());
  return private_folder(folder) ? folder : std::string();
}

}  // namespace

void register_single_instance(App& app, const std::string& identifier, SecondInstanceCallback callback) {
  const std::string folder = single_instance_folder(identifier);
  sockaddr_un addr{};
  if (folder.empty() || !socket_address(folder, addr)) return;  // nowhere to coordinate: run alone
  const std::string lock_path = folder + "/instance.lock";

  // The holder of the lock is the first instance. A holder that is just ending releases it, so
  // try both ways for a bounded time.
  for (int attempt = 0; attempt < 50; ++attempt) {
    lock_fd = open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock_fd >= 0 && flock(lock_fd, LOCK_EX | LOCK_NB) == 0) break;
    if (lock_fd >= 0) close(lock_fd);
    lock_fd = -1;
    if (hand_over(addr, app.args)) {
      std::fflush(nullptr);
      std::_Exit(0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (lock_fd < 0) return;

  unlink(addr.sun_path);
  listen_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listen_fd < 0) return;
  if (bind(listen_fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || listen(listen_fd, 8) != 0) {
    close(listen_fd);
    listen_fd = -1;
    return;
  }
  g_unix_fd_add(listen_fd, G_IO_IN, on_connection, new Listener{&app, std::move(callback)});
}

}  // namespace tesselyn::platform
