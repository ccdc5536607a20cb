/*
 * Reads and writes a whole file in one call, turning stream and file-system errors into optional
 * values. The two functions answer in opposite senses: an empty optional means failure from the
 * read but success from the write.
 */
#include "base/small_file.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

#include "base/utf8_text.h"

namespace tesselyn {

std::optional<std::string> read_utf8_file(const std::filesystem::path& path) {
  std::error_code ec;
  // Folders and pipes are turned away before opening, and a failed lookup counts as no file.
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  try {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad() || !is_valid_utf8(bytes)) return std::nullopt;
    return bytes;
  } catch (const std::ios_base::failure&) {
    return std::nullopt;
  }
}

std::optional<std::string> write_small_file(const std::filesystem::path& path, std::string_view bytes) {
  // Streams give no reason for a failure, so the text comes from errno, cleared first so that an
  // older error is not reported.
  errno = 0;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a full disk may show only here.
  if (out) out.close();
  if (out) return std::nullopt;
  return std::error_code(errno ? errno : EIO, std::generic_category()).message();
}

}  // namespace tesselyn
