// The page's file commands' answers, over the plain results of page_file_access.cpp.
#include <windows.h>

#include "platform/backend/files.h"
#include "platform/windows/page_files.h"
#include "platform/windows/wide_text.h"

namespace tesselyn::platform {

// The string alternative of the result is the failure's text; otherwise the bytes are moved into
// the answer, not copied.
InvokeResult read_whole_file(const std::string& path) {
  auto read = windows::read_file_bytes(path);
  if (auto* error = std::get_if<std::string>(&read)) return fail(*error);
  return ok_bytes(std::move(std::get<std::vector<std::uint8_t>>(read)));
}

// The optional holds the failure, so an empty one means success.
InvokeResult replace_whole_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  if (auto error = windows::replace_file_bytes(path, bytes)) return fail(*error);
  return ok(nullptr);
}

InvokeResult append_to_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  if (auto error = windows::append_file_bytes(path, bytes)) return fail(*error);
  return ok(nullptr);
}

InvokeResult write_to_file(OpenFile& file, const std::vector<std::uint8_t>& bytes) {
  if (!write_all(file.fd, bytes)) return fail("failed to write: " + windows::error_text(GetLastError()));
  // Answers with the full size, as any failed write has already returned.
  return ok(bytes.size());
}

InvokeResult commit_file(OpenFile& file) {
  // Without a temporary file there is nothing to put in place.
  if (file.temp.path.empty()) return ok(nullptr);
  auto error = commit_temp(file.temp, file.target);
  // Cleared after a failed commit too, so the descriptor is not used again.
  file.fd = -1;
  return error ? fail("failed to write " + file.target + ": " + *error) : ok(nullptr);
}

}  // namespace tesselyn::platform
