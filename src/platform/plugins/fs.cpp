/*
 * Gives the page file access by path or by file id. A command first checks its arguments and the
 * grant left by a dialog, answering at once if either fails, and then puts the disk work into a
 * FileQueue whose single worker runs the jobs in order and answers. Opening adds the file to the
 * resource table under an id; writes look it up there, and closing queues a commit behind them.
 * The scope and queue are created by manage_file_scope, which must run before the other functions
 * here use them.
 */
#include "platform/plugins/fs.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <variant>

#include "platform/backend/files.h"
#include "platform/plugins/page_files.h"
#include "platform/plugins/path_scope.h"
#include "platform/plugins/plugin_args.h"
#include "platform/plugins/resource_table.h"

namespace tesselyn::platform {

namespace {

// One worker at a time takes the file jobs in the order they came: a slow disk, a stalled
// network folder or a large file never holds up the window, and chunks reach a file in order.
struct FileQueue {
  std::mutex mutex;
  std::deque<std::function<void()>> jobs;
  // Guarded by the mutex together with jobs: it is true from the moment a worker is asked for
  // until that worker finds the list empty.
  bool worker_running = false;
};

void queue_file_work(App& app, std::function<void()> job) {
  auto queue = try_state<FileQueue>(app);
  {
    std::lock_guard lock(queue->mutex);
    queue->jobs.push_back(std::move(job));
    // The running worker will take this job: it clears the flag only under this lock and with the
    // list empty, so a job added here is either seen by it or starts a new worker.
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
        // Taken under the lock but run outside it, so new jobs can be queued while a slow one
        // works.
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

// The granted path the command names, or the rejection that answered it.
std::optional<std::string> granted_path(App& app, const InvokeRequest& request, Respond& respond, FileAccess access) {
  auto path = string_arg(request.args, "path");
  if (!path) {
    respond(invalid_arg(request, "path", "expected a text"));
    return std::nullopt;
  }
  // The normal form is both checked and returned, so the job acts on the very path that was
  // checked.
  auto normal = platform::normal_absolute_path(*path);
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
  // Only the flags the caller lists are checked; other keys pass through unread. A null flag is
  // accepted and later counts as off.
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
  // The job owns copies of path and bytes, as it can run after the request is gone.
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
  // Writing and reading need both bits. A path chosen only in a save dialog holds 2, and 2 & 1 is
  // 0, so opening it with read and write is refused.
  if (writes && flag(*options, "read") && !file_path_granted(app, *path, FileAccess::read))
    return respond(fail("path not allowed by the file scope: " + *path + " (it was chosen to be saved, not opened)"));
  const FileOpenOptions how{flag(*options, "read"),     flag(*options, "write"),  flag(*options, "append"),
                            flag(*options, "truncate"), flag(*options, "create"), flag(*options, "createNew")};
  queue_file_work(app, [&app, path = *path, how, page = request.page, respond] {
    auto opened = open_file(path, how);
    if (auto* error = std::get_if<std::string>(&opened)) return respond(fail(*error));
    auto file = std::get<std::shared_ptr<OpenFile>>(std::move(opened));
    // The page's close commits a whole-file write, after every write queued before it.
    CloseAction commit = [&app, file](Respond answer) {
      queue_file_work(app, [file, answer] { answer(commit_file(*file)); });
    };
    // A page that went away while the file opened never gets it: it closes here, uncommitted.
    auto rid = add_typed_resource(app, page, std::move(file), std::move(commit));
    respond(rid ? ok(*rid) : fail("the page that opened " + path + " has gone"));
  });
}

void fs_write(App& app, const InvokeRequest& request, Respond respond) {
  auto rid = rid_arg(request.args);
  if (!rid) return respond(invalid_arg(request, "rid", "expected a file id"));
  // Found now rather than in the job: a close that follows cannot make this queued write miss its
  // file, which the job's shared pointer keeps alive.
  auto file = find_typed_resource<OpenFile>(app, *rid);
  if (!file) return respond(fail("no open file with id " + std::to_string(*rid)));
  queue_file_work(app, [file, bytes = request.body, respond] { respond(write_to_file(*file, bytes)); });
}

}  // namespace

void manage_file_scope(App& app) {
  // A second call must keep the scope already there, or grants made so far would be lost.
  if (!try_state<FileScope>(app)) manage(app, std::make_shared<FileScope>());
  if (!try_state<FileQueue>(app)) manage(app, std::make_shared<FileQueue>());
}

void grant_file_path(App& app, std::string_view path, FileAccess access) {
  auto normal = platform::normal_absolute_path(path);
  if (!normal) return;
  auto scope = try_state<FileScope>(app);
  std::lock_guard lock(scope->mutex);
  // A new key starts at 0 and bits add up: a path picked to open and later named for saving holds
  // 1 | 2 = 3.
  scope->granted[platform::path_identity(*normal, system_path_style())] |= static_cast<int>(access);
}

bool file_path_granted(App& app, std::string_view path, FileAccess access) {
  // The same normal form and identity as in grant_file_path, or a granted path would not be found.
  auto normal = platform::normal_absolute_path(path);
  if (!normal) return false;
  auto scope = try_state<FileScope>(app);
  std::lock_guard lock(scope->mutex);
  auto it = scope->granted.find(platform::path_identity(*normal, system_path_style()));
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
