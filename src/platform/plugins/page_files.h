// The page's whole-file writes, the same on every system: the new bytes go to a temporary file
// beside the target that replaces it only when it is whole, so a failure (or a page that goes
// away) leaves the old file as it was. Each system gives the checks and the descriptors
// (backend/files.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/backend/files.h"

namespace tesselyn::platform {

// An open file of the page. A whole-file write goes to `temp` and replaces `target` only on
// `commit_file`; released otherwise, the old file stays.
struct OpenFile {
  int fd = -1;
  TempBeside temp;
  std::string target;
  ~OpenFile();
};

// Through a temporary file beside it: the old file stays whole on failure; a link at the path is
// replaced, never written through; a folder, pipe or device is never replaced.
InvokeResult replace_whole_file(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Opens the page's file as the options ask: a whole-file write (write without read or append,
// with truncate or create_new) through a temporary file, anything else as it stands. The
// handle, or the failure.
std::variant<std::shared_ptr<OpenFile>, std::string> open_file(const std::string& path, const FileOpenOptions& options);

// The number of bytes written, or the failure.
InvokeResult write_to_file(OpenFile& file, const std::vector<std::uint8_t>& bytes);

// Commits a whole-file write (nothing for other files): null, or the failure.
InvokeResult commit_file(OpenFile& file);

}  // namespace tesselyn::platform
