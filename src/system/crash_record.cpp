/*
 * Carries one line about a panic from the failing process to a later reader. The hook formats the
 * line and writes it to disk before the previously installed hook runs; take_window_crash later
 * reads the file, deletes it and answers the text. Both sides find the file through
 * window_crash_path, so without a profile folder neither does anything. An existing file blocks
 * the writer, so the first record stays until it is taken.
 */
#include "system/crash_record.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "base/utf8_lossy.h"
#include "base/utf8_text.h"
#include "platform/backend/files.h"
#include "platform/backend/folders.h"
#include "system/panic.h"

namespace tesselyn {
namespace {

// A '\r' goes only when a '\n' followed it: "a\r\nb" gives "a", while a lone "a\r" is kept whole.
std::string first_line(std::string_view text) {
  std::string_view line = text.substr(0, text.find('\n'));
  if (line.size() != text.size() && !line.empty() && line.back() == '\r') line.remove_suffix(1);
  return std::string(line);
}

// Advances by whole code points, so the cut never lands inside a multi-byte character.
std::string first_chars(const std::string& text, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t n = 0; n < count && at < text.size(); ++n) {
    std::uint32_t cp;
    at += next_code_point(text, at, cp);
  }
  return text.substr(0, at);
}

}  // namespace

std::optional<std::filesystem::path> window_crash_path() {
  auto profile = platform::profile_folder();
  if (!profile) return std::nullopt;
  return *profile / ".tesselyn" / "window-crash.txt";
}

std::string crash_record_line(const std::optional<std::string>& message, std::string_view file,
                              unsigned line, std::string_view thread) {
  // White space is trimmed before the characters are counted, so leading blanks don't use up the
  // limit.
  std::string text = "(no message)";
  if (message)
    text = first_chars(trim_white_space(utf8_lossy(first_line(*message))), crash_message_chars);
  std::size_t slash = file.find_last_of("/\\");
  if (slash != std::string_view::npos) file.remove_prefix(slash + 1);
  return "window panicked: " + text + " (" + utf8_lossy(file) + ":" + std::to_string(line) + ") on thread " +
         utf8_lossy(thread);
}

void write_crash_record(const std::filesystem::path& path, const std::string& record) noexcept {
  try {
    std::error_code ec;
    // symlink_status looks at the link itself, so even a dangling link counts as existing.
    if (std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return;
    // A record (or a link) that appeared meanwhile is kept, never followed.
    platform::write_new_private_file(path, record);
  } catch (...) {
    // The hook runs inside a failure already; it must never add one of its own.
  }
}

std::optional<std::string> take_crash_record(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  // Windows refuses to delete a file that this stream still holds open.
  in.close();
  // Removed before the text is judged, so a blank record is cleared too.
  std::filesystem::remove(path, ec);
  std::string text = trim_white_space(utf8_lossy(bytes));
  if (text.empty()) return std::nullopt;
  return text;
}

std::optional<std::string> take_window_crash() {
  auto path = window_crash_path();
  if (!path) return std::nullopt;
  return take_crash_record(*path);
}

void install_crash_record_hook() {
  PanicHook previous = take_panic_hook();
  set_panic_hook([previous](const PanicInfo& info) {
    if (auto path = window_crash_path())
      write_crash_record(*path, crash_record_line(info.message, info.file, info.line, info.thread));
    previous(info);
  });
}

}  // namespace tesselyn
