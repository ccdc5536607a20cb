#include "platform/plugins/fs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <variant>

#include "config/permission_scopes.h"
#include "platform/file_io.h"
#include "platform/plugins/plugin_args.h"
#include "platform/plugins/resource_table.h"

namespace tesselyn::platform {

namespace {

// One worker at a time takes the file jobs in the order they came: a slow disk, a stalled
// network folder or a large file never holds up the window, and chunks reach a file in order.
struct FileQueue {
  std::mutex mutex;
  std::deque<std::function<void()>> jobs;
  bool worker_running = false;
};

void queue_file_work(App& app, std::function<void()> job) {
  auto queue = try_state<FileQueue>(app);
  {
    std::lock_guard lock(queue->mutex);
    queue->jobs.push_back(std::move(job));
    if (queue->worker_running) return;
    queue->worker_running = true;
  }
  spawn_blocking(app, [queue] {
    for (;;) {
      std::function<void()> next;
      {
        std::lock_guard lock(queue->mutex);
        if (queue->jobs.empty()) {
          queue->worker_running = false;
          return;
        }
        next = std::move(queue->jobs.front());
        queue->jobs.pop_front();
      }
      try {
        next();
      } catch (...) {
        // A job answers for itself; a failing one must not stop the jobs behind it.
      }
    }
  });
}

// An open file of the page. A whole-file write goes to `temp` and replaces `target` only when
// the page closes the file; released otherwise (the page went away), the old file stays.
struct OpenFile {
  int fd = -1;
  TempBeside temp;
  std::string target;
  ~OpenFile() {
    if (temp.fd >= 0 || !temp.path.empty()) discard_temp(temp);
    else if (fd >= 0) ::close(fd);
  }
};

std::string system_error(const std::string& what, const std::string& path, int error = errno) {
  return "failed to " + what + " " + path + ": " + std::strerror(error);
}

// The granted path the command names, or the rejection that answered it.
std::optional<std::string> granted_path(App& app, const InvokeRequest& request, Respond& respond, FileAccess access) {
  auto path = string_arg(request.args, "path");
  if (!path) {
    respond(invalid_arg(request, "path", "expected a text"));
    return std::nullopt;
  }
  auto normal = config::normal_absolute_path(*path);
  if (!normal || !file_path_granted(app, *normal, access)) {
    const char* how = access == FileAccess::read ? "opened" : "saved";
    respond(fail("path not allowed by the file scope: " + *path + " (only files chosen in a dialog may be used, and " +
                 "only as they were chosen: " + how + ")"));
    return std::nullopt;
  }
  return normal;
}

// The options object (missing or null: none), or the rejection that answered it.
std::optional<Json> options_arg(const InvokeRequest& request, Respond& respond, std::initializer_list<const char*> flags) {
  auto it = request.args.find("options");
  if (it == request.args.end() || it->is_null()) return Json::object();
  if (!it->is_object()) {
    respond(invalid_arg(request, "options", "expected an object"));
    return std::nullopt;
  }
  for (const char* flag : flags) {
    auto value = it->find(flag);
    if (value != it->end() && !value->is_null() && !value->is_boolean()) {
      respond(invalid_arg(request, std::string("options.") + flag, "expected a boolean"));
      return std::nullopt;
    }
  }
  return *it;
}

bool flag(const Json& options, const char* key) {
  auto it = options.find(key);
  return it != options.end() && it->is_boolean() && it->get<bool>();
}

// Opens `path` as a regular file without blocking on a pipe or a device; writing never follows
// a link. The descriptor, or -1 with errno set.
int open_regular(const std::string& path, int flags) {
  if (flags & (O_WRONLY | O_RDWR)) flags |= O_NOFOLLOW;
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
  if (fd < 0) return -1;
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    errno = error;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// Something other than a regular file or a link at `path` (a folder, a pipe, a device) is never
// replaced.
bool replaceable(const std::string& path) {
  struct stat st{};
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode) || S_ISLNK(st.st_mode);
}

InvokeResult read_whole_file(const std::string& path) {
  const int fd = open_regular(path, O_RDONLY);
  if (fd < 0) return fail(system_error("read", path) + (errno == EINVAL ? " (not a regular file)" : ""));
  OpenFile file{fd};
  struct stat st{};
  if (::fstat(fd, &st) == 0 && static_cast<std::uint64_t>(st.st_size) > kMaxReadFileBytes)
    return fail("failed to read " + path + ": the file is larger than " + std::to_string(kMaxReadFileBytes) + " bytes");
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  std::uint8_t buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(system_error("read", path));
    if (n == 0) break;
    // The file may grow while it is read.
    if (bytes.size() + static_cast<std::size_t>(n) > kMaxReadFileBytes)
      return fail("failed to read " + path + ": the file is larger than " + std::to_string(kMaxReadFileBytes) + " bytes");
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  return ok_bytes(std::move(bytes));
}

InvokeResult replace_whole_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  if (!replaceable(path)) return fail(system_error("write", path, EINVAL) + " (not a regular file)");
  std::string error;
  auto temp = create_temp_beside(path, replacement_mode(path), error);
  if (!temp) return fail("failed to write " + path + ": " + error);
  if (!write_all(temp->fd, bytes)) {
    const int saved = errno;
    discard_temp(*temp);
    return fail(system_error("write", path, saved));
  }
  if (auto failed = commit_temp(*temp, path)) return fail("failed to write " + path + ": " + *failed);
  return ok(nullptr);
}

InvokeResult append_to_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const int fd = open_regular(path, O_WRONLY | O_CREAT | O_APPEND);
  if (fd < 0) return fail(system_error("write", path));
  OpenFile file{fd};
  if (!write_all(fd, bytes) || ::fsync(fd) != 0) return fail(system_error("write", path));
  return ok(nullptr);
}

