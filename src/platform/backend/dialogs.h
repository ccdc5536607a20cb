// The system's file and message dialogs, modal over the window "main". Main thread only; the
// answer comes later, on the main thread. The dialog plugin checks the page's arguments and
// grants the picked paths; the backend only shows.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/app.h"

namespace tesselyn::platform {

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot: "png"
};

struct FileDialog {
  enum class Kind { open_files, open_folder, save } kind = Kind::open_files;
  std::string title;         // empty: the system's own
  std::string default_path;  // a folder to start in, or (save) a folder and a file name
  std::vector<FileFilter> filters;
  bool multiple = false;  // open_files only
};

// The chosen local paths (UTF-8); empty when the user cancelled. A save dialog asks before
// overwriting.
using FilesChosen = std::function<void(std::vector<std::string> paths)>;
void show_file_dialog(App& app, const FileDialog& dialog, FilesChosen done);

enum class MessageKind { info, warning, error };

// Shows `message` as plain text (never markup) with one OK button; `done` gets whether it was
// dismissed with OK.
void show_message_dialog(App& app, const std::string& message, const std::optional<std::string>& title,
                         MessageKind kind, std::function<void(bool ok)> done);

}  // namespace tesselyn::platform
