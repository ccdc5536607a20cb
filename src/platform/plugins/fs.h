// File access for the page, limited to the paths the user picked in a dialog during this run:
// a file picked to open may be read, a file named in a save dialog may be written.
//   read_file  {path}                                  -> the file's bytes (regular files only,
//                                                         at most kMaxReadFileBytes)
//   write_file {path, options: {append?}} + bytes      -> null
//   open       {path, options: {read?, write?, append?, truncate?, create?, createNew?}} -> file id
//   write      {rid} + bytes                           -> number of bytes written
// The file id is closed with "plugin:resources|close". A whole-file write (write_file, or open
// with truncate or createNew, then close) goes to a temporary file beside the target that
// replaces it only once complete and synced: a failed write leaves the old file as it was, and
// a link at the path is replaced, never written through. File work runs off the main thread, one
// call after another in the order the page made them.
#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/app.h"
#include "platform/backend/files.h"

namespace tesselyn::platform {

// What a dialog granted for a path: open dialogs give reading, save dialogs writing.
enum class FileAccess { read = 1, write = 2 };

// The paths the dialogs granted; lost at exit.
struct FileScope {
  std::mutex mutex;
  std::map<std::string, int> granted;  // FileAccess bits by path_identity of the normal path
};

// Creates the scope once; both the dialogs and the file commands call it when they register.
void manage_file_scope(App& app);
void grant_file_path(App& app, std::string_view path, FileAccess access);
bool file_path_granted(App& app, std::string_view path, FileAccess access);

void register_fs_plugin(App& app);

}  // namespace tesselyn::platform