// Opens the page's file as the options ask; the handle, or the failure.
std::variant<std::shared_ptr<OpenFile>, std::string> open_file(const std::string& path, const Json& options) {
  const bool read = flag(options, "read"), append = flag(options, "append");
  const bool write = flag(options, "write") || append;
  const bool create_new = flag(options, "createNew");
  auto file = std::make_shared<OpenFile>();
  if (write && !read && !append && (flag(options, "truncate") || create_new)) {
    struct stat st{};
    if (create_new && ::lstat(path.c_str(), &st) == 0) return system_error("open", path, EEXIST);
    if (!create_new && !flag(options, "create") && ::lstat(path.c_str(), &st) != 0) return system_error("open", path);
    if (!replaceable(path)) return system_error("open", path, EINVAL) + " (not a regular file)";
    std::string error;
    auto temp = create_temp_beside(path, replacement_mode(path), error);
    if (!temp) return "failed to open " + path + ": " + error;
    file->temp = *temp;
    file->fd = temp->fd;
    file->target = path;
    return file;
  }
  int flags = read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
  if (append) flags |= O_APPEND;
  if (write && flag(options, "truncate")) flags |= O_TRUNC;
  if (write && (flag(options, "create") || create_new)) flags |= O_CREAT;
  if (create_new) flags |= O_EXCL;
  file->fd = open_regular(path, flags);
  if (file->fd < 0) return system_error("open", path) + (errno == EINVAL ? " (not a regular file)" : "");
  return file;
}

void fs_read_file(App& app, const InvokeRequest& request, Respond respond) {
  auto path = granted_path(app, request, respond, FileAccess::read);
  if (!path) return;
  queue_file_work(app, [path = *path, respond] { respond(read_whole_file(path)); });
}

void fs_write_file(App& app, const InvokeRequest& request, Respond respond) {
  auto path = granted_path(app, request, respond, FileAccess::write);
  if (!path) return;
  auto options = options_arg(request, respond, {"append"});
  if (!options) return;
  queue_file_work(app, [path = *path, append = flag(*options, "append"), bytes = request.body, respond] {
    respond(append ? append_to_file(path, bytes) : replace_whole_file(path, bytes));
  });
}

void fs_open(App& app, const InvokeRequest& request, Respond respond) {
  auto options = options_arg(request, respond, {"read", "write", "append", "truncate", "create", "createNew"});
  if (!options) return;
  const bool writes = flag(*options, "write") || flag(*options, "append");
  auto path = granted_path(app, request, respond, writes ? FileAccess::write : FileAccess::read);
  if (!path) return;
  if (writes && flag(*options, "read") && !file_path_granted(app, *path, FileAccess::read))
    return respond(fail("path not allowed by the file scope: " + *path + " (it was chosen to be saved, not opened)"));
  queue_file_work(app, [&app, path = *path, options = *options, respond] {
    auto opened = open_file(path, options);
    if (auto* error = std::get_if<std::string>(&opened)) return respond(fail(*error));
    auto file = std::get<std::shared_ptr<OpenFile>>(std::move(opened));
    // The page's close commits a whole-file write, after every write queued before it.
    CloseAction commit = [&app, file](Respond answer) {
      queue_file_work(app, [file, answer] {
        if (file->temp.path.empty()) return answer(ok(nullptr));
        auto error = commit_temp(file->temp, file->target);
        file->fd = -1;
        answer(error ? fail("failed to write " + file->target + ": " + *error) : ok(nullptr));
      });
    };
    respond(ok(add_typed_resource(app, file, std::move(commit))));
  });
}

void fs_write(App& app, const InvokeRequest& request, Respond respond) {
  auto rid = rid_arg(request.args);
  if (!rid) return respond(invalid_arg(request, "rid", "expected a file id"));
  auto file = find_typed_resource<OpenFile>(app, *rid);
  if (!file) return respond(fail("no open file with id " + std::to_string(*rid)));
  queue_file_work(app, [file, bytes = request.body, respond] {
    if (!write_all(file->fd, bytes)) return respond(fail(std::string("failed to write: ") + std::strerror(errno)));
    respond(ok(bytes.size()));
  });
}

}  // namespace

void manage_file_scope(App& app) {
  if (!try_state<FileScope>(app)) manage(app, std::make_shared<FileScope>());
  if (!try_state<FileQueue>(app)) manage(app, std::make_shared<FileQueue>());
}

void grant_file_path(App& app, std::string_view path, FileAccess access) {
  auto normal = config::normal_absolute_path(path);
  if (!normal) return;
  auto scope = try_state<FileScope>(app);
  std::lock_guard lock(scope->mutex);
  scope->granted[*normal] |= static_cast<int>(access);
}

bool file_path_granted(App& app, std::string_view path, FileAccess access) {
  auto normal = config::normal_absolute_path(path);
  if (!normal) return false;
  auto scope = try_state<FileScope>(app);
  std::lock_guard lock(scope->mutex);
  auto it = scope->granted.find(*normal);
  return it != scope->granted.end() && (it->second & static_cast<int>(access)) != 0;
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
