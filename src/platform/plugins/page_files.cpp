/*
 * Writes files either directly through a descriptor or through a temporary file that takes the
 * target's place on commit. open_file chooses between the two, and write_to_file serves both
 * because `fd` also names the temporary file's descriptor. commit_file must follow the last write,
 * or the destructor discards the new bytes. replace_whole_file runs the whole sequence in one
 * call.
 */
#include "platform/plugins/page_files.h"

namespace tesselyn::platform {

// `fd` and `temp.fd` can be the same descriptor, so only one branch may release it; a second close
// could hit a file opened since.
OpenFile::~OpenFile() {
  if (temp.fd >= 0 || !temp.path.empty()) discard_temp(temp);
  else if (fd >= 0) close_file(fd);
}

namespace {

// Write and create without truncate does not count: the old bytes must survive, so that file is
// opened in place.
bool whole_file_write(const FileOpenOptions& options) {
  const bool write = options.write || options.append;
  return write && !options.read && !options.append && (options.truncate || options.create_new);
}

}  // namespace

InvokeResult replace_whole_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  if (auto allowed = check_whole_write("write", path, {.write = true, .truncate = true, .create = true});
      !allowed.ok())
    return fail(allowed.error());
  auto temp = create_temp_beside(path, replacement_mode(path));
  if (!temp.ok()) return fail("failed to write " + path + ": " + temp.error());
  if (!write_all(temp->fd, bytes)) {
    // Taken before discard_temp, whose own system calls could replace the last error.
    const std::string reason = last_error_text();
    discard_temp(*temp);
    return fail("failed to write " + path + ": " + reason);
  }
  if (auto committed = commit_temp(*temp, path); !committed.ok())
    return fail("failed to write " + path + ": " + committed.error());
  return ok(nullptr);
}

std::variant<std::shared_ptr<OpenFile>, std::string> open_file(const std::string& path, const FileOpenOptions& options) {
  auto file = std::make_shared<OpenFile>();
  if (whole_file_write(options)) {
    if (auto allowed = check_whole_write("open", path, options); !allowed.ok()) return allowed.error();
    auto temp = create_temp_beside(path, replacement_mode(path));
    if (!temp.ok()) return "failed to open " + path + ": " + temp.error();
    file->temp = *temp;
    file->fd = temp->fd;
    file->target = path;
    return file;
  }
  auto opened = open_page_file(path, options);
  if (!opened.ok()) return opened.error();
  file->fd = *opened;
  return file;
}

InvokeResult write_to_file(OpenFile& file, const std::vector<std::uint8_t>& bytes) {
  if (!write_all(file.fd, bytes)) return fail("failed to write: " + last_error_text());
  return ok(bytes.size());
}

InvokeResult commit_file(OpenFile& file) {
  if (file.temp.path.empty()) return ok(nullptr);
  auto committed = commit_temp(file.temp, file.target);
  // Dropped whether or not the commit worked, so the destructor cannot close this copy of the
  // descriptor again.
  file.fd = -1;
  return committed.ok() ? ok(nullptr) : fail("failed to write " + file.target + ": " + committed.error());
}

}  // namespace tesselyn::platform
