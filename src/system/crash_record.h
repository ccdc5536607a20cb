// The crash record: one line about the first panic of the process, kept in a small file in the
// user's home until the page takes it (and reports it) at its next start.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tesselyn {

inline constexpr std::size_t crash_message_chars = 400;

// {profile folder}/.tesselyn/window-crash.txt; none without a profile folder.
std::optional<std::filesystem::path> window_crash_path();

// "window panicked: {message} ({file}:{line}) on thread {thread}". The message is cut to its
// first line, trimmed and cut to 400 characters; no message reads "(no message)"; the file
// keeps only what follows its last "/" or "\".
std::string crash_record_line(const std::optional<std::string>& message, std::string_view file,
                              unsigned line, std::string_view thread);

// Writes `record` unless something already exists at `path` (an earlier record is kept).
// Never throws; every file-system failure is ignored.
void write_crash_record(const std::filesystem::path& path, const std::string& record) noexcept;

// Reads and deletes the record; none when there is none or it holds only white space. A record
// that is not valid UTF-8 is answered with U+FFFD in place of the bad bytes and deleted like any
// other, so it cannot keep later crashes from being recorded.
std::optional<std::string> take_crash_record(const std::filesystem::path& path);
std::optional<std::string> take_window_crash();

// Makes every later panic (any thread) and uncaught exception leave a record; the handlers that
// were installed before still run afterwards.
void install_crash_record_hook();

}  // namespace tesselyn
