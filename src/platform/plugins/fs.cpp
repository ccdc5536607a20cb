#include "platform/plugins/fs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "config/permission_scopes.h"
#include "platform/plugins/plugin_args.h"
#include "platform/plugins/resource_table.h"

namespace tesselyn::platform {

namespace {

struct OpenFile {
  int fd = -1;
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
};

std::string system_error(const std::string& what, const std::string& path) {
  return "failed to " + what + " " + path + ": " + std::strerror(errno);
}

bool write_all(int fd, const std::vector<std::uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The granted path the command names, or the rejection that answered it.
std::optional<std::string> granted_path(App& app, const InvokeRequest& request, Respond& respond) {
  auto path = string_arg(request.args, "path");
  if (!path) {
    respond(invalid_arg(request, "path", "expected a text"));
    return std::nullopt;
  }
  auto normal = config::normal_absolute_path(*path);
  if (!normal || !file_path_granted(app, *normal)) {
    respond(fail("path not allowed by the file scope: " + *path + " (only files chosen in a dialog may be used)"));
    return std::nullopt;
  }
  return normal;
}

bool flag(const Json& options, const char* key) {
  return options.is_object() && options.contains(key) && options[key].is_boolean() && options[key].get<bool>();
}

}  // namespace

void manage_file_scope(App& app) {
  if (!try_state<FileScope>(app)) manage(app, std::make_shared<FileScope>());
}

void grant_file_path(App& app, std::string_view path) {
  auto normal = config::normal_absolute_path(path);
  if (!normal) return;
  auto scope = try_state<FileScope>(app);
  std::lock_guard lock(scope->mutex);
  scope->granted.insert(*normal);
}

bool file_path_granted(App& app, std::string_view path) {
  auto normal = config::normal_absolute_path(path);
  if (!normal) return false;
  auto scope = try_state<FileScope>(app);
  std::lock_guard lock(scope->mutex);
  return scope->granted.contains(*normal);
}

void fs_read_file(App& app, const InvokeRequest& request, Respond respond) {
  auto path = granted_path(app, request, respond);
  if (!path) return;
  spawn_blocking(app, [path = *path, respond] {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return respond(fail(system_error("read", path)));
    OpenFile file{fd};
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    for (;;) {
      ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return respond(fail(system_error("read", path)));
      if (n == 0) break;
      bytes.insert(bytes.end(), buffer, buffer + n);
    }
    respond(ok_bytes(std::move(bytes)));
  });
}

void fs_write_file(App& app, const InvokeRequest& request, Respond respond) {
  auto path = granted_path(app, request, respond);
  if (!path) return;
  const bool append = flag(request.args.value("options", Json()), "append");
  spawn_blocking(app, [path = *path, append, bytes = request.body, respond] {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0666);
    if (fd < 0) return respond(fail(system_error("write", path)));
    OpenFile file{fd};
    if (!write_all(fd, bytes)) return respond(fail(system_error("write", path)));
    respond(ok(nullptr));
  });
}

void fs_open(App& app, const InvokeRequest& request, Respond respond) {
  auto path = granted_path(app, request, respond);
  if (!path) return;
  const Json options = request.args.value("options", Json::object());
  const bool read = flag(options, "read"), append = flag(options, "append");
  const bool write = flag(options, "write") || append;
  int flags = O_CLOEXEC | (read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY);
  if (append) flags |= O_APPEND;
  if (flag(options, "truncate")) flags |= O_TRUNC;
  if (flag(options, "create")) flags |= O_CREAT;
  if (flag(options, "createNew")) flags |= O_CREAT | O_EXCL;
  int fd = ::open(path->c_str(), flags, 0666);
  if (fd < 0) return respond(fail(system_error("open", *path)));
  auto file = std::make_shared<OpenFile>();
  file->fd = fd;
  respond(ok(add_typed_resource(app, std::move(file))));
}

void fs_write(App& app, const InvokeRequest& request, Respond respond) {
  auto rid = rid_arg(request.args);
  if (!rid) return respond(invalid_arg(request, "rid", "expected a file id"));
  auto file = find_typed_resource<OpenFile>(app, *rid);
  if (!file) return respond(fail("no open file with id " + std::to_string(*rid)));
  // Chunks of one file are written in the order they were sent, so this stays on the caller's thread.
  if (!write_all(file->fd, request.body)) return respond(fail(std::string("failed to write: ") + std::strerror(errno)));
  respond(ok(request.body.size()));
}

void register_fs_plugin(App& app) {
  manage_file_scope(app);
  manage_resource_table<OpenFile>(app);
  register_plugin_command(app, "plugin:fs|read_file", fs_read_file);
  register_plugin_command(app, "plugin:fs|write_file", fs_write_file);
  register_plugin_command(app, "plugin:fs|open", fs_open);
  register_plugin_command(app, "plugin:fs|write", fs_write);
}

}  // namespace tesselyn::platform
