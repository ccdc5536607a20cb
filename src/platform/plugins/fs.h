// File access for the page, limited to the paths the user picked in a dialog during this run.
//   read_file  {path}                                  -> the file's bytes
//   write_file {path, options: {append?}} + bytes      -> null
//   open       {path, options: {read?, write?, append?, truncate?, create?, createNew?}} -> file id
//   write      {rid} + bytes                           -> number of bytes written
// The file id is closed with "plugin:resources|close".
#pragma once

#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "platform/app.h"

namespace tesselyn::platform {

// The paths the dialogs granted; lost at exit.
struct FileScope {
  std::mutex mutex;
  std::set<std::string> granted;
};

// Creates the scope once; both the dialogs and the file commands call it when they register.
void manage_file_scope(App& app);
void grant_file_path(App& app, std::string_view path);
bool file_path_granted(App& app, std::string_view path);

void register_fs_plugin(App& app);

void fs_read_file(App& app, const InvokeRequest& request, Respond respond);
void fs_write_file(App& app, const InvokeRequest& request, Respond respond);
void fs_open(App& app, const InvokeRequest& request, Respond respond);
void fs_write(App& app, const InvokeRequest& request, Respond respond);

}  // namespace tesselyn::platform
